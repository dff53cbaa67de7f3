// The close page of docket management and the dockets-to-close list driven offscreen: the proposed
// return read-only after the truck's recorded return, a close through "Do Close", the addition grids
// on the page, and the list that closes itself once its last docket is closed.

#include "dockets/forms/addition_grid.h"
#include "dockets/forms/dockets_forms.h"
#include "dockets/forms/dockets_to_close_form.h"
#include "dockets/forms/shd_manag_form.h"
#include "dockets/tests/docket_fixture.h"

#include "core/forms/form_registry.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "orders/lifecycle/order_close.h"
#include "screens/data/data_modules.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <memory>

namespace docket_close_form_test {

// Covers two screens that work together: the close page of docket management, and the list of an
// order's open dockets that leads to it. The fixture clock stands at 10:00, and ten(n) is the
// moment n minutes from there.
class DocketCloseFormTest : public DocketFormTest {
protected:
    static constexpr int kOrder = 900;

    // The plain docket is tied to order 900 by an update, because the dockets-to-close list finds
    // its rows by order plant and order number.
    void orderDocket(int number, int status) {
        docket(number, status);
        exec(QStringLiteral(
                 "update XQ_SHIP_DOCK set SHD_ORDER_PLANT = %1, SHD_ORDER_NO = %2, SHD_INVOICE_BRANCH = 0 "
                 "where SHD_NUMBER = %3")
                 .arg(kPlant)
                 .arg(kOrder)
                 .arg(number));
    }
    std::unique_ptr<Tfrm_Shd_Manag> openClose(int number) { return openManag(1, number); }
    // Valid moments of a docket of 08:00 closed at 10:00: arrival 08:40 .. return 09:50.
    static void enterTimes(Tfrm_Shd_Manag& f) {
        // Each moment is spread over a date picker and a time picker, so all four dates are set as
        // well as the times. The times rise strictly, and the last one lies before the clock's
        // 10:00.
        const QDate day(2026, 3, 5);
        for (QDateEdit* d : {f.Dtp_Arrival_Date, f.Dtp_Start_Unloading_Date, f.Dtp_Departure_Date,
                             f.Dtp_Return_To_Plant_Date})
            d->setDate(day);
        f.Dtp_Arrival_Time->setTime(QTime(8, 40));
        f.Dtp_Start_Unloading_Time->setTime(QTime(8, 50));
        f.Dtp_Departure_Time->setTime(QTime(9, 20));
        f.Dtp_Return_To_Plant_Time->setTime(QTime(9, 50));
    }
};

TEST_P(DocketCloseFormTest, ReturnRecordedIsReadOnlyUntilTheNextDocket) {
    docket(12, 1008);
    // The return is twenty minutes before 10:00, so 09:40. It is written with 17 significant
    // digits, which are enough to carry a double through text without loss. The last digit 8 of
    // status 1008 is what makes the page treat it as recorded.
    exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_RET_TO_PLANT = %1 where SHD_NUMBER = 12")
             .arg(ten(-20).days(), 0, 'g', 17));
    docket(13, 1004);
    auto f = openClose(12);
    ASSERT_TRUE(f->pageShown(f->Ts_Shd_Close));
    EXPECT_TRUE(f->Dtp_Return_To_Plant_Time->isReadOnly());
    EXPECT_TRUE(f->Dtp_Return_To_Plant_Date->isReadOnly());
    EXPECT_EQ(f->Dtp_Return_To_Plant_Time->time(), QTime(9, 40));
    EXPECT_FALSE(f->slct_Ret_Plant->isEnabled());
    // The same form goes on to docket 13, which has no recorded return. The read-only state left
    // by docket 12 must be lifted again, and the proposal falls back to the clock's 10:00.
    f->Edt_SHD->setText("13");
    f->Btn_Close->click();
    ASSERT_TRUE(f->pageShown(f->Ts_Shd_Close));
    EXPECT_FALSE(f->Dtp_Return_To_Plant_Time->isReadOnly());
    EXPECT_FALSE(f->Dtp_Return_To_Plant_Date->isReadOnly());
    EXPECT_EQ(f->Dtp_Return_To_Plant_Time->time(), QTime(10, 0));
}

TEST_P(DocketCloseFormTest, DoCloseClosesAndReturnsToTheIdentification) {
    docket(12, 1022);
    auto f = openClose(12);
    // An arrival typed at the end of production itself (08:10): refused, nothing written, the page stays.
    enterTimes(*f);
    // Exactly the end of production, 08:10, is refused too: the arrival must be later, not equal.
    f->Dtp_Arrival_Time->setTime(QTime(8, 10));
    f->Bt_Do_Close->click();
    EXPECT_EQ(sink->messages, QStringList{"Arrival time must be after end of production"});
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 1022);
    EXPECT_TRUE(f->pageShown(f->Ts_Shd_Close));
    sink->messages.clear();
    // Puts the arrival back to 08:40; the other moments were already valid.
    enterTimes(*f);
    f->edt_water_added->setText("40");
    f->Bt_Do_Close->click();
    EXPECT_EQ(sink->messages, QStringList{});
    // 1022 closes to 29, whereas the 1004 dockets in this suite close to 9.
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 29);
    EXPECT_DOUBLE_EQ(docketValue("SHD_WATER_ADDED_ON_SITE", 12).toDouble(), 40);
    // After a successful close the page is hidden and the number emptied, so the form is ready for
    // the next docket.
    EXPECT_EQ(f->Edt_SHD->text(), "");
    EXPECT_EQ(f->Pc_Shd_Managment->currentWidget(), f->Ts_Shd_Id);
    EXPECT_FALSE(f->pageShown(f->Ts_Shd_Close));
    // Prepared again: already closed.
    sink->messages.clear();
    f->Edt_SHD->setText("12");
    f->Btn_Close->click();
    // The refusal comes while the close is being prepared, so the page is not even shown.
    EXPECT_EQ(sink->messages, QStringList{"Ship Dock Is Allready Closed"});
    EXPECT_FALSE(f->pageShown(f->Ts_Shd_Close));
}

// The moments the page proposes close the docket at the first "Do Close", as the pickers hold them.
TEST_P(DocketCloseFormTest, TheProposedMomentsCloseAtTheFirstTry) {
    docket(12, 1004);
    auto f = openClose(12);
    ASSERT_TRUE(f->pageShown(f->Ts_Shd_Close));
    // Nothing is typed: the moments go from the proposal into the pickers and back, and must still
    // pass the checks after losing what the pickers cannot hold.
    f->Bt_Do_Close->click();
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 9);
    const double arrive = docketValue("SHD_ARRIVE", 12).toDouble();
    // 110 minutes before 10:00 is 08:10, the end of production, so the stored arrival lies
    // strictly after it.
    EXPECT_GT(arrive, ten(-110).days());
    EXPECT_LE(docketValue("SHD_RET_TO_PLANT", 12).toDouble(), ten().days());
}

TEST_P(DocketCloseFormTest, AdditionGridsOnTheClosePage) {
    putValueLine(3203, 1, "Pump", {{"ITEM_CODE", "PUMP"}, {"MAX_QTY", 2.0}});
    putValueLine(3203, 2, "Retarder", {});
    putValueLine(3604, 2, "Wash", {});
    docket(12, 1004);
    // The docket starts with one customer addition, code 2, so the grid opens with Retarder as its
    // only line.
    addition(12, "C", 2, 1);
    auto f = openClose(12);
    AdditionGridEditor& cust = *f->Cust_Additions;
    ASSERT_EQ(cust.grid->rowCount(), 1);
    EXPECT_EQ(cust.grid->item(0, 1)->text(), "Retarder");
    EXPECT_EQ(cust.btnAdd->text(), "Update");
    // A new line over its maximum is refused.
    cust.btnNew->click();
    // While a new line is being entered a second one cannot be started, and the delete button
    // serves to abandon the entry.
    EXPECT_FALSE(cust.btnNew->isEnabled());
    EXPECT_EQ(cust.btnDelete->text(), "Undo");
    cust.codeEdit->setText("1");
    cust.codeExit();
    EXPECT_EQ(cust.itemId->text(), "PUMP");
    EXPECT_FALSE(cust.itemId->isEnabled());
    // 3 exceeds the maximum of 2 and adds no row. The 2 entered next is accepted, so the maximum
    // itself is allowed.
    cust.qnt->setText("3");
    cust.btnAdd->click();
    EXPECT_EQ(sink->messages, QStringList{"Qty too high !"});
    EXPECT_EQ(cust.grid->rowCount(), 1);
    cust.qnt->setText("2");
    cust.btnAdd->click();
    ASSERT_EQ(cust.grid->rowCount(), 2);
    // Column 0 is the line number, not the quantity: the new line is the second one. After the
    // first line is deleted below, Pump shows 1 here.
    EXPECT_EQ(cust.grid->item(1, 0)->text(), "2");
    EXPECT_EQ(cust.grid->item(1, 1)->text(), "Pump");
    EXPECT_TRUE(cust.lines.changed());
    // A carrier code without its item is cleared.
    AdditionGridEditor& trans = *f->Trans_Additions;
    trans.codeEdit->setText("2");
    trans.codeExit();
    EXPECT_EQ(trans.codeEdit->text(), "");
    EXPECT_EQ(trans.codeLabel->text(), "(Empty)");
    // Deleting asks first.
    sink->willAnswer(MessageSink::Ok);
    // Lines are counted from 1 here, so this picks Retarder in row 0. The remaining line then
    // moves up and is renumbered.
    cust.clickLine(1);
    cust.btnDelete->click();
    ASSERT_EQ(cust.grid->rowCount(), 1);
    EXPECT_EQ(cust.grid->item(0, 1)->text(), "Pump");
    EXPECT_EQ(cust.grid->item(0, 0)->text(), "1");

    enterTimes(*f);
    f->Bt_Do_Close->click();
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 9);
    // Edits in the grid reach the table with the close: the stored code 2 is gone and only Pump,
    // code 1, is left.
    EXPECT_EQ(scalar("select SDA_CODE from XQ_SHD_ADDITION where SDA_NUMBER = 12 and SDA_TYPE = 'C'").toInt(),
              1);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_ADDITION where SDA_NUMBER = 12").toInt(), 1);
}

TEST_P(DocketCloseFormTest, TheListClosesItselfOnceItsLastDocketIsClosed) {
    orderDocket(12, 1022);
    orderDocket(13, 1009); // already closed: not listed
    int managements = 0;
    bool closeIt = true;
    // Plays the user in both dialogs. It is entered twice, nested: the click in the list opens
    // docket management, which calls this handler again before the click returns. closeIt decides
    // whether the inner visit really closes the docket, and managements counts those visits.
    appContext().modalHandler = [&](QDialog* d) {
        d->show();
        if (auto* list = qobject_cast<TFrm_Ship_Dockets_To_Close*>(d)) {
            EXPECT_EQ(list->listedRows(), 1);
            list->Btn_Do_Close->click();
        } else if (auto* m = qobject_cast<Tfrm_Shd_Manag*>(d)) {
            ++managements;
            EXPECT_TRUE(m->pageShown(m->Ts_Shd_Close));
            // The dispatcher 7 preset on the list is handed on to docket management.
            EXPECT_EQ(m->Dispatcher, 7);
            if (closeIt) {
                enterTimes(*m);
                m->Bt_Do_Close->click();
            }
            // Closes the window in both cases, so the list regains control even when the docket
            // stayed open.
            m->close();
        }
        // Returns the dialog's own result, as a real modal run would.
        return d->result();
    };
    const FormFields presets{
        {"Order_plant", kPlant}, {"Order_number", kOrder}, {"Local_Dispatcher", 7}, {"Is_Local", true}};
    // Leaving docket management without closing: the list stays, and "Exit" answers false.
    closeIt = false;
    OpenedForm opened = Open_Form(kDocketsToCloseForm, presets, true);
    ASSERT_TRUE(opened.available);
    EXPECT_EQ(managements, 1);
    EXPECT_FALSE(opened.fields.value("All_Closed").toBool());
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 1022);
    // Closed there (to 29): the list closes by itself and answers true.
    closeIt = true;
    opened = Open_Form(kDocketsToCloseForm, presets, true);
    // One visit more than before: with its only docket closed, the list does not offer another.
    EXPECT_EQ(managements, 2);
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 29);
    EXPECT_TRUE(opened.fields.value("All_Closed").toBool());
}

// Drives the whole chain from Close_Order: the open docket brings up the list, the list brings up
// docket management, and once the docket is closed the order can close as well.
TEST_P(DocketCloseFormTest, AWalkInOrderClosesOnceItsOpenDocketIsClosedFromTheList) {
    Put_INI("CONCRETE", "WALKIN_INVOICE_ACTIVE", "T");
    insertRow("XQ_ORDERS",
              {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_CUST_CODE",
               "COR_WALKIN_BRANCH", "COR_SITE", "COR_STATUS", "COR_ITEM"},
              {kPlant, kOrder, 7, ten(-180).days(), 41, 9, 2, 2, "B30"});
    insertRow("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {9, "Dana"});
    orderDocket(12, 1004);
    // An empty dialog in place of the invoice lines screen, should the close of the walk-in order
    // open it.
    Register_Form(kInvoiceLinesForm, [](QWidget* owner) { return new QDialog(owner); });
    QStringList opened;
    appContext().modalHandler = [&](QDialog* d) {
        opened << d->metaObject()->className();
        d->show();
        if (auto* list = qobject_cast<TFrm_Ship_Dockets_To_Close*>(d)) {
            list->Btn_Do_Close->click();
        } else if (auto* m = qobject_cast<Tfrm_Shd_Manag*>(d)) {
            enterTimes(*m);
            m->Bt_Do_Close->click();
            m->close();
        }
        return d->result();
    };
    // A docket without a price asks whether to invoice it at zero; the answer does not matter here.
    sink->willAnswer(MessageSink::No);
    EXPECT_TRUE(Close_Order(kPlant, kOrder));
    // Further dialogs may follow the first two, so only a minimum is required; it also guards the
    // two indexes below.
    ASSERT_GE(opened.size(), 2);
    EXPECT_EQ(opened[0], "TFrm_Ship_Dockets_To_Close");
    EXPECT_EQ(opened[1], "Tfrm_Shd_Manag");
    EXPECT_EQ(docketValue("SHD_STATUS", 12).toInt(), 9);
    EXPECT_FALSE(sink->messages.contains("Not All Shiping Dockets Are Closed - Can Not Close the Order !"));
}

// Both dockets are still open when either button is pressed. The answer therefore comes from the
// button and not from the state of the dockets: Continue lets the caller go on regardless, Exit
// does not.
TEST_P(DocketCloseFormTest, ContinueAnswersTrueAndExitFalse) {
    orderDocket(12, 1004);
    orderDocket(14, 1002);
    struct Case {
        const char* button;
        bool allClosed;
    } cases[] = {{"Btn_Continue", true}, {"Btn_Exit", false}};
    for (const Case& c : cases) {
        TFrm_Ship_Dockets_To_Close f;
        // The order is set before show(), because that is when the list is read and an empty one
        // answers at once.
        f.Order_plant = kPlant;
        f.Order_number = kOrder;
        f.show();
        EXPECT_EQ(f.listedRows(), 2);
        f.findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(f.All_Closed, c.allClosed) << c.button;
        EXPECT_FALSE(f.isVisible());
    }
    // An order with nothing open: true at once.
    TFrm_Ship_Dockets_To_Close empty;
    empty.Order_plant = kPlant;
    empty.Order_number = kOrder + 1;
    empty.show();
    EXPECT_TRUE(empty.All_Closed);
}

// The list's status bar shows the date and time of the clock, again every six seconds and on activation.
TEST_P(DocketCloseFormTest, TheListsStatusBarKeepsTheTime) {
    orderDocket(12, 1004);
    // Set before the list is shown, so the first text of the bar already comes from this clock and
    // not from the machine's.
    clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 15)));
    TFrm_Ship_Dockets_To_Close f;
    f.Order_plant = kPlant;
    f.Order_number = kOrder;
    f.show();
    auto* date = f.StatusBar1->findChild<QLabel*>("Panel2");
    auto* time = f.StatusBar1->findChild<QLabel*>("Panel3");
    ASSERT_TRUE(date && time);
    EXPECT_EQ(date->text(), "05/03/2026");
    EXPECT_EQ(time->text(), "10:15");
    // Moving the clock alone does not touch the label; the text changes with the next tick or
    // activation. The timer is checked by its interval in milliseconds rather than by waiting for
    // it.
    clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 21)));
    auto* tick = f.StatusBar1->findChild<QTimer*>("StatusClock");
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick->interval(), 6000);
    EXPECT_TRUE(tick->isActive());
    Form_Activated(&f); // as the window does when it becomes active
    EXPECT_EQ(time->text(), "10:21");
}

SOVRANE_DB_TEST(DocketCloseFormTest);

} // namespace docket_close_form_test

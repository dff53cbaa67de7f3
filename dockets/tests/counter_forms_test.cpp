// The void, credit and change of destination pages of docket management, driven offscreen: the
// supervisor password, the refusals shown, the page's fields handed to the operation, the orders grid
// of the dispatcher's other orders, and the screen closing once the operation is done.

#include "dockets/forms/addition_grid.h"
#include "dockets/forms/shd_manag_form.h"
#include "dockets/shd_manag.h"
#include "dockets/tests/counter_fixture.h"

#include "core/forms/frm_pswd.h"
#include "core/runtime/app_context.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// Adds what the pages need on top of the counter fixture: the dispatchers' active orders, an
// addition on the new order, and an answer to the password dialog.
class CounterFormsTest : public CounterTest {
protected:
    void SetUp() override {
        CounterTest::SetUp();
        // Dispatcher 7 has orders 40 and 41, dispatcher 8 has 42. Order 42 exists just as an
        // active order, enough to show that the grid leaves it out.
        for (int order : {kOrder, kNewOrder, 42})
            insertRow("XQ_ACTIVE_ORDER", {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_ACTIVE"},
                      {kPlant, order, order == 42 ? 8 : 7, "T"});
        // Must turn up in the additions of the change of destination page and then on the new
        // docket, with its quantity of 2.
        insertRow("XQ_ORD_ADDITION",
                  {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_ITEM", "CORA_QNT", "CORA_EXPLAIN"},
                  {kPlant, kNewOrder, 4, "", 2.0, "pump"});
    }
    // Replaces the running of modal dialogs, which would otherwise wait for a user. Call it before
    // the void page is opened, because opening already asks for the password. The form reads
    // bPswdOK, so the handler sets it besides returning the dialog's result.
    void passwordAnswers(bool ok) {
        appContext().supervisorPswd = QStringLiteral("$argon2id$stored");
        appContext().modalHandler = [this, ok](QDialog* d) {
            if (auto* p = qobject_cast<TFrmPswd*>(d)) {
                ++passwordAsked;
                p->bPswdOK = ok;
            }
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
    }
    int passwordAsked = 0;
};

// A refused password must leave the page hidden but the form usable: the same form then asks again
// and goes on.
TEST_P(CounterFormsTest, VoidAsksThePasswordAndVoidsFromThePage) {
    passwordAnswers(false);
    auto f = openManag(ShdOperation::Void, kDocket);
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_FALSE(f->pageShown(f->Ts_Shd_Cancel));
    passwordAnswers(true);
    // Takes the step again that opening the form took, now with the password accepted.
    f->Move_To_Cancel();
    ASSERT_TRUE(f->pageShown(f->Ts_Shd_Cancel));
    EXPECT_TRUE(f->cbx_cancel_PROD_qnt->isChecked());
    EXPECT_TRUE(f->cbx_cancel_trans->isChecked());
    f->Edt_cancel_Explain->setText("wrong mix");
    QTest::mouseClick(f->Bt_Do_Cancel, Qt::LeftButton);
    EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), 999);
    // The explanation belongs to the new counter docket, number 1 from the unused counter, while
    // docket 12 itself gets status 999. The print is of the counter docket as well.
    EXPECT_EQ(scalar("select SDE_EXPLAIN from XQ_SHD_EXPLAIN where SDE_NUMBER = 1").toString(), "wrong mix");
    EXPECT_EQ(prints, QStringList{"3/1 mode 0"});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->The_Shd, 0);
}

// Status 9 and a real invoice number each give a refusal, and the first must not hide the second.
// The fixture's -500 counts as not invoiced, hence the 88.
TEST_P(CounterFormsTest, VoidRefusalsAreAllShown) {
    setDocket(kDocket, "SHD_STATUS = 9, SHD_INVOICE_NO = 88");
    auto f = openManag(ShdOperation::Void, kDocket);
    EXPECT_EQ(sink->messages, (QStringList{"Ship Dock Can Not Be Canceled",
                                           "Ship Docket Is Allready Connected To An Invoice"}));
    EXPECT_FALSE(f->pageShown(f->Ts_Shd_Cancel));
}

// The page opens with the docket's own values, 30 minutes and 2, and sends what the user leaves in
// the boxes.
TEST_P(CounterFormsTest, CreditPageChecksThenCredits) {
    auto f = openManag(ShdOperation::Credit, kDocket);
    ASSERT_TRUE(f->pageShown(f->Ts_Shd_Credit));
    EXPECT_EQ(f->Edt_Waiting_time->text(), "30");
    EXPECT_EQ(f->Edt_Partial_Customer_Trans->text(), "2");
    EXPECT_TRUE(f->Cbx_Credit_trans->isChecked());
    // Crediting all 10 units is refused: a credit has to stay below the docket's quantity. The
    // counter at -1 shows that the refusal came before a number was drawn.
    f->Edt_Credit_Qnt->setText("10");
    QTest::mouseClick(f->Bt_Do_Credit, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Quantity too high"});
    EXPECT_EQ(counter11(), -1);
    f->Edt_Credit_Qnt->setText("2");
    f->Edt_Waiting_time->setText("10");
    QTest::mouseClick(f->Bt_Do_Credit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", 1).toDouble(), -2);
    // The 10 typed on the page, not the docket's 30, is what gets reversed.
    EXPECT_EQ(docketValue("SHD_CUST_WAIT_TIME", 1).toInt(), -10);
    EXPECT_FALSE(f->isVisible());
}

// Moves 5 of the 10 units to order 41. The new docket is made first and gets number 1 with 5
// units; the counter docket follows as number 2 with -5, and they print in that order.
TEST_P(CounterFormsTest, ChangeDestinationListsTheDispatchersOtherOrders) {
    auto f = openManag(ShdOperation::ChangeDest, kDocket);
    ASSERT_TRUE(f->pageShown(f->Ts_Shd_Change_Dest));
    EXPECT_EQ(f->lbl_item_desc->text(), "Concrete B30");
    EXPECT_EQ(f->edt_change_dest_qty->text(), "10");
    // Order 40 is the docket's own and 42 another dispatcher's: only 41 is offered.
    ASSERT_NE(f->Dbg_Active_Orders->model(), nullptr);
    EXPECT_EQ(f->Dbg_Active_Orders->model()->rowCount(), 1);
    EXPECT_EQ(f->Edt_Selected_Order->text(), "41");
    EXPECT_EQ(f->Select_Order_Plant->text(), "3");
    EXPECT_EQ(f->Change_Dest_Additions->lines.lines().size(), 1);
    f->edt_change_dest_qty->setText("5");
    // Setting the text from code moves no focus, so the handler of leaving the box is called by
    // hand.
    f->edt_change_dest_qtyExit();
    QTest::mouseClick(f->Bt_Do_change_Dest, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(", ").toStdString();
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", 1).toDouble(), 5);
    EXPECT_DOUBLE_EQ(scalar("select SDA_QNT from XQ_SHD_ADDITION where SDA_NUMBER = 1").toDouble(), 2);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", 2).toDouble(), -5);
    EXPECT_EQ(prints, (QStringList{"3/1 mode 0", "3/2 mode 0"}));
    EXPECT_FALSE(f->isVisible());
}

// The form is built here instead of through openManag because the dispatcher's plant 4 and the
// dispatch flags must be set before it is shown. Docket 3/12 then belongs to another plant and is
// refused.
TEST_P(CounterFormsTest, ChangeDestinationRefusesAnotherPlantFromTheBoard) {
    auto f = std::make_unique<Tfrm_Shd_Manag>();
    f->Opening_Operation = ShdOperation::ChangeDest;
    f->The_Plant = 4;
    f->From_Dispatch = true;
    f->Dispatcher = 7;
    f->Local_Disp = true;
    f->show();
    f->Select_Plant->setText("3");
    f->Edt_SHD->setText("12");
    // Drops whatever opening the form reported, so the comparison sees the messages of
    // Move_To_Change_Dest alone.
    sink->messages.clear();
    f->Move_To_Change_Dest();
    EXPECT_EQ(sink->messages, QStringList{"Can Not Change Destination To ship Dock From Another Plant"});
    EXPECT_FALSE(f->pageShown(f->Ts_Shd_Change_Dest));
}

// Tests written with TEST_P do not run until they are instantiated for their parameters, so this
// line has to stay with the class.
SOVRANE_DB_TEST(CounterFormsTest);

// The manual docket entry form driven offscreen: an empty list starts a new entry, an entry typed and
// inserted comes back in the same user's list after the form is reopened (and not in another
// user's), the customer's and item's refusals, editing shows a paper number with its mark, and a
// form whose settings are not numbers does not open.

#include "dockets/forms/man_shd_entry_form.h"
#include "dockets/tests/manual_fixture.h"

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <memory>

namespace man_shd_entry_form_test {

// Adds to the manual entry data the settings the form reads when it opens. SetUp leaves them
// valid, so a test that wants bad ones overwrites them before it calls open().
class ManShdEntryFormTest : public ManualTest {
protected:
    // The base set-up goes first, then the settings. The value "3" comes back later as the text of
    // the disabled Select_Plant box.
    void SetUp() override {
        ManualTest::SetUp();
        Put_INI("CONCRETE", "SHD_TEMP_VIEW_TBL", "7204");
        Put_INI("CONCRETE", "Plant", "3");
    }

    // The order is assigned after construction and before show(), so the form has it by the time
    // it becomes visible. The default 0 and 0 stand for an entry that belongs to no order. The
    // caller owns the form and destroys it by leaving the scope or by reset(). Test Created_Ok()
    // before relying on the form, because show() does not make a refused form visible.
    std::unique_ptr<TFrm_Man_Shd_Entry> open(int orderPlant = 0, int orderNumber = 0) {
        auto f = std::make_unique<TFrm_Man_Shd_Entry>();
        f->COR_PLANT = orderPlant;
        f->COR_NUMBER = orderNumber;
        f->show();
        return f;
    }

    // Types the fixture's entry into the boxes, each box's exit run as the user leaves it.
    static void type(TFrm_Man_Shd_Entry& f) {
        // Setting a text from code is not the same as a user leaving the box, so the exit handlers
        // are called by hand. The customer goes first because CustomerExit decides which sites
        // Select_Site offers.
        f.Select_Customer->setText("500");
        f.CustomerExit();
        f.Select_Site->setText("1");
        f.SiteExit();
        f.Select_Item->setText("B30");
        f.ItemExit();
        f.Select_Truck->setText("70");
        f.TruckExit();
        f.Edt_Qnt->setText("8");
        f.QntExit();
        // The clock stands at ten(), 10:00, so 09:00, 09:30 and 09:50 are in rising order and
        // already past. A leaving time after 10:00 would be refused with "Invalid Dates Range".
        f.De_Shd_Date->setDate(ten().toDate());
        f.Te_Shd_Time->setTime(QTime(9, 0));
        f.De_Arrive->setDate(ten().toDate());
        f.Te_Arrive->setTime(QTime(9, 30));
        f.De_Leave->setDate(ten().toDate());
        f.Te_Leave->setTime(QTime(9, 50));
    }
};

TEST_P(ManShdEntryFormTest, AnEntryTypedAndInsertedStaysWithItsUser) {
    {
        // The form lives in an inner block and is destroyed at its end. What the second form lists
        // therefore has to come from the database and not from widgets that are still alive.
        auto f = open();
        ASSERT_TRUE(f->Created_Ok());
        EXPECT_EQ(f->Pc_Main->currentWidget(), f->Ts_Details) << "an empty list starts a new entry";
        EXPECT_TRUE(f->New_Mode);
        EXPECT_TRUE(f->Btn_Insert->isEnabled());
        EXPECT_FALSE(f->Btn_Update->isEnabled());
        EXPECT_FALSE(f->Select_Plant->isEnabled()) << "the installation's plant is fixed";
        EXPECT_EQ(f->Select_Plant->text(), "3");
        type(*f);
        // Truck number and driver name were not typed: TruckExit filled them from truck 70 and its
        // driver code 4.
        EXPECT_EQ(f->Edt_Truck_No->text(), "T-7");
        EXPECT_EQ(f->Edt_Driver_Name->text(), "Dan");
        f->Btn_Insert->click();
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
        EXPECT_EQ(f->Pc_Main->currentWidget(), f->Ts_List);
        EXPECT_EQ(f->listedRows(), 1);
        EXPECT_FALSE(f->New_Mode);
    }
    EXPECT_EQ(stagedRows(), 1);
    EXPECT_EQ(scalar("select SDT_CUST_CODE from XQ_SHD_TEMP").toInt(), kCustomer);
    // No contract was typed either. 900 is the SITE_CONTRACT of customer 500's site 1, found when
    // the entry was inserted.
    EXPECT_EQ(scalar("select SDT_CONTRACT from XQ_SHD_TEMP").toInt(), 900);
    EXPECT_EQ(scalar("select SDT_TRANSPORT from XQ_SHD_TEMP").toString(), "T");

    auto again = open();
    EXPECT_EQ(again->listedRows(), 1);
    EXPECT_EQ(again->Pc_Main->currentWidget(), again->Ts_List);
    again.reset();

    // The list depends on the logged-in user, so changing the id before opening is enough to get
    // an empty list, and with it the details page of a new entry.
    appContext().login.userId = 6;
    auto other = open();
    EXPECT_EQ(other->listedRows(), 0) << "another user sees none of them";
    EXPECT_EQ(other->Pc_Main->currentWidget(), other->Ts_Details);
}

TEST_P(ManShdEntryFormTest, CustomerAndItemRefusals) {
    putValueLine(102, 2, "Blocked", {{"OK", false}});
    exec("update XQ_SUP_CUS set CUSTOMERS_STATUS = 2 where SUPPLIER_CUSTOMER_CODE = 600");
    auto f = open();
    type(*f);
    // Taken after type() has chosen customer 500, so it is that customer's site query which must
    // survive the refusal of 600.
    const QStringList sitesBefore = f->Select_Site->Sel_Sql;
    f->Select_Customer->setText("600");
    f->CustomerExit();
    EXPECT_EQ(sink->messages, QStringList{"Customer Status Not OK"});
    EXPECT_EQ(f->Select_Site->Sel_Sql, sitesBefore) << "the site list stays the previous customer's";

    sink->messages.clear();
    // NOUNIT exists but has unit code 0. ItemExit reports that and empties the box, and the empty
    // box is what makes the insert further down fail.
    f->Select_Item->setText("NOUNIT");
    f->ItemExit();
    EXPECT_EQ(sink->messages, QStringList{"Unit Code Not Defined !"});
    EXPECT_TRUE(f->Select_Item->text().isEmpty());
    // Puts a valid customer back, so the missing item is the one thing left for the insert to
    // refuse. The messages are cleared afterwards to keep the comparison exact.
    f->Select_Customer->setText("500");
    f->CustomerExit();
    sink->messages.clear();
    f->Btn_Insert->click();
    EXPECT_EQ(sink->messages, QStringList{"Item Not Defined"});
    EXPECT_EQ(stagedRows(), 0);
}

TEST_P(ManShdEntryFormTest, EditingShowsAPaperNumberWithItsMark) {
    // A paper number is stored as 1000000000 plus the typed number, so 1000000025 has to appear as
    // "25" with the manual box ticked.
    entry.SDT_SHD_NUM = 1000000025;
    stage(11);
    auto f = open();
    ASSERT_EQ(f->listedRows(), 1);
    // With a row in the list, turning to the details page opens that row for editing instead of
    // starting a new entry: New_Mode stays false and Update is enabled.
    f->Pc_Main->setCurrentWidget(f->Ts_Details);
    EXPECT_FALSE(f->New_Mode);
    EXPECT_TRUE(f->Btn_Update->isEnabled());
    EXPECT_EQ(f->Edt_Shd_Num->text(), "25");
    EXPECT_TRUE(f->Cb_Manual->isChecked());
    EXPECT_EQ(f->Select_Customer->text(), "500");
    EXPECT_EQ(f->Select_Site->text(), "1");
    f->Edt_Qnt->setText("9");
    f->Btn_Update->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(stagedRows(), 1);
    EXPECT_DOUBLE_EQ(scalar("select SDT_QNT from XQ_SHD_TEMP").toDouble(), 9);
    // The update puts the mark back on the "25" in the box exactly once. The key 11 also stays,
    // which shows that the row was changed under its own key.
    EXPECT_EQ(scalar("select SDT_SHD_NUM from XQ_SHD_TEMP").toInt(), 1000000025);
    EXPECT_EQ(scalar("select SDT_DATE from XQ_SHD_TEMP").toInt(), 11);
}

TEST_P(ManShdEntryFormTest, ForAnOrderTheEntryComesFromTheOrderAndSaveListsOnlyItsEntries) {
    // The order gets a contract and a required time of 09:00, written as a day number. Eight
    // decimals keep the error below a millisecond, as 0.00000001 day is about 0.86 ms.
    exec(QStringLiteral("update XQ_ORDERS set COR_CONTRACT = 900, COR_REQ_DATE = %1")
             .arg(QString::number(ten(-60).days(), 'f', 8)));
    entry.SDT_ORDER_PLANT = kPlant;
    entry.SDT_ORDER_NO = kNewOrder;
    stage(1); // another order's entry
    auto f = open(kPlant, kOrder);
    EXPECT_EQ(f->listedRows(), 0) << "only the order's entries are listed";
    EXPECT_EQ(f->Pc_Main->currentWidget(), f->Ts_Details);
    EXPECT_EQ(f->Select_Customer->text(), "500");
    EXPECT_EQ(f->Select_Item->text(), "B30");
    EXPECT_FALSE(f->Pn_Customer->isEnabled());
    EXPECT_EQ(f->Local_Dispatcher, 100000005) << "an order's dockets carry the positive number";
    // Customer, item and docket time are not typed here, since they come from the order. What
    // remains is the truck, the quantity and the times at the site.
    f->Select_Truck->setText("70");
    f->TruckExit();
    f->Edt_Qnt->setText("8");
    f->De_Arrive->setDate(ten().toDate());
    f->Te_Arrive->setTime(QTime(9, 30));
    f->De_Leave->setDate(ten().toDate());
    f->Te_Leave->setTime(QTime(9, 50));
    f->Btn_Insert->click();
    ASSERT_EQ(f->listedRows(), 1) << sink->messages.join(" | ").toStdString();
    f->Cb_Print_Tickets->setChecked(true);
    f->Btn_Save->click();
    EXPECT_EQ(f->listedRows(), 0);
    EXPECT_EQ(stagedRows(), 1) << "the other order's entry stays";
    // The saved docket is looked up by the positive dispatcher number, while the staging rows
    // counted above carry the negative one.
    EXPECT_EQ(scalar("select SHD_ORDER_NO from XQ_SHIP_DOCK where SHD_DISPATCHER = 100000005").toInt(),
              kOrder);
    // Ticking the print box before Save gives one ticket for the one docket written.
    EXPECT_EQ(prints.size(), 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(" | ").toStdString();
}

TEST_P(ManShdEntryFormTest, SettingsThatAreNoNumbersKeepTheFormClosed) {
    // Replaces the "3" from SetUp before the form is built. open() still calls show(), so the
    // visibility check below proves that the form itself stays hidden.
    Put_INI("CONCRETE", "Plant", "north");
    auto f = open();
    EXPECT_FALSE(f->Created_Ok());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(sink->messages.size(), 1);
}

// A picture of the details page with an entry typed, for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder.
TEST_P(ManShdEntryFormTest, PictureOfTheDetails) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    auto f = open();
    type(*f);
    f->resize(1200, 720);
    // Lets the event loop run, so that the new size is laid out and painted before the picture is
    // grabbed.
    QTest::qWait(100);
    // save() returns false when the picture cannot be written, for instance because the folder
    // does not exist, and that fails the test.
    EXPECT_TRUE(f->grab().save(dir + "/manual_docket_entry.png"));
}

SOVRANE_DB_TEST(ManShdEntryFormTest);

} // namespace man_shd_entry_form_test

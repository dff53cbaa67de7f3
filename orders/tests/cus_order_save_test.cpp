// The customer order form's "Ok" and its load, driven offscreen: the checks in their order, the save
// of the order with its satellites and supply-queue row in one transaction (a failure at any of them
// leaves nothing), the order numbers, and what the load shows and lets the user change.

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/sites/site_rows.h"
#include "orders/details/order_remarks.h"
#include "orders/entry/order_save.h"
#include "orders/lifecycle/order_close.h"
#include "orders/tests/cus_order_fixture.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace cus_order_save_test {

// Drives the customer order form without a user: a test fills the form through its named controls,
// calls the exit handlers that a user's tabbing would set off, presses Ok and then compares the
// tables with what was typed. The message sink stands in for the dialogs, keeping messages and
// questions apart and handing back queued answers. The database, the settings and the order
// counter are shared by the cases looped over within a test, so such loops empty the orders and
// the supply queue, or work with the number the form drew. New orders here are numbered under
// plant 5.
constexpr int kLocalPlant = 5;

// Gives the tests a customer, site, contract and item with which a plain order passes the checks.
// A test can then break one thing and know that the refusal comes from that one thing.
class CusOrderSaveTest : public CusOrderFormTest {
protected:
    // The base set-up runs first because the updates at the end change customer and site rows that
    // it has already stored. Tests that need another status, dispatcher or contract store their
    // own line over these before they build a form.
    void SetUp() override {
        CusOrderFormTest::SetUp();
        Put_INI("CONCRETE", "MUST_ENTER_EXPOSURE_LEVEL", "F");
        // With "T" an empty trip time raises no question at Ok. The trip time cases switch this to
        // "F" to get the question.
        Put_INI("CONCRETE", "IGNORE_TRIP_TIME", "T");
        // A new order takes its status from its customer's status line, so customers of status 1
        // get order status 2 here. Tests that need open orders store this line again with 10.
        putValueLine(102, 1, "Good", {{"OK", true}, {"DEF_ORDER_STATUS", 2}, {"EXCEED_MAX_CREDIT", false}});
        putValueLine(3210, 0, "Active", {{"ACTIVE", true}});
        putValueLine(3220, 2, "Waiting", {{"ACTIVE", true}});
        // ACTIVE on an order status decides whether the saved order gets a supply-queue row: an
        // order saved with status 10 is queued, while one saved with a status whose ACTIVE is
        // false is not.
        putValueLine(3220, 10, "New", {{"ACTIVE", true}});
        putValueLine(3220, 100, "Closed", {{"ACTIVE", false}});
        putValueLine(104, 1, "Signed", {{"OK", true}});
        // This dispatcher line names no master dispatcher, which ties a local form to its own
        // plant. The test of the board's plant stores it again with MASTER_DISPATCHER to free the
        // choice.
        putValueLine(3208, 7, "Plant 3 desk", {{"ZONE", 1}});
        // Contract 50 of customer 41 lets loads go without a price.
        insertRow("XQ_CONTRACTS",
                  {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE", "CTR_START_DATE",
                   "CTR_END_DATE"},
                  {50, 41, 1, "T", ten().addDays(-10).days(), ten().addDays(100).days()});
        // Customer and sites both point at contract 50, so filled() needs no contract typed. Tests
        // that must tell the two sources apart give the site a different contract.
        exec("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 50 where SUPPLIER_CUSTOMER_CODE = 41");
        exec("update XQ_SITES set SITE_CONTRACT = 50");
    }

    // A new order for site 2 of customer 41: 10 of B30, shown and filled as a user would.
    std::unique_ptr<Tfrm_Cus_Order> filled(const char* customer = "41", const char* site = "2") {
        // The local flag and the dispatcher are set before show(), because the load that runs with
        // the showing depends on them. The customer goes in before the site, as a site number has
        // a meaning only within its customer.
        auto f = form();
        f->is_local = true;
        f->Local_Dispatcher = kDispatcher;
        f->show();
        ctl<QLineEdit>(f, "Edt_Cus_Code")->setText(customer);
        // setText() does not move the focus, so the exit handlers are called by hand. Without them
        // the form would hold the codes but not what it looks up from them, such as the contract
        // and the trip time.
        f->customer()->Edt_Cus_CodeExit();
        ctl<TSlctAdo>(f, "Select_Site")->setText(site);
        f->site()->Select_SiteExit();
        ctl<TSlctAdo>(f, "Edt_Item_Id")->setText("B30");
        f->item()->Edt_Item_IdExit();
        ctl<QLineEdit>(f, "Edt_Quantity")->setText("10");
        // Messages raised while filling are dropped, so that a test comparing the sink's messages
        // sees just those of its own steps and of Ok.
        sink->messages.clear();
        return f;
    }
    // Presses Ok and reads the outcome from the dialog's result. A refused save leaves the result
    // at its initial Rejected, so false means that the form did not accept; what reached the
    // tables has to be checked separately.
    static bool saved(Tfrm_Cus_Order* f) {
        f->ok()->Btn_OkClick();
        return f->result() == QDialog::Accepted;
    }
    int orders() { return scalar("select count(*) from XQ_ORDERS").toInt(); }
    int queueRows() { return scalar("select count(*) from XQ_ACTIVE_ORDER").toInt(); }
    // A stored order of the plant for the load tests.
    void storedOrder(int plant, int number, double qnt, double supplied, int dispatcher = kDispatcher) {
        // order() stores the row with its basic columns and the update adds the quantities. The
        // maximum load size is held in hundredths, so 1050 is shown on the form as 10.5.
        order(plant, number, "T", ten(60), 4, dispatcher);
        exec(QString("update XQ_ORDERS set COR_QNT = %1, COR_QNT_SUPP = %2, COR_MAX_LOAD_SIZE = 1050, "
                     "COR_FREQ = 20 where COR_PLANT = %3 and COR_NUMBER = %4")
                 .arg(qnt)
                 .arg(supplied)
                 .arg(plant)
                 .arg(number));
    }
    // Opens the form on a stored order. Number 0 gives an empty new order, and a copyMode other
    // than 0 is handed to the form as its copy option. The plant, number and option must be in
    // place before show(), which starts the load.
    std::unique_ptr<Tfrm_Cus_Order> loaded(int plant, int number, int copyMode = 0) {
        auto f = form(number);
        f->COR_PLANT = plant;
        f->is_local = true;
        f->Local_Dispatcher = kDispatcher;
        f->create_like_option = copyMode;
        f->show();
        return f;
    }
};
SOVRANE_DB_TEST(CusOrderSaveTest);

// Fills one record of each kind that hangs on an order, then looks for each in its own table under
// the key 5/1. The exact key also proves that the first order of an empty counter gets number 1.
TEST_P(CusOrderSaveTest, ASavedOrderLandsWithItsSatellitesInTheSupplyQueue) {
    putValueLine(3605, 4, "Pump", {});
    auto f = filled();
    f->operations()->setRows({{3, ten(30), "Call the site", false}});
    f->additions(OrderAdditionKind::Item)->setRows({{1, "ADD1", 2, "fibres", true}});
    f->additions(OrderAdditionKind::Technical)->setRows({{7, "", 1, "", false}});
    ctl<QLineEdit>(f, "edt_contact_person")->setText("Dana Levi");
    // Code 0 marks the contact as typed by hand and not picked from a stored person, so the save
    // has to take the name from the edit box.
    f->site()->setContactPersonCode(0);
    // The remarks page is shown before a record is added, as a user would open it, so that its
    // manager is ready to take the record.
    f->remarks()->ts_order_remarksShow();
    f->remarks()->manager().AddRecord(1, 1, "Gate code 4411");
    ctl<QLineEdit>(f, "Edt_Item")->setText("Our B30");
    // Typing the item's description from code does not count as the user's change. The alias is
    // marked as modified by hand so that the save writes it for this customer and site.
    f->item()->markAliasModified(true);
    ASSERT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(f->COR_PLANT, kLocalPlant);
    EXPECT_EQ(f->COR_NUMBER, 1);
    const auto o = Read_Order(kLocalPlant, 1);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->customer, 41);
    EXPECT_EQ(o->site, 2);
    EXPECT_EQ(o->status, 2); // the customer status's default
    EXPECT_EQ(o->active, "T");
    EXPECT_EQ(o->qnt, 10);
    EXPECT_EQ(o->updateCenter, "G");
    EXPECT_EQ(o->autoDispatchMode, "N");
    EXPECT_EQ(o->createdBy, 5);
    EXPECT_EQ(
        scalar("select ACO_DISPATCHER from XQ_ACTIVE_ORDER where ACO_PLANT = 5 and ACO_NUMBER = 1").toInt(),
        kDispatcher);
    EXPECT_EQ(scalar("select count(*) from XQ_ORDER_OPER where ORP_PLANT = 5 and ORP_NUMBER = 1").toInt(), 1);
    // Item and technical additions share one table, so the two lists of one row each give a count
    // of 2.
    EXPECT_EQ(scalar("select count(*) from XQ_ORD_ADDITION where CORA_PLANT = 5 and CORA_NUMBER = 1").toInt(),
              2);
    // The contact person is kept in this same table with CORR_ACTIVE 'C'. Filtering on 'T' counts
    // the typed remark alone.
    EXPECT_EQ(
        scalar("select count(*) from XQ_CUS_ORDER_REMARKS where CORR_ORDER_NUM = 1 and CORR_ACTIVE = 'T'")
            .toInt(),
        1);
    EXPECT_EQ(
        scalar(
            "select ITA_ITEM_DESCRIPTION from XQ_ITEM_ALIAS where ITA_CUST_CODE = 41 and ITA_SITE_NUMBER = 2")
            .toString(),
        "Our B30");
    const auto contact = Read_Order_Contact(kLocalPlant, 1);
    ASSERT_TRUE(contact);
    // The contact is stored as first and last name, and reading it back joins the two with a
    // comma: "Dana Levi" returns as "Dana,Levi".
    EXPECT_EQ(contact->name, "Dana,Levi");
}

// Takes one table away at a time and presses Ok on an order that writes to all of them. A failure
// at any table marked false must undo the order and its queue row and show one message; a failure
// at the truck features is passed over silently and the order stays.
TEST_P(CusOrderSaveTest, AFailureAtAnySatelliteLeavesNoOrderAndNoQueueRow) {
    const struct {
        const char* table;
        bool saves; // the order survives a failure there
    } cases[] = {
        {"XQ_ORD_ADDITION", false},        {"XQ_ORDER_OPER", false}, {"XQ_CUS_ORDER_REMARKS", false},
        {"XQ_ACTIVE_ORDER", false},        {"XQ_ITEM_ALIAS", false}, {"XQ_SITE_DESTINATIONS", false},
        {"XQ_ORDER_TRUCK_FEATURES", true},
    };
    putValueLine(3605, 4, "Pump", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        // The form is filled while the table is still in place, so that the failure happens during
        // the save and not during the load or the look-ups.
        auto f = filled();
        f->operations()->setRows({{3, ten(30), "Call the site", false}});
        f->additions(OrderAdditionKind::Item)->setRows({{1, "ADD1", 2, "", true}});
        f->remarks()->ts_order_remarksShow();
        f->remarks()->manager().AddRecord(1, 1, "Gate code 4411");
        ctl<QListWidget>(f, "clb_truck_features")->item(0)->setCheckState(Qt::Checked);
        ctl<QLineEdit>(f, "Edt_Item")->setText("Our B30");
        f->item()->markAliasModified(true);
        ctl<QLineEdit>(f, "edt_dest_desc")->setText("North gate");
        const qint64 counter = Get_Counter(kLocalPlant, CounterType::Orders);
        // Renaming the table makes the statements on it fail without touching the form or the
        // rows. The name is put back right after the press, before any expectation, so the next
        // case starts with a whole schema.
        exec(QString("alter table %1 rename to XX_AWAY").arg(c.table));
        const bool ok = saved(f.get());
        exec(QString("alter table XX_AWAY rename to %1").arg(c.table));
        EXPECT_EQ(ok, c.saves);
        EXPECT_EQ(orders(), c.saves ? 1 : 0);
        EXPECT_EQ(queueRows(), c.saves ? 1 : 0);
        EXPECT_EQ(sink->messages.size(), c.saves ? 0 : 1);
        // The number drawn stays used either way.
        EXPECT_EQ(Get_Counter(kLocalPlant, CounterType::Orders), std::max<qint64>(counter, 0) + 1);
    }
}

// The counter stands at 41 and order 42 is already stored. The save draws 42, finds it taken and
// draws again, so the order becomes 43 and the counter ends at 43 as well.
TEST_P(CusOrderSaveTest, ANewOrderPassesOverANumberAlreadyStored) {
    Next_Counter(kLocalPlant, CounterType::Orders);
    Raise_Counter(kLocalPlant, CounterType::Orders, 41);
    order(kLocalPlant, 42, "F", ten());
    auto f = filled();
    ASSERT_TRUE(saved(f.get()));
    EXPECT_EQ(f->COR_NUMBER, 43);
    EXPECT_EQ(Get_Counter(kLocalPlant, CounterType::Orders), 43);
}

// Each case spoils one thing on an order that would otherwise be saved, and expects exactly one
// message, or none where the order passes. The neighbouring values on both sides of a limit are
// both tried: 120 and 121 characters for the notes, 9 and 10 or 15 and 16 for the water.
TEST_P(CusOrderSaveTest, TheChecksStopAtTheFirstFailureWithItsMessage) {
    // Customer 45 is stored without a contract number, so a new site of this customer finds no
    // contract to fall back on.
    account(45, "No Contract Co", 1, 0, 1000);
    const struct {
        const char* what;
        std::function<void(Tfrm_Cus_Order*)> setup;
        const char* message; // nullptr: saved
        const char* customer = "41";
    } cases[] = {
        {"a memo of 120 characters",
         [](auto* f) { ctl<QPlainTextEdit>(f, "Memo_Notes")->setPlainText(QString(120, 'n')); }, nullptr},
        {"a memo of 121 characters",
         [](auto* f) { ctl<QPlainTextEdit>(f, "Memo_Notes")->setPlainText(QString(121, 'n')); },
         "Notes must be less than 120 letters."},
        {"site 0", [](auto* f) { ctl<TSlctAdo>(f, "Select_Site")->setText("0"); }, "Site 0 not allowed"},
        {"site 0 allowed: the new site then needs a description",
         [](auto* f) {
             // With the setting on, site 0 asks for a new site to be created. The exit handler has
             // to run again after the number is typed, so that the form leaves site 2 and turns to
             // a new site; without a description that site is then refused.
             Put_INI("GENERAL", "ALLOW_SITE_ZERO", "T");
             ctl<TSlctAdo>(f, "Select_Site")->setText("0");
             f->site()->Select_SiteExit();
         },
         "Invalid Site Number"},
        {"site 0 allowed with a new site's description",
         [](auto* f) {
             Put_INI("GENERAL", "ALLOW_SITE_ZERO", "T");
             ctl<TSlctAdo>(f, "Select_Site")->setText("0");
             f->site()->Select_SiteExit();
             ctl<QLineEdit>(f, "edt_site_desc")->setText("New yard");
         },
         nullptr},
        {"a new site of a customer without any contract",
         [](auto* f) {
             // Site 15 is not stored, so the exit handler treats it as new. Its description is
             // filled in to get past the site check, which leaves the contract 0 as the reason for
             // the refusal.
             ctl<TSlctAdo>(f, "Select_Site")->setText("15");
             f->site()->Select_SiteExit();
             ctl<QLineEdit>(f, "edt_site_desc")->setText("New yard");
             ctl<TSlctAdo>(f, "Select_Contract")->setText("0");
         },
         "Invalid Contract Number", "45"},
        {"a spacing that is not a number", [](auto* f) { ctl<QLineEdit>(f, "Edt_Frequency")->setText("2x"); },
         "Invalid Frequency"},
        {"add water 9 below the default minimum",
         [](auto* f) {
             // The setting is switched on after the form is shown, so the check has to read it at
             // the press of Ok. No limits are stored for the item, and the defaults 10 to 15 apply
             // with both ends allowed.
             Put_INI("CONCRETE", "MUST_ENTER_ADD_WATER", "T");
             ctl<QLineEdit>(f, "Edt_Add_Water")->setText("9");
         },
         "Add Water Must be at least equal to 10"},
        {"add water 10",
         [](auto* f) {
             Put_INI("CONCRETE", "MUST_ENTER_ADD_WATER", "T");
             ctl<QLineEdit>(f, "Edt_Add_Water")->setText("10");
         },
         nullptr},
        {"add water 15",
         [](auto* f) {
             Put_INI("CONCRETE", "MUST_ENTER_ADD_WATER", "T");
             ctl<QLineEdit>(f, "Edt_Add_Water")->setText("15");
         },
         nullptr},
        {"add water 16 above the default maximum",
         [](auto* f) {
             Put_INI("CONCRETE", "MUST_ENTER_ADD_WATER", "T");
             ctl<QLineEdit>(f, "Edt_Add_Water")->setText("16");
         },
         "Add Water Must be no more than 15"},
        {"no item", [](auto* f) { ctl<TSlctAdo>(f, "Edt_Item_Id")->setText(""); }, "Item Is Missing"},
        {"no quantity", [](auto* f) { ctl<QLineEdit>(f, "Edt_Quantity")->setText("ten"); },
         "Quantity Is Missing"},
        {"spacing 0, a changed start and a termination yesterday",
         [](auto* f) {
             // No spacing is typed, and the start moves to the day after while the termination
             // lies on the day before. With neither a spacing nor an end after the start, the
             // order's course cannot be worked out.
             ctl<QDateEdit>(f, "Dtp_Date")->setDate(ten().toQDateTime().date().addDays(1));
             f->item()->markTimeChanged();
             ctl<QDateEdit>(f, "Dtp_Terminate_Date")->setDate(ten().toQDateTime().date().addDays(-1));
         },
         "Frequency or Termination Time are Missing"},
        {"a customer that vanished",
         [this](auto*) { exec("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 41"); },
         "Custome Not Found"},
        {"an item that vanished under a contract that wants prices",
         [this](auto*) {
             // Under the fixture's contract a missing price is let through, so the contract is
             // made strict first. Without that the missing item would not be refused for its
             // price.
             exec("update XQ_CONTRACTS set CTR_ALLOW_SUP_NO_PRICE = 'F'");
             exec("delete from XQ_ITEMS");
         },
         "Pricing is Not Defined for The Item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The setups turn these settings on and nothing turns them off afterwards, so both are
        // reset before the next form is filled. Otherwise the site 0 and water rules would leak
        // into later cases.
        Put_INI("GENERAL", "ALLOW_SITE_ZERO", "F");
        Put_INI("CONCRETE", "MUST_ENTER_ADD_WATER", "F");
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        auto f = filled(c.customer);
        c.setup(f.get());
        const bool ok = saved(f.get());
        EXPECT_EQ(ok, c.message == nullptr);
        // Comparing the whole list, and not just looking for the text, proves that the checks
        // stopped: a second message from a later check would fail the case.
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(orders(), ok ? 1 : 0);
        // The cases that delete shared rows are recognised by the start of their label, and the
        // rows are put back for whatever follows. A changed label must be changed here too, or the
        // rows stay missing.
        if (QString(c.what).startsWith("a customer that vanished"))
            account(41, "Granite Works", 1, 1000, 1000, 50);
        if (QString(c.what).startsWith("an item that vanished")) {
            exec("update XQ_CONTRACTS set CTR_ALLOW_SUP_NO_PRICE = 'T'");
            insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_UNIT_CODE"}, {"B30", 1});
        }
    }
}

// Covers the questions about credit and plant. The quantity is 10 and customer 46 already uses 900
// of 1000: a price of 10 adds 100 and lands exactly on the limit, which raises no question, while
// 10.01 adds 100.1 and does.
TEST_P(CusOrderSaveTest, TheQuestionsDecideWhetherTheOrderIsSaved) {
    account(46, "Near Limit", 1, 900, 1000);
    exec("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 50 where SUPPLIER_CUSTOMER_CODE = 46");
    // filled() types site 2 whoever the customer is, so customer 46 gets a site of that number,
    // with a trip time and a contract that pass the checks.
    insertRow(
        "XQ_SITES",
        {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_TRIP_TIME", "SITE_CONTRACT"},
        {0, 46, 2, 30, 50});
    const struct {
        const char* what;
        const char* customer;
        const char* price;
        const char* allowedPlants; // nullptr: as stored
        const char* question;      // nullptr: none asked
        int answer;
        bool saves;
    } cases[] = {
        {"exactly at the limit", "46", "10", nullptr, nullptr, 0, true},
        {"over the limit, refused", "46", "10.01", nullptr,
         "Custoemr will exceed max. Credit, created order ?", MessageSink::No, false},
        {"over the limit, accepted", "46", "10.01", nullptr,
         "Custoemr will exceed max. Credit, created order ?", MessageSink::Yes, true},
        {"a plant the customer's list lacks", "41", "", "@12#",
         "The Customer Can't Be Supplied From The Requested Plant (@12#), Continue ?", MessageSink::No,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        sink->questions.clear();
        auto f = filled(c.customer);
        ctl<QLineEdit>(f, "Edt_price")->setText(c.price);
        if (c.allowedPlants) {
            // The list is put on the form itself, in the stored notation, and replaces what the
            // customer's exit handler left there. Plant 1 is not in "@12#", so Ok has to ask, and
            // the question quotes the list as it is held.
            f->customer()->setAllowedPlants(c.allowedPlants);
            ctl<TSlctAdo>(f, "Select_Req_Plant")->setText("1");
        }
        // An answer is queued only where a question is expected, so none is left over for a later
        // case. A question that should not come still shows up in the comparison of the sink's
        // questions.
        if (c.question)
            sink->willAnswer(c.answer);
        EXPECT_EQ(saved(f.get()), c.saves);
        EXPECT_EQ(sink->questions, c.question ? QStringList{c.question} : QStringList{});
        EXPECT_EQ(sink->messages, QStringList{});
        EXPECT_EQ(orders(), c.saves ? 1 : 0);
    }
}

// A refused save loses nothing: the order stays on the form with Ok, every way out asks before dropping
// it, No keeps it, and the corrected order saves.
TEST_P(CusOrderSaveTest, ARefusedSaveKeepsTheOrderAndExitAsksBeforeDroppingIt) {
    const QString question = "Exit Without Saving The Order ?";
    auto f = filled();
    ctl<QLineEdit>(f, "Edt_Frequency")->setText("abc");
    EXPECT_FALSE(saved(f.get()));
    EXPECT_EQ(sink->messages, QStringList{"Invalid Frequency"});
    EXPECT_TRUE(ctl<QPushButton>(f, "Btn_Ok")->isEnabled());
    // The three ways out go through the real button, key and window events and not through the
    // form's own methods, since each reaches the closing code by a different route.
    const std::pair<const char*, std::function<void()>> exits[] = {
        {"Exit", [&] { ctl<QPushButton>(f, "Btn_Cancel")->click(); }},
        {"Escape", [&] { QTest::keyClick(f.get(), Qt::Key_Escape); }},
        {"the close box", [&] { f->close(); }},
    };
    for (const auto& [way, leave] : exits) {
        SCOPED_TRACE(way);
        sink->questions.clear();
        // The answer is queued again for each way out, because each one is expected to ask its own
        // question once.
        sink->willAnswer(MessageSink::No);
        leave();
        EXPECT_EQ(sink->questions, QStringList{question});
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Quantity")->text(), "10");
    }
    EXPECT_EQ(orders(), 0);
    // The same form is corrected and saved, which proves that the refusal and the three declined
    // exits left it fully usable.
    ctl<QLineEdit>(f, "Edt_Frequency")->setText("20");
    sink->messages.clear();
    EXPECT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
    EXPECT_EQ(orders(), 1);

    // Yes drops a changed order; an order left as shown closes without a question.
    auto dropped = filled();
    sink->questions.clear();
    sink->willAnswer(MessageSink::Yes);
    ctl<QPushButton>(dropped, "Btn_Cancel")->click();
    EXPECT_EQ(sink->questions, QStringList{question});
    EXPECT_FALSE(dropped->isVisible());
    EXPECT_EQ(orders(), 1);
    // Number 0 opens an empty new order and number 1 asks for a stored one. Neither is touched
    // after the load, so filling the controls during the load must not count as a change by the
    // user.
    for (int number : {0, 1}) {
        auto untouched = loaded(kLocalPlant, number);
        sink->questions.clear();
        ctl<QPushButton>(untouched, "Btn_Cancel")->click();
        EXPECT_EQ(sink->questions, QStringList{}) << number;
        EXPECT_FALSE(untouched->isVisible()) << number;
    }
}

// Covers the two later questions. A produced item without an active mix may still be saved, but
// with status 8 and outside the queue; a missing trip time leaves the status as it is. The trip
// time question is answered with Ok or Cancel, the mix question with Yes or No.
TEST_P(CusOrderSaveTest, TheMixAndTripTimeQuestionsDecideWhetherTheOrderIsSaved) {
    // New orders open (10); without an active mix they are created inactive (8).
    putValueLine(102, 1, "Good", {{"OK", true}, {"DEF_ORDER_STATUS", 10}, {"EXCEED_MAX_CREDIT", false}});
    putValueLine(3220, 8, "Inactive, no mix", {{"ACTIVE", false}});
    const char* noMix =
        "No Mix Was Found For This Item, The Order Will be Created as an Inactive Order. Create Order?";
    const char* noTrip = "Trip time is not defined, Continue with order?";
    const struct {
        const char* what;
        bool produced;      // the item has a production code: its mix is looked for
        bool tripTimeUnset; // the site's trip time is empty and the setting asks about it
        int answer;
        const char* question;          // nullptr: none asked
        int status;                    // 0: not saved
        const char* book = "";         // the batch book typed on the order
        const char* message = nullptr; // the refusal shown
    } cases[] = {
        {"no mix, created inactive", true, false, MessageSink::Yes, noMix, 8},
        {"no mix, refused", true, false, MessageSink::No, noMix, 0},
        {"no trip time, go on", false, true, MessageSink::Ok, noTrip, 10},
        {"no trip time, stop", false, true, MessageSink::Cancel, noTrip, 0},
        // The order's own batch book is the one its loads are batched from.
        {"the typed book holds the mix", true, false, 0, nullptr, 10, "4"},
        {"the typed book lacks it", true, false, MessageSink::Yes, noMix, 8, "6"},
        // A book that is not stored would have every load request of the order refused.
        {"the typed book is not stored", true, false, 0, nullptr, 0, "9", "Batch Book Not Found"},
    };
    // Books 4 and 6 both exist, but only 4 will hold the item. A typed 4 therefore finds the mix,
    // a typed 6 or an empty box (the plant's own book) does not, and 9 is refused before any
    // question about the mix.
    for (int book : {4, 6})
        insertRow("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {book, QString("Book %1").arg(book)});
    // Book 4 holds B30 active; the plant's book of today (6) does not.
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_BATCH_BOOK_NO", "PLB_PERIOD_START"},
              {kLocalPlant, 6, ten(-2880).days()});
    putValueLine(3005, 1, "Active", {{"ACTIVE", true}});
    // The row carries 0 for customer, site and plant, and still serves the order of customer 41 at
    // site 2: a mix stored in general form is enough.
    insertRow("XQ_BATCH_BOOK_ITEMS",
              {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_PLANT",
               "BBI_BATCH_UNIT", "BBI_STATUS"},
              {4, "B30", 0, 0, 0, 0, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        // The flag is written as 1 or 0. With production code 0 the mix is not looked for, which
        // keeps the trip time cases free of the mix question.
        exec(QString("update XQ_ITEMS set ITM_PRODUCTION_CODE = %1 where ITEM_CODE = 'B30'").arg(c.produced));
        Put_INI("CONCRETE", "IGNORE_TRIP_TIME", c.tripTimeUnset ? "F" : "T");
        sink->questions.clear();
        auto f = filled();
        // The box is emptied after filled(), because choosing the site fills in that site's trip
        // time.
        if (c.tripTimeUnset)
            ctl<QLineEdit>(f, "Edt_Default_Trip_Time")->setText("");
        ctl<TSlctAdo>(f, "slct_batch_book")->setText(c.book);
        if (c.question)
            sink->willAnswer(c.answer);
        EXPECT_EQ(saved(f.get()), c.status != 0);
        EXPECT_EQ(sink->questions, c.question ? QStringList{c.question} : QStringList{});
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList{});
        sink->messages.clear();
        EXPECT_EQ(orders(), c.status != 0 ? 1 : 0);
        if (c.status != 0) {
            EXPECT_EQ(Read_Order(kLocalPlant, f->COR_NUMBER)->status, c.status);
            // Status 8 is stored as not active, so the order exists without a queue row. With
            // status 10 it must be on the board.
            EXPECT_EQ(queueRows(), c.status == 10 ? 1 : 0);
        }
    }
}

// A press that stops at the mix question leaves nothing of its decision behind: each later press looks
// for the mix again, in the book then typed. Without any book the question names the plant and where
// its default book is set.
TEST_P(CusOrderSaveTest, EveryOkLooksForTheMixAgainAndAPlantWithoutABookIsNamed) {
    // The set-up stores a book with the mix but no default book for plant 5. An empty book box
    // therefore leads to the longer question that names the plant, and typing 4 leads to the mix.
    putValueLine(102, 1, "Good", {{"OK", true}, {"DEF_ORDER_STATUS", 10}, {"EXCEED_MAX_CREDIT", false}});
    putValueLine(3220, 8, "Inactive, no mix", {{"ACTIVE", false}});
    putValueLine(3005, 1, "Active", {{"ACTIVE", true}});
    insertRow("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {4, "Book 4"});
    insertRow("XQ_BATCH_BOOK_ITEMS",
              {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_PLANT",
               "BBI_BATCH_UNIT", "BBI_STATUS"},
              {4, "B30", 0, 0, 0, 0, 1});
    exec("update XQ_ITEMS set ITM_PRODUCTION_CODE = 1 where ITEM_CODE = 'B30'");
    const QString noBook =
        QString("No Mix Was Found For This Item: plant %1 has no default batch book (set it "
                "in Tech Sys. > Plant Batch Book Definition, or type the order's Batch "
                "Book). The Order Will be Created as an Inactive Order. Create Order?")
            .arg(kLocalPlant);
    // One press of Ok on a form that stays open between presses. The answer 0 also means that the
    // press must not ask anything.
    struct Press {
        const char* book; // typed before the press
        int answer;       // to the mix question; 0: none expected
        int status;       // of the saved order; 0: not saved
    };
    const struct {
        const char* what;
        std::vector<Press> presses;
    } cases[] = {
        {"No, then the order's book holds the mix", {{"", MessageSink::No, 0}, {"4", 0, 10}}},
        {"No twice, then Yes",
         {{"", MessageSink::No, 0}, {"", MessageSink::No, 0}, {"", MessageSink::Yes, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        // The form is built once for a case and not once for a press, because what one press might
        // leave behind for the next is the very thing under test.
        auto f = filled();
        for (const Press& press : c.presses) {
            SCOPED_TRACE(press.book);
            sink->questions.clear();
            ctl<TSlctAdo>(f, "slct_batch_book")->setText(press.book);
            if (press.answer)
                sink->willAnswer(press.answer);
            EXPECT_EQ(saved(f.get()), press.status != 0);
            EXPECT_EQ(sink->questions, press.answer ? QStringList{noBook} : QStringList{});
            EXPECT_EQ(sink->messages, QStringList{});
            EXPECT_EQ(orders(), press.status != 0 ? 1 : 0);
        }
        // Only the last press of a case saves, so its status is the one the stored order must
        // have.
        const int status = c.presses.back().status;
        EXPECT_EQ(Read_Order(kLocalPlant, f->COR_NUMBER)->status, status);
        EXPECT_EQ(queueRows(), status == 10 ? 1 : 0) << "an open order is on the board";
    }
}

// The walk-in customer, the site and the order do not exist before Ok and must all come out of the
// one save, linked by the number given to the new customer.
TEST_P(CusOrderSaveTest, ANewWalkInTypedOnTheOrderIsCreatedWithIt) {
    // The branch setting determines the account that the walk-in order is booked to, here 99. It
    // is set before the form is built.
    Put_INI("General", "branch", "5");
    insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE"},
              {77, 0, 1, "T"});
    // filled() types a customer code, which a new walk-in does not have, so the form is filled
    // here step by step.
    auto f = form();
    f->is_local = true;
    f->Local_Dispatcher = kDispatcher;
    f->show();
    // The switch to walk-in comes before the name is typed, so that the name is taken as a new
    // person's and not as that of an account customer.
    ctl<QRadioButton>(f, "Rad_Wi")->setChecked(true);
    ctl<QLineEdit>(f, "Edt_Cus_NAME")->setText("Noa Bar");
    ctl<TSlctAdo>(f, "Select_Site")->setText("1");
    f->site()->Select_SiteExit();
    ctl<QLineEdit>(f, "edt_site_desc")->setText("Market street 4");
    ctl<TSlctAdo>(f, "Select_Contract")->setText("77");
    ctl<TSlctAdo>(f, "Edt_Item_Id")->setText("B30");
    f->item()->Edt_Item_IdExit();
    ctl<QLineEdit>(f, "Edt_Quantity")->setText("6");
    sink->messages.clear();
    ASSERT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
    const auto o = Read_Order(kLocalPlant, f->COR_NUMBER);
    ASSERT_TRUE(o);
    EXPECT_GT(o->walkinBranch, 0);
    // 12 is the walk-in already stored by the base set-up. Another number proves that a new record
    // was made and the old one was not reused.
    EXPECT_NE(o->walkinBranch, 12);
    EXPECT_EQ(o->customer, 99); // booked to the branch's walk-in account
    EXPECT_EQ(
        scalar(
            QString("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = %1").arg(o->walkinBranch))
            .toString()
            .trimmed(),
        "Noa Bar");
    // A walk-in's site is keyed by the walk-in's own number in SITE_ACC_BRANCH, not by the account
    // 99 that the order is booked to.
    EXPECT_EQ(scalar(QString("select SITE_DESCRIPTION from XQ_SITES where SITE_ACC_BRANCH = %1 and "
                             "SITE_NUMBER = %2")
                         .arg(o->walkinBranch)
                         .arg(o->site))
                  .toString()
                  .trimmed(),
              "Market street 4");
}

// Only a description is typed, so the number of the destination is given during the save. The
// order has to carry that same number, or it would point at no destination.
TEST_P(CusOrderSaveTest, ANewDestinationsNumberLandsInTheOrder) {
    auto f = filled();
    ctl<QLineEdit>(f, "edt_dest_desc")->setText("North gate");
    ASSERT_TRUE(saved(f.get()));
    const int dest =
        scalar("select max(DEST_NUMBER) from XQ_SITE_DESTINATIONS where DEST_ACCOUNT_NUM = 41 and "
               "DEST_SITE_NUM = 2")
            .toInt();
    EXPECT_GT(dest, 0);
    EXPECT_EQ(Read_Order(kLocalPlant, 1)->destination, dest);
}

// An order not yet supplied can be changed, and a supplied one only with CAN_MODIFY_ACTIVE_ORDER.
// An order of another plant can be changed when it is requested today, but not when it is
// requested tomorrow.
TEST_P(CusOrderSaveTest, TheLoadDecidesWhatALocalUserMayChange) {
    storedOrder(kLocalPlant, 20, 10, 0); // not supplied
    storedOrder(kLocalPlant, 21, 10, 2); // supplied
    storedOrder(kPlant, 22, 10, 0);      // another plant's, of this dispatcher, requested today
    storedOrder(kPlant, 23, 10, 0);      // the same, requested tomorrow
    // Dates are stored as numbers of days, so adding 1 moves the request to the next day at the
    // same time.
    exec("update XQ_ORDERS set COR_REQ_DATE = COR_REQ_DATE + 1 where COR_NUMBER = 23");
    // Only order 21 gets a queue row, with a next supply time of ten(90) against the requested
    // ten(60). The two differ so that the time shown tells which one was read.
    queueRow(kLocalPlant, 21, kDispatcher, ten(90), "F");
    const struct {
        int plant, number;
        bool canModifyActive;
        bool updatePermission;
        const char* startLabel;
    } cases[] = {
        {kLocalPlant, 20, false, true, "Request DateTime"},
        {kLocalPlant, 21, false, false, "Next Supply DateTime"},
        {kLocalPlant, 21, true, true, "Request DateTime"},
        {kPlant, 22, false, true, "Request DateTime"},
        {kPlant, 23, false, false, "Request DateTime"}, // no queue row: the requested time shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The setting is stored before the form is opened, because the permission is worked out
        // during the load.
        Put_INI("CONCRETE", "CAN_MODIFY_ACTIVE_ORDER", c.canModifyActive ? "T" : "F");
        auto f = loaded(c.plant, c.number);
        EXPECT_EQ(f->Update_Permission, c.updatePermission);
        EXPECT_FALSE(f->Disp_Update_Permission);
        EXPECT_EQ(ctl<QLabel>(f, "Dtp_Date_lbl")->text(), c.startLabel);
        const QTime shown = ctl<QTimeEdit>(f, "Dtp_Time")->time();
        // The label and the time must agree: a locked order with a queue row shows its next
        // supply, and an order that may be changed shows the requested time, which is what a save
        // would write back.
        EXPECT_EQ(shown,
                  (c.startLabel == QString("Next Supply DateTime") ? ten(90) : ten(60)).toQDateTime().time());
    }
}

// More was supplied than ordered, 8.5 against 8. The copy shows a quantity of 0 and not the
// difference of -0.5, while a plain load shows the ordered 8.
TEST_P(CusOrderSaveTest, TheLoadShowsTheStoredOrder) {
    storedOrder(kLocalPlant, 30, 8, 8.5);
    auto f = loaded(kLocalPlant, 30, 2);
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Quantity")->text(), "0");
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Max_load_size")->text(), "10.5");
    EXPECT_EQ(f->COR_NUMBER, 0); // a copy is a new order
    EXPECT_TRUE(f->New_Order);

    auto plain = loaded(kLocalPlant, 30);
    EXPECT_EQ(ctl<QLineEdit>(plain, "Edt_Quantity")->text(), "8");
    EXPECT_EQ(ctl<QLineEdit>(plain, "Edt_Frequency")->text(), "20");
    EXPECT_EQ(ctl<QLineEdit>(plain, "Edt_Cus_Code")->text(), "41");
    EXPECT_EQ(ctl<QLineEdit>(plain, "Edt_Cus_NAME")->text(), "Granite Works");
}

// Loading splits the stored remark into name and telephone boxes, and saving builds it again. An
// untouched contact must give the same text and replace its row, as a second row would leave the
// order with two contacts.
TEST_P(CusOrderSaveTest, AStoredContactReloadsAndSavesBackTheSameRecord) {
    storedOrder(kLocalPlant, 31, 10, 0);
    const QString remark = Build_Contact_Remark("Dana Levi", "050-1234567", "03-7654321");
    insertRow(
        "XQ_CUS_ORDER_REMARKS",
        {"CORR_PLANT_NUM", "CORR_ORDER_NUM", "CORR_DATETIME", "CORR_ACTIVE", "CORR_TYPE", "CORR_REMARK"},
        {kLocalPlant, 31, 1.0, "C", 0, remark});
    Put_INI("CONCRETE", "CAN_MODIFY_ACTIVE_ORDER", "T");
    auto f = loaded(kLocalPlant, 31);
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_contact_person")->text(), "Dana,Levi");
    EXPECT_EQ(ctl<QLineEdit>(f, "edt_phone_no_1")->text(), "050-1234567");
    ASSERT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
    EXPECT_EQ(
        scalar("select CORR_REMARK from XQ_CUS_ORDER_REMARKS where CORR_ORDER_NUM = 31 and CORR_ACTIVE = 'C'")
            .toString()
            .trimmed(),
        remark.trimmed());
    EXPECT_EQ(scalar("select count(*) from XQ_CUS_ORDER_REMARKS where CORR_ORDER_NUM = 31").toInt(), 1);
}

// Each part opens a new form, because what is hidden, shown or locked is decided when the form is
// shown.
TEST_P(CusOrderSaveTest, TheShowFollowsTheInstallation) {
    // No remark destinations: the group is hidden.
    auto f = filled();
    // isHidden() reports the widget's own state. isVisible() would also be false for a group on a
    // page that is not in front, and could not tell the two apart.
    EXPECT_TRUE(ctl<QGroupBox>(f, "grp_dest_order_remarks")->isHidden());
    putValueLine(3224, 1, "Plant", {});
    auto g = filled();
    EXPECT_FALSE(ctl<QGroupBox>(g, "grp_dest_order_remarks")->isHidden());

    // A local form whose order's dispatcher is no master shows the local plant as the required plant.
    storedOrder(kPlant, 32, 10, 0);
    // The stored required plant 12 differs from the local plant 5, so the text proves which of the
    // two the form shows. The box is locked as well, since this dispatcher has no other plant to
    // choose.
    exec("update XQ_ORDERS set COR_REQ_PLANT = 12 where COR_NUMBER = 32");
    auto h = loaded(kPlant, 32);
    EXPECT_EQ(ctl<TSlctAdo>(h, "Select_Req_Plant")->text(), QString::number(kLocalPlant));
    EXPECT_FALSE(ctl<TSlctAdo>(h, "Select_Req_Plant")->isEnabled());
}

// The contract the form shows beside its code is the one the order is checked with: the site's, or the
// customer's for a new site, marked as the default and stored as 0 (the order follows its site's
// contract), or the one the user typed over it, which is stored and stays shown.
TEST_P(CusOrderSaveTest, TheOrderKeepsTheContractItShows) {
    insertRow("XQ_CONTRACTS",
              {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE", "CTR_START_DATE",
               "CTR_END_DATE"},
              {60, 41, 1, "T", ten().addDays(-10).days(), ten().addDays(100).days()});
    // The site now has contract 60 while the customer keeps 50, so the number shown tells whether
    // it came from the site or from the customer.
    exec("update XQ_SITES set SITE_CONTRACT = 60 where SITE_ACCOUNT_NO = 41 and SITE_NUMBER = 2");
    Put_INI("GENERAL", "ALLOW_SITE_ZERO", "T");
    const struct {
        const char* what;
        const char* site;
        std::function<void(Tfrm_Cus_Order*)> choose;
        const char* shown;
        const char* label;
        int stored;
    } cases[] = {
        {"the site's contract", "2", [](Tfrm_Cus_Order*) {}, "60", "(Default)", 0},
        {"a contract typed over the site's", "2",
         [](Tfrm_Cus_Order* f) {
             auto* contract = ctl<TSlctAdo>(f, "Select_Contract");
             contract->setText("50");
             // setText() clears the modified mark of an edit box, so it is set again by hand. The
             // exit handler then sees the contract as the user's choice and not as the default.
             contract->setModified(true);
             f->site()->Select_ContractExit();
         },
         "50", "", 50},
        {"a new site under the customer's contract", "0",
         [](Tfrm_Cus_Order* f) { ctl<QLineEdit>(f, "edt_site_desc")->setText("New yard"); }, "50",
         "(Default)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = filled("41", c.site);
        c.choose(f.get());
        EXPECT_EQ(ctl<TSlctAdo>(f, "Select_Contract")->text(), c.shown);
        EXPECT_EQ(ctl<QLabel>(f, "lbl_default_contract")->text(), c.label);
        ASSERT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
        const auto o = Read_Order(kLocalPlant, f->COR_NUMBER);
        ASSERT_TRUE(o);
        // A default contract is stored as 0, so a later change of the site's contract also reaches
        // the order. A typed contract is stored by its number and stays.
        EXPECT_EQ(o->contract, c.stored);
        // The site keeps its own contract 60 even when the order overrides it with 50. A newly
        // created site receives the customer's contract 50, which the order's 0 then leads to.
        EXPECT_EQ(Read_Site({0, 41, o->site})->contract, o->site == 2 ? 60 : 50);
        // Opened again, it shows what it holds.
        auto g = loaded(kLocalPlant, f->COR_NUMBER);
        // After the reload the order's 0 has to be resolved through its site again, to the same
        // number that was shown before the save.
        EXPECT_EQ(ctl<TSlctAdo>(g, "Select_Contract")->text(), c.shown);
    }
}

// A new order taken on the board starts on the board's plant where its dispatcher sends orders there:
// a master dispatcher whose zones hold other plants sends to those, and its new order starts on none.
TEST_P(CusOrderSaveTest, ANewOrderStartsOnTheBoardsPlant) {
    // The dispatcher is made its own master in zone 1, and plant 5 is placed in that zone. The
    // plants of the zone are then the ones this dispatcher may send orders to.
    putValueLine(3208, 7, "Master desk", {{"ZONE", 1}, {"MASTER_DISPATCHER", 7}});
    exec("update XQ_BR_PL set B_P_ZONE = 1, B_P_IS_COMPANY = 'F' where B_P_NUM = 5");
    const struct {
        const char* what;
        bool otherPlant;
        int plant;
    } cases[] = {
        {"the zone's one plant", false, kLocalPlant},
        {"a zone of two plants", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Plant 6 stays in the zone once it is added, so the case with two plants has to come
        // after the case with one.
        if (c.otherPlant)
            insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_ZONE", "B_P_IS_COMPANY"}, {6, 1, "F"});
        auto f = filled();
        // With one plant in the zone the choice is clear and 5 is filled in. With two the box
        // shows 0, and the order is saved without a required plant.
        EXPECT_EQ(ctl<TSlctAdo>(f, "Select_Req_Plant")->text(), QString::number(c.plant));
        EXPECT_TRUE(ctl<TSlctAdo>(f, "Select_Req_Plant")->isEnabled());
        ASSERT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
        EXPECT_EQ(Read_Order(kLocalPlant, f->COR_NUMBER)->reqPlant, c.plant);
    }
}

// Closing an order and changing it are two parts of the same Ok. When the close is refused, the
// status and the queue row stay as they were, but the new quantity is saved and the form is still
// accepted.
TEST_P(CusOrderSaveTest, ARefusedWalkInCloseKeepsTheOrderOpenAndSavesTheRest) {
    // Walk-in order 5/60 of Dana Levi (branch 5, booked to account 99) with a docket still open.
    exec("update XQ_WALKIN_CUST set BRANCH_NO = 5 where CUSTOMER_NO = 12");
    insertRow(
        "XQ_SITES",
        {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_TRIP_TIME", "SITE_CONTRACT"},
        {12, 99, 3, 30, 77});
    insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE"},
              {77, 0, 1, "T"});
    // The order is stored first and then turned into a walk-in's: number 12 as the walk-in,
    // account 99 as the customer, and site 3, which was stored above under the same two numbers.
    order(kLocalPlant, 60, "T", ten(60));
    exec("update XQ_ORDERS set COR_WALKIN_BRANCH = 12, COR_CUST_CODE = 99, COR_SITE = 3, COR_STATUS = 2, "
         "COR_QNT = 10 where COR_NUMBER = 60");
    queueRow(kLocalPlant, 60, kDispatcher, ten(30), "T");
    insertRow(
        "XQ_SHIP_DOCK",
        {"SHD_PLANT", "SHD_NUMBER", "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_STATUS", "SHD_INVOICE_BRANCH"},
        {kLocalPlant, 700, kLocalPlant, 60, 1, 0});
    // The dockets-to-close form leaves the docket open.
    Register_Form(kDocketsToCloseForm, [](QWidget* owner) { return new QDialog(owner); });
    appContext().modalHandler = [](QDialog*) { return int(QDialog::Accepted); };

    auto f = loaded(kLocalPlant, 60);
    sink->messages.clear();
    // Status 100 is stored as not active, so choosing it asks for the order to be closed.
    f->dispatch()->setStatus(100); // closed by the user
    ctl<QLineEdit>(f, "Edt_Quantity")->setText("14");
    ASSERT_TRUE(saved(f.get())) << sink->messages.join("|").toStdString();
    EXPECT_EQ(sink->messages, QStringList{"Not All Shiping Dockets Are Closed - Can Not Close the Order !"});
    const auto o = Read_Order(kLocalPlant, 60);
    EXPECT_EQ(o->status, 2);
    EXPECT_EQ(o->active, "T");
    EXPECT_EQ(o->qnt, 14);
    EXPECT_EQ(queueRows(), 1);
}

// A fresh installation's own order statuses and customer statuses take a new order into the queue.
class FreshOrderTest : public CusOrderFormTest {};
SOVRANE_DB_TEST(FreshOrderTest);

// Uses the base fixture directly, so the customer and order statuses are the ones an installation
// starts with. Only the contract, its status and the site are added, and the order must come out
// with status 10 and one queue row.
TEST_P(FreshOrderTest, ANewOrderReachesTheSupplyQueueWithTheShippedStatuses) {
    Put_INI("CONCRETE", "MUST_ENTER_EXPOSURE_LEVEL", "F");
    Put_INI("CONCRETE", "IGNORE_TRIP_TIME", "T");
    putValueLine(3210, 0, "Active", {{"ACTIVE", true}});
    putValueLine(104, 1, "Signed", {{"OK", true}});
    account(47, "Fresh Start", 0, 0, 1000, 60); // status 0 as shipped: orders allowed, new orders open
    insertRow("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE"},
              {60, 47, 1, "T"});
    insertRow(
        "XQ_SITES",
        {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_TRIP_TIME", "SITE_CONTRACT"},
        {0, 47, 1, 30, 60});
    // The same steps as in filled(), which belongs to the other fixture and is out of reach here.
    auto f = form();
    f->is_local = true;
    f->Local_Dispatcher = kDispatcher;
    f->show();
    ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("47");
    f->customer()->Edt_Cus_CodeExit();
    ctl<TSlctAdo>(f, "Select_Site")->setText("1");
    f->site()->Select_SiteExit();
    ctl<TSlctAdo>(f, "Edt_Item_Id")->setText("B30");
    f->item()->Edt_Item_IdExit();
    ctl<QLineEdit>(f, "Edt_Quantity")->setText("12");
    sink->messages.clear();
    f->ok()->Btn_OkClick();
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink->messages.join("|").toStdString();
    EXPECT_EQ(Read_Order(kLocalPlant, f->COR_NUMBER)->status, 10);
    EXPECT_EQ(scalar(QString("select count(*) from XQ_ACTIVE_ORDER where ACO_PLANT = %1 and ACO_NUMBER = %2")
                         .arg(kLocalPlant)
                         .arg(f->COR_NUMBER))
                  .toInt(),
              1);
}

} // namespace cus_order_save_test

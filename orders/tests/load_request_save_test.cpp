// The save of a load request: the checks that refuse it (writing nothing), the row, additions and
// supply queue it writes in one transaction, the update of a stored request and its guards, the
// request and docket numbers, and the washing reminder.
//
// The order (plant 3, number 50) is for 30 of B30 at 100 a unit, contract 9, site 2 of customer 41,
// one load every 20 minutes; truck 7 ("T-7") carries 10. The clock stands at 10:00.

#include "orders/requests/load_request.h"
#include "orders/requests/load_request_entry.h"
#include "orders/requests/load_request_save.h"
#include "orders/tests/load_request_fixture.h"

#include "core/app/app_load.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "testsupport/value_lines.h"

#include <QSet>
#include <atomic>

namespace load_request_save_test {

// Most tests here follow one path: newSave() builds a request that passes, the test spoils or
// extends it or the stored data, Save_Load_Request runs, and the tables and the message sink are
// read back. Tests that loop over cases call restore() or empty the request table between them,
// since every case starts from the same data.
class LoadRequestSaveTest : public LoadRequestTest {
protected:
    void SetUp() override {
        LoadRequestTest::SetUp();
        readyToSave();
    }

    // A new request of the order as the form proposes it for truck 7, to plant 3's terminal 2: 8 of
    // B30, batching at 10:20, leaving at 10:30, on site at 11:00.
    LoadRequestSave newSave() {
        // The three empty times leave the choice of times to the proposal; the ones the tests rely
        // on are set by hand below.
        const auto o = Propose_Load_Request(kPlant, kOrder, kTruck, DateTime(), DateTime(), DateTime());
        EXPECT_TRUE(o.has_value());
        LoadRequestSave s;
        s.v = o->values;
        s.v.SDT_DISPATCHER = kDispatcher;
        s.v.SDT_REQ_PLANT = kPlant;
        s.v.SDT_REQ_Batch_TERMINAL = 2;
        s.v.SDT_RETURN_TO_PLANT = kPlant;
        // 8 is chosen to leave room on every side: under the truck's 10, under the order's 30, and
        // worth 800 at 100 a unit against a credit of 1500. The cases below push one of these
        // limits at a time.
        s.v.SDT_QNT = 8;
        s.v.SDT_PROD_QNT = 8;
        s.v.SDT_BATCH_BOOK = 4;
        s.v.SDT_REQ_DATETIME = ten(20);
        s.v.SDT_REQ_LEAVE_DATETIME = ten(30);
        s.v.SDT_REQ_ARRIVE_ON_JOB = ten(60);
        // The picked start agrees with the requested one. timeChanged is not set here, so the time
        // checks stay out of the way until a case switches them on.
        s.pickedStart = ten(20);
        s.truckQnt = 10;
        s.includeTransport = o->bCOR_INCLUDE_TRANS;
        // These texts stand for what is typed in the form's boxes and are checked apart from the
        // values in s.v. A case that wants an unknown site or customer changes the text, not the
        // number.
        s.prodItemText = "B30";
        s.siteText = "2";
        s.customerText = "41";
        s.localPlant = kPlant;
        s.localDispatcher = kDispatcher;
        s.regionalDispatcher = 1;
        return s;
    }

    // Builds a grid line as the form hands it over. The fields not set here keep their defaults;
    // the case about unconfirmed additions sets toConfirm itself.
    static AdditionLine addition(AdditionGrid grid, int code, const char* item, double qnt,
                                 const QString& explain) {
        AdditionLine line;
        line.grid = grid;
        line.code = code;
        line.item = item;
        line.qnt = qnt;
        line.explain = explain;
        return line;
    }

    // The fixture's data again after a case changed it.
    void restore() {
        // Undoes what the cases of this file change, so a new case that touches another column or
        // table has to add its reset here. The reservations in XQ_COUNTERS stay, so a later save
        // in the same test may get a higher number than the stamp. ACO_LAST_SUPP also keeps what a
        // save wrote.
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQ_SHDT_ADDITION");
        exec("delete from XQ_ORDER_TRUCK_FEATURES");
        exec("update XQ_ORDERS set COR_TERMINATION = '', COR_QNT = 30, COR_QNT_SUPP = 0");
        exec("update XQ_SITES set SITE_STATUS = 1");
        exec("update XQ_SUP_CUS set CUSTOMERS_STATUS = 1, DEBIT_SHIPING_DOCUMENTS = 0, DEBIT_INVOICE_RECEIPT "
             "= 0, "
             "DEBIT_DELAYED_CHEQUE = 0");
        // There is no where clause because one case renumbers the contract to 10; a search for
        // number 9 would miss it.
        exec("update XQ_CONTRACTS set CTR_NUMBER = 9, CTR_STATUS = 1, CTR_ALLOW_SUP_NO_PRICE = 'T'");
        exec("update XQ_BATCH_BOOK_ITEMS set BBI_STATUS = 1");
        // Seventeen significant digits carry a double through text without loss, so the restored
        // start is exactly 10:20 as the fixture stored it.
        exec("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = " + QString::number(ten(20).days(), 'g', 17));
        // The setting is kept outside the tables, so emptying them would leave it on for the cases
        // that follow.
        Put_INI("GENERAL", "TRUCK_MANDATORY_FOR_EXTERNAL_BETON", "F");
    }

    // The stored request opened again in the form.
    LoadRequestSave reopened(int number) {
        // The new save supplies what the request row does not hold, such as the typed texts and
        // the truck's capacity; the stored values then replace the proposed ones. qntBegin keeps
        // the quantity the request had when it was opened, before a test changes SDT_QNT.
        LoadRequestSave s = newSave();
        const auto stored = Read_Load_Request_Values(kDispatcher, number);
        EXPECT_TRUE(stored.has_value());
        if (stored) {
            s.v = *stored;
            s.qntBegin = stored->SDT_QNT;
        }
        s.updateMode = true;
        return s;
    }

    // Counts the requests of all dispatchers, so a row a test writes for dispatcher 8 is included.
    int requests() { return scalar("select count(*) from XQ_SHD_TEMP").toInt(); }
    // The column name goes into the statement as it is, since a name cannot be bound. The
    // dispatcher is part of the search because two dispatchers may hold the same number.
    QVariant requestValue(const char* column, int number) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DISPATCHER = 7 and SDT_DATE = %2")
                          .arg(QLatin1String(column))
                          .arg(number));
    }
    // The number a save is expected to take when nothing is held or reserved. The test clock
    // stands still, so calls made at different points of a test agree.
    int stamp() { return int(Date_Time_Stamp_Number(1000000, Now().days())); }
};
SOVRANE_DB_TEST(LoadRequestSaveTest);

// An exact order counts each load once: as a request until its docket is built, then in the order's
// supplied quantity while its row waits for the end of production. The order is for 20; another load
// of 4 is on the way and this request asks for 8.
TEST_P(LoadRequestSaveTest, AnExactOrderCountsEachLoadOnce) {
    // Two columns tell the state of a load: docket 0 is a request not numbered yet, a number with
    // "F" is a docket still to be built, and a number with "T" is a built one. The first two
    // states count the waiting 4: 8 + 4 + 8 = 20 passes and 8.5 + 4 + 8 = 20.5 does not. Once
    // built, the 4 is inside the supplied 12, and 12 + 8 = 20 passes again.
    const struct {
        const char* what;
        const char* built;
        int docket;
        double supplied;
        bool refused;
    } cases[] = {
        {"a request not numbered yet", "T", 0, 8, false},
        {"a request not numbered yet, one too many", "T", 0, 8.5, true},
        {"a load numbered, its docket not built", "F", 55, 8.5, true},
        {"a load whose docket is built", "T", 55, 12, false},
        {"a load whose docket is built, one too many", "T", 55, 12.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink gathers messages over the whole test; without this a refusal of an earlier case
        // would appear in the next comparison.
        sink->messages.clear();
        exec(QStringLiteral("update XQ_ORDERS set COR_TERMINATION = '=', COR_QNT = 20, COR_QNT_SUPP = %1")
                 .arg(c.supplied));
        Insert_Row(
            "XQ_SHD_TEMP",
            {"SDT_DISPATCHER", "SDT_DATE", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT", "SDT_QNT_PROD",
             "SDT_SHD_CREATED", "SDT_SHD_PLANT", "SDT_SHD_NUM", "SDT_PHYSICAL_NUM"},
            {kDispatcher, 1, kPlant, kOrder, 4.0, 4.0, c.built, c.docket > 0 ? kPlant : 0, c.docket, 0});
        // Built after the order and the other load are stored, so the proposal sees the same data
        // as the save.
        LoadRequestSave s = newSave();
        EXPECT_EQ(Save_Load_Request(s).saved, !c.refused);
        EXPECT_EQ(sink->messages, c.refused ? QStringList{"Quantity for order is Exceeded!"} : QStringList{});
        restore();
    }
}

TEST_P(LoadRequestSaveTest, EachCheckRefusesWithItsMessageAndWritesNothing) {
    // Each row spoils one thing and names the one message expected, or none. Neighbouring rows
    // stand on both sides of a limit, so a limit that moves or a comparison that changes from "at
    // most" to "less than" shows up here.
    const struct {
        const char* what;
        std::function<void(LoadRequestSave&)> setup;
        const char* message; // nullptr: the save passes
        SaveFocus focus;
    } cases[] = {
        {"a start picked 5 minutes ago",
         [](auto& s) {
             // Five minutes in the past is still accepted and eight is refused, so a dispatcher
             // who takes a little while over the form is not turned away.
             s.timeChanged = true;
             s.pickedStart = ten(-5);
         },
         nullptr, SaveFocus::None},
        {"a start picked 8 minutes ago",
         [](auto& s) {
             s.timeChanged = true;
             s.pickedStart = ten(-8);
         },
         "Request Time Must Be Later Than Now !", SaveFocus::None},
        {"times not touched are not checked",
         [](auto& s) {
             // The same start as in the refused case above, a request 2000 minutes ahead and a
             // departure 200 minutes after it: each would break a time rule, yet the save passes
             // because timeChanged is not set.
             s.pickedStart = ten(-8);
             s.v.SDT_REQ_DATETIME = ten(2000);
             s.v.SDT_REQ_LEAVE_DATETIME = ten(2200);
         },
         nullptr, SaveFocus::None},
        {"a start beyond a day",
         [](auto& s) {
             // A day has 1440 minutes, so this start is one minute too far. The departure is moved
             // along with it, 9 minutes later, so that the rule on leaving is not the one that
             // refuses.
             s.timeChanged = true;
             s.v.SDT_REQ_DATETIME = ten(1441);
             s.v.SDT_REQ_LEAVE_DATETIME = ten(1450);
         },
         "Request Time Must Be Earlier Than 24 hours from Now !", SaveFocus::None},
        {"leaving 1.5 hours after the start",
         [](auto& s) {
             // The start is minute 20, so leaving at minute 110 is exactly 90 minutes later, and
             // the limit itself is allowed.
             s.timeChanged = true;
             s.v.SDT_REQ_LEAVE_DATETIME = ten(110);
         },
         nullptr, SaveFocus::None},
        {"leaving a minute later",
         [](auto& s) {
             // 111 - 20 = 91 minutes, the first whole minute past the limit.
             s.timeChanged = true;
             s.v.SDT_REQ_LEAVE_DATETIME = ten(111);
         },
         "Request Time to leave plant must be earlier Than 1.5 hours After production !", SaveFocus::None},
        {"an item not active in the book",
         [](auto&) { Exec_Sql("update XQ_BATCH_BOOK_ITEMS set BBI_STATUS = 2"); },
         "Not An Active Batch Book Item", SaveFocus::None},
        {"no quantity", [](auto& s) { s.v.SDT_QNT = 0; }, "Please Enter Quantity", SaveFocus::Quantity},
        {"more than the truck carries",
         [](auto& s) {
             // The ordered 8 would fit the truck's 10; it is the production side that goes past
             // it, and the focus goes to the produced quantity instead of the ordered one.
             s.v.SDT_PROD_RATIO = 2;
             s.v.SDT_PROD_QNT = 12;
         },
         "Qnt Must Be Less Than Or Equel To TRUCK MAX WEIGHT", SaveFocus::ProducedQuantity},
        {"no order", [](auto& s) { s.v.SDT_ORDER_NO = 51; }, "Order not found", SaveFocus::None},
        {"an exact order with its remainder requested",
         [](auto&) {
             // 12 supplied and 8 requested make exactly the 20 ordered, which an exact order
             // accepts.
             Exec_Sql("update XQ_ORDERS set COR_TERMINATION = '=', COR_QNT = 20, COR_QNT_SUPP = 12");
         },
         nullptr, SaveFocus::None},
        {"an exact order exceeded",
         [](auto&) {
             // 12.5 + 8 = 20.5, half a unit over. An order closed by "=" refuses outright, where
             // an open one would ask the dispatcher.
             Exec_Sql("update XQ_ORDERS set COR_TERMINATION = '=', COR_QNT = 20, COR_QNT_SUPP = 12.5");
         },
         "Quantity for order is Exceeded!", SaveFocus::Quantity},
        {"a truck the order does not take",
         [](auto&) {
             // A single feature row on the order is enough to turn away a truck that does not have
             // that feature.
             Insert_Row("XQ_ORDER_TRUCK_FEATURES", {"OTF_PLANT_NUM", "OTF_ORDER_NUM", "OTF_TRUCK_FEATURE"},
                        {kPlant, kOrder, 5});
         },
         "This truck can not serve this order", SaveFocus::None},
        {"an addition to confirm",
         [](auto& s) {
             // The line itself is complete; the flag alone stops the save.
             s.additions << addition(AdditionGrid::Customer, 3, "PUMP", 1, "");
             s.additions.last().toConfirm = true;
         },
         "Unconfirmed Additions, confirm the customer additions", SaveFocus::None},
        {"a site typed with an apostrophe", [](auto& s) { s.siteText = "2'"; }, "Site not found",
         SaveFocus::None},
        {"a closed site", [](auto&) { Exec_Sql("update XQ_SITES set SITE_STATUS = 2"); }, "Site not active",
         SaveFocus::None},
        {"an unknown customer", [](auto& s) { s.customerText = "42"; }, "Customer not found in database",
         SaveFocus::None},
        {"a customer on hold", [](auto&) { Exec_Sql("update XQ_SUP_CUS set CUSTOMERS_STATUS = 3"); },
         "Customer status not active", SaveFocus::None},
        {"exposure just below the credit",
         [](auto&) { Exec_Sql("update XQ_SUP_CUS set DEBIT_DELAYED_CHEQUE = 699.99"); }, nullptr,
         SaveFocus::None},
        {"exposure equal to the credit",
         [](auto&) {
             // The three debts are added together and the load's own value counts too: 300 + 200 +
             // 200 + 8 x 100 = 1500, the credit of 1000 + 500. Reaching the credit refuses, while
             // the case above with 699.99 comes to 1499.99 and passes.
             Exec_Sql("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = 300, DEBIT_INVOICE_RECEIPT = 200, "
                      "DEBIT_DELAYED_CHEQUE = 200");
         },
         "Customer exceeded max. credit", SaveFocus::None},
        {"a status that may exceed its credit",
         [](auto&) { Exec_Sql("update XQ_SUP_CUS set CUSTOMERS_STATUS = 2, DEBIT_DELAYED_CHEQUE = 9000"); },
         nullptr, SaveFocus::None},
        {"an external supply without its ticket",
         [](auto& s) {
             // Supplier and plant are given and the ticket number is not, so one missing part of
             // the three is enough.
             s.external = true;
             s.v.SDT_EXTERNAL_SUPP = 41;
             s.v.SDT_RET_SHD_PLANT = 1;
         },
         "External supplier, plant and ticket number must be defined !", SaveFocus::None},
        {"an external supply without the truck the ini requires",
         [](auto& s) {
             // Here the ticket is given and the truck alone is missing. With the setting on, the
             // message names the truck as well, which tells this refusal from the one above.
             Put_INI("GENERAL", "TRUCK_MANDATORY_FOR_EXTERNAL_BETON", "T");
             s.external = true;
             s.v.SDT_TRUCK_ID = 0;
             s.v.SDT_EXTERNAL_SUPP = 41;
             s.v.SDT_RET_SHD_PLANT = 1;
             s.v.SDT_RET_SHD_NO = 77;
         },
         "External supplier, plant, ticket number and truck must be defined !", SaveFocus::None},
        {"no contract", [](auto&) { Exec_Sql("update XQ_CONTRACTS set CTR_NUMBER = 10"); },
         "Contract Not found in DataBase", SaveFocus::None},
        {"a closed contract", [](auto&) { Exec_Sql("update XQ_CONTRACTS set CTR_STATUS = 2"); },
         "Selected Contract Is Not In An Active Status", SaveFocus::None},
        {"an unpriced addition where the contract wants prices",
         [](auto& s) {
             // Under 'F' every addition needs a price in the contract, and the test data defines
             // none for PUMP. The fixture's 'T' lets the same line through.
             Exec_Sql("update XQ_CONTRACTS set CTR_ALLOW_SUP_NO_PRICE = 'F'");
             s.additions << addition(AdditionGrid::Customer, 3, "PUMP", 1, "");
         },
         "Pricing is Not Defined for addition", SaveFocus::None},
        {"an unpriced addition where the contract sets no rule",
         [](auto& s) {
             Exec_Sql("update XQ_CONTRACTS set CTR_ALLOW_SUP_NO_PRICE = ''");
             s.additions << addition(AdditionGrid::Customer, 3, "PUMP", 1, "");
         },
         nullptr, SaveFocus::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        LoadRequestSave s = newSave();
        // Runs after newSave(), so a case that changes the tables does so behind the form's back,
        // as when a customer is put on hold between opening the form and saving it.
        c.setup(s);
        const LoadRequestSaveResult r = Save_Load_Request(s);
        EXPECT_EQ(r.saved, c.message == nullptr);
        // Compares the whole list, so a second message after the first refusal would fail the case
        // too.
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList{});
        // The table is empty before each case, so 0 shows that a refusal wrote no row and 1 that a
        // passing save wrote one.
        EXPECT_EQ(requests(), c.message ? 0 : 1);
        EXPECT_EQ(r.focus, c.focus);
        restore();
    }
}

// A driver name or a remark longer than its column is refused naming the field, and nothing is saved;
// the driver name is not cut short without a word.
TEST_P(LoadRequestSaveTest, TextsLongerThanTheirFieldsAreRefusedByName) {
    // The member pointer lets one loop fill either field; the width is the number of characters
    // the column holds.
    const struct {
        const char* field;
        QString LoadRequestValues::*member;
        int width;
    } cases[] = {
        {"SDT_DRIVER_NAME", &LoadRequestValues::SDT_DRIVER_NAME, 50},
        {"SDT_REMARK", &LoadRequestValues::SDT_REMARK, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        LoadRequestSave s = newSave();
        // One character over the width, the smallest text that has to be refused.
        s.v.*c.member = QString(c.width + 1, u'x');
        try {
            // This refusal arrives as a DbError and not as an unsaved result, so returning at all
            // is a failure, whatever the result says.
            Save_Load_Request(s);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString("%1 holds at most %2 characters (%3 given)")
                                                       .arg(c.field)
                                                       .arg(c.width)
                                                       .arg(c.width + 1));
        }
        EXPECT_EQ(requests(), 0);
        s = newSave();
        // A text that fills the column exactly is accepted.
        s.v.*c.member = QString(c.width, u'x');
        EXPECT_TRUE(Save_Load_Request(s).saved);
        restore();
    }
}

TEST_P(LoadRequestSaveTest, ATruckInUseIsTakenOnlyWhenTheDispatcherSaysSo) {
    // Another dispatcher's request holds the same truck from 10:15 to 12:00, and the new load
    // would start at 10:20. Trucks are thus checked across dispatchers.
    insertRow("XQ_SHD_TEMP",
              {"SDT_DISPATCHER", "SDT_DATE", "SDT_TRUCK_NO", "SDT_REQ_DATE", "SDT_SCHDLD_LEAVE_PLANT",
               "SDT_SCHDLD_RETURN", "SDT_PHYSICAL_NUM"},
              {8, 1, "T-7", ten(15).days(), ten(25).days(), ten(120).days(), 0});
    LoadRequestSave s = newSave();
    // The answer is queued before the save, which puts its question to the sink while it runs.
    sink->willAnswer(MessageSink::No);
    EXPECT_FALSE(Save_Load_Request(s).saved);
    EXPECT_EQ(sink->questions, QStringList{"Truck Is in Use, Create Load Request?"});
    // The one row is the other dispatcher's; the refused save added nothing.
    EXPECT_EQ(requests(), 1);

    s = newSave();
    sink->willAnswer(MessageSink::Yes);
    EXPECT_TRUE(Save_Load_Request(s).saved);
    EXPECT_EQ(requests(), 2);

    // With this setting there is no choice to make: the question is replaced by a message and the
    // save ends there. The count stays at the 2 rows already stored.
    Put_INI("GENERAL", "REJECT_TRUCK_IN_USE", "T");
    sink->questions.clear();
    s = newSave();
    EXPECT_FALSE(Save_Load_Request(s).saved);
    EXPECT_TRUE(sink->questions.isEmpty());
    EXPECT_EQ(sink->messages, QStringList{"Truck Is in Use, Cannot Create Load Request"});
    EXPECT_EQ(requests(), 2);
}

// A load larger than what is left of its order is asked about; an order without a quantity or one
// closed by "=" (refused above) asks nothing.
TEST_P(LoadRequestSaveTest, ALoadLargerThanTheOrderIsAskedAbout) {
    // The load is 8. With 22 supplied it fills the 30 exactly and nothing is asked; with 25 it
    // would reach 33. The waiting case gets to the same 33 with 25 in another stored request and
    // nothing supplied. An ordered quantity of 0 sets no limit.
    const struct {
        const char* what;
        const char* order; // assignments of the order
        int answer;        // 0: no question expected
        bool saved;
    } cases[] = {
        {"within the order", "COR_QNT = 30, COR_QNT_SUPP = 22", 0, true},
        {"past it, the dispatcher goes on", "COR_QNT = 30, COR_QNT_SUPP = 25", MessageSink::Yes, true},
        {"past it, the dispatcher stops", "COR_QNT = 30, COR_QNT_SUPP = 25", MessageSink::No, false},
        {"past it with the loads waiting", "COR_QNT = 30, COR_QNT_SUPP = 0", MessageSink::No, false},
        {"an order without a quantity", "COR_QNT = 0, COR_QNT_SUPP = 0", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_SHD_TEMP");
        // The label decides the data here: the word "waiting" in it adds the stored request of 25.
        // Renaming that case without care would drop the row and the question with it.
        if (QByteArray(c.what).contains("waiting"))
            insertRow("XQ_SHD_TEMP",
                      {"SDT_DISPATCHER", "SDT_DATE", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT"},
                      {8, 900, kPlant, kOrder, 25.0});
        // Taken after the waiting request is stored, so the comparison at the end counts the new
        // save alone.
        const int before = requests();
        exec(QStringLiteral("update XQ_ORDERS set COR_TERMINATION = '', %1").arg(c.order));
        sink->questions.clear();
        // An answer is queued just where a question is expected, so none is left over for a later
        // case.
        if (c.answer)
            sink->willAnswer(c.answer);
        LoadRequestSave s = newSave();
        EXPECT_EQ(Save_Load_Request(s).saved, c.saved);
        EXPECT_EQ(sink->questions.size(), c.answer ? 1 : 0);
        if (c.answer)
            EXPECT_TRUE(sink->questions[0].startsWith("The load is larger than what is left of the order"))
                << sink->questions[0].toStdString();
        EXPECT_EQ(requests(), before + (c.saved ? 1 : 0));
        restore();
    }
}

TEST_P(LoadRequestSaveTest, ANewRequestLandsWithItsAdditionsAndMovesTheQueueOn) {
    LoadRequestSave s = newSave();
    // The values are picked for their edges: quotes inside the remark, a driver name that fills
    // its 50 characters, fractions for the water, an explanation longer than its column and a
    // technical line without an item.
    s.v.SDT_REMARK = "Gate 'B'";
    s.v.SDT_DRIVER_NAME = QString(50, QLatin1Char('D'));
    s.v.SDT_TRIM_WATER = 1.5;
    s.v.SDT_ADD_WATER_ON_SITE = 0.25;
    s.additions = {addition(AdditionGrid::Customer, 3, "PUMP", 1, QString(70, QLatin1Char('x'))),
                   addition(AdditionGrid::Technical, 6, "", 2.5, "slow"),
                   addition(AdditionGrid::Transporter, 2, "TRIP", 1, "")};
    const LoadRequestSaveResult r = Save_Load_Request(s);
    ASSERT_TRUE(r.saved);
    // Nothing is held or reserved yet, so the number is the bare time stamp.
    EXPECT_EQ(r.number, stamp());
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();

    const auto stored = Read_Load_Request_Values(kDispatcher, r.number);
    ASSERT_TRUE(stored.has_value());
    const LoadRequestValues& v = *stored;
    EXPECT_EQ(v.SDT_REQ_PLANT, kPlant);
    EXPECT_EQ(v.SDT_REQ_Batch_TERMINAL, 2);
    EXPECT_EQ(v.SDT_RETURN_TO_PLANT, kPlant);
    expectSameMoment(v.SDT_REQ_DATETIME, ten(20), "start");
    expectSameMoment(v.SDT_REQ_LEAVE_DATETIME, ten(30), "leave");
    expectSameMoment(v.SDT_REQ_ARRIVE_ON_JOB, ten(60), "arrival");
    EXPECT_EQ(v.SDT_ORDER_PLANT, kPlant);
    EXPECT_EQ(v.SDT_ORDER_NO, kOrder);
    EXPECT_EQ(v.SDT_CUST_CODE, 41);
    EXPECT_EQ(v.SDT_CONTRACT, kContract);
    EXPECT_EQ(v.SDT_SITE, 2);
    EXPECT_EQ(v.SDT_ITEM, "B30");
    EXPECT_EQ(v.SDT_PROD_ITEM, "B30");
    EXPECT_EQ(v.SDT_QNT, 8);
    EXPECT_EQ(v.SDT_PROD_QNT, 8);
    EXPECT_EQ(v.SDT_TRUCK_NO, "T-7");
    EXPECT_EQ(v.SDT_TRUCK_ID, kTruck);
    EXPECT_EQ(v.SDT_DRIVER_NAME, QString(50, QLatin1Char('D')));
    EXPECT_EQ(v.SDT_BATCH_BOOK, 4);
    EXPECT_EQ(v.SDT_TRIM_WATER, 1.5);
    EXPECT_EQ(v.SDT_ADD_WATER_ON_SITE, 0.25);
    // The truck is known and checked in, so the request starts with the production code 5 that the
    // fixture gave B30. Without a truck number it would start at 0.
    EXPECT_EQ(v.SDT_STATUS, 5) << "the item's production code, the truck being known";
    EXPECT_EQ(v.SDT_REMARK, "Gate 'B'");
    EXPECT_EQ(requestValue("SDT_SHD_CREATED", r.number).toString(), "T");
    // A load to be batched has no docket number yet; "T" with number 0 marks a request waiting for
    // production, not a built docket.
    EXPECT_EQ(requestValue("SDT_SHD_NUM", r.number).toInt(), 0);
    // Pouring 8 and washing out take no set time here; the trip back is the site's 30 minutes.
    EXPECT_NEAR(requestValue("SDT_SCHDLD_RETURN", r.number).toDouble(), ten(90).days(), 1e-6);

    // The lines come back customer, transporter, technical, although they were handed over with
    // the technical one second. The checks below go by this reading order.
    const auto lines = Request_Addition_Lines(kDispatcher, r.number);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].grid, AdditionGrid::Customer);
    EXPECT_EQ(lines[0].item, "PUMP");
    // The 70 characters of the explanation were cut to 50. This differs from the driver name and
    // the remark, where a text that is too long stops the save.
    EXPECT_EQ(lines[0].explain, QString(50, QLatin1Char('x')));
    EXPECT_EQ(lines[1].grid, AdditionGrid::Transporter);
    EXPECT_EQ(lines[2].grid, AdditionGrid::Technical);
    EXPECT_EQ(lines[2].item, "");
    EXPECT_EQ(lines[2].qnt, 2.5);

    // The next load of the order starts a spacing of 20 minutes after this one.
    expectSameMoment(DateTime(queueValue("ACO_NEXT_SUPP_REQ", kPlant, kOrder).toDouble()), ten(40),
                     "next start");
    // The last supply is the clock's 10:00, the moment of saving, and not the load's own start at
    // 10:20.
    expectSameMoment(DateTime(queueValue("ACO_LAST_SUPP", kPlant, kOrder).toDouble()), ten(), "last supply");
    EXPECT_EQ(queueValue("ACO_REQ_PLANT", kPlant, kOrder).toInt(), kPlant);
}

TEST_P(LoadRequestSaveTest, TypedTextsAreStoredAsTypedAndEachSaveTakesItsOwnNumber) {
    QList<int> numbers;
    // One name has an apostrophe and the other looks like the end of a statement; both must come
    // back letter for letter.
    for (const char* truck : {"O'Brien 1", "x');drop--"}) {
        LoadRequestSave s = newSave();
        // With no truck chosen from the list, the typed text is what identifies the truck.
        s.v.SDT_TRUCK_ID = 0;
        s.v.SDT_TRUCK_NO = truck;
        s.v.SDT_DRIVER_NAME = "D'Arcy";
        const LoadRequestSaveResult r = Save_Load_Request(s);
        ASSERT_TRUE(r.saved);
        numbers << r.number;
        EXPECT_EQ(requestValue("SDT_TRUCK_NO", r.number).toString(), truck);
        EXPECT_EQ(requestValue("SDT_DRIVER_NAME", r.number).toString(), "D'Arcy");
    }
    // The clock does not move between the saves, so both start from the same stamp and the second
    // finds it taken and goes one up.
    EXPECT_EQ(numbers, (QList<int>{stamp(), stamp() + 1})) << "both saves fall in one stamp";
    // The order is still there, so the text was stored as a value and did not run as part of a
    // statement.
    EXPECT_EQ(scalar("select count(*) from XQ_ORDERS").toInt(), 1);
}

// On PostgreSQL the save's statements are prepared once on the connection: a second save with other
// values runs them again and prepares nothing more (a value written into a text would prepare anew at
// every save).
TEST_P(LoadRequestSaveTest, ASecondSaveRunsTheStatementsTheFirstPrepared) {
    if (!isPg())
        GTEST_SKIP() << "SQLite keeps every statement of its own";
    // The view pg_prepared_statements lists the statements of the current session, so the count
    // has to be read on the connection that saves.
    auto prepared = [this] { return scalar("select count(*) from pg_prepared_statements").toInt(); };
    const int before = prepared();
    int afterFirst = 0;
    for (const char* truck : {"T-1", "O'Brien 2"}) {
        LoadRequestSave s = newSave();
        s.v.SDT_TRUCK_NO = truck;
        // The quantity changes along with the truck and the explanation, so the second save
        // differs in several values. afterFirst is still 0 during the first round, which is how
        // the loop tells the two rounds apart.
        s.v.SDT_QNT = s.v.SDT_PROD_QNT = afterFirst == 0 ? 8 : 6.5;
        s.additions = {addition(AdditionGrid::Customer, 3, "PUMP", 1, truck),
                       addition(AdditionGrid::Technical, 6, "", 2.5, "slow")};
        ASSERT_TRUE(Save_Load_Request(s).saved) << truck;
        if (afterFirst == 0)
            afterFirst = prepared();
    }
    EXPECT_GE(afterFirst - before, 4) << "the number, the row, its additions and the queue update";
    // An unchanged count after other values shows that the values are bound; a statement with a
    // value in its text would add an entry.
    EXPECT_EQ(prepared(), afterFirst);
    EXPECT_EQ(requests(), 2);
}

// The number a new request takes: the time stamp when the dispatcher does not hold it, else the number
// after the run of numbers he holds from it on, whatever he or another dispatcher holds beyond a gap.
TEST_P(LoadRequestSaveTest, ANewRequestTakesTheFirstFreeNumberFromTheStamp) {
    // Offsets count from the stamp. For 0, 1, 3, 4 the search goes over 0 and 1 and stops at the
    // gap, giving 2; it does not jump to 5. Held 1 and 2 do not matter while 0 is free, and
    // neither does -1, which lies before the stamp. Another dispatcher's numbers have no effect.
    const struct {
        const char* name;
        QList<int> held;  // offsets from the stamp held by the dispatcher
        QList<int> other; // by another dispatcher
        int expected;
    } cases[] = {
        {"nothing held", {}, {}, 0},
        {"only later numbers held", {1, 2}, {}, 0},
        {"the stamp held", {0}, {}, 1},
        {"a run from the stamp", {0, 1, 2}, {}, 3},
        {"a run, a gap, more", {0, 1, 3, 4}, {}, 2},
        {"an earlier number held", {-1, 0}, {}, 1},
        {"another dispatcher's run", {0}, {1, 2}, 1},
        {"another dispatcher holds the stamp", {}, {0}, 0},
    };
    for (const auto& c : cases) {
        exec("delete from XQ_SHD_TEMP");
        // Taking a number also reserves it in the counters, so a reservation from the case before
        // would push this one on even with no request stored.
        exec(
            QStringLiteral("delete from XQ_COUNTERS where COUNTER_TYPE = %1").arg(CounterType::LoadRequests));
        // Read once, so the held rows and the expected number are measured from the same stamp.
        const int stampNow = stamp();
        const auto hold = [&](int dispatcher, int offset) {
            exec(QStringLiteral("insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE) values (%1, %2)")
                     .arg(dispatcher)
                     .arg(stampNow + offset));
        };
        for (int offset : c.held)
            hold(kDispatcher, offset);
        for (int offset : c.other)
            hold(kDispatcher + 1, offset);
        EXPECT_EQ(Next_Load_Request_Number(kDispatcher) - stampNow, c.expected) << c.name;
    }
    restore();
}

// Two offices of one dispatcher save at the same moment: each number is reserved when it is taken, so
// the second office never takes the number the first has not written yet.
TEST_P(LoadRequestSaveTest, TwoOfficesOfOneDispatcherNeverTakeOneNumber) {
    const int first = Next_Load_Request_Number(kDispatcher);
    EXPECT_EQ(first, stamp());
    // No request has been stored since the first call, so the step to the next number can come
    // only from the reservation.
    EXPECT_EQ(Next_Load_Request_Number(kDispatcher), first + 1) << "the first office has written nothing yet";
    EXPECT_EQ(Next_Load_Request_Number(kDispatcher + 1), first) << "another dispatcher numbers his own";

    // A hundred numbers for each worker give the two many chances to ask at the same time.
    constexpr int kPerOffice = 100;
    // Each worker appends to its own list, so the lists need no lock; the failure count is shared
    // and therefore atomic.
    QList<int> numbers[2];
    std::atomic<int> failures{0};
    ASSERT_TRUE(Run_Workers_At_Once(2, [&](int office) {
        for (int i = 0; i < kPerOffice; ++i) {
            // Caught inside the loop, so that one failed insert is reported with its text and the
            // worker goes on with the remaining numbers.
            try {
                const int n = Next_Load_Request_Number(kDispatcher);
                Insert_Sql_Row(
                    QStringLiteral("XQ_SHD_TEMP"),
                    {{QStringLiteral("SDT_DISPATCHER"), kDispatcher}, {QStringLiteral("SDT_DATE"), n}});
                // Reached once the row is stored, so the lists hold the numbers that were really
                // used.
                numbers[office] << n;
            } catch (const DbError& e) {
                ++failures;
                ADD_FAILURE() << e.text().toStdString();
            }
        }
    }));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(requests(), 2 * kPerOffice);
    const QList<int> all = numbers[0] + numbers[1];
    // A set drops repeats: 200 numbers taken and 200 left in the set mean that no number was given
    // out twice.
    EXPECT_EQ(QSet<int>(all.cbegin(), all.cend()).size(), 2 * kPerOffice);
}

TEST_P(LoadRequestSaveTest, WhereTheRequestWaitsAndWhichDocketItCarries) {
    // Loads the plant does not batch wait on -2, get their docket number at once and carry "F"
    // until the docket is built. The others keep the chosen terminal 2 with number 0 and "T".
    // Without a truck number or a check-in the stored status drops from 5 to 0. The dockets 1 and
    // 2 depend on the order of the rows, since both draw on one running number.
    const struct {
        const char* what;
        int status;
        bool external;
        bool checkIn;
        const char* truckNo;
        int terminal, docket, storedStatus;
        const char* created;
    } cases[] = {
        {"batched on the chosen terminal", 5, false, true, "T-7", 2, 0, 5, "T"},
        {"without production", RequestStatus::NoProduction, false, true, "T-7", -2, 1, 10000, "F"},
        {"an external supply", 5, true, true, "T-7", -2, 2, 5, "F"},
        {"no truck number", 5, false, true, "", 2, 0, 0, "T"},
        {"not checked in", 5, false, false, "T-7", 2, 0, 0, "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The request of the case before holds T-7 for the same time; left in place, it would
        // bring up the question about a truck in use.
        exec("delete from XQ_SHD_TEMP");
        LoadRequestSave s = newSave();
        s.v.SDT_STATUS = c.status;
        s.external = c.external;
        s.checkIn = c.checkIn;
        s.v.SDT_TRUCK_NO = c.truckNo;
        // An external load is refused without supplier, plant and ticket number, so all three are
        // filled in to get as far as the stored row.
        if (c.external) {
            s.v.SDT_EXTERNAL_SUPP = 41;
            s.v.SDT_RET_SHD_PLANT = 1;
            s.v.SDT_RET_SHD_NO = 77;
        }
        const LoadRequestSaveResult r = Save_Load_Request(s);
        ASSERT_TRUE(r.saved);
        EXPECT_EQ(requestValue("SDT_REQ_BATCH_TERMINAL", r.number).toInt(), c.terminal);
        EXPECT_EQ(requestValue("SDT_SHD_NUM", r.number).toInt(), c.docket);
        // The docket's plant is filled in together with its number and stays 0 while there is
        // none.
        EXPECT_EQ(requestValue("SDT_SHD_PLANT", r.number).toInt(), c.docket > 0 ? kPlant : 0);
        EXPECT_EQ(requestValue("SDT_STATUS", r.number).toInt(), c.storedStatus);
        EXPECT_EQ(requestValue("SDT_SHD_CREATED", r.number).toString(), c.created);
    }
}

// With a spacing of 0 there is no next start to work out, so the save leaves both the next start
// of 10:20 and the last supply of 0 as they were.
TEST_P(LoadRequestSaveTest, AnOrderWithoutSpacingKeepsItsQueueRow) {
    exec("update XQ_ORDERS set COR_FREQ = 0");
    LoadRequestSave s = newSave();
    ASSERT_TRUE(Save_Load_Request(s).saved);
    expectSameMoment(DateTime(queueValue("ACO_NEXT_SUPP_REQ", kPlant, kOrder).toDouble()), ten(20),
                     "next start");
    EXPECT_EQ(queueValue("ACO_LAST_SUPP", kPlant, kOrder).toDouble(), 0.0);
}

TEST_P(LoadRequestSaveTest, AFailedAdditionLeavesNoRequest) {
    // A line of the form's, of the number the save is about to take, left over without its request.
    insertRow("XQ_SHDT_ADDITION",
              {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_MANUAL"},
              {kDispatcher, stamp(), "C", 3, 0});
    LoadRequestSave s = newSave();
    // A load without production takes a docket number during the save, which gives the rollback a
    // number to return as well as a row to remove.
    s.v.SDT_STATUS = RequestStatus::NoProduction;
    s.additions = {addition(AdditionGrid::Customer, 3, "PUMP", 1, "")};
    // The left-over line has the same dispatcher, number, type and code as the one the save
    // writes, and neither is manual, so the two collide. The error leaves the save as an exception
    // and not as an unsaved result.
    EXPECT_THROW(Save_Load_Request(s), DbError);
    // The additions belong to the same transaction as the request, so their failure takes the
    // request with it, and the queue below still stands at 10:20.
    EXPECT_EQ(requests(), 0);
    expectSameMoment(DateTime(queueValue("ACO_NEXT_SUPP_REQ", kPlant, kOrder).toDouble()), ten(20),
                     "next start");
    // The docket number went back with the rollback.
    LoadRequestSave again = newSave();
    again.v.SDT_STATUS = RequestStatus::NoProduction;
    const LoadRequestSaveResult r = Save_Load_Request(again);
    ASSERT_TRUE(r.saved);
    // The failed save had taken a docket number too; getting 1 here shows that no gap was left.
    // This save has no additions and so does not meet the left-over line.
    EXPECT_EQ(r.docketNumber, 1);
}

TEST_P(LoadRequestSaveTest, AnUpdateRewritesTheRequestUnlessThePlantBuiltItsDocketOrRemovedIt) {
    LoadRequestSave s = newSave();
    // An external supply gets its docket number at once, with the docket still to be built. That
    // is the state in which a request can still be rewritten.
    s.external = true;
    s.v.SDT_EXTERNAL_SUPP = 41;
    s.v.SDT_RET_SHD_PLANT = 1;
    s.v.SDT_RET_SHD_NO = 77;
    s.additions = {addition(AdditionGrid::Customer, 3, "PUMP", 1, "")};
    const LoadRequestSaveResult first = Save_Load_Request(s);
    ASSERT_TRUE(first.saved);
    EXPECT_EQ(first.docketNumber, 1);
    insertRow("XQ_SHDT_ADDITION",
              {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_MANUAL"},
              {kDispatcher, first.number, "C", 8, 1});

    // Reopened and saved again: a new docket number, the form's additions replaced, the manual one kept.
    LoadRequestSave update = newSave();
    const auto stored = Read_Load_Request_Values(kDispatcher, first.number);
    ASSERT_TRUE(stored.has_value());
    update.v = *stored;
    // From here the save looks for the stored row and rewrites it under its old number; without
    // the flag it would take a new one.
    update.updateMode = true;
    update.external = true;
    update.qntBegin = stored->SDT_QNT;
    update.v.SDT_QNT = 6;
    update.v.SDT_REMARK = "second";
    update.additions = {addition(AdditionGrid::Customer, 3, "PUMP", 2, "")};
    const LoadRequestSaveResult second = Save_Load_Request(update);
    ASSERT_TRUE(second.saved);
    EXPECT_EQ(second.number, first.number);
    // The number of the request stays while the docket number does not: each save of such a load
    // takes the next one.
    EXPECT_EQ(second.docketNumber, 2);
    EXPECT_EQ(requestValue("SDT_SHD_NUM", first.number).toInt(), 2);
    EXPECT_EQ(requestValue("SDT_SHD_CREATED", first.number).toString(), "F");
    EXPECT_EQ(requestValue("SDT_REQ_BATCH_TERMINAL", first.number).toInt(), -2);
    EXPECT_EQ(requestValue("SDT_QNT", first.number).toDouble(), 6);
    EXPECT_EQ(requestValue("SDT_REMARK", first.number).toString(), "second");
    // A quantity of 2 and not 1 + 2 = 3, so the form's earlier line was replaced and not joined by
    // the new one.
    EXPECT_EQ(scalar("select sum(SDAT_QNT) from XQ_SHDT_ADDITION where SDAT_MANUAL = 0").toDouble(), 2);
    EXPECT_EQ(scalar("select count(*) from XQ_SHDT_ADDITION where SDAT_MANUAL = 1").toInt(), 1);

    // The plant built the docket: a third save writes nothing.
    exec("update XQ_SHD_TEMP set SDT_SHD_CREATED = 'T'");
    update.v.SDT_REMARK = "third";
    // The form still holds the request as it was before the docket was built, so the save has to
    // look at the stored row and not at its own copy. Remark, docket number and additions all stay
    // as the second save left them.
    EXPECT_FALSE(Save_Load_Request(update).saved);
    EXPECT_EQ(sink->messages,
              QStringList{"The docket of this Load Request was already created, it was not saved"});
    EXPECT_EQ(requestValue("SDT_REMARK", first.number).toString(), "second");
    EXPECT_EQ(requestValue("SDT_SHD_NUM", first.number).toInt(), 2);
    EXPECT_EQ(scalar("select sum(SDAT_QNT) from XQ_SHDT_ADDITION where SDAT_MANUAL = 0").toDouble(), 2);

    // The plant removed the row: nothing comes back.
    exec("delete from XQ_SHD_TEMP");
    sink->messages.clear();
    EXPECT_FALSE(Save_Load_Request(update).saved);
    EXPECT_EQ(sink->messages, QStringList{"Load Request not found, it was not saved"});
    // An update that finds no row must not fall back to inserting one, or a removed request would
    // return.
    EXPECT_EQ(requests(), 0);
}

// The request moved the order's queue on when it was made; saving it again leaves the queue there.
TEST_P(LoadRequestSaveTest, ASecondSaveLeavesTheQueueWhereTheFirstPutIt) {
    LoadRequestSave s = newSave();
    const LoadRequestSaveResult first = Save_Load_Request(s);
    ASSERT_TRUE(first.saved);
    expectSameMoment(DateTime(queueValue("ACO_NEXT_SUPP_REQ", kPlant, kOrder).toDouble()), ten(40),
                     "after the first save");
    LoadRequestSave update = reopened(first.number);
    update.v.SDT_REMARK = "again";
    // Saved twice, since a single pass could hide a step that happens at every update. Were the
    // queue moved each time, the 20 minute spacing would bring it to 11:00 and then 11:20 in place
    // of 10:40.
    for (int save = 0; save < 2; ++save)
        ASSERT_TRUE(Save_Load_Request(update).saved);
    EXPECT_EQ(requestValue("SDT_REMARK", first.number).toString(), "again");
    expectSameMoment(DateTime(queueValue("ACO_NEXT_SUPP_REQ", kPlant, kOrder).toDouble()), ten(40),
                     "after saving again");
}

// A charge added by hand to a waiting request may be of the same type and code as a line of the
// form's grids: the form's save replaces its own lines and leaves the hand-made one beside them.
TEST_P(LoadRequestSaveTest, AHandMadeChargeMayRepeatAFormLinesTypeAndCode) {
    LoadRequestSave s = newSave();
    const LoadRequestSaveResult first = Save_Load_Request(s);
    ASSERT_TRUE(first.saved);
    // Same request, type "C" and code 3 as the form's line below; SDAT_MANUAL is what keeps the
    // two apart. The quantities 5 and 2 differ so that each can be recognised.
    insertRow("XQ_SHDT_ADDITION",
              {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_QNT", "SDAT_MANUAL"},
              {kDispatcher, first.number, "C", 3, 5, 1});
    LoadRequestSave update = reopened(first.number);
    update.additions = {addition(AdditionGrid::Customer, 3, "PUMP", 2, "")};
    // The first save puts the form's line beside the manual one; the second has to replace its own
    // line and again leave the other alone. Both paths are checked with the same two queries.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(Save_Load_Request(update).saved);
        EXPECT_EQ(scalar("select SDAT_QNT from XQ_SHDT_ADDITION where SDAT_TYPE = 'C' and SDAT_CODE = 3 "
                         "and SDAT_MANUAL = 0")
                      .toDouble(),
                  2);
        EXPECT_EQ(scalar("select SDAT_QNT from XQ_SHDT_ADDITION where SDAT_TYPE = 'C' and SDAT_CODE = 3 "
                         "and SDAT_MANUAL = 1")
                      .toDouble(),
                  5);
    }
}

// An exact order counts the quantity of its requests still to deliver: a deleted request delivers
// nothing, and a request whose docket was built is in the supplied quantity already.
TEST_P(LoadRequestSaveTest, AnExactOrderCountsOnlyTheRequestsStillToDeliver) {
    // Writes one request of the order with what decides whether it still counts: where it stands,
    // by plant and terminal, and what has become of its docket, by the created flag and the
    // number.
    const auto request = [this](int number, double qnt, int plant, int terminal, const char* created,
                                int docket) {
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT",
                   "SDT_REQ_PLANT", "SDT_REQ_BATCH_TERMINAL", "SDT_SHD_CREATED", "SDT_SHD_NUM"},
                  {kDispatcher, number, kPlant, kOrder, qnt, plant, terminal, created, docket});
    };
    // 24 ordered, 10 supplied by a built docket whose request is still stored, 4 waiting on a
    // terminal, 3 produced: 7 remain.
    exec("update XQ_ORDERS set COR_TERMINATION = '=', COR_QNT = 24, COR_QNT_SUPP = 10");
    request(1, 10, kPlant, 2, "T", 700); // built
    request(2, 4, kPlant, 2, "T", 0);    // waiting
    request(3, 3, kPlant, 2, "F", 701);  // produced, docket not built yet
    request(4, 9, RequestPlant::DeletedByOwner, RequestTerminal::Deleted, "T", 0); // deleted
    request(5, 9, kPlant, RequestTerminal::Deleted, "T", 0); // deleted at another centre
    request(6, 9, RequestPlant::RemovedFromWaitingList, RequestPlant::RemovedFromWaitingList, "T", 0);
    // What remains is 24 - 10 - 4 - 3 = 7, so 7 fits exactly and 7.5 is too much. Counting the
    // built 10 twice, or one of the deleted 9s, would refuse the 7 as well.
    for (const double qnt : {7.0, 7.5}) {
        SCOPED_TRACE(qnt);
        sink->messages.clear();
        LoadRequestSave s = newSave();
        s.v.SDT_QNT = s.v.SDT_PROD_QNT = qnt;
        const LoadRequestSaveResult r = Save_Load_Request(s);
        EXPECT_EQ(r.saved, qnt == 7.0);
        EXPECT_EQ(sink->messages,
                  qnt == 7.0 ? QStringList() : QStringList{"Quantity for order is Exceeded!"});
        // The saved 7 would otherwise count as waiting, and 7.5 would be refused for that reason
        // and not for its own half unit.
        if (r.saved)
            exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(r.number));
    }
}

TEST_P(LoadRequestSaveTest, TheTrucksLastLoadOfAnExitWeighedMaterialAsksForAWash) {
    // Sand does not call for a wash and the fibre mix does, by RM_EXIT_WEIGH. The trailing blank
    // in the second name is there on purpose: the message below shows the name without it.
    insertRow("XQ_RAW_MAT", {"RM_CODE", "RM_DESCRIPTION", "RM_EXIT_WEIGH"}, {21, "Sand", "F"});
    insertRow("XQ_RAW_MAT", {"RM_CODE", "RM_DESCRIPTION", "RM_EXIT_WEIGH"}, {22, "Fibre mix ", "T"});
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_TRUCK_NO"}, {kPlant, 301, "T-7"});
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_TRUCK_NO", "SHD_FICTIVE"},
              {kPlant, 305, "T-7", 1});
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_TRUCK_NO"}, {kPlant, 309, "T-7"});
    // Docket 301 carried both materials and 305 sand alone, while 309 gets no line yet. The
    // reminder must name just the fibre mix of 301, so taking either later docket as the last load
    // would leave it out.
    for (const auto& [docket, rm] : {std::pair{301, 21}, {301, 22}, {305, 21}})
        insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT"}, {kPlant, docket, rm});

    // Docket 309 carried nothing and 305 is fictive: 301 is the last load.
    LoadRequestSave s = newSave();
    // The reminder does not stop the save; the request is stored all the same.
    ASSERT_TRUE(Save_Load_Request(s).saved);
    EXPECT_EQ(sink->messages, QStringList{"You carried material:\nFibre mix\nConfirm the mixer was washed"});
    const QStringList errors = readLines(path("err.log"));
    ASSERT_FALSE(errors.isEmpty());
    // The reminder is also written to the error log with truck, docket and material, so it can be
    // traced after the message is closed.
    EXPECT_TRUE(errors.last().contains(
        "Washing notification for Truck = T-7, SHIP DOCK = 301, Homer = 22, Fibre mix"));
    EXPECT_TRUE(errors.last().contains("2204"));

    // Once a later load carried sand only, there is nothing to wash, whatever another plant's docket of
    // the same number carried.
    sink->messages.clear();
    insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT"}, {kPlant, 309, 21});
    // The same docket number at the next plant, with the fibre mix. A search by number alone would
    // find it and ask for a wash.
    insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT"}, {kPlant + 1, 309, 22});
    LoadRequestSave other = newSave();
    sink->willAnswer(MessageSink::Yes); // the first request holds the truck
    ASSERT_TRUE(Save_Load_Request(other).saved);
    EXPECT_TRUE(sink->messages.isEmpty()) << "the last load, 309, carried sand only";
}

// A walk-in customer's load: a new request takes the walk-in number typed in the customer box; the
// branch's walk-in account is checked as a customer is, with the walk-in's own debt.
TEST_P(LoadRequestSaveTest, AWalkInLoadIsCheckedOnItsBranchsWalkInAccount) {
    // Ties branch 3 to customer 41 as its walk-in account. The status and credit checks then run
    // on 41, whose name is also the one returned.
    exec("update XQ_BR_PL set B_P_WALK_IN_CUST_NO = 41 where B_P_NUM = 3");
    insertRow("XQ_SITES",
              {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_STATUS", "SITE_CONTRACT"},
              {5, 41, 2, 1, kContract});
    // The load is worth 800. With a credit of 1500 it passes and with 700 it does not. "5x" has to
    // be refused as a whole and not read as 5.
    const struct {
        const char* what;
        const char* customerText;
        double credit;
        const char* message;
    } cases[] = {
        {"walk-in 5 of branch 3", "5", 1500, nullptr},
        {"a walk-in number with a letter", "5x", 1500, "Walkin Customer not found in database"},
        {"the walk-in account's credit spent", "5", 700, "Customer exceeded max. credit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_SHD_TEMP");
        // Sets the credit for each case; the additional credit of 500 is taken away so that the
        // number in the table is the whole limit.
        Exec_Sql("update XQ_SUP_CUS set MAXIMUM_CREDIT = :C, ADDITIONAL_CREDIT = 0", {{"C", c.credit}});
        sink->messages.clear();
        LoadRequestSave s = newSave();
        s.walkIn = true;
        s.v.SDT_WALKIN_CUST_BR = 5;
        // Three entries describe the walk-in: his number in the values, the branch as typed, and
        // the customer box, which holds the walk-in number here and not a customer code.
        s.walkinBranchText = "3";
        s.customerText = c.customerText;
        const LoadRequestSaveResult r = Save_Load_Request(s);
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList{});
        ASSERT_EQ(r.saved, c.message == nullptr);
        if (r.saved) {
            // The row keeps both sides: the walk-in's number 5 and the account 41 that stands in
            // as the customer.
            EXPECT_EQ(requestValue("SDT_WALKIN_CUST_BR", r.number).toInt(), 5);
            EXPECT_EQ(requestValue("SDT_CUST_CODE", r.number).toInt(), 41);
            EXPECT_EQ(r.customerName, "Builder's Yard");
        }
    }
}

} // namespace load_request_save_test

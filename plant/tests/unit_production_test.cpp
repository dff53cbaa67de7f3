// A batch unit's database interface with its controller and its end of production, on the test plant:
// what each status of a request leads to, what the end of a load writes, and that each step done
// twice changes nothing more.

#include "core/db/db_statements.h"
#include "core/dockets/production_rows.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/request_preparation.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/plant_context.h"
#include "plant/ship_dockets.h"
#include "plant/tests/test_unit.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace unit_production_test {

// Fixture that stands in for the office, the batching controller and the docket step around a
// unit. A test puts rows in the request, silo and docket tables, runs one cycle with
// Kelvane_Interface, End_Prod or Do_Shd, then reads the tables back. SetUp seeds one mix that the
// requests can be prepared from. The helpers work on the same request row, found by dispatcher and
// number, and slept adds up the waits, so a test can tell a docket that was found at once from one
// that was waited for.
class UnitProduction : public PlantTest {
protected:
    // The base set-up must come first, because the rows updated here and the clock used by the
    // sleep hook are its work. The process state is restarted only after the materials, the mix
    // and the requests' book are written, so the code under test starts with them in place.
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        // The docket wait moves the test's clock instead of sleeping.
        Plant().sleep = [this](int ms) {
            // Counting and moving the clock go together: code that waits until a time has passed
            // gets there, and the test can still check how long it asked to wait.
            slept += ms;
            clock->advanceMSecs(ms);
        };
        // The materials' groups and units, and a mix of the plant's item in book 1.
        const int groups[] = {0, 2, 1, 1, 3};
        // The groups are indexed by material code, so entry 0 is only a filler: material 1 gets
        // group 2, materials 2 and 3 get group 1, material 4 gets group 3.
        for (int rm = 1; rm <= 4; ++rm)
            exec(QStringLiteral("update XQ_RAW_MAT set RM_GROUP = %1, RM_USAGE_UNIT = 4, RM_MIX_UNIT = 4, "
                                "RM_STOCK_UNIT = 4 where RM_CODE = %2")
                     .arg(groups[rm])
                     .arg(rm));
        // The key used here, book 1 with customer 0, site 0 and version 1, has to be repeated in
        // the component rows below, or the mix has no components. The active date lies ten days
        // back so that the mix is already in force at the test's time.
        Insert_Row("XQ_BBK_MIX_TICKETS",
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                    "BBM_GRD_SPEC"},
                   {1, 0, 0, kItem, 0, 0, 1, plantNow().addDays(-10).days(), "", 0, 0});
        // Quantities per unit of product. A prepared silo request is the quantity times kLoadQnt,
        // so material 1 asks 300 * kLoadQnt of silo 1. Material 4's 150 is the plain water that
        // the additions test starts from.
        const std::pair<int, double> comps[] = {{1, 300}, {2, 800}, {3, 1000}, {4, 150}};
        for (const auto& [rm, qnt] : comps)
            Insert_Row("XQ_BBK_MIX_COMP",
                       {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                        "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                       {1, 0, 0, kItem, 0, 0, 1, rm, 0, qnt});
        // A request finds the mix through its book, so the fixture's requests are pointed at book
        // 1, where the mix was put.
        exec("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1");
        restartProcessState();
        // Installed again after the restart, so waits are counted into slept whether or not the
        // restart kept the earlier hook.
        Plant().sleep = [this](int ms) {
            slept += ms;
            clock->advanceMSecs(ms);
        };
    }

    // A unit of the plant as the start-up builds it, without its tab.
    std::unique_ptr<::BatchUnit> unit(int number, bool server = true) {
        // The one number is passed for both arguments, which is why the terminal codes checked
        // later repeat it, as in 3 * 10000 + 3 for unit 3.
        auto u = TestUnit::Build(number, number);
        // Decides how a forced end behaves: a unit loaded from the server ends the load itself,
        // the other one waits for its operator.
        u->Loaded_fromSrvr = server;
        return u;
    }
    // SDT_DATE holds the request number here, and together with the dispatcher it picks the row.
    // The column name goes into the statement as it stands, so pass a literal column name.
    QVariant request(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                          .arg(QLatin1String(column))
                          .arg(kDispatcher)
                          .arg(number));
    }
    // Tells whether a request is still there: 1 while something needs the row, 0 once the load was
    // ended and the row deleted.
    int requests(int number) {
        return scalar(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_DATE = %1").arg(number))
            .toInt();
    }
    // Takes the text of an SQL set list, so a test can change status, flag and number in one
    // update, the way the controller or the docket step changes the row between two cycles.
    void setRequest(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                 .arg(assignments)
                 .arg(kDispatcher)
                 .arg(number));
    }
    // A docket row as the docket step writes it.
    void putDocket(int number, int status) {
        // The production unit is left out, so a value found in SHD_PROD_UNIT later was written by
        // the end of production and not by the test.
        Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_STATUS", "SHD_ITEM"},
                   {kPlant, number, plantNow().days(), status, kItem});
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Counts by number rather than looking for one row, so a docket built twice shows up as 2.
    int dockets(int number) {
        return count(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number));
    }
    // The stock lines for production use carry type 0. Silos used on the same day share their line
    // per silo, so a load of four silos gives 4, and posting it twice shows in the quantity too.
    int stockLines() { return count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 0"); }
    // Lets each case count its own rows. The silos and the number counter are left alone, so
    // docket numbers go on from case to case and the tests read the number back from the request
    // instead of expecting 1.
    void clearLoads() {
        for (const char* table :
             {"XQ_SHD_PQNT", "XQ_STOCK_TRAN", "XQ_SHD_BATCH_SCALE_QNT", "XQ_SHIP_DOCK", "XQ_SHD_TEMP"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    }
    // Matches any part of a line, so a text ending in a docket number also matches a longer number
    // that starts with the same digits. Remove err.log first when a case must prove that nothing
    // was logged.
    bool errorLogged(const QString& text) { return !readLines(path("err.log")).filter(text).isEmpty(); }

    // Milliseconds asked of the sleep hook so far. Tests with several cases set it to 0 before the
    // part they measure.
    int slept = 0;
};

// A request released at status 1 goes to 99 in the first cycle, and 99 then keeps later cycles
// from preparing it again.
TEST_P(UnitProduction, ReleasedRequestIsPreparedOnce) {
    const int req = requestNumberOf(5);
    auto u = unit(5);
    EXPECT_EQ(Kelvane_Interface(*u), "Start Kelvane Production on Req#" + QString::number(req));
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 99);
    EXPECT_EQ(request(req, "SDT_ERR_CODE").toInt(), 0);
    EXPECT_EQ(request(req, "SDT_BATCH_BOOK").toInt(), 1);
    // Exact equality works because the test's clock stands still between the cycle and this check;
    // a wait during the preparation would move it.
    EXPECT_EQ(request(req, "SDT_START_PROD").toDouble(), plantNow().days());
    // The requested quantities went to the unit's silos, and its lines show the load.
    EXPECT_EQ(
        scalar("select BUS_REQ_QNT from XQ_BU_SILOS where BUS_BU_NUMBER = 5 and BUS_NUM = 1").toDouble(),
        300 * kLoadQnt);
    EXPECT_EQ(u->No_Of_Silos, 4);
    EXPECT_EQ(u->Shd_Temp_No, req);
    // Prepared, the request waits for the controller: the next cycles leave it.
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 99);
    // The row alone could not show a second preparation, since it would write 99 again. The log
    // can: each preparation adds one such line.
    EXPECT_TRUE(readLines(path("zolt.log")).filter("Kelvane_Start: set SDT_STATUS=99").size() == 1);
}

// The tab of a database-linked unit is built while the plant program's window is minimised, before it
// has a size; once the window is opened the prepared load shows: its silo lines with their quantities,
// and the truck and driver the request names.
TEST_P(UnitProduction, TheTabShowsThePreparedLoadOnceTheWindowOpens) {
    // The expected text relies on the fixture giving the request of unit 5 the truck at index 5
    // modulo the number of trucks.
    const int req = requestNumberOf(5);
    const Truck truck = trucks().at(5 % trucks().size());
    // Both cases set the status to 1. The first pass leaves the row at 99, and without the reset
    // the second would find nothing to prepare. With the truck fields emptied, the label must be
    // blank and not show stray slashes.
    struct Case {
        const char* name;
        QString assignments, truckText;
    } cases[] = {
        {"a truck named", "SDT_STATUS = 1",
         truck.number + "/" + QString::number(truck.id) + "/" + truck.driver},
        {"no truck yet", "SDT_STATUS = 1, SDT_TRUCK_NO = '', SDT_TRUCK_ID = 0, SDT_DRIVER_NAME = ''", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRequest(req, c.assignments);
        auto q =
            Open_Sql("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = 5", {{"P", kPlant}});
        TBatch_Unit tab;
        // The identity of the unit is filled in by hand before Build and Load_silos, in the place
        // of the start-up, so that the silos loaded are those of unit 5.
        tab.Bu_Plant = kPlant;
        tab.Bu_Type = int(q->FieldByName("BTU_PRODUCTION_TYPE").AsInteger());
        tab.Bu_Num = 5;
        tab.Bu_terminal = 5;
        tab.Bu_Serial = 1;
        tab.resize(100, 30); // a page of a window that was never shown
        tab.Build(nullptr, *q, true);
        tab.Load_silos();
        // The load is prepared while the tab still has its tiny size. Lines laid out from that
        // size would stay flat or hidden, which the height checks after the resize would catch.
        EXPECT_EQ(Kelvane_Interface(tab), "Start Kelvane Production on Req#" + QString::number(req));
        tab.resize(1000, 600);
        tab.show();
        // Showing and resizing only queue layout work; the events must run before sizes and
        // visibility mean anything.
        QCoreApplication::processEvents();
        EXPECT_EQ(tab.lbl_driver_truck->text(), c.truckText);
        // Asserted rather than expected, because with no silos the loop below would check nothing
        // and the case would pass.
        ASSERT_EQ(tab.No_Of_Silos, 4);
        for (int i = 1; i <= tab.No_Of_Silos; ++i) {
            const SiloLineControls& w = tab.Silo_Controls[size_t(i)];
            ASSERT_NE(w.Grp_box, nullptr) << i;
            EXPECT_TRUE(w.Grp_box->isVisible()) << i;
            EXPECT_GE(w.Grp_box->height(), 20) << i;
            EXPECT_GE(w.Edt_Req->height(), 10) << i;
            // The frame around the lines must reach below the bottom edge of each one. A line can
            // be visible and of full height and still be cut off by a parent that did not grow.
            EXPECT_GE(w.Grp_box->parentWidget()->height(), w.Grp_box->geometry().bottom()) << i;
            EXPECT_FALSE(w.Edt_Req->text().isEmpty()) << i;
        }
    }
}

// Each unit reaches addition 7 by another way, and the water in silo 4 tells whether it was
// applied. The mix gives 150 per unit of product and the addition brings it to 160, so 160 means
// applied once, 150 not at all, and 170 would mean twice.
TEST_P(UnitProduction, AdditionsOfThePreparation) {
    putExtraWaterAddition();
    const auto techAdd = [](int unit, double qnt) {
        Insert_Row("XQ_TECH_ADD",
                   {"TCA_PLANT", "TCA_START_DATE", "TCA_BU_NUMBER", "TCA_ADDITION_TYPE", "TCA_QNT",
                    "TCA_PERIOD_CODE", "TCA_PROD_QTY_FROM", "TCA_PROD_QTY_TO"},
                   {kPlant, 0.0, unit, 7, qnt, 0, 0.0, 0.0});
    };
    techAdd(2, 0); // a unit's own addition, without a quantity: once
    techAdd(3, 1);
    techAdd(0, 1); // the plant's: the requests name their book, so it is not looked at
    // The addition belongs to the request of unit 5 itself and not to a unit. Its quantity is 0,
    // and it still counts once, like the one of unit 2.
    Insert_Row("XQ_SHDT_ADDITION",
               {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE", "SDAT_QNT", "SDAT_MANUAL"},
               {kDispatcher, requestNumberOf(5), "T", 7, 0.0, 0});
    // The additions were written after SetUp had already restarted the process state, so it is
    // restarted again to have them in place before the first preparation.
    restartProcessState();
    Plant().sleep = [this](int ms) { slept += ms; };
    // Units 2 and 3 have their own addition, with quantity 0 and 1, and both give 160. Unit 5 gets
    // it from its request. Units 1 and 4 could only get it from the plant's row and stay at 150.
    struct Case {
        int unit;
        double water; // per unit of product
    } cases[] = {{1, 150}, {2, 160}, {3, 160}, {4, 150}, {5, 160}};
    for (const Case& c : cases) {
        auto u = unit(c.unit);
        Kelvane_Interface(*u);
        EXPECT_EQ(request(requestNumberOf(c.unit), "SDT_STATUS").toInt(), 99) << c.unit;
        EXPECT_DOUBLE_EQ(
            scalar(
                QStringLiteral("select BUS_REQ_QNT from XQ_BU_SILOS where BUS_BU_NUMBER = %1 and BUS_NUM = 4")
                    .arg(c.unit))
                .toDouble(),
            c.water * kLoadQnt)
            << c.unit;
    }
}

TEST_P(UnitProduction, PreparationFailures) {
    // The error is the code expected in SDT_ERR_CODE. Here 99 means that no mix was found, and it
    // has nothing to do with the 99 of a prepared request in SDT_STATUS.
    struct Case {
        const char* name;
        int unit;
        QString setup;
        int error;
    } cases[] = {
        {"no mix", 5, "update XQ_SHD_TEMP set SDT_ITEM_PROD = 'X99' where SDT_PROD_UNIT = 5", 99},
        {"silos short of 100%", 1,
         "update XQ_BU_SILOS set BUS_RAW_MAT_PERCENT = 60 where BUS_BU_NUMBER = 1 and BUS_NUM = 2", 999},
    };
    for (const Case& c : cases) {
        exec(c.setup);
        // The silos start with a request of 5, so the later check for no non-zero request proves
        // that a failed preparation clears them, and not merely that it never filled them.
        exec(QStringLiteral("update XQ_BU_SILOS set BUS_REQ_QNT = 5 where BUS_BU_NUMBER = %1").arg(c.unit));
        const int req = requestNumberOf(c.unit);
        auto u = unit(c.unit);
        Kelvane_Interface(*u);
        // A failure puts the request back to 0 rather than leaving it at 1, where the next cycle
        // would try it again and report the same error over and over.
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 0) << c.name;
        EXPECT_EQ(request(req, "SDT_ERR_CODE").toInt(), c.error) << c.name;
        // Only the percentage failure leaves a text on the request. The missing mix is told by its
        // code alone, and its message text stays empty.
        if (c.error == 999) {
            EXPECT_FALSE(request(req, "SDT_MSG_TEXT").toString().isEmpty()) << c.name;
            EXPECT_EQ(count("select count(*) from XQ_BU_SILOS where BUS_BU_NUMBER = 1 and BUS_REQ_QNT <> 0"),
                      0);
            // Counted over both cases, so this also shows that the missing mix did not raise the
            // percentage message.
            EXPECT_EQ(sink->messages.filter("The Total percentage is not 100%").size(), 1);
        } else {
            EXPECT_EQ(request(req, "SDT_MSG_TEXT").toString(), "") << c.name;
        }
        // Status 0 waits for the office: nothing more happens to it.
        EXPECT_EQ(Kelvane_Interface(*u), "") << c.name;
    }
}

// Status 100 is the controller's report of the discharge. The plant answers by drawing a docket
// number and writing it on the request, and does not touch the status, which stays the
// controller's.
TEST_P(UnitProduction, DischargeTakesOneDocketNumber) {
    const int req = requestNumberOf(5);
    setRequest(req, "SDT_STATUS = 100");
    auto u = unit(5);
    EXPECT_EQ(Kelvane_Interface(*u),
              "Received Discharge From Kelvane, Req# " + QString::number(req) + " -> Ticket# 1");
    EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), 1);
    EXPECT_EQ(request(req, "SDT_SHD_PLANT").toInt(), kPlant);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 100);
    // Once numbered, the request keeps its number.
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), 1);
    // The second cycle draws nothing, but the unit still carries the docket number, which the end
    // of production will need.
    EXPECT_EQ(u->Bu_Shd_number, 1);
}

// The office saves a normal request flagged 'T' without a docket number; the plant's own requests
// come flagged 'F'. Either way a request without a number is built once, and never ended without one.
TEST_P(UnitProduction, RequestWithoutADocketNumberGetsOneWhateverItsFlag) {
    struct Case {
        const char* flag;
        int status;
        QString answer;
    } cases[] = {
        {"T", 100, "Received Discharge From Kelvane, Req# %1 -> Ticket# %2"},
        {"F", 100, "Received Discharge From Kelvane, Req# %1 -> Ticket# %2"},
        {"T", 10000, "Build Ticket from Req# %1 -> Ticket# %2"},
        {"F", 10000, "Build Ticket from Req# %1 -> Ticket# %2"},
    };
    const int req = requestNumberOf(5);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " at " << c.status);
        // Puts the same row back to an unnumbered state for each case, so the flag and the status
        // are the only things that differ.
        setRequest(req, QStringLiteral("SDT_STATUS = %1, SDT_SHD_CREATED = '%2', SDT_SHD_NUM = 0, "
                                       "SDT_SHD_PLANT = 0")
                            .arg(c.status)
                            .arg(QLatin1String(c.flag)));
        auto u = unit(5);
        // The expected number is raised once per case, so the four cases must get 1, 2, 3 and 4. A
        // cycle that drew two numbers would break the next case.
        EXPECT_EQ(Kelvane_Interface(*u), c.answer.arg(req).arg(++number));
        EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), number);
        // A 'T' with no docket number would tell the docket step that nothing is left to build, so
        // numbering sets the flag to 'F' whatever it was before.
        EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "F") << "the docket step's to build";
        EXPECT_EQ(requests(req), 1) << "not ended before its docket is built";
        // Numbered, the request is not prepared again and waits for the docket step.
        EXPECT_EQ(Kelvane_Interface(*u), "");
        EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), number);
        EXPECT_EQ(requests(req), 1);
    }
    EXPECT_EQ(dockets(0) + dockets(1), 0) << "numbers only: the docket step builds the dockets";
}

// Two servers serving the same unit of one database read the same row; whichever acts second finds the
// request numbered, or ended, and leaves it: one docket number drawn, the load's quantities stored once.
TEST_P(UnitProduction, SecondServerOnTheSameRequestChangesNothing) {
    const int req = requestNumberOf(5);
    setRequest(req, "SDT_STATUS = 100");
    auto first = unit(5), second = unit(5);
    // Read before either server acts and handed to the second one afterwards, this row is out of
    // date in the same way as the one a slower server holds.
    const std::optional<LoadRequestRow> asRead = Read_Load_Request(kDispatcher, req);
    ASSERT_TRUE(asRead.has_value());
    // The second unit does not go through Kelvane_Interface, so the request it works on has to be
    // put into its fields by hand.
    second->Shd_Temp_Disp = kDispatcher;
    second->Shd_Temp_No = req;
    EXPECT_EQ(Kelvane_Interface(*first),
              "Received Discharge From Kelvane, Req# " + QString::number(req) + " -> Ticket# 1");
    Kelvane_Prepare_shd_temp(*second, *asRead);
    EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), 1);
    EXPECT_EQ(Get_Counter(kPlant, 11), 1) << "the second number went back";

    // Built and produced: the first server ends the load, the second finds it ended.
    putDocket(1, 1005);
    setRequest(req, "SDT_STATUS = 10000, SDT_SHD_CREATED = 'T'");
    // Gives silos 1 to 4 the totals 100, 200, 300 and 400. Each of the four has something to
    // store, so one load makes exactly four quantity rows.
    exec("update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = 100 * BUS_NUM, BUS_REQ_QNT_TOTAL = 100 * BUS_NUM "
         "where BUS_BU_NUMBER = 5");
    // Brings the second server to the point just before its end of production: it knows the docket
    // and holds the silo totals, while the first server has not yet ended the load.
    second->bu_shd_plant = kPlant;
    second->Bu_Shd_number = 1;
    second->Load_silos();
    EXPECT_EQ(Kelvane_Interface(*first), "Received Production End from Kelvane on Ticket# 1");
    // The row is gone by now. Without a check for that, the second end would store the quantities
    // again and the counts below would be 8 or show doubled use.
    Kelvane_End_prod(*second);
    EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT where SDQ_PLANT = 7 and SDQ_NUMBER = 1"), 4);
    EXPECT_EQ(stockLines(), 4);
}

// A late preparation by a second server finds the controller past it: the request keeps the
// controller's status, and the second server's silo requests are not written.
TEST_P(UnitProduction, LatePreparationNeverSetsTheControllersStatusBack) {
    // 100 and 10000 are the controller's own reports; 99 is a request that another server has
    // prepared already. In none of the three may the late server write.
    for (int controller : {100, 10000, 99}) {
        SCOPED_TRACE(controller);
        const int req = requestNumberOf(5);
        setRequest(req, "SDT_STATUS = 1");
        const std::optional<LoadRequestRow> asRead = Read_Load_Request(kDispatcher, req);
        ASSERT_TRUE(asRead.has_value());
        ASSERT_EQ(asRead->status, 1);
        // Cleared before the late start, so any silo request found afterwards was written by it.
        // The pass before must not leave any behind either.
        exec("update XQ_BU_SILOS set BUS_REQ_QNT = 0 where BUS_BU_NUMBER = 5");
        // The change falls between the read and Kelvane_Start, so the row passed in still says 1
        // and only a look at the database can show that it moved on.
        setRequest(req, QStringLiteral("SDT_STATUS = %1").arg(controller));
        auto late = unit(5);
        late->Shd_Temp_Disp = kDispatcher;
        late->Shd_Temp_No = req;
        Kelvane_Start(*late, *asRead);
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), controller);
        EXPECT_EQ(count("select count(*) from XQ_BU_SILOS where BUS_BU_NUMBER = 5 and BUS_REQ_QNT <> 0"), 0);
        EXPECT_FALSE(readLines(path("zolt.log"))
                         .filter(QStringLiteral("Kelvane_Start: request %1 left status 1 meanwhile").arg(req))
                         .isEmpty());
    }
}

// Here the end is reported before any docket number was drawn. The cycle that sees 9999 only
// numbers the load and moves the row to 10000; storing the quantities has to wait for the docket.
TEST_P(UnitProduction, ProductionEndWithErrorFlagThenEnd) {
    const int req = requestNumberOf(5);
    setRequest(req, "SDT_STATUS = 9999, SDT_ERR_CODE = 1");
    auto u = unit(5);
    EXPECT_EQ(Kelvane_Interface(*u), "Build Ticket from Req# " + QString::number(req) + " -> Ticket# 1");
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 10000);
    EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "F");
    // Unit and terminal in one number, 5 * 10000 + 5 = 50005, with a minus sign that the batcher
    // column carries as well.
    EXPECT_EQ(request(req, "SDT_REQ_BATCH_TERMINAL").toInt(), -(5 * 10000 + 5));
    EXPECT_EQ(request(req, "SDT_BATCHER").toInt(), -5);
    EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), 1);
    // Until the docket step built the docket, the row stays.
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(requests(req), 1);
    // Built: the next cycle ends the load, once; the built docket is not marked unbuilt again.
    putDocket(1, 1005);
    // The flag is set together with the docket row, since the docket step leaves both behind. With
    // the flag still 'F' the row would stay for another cycle.
    setRequest(req, "SDT_SHD_CREATED = 'T'");
    exec("update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = 100 * BUS_NUM, BUS_REQ_QNT_TOTAL = 100 * BUS_NUM "
         "where BUS_BU_NUMBER = 5");
    EXPECT_EQ(Kelvane_Interface(*u), "Received Production End from Kelvane on Ticket# 1");
    EXPECT_EQ(requests(req), 0);
    // The docket was put in at 1005, and the end of production takes the 1000 off.
    EXPECT_EQ(count("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = 1"), 5);
    EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT where SDQ_PLANT = 7 and SDQ_NUMBER = 1"), 4);
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 0"), 4);
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT"), 4);
    EXPECT_EQ(count("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = 1"), 5);
}

// The cases follow one pattern: 1000 is taken off where it is present, then 0 becomes 1 and 1
// becomes 2, while 5 and 13 stay. So 1013 gives 13, 1000 gives 0 and then 1, and 1001 gives 1 and
// then 2. The rule is checked by itself and again through the docket row.
TEST_P(UnitProduction, DocketStatusAtTheEndOfProduction) {
    struct Case {
        int before, after;
    } cases[] = {{5, 5}, {1005, 5}, {0, 1}, {1001, 2}, {1013, 13}, {1000, 1}, {1, 2}};
    int number = 100;
    for (const Case& c : cases) {
        EXPECT_EQ(Status_After_Production(c.before), c.after) << c.before;
        putDocket(++number, c.before);
        EXPECT_EQ(End_Docket_Production(kPlant, number, plantNow()), 1);
        EXPECT_EQ(
            count(QStringLiteral("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number)),
            c.after)
            << c.before;
    }
}

// With no request for the unit in the table, a cycle must not clear what the unit holds. The four
// values are made up and differ from the fixture's request, so a reset or a fresh read would show.
TEST_P(UnitProduction, UnitWithoutARequestKeepsItsLoad) {
    exec("update XQ_SHD_TEMP set SDT_PROD_UNIT = 0");
    auto u = unit(5);
    u->Shd_Temp_Disp = 9;
    u->Shd_Temp_No = 77;
    u->bu_shd_plant = 7;
    u->Bu_Shd_number = 55;
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(u->Shd_Temp_No, 77);
    EXPECT_EQ(u->Bu_Shd_number, 55);
    EXPECT_EQ(u->Shd_Temp_Disp, 9);
    EXPECT_EQ(u->bu_shd_plant, 7);
}

// Runs End_Prod on a load from status 199 in four variants. A normal load ends at 10100, whether
// or not something was produced. A virtual one ends at 10000 with negative unit and terminal. One
// weighed on exit gets no docket number and stays at 9999 for its docket to be made later.
TEST_P(UnitProduction, EndOfALoad) {
    // The expected prodUnit is the docket's, so it is not looked at for the load weighed on exit,
    // whose 0 is only a filler.
    struct Case {
        const char* name;
        double prodQnt;
        bool weighOnExit, virtualLoad;
        int status, terminal, prodUnit;
    } cases[] = {
        {"produced", 8, false, false, 10100, 3 * 10000 + 3, 3},
        {"nothing produced", 0, false, false, 10100, 3 * 10000 + 3, 3},
        {"weighed on exit", 8, true, false, 9999, 3 * 10000 + 3, 0},
        {"virtual", 8, false, true, 10000, -(3 * 10000 + 3), -3},
    };
    int req = 3000;
    for (const Case& c : cases) {
        for (const char* table : {"XQ_SHD_PQNT", "XQ_STOCK_TRAN", "XQ_SHD_BATCH_SCALE_QNT", "XQ_SHIP_DOCK"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec("delete from XQ_SHD_TEMP");
        putLoadRequest(++req, 3, 199);
        slept = 0;
        // The docket of the number the load takes, as another plant program built it meanwhile.
        const int number = std::max(1, int(Get_Counter(kPlant, 11)) + 1);
        putDocket(number, 1001);
        auto u = unit(3);
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = req;
        u->Ticket->Prod_qnt = c.prodQnt;
        u->Ticket->ITM_WEIGH_ON_EXIT = c.weighOnExit;
        u->Bu_Virtual_production = c.virtualLoad;
        u->Ticket->Truck_No = "11-102";
        u->Ticket->Driver_name = "Ori Katz";
        auto item = std::make_unique<TBatch_card_item>();
        item->Raw_Mat_Batched_RM_code = 2;
        u->Ticket->addLine(std::move(item));
        exec("update XQ_BU_SILOS set BUS_REQ_QNT = 400 where BUS_BU_NUMBER = 3 and BUS_NUM = 2");
        ASSERT_TRUE(u->Load_silos());
        // Silos count from 0, so index 1 is silo 2, while the batch arrays below count from 1.
        TSilo_Obj& sand = *u->Silos[1];
        // Four counted batches, their moistures 1.234, 1.0, 0.5 and 0.0: 68 hundredths on average.
        const double moistures[] = {1.234, 1.0, 0.5, 0.0};
        for (int b = 1; b <= 4; ++b) {
            u->Batch_id[size_t(b)] = 900 + b;
            sand.S_Batch_req[size_t(b)] = 100;
            // One more than the 100 asked in each batch, so the actual total is 404 against 400,
            // and a mix-up of asked and weighed quantities shows.
            sand.s_Batch_qnt[size_t(b)] = 101;
            sand.s_Batch_Moisture[size_t(b)] = moistures[b - 1];
        }
        // Any value but 0 would do; the check at the end of the case shows that End_Prod puts the
        // unit back to 0.
        u->bu_Status = 42;
        u->Channels[1]->Channel_Actual_qnt[1] = 404;
        End_Prod(*u);
        EXPECT_EQ(request(req, "SDT_STATUS").toInt(), c.status) << c.name;
        EXPECT_EQ(request(req, "SDT_REQ_BATCH_TERMINAL").toInt(), c.terminal) << c.name;
        const bool numbered = !c.weighOnExit;
        EXPECT_EQ(request(req, "SDT_SHD_NUM").toInt(), numbered ? number : 0) << c.name;
        if (numbered) {
            EXPECT_EQ(request(req, "SDT_TRUCK_NO").toString(), "11-102") << c.name;
            EXPECT_EQ(
                count(
                    QStringLiteral("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number)),
                2)
                << c.name;
            EXPECT_EQ(count(QStringLiteral("select SHD_PROD_UNIT from XQ_SHIP_DOCK where SHD_NUMBER = %1")
                                .arg(number)),
                      c.prodUnit)
                << c.name;
            EXPECT_EQ(slept, 0) << c.name;
        } else {
            // The whole wait of ten seconds runs out, and the error names docket 0 because no
            // number was drawn.
            EXPECT_EQ(slept, 10000) << c.name; // waited for a docket that cannot come
            EXPECT_TRUE(errorLogged("Ticker Not found after production end:0")) << c.name;
        }
        // Without a docket the quantities are kept under the negated dispatcher and request
        // number. Negative keys cannot clash with a real docket, and they still lead back to the
        // request.
        const QString keyPlant = numbered ? QString::number(kPlant) : QString::number(-kDispatcher);
        const QString keyNumber = numbered ? QString::number(number) : QString::number(-req);
        // A load that produced nothing must leave no quantity, batch or stock rows, although it is
        // numbered and its docket ended like the others.
        const int rows = c.prodQnt > 0 ? 1 : 0;
        EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT where SDQ_PLANT = " + keyPlant +
                        " and SDQ_NUMBER = " + keyNumber),
                  rows)
            << c.name;
        EXPECT_EQ(count("select count(*) from XQ_SHD_BATCH_SCALE_QNT where SSQ_PLANT = " + keyPlant +
                        " and SSQ_SHD_NUMBER = " + keyNumber),
                  rows)
            << c.name;
        if (rows) {
            EXPECT_EQ(
                count("select BUS_HUMIDITY_PERCENT from XQ_BU_SILOS where BUS_BU_NUMBER = 3 and BUS_NUM = 2"),
                68);
            EXPECT_EQ(
                scalar("select BUS_ACTUAL_QNT_TOTAL from XQ_BU_SILOS where BUS_BU_NUMBER = 3 and BUS_NUM = 2")
                    .toDouble(),
                404);
            EXPECT_EQ(scalar("select SDQ_HUM_PER from XQ_SHD_PQNT").toDouble(), 0.68) << c.name;
            // The stock line number is the negated silo number, so -2 is silo 2, and use is posted
            // as a negative quantity.
            EXPECT_EQ(scalar("select STTR_QNT from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_LINE_NO = -2")
                          .toDouble(),
                      -404)
                << c.name;
        } else {
            EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN"), 0) << c.name;
        }
        EXPECT_EQ(u->bu_Status, 0) << c.name;
        EXPECT_EQ(u->Shd_Temp_No, 0) << c.name;
    }
}

// The same status 34 leads two ways. The server's unit has nobody to press a button, so force_end
// runs the end of production at once and the request goes to 10100. The operator's unit only moves
// on to 35.
TEST_P(UnitProduction, ForcedEndOfAServerUnitEndsTheLoad) {
    const int req = requestNumberOf(4);
    // The first number drawn will be 1, so its docket is already there and the forced end does not
    // have to wait for it.
    putDocket(1, 1);
    auto u = unit(4); // the file exchange, which an operator would end with "End"
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = req;
    u->Ticket->Prod_qnt = 0;
    u->bu_Status = 34;
    force_end(*u);
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 10100);
    auto op = unit(4, false);
    op->Shd_Temp_Disp = kDispatcher;
    op->Shd_Temp_No = requestNumberOf(3);
    op->bu_Status = 34;
    force_end(*op);
    EXPECT_EQ(op->bu_Status, 35); // waits for the operator's "End"
}

// Cancel must change neither the request nor the unit. Ok releases the request again at status 1,
// clears its physical number and frees the unit, so a later cycle can prepare it afresh.
TEST_P(UnitProduction, ReturnToWaitAsksFirst) {
    const int req = requestNumberOf(3);
    setRequest(req, "SDT_STATUS = 99, SDT_PHYSICAL_NUM = 12");
    auto u = unit(3);
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = req;
    u->bu_Status = 22;
    sink->willAnswer(MessageSink::Cancel);
    Return_to_wait(*u);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 99);
    EXPECT_EQ(u->bu_Status, 22);
    EXPECT_EQ(u->Shd_Temp_No, req);
    sink->willAnswer(MessageSink::Ok);
    Return_to_wait(*u);
    EXPECT_EQ(request(req, "SDT_STATUS").toInt(), 1);
    EXPECT_EQ(request(req, "SDT_PHYSICAL_NUM").toInt(), 0);
    EXPECT_EQ(u->bu_Status, 0);
    EXPECT_EQ(u->Shd_Temp_No, 0);
    // One question per call: the answer given the first time is not remembered for the second.
    EXPECT_EQ(sink->questions.size(), 2);
}

// For this unit the cycle only tidies up. It keeps the row while the flag is 'F', because the
// docket step builds from it, and deletes it once the docket exists.
TEST_P(UnitProduction, OtherUnitsRequestIsDeletedOnceItsDocketIsBuilt) {
    // End_Prod of a type-3 unit took the number and ended the request; the docket is built later.
    const int req = requestNumberOf(3);
    setRequest(req, "SDT_STATUS = 10100, SDT_SHD_PLANT = 7, SDT_SHD_NUM = 4, SDT_SHD_CREATED = 'F'");
    auto u = unit(3);
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(requests(req), 1); // the docket step still needs it
    // The unit takes the docket number from the row even though it cannot end the request yet.
    EXPECT_EQ(u->Bu_Shd_number, 4);
    setRequest(req, "SDT_SHD_CREATED = 'T'");
    putDocket(4, 2);
    EXPECT_EQ(Kelvane_Interface(*u), "");
    EXPECT_EQ(requests(req), 0);
    // Its load was stored by End_Prod: nothing is stored or ended again.
    EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT"), 0);
    EXPECT_EQ(count("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = 4"), 2);
}

// Stock use is gathered on one line per silo and day while the quantities stay apart per docket:
// two loads of 100 give one line of -200 and two quantity rows. An inventory count within the day
// makes the use before and after it matter, so the line must be split there once.
TEST_P(UnitProduction, StockUseOfTheDayOnOneLinePerSilo) {
    // Only silo 2 gets a quantity, so the load has one stock line to follow, number -2.
    exec("update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = 100, BUS_REQ_QNT = 100 where BUS_BU_NUMBER = 3 and "
         "BUS_NUM = 2");
    auto u = unit(3);
    u->Shd_Temp_Disp = kDispatcher;
    u->Shd_Temp_No = requestNumberOf(3);
    const QString line = "from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_LINE_NO = -2";
    for (int docket = 1; docket <= 2; ++docket) {
        putDocket(docket, 2);
        save_qnt(*u, kPlant, docket);
        EXPECT_EQ(count("select count(*) " + line), 1) << docket;
        EXPECT_DOUBLE_EQ(scalar("select STTR_QNT " + line).toDouble(), -100.0 * docket);
    }
    EXPECT_DOUBLE_EQ(
        scalar("select PHS_LAST_PROD_TO_INV from XQ_PHIS_SILOS where PHS_PLANT = 7 and PHS_NUM = 2")
            .toDouble(),
        plantNow().days());
    EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT where SDQ_SILO_CODE = 2"), 2);
    // Without a count in the day there is nothing to post around, and no wait is made.
    EXPECT_EQ(slept, 0);
    // Counted this morning, after the line began: the day's use is posted again around the count, once.
    Insert_Row("XQ_INVENTORY", {"INV_PLANT_NUMBER", "INV_SILO_NUMBER", "INV_RAW_MAT", "INV_DATE_TIME"},
               {kPlant, 2, 2, minutesFromNow(-60).days()});
    putDocket(3, 2);
    save_qnt(*u, kPlant, 3);
    // Posting around the count costs one wait of a second. The wait serves as the marker here: a
    // total still at 1000 after docket 4 means that the posting was not repeated.
    EXPECT_EQ(slept, 1000);
    putDocket(4, 2);
    save_qnt(*u, kPlant, 4);
    // The silo's line now starts after the count, so the next load does not post around it again.
    EXPECT_GE(scalar("select STTR_DATETIME_FROM " + line).toDouble(), minutesFromNow(-60).days());
    EXPECT_EQ(slept, 1000) << "posted around the count once";
}

// The whole path of a database-linked load: discharge, docket number, docket step, end report,
// deletion of the row. The two flags change the order of the end report and the online state, and
// each order must finish with one docket, four stock lines and four quantity rows.
TEST_P(UnitProduction, DatabaseLinkedLoadThroughTheDocketStep) {
    struct Case {
        const char* name;
        bool online;
        // When true, a cycle sees 9999 while no docket exists. It must store nothing and leave the
        // row, as the docket is still to be built from it.
        bool endBeforeDocket; // the controller reports the end before the docket step ran
    } cases[] = {
        {"online", true, false},
        {"offline the row waits for the end report", false, false},
        {"an end reported before the docket is built waits for it", true, true},
        {"offline, an end reported early", false, true},
    };
    int req = 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLoads();
        putLoadRequest(++req, 5, 100);
        setRequest(req, "SDT_TRANSPORTER = 1, SDT_BATCH_BOOK = 1");
        exec("update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = 100 * BUS_NUM, BUS_REQ_QNT_TOTAL = 100 * BUS_NUM "
             "where BUS_BU_NUMBER = 5");
        auto u = unit(5);
        const QString discharge = Kelvane_Interface(*u);
        const int number = request(req, "SDT_SHD_NUM").toInt();
        ASSERT_GT(number, 0);
        EXPECT_EQ(
            discharge,
            QStringLiteral("Received Discharge From Kelvane, Req# %1 -> Ticket# %2").arg(req).arg(number));
        if (c.endBeforeDocket) {
            setRequest(req, "SDT_STATUS = 9999");
            EXPECT_EQ(Kelvane_Interface(*u), "");
            EXPECT_EQ(requests(req), 1) << "the docket step still needs the row";
            EXPECT_EQ(stockLines(), 0);
        }
        EXPECT_EQ(Do_Shd(kPlant, c.online), QStringLiteral("Building Ship Doc. #7/%1").arg(number));
        EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "T") << "kept for the end report";
        const QString status =
            QStringLiteral("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number);
        // The status the docket step gives is read rather than assumed, since the expected end
        // follows from it through Status_After_Production.
        const int built = count(status);
        // In the cases with an early end this repeats the report; in the others it is the first
        // one. Either way the docket now exists, so the cycle can end the load.
        setRequest(req, "SDT_STATUS = 9999");
        EXPECT_EQ(Kelvane_Interface(*u),
                  "Received Production End from Kelvane on Ticket# " + QString::number(number));
        EXPECT_EQ(requests(req), 0);
        EXPECT_EQ(count(status), Status_After_Production(built)) << "the end of production is on the docket";
        // Another cycle finds nothing left to do: one docket, its use posted once.
        EXPECT_EQ(Kelvane_Interface(*u), "");
        EXPECT_EQ(Do_Shd(kPlant, c.online), "");
        EXPECT_EQ(dockets(number), 1);
        EXPECT_EQ(stockLines(), 4);
        EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_SHD_PQNT where SDQ_NUMBER = %1").arg(number)),
                  4);
    }
}

// The load gets its number only in End_Prod, which then waits for the docket. Stock and quantities
// are stored whether it turns up or not, and the docket step must later build just one docket
// without posting the use again.
TEST_P(UnitProduction, ControllerLoadNumberedAtItsEndGetsOneDocket) {
    struct Case {
        const char* name;
        bool builtDuringWait; // by the docket step of another plant program on the database
        // The docket is looked for again after each wait. Built during the first, it is found
        // after 1000 ms; if it never comes, the waits add up to 10000 ms and an error is logged.
        int slept;
    } cases[] = {
        {"built while the end of production waits", true, 1000},
        {"built by the next docket step", false, 10000},
    };
    int req = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLoads();
        // Each case must judge its own log, since one expects the error and the other its absence.
        QFile::remove(path("err.log"));
        putLoadRequest(++req, 3, 199);
        setRequest(req, "SDT_TRANSPORTER = 1");
        slept = 0;
        Plant().sleep = [&](int ms) {
            slept += ms;
            clock->advanceMSecs(ms);
            // The sum equals the present wait only in the first call, so the docket step runs
            // once, in the middle of End_Prod, as another program on the same database would.
            if (c.builtDuringWait && slept == ms)
                Do_Shd(kPlant, true);
        };
        auto u = unit(3);
        u->Shd_Temp_Disp = kDispatcher;
        u->Shd_Temp_No = req;
        u->Ticket->Prod_qnt = kLoadQnt;
        auto item = std::make_unique<TBatch_card_item>();
        item->Raw_Mat_Batched_RM_code = 2;
        u->Ticket->addLine(std::move(item));
        exec("update XQ_BU_SILOS set BUS_REQ_QNT = 400 where BUS_BU_NUMBER = 3 and BUS_NUM = 2");
        ASSERT_TRUE(u->Load_silos());
        TSilo_Obj& sand = *u->Silos[1];
        u->Batch_id[1] = 901;
        sand.S_Batch_req[1] = 400;
        sand.s_Batch_qnt[1] = 404;
        u->bu_Status = 12;
        End_Prod(*u);
        const int number = request(req, "SDT_SHD_NUM").toInt();
        ASSERT_GT(number, 0);
        EXPECT_EQ(slept, c.slept);
        EXPECT_EQ(errorLogged("Ticker Not found after production end:" + QString::number(number)),
                  !c.builtDuringWait);
        EXPECT_EQ(stockLines(), 1);
        EXPECT_EQ(requests(req), 1) << "kept until its docket exists and the unit sees it";
        // In the first case the docket was built during the wait and this step must find nothing
        // to do; in the second it builds the docket now. The count after it is 1 for both.
        Do_Shd(kPlant, true);
        EXPECT_EQ(dockets(number), 1);
        EXPECT_EQ(request(req, "SDT_SHD_CREATED").toString(), "T");
        // A fresh unit knows nothing of the load, so it has to find the number and the flag on the
        // request row before it can delete it.
        auto next = unit(3);
        Kelvane_Interface(*next);
        EXPECT_EQ(requests(req), 0);
        // The next cycles change nothing.
        Do_Shd(kPlant, true);
        Kelvane_Interface(*next);
        EXPECT_EQ(dockets(number), 1);
        EXPECT_EQ(stockLines(), 1);
        EXPECT_DOUBLE_EQ(scalar("select STTR_QNT from XQ_STOCK_TRAN where STTR_TYPE = 0").toDouble(), -404);
        EXPECT_EQ(
            count(QStringLiteral("select count(*) from XQ_SHD_PQNT where SDQ_PLANT = %1 and SDQ_NUMBER = %2")
                      .arg(kPlant)
                      .arg(number)),
            1);
    }
}

// A load of a unit linked by messages, numbered before it ended: the operator's start marked a request
// that waited at 0, and 0 + 100 reads as a reported discharge, so the plant numbers it and the docket
// step builds the docket at once. The end of production that follows still puts the weighed quantities
// and their stock on that docket, once, whether the plant keeps its rows for the head office or not.
TEST_P(UnitProduction, LoadNumberedBeforeItsEndKeepsItsQuantitiesOnItsDocket) {
    struct Case {
        const char* name;
        bool online;
    } cases[] = {{"online", true}, {"offline", false}};
    int req = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLoads();
        putLoadRequest(++req, 3, 100);
        setRequest(req, "SDT_TRANSPORTER = 1");
        auto server = unit(3);
        // At status 100 this cycle only draws the number. The docket step that follows builds a
        // docket that has no weighed quantities yet.
        Kelvane_Interface(*server);
        const int number = request(req, "SDT_SHD_NUM").toInt();
        ASSERT_GT(number, 0);
        Do_Shd(kPlant, c.online);
        ASSERT_EQ(dockets(number), 1);
        const QString status =
            QStringLiteral("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number);
        const int built = count(status);
        EXPECT_EQ(requests(req), 1) << "the end of production still needs the row";

        // The operator's station ends the load: 404 weighed of the 400 asked of silo 2.
        auto station = unit(3, false);
        station->Shd_Temp_Disp = kDispatcher;
        station->Shd_Temp_No = req;
        station->Ticket->Prod_qnt = kLoadQnt;
        auto item = std::make_unique<TBatch_card_item>();
        item->Raw_Mat_Batched_RM_code = 2;
        station->Ticket->addLine(std::move(item));
        exec("update XQ_BU_SILOS set BUS_REQ_QNT = 400 where BUS_BU_NUMBER = 3 and BUS_NUM = 2");
        ASSERT_TRUE(station->Load_silos());
        station->Batch_id[1] = 1;
        station->Silos[1]->S_Batch_req[1] = 400;
        station->Silos[1]->s_Batch_qnt[1] = 404;
        station->bu_Status = 16;
        slept = 0;
        End_Prod(*station);
        // No wait shows that End_Prod used the number already on the request; with a newly drawn
        // one it would have waited for a docket that nobody builds.
        EXPECT_EQ(slept, 0) << "the docket was there";
        EXPECT_EQ(count(status), Status_After_Production(built));
        const QString onDocket = QStringLiteral(" from XQ_SHD_PQNT where SDQ_PLANT = %1 and SDQ_NUMBER = %2")
                                     .arg(kPlant)
                                     .arg(number);
        EXPECT_EQ(count("select count(*)" + onDocket), 1);
        EXPECT_DOUBLE_EQ(scalar("select SDQ_REAL_QNT" + onDocket).toDouble(), 404);
        // Counted without a key, so a row stored under the negated request number, as for a load
        // without a docket, would be seen here.
        EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT"), 1) << "nothing left under the request";

        // The next cycles build and store nothing more, and the ended row goes.
        Kelvane_Interface(*server);
        Do_Shd(kPlant, c.online);
        Kelvane_Interface(*server);
        EXPECT_EQ(requests(req), 0);
        EXPECT_EQ(dockets(number), 1);
        EXPECT_EQ(count("select count(*) from XQ_SHD_PQNT"), 1);
        EXPECT_EQ(stockLines(), 1);
        EXPECT_DOUBLE_EQ(scalar("select STTR_QNT from XQ_STOCK_TRAN where STTR_TYPE = 0").toDouble(), -404);
    }
}

// The TEST_P bodies are only patterns; GoogleTest runs them for the parameter values that an
// instantiation such as this one gives the fixture.
SOVRANE_DB_TEST(UnitProduction);

} // namespace unit_production_test

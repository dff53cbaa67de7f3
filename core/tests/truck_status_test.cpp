// The truck status machine: one step along the status table, the docket's status digit under its
// guard, the trip close with learning, the schedule of a planned load, and two programs at once.

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/trip_times.h"
#include "core/dispatch/truck_status.h"
#include "core/values/value_readers.h"
#include "testsupport/dispatch_fixture.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <thread>

namespace truck_status_test {

// Runs Advance_Truck_Status and Calc_Truck_Schedule against a test database and checks the return
// value, the stored rows or the reported messages. A test first writes the status table with
// statusTable, then the truck, docket, order and site with world, and then makes the call. The
// clock stands at one fixed moment, so expected times can be worked out exactly. Trigger tests
// change the docket in the middle of a step, and one test lets two threads advance the same
// trucks.
constexpr int kTruck = 7;
constexpr int kPlant = 3;
constexpr int kDocketPlant = 3;
constexpr int kDocket = 500;
constexpr int kOrderPlant = 3;
constexpr int kOrder = 900;
constexpr int kCustomer = 41;
constexpr int kSite = 2;

class TruckStatusTest : public DispatchTest {
protected:
    // The clock and now hold the same moment, so a time the code takes from the clock can be
    // compared with now directly, as the test with the two-day-old event does.
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        now = at(2026, 3, 5, 10, 0);
    }

    // The chain 0 -> 1 -> 2 -> 3 -> 4 -> 5 (back at the plant).
    void statusTable(int method2 = 4) {
        putValueLine(3230, 0, "Free",
                     {{"NEXT_STATUS", 1}, {"SHIP_DOCK_STATUS", 0}, {"EXPECTED_TIME_CALC_METHOD", 21}});
        putValueLine(3230, 1, "Loading",
                     {{"NEXT_STATUS", 2},
                      {"SHIP_DOCK_STATUS", 1},
                      {"UPDATE_FIELDS", "SHD_LEAVE_PLANT"},
                      {"EXPECTED_TIME_CALC_METHOD", 3}});
        // The only line with a fixed EXPECTED_TIME_TO_END. Its method is a parameter so that one
        // test can try other digits on the step 1 -> 2.
        putValueLine(3230, 2, "To site",
                     {{"NEXT_STATUS", 3},
                      {"SHIP_DOCK_STATUS", 4},
                      {"UPDATE_FIELDS", "SHD_ARRIVE"},
                      {"EXPECTED_TIME_TO_END", 120},
                      {"EXPECTED_TIME_CALC_METHOD", method2},
                      {"UPDATE_EXPCTD_FIELDS", "SHD_EXPCTD_ON_SITE"},
                      {"LOCATION_NS_FN", "SHD_TRAN_WAIT_TIME"},
                      {"LOCATION_EW_FN", "SHD_CUST_WAIT_TIME"}});
        putValueLine(3230, 3, "Pouring",
                     {{"NEXT_STATUS", 4},
                      {"SHIP_DOCK_STATUS", 5},
                      {"UPDATE_FIELDS", "SHD_LEAVE_SITE"},
                      {"EXPECTED_TIME_CALC_METHOD", 65}});
        putValueLine(3230, 4, "Returning",
                     {{"NEXT_STATUS", 5},
                      {"SHIP_DOCK_STATUS", 6},
                      {"EXPECTED_TIME_CALC_METHOD", 7},
                      {"UPDATE_EXPCTD_FIELDS", "SHD_EXPCTD_RETURN"}});
        // RETURNED_TO_PLANT makes the step into 5 a trip close, which needs the last argument of
        // Advance_Truck_Status to be true.
        putValueLine(3230, 5, "At plant", {{"NEXT_STATUS", 0}, {"RETURNED_TO_PLANT", true}});
        // Pouring methods: none given -> line 0; the order's method 2.
        putValueLine(3214, 0, "Default", {{"SETUP_TIME", 300}, {"UNIT_POURING_TIME", 60}});
        // The two lines differ so that the result shows which was used: 8 units take 300 + 8 x 60
        // = 780 seconds by default, but 600 + 8 x 90 = 1320 with the order's method 2.
        putValueLine(3214, 2, "Pump", {{"SETUP_TIME", 600}, {"UNIT_POURING_TIME", 90}});
    }

    // A plant with one batch unit, a customer site 30 minutes out and 25 back, an order and a truck
    // on its way with a docket.
    void world(int truckStatus, int docketStatus) {
        plantWithAllDayFrame(kPlant);
        exec(QStringLiteral("update XQ_BR_PL set B_P_CLEAN_OUT_TIME = 45 where B_P_NUM = %1").arg(kPlant));
        // For 8 units production takes 60 + 8 x 10 + 8 x 20 = 300 seconds, and loading alone 8 x
        // 20 = 160. The duration and schedule tests rest on these sums.
        insertRow(
            "XQ_BATCH_UNITS",
            {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME", "BTU_SETUP_TIME_FOR_LOAD"},
            {kPlant, 1, 20, 10, 60});
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_CLEAN_TIME", "TRU_WASH_TIME"},
                  {kTruck, "T-7", 15, 240});
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_MIRROR"},
                  {0, kCustomer, kSite, 0});
        // These two times are in minutes, unlike the plant, batch unit and truck times above,
        // which count as seconds. They differ so that a mix-up of the two directions shows.
        insertRow("XQ_SITE_DISTANCE",
                  {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                   "SID_TRIP_TIME", "SID_TRIP_TIME_FROM_DEST"},
                  {0, kCustomer, kSite, 0, kPlant, 30, 25});
        insertRow("XQ_ORDERS",
                  {"COR_PLANT", "COR_NUMBER", "COR_WALKIN_BRANCH", "COR_CUST_CODE", "COR_SITE",
                   "COR_DESTINATION", "COR_POURING_METHOD"},
                  {kOrderPlant, kOrder, 0, kCustomer, kSite, 0, 2});
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_STATUS", "SHD_WALKIN_CUST_BR",
                   "SHD_CUST_CODE", "SHD_SITE", "SHD_DEST_NUM"},
                  {kDocketPlant, kDocket, kPlant, docketStatus, 0, kCustomer, kSite, 0});
        // The next status is planned for exactly now and the return for two hours later, so an
        // event ten minutes before now is ten minutes ahead of plan.
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_QTY", "TWP_SD_PLANT",
                   "TWP_SD_NUMBER", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER", "TWP_NEXT_STATUS_TIME",
                   "TWP_LAST_RETURN", "TWP_OUT_OF_PLANT"},
                  {kTruck, 0, truckStatus, kPlant, 8.0, kDocketPlant, kDocket, kOrderPlant, kOrder,
                   now.days(), now.addDays(2.0 / 24).days(), "T"});
    }

    // Needed before world is called a second time in one test, since world inserts the same rows
    // again. The value lines stay, so the status table survives unless the test deletes XQVALUES
    // itself.
    void clearWorld() {
        for (const char* table : {"XQ_TRC_WORK_PLAN", "XQ_SHIP_DOCK", "XQ_BR_PL", "XQ_TIME_FRAMES",
                                  "XQ_BATCH_UNITS", "XQ_TRUCKS", "XQ_SITES", "XQ_SITE_DISTANCE", "XQ_ORDERS"})
            exec(QStringLiteral("delete from %1").arg(table));
    }

    QVariant docket(const char* column) {
        return scalar(
            QStringLiteral("select %1 from XQ_SHIP_DOCK where SHD_NUMBER = %2").arg(column).arg(kDocket));
    }
    // Serial 0 is the truck's current row. The column name goes into the statement text as it is,
    // so pass literals only.
    QVariant plan(const char* column) {
        return scalar(
            QStringLiteral("select %1 from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %2 and TWP_SERIAL = 0")
                .arg(column)
                .arg(kTruck));
    }
    static double seconds(double days) { return days * 86400.0; }

    // A statement as it stands: a trigger body holds ";", which the query class would split on.
    void rawExec(const QString& sql) {
        DbBinding binding(ZQ_DATABASE_OBJECT());
        QSqlQuery q(binding.database());
        // A failed ASSERT in a helper leaves only the helper: the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    DateTime now;
};

// A plain step 1 -> 2 with target 0, which means the next status in the table. It touches both
// rows: the docket gets its digit, times and position, the work plan its status, next time and
// return.
TEST_P(TruckStatusTest, OneStepSetsTheDocketDigitTimesAndPosition) {
    statusTable();
    world(1, 1003);
    const DateTime event = now.addDays(-10.0 / 1440);
    // The third argument lands in the column named by LOCATION_EW_FN and the fourth in that of
    // LOCATION_NS_FN. The two values differ, so swapped arguments would fail below.
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 35123, 31456, event, false), 2);

    EXPECT_EQ(docket("SHD_STATUS").toInt(), 1004);
    // Times are stored as days, so a tolerance of 1e-8 is a little under one millisecond.
    EXPECT_NEAR(docket("SHD_LEAVE_PLANT").toDouble(), event.days(), 1e-8);
    EXPECT_EQ(docket("SHD_TRAN_WAIT_TIME").toInt(), 31456);
    EXPECT_EQ(docket("SHD_CUST_WAIT_TIME").toInt(), 35123);
    // The expected end of status 2: its fixed 120 seconds and the 30-minute trip.
    const double expected = event.days() + 120.0 / 86400 + 30.0 / 1440;
    EXPECT_NEAR(docket("SHD_EXPCTD_ON_SITE").toDouble(), expected, 1e-8);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 2);
    EXPECT_NEAR(plan("TWP_NEXT_STATUS_TIME").toDouble(), expected, 1e-8);
    // Ten minutes ahead of plan: the expected return moves ten minutes earlier.
    EXPECT_NEAR(plan("TWP_LAST_RETURN").toDouble(), now.addDays(2.0 / 24 - 10.0 / 1440).days(), 1e-8);
}

// Same step and same early event as in the test above, but the setting names status 1, the one the
// truck is leaving. The return then stays at two hours from now instead of moving ten minutes.
TEST_P(TruckStatusTest, TheNewTicketStatusKeepsTheExpectedReturn) {
    setIni(QByteArray("[GENERAL]\ndb_def=") + definitionPath().toUtf8() +
           "\n[CONCRETE]\nTRUCK_STATUS_ON_NEW_TICKET=1\n");
    // The settings must be loaded again after setIni and before the step, or the step would run
    // with the earlier ones.
    Load_Concrete_Settings();
    statusTable();
    world(1, 1003);
    Advance_Truck_Status(kTruck, 0, 0, 0, now.addDays(-10.0 / 1440), false);
    EXPECT_NEAR(plan("TWP_LAST_RETURN").toDouble(), now.addDays(2.0 / 24).days(), 1e-8);
}

TEST_P(TruckStatusTest, TripCloseResetsTheTruckAndClosesTheDocket) {
    statusTable();
    world(4, 1215);
    // Seventeen significant digits carry a double through text unchanged. The default of six could
    // lose the time of day behind the day number, and the learned minutes below would be wrong.
    exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_LEAVE_PLANT = %1, SHD_ARRIVE = %2, SHD_LEAVE_SITE = %3")
             .arg(at(2026, 3, 5, 8, 0).days(), 0, 'g', 17)
             .arg(at(2026, 3, 5, 8, 31).days(), 0, 'g', 17)
             .arg(at(2026, 3, 5, 9, 20).days(), 0, 'g', 17));
    // The call returns 5, the status reached, although the work-plan row already stands at 0 again
    // afterwards.
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 0, 0, now, true), 5);

    // Closing sets the last digit to 9 and drops the thousand, but keeps the digits between: 1215
    // becomes 219.
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 219);
    EXPECT_EQ(docket("SHD_RET_PLANT_NUM").toInt(), kPlant);
    EXPECT_NEAR(docket("SHD_RET_TO_PLANT").toDouble(), now.days(), 1e-8);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 0);
    EXPECT_EQ(plan("TWP_OUT_OF_PLANT").toString(), "F");
    EXPECT_EQ(plan("TWP_SD_NUMBER").toInt(), 0);
    EXPECT_EQ(plan("TWP_SD_ORDER_NUMBER").toInt(), 0);
    EXPECT_NEAR(plan("TWP_LAST_RETURN").toDouble(), now.days(), 1e-8);
    // The trip of 31 minutes and the return of 40, learned in the plant's time frame (code 0 -> 1).
    EXPECT_EQ(scalar("select SDT_TRIP_TIME from XQ_SITE_DIST_TIME where SDT_TIME_FRAME_ID = 1").toInt(), 31);
    // The return is learned from leaving the site at 9:20 to the closing event at 10:00, so it
    // needs the event time as well as the docket's own times.
    EXPECT_EQ(scalar("select SDT_RETURN_TIME from XQ_SITE_DIST_TIME where SDT_TIME_FRAME_ID = 1").toInt(),
              40);
}

// Without an arrival time, arrival minus departure would be a large negative number. The docket
// must still close, 1006 to 9, but no learned row may be stored.
TEST_P(TruckStatusTest, TripClosedWithoutItsTimesLearnsNoNegativeTrip) {
    statusTable();
    world(4, 1006);
    // Left the plant but never reported its arrival or its leaving the site.
    exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_LEAVE_PLANT = %1")
             .arg(at(2026, 3, 5, 8, 0).days(), 0, 'g', 17));
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 0, 0, now, true), 5);
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 9);
    EXPECT_EQ(scalar("select count(*) from XQ_SITE_DIST_TIME").toInt(), 0);
}

TEST_P(TruckStatusTest, ClosingNotAllowedWritesNothing) {
    statusTable();
    world(4, 1006);
    // The truck stands at 4 and the next status closes the trip. With the last argument false the
    // call refuses with -1 before any write; the same step with true closes the docket in the test
    // above.
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 0, 0, now, false), -1);
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 1006);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 4);
}

// A target above 0 asks for that status, and 0 for the next one. When the truck already stands at
// or past the target, the call answers with the target and leaves the row alone.
TEST_P(TruckStatusTest, TargetAtOrBelowTheCurrentStatusWritesNothing) {
    statusTable();
    struct Case {
        int current;
        int target;
        int result;
        int statusAfter;
    };
    // Case 3 -> 2 returns 2 while the truck stays at 3, so the result alone does not tell where
    // the truck is. The last two cases do move, 1 -> 2 by target and 2 -> 3 by the table.
    for (const Case& c : {Case{2, 2, 2, 2}, Case{3, 2, 2, 3}, Case{1, 2, 2, 2}, Case{2, 0, 3, 3}}) {
        SCOPED_TRACE(::testing::Message() << "current " << c.current << " target " << c.target);
        clearWorld();
        world(c.current, 1001);
        EXPECT_EQ(Advance_Truck_Status(kTruck, c.target, 0, 0, now, false), c.result);
        EXPECT_EQ(plan("TWP_STATUS").toInt(), c.statusAfter);
    }
}

// Two ways to have nothing to advance: truck 99 has no work-plan row, and truck 7 has one that
// names a docket no longer there. In the second case the truck's status must stay as well.
TEST_P(TruckStatusTest, TruckWithoutATripOrDocketGetsMinusOne) {
    statusTable();
    world(1, 1001);
    EXPECT_EQ(Advance_Truck_Status(99, 0, 0, 0, now, true), -1);
    exec("delete from XQ_SHIP_DOCK");
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 0, 0, now, true), -1);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 1);
}

// The stored time is the clock's, not the one passed in. An event ten minutes old is kept as
// given, as the first test shows; where the limit lies between the two is not fixed here.
TEST_P(TruckStatusTest, AnEventTimeTwoDaysOldBecomesNow) {
    statusTable();
    world(1, 1001);
    Advance_Truck_Status(kTruck, 0, 0, 0, now.addDays(-2), false);
    EXPECT_NEAR(docket("SHD_LEAVE_PLANT").toDouble(), now.days(), 1e-8);
}

// The step reads 1001 and its guard then finds 1007, so the docket update matches no row and is
// skipped as a whole, SHD_LEAVE_PLANT included. The truck still moves to 2, so the two rows may
// disagree after a call that returned normally.
TEST_P(TruckStatusTest, DocketChangedMeanwhileStaysAndTheTruckMoves) {
    statusTable();
    world(1, 1001);
    // Another program's change lands between the read and the docket update: here a trigger on the
    // work-plan write that comes first.
    if (isPg()) {
        // PostgreSQL triggers call a function, hence two statements here and one in the other
        // branch. The return value of an "after" trigger is ignored, so null will do.
        exec("create function other_program() returns trigger as $$ begin update XQ_SHIP_DOCK set SHD_STATUS "
             "= 1007;"
             " return null; end $$ language plpgsql");
        // The trigger fires only for an update that sets TWP_NEXT_STATUS_TIME. The test thus
        // relies on the step writing that column before it touches the docket.
        exec("create trigger other_program after update of TWP_NEXT_STATUS_TIME on XQ_TRC_WORK_PLAN"
             " for each row execute function other_program()");
    } else {
        rawExec("create trigger other_program after update of TWP_NEXT_STATUS_TIME on XQ_TRC_WORK_PLAN"
                " begin update XQ_SHIP_DOCK set SHD_STATUS = 1007; end");
    }
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 0, 0, now, false), 2);
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 2);
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 1007);
    EXPECT_EQ(docket("SHD_LEAVE_PLANT").toDouble(), 0.0);
}

// The step reads 1 and the trigger then makes it 1001. As 1001 modulo 1000 is still 1, the guard
// lets the update through, and the new status is built from the 1 that was read: 4, not 1004.
TEST_P(TruckStatusTest, ExportMarkAddedMeanwhileDoesNotStopTheDocket) {
    statusTable();
    world(1, 1);
    if (isPg()) {
        exec("create function exporter() returns trigger as $$ begin update XQ_SHIP_DOCK set SHD_STATUS = "
             "SHD_STATUS + 1000;"
             " return null; end $$ language plpgsql");
        exec("create trigger exporter after update of TWP_NEXT_STATUS_TIME on XQ_TRC_WORK_PLAN"
             " for each row execute function exporter()");
    } else {
        rawExec("create trigger exporter after update of TWP_NEXT_STATUS_TIME on XQ_TRC_WORK_PLAN"
                " begin update XQ_SHIP_DOCK set SHD_STATUS = SHD_STATUS + 1000; end");
    }
    Advance_Truck_Status(kTruck, 0, 0, 0, now, false);
    // The guard compares the status modulo 1000; the update writes from the value it read.
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 4);
}

TEST_P(TruckStatusTest, ColumnNamesFromTheStatusTableAreChecked) {
    statusTable();
    // putValueLine adds to the line already there, so NEXT_STATUS and the docket digit from
    // statusTable still apply. As column text in an update this value would set two columns; it
    // has to be refused as one name.
    putValueLine(3230, 1, "Loading", {{"UPDATE_FIELDS", "SHD_STATUS = 0, SHD_QNT"}});
    // SHD_STATUS is a real docket column and is still refused as a place for a position. Had it
    // been accepted, the third argument, 5, would have replaced the status checked below.
    putValueLine(3230, 2, "To site",
                 {{"UPDATE_EXPCTD_FIELDS", "SHD_NO_SUCH_COLUMN"},
                  {"LOCATION_NS_FN", "ABC"},
                  {"LOCATION_EW_FN", "SHD_STATUS"}});
    world(1, 1003);
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 5, 6, now, false), 2);
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 1004);
    EXPECT_EQ(docket("SHD_QNT").toDouble(), 0.0);
    // Three refused names are reported; "ABC" names no column and is not.
    EXPECT_EQ(sink->messages.filter("Not a docket column").size(), 3)
        << sink->messages.join(" | ").toStdString();
}

// Each decimal digit of the method adds one duration to the fixed 120 seconds. 741 is read as 1,
// 4, 7: production 300, trip 1800 and return 1500, together 3720 seconds. In 408 only the 4 adds
// anything, and a negative method adds nothing.
TEST_P(TruckStatusTest, ExpectedDurationDigitsFromTheLowest) {
    // Production 300 s for 8 units (10 s a unit and 60 s set-up, 20 s a unit of loading), the trip 30
    // minutes, the return 25.
    struct Case {
        int method;
        double seconds;
    };
    for (const Case& c :
         {Case{741, 120 + 300 + 30 * 60 + 25 * 60}, Case{408, 120 + 30 * 60}, Case{-5, 120},
          Case{3, 120 + 15 + 45}, Case{5, 120 + 600 + 8 * 90}, Case{6, 120 + 240}, Case{2, 120 + 160}}) {
        SCOPED_TRACE(c.method);
        // The status table changes with every case, so the old lines are deleted and the process
        // state is reset before statusTable writes the new ones.
        exec("delete from XQVALUES");
        clearWorld();
        restartProcessState();
        statusTable(c.method);
        world(1, 1001);
        Advance_Truck_Status(kTruck, 0, 0, 0, now, false);
        // The event is now, so the next status time less now is the bare duration.
        EXPECT_NEAR(seconds(plan("TWP_NEXT_STATUS_TIME").toDouble() - now.days()), c.seconds, 0.01);
    }
}

// Status 42 has no line in the table, so no next status can be found. The call reports this and
// returns -1 before either row is touched.
TEST_P(TruckStatusTest, UnknownStatusIsReportedAndWritesNothing) {
    statusTable();
    world(42, 1003);
    EXPECT_EQ(Advance_Truck_Status(kTruck, 0, 0, 0, now, false), -1);
    EXPECT_FALSE(sink->messages.filter("NEXT_STATUS").isEmpty()) << sink->messages.join(" | ").toStdString();
    EXPECT_EQ(plan("TWP_STATUS").toInt(), 42);
    EXPECT_EQ(docket("SHD_STATUS").toInt(), 1003);
}

// Two threads each go twice round the same six trucks, which makes four calls per truck for the
// four steps to closing. If both read the same status and both stepped, a result would appear
// twice and another would be absent.
TEST_P(TruckStatusTest, TwoProgramsAdvancingTheSameTrucksTakeTurns) {
    statusTable();
    world(1, 1001);
    // More trucks on the same road.
    for (int t = 1; t <= 5; ++t) {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_STATUS", "SHD_CUST_CODE", "SHD_SITE"},
                  {kDocketPlant, kDocket + t, kPlant, 1001, kCustomer, kSite});
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_QTY", "TWP_SD_PLANT",
                   "TWP_SD_NUMBER", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER"},
                  {100 + t, 0, 1, kPlant, 8.0, kDocketPlant, kDocket + t, kOrderPlant, kOrder});
    }
    QList<int> trucks{kTruck, 101, 102, 103, 104, 105};
    // Each thread fills its own vector, so no lock is needed; both are read only after the joins.
    std::vector<int> resultsA, resultsB;
    std::atomic<bool> failed{false};
    auto program = [&](std::vector<int>& results) {
        // An exception that leaves a thread's function ends the whole process, so it is caught
        // here and turned into a test failure.
        try {
            for (int round = 0; round < 2; ++round)
                for (int t : trucks)
                    results.push_back(t * 100 + Advance_Truck_Status(t, 0, 0, 0, now, true));
        } catch (const std::exception& e) {
            failed = true;
            ADD_FAILURE() << e.what();
        }
    };
    std::thread a([&] { program(resultsA); });
    std::thread b([&] { program(resultsB); });
    a.join();
    b.join();
    ASSERT_FALSE(failed);
    // Four steps per truck in all, each taken once: 1 -> 2 -> 3 -> 4 -> closed (5).
    QList<int> all;
    for (int r : resultsA)
        all << r;
    for (int r : resultsB)
        all << r;
    // Which thread takes which step varies from run to run, so only the sorted results can be
    // compared. Truck and status share one number: truck 7 reaching 3 gives 703, and a refused
    // call would give 699, which matches nothing expected.
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int t : trucks)
        for (int s : {2, 3, 4, 5})
            expected << t * 100 + s;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(
        scalar("select count(*) from XQ_TRC_WORK_PLAN where TWP_STATUS <> 0 or TWP_SD_NUMBER <> 0").toInt(),
        0);
    EXPECT_EQ(scalar("select count(*) from XQ_SHIP_DOCK where SHD_STATUS <> 9").toInt(), 0);
}

// --- the schedule of a planned load

TEST_P(TruckStatusTest, ScheduleOfAPlannedLoad) {
    statusTable();
    world(0, 1001);
    struct Case {
        bool computeAll;
        int toSite, atSite, back;
    };
    // Status 0 (production 300 s, loading 160 s) counts only when everything is computed; status 1
    // cleans the plant (45 s; no truck yet), 2 drives 30 minutes, 3 pours (600 + 8 x 90 s), 4 returns
    // in 25 minutes.
    for (const Case& c :
         {Case{false, 45 + 1800, 1320, 1500}, Case{true, 300 + 160 + 45 + 1800, 1320, 1500}}) {
        SCOPED_TRACE(c.computeAll);
        TruckSchedule s;
        const int total =
            Calc_Truck_Schedule(0, kPlant, 0, kOrderPlant, kOrder, 0, 0, 0, 0, 8, now, c.computeAll, s);
        EXPECT_EQ(s.secondsToSite, c.toSite);
        EXPECT_EQ(s.secondsAtSite, c.atSite);
        EXPECT_EQ(s.secondsBack, c.back);
        EXPECT_EQ(total, c.toSite + c.atSite + c.back);
    }
    // Truck_Schedule_Status reads what the last calculation left behind. The expected start
    // includes production and loading because the case with computeAll true runs last.
    const TSchedule_obj* arrive = Truck_Schedule_Status(3);
    ASSERT_NE(arrive, nullptr);
    EXPECT_NEAR(seconds(arrive->start_time.days() - now.days()), 300 + 160 + 45 + 1800, 0.01);
}

TEST_P(TruckStatusTest, ScheduleCountsAnUnknownTripAsHalfAnHourAndZeroQuantityAsTheAverageTruck) {
    statusTable();
    world(0, 1001);
    // With no distance row both directions count 1800 seconds. The way back shows it best, since
    // the deleted row gave 25 minutes.
    exec("delete from XQ_SITE_DISTANCE");
    TruckSchedule s;
    // The site given directly, a quantity of 0: 9 units (the setting is 0, which means 9).
    setIni(QByteArray("[GENERAL]\ndb_def=") + definitionPath().toUtf8() +
           "\n[CONCRETE]\nAVARAGE_TRUCK_SIZE=0\n");
    Load_Concrete_Settings();
    Calc_Truck_Schedule(0, kPlant, 0, kOrderPlant, kOrder, kCustomer, 0, kSite, 0, 0, now, false, s);
    EXPECT_EQ(s.secondsToSite, 45 + 1800);
    EXPECT_EQ(s.secondsBack, 1800);
    EXPECT_EQ(s.secondsAtSite, 600 + 9 * 90);
}

// Neither an order number that does not exist nor order 0 without a customer and site gives
// anything to calculate, so the total is 0 even with computeAll.
TEST_P(TruckStatusTest, ScheduleWithoutAnOrderIsZero) {
    statusTable();
    world(0, 1001);
    TruckSchedule s;
    EXPECT_EQ(Calc_Truck_Schedule(0, kPlant, 0, kOrderPlant, 12345, 0, 0, 0, 0, 8, now, true, s), 0);
    EXPECT_EQ(Calc_Truck_Schedule(0, kPlant, 0, 0, 0, 0, 0, 0, 0, 8, now, true, s), 0);
}

TEST_P(TruckStatusTest, ALoopingChainIsCutAndReported) {
    statusTable();
    // Status 4 now leads back to 1, which the walk has already passed. Its return time is counted
    // once and the loop is reported once.
    putValueLine(3230, 4, "Returning", {{"NEXT_STATUS", 1}});
    world(0, 1001);
    TruckSchedule s;
    Calc_Truck_Schedule(0, kPlant, 0, kOrderPlant, kOrder, 0, 0, 0, 0, 8, now, false, s);
    EXPECT_EQ(s.secondsBack, 1500);
    EXPECT_EQ(sink->messages.filter("loops").size(), 1);
}

TEST_P(TruckStatusTest, StatusesFromTenOnAreNotPartOfTheSchedule) {
    statusTable();
    putValueLine(3230, 2, "To site", {{"NEXT_STATUS", 12}});
    // If status 12 took part, its method 4 would add a second trip of 30 minutes. The walk ends
    // there instead, so status 3 behind it is not reached either and the time at the site stays 0.
    putValueLine(3230, 12, "Detour", {{"NEXT_STATUS", 3}, {"EXPECTED_TIME_CALC_METHOD", 4}});
    world(0, 1001);
    TruckSchedule s;
    Calc_Truck_Schedule(0, kPlant, 0, kOrderPlant, kOrder, 0, 0, 0, 0, 8, now, false, s);
    EXPECT_EQ(s.secondsToSite, 45 + 1800);
    EXPECT_EQ(s.secondsAtSite, 0);
    EXPECT_EQ(Truck_Schedule_Status(12), nullptr);
}

SOVRANE_DB_TEST(TruckStatusTest);

} // namespace truck_status_test

// The dispatcher step on the test plant: finished and not-yet-due orders leave the due queue, the work
// plan's finished rows move into the history, and the steps are installed into the main cycle.

#include "core/db/db_statements.h"
#include "plant/dispatcher_step.h"
#include "plant/plant_context.h"
#include "testsupport/plant_fixture.h"

#include <QStringList>

namespace dispatcher_step_test {

// Adds rows beside PlantTest's own plant data, calls the step's functions directly and judges them
// by reading the tables back. The helpers are bound to order kOrder and truck 101.
class DispatcherStep : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the update would run on a half-prepared database.
        if (HasFatalFailure())
            return;
        // There is no where clause, so each order already present starts as 'T' and another mark
        // read later was written after this point.
        exec("update XQ_ORDERS set COR_UPDATE_CENTER = 'T'");
    }

    // The column name is pasted into the SQL text, so it has to be a real column name and not a
    // value.
    QVariant queue(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_ACTIVE_ORDER where ACO_NUMBER = %2")
                          .arg(QLatin1String(column))
                          .arg(kOrder));
    }
    QVariant order(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_ORDERS where COR_NUMBER = %2")
                          .arg(QLatin1String(column))
                          .arg(kOrder));
    }
    // A work-plan row of truck 101 beside the fixture's current rows.
    void putPlanRow(int serial, int status, DateTime date, int gpsCode = 0) {
        // One date fills three columns: TWP_DATE and the start are the same moment, the end is 0.4
        // day (9 h 36 min) later. A row put at 0.25 therefore ends at 0.65. The history test
        // expects the constants here back, with TWP_PLANT 8 as the check-out plant.
        Insert_Row("XQ_TRC_WORK_PLAN",
                   {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DATE", "TWP_DISPATCHER",
                    "TWP_CHECKIN_PLANT", "TWP_DRIVER_CODE", "TWP_DRIVER_NAME", "TWP_TRIPS", "TWP_TOTAL_QTY",
                    "TWP_GPS_CODE", "TWP_START_DATETIME", "TWP_END_DATETIME"},
                   {101, serial, status, 8, date.days(), kDispatcher, kPlant, 44, "Dan Levi", 3, 24.5,
                    gpsCode, date.days(), date.addDays(0.4).days()});
    }
    // The date keeps its time of day, since the tests place several rows within one day and right
    // at its edges.
    void putHistory(DateTime date, int serial) {
        Insert_Row("XQ_TRC_WORK_PLAN_HIST", {"TWPH_DATE", "TWPH_TRUCK_ID", "TWPH_SERIAL"},
                   {date.days(), 101, serial});
    }
    int planRows(int serial) {
        return scalar(
                   QStringLiteral(
                       "select count(*) from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 101 and TWP_SERIAL = %1")
                       .arg(serial))
            .toInt();
    }
    // Counts the whole table, so the expected numbers rely on it being empty when a test starts.
    int historyRows() { return scalar("select count(*) from XQ_TRC_WORK_PLAN_HIST").toInt(); }
    // The filter keeps lines that contain the text anywhere, so whatever else the log writes on
    // the line does not matter.
    bool errorLogged(const QString& text) { return !readLines(path("err.log")).filter(text).isEmpty(); }
    // Midnight by the plant's clock; the tests add fractions of a day to it, so 0.25 is 06:00.
    static DateTime today() { return plantNow().datePart(); }
};

// Each case is one order and one queue row, stepped alone. The last three cases pin the limit:
// with 200 and 151 minutes the row goes back to 'F', but 200 with 149, or 149 with 200, leaves it
// 'T'. Both times must lie past 150.
TEST_P(DispatcherStep, FinishedAndNotYetDueOrders) {
    struct Case {
        const char* name;
        // When false, the queue row points to an order that is not in XQ_ORDERS; corActive is then
        // unused and the order's mark reads as an empty string.
        bool exists;
        const char* corActive;
        int reqMinutes, nextMinutes; // the order's requested time and its next load, from now
        bool updateMode;
        const char* active;       // the queue row after the step
        const char* updateCenter; // the order's head-office mark after it
    };
    // The ahead time is 30 minutes: an order is not due yet past 150 minutes.
    const Case cases[] = {
        {"an order still due stays", true, "T", 60, 30, false, "T", "T"},
        {"a deleted order is closed", false, "T", 60, 30, false, "C", ""},
        {"an order no longer active is closed", true, "F", 60, 30, false, "C", "F"},
        {"in update mode the order is marked by its centre", true, "F", 60, 30, true, "C", "G"},
        {"asked for and starting more than 150 minutes ahead: back to waiting", true, "T", 200, 151, false,
         "F", "F"},
        {"only the requested time that far ahead: stays", true, "T", 200, 149, false, "T", "T"},
        {"only the next load that far ahead: stays", true, "T", 149, 200, false, "T", "T"},
    };
    // The fixture's own queue rows would otherwise be judged in the same pass.
    exec("delete from XQ_ACTIVE_ORDER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number comes from the case's position, 600 for the first and 606 for the seventh.
        // They must differ because the orders of earlier cases stay in the table. The loop has to
        // take c by reference for the pointer difference to work.
        const int number = 600 + int(&c - cases);
        if (c.exists)
            Insert_Row("XQ_ORDERS",
                       {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_REQ_PLANT",
                        "COR_ACTIVE", "COR_UPDATE_CENTER", "COR_PRIORITY", "COR_STATUS"},
                       {kPlant, number, kDispatcher, minutesFromNow(c.reqMinutes).days(), kPlant, c.corActive,
                        "T", 5, 10});
        // The row starts as 'T' whatever the case, so 'C' or 'F' afterwards is the step's doing.
        // The next load time stands here alone; the order row has none.
        Insert_Row("XQ_ACTIVE_ORDER",
                   {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                    "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
                   {kPlant, number, kDispatcher, minutesFromNow(c.reqMinutes).days(), kPlant,
                    minutesFromNow(c.nextMinutes).days(), 1, "T"});
        Close_Finished_Orders(kDispatcher, c.updateMode);
        auto value = [&](const QString& sql) { return scalar(sql.arg(number)).toString(); };
        EXPECT_EQ(value("select ACO_ACTIVE from XQ_ACTIVE_ORDER where ACO_NUMBER = %1"), c.active);
        EXPECT_EQ(value("select COR_UPDATE_CENTER from XQ_ORDERS where COR_NUMBER = %1"), c.updateCenter);
        // Leaves the queue empty for the next case.
        exec(QStringLiteral("delete from XQ_ACTIVE_ORDER where ACO_NUMBER = %1").arg(number));
    }
}

// One pass over a queue of several orders: each row is judged by its own order.
TEST_P(DispatcherStep, EachQueueRowByItsOwnOrder) {
    exec("delete from XQ_ACTIVE_ORDER");
    // Live orders stand before and after the two that close, so a result carried over from one row
    // to the next, or a pass that ends at the first closed row, would show at 704.
    const struct {
        int number;
        bool exists;
        const char* corActive;
        const char* active;
    } rows[] = {{701, true, "T", "T"}, {702, false, "T", "C"}, {703, true, "F", "C"}, {704, true, "T", "T"}};
    for (const auto& r : rows) {
        if (r.exists)
            Insert_Row(
                "XQ_ORDERS",
                {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_REQ_PLANT", "COR_ACTIVE",
                 "COR_UPDATE_CENTER", "COR_PRIORITY", "COR_STATUS"},
                {kPlant, r.number, kDispatcher, minutesFromNow(60).days(), kPlant, r.corActive, "T", 5, 10});
        // All four rows get the same times, 60 and 30 minutes ahead, which leaves the order's
        // existence and its active flag as the one difference.
        Insert_Row("XQ_ACTIVE_ORDER",
                   {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                    "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
                   {kPlant, r.number, kDispatcher, minutesFromNow(60).days(), kPlant,
                    minutesFromNow(30).days(), 1, "T"});
    }
    Close_Finished_Orders(kDispatcher, false);
    for (const auto& r : rows)
        EXPECT_EQ(
            scalar(
                QStringLiteral("select ACO_ACTIVE from XQ_ACTIVE_ORDER where ACO_NUMBER = %1").arg(r.number))
                .toString(),
            r.active)
            << r.number;
}

// Three moves run one after another on the same tables, and the later ones build on the rows the
// earlier ones left.
TEST_P(DispatcherStep, WorkPlanHistory) {
    Plant().settings.Truck_Tracking_Mode = 2;
    // Collects the truck ids the step hands to its callback. The lambda holds the list by
    // reference, so it shows the calls of each move until it is cleared.
    QList<int> withdrawn;
    const auto remove = [&](int truckId) { withdrawn << truckId; };
    // A shift row carries its day's number as its serial, which is how this row belongs to
    // yesterday while the truck's current row has serial 0.
    const int yesterdaySerial = today().dayNumber() - 1;

    // A shift row of yesterday still working is closed, copied and deleted; its truck is not withdrawn.
    putPlanRow(yesterdaySerial, 2, today().addDays(-1).addDays(0.25), 55);
    // A removed truck's row goes without history.
    putPlanRow(7, 101, today());
    Move_Work_Plan_To_History(remove);
    EXPECT_EQ(planRows(yesterdaySerial), 0);
    EXPECT_EQ(planRows(7), 0);
    EXPECT_EQ(planRows(0), 1) << "the truck's current row stays";
    EXPECT_TRUE(withdrawn.isEmpty());
    // Fatal, because the fields below are read from that single row.
    ASSERT_EQ(historyRows(), 1);
    auto q = Open_Sql(QStringLiteral("select TWPH_DATE, TWPH_SERIAL, TWPH_DISPATCHER, TWPH_CHECKIN_PLANT,"
                                     " TWPH_CHECKOUT_PLANT, TWPH_DRIVER_CODE, TWPH_DRIVER_NAME, TWPH_TRIPS,"
                                     " TWPH_TOTAL_QTY, TWPH_END_DATETIME from XQ_TRC_WORK_PLAN_HIST"));
    // Yesterday at 06:00 is today - 1 + 0.25 = today - 0.75. The tolerance of 1e-9 day is less
    // than a tenth of a millisecond.
    EXPECT_NEAR(q->FieldByName("TWPH_DATE").AsFloat(), today().addDays(-0.75).days(), 1e-9);
    // The history row does not keep the plan row's day number: its day had no history yet, so the
    // serial is 0.
    EXPECT_EQ(q->FieldByName("TWPH_SERIAL").AsInteger(), 0);
    EXPECT_EQ(q->FieldByName("TWPH_DISPATCHER").AsInteger(), kDispatcher);
    EXPECT_EQ(q->FieldByName("TWPH_CHECKIN_PLANT").AsInteger(), kPlant);
    EXPECT_EQ(q->FieldByName("TWPH_CHECKOUT_PLANT").AsInteger(), 8);
    EXPECT_EQ(q->FieldByName("TWPH_DRIVER_CODE").AsInteger(), 44);
    EXPECT_EQ(q->FieldByName("TWPH_DRIVER_NAME").AsString(), "Dan Levi");
    EXPECT_EQ(q->FieldByName("TWPH_TRIPS").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(q->FieldByName("TWPH_TOTAL_QTY").AsFloat(), 24.5);
    // The start at -0.75 plus the 0.4 day of putPlanRow gives -0.35.
    EXPECT_NEAR(q->FieldByName("TWPH_END_DATETIME").AsFloat(), today().addDays(-0.35).days(), 1e-9);

    // A row of today that ended: its truck is withdrawn from the tracking server, and the day's second
    // history row takes the serial of the first.
    putHistory(today().addDays(0.1), 4);
    putPlanRow(today().dayNumber(), 100, today().addDays(0.3), 55);
    Move_Work_Plan_To_History(remove);
    EXPECT_EQ(withdrawn, QList<int>{101});
    EXPECT_EQ(planRows(today().dayNumber()), 0);
    // The limit of 0.2 lies between the row put by hand at 0.1 and the moved one at 0.3, so the
    // moved one is read. Seventeen digits carry the double into the SQL text without loss.
    EXPECT_EQ(scalar(QStringLiteral("select TWPH_SERIAL from XQ_TRC_WORK_PLAN_HIST where TWPH_DATE > %1")
                         .arg(today().addDays(0.2).days(), 0, 'g', 17))
                  .toInt(),
              4);

    // Without tracking mode 2 nobody is withdrawn.
    Plant().settings.Truck_Tracking_Mode = 1;
    // The list still holds 101 from the move before.
    withdrawn.clear();
    putPlanRow(today().dayNumber(), 100, today().addDays(0.4), 55);
    Move_Work_Plan_To_History(remove);
    EXPECT_TRUE(withdrawn.isEmpty());
    // The tracking mode decides about the withdrawal alone; the row leaves the plan either way.
    EXPECT_EQ(planRows(today().dayNumber()), 0);
}

// Two rows are put so that the second shows the step going on after the first insert has failed.
TEST_P(DispatcherStep, AFailingHistoryRowIsLoggedAndTheRowStillGoes) {
    refuseWrites("insert", "XQ_TRC_WORK_PLAN_HIST");
    putPlanRow(9, 100, today().addDays(0.2));
    putPlanRow(10, 100, today().addDays(0.3));
    Move_Work_Plan_To_History({});
    EXPECT_TRUE(errorLogged("Failed to write to XQ_TRC_WORK_PLAN_HIST Code : 19"));
    EXPECT_EQ(planRows(9), 0);
    EXPECT_EQ(planRows(10), 0);
    // Confirms that the inserts were really refused, so the plan rows went without any history.
    EXPECT_EQ(historyRows(), 0);
}

// A day runs from its midnight up to, but not including, the next. The neighbours carry 9 and 8,
// both above the day's 5, so a wrong edge on either side would change the answer.
TEST_P(DispatcherStep, HighestHistorySerialOfADay) {
    putHistory(today(), 2); // midnight belongs to the day
    putHistory(today().addDays(0.5), 5);
    putHistory(today().addDays(1), 9);       // the next midnight does not
    putHistory(today().addDays(-0.0001), 8); // nor the last moment of the day before
    struct Case {
        const char* name;
        int truckId;
        // Holds a time of day, such as 0.9, so the function has to find the day's limits itself.
        DateTime day;
        int serial;
    };
    const Case cases[] = {
        {"the day's highest", 101, today().addDays(0.9), 5},
        {"another truck has none", 102, today().addDays(0.9), 0},
        {"a day without rows", 101, today().addDays(3), 0},
        {"the next day", 101, today().addDays(1.2), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Get_Max_Hist_Serial(c.truckId, c.day), c.serial);
    }
}

// The row dated yesterday noon goes from 2 to 100, while the one of 02:24 today keeps its status:
// the day is what counts, not the hours passed.
TEST_P(DispatcherStep, DailyStepEndsOldPlannedRows) {
    putPlanRow(1, 2, today().addDays(-0.5));
    putPlanRow(2, 2, today().addDays(0.1));
    Daily_Step(kDispatcher);
    EXPECT_EQ(
        scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 101 and TWP_SERIAL = 1").toInt(),
        100);
    EXPECT_EQ(
        scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 101 and TWP_SERIAL = 2").toInt(),
        2);
}

TEST_P(DispatcherStep, TheCycleRunsTheInstalledSteps) {
    // A waiting order that became due is woken and dispatched in the same step.
    exec("delete from XQ_SHD_TEMP");
    exec("update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'A', COR_CURR_QNT = 30, COR_FREQ = 0");
    // Two minutes ahead is far inside the 150-minute limit, so this waiting row counts as due.
    exec(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'F', ACO_NEXT_SUPP_REQ = %1")
             .arg(minutesFromNow(2).days(), 0, 'g', 17));
    putPlanRow(3, 100, today().addDays(0.2));

    // The single step changes nothing.
    const QString snapshot = QStringLiteral(
        "select (select count(*) from XQ_SHD_TEMP) + (select count(*) from XQ_TRC_WORK_PLAN) * 100 +"
        " (select count(*) from XQ_ACTIVE_ORDER where ACO_ACTIVE = 'T') * 10000");
    // The query packs three counts into one number: no requests, 2 plan rows and no active row
    // give 200. They stay apart while the first two are below 100.
    const int before = scalar(snapshot).toInt();
    Dispatcher_Step_Single(kDispatcher);
    EXPECT_EQ(scalar(snapshot).toInt(), before);

    // The calls below go through Plant().steps, so the functions have to be installed first.
    Install_Dispatcher_Steps();
    PlantCycleSteps& s = Plant().steps;
    s.Dispatcher_Step(kDispatcher);
    EXPECT_EQ(queue("ACO_ACTIVE").toString(), "T");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQ_SHD_TEMP where SDT_ORDER_NO = %1").arg(kOrder))
                  .toInt(),
              1);
    // The installed step takes no callback, unlike the function called directly in the tests
    // above.
    s.Move_Work_Plan_To_History();
    EXPECT_EQ(planRows(3), 0);
    EXPECT_EQ(historyRows(), 1);
}

SOVRANE_DB_TEST(DispatcherStep);

} // namespace dispatcher_step_test

// Reading a plan's orders and trucks from the database, and refreshing it on the worker thread.

#include "core/db/schema_step.h"
#include "core/dispatch/time_frames.h"
#include "core/values/value_readers.h"
#include "dispatch/planning/plan_refresh.h"
#include "dispatch/tests/plan_fixture.h"

#include <QCoreApplication>
#include <QSet>

// Checks what a plan holds after being read from the database: rows for orders, trucks, shifts and
// loads on the road are inserted, a plan is built, and its lists and per-minute counts are
// compared. The usual path is makePlan, Build_Order_objects, Get_Trucks and Recalc_objects,
// bundled in readPlan, while some tests call the steps themselves. The plant list, the clock and
// the inserted rows are shared state, so a test sets them before it makes the plan. The last test
// runs the same work on a worker and expects the result of a direct Refresh_Plan call.
class PlanReadTest : public PlanTest {
protected:
    // The base fixture is set up first, since the plant and the clock are added to what it
    // prepares. The constants below are member initialisers, so they already have their values
    // when setNow reads one here.
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        setNow(now);
    }
    // Two hours before the plan starts. Expected values depend on this: the order ending at 09:00
    // has 180 minutes left when counted from here, not from the plan's 08:00.
    const DateTime now = at(2026, 12, 15, 6);
    const DateTime start = at(2026, 12, 15, 8);

    // A plan of plant 1 from 08:00 read fully.
    std::unique_ptr<TXQ_Plan_obj> readPlan(DateTime* result = nullptr) {
        // Orders come first, then trucks, and the recalculation last, because the per-minute
        // counts are made from both lists. The time that Build_Order_objects returns is handed out
        // through result for the tests that check the earliest load.
        auto plan = makePlan(start, 10, 15);
        const DateTime first = plan->Build_Order_objects(0, 0, true);
        if (result)
            *result = first;
        plan->Get_Trucks();
        plan->Recalc_objects(false);
        return plan;
    }
};

// With no frequency of its own, an order spreads its loads over the time left, using the average
// truck of 9. For 50 ordered and 10 supplied, 40 remain, which is 5 loads, and 180 minutes / 5
// gives 36. Once the termination has passed, the span runs from the requested time instead: 03:00
// to 05:00 is 120 minutes, and 120 / 5 gives 24. A request later than the termination leaves no
// span, so the spacing falls back to ten minutes.
TEST_P(PlanReadTest, TheSpacingComesFromTheOrderTheTerminationOrTenMinutes) {
    struct Case {
        const char* name;
        int freq;
        DateTime terminate, reqDate;
        double scheduled, prodSupp, prodQty;
        int expectedMinutes;
    };
    const Case cases[] = {
        {"the order's own", 25, DateTime(), at(2026, 12, 15, 8), 40, 0, 40, 25},
        {"40 left in 3 hours by 9", 0, at(2026, 12, 15, 9), at(2026, 12, 15, 8), 50, 10, 50, 36},
        {"one load left: a minute", 0, at(2026, 12, 15, 9), at(2026, 12, 15, 8), 20, 12, 20, 1},
        {"termination passed, asked before it: 45 in 5 loads over 2 hours", 0, at(2026, 12, 15, 5),
         at(2026, 12, 15, 3), 45, 0, 45, 24},
        {"termination passed, asked after it", 0, at(2026, 12, 15, 5), at(2026, 12, 15, 5, 30), 40, 0, 40,
         10},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSpec o;
        // The number goes up with every case because the lookup key is plant and order number, as
        // in "1:3" for the third case.
        o.number = ++number;
        o.freq = c.freq;
        o.terminate = c.terminate;
        o.reqDate = c.reqDate;
        o.scheduledQty = c.scheduled;
        o.prodQtySupp = c.prodSupp;
        o.prodQty = c.prodQty;
        o.nextSupp = at(2026, 12, 15, 8, 30);
        addOrder(o);
        const auto plan = readPlan();
        const TXq_Order_Obj* order =
            plan->Active_orders_list_Plan_obj.find(QStringLiteral("1:%1").arg(number));
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->Freq_mins, c.expectedMinutes);
        // Removes the order so that the plan of the next case reads just its own row.
        exec("delete from XQ_ACTIVE_ORDER");
    }
}

// The stored maximum is in hundredths: 1000 gives 10 and 750 gives 7.5. Both 0 and 99 are too
// small to be taken as a load size, so the average truck of 9 is used. The first load must have
// the same quantity, which shows that the size reaches the load list and not just the order.
TEST_P(PlanReadTest, TheLoadSizeIsTheOrdersMaximumOrTheAverageTruck) {
    struct Case {
        int maxLoadSize;
        double expected;
    };
    int number = 0;
    for (const Case& c : {Case{1000, 10}, Case{99, 9}, Case{0, 9}, Case{750, 7.5}}) {
        SCOPED_TRACE(c.maxLoadSize);
        OrderSpec o;
        o.number = ++number;
        o.maxLoadSize = c.maxLoadSize;
        o.nextSupp = at(2026, 12, 15, 9);
        addOrder(o);
        const auto plan = readPlan();
        const TXq_Order_Obj* order =
            plan->Active_orders_list_Plan_obj.find(QStringLiteral("1:%1").arg(number));
        ASSERT_NE(order, nullptr);
        EXPECT_DOUBLE_EQ(order->Load_size, c.expected);
        EXPECT_DOUBLE_EQ(order->Load_List.at(0)->Qnt, c.expected);
        exec("delete from XQ_ACTIVE_ORDER");
    }
}

// One row per reason to take or leave an order, all read into a single plan. A waiting order is
// taken like a due one, while closed, finished, too late or foreign ones are left out. An order
// that is fully supplied still appears, but without loads to plan.
TEST_P(PlanReadTest, WhichQueueRowsThePlanTakes) {
    struct Row {
        int number;
        DateTime next;
        const char* active;
        int status;
        int reqPlant;
        double qnt, qntSupp;
    };
    const Row rows[] = {
        {1, at(2026, 12, 15, 9), "T", 2, 1, 30, 0},   // due
        {2, at(2026, 12, 15, 10), "F", 2, 1, 30, 0},  // waiting
        {3, at(2026, 12, 15, 9), "C", 2, 1, 30, 0},   // closed
        {4, at(2026, 12, 15, 19), "T", 2, 1, 30, 0},  // after the plan's end
        {5, at(2026, 12, 15, 9), "T", 100, 1, 30, 0}, // finished order
        {6, at(2026, 12, 15, 9), "T", 2, 11, 30, 0},  // supplied by another plant
        {7, at(2026, 12, 15, 9), "T", 2, 1, 0, 0},    // quantity 0: nothing counts as supplied
        {8, at(2026, 12, 15, 9), "T", 2, 1, 30, 30},  // all supplied: only trucks on the road
        {9, at(2026, 12, 15, 7), "T", 2, 1, 30, 0},   // next load before the plan
    };
    // Plant 11 exists in the database but is not in the plan's list, so order 6 is left out
    // because of its supplying plant and not because that plant is unknown.
    plantWithAllDayFrame(11, 2);
    for (const Row& r : rows) {
        OrderSpec o;
        o.number = r.number;
        o.nextSupp = r.next;
        // 0.02 of a day is 28.8 minutes, so the requested time on site follows the next load by
        // about half an hour.
        o.reqDate = r.next.addDays(0.02);
        o.active = QString::fromLatin1(r.active);
        o.status = r.status;
        o.reqPlant = r.reqPlant;
        o.qnt = r.qnt;
        o.qntSupp = r.qntSupp;
        addOrder(o);
    }
    DateTime first;
    const auto plan = readPlan(&first);
    // The keys are gathered in a set because the test is about which orders are taken, not about
    // their sequence in the list.
    QSet<QString> keys;
    for (int i = 0; i < plan->Active_orders_list_Plan_obj.size(); ++i)
        keys.insert(plan->Active_orders_list_Plan_obj.key(i));
    EXPECT_EQ(keys, (QSet<QString>{"1:1", "1:2", "1:7", "1:8", "1:9"}));
    EXPECT_TRUE(plan->Active_orders_list_Plan_obj.find("1:8")->Load_List.empty());
    EXPECT_FALSE(plan->Active_orders_list_Plan_obj.find("1:7")->Load_List.empty());
    const TXq_Order_Obj* early = plan->Active_orders_list_Plan_obj.find("1:9");
    // A next load before the plan is moved to just after its start: 07:00 becomes 08:00 plus
    // 0.000001 day, less than a tenth of a second. The tolerance of 1e-9 is a thousand times finer
    // than that offset, so a load placed exactly on the start would fail.
    EXPECT_NEAR(early->Next_Load_Req_DateTime.days(), start.days() + 0.000001, 1e-9);
    EXPECT_GE(early->Next_Arrive_Req_DateTime, early->Next_Load_Req_DateTime);
    // The moved order 9 is also the earliest load of the plan, so the returned time is its
    // adjusted one and not the 07:00 stored in the row.
    EXPECT_NEAR(first.days(), start.days() + 0.000001, 1e-9);
    // The index kept in the order must match its position in the list, even though some rows read
    // from the queue were skipped.
    for (int i = 0; i < plan->Active_orders_list_Plan_obj.size(); ++i)
        EXPECT_EQ(plan->Active_orders_list_Plan_obj.at(i)->order_index_in_list, i);
}

TEST_P(PlanReadTest, AnOrderListedTwiceIsAddedOnceAndNothingFoundGivesNoTime) {
    DateTime first;
    auto plan = makePlan(start, 10, 15);
    // No order has been inserted yet, so the result is the marker for "no load" and not the plan
    // start or zero. Callers have to test for it before using the value as a time.
    EXPECT_EQ(plan->Build_Order_objects(0, 0, true).days(), kNoPlannedLoad);

    // The plant twice in the plan's list reads the order twice.
    TDestination_obj again = plants[0].second;
    plants.append({QStringLiteral("1"), again});
    OrderSpec o;
    o.nextSupp = at(2026, 12, 15, 9);
    o.reqDate = at(2026, 12, 15, 9, 30);
    addOrder(o);
    // A new plan is made because the plant list has changed since the first one was built.
    plan = makePlan(start, 10, 15);
    first = plan->Build_Order_objects(0, 0, true);
    EXPECT_EQ(plan->Active_orders_list_Plan_obj.size(), 1);
    EXPECT_NEAR(first.days(), at(2026, 12, 15, 9).days(), 1e-9);
    // A second read without clearing keeps the order once and yields nothing new.
    EXPECT_EQ(plan->Build_Order_objects(1, 1, false).days(), kNoPlannedLoad);
    EXPECT_EQ(plan->Active_orders_list_Plan_obj.size(), 1);
}

// Three trucks differ in one thing at a time: truck 1 is active at the plan's plant, truck 2
// belongs to another plant, and truck 3 has a status that keeps it out. Without a shift the truck
// gets ST_Status 0 and the full range of minutes, 1 to 1440.
TEST_P(PlanReadTest, OnlyActiveTrucksOfThePlansPlantsAreRead) {
    plantWithAllDayFrame(11, 2);
    addTruck(1, 1);
    addTruck(2, 11);
    addTruck(3, 1, 2); // in the garage
    const auto plan = readPlan();
    ASSERT_EQ(plan->Trucks_list_Plan_obj.size(), 1);
    const Txq_schdl_truck_obj& t = *plan->Trucks_list_Plan_obj.at(0);
    EXPECT_EQ(t.ST_truck_Id, 1);
    EXPECT_EQ(t.ST_Truck_Lnum, QStringLiteral("T-1"));
    EXPECT_EQ(t.ST_Status, 0);
    EXPECT_EQ(t.St_First_minute, 1);
    EXPECT_EQ(t.St_Last_minute, 1440);
    // Without a work-plan row it is free all day.
    EXPECT_EQ(plan->Main_List[1]->Trucks_availability_by_minute[1440], 1);

    // Points the plan's single plant entry at plant 11, so the same rows now give truck 2 and no
    // longer truck 1. This shows that the filter follows the plan's list.
    plants[0].second.Btt_Plant = 11;
    const auto other = readPlan();
    ASSERT_EQ(other->Trucks_list_Plan_obj.size(), 1);
    EXPECT_EQ(other->Trucks_list_Plan_obj.at(0)->ST_truck_Id, 2);
}

TEST_P(PlanReadTest, ATrucksStatusColourIsReadAsTheStoredNumber) {
    putValueLine(3602, 1, "Working", {{"ACTIVE", true}, {"COLOR", 0x00ff00}});
    addTruck(1, 1);
    const auto plan = readPlan();
    ASSERT_EQ(plan->Trucks_list_Plan_obj.size(), 1);
    EXPECT_EQ(plan->Trucks_list_Plan_obj.at(0)->ST_truck_Status_color, 0x00ff00u);
}

TEST_P(PlanReadTest, AFreshInstallationsTruckStatusesPlanItsTrucks) {
    // The statuses as an installation gets them, without the fixture's own lines.
    exec("delete from XQVALUES where TABLEID = 3602");
    // Limits the schema step to one table. It must run after the delete above, because the lines
    // it writes are the ones under test.
    Run_Schema_Step(0, {"XQVALUES"});
    struct Case {
        int truck;
        const char* name;
        QVariant status; // a null: entered without one
        bool planned;
    };
    // A truck is left out if its status line is inactive or if there is no line for its status. A
    // truck without a status is planned, so null must not be treated like an unknown number.
    const Case cases[] = {
        {1, "entered without a status", QVariant(), true},
        {2, "status 0", 0, true},
        {3, "status 1, the one the work plan's truck list offers", 1, true},
        {4, "an inactive status", 9, false},
        {5, "a status the installation has no line for", 7, false},
    };
    // Added after the schema step, so the installation's lines are complete and number 9 is a line
    // that exists but is inactive. Status 7 gets no line on purpose.
    putValueLine(3602, 9, "Out of service", {{"ACTIVE", false}});
    for (const Case& c : cases) {
        // The row is inserted directly and leaves the status column out, because addTruck takes an
        // int and would store a number.
        if (c.status.isNull())
            insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_DEF_PLANT", "TRU_NET_QNT"},
                      {c.truck, QStringLiteral("T-%1").arg(c.truck), 1, 9.0});
        else
            addTruck(c.truck, 1, c.status.toInt());
    }
    const auto plan = readPlan();
    for (const Case& c : cases)
        EXPECT_EQ(plan->Trucks_list_Plan_obj.find(QString::number(c.truck)) != nullptr, c.planned) << c.name;
    EXPECT_EQ(plan->Trucks_list_Plan_obj.size(), 3);
    // An unknown or missing status must be handled silently: the plan may skip the truck but not
    // raise a message.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(PlanReadTest, AShiftIsCutToThePlanDay) {
    struct Case {
        const char* name;
        DateTime shiftStart, shiftEnd;
        int first, last;
        DateTime start, end;
    };
    const DateTime day = at(2026, 12, 16);
    const DateTime planStart = at(2026, 12, 16, 5);
    // Minutes count from the plan start at 05:00, so 06:00 is 60 and 14:00 is 540. A shift that
    // began earlier starts at minute 1, and the 60 minutes left until 06:00 give 61. One that is
    // wholly past keeps its length: 1 plus 120 gives 121. Cutting affects the minutes more than
    // the times: the 04:00 start and the end at 12:00 on the next day stay as stored.
    const Case cases[] = {
        {"06:00 to 14:00", at(2026, 12, 16, 6), at(2026, 12, 16, 14), 60, 540, at(2026, 12, 16, 6),
         at(2026, 12, 16, 14)},
        // Counted from the plan start to its end, not for its whole length from the plan start.
        {"began before the plan", at(2026, 12, 16, 4), at(2026, 12, 16, 6), 1, 61, at(2026, 12, 16, 4),
         at(2026, 12, 16, 6)},
        {"ended before the plan: as long, from the start", at(2026, 12, 16, 1), at(2026, 12, 16, 3), 1, 121,
         planStart, at(2026, 12, 16, 7)},
        {"ends before it starts: the whole day", at(2026, 12, 16, 12), at(2026, 12, 16, 10), 1, 1440,
         planStart, planStart.addDays(1)},
        {"past the plan day", at(2026, 12, 16, 6), at(2026, 12, 17, 12), 60, 1440, at(2026, 12, 16, 6),
         at(2026, 12, 17, 12)},
    };
    addTruck(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The truck is kept for all cases, so the previous shift has to go or the truck would have
        // two.
        exec("delete from XQ_TRC_WORK_PLAN");
        addShift(1, day.dayNumber(), 1, day, c.shiftStart, c.shiftEnd);
        auto plan = makePlan(planStart, 10, 60);
        plan->Get_Trucks();
        ASSERT_EQ(plan->Trucks_list_Plan_obj.size(), 1);
        const Txq_schdl_truck_obj& t = *plan->Trucks_list_Plan_obj.at(0);
        EXPECT_EQ(t.ST_Status, 10);
        EXPECT_EQ(t.St_First_minute, c.first);
        EXPECT_EQ(t.St_Last_minute, c.last);
        EXPECT_NEAR(t.ST_start.days(), c.start.days(), 1e-9);
        EXPECT_NEAR(t.St_End.days(), c.end.days(), 1e-9);
        EXPECT_TRUE(plan->Main_List[1]->work_plan_exists);
        // Counts scheduled trucks alone, so a 1 at both ends of the range comes from the shift
        // itself.
        plan->Recalc_objects(true);
        EXPECT_EQ(plan->Main_List[1]->Trucks_availability_by_minute[c.first], 1);
        EXPECT_EQ(plan->Main_List[1]->Trucks_availability_by_minute[c.last], 1);
        // Minute 1 is the first of the plan, so the minute before the shift is checked just for
        // shifts that start later.
        if (c.first > 1) {
            EXPECT_EQ(plan->Main_List[1]->Trucks_availability_by_minute[c.first - 1], 0);
        }
    }
}

// Both the clock and the on-road rows matter here: the plan began at 08:00, but it is now 10:00
// and two trucks are out. The finished order must still appear, because its truck is in use until
// it returns.
TEST_P(PlanReadTest, TodaysPlanTakesTheLoadsOnTheRoadAndTheStoredLoadsOfItsOrders) {
    setNow(at(2026, 12, 15, 10));
    // Order 7 is finished, its last load still on the road; order 8 has a load on the road and a
    // stored one.
    OrderSpec finished;
    finished.number = 7;
    finished.status = 100;
    finished.active = QStringLiteral("C");
    finished.nextSupp = at(2026, 12, 15, 9);
    addOrder(finished);
    OrderSpec open;
    open.number = 8;
    // Of 36 ordered, 9 are supplied by load 1, which matches the 9.0 on docket 501, so 27 are
    // still to be planned.
    open.qnt = open.scheduledQty = open.prodQty = 36;
    open.prodQtySupp = 9;
    open.loadNum = 1;
    open.nextSupp = at(2026, 12, 15, 10, 40);
    open.reqDate = at(2026, 12, 15, 11, 10);
    addOrder(open);
    // Each tuple is truck, order and docket. The first element names its type so that the second
    // can be written as plain braces. The docket number links the truck's work-plan row to its
    // shipping row, so both inserts must use the same one.
    for (auto [truck, order, docket] : {std::tuple{3, 7, 500}, {4, 8, 501}}) {
        addTruck(truck, 1);
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DISPATCHER", "TWP_SD_PLANT",
                   "TWP_SD_NUMBER", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER", "TWP_SD_QTY",
                   "TWP_LAST_RETURN", "TWP_NEXT_STATUS_TIME"},
                  {truck, 0, 0, 1, 0, 1, docket, 1, order, 9.0, at(2026, 12, 15, 11).days(),
                   at(2026, 12, 15, 10, 30).days()});
        insertRow(
            "XQ_SHIP_DOCK",
            {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_QNT", "SHD_DATE", "SHD_LOAD_NUM",
             "SHD_TOTAL_QTY_SUPP", "SHD_EXPCTD_ON_SITE"},
            {1, docket, 1, 9.0, at(2026, 12, 15, 9, 30).days(), 1, 9.0, at(2026, 12, 15, 10, 15).days()});
    }
    insertRow("XQ_SCHDLD_LOAD_REQ",
              {"SLR_ORDER_PLANT", "SLR_ORDER_NUM", "SLR_REC_ID", "SLR_SCHDLD_PLANT", "SLR_SCHDLD_START_LOAD",
               "SLR_SCHDLD_ARRIVE_ON_SITE", "SLR_SCHDLD_RET_TO_PLANT", "SLR_SPACING_TO_NEXT"},
              {1, 8, 2, 1, at(2026, 12, 15, 11).days(), at(2026, 12, 15, 11, 30).days(),
               at(2026, 12, 15, 12, 30).days(), 0});

    auto plan = makePlan(start, 10, 15);
    const DateTime first = plan->Build_Order_objects(0, 0, true);
    EXPECT_EQ(first, at(2026, 12, 15, 10)); // trucks still serve orders: now
    plan->Get_Trucks();
    plan->Recalc_objects(false);
    const TXq_Order_Obj* done = plan->Active_orders_list_Plan_obj.find("1:7");
    ASSERT_NE(done, nullptr);
    // The finished order gets the load on the road and nothing more, so no new loads are planned
    // for it.
    ASSERT_EQ(done->Load_List.size(), 1);
    EXPECT_TRUE(done->Load_List.at(0)->L_active_truck);
    EXPECT_EQ(done->Load_List.at(0)->L_Truck_Schedule_number, 3);
    const TXq_Order_Obj* supplying = plan->Active_orders_list_Plan_obj.find("1:8");
    ASSERT_NE(supplying, nullptr);
    ASSERT_GE(supplying->Planned_load_list.size(), 1);
    // The stored load keeps its own 11:00 start and is marked as read, which sets it apart from
    // loads worked out from quantity and spacing.
    EXPECT_TRUE(supplying->Planned_load_list.at(0)->L_read_from_schdl);
    EXPECT_EQ(supplying->Planned_load_list.at(0)->Req_load_DateTime, at(2026, 12, 15, 11));
    // The load on the road comes first in Load_List, ahead of the stored one.
    EXPECT_EQ(supplying->Load_List.at(0)->L_Truck_Schedule_number, 4);
    // Both trucks out from 09:30 to 11:00 on a plan from 08:00: minutes 90 to 179.
    const MinuteCounts& usage = plan->Main_List[1]->Trucks_usage_by_minute;
    EXPECT_EQ(usage[89], 0);
    EXPECT_EQ(usage[90], 2);
    EXPECT_EQ(usage[179], 2);
    // Then the stored load of order 8 from 11:00.
    EXPECT_EQ(usage[180], 1);
}

namespace plan_read_test {

// What a display would show of a plan: its orders with their loads, the per-minute counts and the
// trucks.
QStringList digest(const TXQ_Plan_obj& plan) {
    QStringList out;
    for (int i = 0; i < plan.Active_orders_list_Plan_obj.size(); ++i) {
        const TXq_Order_Obj& o = *plan.Active_orders_list_Plan_obj.at(i);
        out << plan.Active_orders_list_Plan_obj.key(i) + QStringLiteral(" freq %1").arg(o.Freq_mins);
        for (int l = 0; l < o.Load_List.size(); ++l) {
            const TXq_Load_List_Obj& load = *o.Load_List.at(l);
            out << QStringLiteral("  %1 %2 %3 %4")
                       .arg(load.Req_load_DateTime.days(), 0, 'f', 8)
                       .arg(load.Req_arrive_datetime.days(), 0, 'f', 8)
                       .arg(load.Return_DateTime.days(), 0, 'f', 8)
                       .arg(load.Qnt);
        }
    }
    for (const auto& e : plan.Main_List) {
        QStringList counts;
        // Every seventh minute is enough for a comparison and keeps the output short: 206 samples,
        // from minute 1 to 1436.
        for (int m = 1; m <= kPlanMinutes; m += 7)
            counts << QString::number(e->Trucks_usage_by_minute[m]) + u'/' +
                          QString::number(e->Trucks_availability_by_minute[m]);
        out << counts.join(u' ');
    }
    for (int i = 0; i < plan.Trucks_list_Plan_obj.size(); ++i)
        out << QStringLiteral("truck ") + plan.Trucks_list_Plan_obj.key(i);
    return out;
}

TEST_P(PlanReadTest, ARefreshOnTheWorkerGivesThePlanOfTheMainThreadOnAConnectionItKeeps) {
    putValueLine(9100, 1, QStringLiteral("a setting"), {{QStringLiteral("N"), 4}});
    for (int n = 1; n <= 20; ++n) {
        OrderSpec o;
        o.number = n;
        o.freq = 10 + n;
        // Spreads the loads over 08:00 to 13:59 with differing minutes: order 5 is due at 13:05
        // and order 6 at 08:06. The order numbers therefore do not follow the load times.
        o.nextSupp = at(2026, 12, 15, 8 + n % 6, n);
        o.reqDate = o.nextSupp.addDays(0.02);
        addOrder(o);
    }
    for (int t = 1; t <= 8; ++t) {
        addTruck(t, 1);
        // Trucks with odd numbers get a shift and the others none, so both ways of finding a
        // truck's availability are part of the comparison.
        if (t % 2)
            addShift(t, start.dayNumber(), 1, start.datePart(), at(2026, 12, 15, 7), at(2026, 12, 15, 15));
    }
    // The reference result, made by calling Refresh_Plan directly in this thread before a worker
    // is involved.
    auto onMain = makePlan(start, 10, 15);
    const PlanRefreshResult mainResult = Refresh_Plan(*onMain, {});
    ASSERT_TRUE(mainResult.succeeded) << mainResult.error.toStdString();
    const QStringList expected = digest(*onMain);

    // Declared outside the loop so that both rounds use the same refresher. Otherwise the check
    // that the connection is kept would compare two unrelated workers.
    TPlan_Refresher refresher;
    QString connection;
    for (int round = 0; round < 2; ++round) {
        auto plan = makePlan(start, 10, 15);
        bool done = false;
        PlanRefreshResult result;
        // The refresher is also the context object, so Qt runs the lambda in the thread the
        // refresher belongs to. That is why plain local variables are enough for result and done.
        QObject::connect(&refresher, &TPlan_Refresher::finished, &refresher,
                         [&](TXQ_Plan_obj*, const PlanRefreshResult& r) {
                             result = r;
                             done = true;
                         });
        ASSERT_TRUE(refresher.start(plan.get(), {}));
        // A second start while the first refresh is under way is refused with false and must not
        // disturb the running one.
        EXPECT_FALSE(refresher.start(plan.get(), {}));
        // The main thread reads the shared caches meanwhile.
        int reads = 0;
        // Processing events is what lets the finished signal arrive, so without that call the loop
        // would not end. The reads before it use the time frames and values while the worker may
        // be using them too.
        while (!done) {
            EXPECT_EQ(Dm_additions()->get_time_frame(1, at(2026, 12, 15, 9)), 1);
            int n = 0;
            EXPECT_TRUE(Get_Val_Fld_Int(9100, 1, QStringLiteral("N"), n));
            EXPECT_EQ(n, 4);
            ++reads;
            QCoreApplication::processEvents();
        }
        // The lambda refers to done and result of this round. Left connected, it would run again
        // in the next round and write to variables that no longer exist.
        QObject::disconnect(&refresher, nullptr, &refresher, nullptr);
        ASSERT_TRUE(result.succeeded) << result.error.toStdString();
        EXPECT_EQ(digest(*plan), expected);
        EXPECT_EQ(result.firstLoad, mainResult.firstLoad);
        EXPECT_GT(reads, 0);
        // The first round stores the name and so compares it with itself. The second round is the
        // real test that the worker kept its connection.
        if (round == 0)
            connection = result.connectionName;
        EXPECT_EQ(result.connectionName, connection);
        EXPECT_FALSE(connection.isEmpty());
        EXPECT_FALSE(refresher.busy());
    }
    // The mode must be off again once no refresh is running.
    EXPECT_FALSE(ZQ_DATABASE_OBJECT()->Thread_safe_mode);
}

SOVRANE_DB_TEST(PlanReadTest);

} // namespace plan_read_test

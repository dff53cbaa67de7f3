// The plan's period, its frames and the plants' capacity.

#include "dispatch/tests/plan_fixture.h"

// The plans here are made by makePlan from a start, a length in hours and a frame length in
// minutes. Main_List[0] stands for the plants together, and the entries after it for one plant
// each.
class PlanModelTest : public PlanTest {};

// Missing figures count as 100 per unit, and so does a plant without units. Plant 1 gives 60 + 100
// = 160, plant 2 gives 100, plant 3 gives 46 + 100 = 146, as its negative figure counts as
// missing; together 406.
TEST_P(PlanModelTest, CapacityCountsEmptyUnitsAndPlantsAsAHundredAndMainSumsThePlants) {
    addPlant(1);
    addPlant(2);
    addPlant(3);
    // Plant 1: 60 and a unit without a figure; plant 2: none; plant 3: 45.5 rounds to 46.
    for (auto [plant, unit, perHour] : {std::tuple{1, 1, 60.0}, {1, 2, 0.0}, {3, 1, 45.5}, {3, 2, -5.0}})
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"},
                  {plant, unit, perHour});
    const auto plan = makePlan(at(2026, 12, 15, 8), 10, 30);
    // Three plants and the sum entry. The check must stop the test, since the entries are indexed
    // right after it.
    ASSERT_EQ(plan->Main_List.size(), 4u);
    EXPECT_EQ(plan->Main_List[1]->Qnt_pre_hour, 160);
    EXPECT_EQ(plan->Main_List[2]->Qnt_pre_hour, 100);
    EXPECT_EQ(plan->Main_List[3]->Qnt_pre_hour, 146);
    EXPECT_EQ(plan->Main_List[0]->Qnt_pre_hour, 406);
    EXPECT_EQ(plan->Main_List[0]->Plant_Number_main_obj, 0);
    EXPECT_EQ(plan->Main_List[2]->Plant_Number_main_obj, 2);
    EXPECT_EQ(plan->Main_List[2]->index, 2);
    // 30-minute frames: half the hourly figure.
    EXPECT_EQ(plan->Main_List[2]->Qnt_Per_Period_main_obj, 50);
    EXPECT_EQ(plan->Main_List[0]->Qnt_Per_Period_main_obj, 203);
}

// The plain case without defaults or rounding: 60 an hour times 30 of 60 minutes.
TEST_P(PlanModelTest, SixtyAnHourGivesThirtyPerHalfHourFrame) {
    addPlant(1);
    insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
    const auto plan = makePlan(at(2026, 12, 15, 8), 10, 30);
    EXPECT_EQ(plan->Main_List[1]->Qnt_Per_Period_main_obj, 30);
}

TEST_P(PlanModelTest, FramesCoverThePeriodMinuteByMinuteAndEndJustBeforeTheNext) {
    addPlant(1);
    const DateTime start = at(2026, 12, 15, 8);
    const auto plan = makePlan(start, 10, 15);
    // Ten hours are 600 minutes, which makes 40 frames of 15.
    EXPECT_EQ(plan->number_of_time_frames_plan_obj, 40);
    // The sum entry has the same frames as the plants, so the loop takes it in as well.
    for (const auto& e : plan->Main_List) {
        ASSERT_EQ(e->Time_frames_List_Loads.size(), 40);
        ASSERT_EQ(e->Time_frames_List_Truck_loads.size(), 40);
        const TXq_Time_Frame_Obj& f3 = *e->Time_frames_List_Loads.at(3);
        const TXq_Time_Frame_Obj& f4 = *e->Time_frames_List_Loads.at(4);
        // Minutes are numbered from 1 and both ends belong to the frame: frame 3 begins at 3 * 15
        // + 1 = 46 and ends at 60. Its key is the first minute as text.
        EXPECT_EQ(f3.First_minute, 46);
        EXPECT_EQ(f3.Last_minute, 60);
        EXPECT_EQ(e->Time_frames_List_Loads.key(3), QStringLiteral("46"));
        // The gap of 0.00001 day is just under a second. It keeps a time on the border in one
        // frame, the later one.
        EXPECT_NEAR(f4.Start_Date_Time.days() - f3.End_Date_Time.days(), 0.00001, 1e-9);
        // Minute 46 is the one that begins 45 minutes after the start, so the frame starts at
        // 08:45.
        EXPECT_NEAR(f3.Start_Date_Time.days(), start.days() + 45 / 1440.0, 1e-9);
        EXPECT_EQ(e->Time_frames_List_Truck_loads.at(39)->Last_minute, 600);
        EXPECT_NEAR(e->end_datetime_main_obj.days(), start.days() + 10 / 24.0, 1e-9);
    }
}

// For a day other than today the start is pulled forward to the earliest supply of that day, but
// not pushed back to a later one. Without an open order that day the start becomes null.
TEST_P(PlanModelTest, AStartOnAnotherDayMovesToItsFirstSupplyOrToNothing) {
    addPlant(1);
    setNow(at(2026, 12, 14, 17));
    const DateTime tomorrow8 = at(2026, 12, 15, 8);
    struct Case {
        const char* name;
        QList<std::pair<DateTime, QString>> queue; // next supply, ACO_ACTIVE
        DateTime expected;
    };
    // Closed orders, marked C, are passed over, while waiting ones, marked F, count like active
    // ones. In the fourth case 06:30 therefore wins over 07:00 and over the requested 08:00.
    const Case cases[] = {
        {"no order that day", {}, DateTime()},
        {"only a closed order", {{at(2026, 12, 15, 6), "C"}}, DateTime()},
        {"only an order of the next day", {{at(2026, 12, 16, 6), "T"}}, DateTime()},
        {"a waiting order earlier",
         {{at(2026, 12, 15, 6, 30), "F"}, {at(2026, 12, 15, 7), "T"}},
         at(2026, 12, 15, 6, 30)},
        {"an order later than the start", {{at(2026, 12, 15, 9), "T"}}, tomorrow8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the orders of the previous case have to go first.
        exec("delete from XQ_ACTIVE_ORDER");
        int n = 0;
        for (const auto& [next, active] : c.queue)
            insertRow("XQ_ACTIVE_ORDER",
                      {"ACO_PLANT", "ACO_NUMBER", "ACO_NEXT_SUPP_REQ", "ACO_ACTIVE", "ACO_REQ_PLANT"},
                      {1, ++n, next.days(), active, 1});
        const auto plan = makePlan(tomorrow8, 10, 15, true);
        // A null start is compared through its day count, which lets one check serve both
        // outcomes.
        EXPECT_NEAR(plan->Start_DateTime_Plan_obj.days(), c.expected.days(), 1e-9);
        // The frames are laid out even when the start is null, so a screen can still show an empty
        // day.
        EXPECT_EQ(plan->Main_List[1]->Time_frames_List_Loads.size(), 40);
    }
}

TEST_P(PlanModelTest, APlanOfTodayStartsNowAndAnEmptyDayShowsNoOrders) {
    addPlant(1);
    const DateTime now = at(2026, 12, 14, 10, 17);
    setNow(now);
    const auto today = makePlan(at(2026, 12, 14, 6), 10, 15, true);
    // The start is now to the minute, 10:17, neither the requested 06:00 nor a rounded quarter of
    // an hour.
    EXPECT_NEAR(today->Start_DateTime_Plan_obj.days(), now.days(), 1e-9);

    OrderSpec o;
    o.nextSupp = at(2026, 12, 14, 11);
    o.reqDate = at(2026, 12, 14, 11, 30);
    // The order belongs to the 14th, so the plan of the 16th must not pick it up.
    addOrder(o);
    const auto other = makePlan(at(2026, 12, 16, 8), 10, 15, true);
    EXPECT_TRUE(other->Start_DateTime_Plan_obj.isNull());
    // The marker for no load is returned as a day count in place of a first load's time.
    EXPECT_EQ(other->Build_Order_objects(0, 0, true).days(), kNoPlannedLoad);
    EXPECT_TRUE(other->Active_orders_list_Plan_obj.empty());
    // The remaining steps of a refresh must also run on a plan without a start and leave the
    // frames at zero.
    other->Get_Trucks();
    other->Recalc_objects(true);
    for (int k = 0; k < other->Main_List[1]->Time_frames_List_Loads.size(); ++k)
        EXPECT_EQ(other->Main_List[1]->Time_frames_List_Loads.at(k)->Total_Qnt, 0);
}

TEST_P(PlanModelTest, ClearingFreesOrdersTrucksAndFrames) {
    addPlant(1);
    const auto plan = makePlan(at(2026, 12, 15, 8));
    memoryOrder(*plan, 1);
    plan->Trucks_list_Plan_obj.append("1", std::make_unique<Txq_schdl_truck_obj>());
    plan->Req_Trucks_list.append("1", std::make_unique<Txq_schdl_truck_obj>());
    // This list takes a plain pointer to an order that the plan's own list holds. If clearing left
    // it there, it would point to a freed order.
    plan->Main_List[1]->Orders_List_main_obj.append("1:1", plan->Active_orders_list_Plan_obj.at(0));
    plan->Do_Clear();
    EXPECT_TRUE(plan->Active_orders_list_Plan_obj.empty());
    EXPECT_TRUE(plan->Trucks_list_Plan_obj.empty());
    EXPECT_TRUE(plan->Req_Trucks_list.empty());
    EXPECT_TRUE(plan->Main_List[1]->Orders_List_main_obj.empty());
    EXPECT_TRUE(plan->Main_List[1]->Time_frames_List_Loads.empty());
}

SOVRANE_DB_TEST(PlanModelTest);

// The concrete and trucks plan's decisions: the frame length for the hours and the graph's width,
// where a day's plan starts, the order under check in and out of the plan, and the scan for a start
// that overloads nothing more.

#include "core/types/format_settings.h"
#include "dispatch/planning/concrete_plan.h"

#include "dispatch/tests/plan_fixture.h"
#include <iostream>

class ConcretePlanTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
        setNow(at(2026, 12, 15, 6));
    }
};

TEST_P(ConcretePlanTest, TheFrameLengthFollowsTheHoursAndTheGraphsWidth) {
    struct Case {
        const char* hours;
        int width;
        FrameLengthFault fault;
        int minutes;
    };
    const Case cases[] = {
        {"10", 870, FrameLengthFault::None, 30},        {"6", 870, FrameLengthFault::None, 20},
        {"1", 870, FrameLengthFault::None, 5},          {"2", 870, FrameLengthFault::None, 6},
        {"3", 870, FrameLengthFault::None, 10},         {"4", 870, FrameLengthFault::None, 12},
        {"5", 870, FrameLengthFault::None, 15},         {"20", 870, FrameLengthFault::None, 60},
        {"30", 870, FrameLengthFault::HoursTooBig, 0},  {"ten", 870, FrameLengthFault::HoursMistaken, 0},
        {"0", 870, FrameLengthFault::HoursMistaken, 0}, {"", 870, FrameLengthFault::HoursMistaken, 0},
        {"1", 60, FrameLengthFault::None, 60}, // narrower than one column: one column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hours) + " hours, " + std::to_string(c.width) + " pixels");
        const FrameLength f = Plan_Frame_Length(QString::fromLatin1(c.hours), c.width);
        EXPECT_EQ(f.fault, c.fault);
        EXPECT_EQ(f.minutes, c.minutes);
    }
    EXPECT_EQ(Frame_Length_Message(FrameLengthFault::HoursTooBig), "The Hours Value is Too Big!");
    EXPECT_EQ(Frame_Length_Message(FrameLengthFault::HoursMistaken),
              "The Hours Value is Missing or Mistaken!");
}

TEST(DemandForecastFrame, TheColumnMinutesFollowTheResultsWidth) {
    const struct {
        int hours, width, minutes;
    } cases[] = {
        {10, 870, 30},  // 20 columns
        {10, 1290, 20}, // 30 columns
        {10, 500, 60},  // 11 columns: 54 minutes
        {10, 71, 600},  // narrower than one column: one column, above 60 stays
        {10, 72, 600},  // exactly one column
        {30, 870, 90},  // above 60 stays
        {1, 1290, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Forecast_Frame_Minutes(c.hours, c.width), c.minutes)
            << c.hours << " h, " << c.width << " px";
}

TEST_P(ConcretePlanTest, ADaysPlanStartsAtItsFirstLoadCutToTheHalfHour) {
    const DateTime day = at(2026, 12, 16);
    EXPECT_EQ(Plan_Start_For_Orders(day, at(2026, 12, 16, 7, 40)), at(2026, 12, 16, 7, 30));
    EXPECT_EQ(Plan_Start_For_Orders(day, at(2026, 12, 16, 7, 30)), at(2026, 12, 16, 7, 30));
    EXPECT_EQ(Plan_Start_For_Orders(day, DateTime(kNoPlannedLoad)), day);
    EXPECT_EQ(Plan_Start_For_Orders(at(2026, 12, 16, 9, 10), at(2026, 12, 16, 7, 40)), at(2026, 12, 16, 9));

    // The whole step with the plan's own start rule: the later day's earliest order is due at 07:40.
    OrderSpec o;
    o.nextSupp = at(2026, 12, 16, 7, 40);
    o.reqDate = at(2026, 12, 16, 8, 10);
    addOrder(o);
    auto plan = makePlan(day, 10, 30, true);
    plan->Start_DateTime_Plan_obj = Plan_Start_For_Orders(day, plan->Build_Order_objects(0, 0, true));
    plan->build_screen();
    EXPECT_EQ(plan->Start_DateTime_Plan_obj, at(2026, 12, 16, 7, 30));
}

TEST_P(ConcretePlanTest, SavingWritesEachOrdersTimingAndSpacingButNothingOfAnUnsavedOrder) {
    OrderSpec spec;
    spec.number = 4;
    spec.nextSupp = at(2026, 12, 15, 9);
    spec.reqDate = at(2026, 12, 15, 9, 30);
    addOrder(spec);
    auto plan = makePlan(at(2026, 12, 15, 8), 10, 30);
    for (int number : {4, 999999999}) {
        TXq_Order_Obj& o = memoryOrder(*plan, number);
        o.req_plant = 1;
        o.order_modified = true;
        o.Load_list_modified = true;
        o.Freq_mins = 15;
        o.Next_Load_Req_DateTime = at(2026, 12, 15, 10);
        o.Next_Arrive_Req_DateTime = at(2026, 12, 15, 10, 30);
        auto load = std::make_unique<TXq_Load_List_Obj>();
        load->L_Load_num = 1;
        load->L_save_to_db = true;
        load->l_Req_plant = 1;
        TXq_Load_List_Obj* l = o.Load_List.append("1", std::move(load));
        o.Planned_load_list.append("1", l);
    }
    Save_Plan_Orders(*plan, true);
    EXPECT_NEAR(scalar("select ACO_NEXT_SUPP_REQ from XQ_ACTIVE_ORDER where ACO_NUMBER = 4").toDouble(),
                at(2026, 12, 15, 10).days(), 1e-6);
    EXPECT_NEAR(scalar("select ACO_REQ_DATE from XQ_ACTIVE_ORDER where ACO_NUMBER = 4").toDouble(),
                at(2026, 12, 15, 10, 30).days(), 1e-6);
    EXPECT_EQ(scalar("select COR_FREQ from XQ_ORDERS where COR_NUMBER = 4").toInt(), 15);
    EXPECT_EQ(scalar("select COR_UPDATE_CENTER from XQ_ORDERS where COR_NUMBER = 4").toString(), "G");
    EXPECT_EQ(scalar("select count(*) from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_NUM = 4").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_NUM = 999999999").toInt(), 0);
}

class ScanTest : public ConcretePlanTest {
protected:
    // A plan of plant 1 from 08:00 whose frames of 30 minutes (capacity 30) hold 27 from 08:00 to 09:00,
    // and the order under check: one load of 9 at plant 1, 30 minutes from the plant.
    void SetUp() override {
        ConcretePlanTest::SetUp();
        plan = makePlan(start, 4, 30);
        TXq_Order_Obj& busy = memoryOrder(*plan, 1);
        for (int i = 0; i < 6; ++i)
            memoryLoad(busy, 1, minutesAfter(start, 10 * i), minutesAfter(start, 10 * i + 5), 9);
        TXq_Order_Obj& o = check.order();
        o.order_Plant = 1;
        o.order_Number = 77;
        o.req_plant = 1;
        o.Req_plant_period_id = 1;
        o.Order_total_Qnt = 9;
        o.Load_size = 9;
        o.Freq_mins = 20;
        o.Freq_time = 20 / 1440.0;
        o.Next_Load_Req_DateTime = at(2026, 12, 15, 8, 10);
        o.Next_Arrive_Req_DateTime = at(2026, 12, 15, 8, 40);
        o.order_def_trip_time = 30;
    }
    ScanSteps steps() {
        return {[this](bool in) {
                    in ? check.include(*plan) : check.exclude(*plan);
                    plan->Recalc_objects(false);
                },
                [this](DateTime arrival) {
                    check.arriveAt(arrival, plan->End_DateTime_Plan_obj);
                    plan->Recalc_objects(false);
                },
                [this] {
                    int loads = 0, trucks = 0;
                    plan->is_overbooked(1, loads, trucks);
                    return std::pair{loads, trucks};
                }};
    }
    const DateTime start = at(2026, 12, 15, 8);
    std::unique_ptr<TXQ_Plan_obj> plan;
    TOrder_Under_Check check;
};

TEST_P(ScanTest, ScanFindsTheFirstArrivalThatAddsNoOverload) {
    // The first arrival whose load starts after the busy hour; five minutes earlier it would start in it.
    const std::optional<DateTime> found =
        Scan_For_Start(at(2026, 12, 15, 8, 40), plan->End_DateTime_Plan_obj, steps());
    ASSERT_TRUE(found);
    const DateTime loadStart = check.order().Planned_load_list.at(0)->Req_load_DateTime;

    // (A frame ends 0.00001 day before the next begins.)
    EXPECT_GE(loadStart.days(), at(2026, 12, 15, 9).days() - 0.00001);
    EXPECT_LT(minutesAfter(loadStart, -5).days(), at(2026, 12, 15, 9).days() - 1e-9);
    EXPECT_GT(*found, at(2026, 12, 15, 8, 40));
    EXPECT_TRUE(check.included());
    EXPECT_EQ(plan->Active_orders_list_Plan_obj.find("1:77"), &check.order());
}

TEST_P(ScanTest, ScanKeepsATimeThatAddsNoOverload) {
    const std::optional<DateTime> found =
        Scan_For_Start(at(2026, 12, 15, 10), plan->End_DateTime_Plan_obj, steps());
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, at(2026, 12, 15, 10));
}

TEST_P(ScanTest, ScanFindsNothingWhenEveryTimeBeforeThePlanEndOverloads) {
    // Every frame with a load overbooks: after the busy hour the order always adds one.
    plan->Main_List[1]->Qnt_Per_Period_main_obj = 0;
    EXPECT_FALSE(Scan_For_Start(at(2026, 12, 15, 9, 40), at(2026, 12, 15, 9, 58), steps()));
}

TEST_P(ScanTest, TheOrderUnderCheckStaysTheFormsAndACopyFromTheDatabaseIsDropped) {
    check.include(*plan);
    EXPECT_GT(check.order().Planned_load_list.size(), 0);
    // A copy of the same order, as the plan reads it from the database.
    auto copy = std::make_unique<TXq_Order_Obj>();
    copy->order_Plant = 1;
    copy->order_Number = 77;
    plan->Active_orders_list_Plan_obj.append("1:77", std::move(copy));
    check.exclude(*plan);
    EXPECT_FALSE(check.included());
    EXPECT_EQ(plan->Active_orders_list_Plan_obj.indexOf("1:77"), -1);
    EXPECT_EQ(check.order().Load_List.size(), 0);
    EXPECT_EQ(plan->Active_orders_list_Plan_obj.size(), 1) << "the other order stays";
    EXPECT_NE(plan->Active_orders_list_Plan_obj.find("1:1"), nullptr);
}

SOVRANE_DB_TEST(ConcretePlanTest);
SOVRANE_DB_TEST(ScanTest);

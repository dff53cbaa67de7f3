// The per-minute truck need and availability, the frames, the required trucks and the overbooking of
// a plan, over loads and trucks made in memory.

#include "dispatch/tests/plan_fixture.h"

// Checks the calculations of a plan without reading orders or trucks: loads and trucks are put
// into the plan's lists by hand, Recalc_objects is run, and the counts, frames and shortages are
// compared. Main_List[0] holds the totals and entries 1 and 2 the two plants, so many tests look
// at a plant and at the totals together. Results are refreshed by Recalc_objects, so a test that
// changes a list or flag calls it again before checking.
class PlanRecalcTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        addPlant(2);
    }
    const DateTime start = at(2026, 12, 15, 8);

    // The minutes m with a count, as first..last runs.
    static QList<std::pair<int, int>> runs(const MinuteCounts& counts) {
        QList<std::pair<int, int>> out;
        for (int m = 1; m <= kPlanMinutes; ++m) {
            if (counts[m] == 0)
                continue;
            if (!out.isEmpty() && out.back().second == m - 1)
                out.back().second = m;
            else
                out.append({m, m});
        }
        return out;
    }

    // Writes the same period twice, as times and as minutes, and the two must agree. Minute
    // numbers start at 1, hence first - 1: with a plan from 08:00, the range 60 to 540 becomes
    // 08:59 to 17:00. Status 0 stands for a truck without a work-plan row. The plan takes
    // ownership of the truck.
    static void addMemoryTruck(TXQ_Plan_obj& plan, int id, int plant, int status = 0, int first = 1,
                               int last = kPlanMinutes) {
        auto truck = std::make_unique<Txq_schdl_truck_obj>();
        truck->ST_truck_Id = id;
        truck->ST_Plant = plant;
        truck->ST_Status = status;
        truck->ST_start = plan.Start_DateTime_Plan_obj.addDays((first - 1) / 1440.0);
        truck->St_End = plan.Start_DateTime_Plan_obj.addDays(last / 1440.0);
        truck->St_First_minute = first;
        truck->St_Last_minute = last;
        plan.Trucks_list_Plan_obj.append(QString::number(id), std::move(truck));
    }
};

TEST_P(PlanRecalcTest, ALoadHoldsATruckFromItsStartMinuteToTheMinuteBeforeItIsBack) {
    using Runs = QList<std::pair<int, int>>;
    struct Case {
        const char* name;
        int plant;
        double startMinutes, returnMinutes;
        Runs plantRuns, mainRuns;
    };
    // The return minute itself is free again, so 10 to 12 holds minutes 10 and 11. Trips that
    // start and return in the same or the next minute hold nothing. Trips beyond the plan are cut
    // to 1 and 1440, and a plant outside the plan does not add to the totals either.
    const Case cases[] = {
        {"08:00:30 to 09:10", 1, 0.5, 70, {{1, 69}}, {{1, 69}}},
        {"start and return in one minute", 1, 10.2, 10.8, {}, {}},
        {"start and return a minute apart", 1, 10, 11.5, {}, {}},
        {"two minutes apart", 1, 10, 12, {{10, 11}}, {{10, 11}}},
        {"a plant outside the plan", 7, 10, 100, {}, {}},
        {"started before the plan", 1, -30, 20, {{1, 19}}, {{1, 19}}},
        {"back after the plan day", 1, 1400, 2000, {{1400, 1440}}, {{1400, 1440}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = makePlan(start, 24, 60);
        memoryLoad(memoryOrder(*plan, 1), c.plant, minutesAfter(start, c.startMinutes),
                   minutesAfter(start, c.returnMinutes));
        plan->Recalc_objects(false);
        EXPECT_EQ(runs(plan->Main_List[1]->Trucks_usage_by_minute), c.plantRuns);
        // The committed count equals the full one because memoryOrder makes a supplying order
        // unless told otherwise.
        EXPECT_EQ(runs(plan->Main_List[1]->Trucks_Commited_usage_by_minute), c.plantRuns);
        EXPECT_EQ(runs(plan->Main_List[0]->Trucks_usage_by_minute), c.mainRuns);
        EXPECT_TRUE(runs(plan->Main_List[2]->Trucks_usage_by_minute).isEmpty());
    }
}

TEST_P(PlanRecalcTest, OnlyLoadsOfSupplyingOrdersAndOfTheDispatcherCount) {
    // The two orders differ in opposite ways: the first belongs to dispatcher 5 but is not
    // supplying, the second is supplying but belongs to dispatcher 6. So the first gives a use of
    // 1, and nothing is left that is both committed and the dispatcher's.
    const auto plan = makePlan(start, 10, 60);
    plan->current_dispatcher_Plan_obj = 5;
    TXq_Order_Obj& willCall = memoryOrder(*plan, 1, false);
    willCall.order_Dispatcher = 5;
    memoryLoad(willCall, 1, minutesAfter(start, 10), minutesAfter(start, 60));
    TXq_Order_Obj& other = memoryOrder(*plan, 2);
    other.order_Dispatcher = 6;
    memoryLoad(other, 1, minutesAfter(start, 10), minutesAfter(start, 60));
    plan->Recalc_objects(false);
    const TXq_Main_Obj& p1 = *plan->Main_List[1];
    EXPECT_EQ(p1.Trucks_usage_by_minute[20], 1);
    EXPECT_EQ(p1.Trucks_Commited_usage_by_minute[20], 0);
    // The frame still shows both orders' quantities; only the dispatcher's load holds a truck.
    const TXq_Time_Frame_Obj& f0 = *p1.Time_frames_List_Loads.at(0);
    // Two loads of 9 make 18, and the 9 committed come from the supplying order, although it
    // belongs to another dispatcher.
    EXPECT_EQ(f0.Total_Qnt, 18);
    EXPECT_EQ(f0.Total_Qnt_commited, 9);
    EXPECT_EQ(f0.Avg_Trucks, 2);
    EXPECT_EQ(p1.Time_frames_List_Truck_loads.at(0)->Avg_Trucks, 1);
}

TEST_P(PlanRecalcTest, FramesListTheirLoadsWithMarkersAndTheirPeakNeed) {
    const auto plan = makePlan(start, 4, 60);
    TXq_Order_Obj& order = memoryOrder(*plan, 1);
    // Out from 08:10 to 10:20: starts in frame 0, out for the whole of frame 1, back in frame 2.
    TXq_Load_List_Obj& load = memoryLoad(order, 1, minutesAfter(start, 10), minutesAfter(start, 140));
    memoryLoad(order, 1, minutesAfter(start, 20), minutesAfter(start, 50));
    plan->Recalc_objects(false);
    const TXq_Main_Obj& p1 = *plan->Main_List[1];
    // Taken from the load after the recalculation, so the expected key uses the return time the
    // plan worked with.
    const QString out = Plan_Time_Key(load.Return_DateTime);
    auto keys = [](const TXq_Time_Frame_Obj& f) {
        QStringList k;
        for (int i = 0; i < f.Load_List_time_frame.size(); ++i)
            k << f.Load_List_time_frame.key(i);
        return k;
    };
    const TXq_Time_Frame_Obj& t0 = *p1.Time_frames_List_Truck_loads.at(0);
    EXPECT_EQ(keys(t0), (QStringList{Plan_Time_Key(minutesAfter(start, 10)) + "+",
                                     Plan_Time_Key(minutesAfter(start, 20)) + "+",
                                     Plan_Time_Key(minutesAfter(start, 50)) + "-"}));
    // The peak, not the number of entries: the frame has three entries, but at most two trucks are
    // out together.
    EXPECT_EQ(t0.Total_Trucks, 2);
    EXPECT_EQ(keys(*p1.Time_frames_List_Truck_loads.at(1)), QStringList{"O" + out});
    EXPECT_EQ(p1.Time_frames_List_Truck_loads.at(1)->Total_Trucks, 1);
    EXPECT_EQ(keys(*p1.Time_frames_List_Truck_loads.at(2)), QStringList{out + "-"});
    EXPECT_EQ(keys(*p1.Time_frames_List_Loads.at(0)).size(), 2);
    // A quantity belongs to the frame in which its load starts, so the frame the truck merely
    // drives through has none.
    EXPECT_EQ(p1.Time_frames_List_Loads.at(1)->Total_Qnt, 0);
    // Two loads of the same order list it once, at the plant and in the totals, and not at all at
    // plant 2.
    EXPECT_EQ(p1.Orders_List_main_obj.size(), 1);
    EXPECT_EQ(plan->Main_List[2]->Orders_List_main_obj.size(), 0);
    EXPECT_EQ(plan->Main_List[0]->Orders_List_main_obj.size(), 1);
    EXPECT_EQ(p1.Max_trucks_used, 2);
}

// Which of four hourly frames list one load, by where its start and return fall: "s+" its start, "r-" its
// return, "Or" out through the frame.
TEST_P(PlanRecalcTest, EachFrameListsALoadByWhereItsStartAndReturnFall) {
    struct Case {
        const char* name;
        double startMinutes, returnMinutes;
        bool onRoad;
        std::array<const char*, 4> frames;
    };
    // Frames are 60 minutes long, so a start at 70 is in frame 1 and a return at 150 in frame 2. A
    // start at 59.99 still belongs to frame 0. A start before the plan is not listed; frame 0
    // shows the load as out. The flag for a truck on the road matters in one case: loaded after
    // the first frame, it also lists its return there.
    const Case cases[] = {
        {"in one frame", 70, 100, false, {"", "s+ r-", "", ""}},
        {"out through two frames", 10, 200, false, {"s+", "Or", "Or", "r-"}},
        {"started before the plan", -30, 150, false, {"Or", "Or", "r-", ""}},
        {"back before it started", 150, 70, false, {"", "r-", "s+", ""}},
        {"a second before the next frame", 59.99, 130, false, {"s+", "Or", "r-", ""}},
        {"on the road, loaded after the first frame", 70, 150, true, {"r-", "s+", "r-", ""}},
        {"loaded after the first frame", 70, 150, false, {"", "s+", "r-", ""}},
        {"after the plan", 300, 320, false, {"", "", "", ""}},
        {"before the plan", -100, -50, true, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = makePlan(start, 4, 60);
        TXq_Load_List_Obj& load = memoryLoad(memoryOrder(*plan, 1), 1, minutesAfter(start, c.startMinutes),
                                             minutesAfter(start, c.returnMinutes));
        load.L_active_truck = c.onRoad;
        plan->Recalc_objects(false);
        // The totals and the plant must list the same entries, as the one load belongs to plant 1.
        for (int main : {0, 1}) {
            const auto& frames = plan->Main_List[size_t(main)]->Time_frames_List_Truck_loads;
            ASSERT_EQ(frames.size(), 4);
            for (int k = 0; k < 4; ++k) {
                QStringList expected;
                // Skipping empty parts turns "" into no tokens at all, so a frame that should list
                // nothing is compared with an empty list.
                for (const QString& token :
                     QString::fromLatin1(c.frames[size_t(k)]).split(u' ', Qt::SkipEmptyParts))
                    expected << (token == "s+"   ? Plan_Time_Key(load.Req_load_DateTime) + "+"
                                 : token == "r-" ? Plan_Time_Key(load.Return_DateTime) + "-"
                                                 : "O" + Plan_Time_Key(load.Return_DateTime));
                QStringList listed;
                const TXq_Time_Frame_Obj& f = *frames.at(k);
                for (int i = 0; i < f.Load_List_time_frame.size(); ++i)
                    listed << f.Load_List_time_frame.key(i);
                EXPECT_EQ(listed, expected) << "frame " << k << (main ? " of the plant" : " of Main");
            }
        }
    }
}

TEST_P(PlanRecalcTest, AShiftCountsFromItsFirstToItsLastMinuteAndFreeTrucksAllDay) {
    const auto plan = makePlan(start, 10, 60);
    // The three trucks cover a shift, a truck without one and a shift at the other plant, so each
    // count below can be traced to single trucks.
    addMemoryTruck(*plan, 1, 1, 20, 60, 540);
    addMemoryTruck(*plan, 2, 1); // no work-plan row
    addMemoryTruck(*plan, 3, 2, 10, 1, 30);
    // Set by hand because these trucks did not come through Get_Trucks.
    plan->Main_List[1]->work_plan_exists = true;
    for (bool scheduledOnly : {false, true}) {
        SCOPED_TRACE(scheduledOnly);
        plan->Recalc_objects(scheduledOnly);
        const MinuteCounts& avail = plan->Main_List[1]->Trucks_availability_by_minute;
        // The truck without a shift counts in the first round and drops out when scheduled trucks
        // alone are wanted. The shift adds 1 from minute 60 to 540, both included.
        const int free = scheduledOnly ? 0 : 1;
        EXPECT_EQ(avail[59], free);
        EXPECT_EQ(avail[60], free + 1);
        EXPECT_EQ(avail[540], free + 1);
        EXPECT_EQ(avail[541], free);
        // At minute 60 the shift at plant 2 has ended, which is the - 1 here. At minute 10 it is
        // running, while the one at plant 1 has not begun.
        EXPECT_EQ(plan->Main_List[0]->Trucks_availability_by_minute[60], free + 2 - 1);
        EXPECT_EQ(plan->Main_List[0]->Trucks_availability_by_minute[10], free + 1);
        EXPECT_EQ(plan->Main_List[1]->Max_trucks_avail, free + 1);
    }
}

TEST_P(PlanRecalcTest, AFrameListsItsTrucksOnTheRoadFirstThenWithALoadThenFree) {
    const auto plan = makePlan(start, 2, 60);
    // The numbers are chosen so that sorting by truck would give 7, 8, 9, while the expected
    // sequence is 8, 9, 7.
    for (int id : {7, 8, 9})
        addMemoryTruck(*plan, id, 1, 20);
    plan->Main_List[1]->work_plan_exists = true;
    TXq_Order_Obj& order = memoryOrder(*plan, 1);
    TXq_Load_List_Obj& serving = memoryLoad(order, 1, minutesAfter(start, 5), minutesAfter(start, 30));
    serving.L_Truck_Schedule_number = 9;
    TXq_Load_List_Obj& onRoad = memoryLoad(order, 1, minutesAfter(start, 6), minutesAfter(start, 40));
    onRoad.L_Truck_Schedule_number = 8;
    onRoad.L_active_truck = true;
    plan->Recalc_objects(true);
    // The leading digit does the sorting: 0 for on the road, 1 for with a load, 9 for free. Both
    // loads are back by minute 40, so in the second frame all three trucks are free.
    EXPECT_EQ(plan->Main_List[1]->Time_frames_List_Truck_loads.at(0)->Available_trucks_list,
              (QStringList{"0U8", "1S9", "9 7"}));
    EXPECT_EQ(plan->Main_List[1]->Time_frames_List_Truck_loads.at(1)->Available_trucks_list,
              (QStringList{"9 7", "9 8", "9 9"}));
}

TEST_P(PlanRecalcTest, RequiredTrucksFollowTheShortageForwardAndTheirEndsBackward) {
    const auto plan = makePlan(start, 10, 60);
    addMemoryTruck(*plan, 1, 1);
    addMemoryTruck(*plan, 2, 1);
    TXq_Order_Obj& order = memoryOrder(*plan, 1);
    // Three trucks from minute 100 to 130, a fourth from 120 to 125.
    for (int i = 0; i < 3; ++i)
        memoryLoad(order, 1, minutesAfter(start, 99.5), minutesAfter(start, 131));
    // With two trucks at hand, one is missing from minute 100 and a second from 120 to 125. Starts
    // are given out in that sequence, one minute earlier: 99 and 119. Ends are given out from the
    // back, so the last shortage, up to 131, closes the second truck and the one up to 126 the
    // first.
    memoryLoad(order, 1, minutesAfter(start, 119.5), minutesAfter(start, 126));
    plan->Recalc_objects(false);
    ASSERT_EQ(plan->Req_Trucks_list.size(), 2);
    const Txq_schdl_truck_obj& first = *plan->Req_Trucks_list.at(0);
    const Txq_schdl_truck_obj& second = *plan->Req_Trucks_list.at(1);
    EXPECT_EQ(plan->Req_Trucks_list.key(0), QStringLiteral("1"));
    EXPECT_EQ(plan->Req_Trucks_list.key(1), QStringLiteral("2"));
    EXPECT_EQ(first.ST_Plant, 1);
    EXPECT_EQ(first.ST_Plant_desc, QStringLiteral("Plant 1"));
    EXPECT_NEAR(first.ST_start.days(), minutesAfter(start, 99).days(), 1e-9);
    EXPECT_NEAR(second.ST_start.days(), minutesAfter(start, 119).days(), 1e-9);
    EXPECT_NEAR(second.St_End.days(), minutesAfter(start, 131).days(), 1e-9);
    EXPECT_NEAR(first.St_End.days(), minutesAfter(start, 126).days(), 1e-9);
    // Enough trucks: none required.
    addMemoryTruck(*plan, 3, 1);
    addMemoryTruck(*plan, 4, 1);
    // Four trucks now meet the peak of four, and the list from the previous calculation must be
    // emptied.
    plan->Recalc_objects(false);
    EXPECT_EQ(plan->Req_Trucks_list.size(), 0);
}

TEST_P(PlanRecalcTest, OverbookingAddsOneForAFrameOverCapacityAndTwoForAShortMinute) {
    struct Case {
        const char* name;
        double quantity; // of one load in frame 0; the plant makes 100 an hour, 100 per frame
        int trucks;      // free trucks at the plant
        int expected, loads, shortMinutes;
    };
    // The load is out from minute 10 to 30, which is 21 minutes without a truck if the plant has
    // none. A quantity of 120 is over the 100 of the frame, while exactly 100 is not. The result
    // adds 1 and 2, so 3 means both.
    const Case cases[] = {
        {"both", 120, 0, 3, 1, 21},
        {"capacity only", 120, 1, 1, 1, 0},
        {"trucks only", 50, 0, 2, 0, 21},
        {"neither", 100, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = makePlan(start, 4, 60);
        for (int t = 1; t <= c.trucks; ++t)
            addMemoryTruck(*plan, t, 1);
        memoryLoad(memoryOrder(*plan, 1), 1, minutesAfter(start, 10), minutesAfter(start, 31), c.quantity);
        plan->Recalc_objects(false);
        // Starting at -1 makes sure that zeros are written by the call and not left over.
        int loads = -1, trucks = -1;
        EXPECT_EQ(plan->is_overbooked(1, loads, trucks), c.expected);
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(trucks, c.shortMinutes);
        // A plant that is not in the plan gives 0.
        EXPECT_EQ(plan->is_overbooked(99, loads, trucks), 0);
    }
}

TEST_P(PlanRecalcTest, ModifiedOrdersLoadListsOrTrucksMakeTheResultTrue) {
    const auto plan = makePlan(start, 4, 60);
    TXq_Order_Obj& order = memoryOrder(*plan, 1);
    addMemoryTruck(*plan, 1, 1);
    // Nothing has been changed yet, so a true result further down comes from the flag set just
    // before it.
    EXPECT_FALSE(plan->Recalc_objects(false));
    order.Load_list_modified = true;
    EXPECT_TRUE(plan->Recalc_objects(false));
    // Cleared so that the last check depends on the truck's flag alone.
    order.Load_list_modified = false;
    plan->Trucks_list_Plan_obj.at(0)->ST_Modified = true;
    EXPECT_TRUE(plan->Recalc_objects(false));
}

SOVRANE_DB_TEST(PlanRecalcTest);

// Laying out an order's loads (trucks on the road, stored and generated loads) and writing a changed
// load list back.

#include "dispatch/tests/plan_fixture.h"

// Each test fills an order in memory, lays it out with build_loads and compares the resulting
// lists with times worked out by hand. The three flags of build_loads choose the sources in turn:
// trucks on the road, stored rows, generated loads. The last test also writes the result back with
// Save_loads.
class PlanLoadsTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        // 06:00 lies before the order's first load at 07:20. The truck test below also measures
        // lateness against this clock.
        setNow(at(2026, 12, 15, 6));
    }

    // An order of plant 1 to plan: next load at 07:20 arriving 07:50, a load every 20 minutes.
    static std::unique_ptr<TXq_Order_Obj> order(double total = 36) {
        auto o = std::make_unique<TXq_Order_Obj>();
        o->order_Plant = 1;
        o->order_Number = 5;
        o->req_plant = 1;
        o->Req_plant_period_id = 1;
        o->do_supply = true;
        o->Order_total_Qnt = total;
        o->Load_size = 9;
        o->Freq_mins = 20;
        // The same spacing as Freq_mins, held as a fraction of a day; a test that changes one must
        // change the other.
        o->Freq_time = 20 / 1440.0;
        o->Next_Load_Req_DateTime = at(2026, 12, 15, 7, 20);
        o->Next_Arrive_Req_DateTime = at(2026, 12, 15, 7, 50);
        // Far enough away that the quantity runs out first: 36 in loads of 9 is four loads, the
        // last due at 08:50. Tests of the period's end overwrite it before building.
        o->end_period_time = at(2026, 12, 15, 23);
        return o;
    }

    // Both durations count from the start of loading, so a row stored at 07:00 arrives at 07:30
    // and is back at 08:30 by default.
    static ScheduledLoadRow stored(int recId, DateTime start, double minutesToSite = 30,
                                   double minutesBack = 90) {
        ScheduledLoadRow r;
        r.recId = recId;
        r.plant = 1;
        r.startLoad = start;
        r.arriveOnSite = start.addDays(minutesToSite / 1440.0);
        r.retToPlant = start.addDays(minutesBack / 1440.0);
        return r;
    }

    // DateTime counts in days, so the difference is scaled by 1440; it is negative when b lies
    // before a.
    static double minutesBetween(DateTime a, DateTime b) { return (b.days() - a.days()) * 1440.0; }
};

// The order's next start is a lower bound for stored loads. A load at or before it is pulled to it
// as a whole, so one stored at 07:00 to 07:30 and back at 08:30 becomes 07:20, 07:50 and 08:50.
TEST_P(PlanLoadsTest, AStoredLoadBeforeTheNextStartMovesToItKeepingItsDurations) {
    struct Case {
        const char* name;
        DateTime storedStart;
        DateTime expectedStart;
        DateTime expectedKey; // the next start when moved, its own otherwise
    };
    // In the moved cases the key is 07:40 and not the load's own 07:20, that is 07:20 plus one
    // spacing of 20 minutes. A load that stays at 07:40 is keyed by its own start.
    const Case cases[] = {
        {"07:00 moves to 07:20", at(2026, 12, 15, 7), at(2026, 12, 15, 7, 20), at(2026, 12, 15, 7, 40)},
        {"07:20 is not later: moves too", at(2026, 12, 15, 7, 20), at(2026, 12, 15, 7, 20),
         at(2026, 12, 15, 7, 40)},
        {"07:40 stays", at(2026, 12, 15, 7, 40), at(2026, 12, 15, 7, 40), at(2026, 12, 15, 7, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One load of 9 fills this order, and generation is switched off below, so the list can
        // hold just the stored load.
        auto o = order(9);
        OrderLoadRows rows;
        rows.scheduled = {stored(1, c.storedStart)};
        o->build_loads(false, true, false, &rows);
        ASSERT_EQ(o->Planned_load_list.size(), 1);
        const TXq_Load_List_Obj& load = *o->Planned_load_list.at(0);
        EXPECT_NEAR(load.Req_load_DateTime.days(), c.expectedStart.days(), 1e-9);
        EXPECT_NEAR(minutesBetween(load.Req_load_DateTime, load.Req_arrive_datetime), 30, 1e-6);
        EXPECT_NEAR(minutesBetween(load.Req_load_DateTime, load.Return_DateTime), 90, 1e-6);
        EXPECT_EQ(o->Planned_load_list.key(0), Plan_Time_Key(c.expectedKey));
        EXPECT_EQ(load.L_Sort_string, QStringLiteral("L1") + Plan_Time_Key(c.expectedKey));
        EXPECT_TRUE(load.L_read_from_schdl);
        // The stored row carries no period, and the order's own period id 1 is not copied to the
        // load.
        EXPECT_EQ(load.l_req_plant_period_id, 0);
        EXPECT_EQ(load.L_Load_num, 1);
        // Both fields are positions in the planned list; -1 says that no generated load is in it.
        EXPECT_EQ(o->first_scheduled_load_in_load_list, 0);
        EXPECT_EQ(o->First_generated_load_in_load_list, -1);
    }
}

// Two limits stop the generation, whichever comes first: the ordered quantity, where the last load
// takes the remainder, and the period's end, which is exclusive.
TEST_P(PlanLoadsTest, GeneratedLoadsArriveOneSpacingApartUntilTheQuantityOrThePeriodEnds) {
    struct Case {
        const char* name;
        double total;
        bool plus;
        DateTime periodEnd;
        QList<double> quantities;
    };
    // 22 splits into 9, 9 and a rest of 4. With the plus, 18 grows by one truck of 9 to 27, hence
    // three loads. The loads are due at 07:50, 08:10 and 08:30, so an end of 08:35 admits the
    // third and an end of exactly 08:30 leaves it out.
    const Case cases[] = {
        {"the quantity in loads of 9", 22, false, at(2026, 12, 15, 23), {9, 9, 4}},
        {"a \"+\" order takes one average truck more", 18, true, at(2026, 12, 15, 23), {9, 9, 9}},
        {"the period ends first", 90, false, at(2026, 12, 15, 8, 35), {9, 9, 9}},
        {"no load starts at the period's end", 90, false, at(2026, 12, 15, 8, 30), {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = order(c.total);
        o->Order_with_plus = c.plus;
        o->end_period_time = c.periodEnd;
        // No rows are needed here, since neither trucks nor stored loads are asked for.
        o->build_loads(false, false, true, nullptr);
        QList<double> quantities;
        for (int i = 0; i < o->Planned_load_list.size(); ++i) {
            const TXq_Load_List_Obj& load = *o->Planned_load_list.at(i);
            quantities << load.Qnt;
            // Counted from the first arrival rather than from the previous load, so a small error
            // can't add up: load 2 is due 40 minutes after 07:50, at 08:30.
            EXPECT_NEAR(load.Req_arrive_datetime.days(), at(2026, 12, 15, 7, 50).days() + i * 20 / 1440.0,
                        1e-9);
            EXPECT_EQ(load.L_Sort_string, QStringLiteral("P") + Plan_Time_Key(load.Req_load_DateTime));
            EXPECT_EQ(load.L_Load_num, i + 1);
            // This holds for the last load as well, although nothing follows it.
            EXPECT_EQ(load.L_spacing_to_next, 20);
            EXPECT_TRUE(load.L_keep_spacing_forward && load.L_keep_spacing_backwards);
            EXPECT_LE(load.Req_load_DateTime, load.Req_arrive_datetime);
        }
        // Comparing the whole list checks the number of loads too, which the loop alone would not
        // notice.
        EXPECT_EQ(quantities, c.quantities);
        EXPECT_EQ(o->First_generated_load_in_load_list, 0);
        EXPECT_EQ(o->Load_List.size(), o->Planned_load_list.size());
    }
}

TEST_P(PlanLoadsTest, ALoadInAnotherTimeFrameTakesThatFramesTripTime) {
    // Definition 5: until 09:00 the trip takes 10 minutes, from 09:00 on 30.
    for (auto [id, code, from, to] : {std::tuple{51, 0, 0, 539}, {52, 1, 540, 1439}})
        insertRow("XQ_TIME_FRAMES",
                  {"TFD_ID", "TFD_PRD_ID", "TFD_PERIOD_CODE", "TFD_STRAT_MONTH", "TFD_END_MONTH",
                   "TFD_START_DAY", "TFD_END_DAY", "TFD_START_TIME", "TFD_END_TIME", "TFD_START_PERIOD",
                   "TFD_END_PERIOD", "TFD_SUN_ACTIVE", "TFD_MON_ACTIVE", "TFD_TUE_ACTIVE", "TFD_WED_ACTIVE",
                   "TFD_THU_ACTIVE", "TFD_FRI_ACTIVE", "TFD_SAT_ACTIVE"},
                  {id, 5, code, 1, 12, 1, 31, from, to, at(2000, 1, 1).days(), at(2100, 1, 1).days(), "T",
                   "T", "T", "T", "T", "T", "T"});
    // Branch 0, account 7 and site 3 tie the trip times below to the order, which gets the same
    // customer and site.
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 7, 3});
    // The trip rows count the frames from 1 while the period codes above start at 0, so frame 1 is
    // the one until 09:00 and frame 2 the one from 09:00 on.
    for (auto [frame, minutes] : {std::pair{1, 10}, {2, 30}})
        insertRow("XQ_SITE_DIST_TIME",
                  {"SDT_CUST_BRANCH", "SDT_CUST", "SDT_SITE_NUM", "SDT_DEST_NUM", "SDT_PLANT_NUM",
                   "SDT_TIME_FRAME_ID", "SDT_TRIP_TIME", "SDT_RETURN_TIME"},
                  {0, 7, 3, 0, 1, frame, minutes, minutes});
    auto o = order(90);
    // Replaces the default period 1 of order(), so that the two frames of definition 5 apply.
    o->Req_plant_period_id = 5;
    o->Cust_Code = 7;
    o->Site = 3;
    // The load due at 09:30 starts at 09:10 and still fits. The next one, due at 09:50, would
    // start at 09:30, exactly at the end, so the list stops at six loads although 90 would allow
    // ten.
    o->end_period_time = at(2026, 12, 15, 9, 30);
    o->build_loads(false, false, true, nullptr);
    QList<double> leads; // minutes from loading to arrival
    for (int i = 0; i < o->Planned_load_list.size(); ++i) {
        const TXq_Load_List_Obj& load = *o->Planned_load_list.at(i);
        // Times are fractions of a day; rounding to whole minutes lets the lists be compared
        // exactly.
        leads << std::round(minutesBetween(load.Req_load_DateTime, load.Req_arrive_datetime));
    }
    // Arrivals 07:50 to 08:50 in the first frame, 09:10 and 09:30 in the second (20 minutes longer).
    EXPECT_EQ(leads, (QList<double>{0, 0, 0, 0, 20, 20}));
}

// A stored load at 08:00 is later than the next start of 07:20 and keeps its time. The generated
// load then counts from its arrival, 08:30 plus 20 minutes, and not from the order's own 07:50.
TEST_P(PlanLoadsTest, TheLoadAfterAStoredLoadThatKeptItsTimeFollowsItBySpacing) {
    auto o = order(18);
    OrderLoadRows rows;
    rows.scheduled = {stored(1, at(2026, 12, 15, 8))}; // arrives 08:30
    o->build_loads(false, true, true, &rows);
    ASSERT_EQ(o->Planned_load_list.size(), 2);
    EXPECT_NEAR(o->Planned_load_list.at(1)->Req_arrive_datetime.days(), at(2026, 12, 15, 8, 50).days(), 1e-9);
    EXPECT_EQ(o->first_scheduled_load_in_load_list, 0);
    EXPECT_EQ(o->First_generated_load_in_load_list, 1);
}

TEST_P(PlanLoadsTest, ATruckOnTheRoadIsALoadOfItsDocketBackNoEarlierThanNow) {
    auto o = order(36);
    // Ten minutes late against its next status now, at 06:00.
    auto onRoad = [](int truck, DateTime lastReturn) {
        OnRoadLoadRow row;
        row.truckId = truck;
        row.sdQty = 9;
        row.docketQnt = 9;
        // Slightly more than two loads of 9, to show below which figures keep the fraction and
        // which are rounded.
        row.totalQtySupp = 18.04;
        row.physPlant = 1;
        row.loadNum = 2;
        row.docketDate = at(2026, 12, 15, 5, 10);
        row.expctdOnSite = at(2026, 12, 15, 5, 40);
        row.nextStatusTime = at(2026, 12, 15, 5, 50);
        row.lastReturn = lastReturn;
        return row;
    };
    OrderLoadRows rows;
    rows.onRoad = {onRoad(12, at(2026, 12, 15, 5, 55)), onRoad(13, at(2026, 12, 15, 5, 45))};
    // This truck has already reached the site, so its real arrival replaces the expected one and
    // is not pushed back by the lateness.
    rows.onRoad[1].arrive = at(2026, 12, 15, 5, 35);
    o->build_loads(true, false, false, &rows);
    ASSERT_EQ(o->Load_List.size(), 2);
    // Trucks on the road join Load_List but not the planned list, which is why their index there
    // is -1 below.
    EXPECT_EQ(o->Planned_load_list.size(), 0);
    const TXq_Load_List_Obj& late = *o->Load_List.at(0);
    const TXq_Load_List_Obj& arrived = *o->Load_List.at(1);
    // Expected on site and back as late as it is now; back 05:55 even when late lies before now.
    EXPECT_NEAR(late.Req_arrive_datetime.days(), at(2026, 12, 15, 5, 50).days(), 1e-9);
    // The delay is 06:00 minus 05:50, ten minutes: 05:40 on site becomes 05:50, and the return at
    // 05:55 becomes 06:05.
    EXPECT_NEAR(late.Return_DateTime.days(), at(2026, 12, 15, 6, 5).days(), 1e-9);
    EXPECT_NEAR(arrived.Req_arrive_datetime.days(), at(2026, 12, 15, 5, 35).days(), 1e-9);
    // Even ten minutes late, a return at 05:45 would lie in the past, so it is raised to now plus
    // 0.001 day, about a minute and a half.
    EXPECT_NEAR(arrived.Return_DateTime.days(), at(2026, 12, 15, 6).days() + 0.001, 1e-9);
    EXPECT_EQ(late.l_req_plant_period_id, -2);
    EXPECT_TRUE(late.L_active_truck);
    EXPECT_TRUE(late.l_do_supply);
    EXPECT_EQ(late.L_Truck_Schedule_number, 12);
    EXPECT_EQ(late.order_inx_in_Planned_load_list, -1);
    EXPECT_DOUBLE_EQ(o->Qnt_Supp, 18.04);
    EXPECT_DOUBLE_EQ(late.Total_qnt, 18.0);
    // 18.04 supplied less this docket's 9 gives 9.04, while Total_qnt is rounded to 18.0.
    EXPECT_DOUBLE_EQ(late.Qnt_before_load, 9.04);
    // The later return sorts first.
    EXPECT_LT(late.L_Sort_string, arrived.L_Sort_string);
    EXPECT_TRUE(late.L_Sort_string.startsWith(QStringLiteral("A")));
    // Trucks are keyed by their docket time. Both rows share 05:10, so the list has to accept
    // equal keys.
    EXPECT_EQ(o->Load_List.key(0), Plan_Time_Key(at(2026, 12, 15, 5, 10)));
}

// The steps build on each other: the same order is saved four times, and the links and times
// changed in one step still count in the next.
TEST_P(PlanLoadsTest, SavingKeepsOnlyTheLoadsUpToTheLastChangedOneInOneTransaction) {
    insertRow("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_PRIORITY"}, {1, 5, 3});
    insertRow("XQ_ACTIVE_ORDER", {"ACO_PLANT", "ACO_NUMBER", "ACO_NEXT_SUPP_REQ", "ACO_ACTIVE"},
              {1, 5, at(2026, 12, 15, 7, 20).days(), "T"});
    auto count = [this] { return scalar("select count(*) from XQ_SCHDLD_LOAD_REQ").toInt(); };
    auto nextSupp = [this] { return scalar("select ACO_NEXT_SUPP_REQ from XQ_ACTIVE_ORDER").toDouble(); };
    // Leaves exactly one old row, with a record id of its own, so that a count shows whether the
    // save removed it.
    auto seedRow = [this] {
        exec("delete from XQ_SCHDLD_LOAD_REQ");
        insertRow("XQ_SCHDLD_LOAD_REQ", {"SLR_ORDER_PLANT", "SLR_ORDER_NUM", "SLR_REC_ID"}, {1, 5, 9});
    };

    // Unchanged loads that follow the spacing: the old rows go, nothing is written.
    seedRow();
    auto o = order(36);
    o->build_loads(false, false, true, nullptr);
    o->Save_loads();
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(o->order_modified);

    // The second load unlinked: the first two are stored, the queue row stays as it was.
    o->Planned_load_list.at(1)->L_keep_spacing_forward = false;
    o->Save_loads();
    EXPECT_EQ(count(), 2);
    EXPECT_NEAR(nextSupp(), at(2026, 12, 15, 7, 20).days(), 1e-9);
    EXPECT_EQ(scalar("select SLR_SPACING_TO_NEXT from XQ_SCHDLD_LOAD_REQ where SLR_REC_ID = 2").toInt(), 20);

    // The first load moved by the user: the queue row follows it and the order starts from it.
    TXq_Load_List_Obj& first = *o->Planned_load_list.at(0);
    first.L_modified = true;
    // Set together with L_modified, as a test has to do by hand what a user's move does to the
    // load.
    first.L_save_to_db = true;
    first.Req_load_DateTime = at(2026, 12, 15, 9);
    first.Req_arrive_datetime = at(2026, 12, 15, 9, 30);
    o->Save_loads();
    // Still two rows, as the second load has stayed unlinked since the step before.
    EXPECT_EQ(count(), 2);
    EXPECT_NEAR(nextSupp(), at(2026, 12, 15, 9).days(), 1e-9);
    EXPECT_NEAR(scalar("select ACO_REQ_DATE from XQ_ACTIVE_ORDER").toDouble(), at(2026, 12, 15, 9, 30).days(),
                1e-9);
    EXPECT_TRUE(o->order_modified);
    EXPECT_EQ(o->Next_Load_Req_DateTime, at(2026, 12, 15, 9));

    // A refused write leaves the stored rows as they were.
    seedRow();
    // Set after seeding, since the seed is itself an insert into this table. The save deletes old
    // rows before it inserts, so finding one row afterwards proves that the deletion was rolled
    // back too.
    refuseWrites("insert", "XQ_SCHDLD_LOAD_REQ");
    EXPECT_THROW(o->Save_loads(), DbError);
    EXPECT_EQ(count(), 1);
}

SOVRANE_DB_TEST(PlanLoadsTest);

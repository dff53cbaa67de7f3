// What a plan's tabs show: the code letters of the plant and trucks grids against capacity and
// trucks, the figures grid, and the trucks placed in the trucks grid.

#include "dispatch/planning/plan_display.h"
#include "dispatch/tests/plan_fixture.h"

// Only plant 1 has a batch unit: 60 an hour gives a capacity of 30 in a 30-minute frame, the
// figure the plant grid's expectations rest on. The cases then write totals into the frames or add
// loads in memory.
class PlanDisplayTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        addPlant(2);
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
    }
    const DateTime start = at(2026, 12, 15, 8);

    // A plan of 90 minutes in 30-minute frames, recalculated over no orders.
    std::unique_ptr<TXQ_Plan_obj> plan() {
        auto p = makePlan(start, 2, 30);
        // Recalculation comes before a case touches the frames, so totals written by hand
        // afterwards stand as the case wrote them.
        p->Recalc_objects(false);
        return p;
    }
    // Element 1 of Main_List is plant 1, and k counts frames from 0. In the grids, column 0 holds
    // the labels, so frame k is found in column k + 1.
    static TXq_Time_Frame_Obj& loadsFrame(TXQ_Plan_obj& p, int element, int k) {
        return *p.Main_List[size_t(element)]->Time_frames_List_Loads.at(k);
    }
    static TXq_Time_Frame_Obj& trucksFrame(TXQ_Plan_obj& p, int element, int k) {
        return *p.Main_List[size_t(element)]->Time_frames_List_Truck_loads.at(k);
    }
    static QStringList column(const QVector<QStringList>& grid, int c) {
        QStringList out;
        for (const QStringList& row : grid)
            out << row[c];
        return out;
    }
};

TEST_P(PlanDisplayTest, PlantCellCodesAgainstCapacityAndCommittedQuantity) {
    struct Case {
        const char* name;
        int qpp;
        double threshold, total, committed;
        const char* code;
    };
    const Case cases[] = {
        {"within capacity, not booked", 30, 18, 18, 18, "A"},
        {"within capacity, booked by supplying orders", 30, 18, 20, 19, "U"},
        {"within capacity, booked only by will-call orders", 30, 18, 20, 18, "W"},
        {"beyond capacity, booked by supplying orders", 30, 36, 45, 40, "O"},
        {"beyond capacity, booked only by will-call orders", 30, 36, 45, 10, "B"},
        {"beyond capacity, not booked", 30, 36, 36, 36, "*"},
        {"capacity equal to the threshold is beyond it", 27, 27, 28, 28, "O"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A threshold is the quantity below the cell, and the comparisons are strict. With
        // capacity 30 and threshold 18 the cell is within capacity; a total of 18 leaves it free
        // (A), while 20 books it. The committed quantity then decides: 19 passes 18 and gives U,
        // 18 does not and gives W. Beyond capacity the same two steps give *, O and B.
        EXPECT_EQ(Plant_Level_Code(c.qpp, c.threshold, c.total, c.committed), QString::fromLatin1(c.code));
    }
}

TEST_P(PlanDisplayTest, TruckCellCodesAgainstTrucksAvailableAndNeeded) {
    struct Case {
        const char* name;
        int available, level, needed, committed;
        const char* code;
    };
    const Case cases[] = {
        {"available, not needed", 2, 2, 1, 1, "A"},
        {"available, used by supplying orders", 2, 2, 3, 2, "U"},
        {"available, used only by will-call orders", 2, 2, 3, 1, "W"},
        {"beyond the trucks, needed by supplying orders", 2, 3, 3, 3, "O"},
        {"beyond the trucks, needed only by will-call orders", 2, 3, 3, 0, "B"},
        {"beyond the trucks, not needed", 0, 1, 0, 0, "+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the plant's threshold, a level is the truck's own number, so equality counts as
        // reached: with 2 available, level 2 is within the trucks and level 3 is beyond. Needing 3
        // with 2 committed gives U at level 2, but with 1 committed it gives W.
        EXPECT_EQ(Truck_Level_Code(c.available, c.level, c.needed, c.committed), QString::fromLatin1(c.code));
    }
}

TEST_P(PlanDisplayTest, PlantGridHasOneRowPerTruckSizeAndShowsTheLevelsBeyondCapacity) {
    auto p = plan();
    ASSERT_EQ(p->Main_List[1]->Qnt_Per_Period_main_obj, 30);
    // Frame 0: 45 booked by supplying orders; frame 1: 40 booked by will-call orders; frame 2: 20.
    loadsFrame(*p, 1, 0).Total_Qnt = 45;
    loadsFrame(*p, 1, 0).Total_Qnt_commited = 45;
    // The committed quantity stays 0 here, which is what turns this frame's letters into B and W.
    loadsFrame(*p, 1, 1).Total_Qnt = 40;
    loadsFrame(*p, 1, 2).Total_Qnt = 20;
    loadsFrame(*p, 1, 2).Total_Qnt_commited = 20;
    const PlanGraphCells cells = Build_Graph_Cells(*p, 1, 9);
    // The highest total, 45, exceeds the capacity of 30, so 45 / 9 gives five rows. A row's
    // threshold is its label less 9: row 45 is tested against 36, so the capacity of 30 is beyond
    // it, while row 36 is tested against 27 and lies within capacity.
    ASSERT_EQ(cells.plant.size(), 5);
    EXPECT_EQ(column(cells.plant, 0), (QStringList{"45", "36", "27", "18", "9"}));
    EXPECT_EQ(column(cells.plant, 1), (QStringList{"O", "U", "U", "U", "U"}));
    EXPECT_EQ(column(cells.plant, 2), (QStringList{"B", "W", "W", "W", "W"}));
    EXPECT_EQ(column(cells.plant, 3), (QStringList{"*", "A", "U", "U", "U"}));
    // Column 4 is a frame with nothing booked; even the bottom row, with threshold 0, stays free
    // because a total of 0 does not pass it.
    EXPECT_EQ(column(cells.plant, 4), (QStringList{"*", "A", "A", "A", "A"}));
}

TEST_P(PlanDisplayTest, TrucksGridShowsNeedAgainstAvailabilityAndTheAvailableTrucks) {
    auto p = plan();
    TXq_Main_Obj& e = *p->Main_List[1];
    e.Max_trucks_used = 3;
    e.Max_trucks_avail = 2;
    TXq_Time_Frame_Obj& t0 = trucksFrame(*p, 1, 0);
    t0.max_trucks_avail_time_frame = 2;
    t0.Total_Trucks = t0.Total_Trucks_commited = 3;
    // The first character of an entry is left out and the rest follows the cell's letter, filling
    // from the bottom row: "0U5" becomes "UU5" at level 1, and "9 7" becomes "O 7" at level 3.
    t0.Available_trucks_list = {"0U5", "1S6", "9 7", "9 8"}; // a fourth truck finds no row
    TXq_Time_Frame_Obj& t1 = trucksFrame(*p, 1, 1);
    t1.max_trucks_avail_time_frame = 2;
    t1.Total_Trucks = 3;
    const PlanGraphCells cells = Build_Graph_Cells(*p, 1, 9);
    ASSERT_EQ(cells.trucks.size(), 3);
    EXPECT_EQ(column(cells.trucks, 0), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(column(cells.trucks, 1), (QStringList{"O 7", "US6", "UU5"}));
    EXPECT_EQ(column(cells.trucks, 2), (QStringList{"B", "W", "W"}));
    // Frame 2 has neither available nor needed trucks, so each level from 1 up is beyond the
    // trucks and not needed.
    EXPECT_EQ(column(cells.trucks, 3), (QStringList{"+", "+", "+"}));
}

TEST_P(PlanDisplayTest, FiguresGridShowsBookedFreeAndPerCent) {
    auto p = plan();
    loadsFrame(*p, 1, 0).Total_Qnt = 45;
    TXq_Time_Frame_Obj& t0 = trucksFrame(*p, 1, 0);
    t0.max_trucks_avail_time_frame = 4;
    t0.Total_Trucks = 3;
    loadsFrame(*p, 1, 1).Total_Qnt = 10.4;
    const PlanGraphCells cells = Build_Graph_Cells(*p, 1, 9);
    ASSERT_EQ(cells.fix.size(), 4);
    EXPECT_EQ(cells.fix[0][1], "08:00");
    EXPECT_EQ(cells.fix[0][2], "08:30");
    EXPECT_EQ(cells.fix[1][1], "45/3");
    // Free is capacity less booked, 30 - 45 = -15, and trucks available less needed, 4 - 3 = 1;
    // overbooking shows as a negative figure. The shares below are 45 / 30 = 150 and 3 / 4 = 75
    // per cent.
    EXPECT_EQ(cells.fix[2][1], "-15/1");
    EXPECT_EQ(cells.fix[3][1], "150/75");
    EXPECT_EQ(cells.fix[3][0], "%");
    // The quantity 10.4 is shown as a whole number.
    EXPECT_EQ(cells.fix[1][2], "10/0");
    EXPECT_EQ(cells.fix[3][2], "") << "no trucks available: no per cent";
}

TEST_P(PlanDisplayTest, PlantGridStacksTheFramesTrucksFromTheBottomAndDropsThoseAboveTheTop) {
    auto p = plan();
    TXq_Order_Obj& order = memoryOrder(*p, 1);
    // Seven loads of 9 in frame 0: the grid has Ceil(63/9) = 7 rows.
    for (int i = 0; i < 7; ++i) {
        TXq_Load_List_Obj& l = memoryLoad(order, 1, minutesAfter(start, 1 + i), minutesAfter(start, 60 + i));
        // The fourth load has no truck number. It still takes its row, shown as a bare U, so truck
        // 14 stays in the fifth row and does not slide down.
        l.L_Truck_Schedule_number = i == 3 ? 0 : 10 + i;
    }
    p->Recalc_objects(false);
    PlanGraphCells cells = Build_Graph_Cells(*p, 1, 9);
    ASSERT_EQ(cells.plant.size(), 7);
    EXPECT_EQ(column(cells.plant, 1), (QStringList{"O16", "O15", "O14", "U", "U12", "U11", "U10"}));

    // A grid lower than the frame's loads shows those that fit, from the bottom.
    p->Main_List[1]->Time_frames_List_Loads.at(0)->Total_Qnt = 27;
    cells = Build_Graph_Cells(*p, 1, 9);
    ASSERT_EQ(cells.plant.size(), 4);
    EXPECT_EQ(column(cells.plant, 1), (QStringList{"A", "U12", "U11", "U10"}));
}

TEST_P(PlanDisplayTest, ServingTrucksKeepTheirRowFromFrameToFrame) {
    auto p = plan();
    p->Display_mode = 1;
    TXq_Order_Obj& order = memoryOrder(*p, 1);
    // Truck 11 from 08:10 to 09:10 (frames 0, 1 and 2); truck 12 from 08:40 to 09:20, sorting before 11.
    TXq_Load_List_Obj& a = memoryLoad(order, 1, minutesAfter(start, 10), minutesAfter(start, 70));
    a.L_Truck_Schedule_number = 11;
    a.L_Sort_string = "P2";
    TXq_Load_List_Obj& b = memoryLoad(order, 1, minutesAfter(start, 40), minutesAfter(start, 80));
    b.L_Truck_Schedule_number = 12;
    b.L_Sort_string = "P1";
    p->Recalc_objects(false);
    // Set after the recalculation to fix the grid at two rows, one for each truck. The last grid
    // row is the bottom one, so trucks[1] is row 1 and trucks[0] is row 2.
    p->Main_List[1]->Max_trucks_used = 2;
    const PlanGraphCells cells = Build_Graph_Cells(*p, 1, 9);
    ASSERT_EQ(cells.trucks.size(), 2);
    EXPECT_TRUE(cells.trucks[1][1].endsWith("11"));
    EXPECT_TRUE(cells.trucks[1][2].endsWith("11")) << "11 keeps the bottom row though 12 sorts first";
    EXPECT_TRUE(cells.trucks[0][2].endsWith("12"));
    // Building the cells writes the row back into the load, counted from 1 at the bottom. That
    // remembered row lets truck 11 stay put in frame 1, where truck 12 joins it and takes the row
    // above.
    EXPECT_EQ(a.L_Display_Row_number_plant, 1);
    EXPECT_EQ(b.L_Display_Row_number_plant, 2);
    EXPECT_EQ(a.L_Display_Row_number_total, 0) << "the Main tab remembers its own rows";
}

TEST_P(PlanDisplayTest, FrameColumnsShareThePlantGridWidth) {
    EXPECT_EQ(Plan_Frame_Column_Width(870, 21, 1), 41);
    EXPECT_EQ(Plan_Frame_Column_Width(100, 1, 1), 0);
}

SOVRANE_DB_TEST(PlanDisplayTest);

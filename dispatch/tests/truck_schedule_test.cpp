// Giving the plan's trucks shifts: the drivers' limits and default lengths, the shift in the plan's
// minutes, taking it back, and saving the changed shifts as the trucks' planned work-plan rows.

#include "dispatch/tests/plan_fixture.h"
#include "dispatch/trucks/truck_schedule.h"

class TruckScheduleTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        addPlant(2);
        exec("update XQ_BR_PL set B_P_NAME = 'North' where B_P_NUM = 1");
        putValueLine(3603, 0, "All drivers",
                     {{"MIN_SHIFT_LENGTH", 0}, {"MAX_SHIFT_LENGTH", 720}, {"DEF_SHIFT_LENGTH", 540}});
        putValueLine(3603, 7, "Dana",
                     {{"MIN_SHIFT_LENGTH", 480}, {"MAX_SHIFT_LENGTH", 600}, {"DEF_SHIFT_LENGTH", 0}});
        // The clock stands on the day before the plan's day, so the shifts given in these tests
        // lie ahead.
        setNow(at(2026, 12, 15, 6));
    }
    const DateTime day = at(2026, 12, 16);

    // Adds a truck to the plan's list, which takes ownership, and returns a reference for the test
    // to change; it must not outlive the plan. ST_def_Plant keeps the truck's own plant, to which
    // Remove_Truck_Shift sends it back.
    static Txq_schdl_truck_obj& memoryTruck(TXQ_Plan_obj& plan, int id, int plant = 1) {
        auto truck = std::make_unique<Txq_schdl_truck_obj>();
        truck->ST_truck_Id = id;
        truck->ST_Plant = truck->ST_def_Plant = plant;
        truck->st_transporter = 3;
        return *plan.Trucks_list_Plan_obj.append(QString::number(id), std::move(truck));
    }
    // Counts the truck's rows whatever their status or day, so a second row left behind by a save
    // would show.
    int rowsOf(int truck) {
        return scalar(
                   QStringLiteral("select count(*) from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %1").arg(truck))
            .toInt();
    }
};

// Hours are typed and limits are in minutes. 7 hours are 420 minutes, below driver 7's 480, so Yes
// gives 480 / 60 = 8, Ignore keeps 7 and No gives nothing. 11 hours are 660, above 600, so Yes
// gives 10.
TEST_P(TruckScheduleTest, AShiftOutsideTheDriversLimitsAsksWhetherToTakeTheLimit) {
    struct Case {
        const char* name;
        const char* hours;
        int answer; // 0: no question expected
        std::optional<double> given;
        const char* question;
    };
    const Case cases[] = {
        {"7 hours, Yes: the minimum", "7", MessageSink::Yes, 8.0,
         "Shift Too Short, Change to Min. Shift Length ?!"},
        {"7 hours, Ignore: as typed", "7", MessageSink::Ignore, 7.0,
         "Shift Too Short, Change to Min. Shift Length ?!"},
        {"7 hours, No: nothing", "7", MessageSink::No, std::nullopt,
         "Shift Too Short, Change to Min. Shift Length ?!"},
        {"11 hours, Yes: the maximum", "11", MessageSink::Yes, 10.0,
         "Shift Too Long, Change to Max. Shift Length ?!"},
        {"9 hours: within", "9", 0, 9.0, ""},
    };
    const ShiftLimits limits = Driver_Shift_Limits(7);
    EXPECT_EQ(limits.minMinutes, 480);
    EXPECT_EQ(limits.maxMinutes, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink gathers questions across the cases, so it is emptied for each one; otherwise
        // the comparison below would also see earlier questions.
        sink->questions.clear();
        if (c.answer)
            sink->willAnswer(c.answer);
        EXPECT_EQ(Shift_Hours_To_Give(QString::fromLatin1(c.hours), limits), c.given);
        EXPECT_EQ(sink->questions,
                  *c.question ? QStringList{QString::fromLatin1(c.question)} : QStringList{});
    }
    // Text that is not a number gives no hours and a message, without a question about the limits.
    EXPECT_EQ(Shift_Hours_To_Give("none", limits), std::nullopt);
    EXPECT_EQ(sink->messages.back(), "Shift Length Not Defined");
}

TEST_P(TruckScheduleTest, DriversFallBackToLineZero) {
    putValueLine(3603, 8, "Noa", {{"MIN_SHIFT_LENGTH", 0}, {"MAX_SHIFT_LENGTH", 0}, {"DEF_SHIFT_LENGTH", 0}});
    EXPECT_EQ(Driver_Shift_Limits(8).maxMinutes, 720);
    EXPECT_EQ(Driver_Shift_Limits(0).maxMinutes, 720) << "no driver: line 0";
    EXPECT_EQ(Default_Shift_Hours(7, ""), 9.0) << "a default of 0 takes line 0's 540 minutes";
    EXPECT_EQ(Default_Shift_Hours(0, ""), 9.0);
}

TEST_P(TruckScheduleTest, WithoutLineZeroThereIsNoMaximumAndTheDefaultIsAsked) {
    // Before anything reads the drivers (their values are kept once read).
    exec("delete from XQVALUES where TABLEID = 3603 and LINEID = 0");
    putValueLine(3603, 8, "Noa", {{"MIN_SHIFT_LENGTH", 0}, {"MAX_SHIFT_LENGTH", 0}, {"DEF_SHIFT_LENGTH", 0}});
    // With no maximum in either place the limit is a number too large for a shift to reach, so the
    // comparison needs no special case.
    EXPECT_EQ(Driver_Shift_Limits(8).maxMinutes, 999999999) << "no maximum anywhere";
    sink->willAnswer(MessageSink::Cancel);
    // With no default anywhere the user is asked, and the second argument is the length offered.
    // Cancel gives nothing, Yes takes the 6, and Yes on an empty text ends in a message and no
    // value.
    EXPECT_EQ(Default_Shift_Hours(8, "6"), std::nullopt);
    sink->willAnswer(MessageSink::Yes);
    EXPECT_EQ(Default_Shift_Hours(8, "6"), 6.0);
    sink->willAnswer(MessageSink::Yes);
    EXPECT_EQ(Default_Shift_Hours(8, ""), std::nullopt);
    EXPECT_EQ(sink->messages.back(), "Shift Length not Defined");
}

// Minutes are counted from the plan's start, not from midnight. 06:00 on a plan from 05:00 is
// minute 60, and 8 hours more make 540. From 22:00, 1320 + 240 = 1560 is cut to 1440. A start
// before the plan becomes minute 1, while an end at 10:00 on a plan from 08:00 stays at 120.
TEST_P(TruckScheduleTest, AShiftLandsInThePlansMinutesCutToItsDay) {
    struct Case {
        const char* name;
        DateTime planStart, start;
        double hours;
        int first, last;
    };
    const Case cases[] = {
        {"22:00 for 4 hours", at(2026, 12, 16), at(2026, 12, 16, 22), 4, 1320, 1440},
        {"06:00 for 8 hours on a plan from 05:00", at(2026, 12, 16, 5), at(2026, 12, 16, 6), 8, 60, 540},
        {"before the plan", at(2026, 12, 16, 8), at(2026, 12, 16, 6), 4, 1, 120},
        {"over before the plan", at(2026, 12, 16, 12), at(2026, 12, 16, 6), 4, 1, 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = makePlan(c.planStart);
        Txq_schdl_truck_obj& truck = memoryTruck(*plan, 5);
        // The required truck tells where the shift is needed. Its plant and description replace
        // those of the given truck, which starts at plant 1.
        Txq_schdl_truck_obj required;
        required.ST_Plant = 2;
        required.ST_Plant_desc = "South";
        Give_Truck_Shift(truck, required, c.start, c.hours, c.planStart, 7, "Dana");
        EXPECT_EQ(truck.ST_Status, 10);
        EXPECT_EQ(truck.St_First_minute, c.first);
        EXPECT_EQ(truck.St_Last_minute, c.last);
        // Only the minutes are cut to the day. The end time stays whole: 22:00 and 4 hours end at
        // 02:00 on the next day, although the last minute is 1440.
        EXPECT_NEAR(truck.St_End.days(), minutesAfter(c.start, c.hours * 60).days(), 1e-9);
        EXPECT_EQ(truck.ST_Plant, 2);
        EXPECT_EQ(truck.ST_Plant_desc, "South");
        EXPECT_TRUE(truck.ST_Modified);
        EXPECT_EQ(truck.ST_Driver_code, 7);
    }
}

// Hours are rounded up to a quarter. 470 minutes are 7.83 hours and give 8, where the nearest
// quarter would be 7.75; 430 minutes are 7.17 and give 7.25.
TEST_P(TruckScheduleTest, RequiredTrucksFillTheHoursToTheNextQuarter) {
    struct Case {
        int minutes;
        double hours;
    };
    for (const Case& c : {Case{470, 8}, Case{430, 7.25}}) {
        SCOPED_TRACE(c.minutes);
        Txq_schdl_truck_obj required;
        required.ST_start = at(2026, 12, 16, 7, 10);
        required.St_End = minutesAfter(required.ST_start, c.minutes);
        EXPECT_DOUBLE_EQ(Required_Truck_Hours(required), c.hours);
    }
}

TEST_P(TruckScheduleTest, ARemovedTruckReturnsToItsOwnPlant) {
    auto plan = makePlan(day);
    Txq_schdl_truck_obj& truck = memoryTruck(*plan, 5);
    truck.ST_Status = 10;
    truck.ST_Plant = 2;
    truck.ST_Plant_desc = "South";
    Remove_Truck_Shift(truck);
    EXPECT_EQ(truck.ST_Status, 0);
    EXPECT_TRUE(truck.ST_Modified);
    EXPECT_EQ(truck.ST_Plant, 1);
    // The name is read from the plant's row that SetUp called North; memoryTruck sets no
    // description.
    EXPECT_EQ(truck.ST_Plant_desc, "North");
}

TEST_P(TruckScheduleTest, SavingWritesOnePlannedRowPerTruckAndDay) {
    addTruck(5, 1);
    addTruck(6, 1);
    auto plan = makePlan(day);
    plan->current_dispatcher_Plan_obj = 4;
    Txq_schdl_truck_obj required;
    required.ST_Plant = 2;
    // Truck 5 scheduled twice on the day; truck 6 had a planned row and is taken off.
    Txq_schdl_truck_obj& five = memoryTruck(*plan, 5);
    // A driver's name of 30 characters must not make the save fail.
    Give_Truck_Shift(five, required, at(2026, 12, 16, 6), 8, day, 7, QString(30, u'x'));
    EXPECT_TRUE(Save_Truck_Schedule(*plan, day, 9).isEmpty());
    // The second shift replaces the first for the same truck and day, so one row must remain after
    // the next save, starting at 07:00.
    Give_Truck_Shift(five, required, at(2026, 12, 16, 7), 9, day, 7, "Dana");
    addShift(6, day.dayNumber(), 1, day, at(2026, 12, 16, 6), at(2026, 12, 16, 14));
    Txq_schdl_truck_obj& six = memoryTruck(*plan, 6);
    // The truck was built in memory, so the status it had before is set by hand to agree with the
    // planned row just added.
    six.ST_Prev_status = 10;
    Remove_Truck_Shift(six);
    EXPECT_TRUE(Save_Truck_Schedule(*plan, day, 9).isEmpty());

    EXPECT_EQ(rowsOf(5), 1);
    const auto q = scalar(
        QStringLiteral("select TWP_SCHDLD_START_DATETIME from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5"));
    EXPECT_NEAR(q.toDouble(), at(2026, 12, 16, 7).days(), 1e-6);
    // The row's serial is the day's number, which is how a truck gets one planned row for each
    // day.
    EXPECT_EQ(scalar("select TWP_SERIAL from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toInt(),
              day.dayNumber());
    EXPECT_EQ(scalar("select TWP_PLANT from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toInt(), 2);
    EXPECT_EQ(scalar("select TWP_DISPATCHER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toInt(), 4);
    // The 9 is the last argument of Save_Truck_Schedule, written to the row as given.
    EXPECT_EQ(scalar("select TWP_XMT_STATUS from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toInt(), 9);
    EXPECT_EQ(scalar("select TWP_TRANSPORTER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toInt(), 3);
    // Taking a truck off does not delete its row: the row stays and gets status 101.
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 6").toInt(), 101);
    EXPECT_EQ(rowsOf(6), 1);
    EXPECT_FALSE(five.ST_Modified);
}

TEST_P(TruckScheduleTest, AFailedInsertKeepsTheOldRowAndSaysWhichTruck) {
    addTruck(5, 1);
    addShift(5, day.dayNumber(), 1, day, at(2026, 12, 16, 6), at(2026, 12, 16, 14));
    auto plan = makePlan(day);
    Txq_schdl_truck_obj& five = memoryTruck(*plan, 5);
    five.ST_Prev_status = 10;
    Txq_schdl_truck_obj required;
    required.ST_Plant = 1;
    Give_Truck_Shift(five, required, at(2026, 12, 16, 8), 8, day, 0, "");
    // Inserts are refused only from here on, because addShift above has to insert its own row
    // first.
    refuseWrites("insert", "XQ_TRC_WORK_PLAN");
    const QStringList failures = Save_Truck_Schedule(*plan, day, 9);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("truck:5 Date : ")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].endsWith("serial:" + QString::number(day.dayNumber())));
    EXPECT_EQ(rowsOf(5), 1);
    // The old row must come through unchanged, with status 0 and the 06:00 start. A save that
    // retired it before the insert failed, without putting it back, would leave the truck with no
    // planned shift.
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toInt(), 0)
        << "the old row as it was, status included";
    EXPECT_NEAR(
        scalar("select TWP_SCHDLD_START_DATETIME from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 5").toDouble(),
        at(2026, 12, 16, 6).days(), 1e-6);
    // The mark is cleared only by a save that worked, so a later save tries this truck again.
    EXPECT_TRUE(five.ST_Modified) << "still to be saved";
}

TEST_P(TruckScheduleTest, GridsListCurrentShiftsBeforePlannedOnesAndPlannedOnesByDay) {
    auto plan = makePlan(day);
    plan->current_dispatcher_Plan_obj = 4;
    struct Spec {
        int id, dispatcher, status;
        DateTime start;
    };
    // The plan's dispatcher is 4, so 2 and 6 belong to the other grids. Status 0 is available, 10
    // is planned and 20 is current; truck 3 stands before 4 here but starts a day later, so the
    // order has to come from sorting.
    const Spec specs[] = {{1, 4, 0, {}},
                          {2, 5, 0, {}},
                          {3, 4, 10, at(2026, 12, 17, 6)},
                          {4, 4, 10, at(2026, 12, 16, 9)},
                          {5, 4, 20, at(2026, 12, 16, 5)},
                          {6, 5, 10, at(2026, 12, 16, 7)}};
    for (const Spec& sp : specs) {
        Txq_schdl_truck_obj& t = memoryTruck(*plan, sp.id);
        t.ST_disaptcher = sp.dispatcher;
        t.ST_Status = sp.status;
        t.ST_start = sp.start;
        t.St_End = minutesAfter(sp.start, 480);
    }
    for (int i = 0; i < 2; ++i) {
        auto r = std::make_unique<Txq_schdl_truck_obj>();
        // The first required truck starts a day after the second, so the expected rows come out as
        // key 2, then key 1.
        r->ST_start = i ? at(2026, 12, 16, 6) : at(2026, 12, 17, 6);
        r->St_End = minutesAfter(r->ST_start, 60);
        plan->Req_Trucks_list.append(QString::number(i + 1), std::move(r));
    }
    const TruckGrids g = Fill_Truck_Grids(*plan);
    // Joins each row's key with its first cell, so one string shows both the truck and its place.
    // The cell is the row number, followed in the scheduled grids by A for a current shift or S
    // for a planned one.
    const auto keys = [](const QList<TruckGridRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.key + u'=' + r.cells.first();
        return out;
    };
    EXPECT_EQ(keys(g.availableOwn), QStringList{"1=1"});
    EXPECT_EQ(keys(g.availableOther), QStringList{"2=1"});
    EXPECT_EQ(keys(g.scheduledOwn), (QStringList{"5=1A", "4=2S", "3=3S"}));
    EXPECT_EQ(keys(g.scheduledOther), QStringList{"6=1S"});
    EXPECT_EQ(keys(g.required), (QStringList{"2=1", "1=2"}));
    // Cells 3 and 4 are start and end; truck 4 starts at 09:00 and its 480 minutes end at 17:00.
    EXPECT_EQ(g.scheduledOwn[1].cells.mid(3, 2), (QStringList{"09:00", "17:00"}));
    EXPECT_EQ(g.scheduledOther[0].cells.size(), 7) << "with the dispatcher";
}

SOVRANE_DB_TEST(TruckScheduleTest);

// The trucks' work plan of a dispatcher's day: who holds a truck, entering trucks from the truck
// master and from their planned rows, handing a truck over, the status list and the settings.

#include "core/db/schema_step.h"
#include "core/dispatch/work_plan_entries.h"
#include "core/runtime/ini.h"
#include "dispatch/tests/plan_fixture.h"
#include "dispatch/trucks/truck_work_plan.h"

class TruckWorkPlanTest : public PlanTest {
protected:
    // Driver 7 and dispatcher 8 are the listed codes the tests lean on: an entry with driver code
    // 7 takes the name from here, and a transfer to 8 is accepted while one to 6 is refused.
    void SetUp() override {
        PlanTest::SetUp();
        putValueLine(3603, 7, "Dana Driver", {});
        putValueLine(3208, 8, "North desk", {});
        setNow(at(2026, 12, 15, 6));
    }
    // Both days are midnights, while the clock is set to 06:00 of today. Their day numbers serve
    // as the serials of planned rows.
    const DateTime today = at(2026, 12, 15);
    const DateTime tomorrow = at(2026, 12, 16);

    // A current (serial 0) or planned row of a truck held by a dispatcher.
    void addRow(int truck, int dispatcher, int serial, DateTime day, int status = 0, DateTime schdEnd = {}) {
        // The shift runs from 06:00 to 18:00 by default, a quarter and three quarters of the day.
        // A schdEnd of zero days counts as not given. Plant 2, transporter 30, the name Ezra and
        // phone 555 are the values that later tests expect to find copied into a new row.
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DISPATCHER", "TWP_PLANT", "TWP_DATE",
                   "TWP_TRANSPORTER", "TWP_DRIVER_CODE", "TWP_DRIVER_NAME", "TWP_GSM_CODE", "TWP_GPS_CODE",
                   "TWP_SCHDLD_START_DATETIME", "TWP_SCHDLD_END_DATETIME"},
                  {truck, serial, status, dispatcher, 2, day.days(), 30, 0, QStringLiteral("Ezra"),
                   QStringLiteral("555"), 44, day.addDays(0.25).days(),
                   (schdEnd.days() != 0 ? schdEnd : day.addDays(0.75)).days()});
    }
    // Truck and serial together pick the row, so a truck's current row (serial 0) and its planned
    // row (the day number) can be checked side by side.
    QVariant col(int truck, int serial, const QString& column) {
        return scalar(
            QStringLiteral("select %1 from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %2 and TWP_SERIAL = %3")
                .arg(column)
                .arg(truck)
                .arg(serial));
    }
    // Counts the rows of every serial, closed ones included, so it also shows that nothing extra
    // was written.
    int rowsOf(int truck) {
        return scalar(
                   QStringLiteral("select count(*) from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %1").arg(truck))
            .toInt();
    }
    // Hours and the picked plant are left unset on purpose. Tests that do not set them exercise
    // the fallbacks: 99 hours or the planned end, and the plant of the truck, of the planned row
    // or the local plant 9. The start is 08:00 of the plan day.
    EntryContext context(DateTime day, bool schedule = false) {
        EntryContext c;
        c.dispatcher = 4;
        c.localPlant = 9;
        c.schedule = schedule;
        c.planDay = day;
        c.start = day.addDays(8 / 24.0);
        return c;
    }
};

TEST_P(TruckWorkPlanTest, TheHolderOfAFutureDayIsOnlyItsPlannedRow) {
    addRow(1, 4, 0, today);                       // current row
    addRow(2, 5, tomorrow.dayNumber(), tomorrow); // planned for tomorrow
    addRow(3, 6, 0, today, 100);                  // left
    addRow(4, 7, today.dayNumber(), today);       // planned for today
    struct Case {
        const char* name;
        int truck;
        DateTime date;
        int holder;
    };
    // For today or an earlier date the current row counts, for a later date only a planned row
    // whose serial is that day. Truck 1 is therefore held by 4 today and by nobody tomorrow,
    // although its current row is still open. A row with status 100 holds nothing.
    const Case cases[] = {
        {"current row, today", 1, today, 4},
        {"current row, tomorrow: not counted", 1, tomorrow, 0},
        {"planned tomorrow, asked for tomorrow", 2, tomorrow, 5},
        {"planned tomorrow, asked for today", 2, today, 0},
        {"left: nobody", 3, today, 0},
        {"planned today", 4, today, 7},
        {"a past day still sees the current row", 1, at(2026, 12, 14), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Work_Plan_Holder(c.truck, c.date, today), c.holder);
    }
}

TEST_P(TruckWorkPlanTest, ATransferGivesTheTargetAPlannedRowAndClosesTheSource) {
    addRow(5, 4, 0, today);
    TransferRequest t;
    t.truckId = 5;
    // The target is text, as typed, and must be both a number and a listed dispatcher.
    t.targetDispatcher = "8";
    t.targetPlant = 3;
    t.leaveAt = at(2026, 12, 15, 10);
    // The hours count from the moment of leaving, not from the start of the shift: 10:00 plus 4
    // hours gives the planned end of 14:00 checked at the end.
    t.hours = "4";
    t.planDay = today;
    t.ownDispatcher = 4;
    // An empty text means success; otherwise the result is the message for the user.
    EXPECT_EQ(Transfer_Truck(t), QString());
    // The source row is kept. It is closed with status 100 and the leaving time, so the truck has
    // two rows after the transfer.
    EXPECT_EQ(col(5, 0, "TWP_STATUS").toInt(), 100);
    EXPECT_NEAR(col(5, 0, "TWP_END_DATETIME").toDouble(), t.leaveAt.days(), 1e-6);
    // The target's row is a planned one even though the day is today, so its serial is the day
    // number and it does not collide with the source's serial 0.
    const int serial = today.dayNumber();
    EXPECT_EQ(col(5, serial, "TWP_DISPATCHER").toInt(), 8);
    EXPECT_EQ(col(5, serial, "TWP_STATUS").toInt(), 0);
    EXPECT_EQ(col(5, serial, "TWP_PLANT").toInt(), 3);
    // Check-in plant and start stay zero because the truck has not started with the target yet;
    // only the plant it is planned for is filled.
    EXPECT_EQ(col(5, serial, "TWP_CHECKIN_PLANT").toInt(), 0);
    EXPECT_EQ(col(5, serial, "TWP_START_DATETIME").toDouble(), 0.0);
    EXPECT_EQ(col(5, serial, "TWP_XMT_STATUS").toInt(), 4);
    // Transporter and phone were not part of the request, so they come from the source row.
    EXPECT_EQ(col(5, serial, "TWP_TRANSPORTER").toInt(), 30);
    EXPECT_EQ(col(5, serial, "TWP_GSM_CODE").toString(), "555");
    // Times are stored as fractions of a day, and 1e-6 of a day is less than a tenth of a second.
    EXPECT_NEAR(col(5, serial, "TWP_SCHDLD_END_DATETIME").toDouble(), at(2026, 12, 15, 14).days(), 1e-6);
}

TEST_P(TruckWorkPlanTest, AFailedTransferLeavesTheTruckWhereItWas) {
    struct Case {
        const char* name;
        const char* target;
        const char* hours;
        bool refuse;
        const char* message; // its start
    };
    // Hours are read strictly here: '4h' is refused, whereas the entry of a truck would accept a
    // number followed by text.
    const Case cases[] = {
        {"no target", "", "4", false, "Dispatcher Is Missing !"},
        {"target not a number", "x", "4", false, "Dispatcher Is Missing !"},
        {"target not a listed dispatcher", "6", "4", false, "Dispatcher Is Missing !"},
        {"hours not a plain number", "8", "4h", false, "'4h' is not"},
        {"the target's row refused", "8", "4", true, "truck:5 Date : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts again from a single open row.
        exec("delete from XQ_TRC_WORK_PLAN");
        addRow(5, 4, 0, today);
        // The refusal must come after addRow, whose own insert would be refused too.
        if (c.refuse)
            refuseWrites("insert", "XQ_TRC_WORK_PLAN");
        TransferRequest t;
        t.truckId = 5;
        t.targetDispatcher = c.target;
        t.leaveAt = at(2026, 12, 15, 10);
        t.hours = c.hours;
        t.planDay = today;
        t.ownDispatcher = 4;
        // The streamed text calls the transfer a second time, but only when the check has failed,
        // because a passing check never evaluates it.
        EXPECT_TRUE(Transfer_Truck(t).startsWith(c.message)) << Transfer_Truck(t).toStdString();
        // Source and target belong together: if the target's row cannot be written, the source
        // must not stay closed, or the truck would be held by nobody.
        EXPECT_EQ(col(5, 0, "TWP_STATUS").toInt(), 0) << "still open";
        EXPECT_EQ(rowsOf(5), 1);
    }
}

TEST_P(TruckWorkPlanTest, ATransferWithoutHoursKeepsTheShiftsEnd) {
    addRow(5, 4, 0, today, 0, at(2026, 12, 15, 18));
    TransferRequest t;
    t.truckId = 5;
    t.targetDispatcher = "8";
    t.leaveAt = at(2026, 12, 15, 10);
    // Empty hours are not an error in a transfer, unlike '4h'. The new row takes over the source's
    // planned end of 18:00 instead of the 99 hours that an empty field means for a truck entry.
    t.hours = "";
    t.planDay = today;
    EXPECT_EQ(Transfer_Truck(t), QString());
    EXPECT_NEAR(col(5, today.dayNumber(), "TWP_SCHDLD_END_DATETIME").toDouble(), at(2026, 12, 15, 18).days(),
                1e-6);
}

TEST_P(TruckWorkPlanTest, TheStatusListOffersAtMostThreeCodesEachOnce) {
    // Status 1 names 2 twice, in its first and third field, and the list must offer it once. In
    // the other lines -1 stands for no next status.
    putValueLine(3230, 1, "Loading", {{"NEXT_STATUS_1", 2}, {"NEXT_STATUS_2", 3}, {"NEXT_STATUS_3", 2}});
    putValueLine(3230, 2, "On the road",
                 {{"NEXT_STATUS_1", -1}, {"NEXT_STATUS_2", -1}, {"NEXT_STATUS_3", -1}});
    putValueLine(3230, 3, "At site", {{"NEXT_STATUS_1", 1}, {"NEXT_STATUS_2", 2}, {"NEXT_STATUS_3", 4}});
    putValueLine(3230, 4, "Washing", {{"NEXT_STATUS_1", -1}, {"NEXT_STATUS_2", -1}, {"NEXT_STATUS_3", -1}});
    struct Case {
        int status;
        QStringList choices;
    };
    // The first text is a heading, not a choice. When nothing can be chosen, the list holds a
    // single notice instead, both for a status whose fields are all -1 and for 77, which has no
    // line at all.
    const Case cases[] = {
        {1, {"Select Status", "2=On the road", "3=At site"}},
        {2, {"No Options Available"}},
        {3, {"Select Status", "1=Loading", "2=On the road", "4=Washing"}},
        {4, {"No Options Available"}},
        {77, {"No Options Available"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(Truck_Status_Choices(c.status), c.choices);
    }
    const QStringList choices = Truck_Status_Choices(1);
    // The position counts the heading, so 0 yields no code and 2 is the second choice, '3=At
    // site', which gives 3. The notice yields no code either.
    EXPECT_EQ(Status_Choice_Code(choices, 0), std::nullopt);
    EXPECT_EQ(Status_Choice_Code(choices, 2), 3);
    EXPECT_EQ(Status_Choice_Code({"No Options Available"}, 0), std::nullopt);
}

TEST_P(TruckWorkPlanTest, AFreshInstallationsStatusesOfferTheNextOfTheChain) {
    // The statuses as an installation gets them, without the fixture's own lines.
    exec("delete from XQVALUES where TABLEID = 3230");
    // Runs the installation's own step again for this table, so the expectations below follow the
    // lines it writes. A change to those lines has to be made here as well.
    Run_Schema_Step(0, {"XQVALUES"});
    // The chain is a ring: 6 leads back to 0. Code 0 is thus a real choice and must not be taken
    // for an empty one.
    const struct {
        int status;
        QStringList choices;
    } cases[] = {
        {0, {"Select Status", "1=On the way to site"}},
        {1, {"Select Status", "2=At site, waiting"}},
        {2, {"Select Status", "3=Pouring"}},
        {3, {"Select Status", "4=Washing out at site"}},
        {4, {"Select Status", "5=Returning to plant"}},
        {5, {"Select Status", "6=Back at plant"}},
        {6, {"Select Status", "0=Loading at plant"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(Truck_Status_Choices(c.status), c.choices);
    }
}

TEST_P(TruckWorkPlanTest, ASetStatusChangesOnlyTheStatusAndItsTime) {
    addRow(5, 4, 0, today);
    // The result is the number of rows changed. Serial 0 addresses the current row, so planned
    // rows of the same truck would be a separate call.
    EXPECT_EQ(Set_Work_Plan_Status(5, 0, 3, at(2026, 12, 15, 9)), 1);
    EXPECT_EQ(col(5, 0, "TWP_STATUS").toInt(), 3);
    EXPECT_NEAR(col(5, 0, "TWP_NEXT_STATUS_TIME").toDouble(), at(2026, 12, 15, 9).days(), 1e-6);
    EXPECT_EQ(col(5, 0, "TWP_DISPATCHER").toInt(), 4);
}

TEST_P(TruckWorkPlanTest, AMissingSchedulingSettingIsWrittenTrue) {
    setIni("[GENERAL]\n");
    // A missing key reads as true, and reading it also writes the key, so the file afterwards
    // shows the value in force.
    EXPECT_TRUE(Truck_Scheduling_Disabled());
    EXPECT_EQ(Get_INI("GENERAL", "DISABLE_TRUCK_SCHEDULING"), "TRUE");
    // An existing value is respected and left as it stands; the default is written only where the
    // key is missing.
    setIni("[GENERAL]\nDISABLE_TRUCK_SCHEDULING=FALSE\n");
    EXPECT_FALSE(Truck_Scheduling_Disabled());
    EXPECT_EQ(Get_INI("GENERAL", "DISABLE_TRUCK_SCHEDULING"), "FALSE");
}

TEST_P(TruckWorkPlanTest, TheListsConditionsAndSortKeeping) {
    // The day bounds go into the statement as whole day numbers. The range is half open:
    // tomorrow's midnight belongs to it, the next midnight does not.
    const QString day = QString::number(tomorrow.days(), 'f', 0);
    const QString next = QString::number(tomorrow.days() + 1, 'f', 0);
    // Without scheduling the day plays no part, although it is passed: the current rows are picked
    // by serial 0 alone.
    EXPECT_EQ(Work_Plan_Condition(false, tomorrow, 4),
              " TWP_STATUS < 100 and TWP_DISPATCHER=4 AND TWP_SERIAL = 0");
    EXPECT_EQ(Work_Plan_Condition(true, tomorrow, 4),
              " TWP_STATUS < 100 and TWP_DATE>=" + day + " And TWP_DATE<" + next +
                  " AND TWP_DISPATCHER=4 AND TWP_SERIAL = " + QString::number(tomorrow.dayNumber()));
    struct Case {
        const char* statement;
        const char* remembered;
        const char* result;
    };
    // A remembered sort replaces the statement's own, and the condition for active trucks goes in
    // before it. The doubled blank in the first result is the one that stood before the old 'order
    // by'. The last case has neither a where clause nor a remembered sort and comes back
    // unchanged.
    const Case cases[] = {
        {"select * from XQ_TRUCKS where TRU_DEF_DISPATCHER between 0 and 9 order by TRU_NO",
         "ORDER BY TRU_ID desc",
         "select * from XQ_TRUCKS where TRU_DEF_DISPATCHER between 0 and 9  AND TRU_STATUS=1 ORDER BY TRU_ID "
         "desc"},
        {"select * from XQ_TRUCKS where 1=1", "order by TRU_NO",
         "select * from XQ_TRUCKS where 1=1 AND TRU_STATUS=1 order by TRU_NO"},
        {"select * from XQ_TRUCKS order by TRU_NO", "", "select * from XQ_TRUCKS order by TRU_NO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keep_Truck_Sort(c.statement, c.remembered), c.result);
    // The clause is found whatever its capitals and returned as it was written.
    EXPECT_EQ(Order_By_Clause("select x Order By a, b"), "Order By a, b");
}

TEST_P(TruckWorkPlanTest, HoursAreReadLeniently) {
    struct Case {
        const char* text;
        double hours;
    };
    // A leading number counts and text after it is ignored, so '7.5 h' is 7.5. Empty text, plain
    // words and '1.2.3' all fall back to 99 hours.
    for (const Case& c :
         {Case{"", 99}, Case{"abc", 99}, Case{"8", 8}, Case{"7.5 h", 7.5}, Case{"1.2.3", 99}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Entry_Hours(c.text), c.hours);
    }
    // The last argument is the rounding step. From 06:00 to 14:03 is 8.05 hours, which becomes 8.1
    // in steps of 0.1 and stays 8.05 in steps of 0.01.
    EXPECT_DOUBLE_EQ(Hours_Between(at(2026, 12, 15, 6), at(2026, 12, 15, 14, 3), 0.1), 8.1);
    EXPECT_DOUBLE_EQ(Hours_Between(at(2026, 12, 15, 6), at(2026, 12, 15, 14, 3), 0.01), 8.05);
}

TEST_P(TruckWorkPlanTest, ASingleAvailableTruckEntry) {
    addTruck(5, 1);
    exec("update XQ_TRUCKS set TRU_DRIVER_NAME = 'Truck Driver' where TRU_ID = 5");
    struct Case {
        const char* name;
        const char* driverCode;
        const char* typedName;
        int inWorkPlan;
        bool written;
        const char* storedName;
        const char* message;
    };
    // The name is settled in this order: a driver code's listed name, then the typed name without
    // outer blanks, then the truck's own. It is cut to 25 characters. An unreadable code or
    // another holder stops the entry before anything is written.
    const Case cases[] = {
        {"empty hours: 99 hours, typed name kept", "0", " Typed Name ", 0, true, "Typed Name", ""},
        {"an empty name falls back to the truck's", "0", "", 0, true, "Truck Driver", ""},
        {"a driver code takes its name", "7", "whatever", 0, true, "Dana Driver", ""},
        {"names keep 25 characters", "0", "A name far longer than twenty-five", 0, true,
         "A name far longer than tw", ""},
        {"driver code not a number", "x", "", 0, false, "", "Invalid driver code"},
        {"held by another dispatcher", "0", "", 6, false, "", "The Truck is Used by Dispatcher # 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_TRC_WORK_PLAN");
        AvailableTruck truck;
        truck.id = 5;
        truck.status = 1;
        truck.driverName = "Truck Driver";
        truck.owner = 30;
        truck.inWorkPlan = c.inWorkPlan;
        EntryPanel panel;
        panel.driverCode = c.driverCode;
        panel.driverName = c.typedName;
        EntryContext ctx = context(today);
        ctx.plantPick = 2;
        const EntryResult r = Enter_Available_Truck(truck, panel, ctx);
        EXPECT_EQ(r.written, c.written ? 1 : 0);
        // An empty message in the table means that no failure is expected at all, not a failure
        // with an empty text.
        EXPECT_EQ(r.failures, *c.message ? QStringList{c.message} : QStringList{});
        if (!c.written) {
            EXPECT_EQ(rowsOf(5), 0);
            // Without a row the column checks below would have nothing to read.
            continue;
        }
        EXPECT_EQ(col(5, 0, "TWP_DRIVER_NAME").toString(), c.storedName);
        EXPECT_EQ(col(5, 0, "TWP_TRANSPORTER").toInt(), 30) << "the owner when no transporter is picked";
        EXPECT_EQ(col(5, 0, "TWP_PLANT").toInt(), 2);
        // For a truck entered now the picked plant is also the check-in plant, while a planned
        // entry leaves that at 0.
        EXPECT_EQ(col(5, 0, "TWP_CHECKIN_PLANT").toInt(), 2);
        EXPECT_EQ(col(5, 0, "TWP_XMT_STATUS").toInt(), 4);
        EXPECT_EQ(col(5, 0, "TWP_OUT_OF_PLANT").toString(), "F");
        // No hours were typed, so 99 count from 08:00 on the 15th, which ends at 11:00 on the
        // 19th.
        EXPECT_NEAR(col(5, 0, "TWP_SCHDLD_END_DATETIME").toDouble(), ctx.start.addDays(99 / 24.0).days(),
                    1e-6);
        // The date is the plan day itself at midnight, not the 08:00 start.
        EXPECT_NEAR(col(5, 0, "TWP_DATE").toDouble(), today.days(), 1e-6);
    }
}

TEST_P(TruckWorkPlanTest, APlannedEntryGetsTheDayAsSerialAndNoStart) {
    addTruck(5, 1);
    AvailableTruck truck;
    truck.id = 5;
    EntryPanel panel;
    panel.driverCode = "0";
    panel.transporter = "12";
    // Scheduling makes this a planned row: its serial is tomorrow's day number instead of 0. With
    // 8 hours from 08:00 its planned end is 16:00 on that day.
    EntryContext ctx = context(tomorrow, true);
    ctx.hours = "8";
    ctx.plantPick = 2;
    EXPECT_EQ(Enter_Available_Truck(truck, panel, ctx).written, 1);
    const int serial = tomorrow.dayNumber();
    EXPECT_EQ(col(5, serial, "TWP_START_DATETIME").toDouble(), 0.0);
    EXPECT_EQ(col(5, serial, "TWP_CHECKIN_PLANT").toInt(), 0);
    // A typed transporter is used as it is; the truck's owner only steps in when the field is
    // empty.
    EXPECT_EQ(col(5, serial, "TWP_TRANSPORTER").toInt(), 12);
    EXPECT_NEAR(col(5, serial, "TWP_SCHDLD_END_DATETIME").toDouble(), at(2026, 12, 16, 16).days(), 1e-6);
}

TEST_P(TruckWorkPlanTest, EntryAllSkipsHeldAndInactiveTrucks) {
    for (int id : {1, 2, 3, 4})
        addTruck(id, 1);
    // The two codes are set only in the truck table, not in the list passed in, so finding them in
    // the plan row proves that entry reads them from there.
    exec("update XQ_TRUCKS set TRU_GPS_CODE = 77, TRU_GSM_CODE = '999' where TRU_ID = 1");
    std::vector<AvailableTruck> trucks(4);
    // The four trucks start alike and then differ in one respect each. Index and id are one apart:
    // trucks[1] is truck 2.
    for (int i = 0; i < 4; ++i) {
        trucks[i].id = i + 1;
        trucks[i].status = 1;
        trucks[i].owner = 30;
        trucks[i].defPlant = 1;
        trucks[i].driverName = "Own";
    }
    trucks[1].inWorkPlan = 6; // held
    trucks[2].status = 2;     // in the garage
    trucks[3].defPlant = 0;   // no plant of its own: the local plant
    trucks[3].driverCode = 7;
    const EntryResult r = Enter_All_Available(trucks, context(today));
    // Trucks 1 and 4 are entered. The held and the inactive one are passed over silently, so they
    // must not appear among the failures.
    EXPECT_EQ(r.written, 2);
    EXPECT_TRUE(r.failures.isEmpty());
    EXPECT_EQ(rowsOf(2), 0);
    EXPECT_EQ(rowsOf(3), 0);
    EXPECT_EQ(col(1, 0, "TWP_PLANT").toInt(), 1);
    EXPECT_EQ(col(1, 0, "TWP_GPS_CODE").toInt(), 77) << "codes from the truck";
    EXPECT_EQ(col(1, 0, "TWP_GSM_CODE").toString(), "999");
    EXPECT_EQ(col(4, 0, "TWP_PLANT").toInt(), 9);
    // The driver code 7 wins over the name 'Own' that the list carries, as it does for a single
    // entry.
    EXPECT_EQ(col(4, 0, "TWP_DRIVER_NAME").toString(), "Dana Driver");
}

TEST_P(TruckWorkPlanTest, ARefusedInsertIsReported) {
    addTruck(5, 1);
    // The truck has left and nobody holds it, but its closed row still occupies serial 0. The new
    // current row needs that same truck and serial, so the insert is refused.
    addRow(5, 4, 0, today, 100); // left, not yet archived
    AvailableTruck truck;
    truck.id = 5;
    EntryPanel panel;
    panel.driverCode = "0";
    const EntryResult r = Enter_Available_Truck(truck, panel, context(today));
    EXPECT_EQ(r.written, 0);
    ASSERT_EQ(r.failures.size(), 1);
    // The message names truck, date and serial, which lets a user find the row in the way.
    EXPECT_TRUE(r.failures[0].startsWith("truck:5 Date : ")) << r.failures[0].toStdString();
    EXPECT_TRUE(r.failures[0].endsWith("serial:0"));
}

TEST_P(TruckWorkPlanTest, TakingUpAPlannedTruckClosesItsOlderPlannedRows) {
    addTruck(5, 1);
    const DateTime yesterday = at(2026, 12, 14);
    addRow(5, 4, today.dayNumber(), today);
    addRow(5, 4, yesterday.dayNumber(), yesterday);
    addRow(6, 4, yesterday.dayNumber(), yesterday); // another truck's
    EntryPanel panel;
    // An empty driver code is accepted here and the name is kept; it is not treated like the
    // unreadable 'x' of a new entry.
    panel.driverCode = "";
    panel.driverName = "Ezra";
    EntryContext ctx = context(today);
    const EntryResult r = Take_Up_Scheduled_Truck(5, panel, ctx);
    // Only the new current row is counted, not the planned rows that are closed along with it.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(col(5, 0, "TWP_STATUS").toInt(), 0);
    EXPECT_EQ(col(5, 0, "TWP_PLANT").toInt(), 2) << "the planned row's plant";
    EXPECT_EQ(col(5, 0, "TWP_TRANSPORTER").toInt(), 30);
    // No hours are given, so the planned end of 18:00 carries over instead of 99 hours from the
    // start.
    EXPECT_NEAR(col(5, 0, "TWP_SCHDLD_END_DATETIME").toDouble(), today.addDays(0.75).days(), 1e-6);
    // A planned row ends with 101, a current row that was left with 100. Both drop out of lists
    // that ask for a status below 100, yet they remain distinguishable.
    EXPECT_EQ(col(5, today.dayNumber(), "TWP_STATUS").toInt(), 101);
    EXPECT_EQ(col(5, yesterday.dayNumber(), "TWP_STATUS").toInt(), 101);
    EXPECT_EQ(col(6, yesterday.dayNumber(), "TWP_STATUS").toInt(), 0);
}

TEST_P(TruckWorkPlanTest, ARefusedTakeUpLeavesThePlannedRowsOpen) {
    addTruck(5, 1);
    addRow(5, 4, today.dayNumber(), today);
    // This closed row occupies serial 0, so the current row cannot be written.
    addRow(5, 4, 0, today, 100); // the current row not yet archived
    EntryPanel panel;
    const EntryResult r = Take_Up_Scheduled_Truck(5, panel, context(today));
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.failures.size(), 1);
    // The planned rows are closed only after the current row is in place. Otherwise the truck
    // would vanish from the plan without having been taken up.
    EXPECT_EQ(col(5, today.dayNumber(), "TWP_STATUS").toInt(), 0);
}

TEST_P(TruckWorkPlanTest, TakingUpAllPlannedTrucks) {
    addTruck(5, 1);
    addTruck(6, 1);
    const DateTime yesterday = at(2026, 12, 14);
    addRow(5, 4, today.dayNumber(), today);
    addRow(6, 4, today.dayNumber(), today);
    // Truck 7 has a planned row for yesterday only. It is not taken up for today, but its outdated
    // row is closed with 101 and does not count as written.
    addRow(7, 4, yesterday.dayNumber(), yesterday);
    addRow(8, 5, today.dayNumber(), today); // another dispatcher's
    EntryContext ctx = context(today);
    // A picked plant overrides the plant 2 of the planned rows for every truck taken up.
    ctx.plantPick = 3;
    const EntryResult r = Take_Up_All_Scheduled(ctx);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(col(5, 0, "TWP_PLANT").toInt(), 3);
    EXPECT_EQ(col(6, 0, "TWP_DRIVER_NAME").toString(), "Ezra");
    EXPECT_EQ(col(7, yesterday.dayNumber(), "TWP_STATUS").toInt(), 101);
    EXPECT_EQ(col(8, today.dayNumber(), "TWP_STATUS").toInt(), 0);
    EXPECT_EQ(rowsOf(8), 1);
}

TEST_P(TruckWorkPlanTest, LeaveAndRemove) {
    addRow(5, 4, 0, today);
    addRow(6, 4, tomorrow.dayNumber(), tomorrow);
    // The returned list holds the failures, so empty means that the truck has left.
    EXPECT_TRUE(Leave_Trucks({5}, at(2026, 12, 15, 12), 4).isEmpty());
    EXPECT_EQ(col(5, 0, "TWP_STATUS").toInt(), 100);
    // Despite the name the row stays in the table: it gets status 101, and the result is the
    // number of rows changed.
    EXPECT_EQ(Remove_Scheduled_Work_Plan_Row(6, tomorrow.dayNumber(), tomorrow, 4), 1);
    EXPECT_EQ(col(6, tomorrow.dayNumber(), "TWP_STATUS").toInt(), 101);
}

SOVRANE_DB_TEST(TruckWorkPlanTest);

// The loads list of a time frame: moving a load with its links, shifting and respacing an order, the
// rows it lists, the urgency of a load, and the form driven as a dispatcher drives it (the shift
// limits' messages, the details panel, a rebuild that frees the listed loads, and a non-modal list
// through its opener's refresh).

#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "dispatch/forms/planning/plan_orders_form.h"
#include "dispatch/planning/plan_orders.h"
#include "dispatch/planning/plan_refresh.h"
#include "dispatch/tests/plan_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

// Most tests build orders in memory with plannedOrder, where spacing and links are known, and then
// call the planning functions directly. The form tests below inherit these helpers.
class PlanOrdersTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        setNow(at(2026, 12, 15, 6));
    }
    // The start of the plan and of the first load, and the zero point for startMinutes.
    const DateTime start = at(2026, 12, 15, 8);

    // An order with `count` planned loads of 9 linked both ways, arriving `spacing` minutes apart from
    // 08:30; each starts 30 minutes before it arrives and is back 60 minutes after.
    static TXq_Order_Obj& plannedOrder(TXQ_Plan_obj& plan, int number, int count = 4, int spacing = 10,
                                       int dispatcher = 5, DateTime firstStart = at(2026, 12, 15, 8)) {
        TXq_Order_Obj& order = memoryOrder(plan, number);
        order.order_Dispatcher = dispatcher;
        order.Order_total_Qnt = 9.0 * count;
        order.Freq_mins = spacing;
        order.Freq_time = spacing / 1440.0;
        order.Next_Load_Req_DateTime = firstStart;
        order.Next_Arrive_Req_DateTime = minutesAfter(firstStart, 30);
        // From index 0 on the loads count as generated, so the order has no stored ones.
        order.First_generated_load_in_load_list = 0;
        for (int i = 0; i < count; ++i) {
            const DateTime s = minutesAfter(firstStart, i * spacing);
            TXq_Load_List_Obj& l = memoryLoad(order, 1, s, minutesAfter(s, 90));
            l.Req_arrive_datetime = minutesAfter(s, 30);
            l.l_ORDER_Plant = order.order_Plant;
            l.l_order_Number = number;
            l.L_Dispathcer = dispatcher;
            l.L_Load_num = i + 1;
            l.l_req_plant_period_id = 1;
            // The running quantities must agree with each other: with four loads, load 2 has 9
            // before it, a total of 18 and 18 of the order's 36 remaining.
            l.Qnt_before_load = 9.0 * i;
            l.Total_qnt = 9.0 * (i + 1);
            l.Remain_Qnt = order.Order_total_Qnt - l.Total_qnt;
            // The first and the last load get a spacing as well, though one has no predecessor and
            // the other no successor. The move test relies on this to see whether the last value
            // was reset.
            l.L_spacing_from_prev = l.L_spacing_to_next = spacing;
            l.L_keep_spacing_forward = l.L_keep_spacing_backwards = true;
            l.order_inx_in_Planned_load_list = i;
            // The planned list refers to the same load object under the same key as Load_List, so
            // a change through one list shows in the other.
            order.Planned_load_list.append(order.Load_List.key(order.Load_List.size() - 1), &l);
        }
        return order;
    }

    // Gives the planned starts in minutes after from. Rounding to a thousandth of a minute removes
    // the noise of day fractions, so the result can be compared exactly with whole numbers.
    static QList<double> startMinutes(const TXq_Order_Obj& order, DateTime from) {
        QList<double> out;
        for (int i = 0; i < order.Planned_load_list.size(); ++i)
            out << std::round((order.Planned_load_list.at(i)->Req_load_DateTime.days() - from.days()) * 1440 *
                              1000) /
                       1000;
        return out;
    }
};

// A load may move until it meets its neighbours; being level with one is allowed, passing it is
// not. Forward takes the linked loads after it along, and Backward keeps the link to the previous
// load with its new distance.
TEST_P(PlanOrdersTest, MovingALoadKeepsWithinItsNeighboursUnlessItDragsThem) {
    struct Case {
        const char* name;
        int index;
        double minutesLater; // negative: earlier
        bool byArrival, forward, backward;
        LoadMoveResult result;
        QList<double> starts; // of the four loads, minutes after 08:00
        // Expected after the call; 0 means that the load is no longer tied to that neighbour by a
        // spacing.
        int spacingFromPrev, spacingToNext;
    };
    // Load 1 starts at 10 between 0 and 20. Ten earlier puts it level with the first, eleven
    // earlier passes it. Fifteen later gives 25, beyond the next load at 20, so it is refused
    // unless Forward moves the following loads to 35 and 45. Moving the last load from 30 to 90
    // leaves 70 to the one at 20.
    const Case cases[] = {
        {"10 earlier with 10 from the previous",
         1,
         -10,
         false,
         false,
         true,
         LoadMoveResult::Moved,
         {0, 0, 20, 30},
         0,
         0},
        {"11 earlier is refused",
         1,
         -11,
         false,
         false,
         true,
         LoadMoveResult::PriorToPrevious,
         {0, 10, 20, 30},
         10,
         10},
        {"the last load later by an hour without Forward",
         3,
         60,
         false,
         false,
         true,
         LoadMoveResult::Moved,
         {0, 10, 20, 90},
         70,
         0},
        {"later than the next load without Forward is refused",
         1,
         15,
         false,
         false,
         true,
         LoadMoveResult::LaterThanNext,
         {0, 10, 20, 30},
         10,
         10},
        {"later with Forward drags the loads that keep their spacing",
         1,
         15,
         false,
         true,
         true,
         LoadMoveResult::Moved,
         {0, 25, 35, 45},
         25,
         10},
        {"Backward takes the new distance between the arrivals",
         2,
         5,
         false,
         false,
         true,
         LoadMoveResult::Moved,
         {0, 10, 25, 30},
         15,
         0},
        {"without Backward the load leaves its previous one",
         2,
         5,
         false,
         false,
         false,
         LoadMoveResult::Moved,
         {0, 10, 25, 30},
         0,
         0},
        {"by the arrival", 1, -5, true, false, true, LoadMoveResult::Moved, {0, 5, 20, 30}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh plan for each case, because a move changes the loads it touches.
        auto plan = makePlan(start);
        TXq_Order_Obj& order = plannedOrder(*plan, 1);
        TXq_Load_List_Obj& load = *order.Planned_load_list.at(c.index);
        LoadMove move;
        move.byArrival = c.byArrival;
        // The time is absolute, and byArrival tells which of the two times it replaces. Shifting
        // the arrival by five minutes shifts the start by five as well.
        move.time =
            minutesAfter(c.byArrival ? load.Req_arrive_datetime : load.Req_load_DateTime, c.minutesLater);
        move.forward = c.forward;
        move.backward = c.backward;
        move.truckId = 0;
        // Passing the load's own quantity keeps the running totals out of this test; the next one
        // changes them.
        move.truckQnt = load.Qnt;
        EXPECT_EQ(Move_Plan_Load(order, load, move), c.result);
        EXPECT_EQ(startMinutes(order, start), c.starts);
        EXPECT_EQ(load.L_spacing_from_prev, c.spacingFromPrev);
        EXPECT_EQ(load.L_spacing_to_next, c.spacingToNext);
        const bool moved = c.result == LoadMoveResult::Moved;
        // A refused move leaves no trace: times, spacings and both modified flags stay as they
        // were.
        EXPECT_EQ(load.L_modified, moved);
        EXPECT_EQ(order.Load_list_modified, moved);
        if (moved && c.index > 0) {
            // The distance is held on both sides of the pair, so the previous load has to show the
            // same value as this one.
            EXPECT_EQ(order.Planned_load_list.at(c.index - 1)->L_spacing_to_next, c.spacingFromPrev);
        }
        // A successful move clears the spacing after the last load, which has no successor. A
        // refused one leaves the 10 given by plannedOrder.
        EXPECT_EQ(order.Planned_load_list.at(3)->L_spacing_to_next,
                  c.result == LoadMoveResult::Moved ? 0 : 10);
    }
    // The texts are compared word for word, because the form shows them to the dispatcher as they
    // are.
    EXPECT_EQ(Load_Move_Message(LoadMoveResult::PriorToPrevious),
              "A load can not be shifted prior to the previous one");
    EXPECT_EQ(Load_Move_Message(LoadMoveResult::LaterThanNext),
              "A load can not be shifted later then the next load");
}

TEST_P(PlanOrdersTest, ATruckOfAnotherSizeChangesTheRunningQuantitiesAndAnUnlinkedNextIsStored) {
    auto plan = makePlan(start);
    TXq_Order_Obj& order = plannedOrder(*plan, 1);
    TXq_Load_List_Obj& load = *order.Planned_load_list.at(1);
    LoadMove move;
    // The time stays the same, so the changes below come from the truck, the plant and the links
    // alone.
    move.time = load.Req_load_DateTime;
    move.truckId = 7;
    move.truckQnt = 6;
    move.plant = 2;
    ASSERT_EQ(Move_Plan_Load(order, load, move), LoadMoveResult::Moved);
    EXPECT_EQ(load.L_Truck_Schedule_number, 7);
    EXPECT_EQ(load.l_Req_plant, 2);
    QList<double> totals, remains;
    for (int i = 0; i < 4; ++i) {
        totals << order.Planned_load_list.at(i)->Total_qnt;
        remains << order.Planned_load_list.at(i)->Remain_Qnt;
    }
    // The load shrinks from 9 to 6, so its total and those after it drop by 3: 9, 15, 24, 33. What
    // remains of 36 follows: 27, 21, 12, 3.
    EXPECT_EQ(totals, (QList<double>{9, 15, 24, 33}));
    EXPECT_EQ(remains, (QList<double>{27, 21, 12, 3}));
    const TXq_Load_List_Obj& next = *order.Planned_load_list.at(2);
    EXPECT_FALSE(next.L_keep_spacing_backwards);
    // Once its link to the previous load is cut, the spacing no longer gives this load's time, so
    // it is marked to be stored.
    EXPECT_TRUE(next.L_save_to_db);
    EXPECT_EQ(next.L_spacing_from_prev, 0);
    EXPECT_FALSE(order.Planned_load_list.at(0)->L_keep_spacing_forward)
        << "no Backward: unlinked from the first";
}

// The call takes the order's new first arrival, the spacing as typed and whether the schedule is
// fixed, and returns the spacing now in force.
TEST_P(PlanOrdersTest, ShiftingAndRespacingAnOrder) {
    struct Case {
        const char* name;
        double minutesLater;
        QString spacingText;
        bool fixed;
        int spacing;
        bool modified;
        QList<double> starts;
    };
    // Text that is not a number falls back to the order's 10 and changes nothing. A spacing of 15
    // sets the loads at 0, 15, 30 and 45; with a fixed schedule the order takes the 15 but its
    // loads stay at 0, 10, 20 and 30.
    const Case cases[] = {
        {"ten minutes later moves the linked loads", 10, "10", false, 10, true, {10, 20, 30, 40}},
        {"letters keep the order's spacing", 0, "ab", false, 10, false, {0, 10, 20, 30}},
        {"a new spacing places each load after its previous one", 0, "15", false, 15, true, {0, 15, 30, 45}},
        {"a fixed schedule keeps every load where it is", 0, "15", true, 15, true, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = makePlan(start);
        TXq_Order_Obj& order = plannedOrder(*plan, 1);
        // Copied before the call, which overwrites the order's own value.
        const DateTime nextLoad = order.Next_Load_Req_DateTime;
        const int spacing = Change_Plan_Order(
            order, minutesAfter(order.Next_Arrive_Req_DateTime, c.minutesLater), c.spacingText, c.fixed);
        EXPECT_EQ(spacing, c.spacing);
        EXPECT_EQ(order.Freq_mins, c.spacing);
        EXPECT_DOUBLE_EQ(order.Freq_time, c.spacing / 1440.0);
        EXPECT_EQ(order.order_modified, c.modified);
        // The arrival is what the caller changes; the loading time has to move by the same amount.
        EXPECT_NEAR(order.Next_Load_Req_DateTime.days(), minutesAfter(nextLoad, c.minutesLater).days(), 1e-9);
        EXPECT_EQ(startMinutes(order, start), c.starts);
        if (c.fixed)
            for (int i = 0; i < 4; ++i) {
                // Loads that stay put no longer match the new spacing, so their links are cut and
                // their distances set to 0.
                EXPECT_FALSE(order.Planned_load_list.at(i)->L_keep_spacing_forward);
                EXPECT_EQ(order.Planned_load_list.at(i)->L_spacing_from_prev, 0);
            }
    }
}

TEST_P(PlanOrdersTest, ALoadIsUrgentWithinTenMinutesAndLateWithinTwo) {
    const DateTime now = at(2026, 12, 15, 9);
    struct Case {
        double minutes;
        LoadUrgency urgency;
    };
    // Both limits belong to the calmer side: exactly 10 minutes is not yet urgent, exactly 2 is
    // still Soon. A start in the past, such as -3, counts as Late.
    const Case cases[] = {{15, LoadUrgency::None}, {10, LoadUrgency::None}, {9.9, LoadUrgency::Soon},
                          {5, LoadUrgency::Soon},  {2, LoadUrgency::Soon},  {1, LoadUrgency::Late},
                          {-3, LoadUrgency::Late}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(Plan_Load_Urgency(now, minutesAfter(now, c.minutes)), c.urgency);
    }
    EXPECT_EQ(Spacing_Box_Value("12"), 12);
    // One wrong character spoils the whole text: 1x counts as 0, not as 1.
    EXPECT_EQ(Spacing_Box_Value("1x"), 0);
}

TEST_P(PlanOrdersTest, RowsListTheFramesLoadsThenTheTrucksOutAndOnlyTheDispatchersSavedLoadsChange) {
    auto plan = makePlan(start, 10, 60);
    // The orders are added out of sequence on purpose: their loads start at 08:20 and 08:30, then
    // 08:10, 08:05 and 08:50, while the rows are expected sorted by start.
    plannedOrder(*plan, 1, 2, 10, 5, at(2026, 12, 15, 8, 20));
    plannedOrder(*plan, kUnsavedOrderNumber, 1, 10, 5, at(2026, 12, 15, 8, 10));
    plannedOrder(*plan, 3, 1, 10, 6, at(2026, 12, 15, 8, 5));
    // A load out for the whole of 09:00-10:00 and back at 10:30, and one back within it.
    TXq_Order_Obj& longer = plannedOrder(*plan, 4, 1, 10, 5, at(2026, 12, 15, 8, 50));
    longer.Planned_load_list.at(0)->Return_DateTime = at(2026, 12, 15, 10, 30);
    // Puts the loads into the frames. It has to follow the change of the return time above, or the
    // truck frames would still hold the old one.
    plan->Recalc_objects(false);

    // Writes a row as a short text: L for a load, R for a return, O for a truck out, then
    // order/load number, with a star where the dispatcher may change it and a dash for a gap.
    const auto rowsOf = [](const QList<PlanOrdersRow>& rows) {
        QStringList out;
        for (const PlanOrdersRow& r : rows)
            out << (r.kind == PlanRowKind::Gap ? QStringLiteral("-")
                                               : QStringLiteral("%1%2/%3%4")
                                                     .arg(r.kind == PlanRowKind::Load     ? "L"
                                                          : r.kind == PlanRowKind::Return ? "R"
                                                                                          : "O")
                                                     .arg(r.orderNumber)
                                                     .arg(r.loadNum)
                                                     .arg(r.changeable ? "*" : ""));
        return out;
    };
    const TXq_Main_Obj& plant = *plan->Main_List[1];
    // Order 3 belongs to dispatcher 6 and 999999999 is the number of an unsaved order, so neither
    // gets a star although changing is allowed.
    EXPECT_EQ(rowsOf(Plan_Orders_Rows(*plant.Time_frames_List_Loads.at(0), true, 5)),
              (QStringList{"L3/1", "L999999999/1", "L1/1*", "L1/2*", "L4/1*", "-"}));
    EXPECT_EQ(rowsOf(Plan_Orders_Rows(*plant.Time_frames_List_Loads.at(0), false, 5)),
              (QStringList{"L3/1", "L999999999/1", "L1/1", "L1/2", "L4/1", "-"}));
    // 09:00-10:00 of the trucks: three loads come back, two are out (one back at 10:00, one at 10:30).
    EXPECT_EQ(rowsOf(Plan_Orders_Rows(*plant.Time_frames_List_Truck_loads.at(1), true, 5)),
              (QStringList{"R3/1", "R999999999/1", "R1/1", "-", "O1/2", "O4/1"}));
}

// ---- the form

class PlanOrdersFormTest : public PlanOrdersTest {
protected:
    // The form's texts pass through a translation file, so one is written and named in the
    // definition before the settings are loaded from it.
    void SetUp() override {
        PlanOrdersTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
    }
    // The fields are set before show(), so the list is filled with them in place. The form keeps
    // plain pointers to the plan and the frame, so the plan must outlive it; the tests declare the
    // plan first for that reason.
    std::unique_ptr<TFrm_Plan_Orders> openList(TXQ_Plan_obj& plan, TXq_Time_Frame_Obj* frame) {
        auto form = std::make_unique<TFrm_Plan_Orders>();
        form->Plan = &plan;
        form->Time_Frame = frame;
        form->Can_modify_all_data = true;
        form->active_dispatcher = 5;
        form->show();
        return form;
    }
    // Rows are numbered from 1 and 0 means not found. The table counts from 0, which is why
    // callers subtract one.
    static int rowOf(const TFrm_Plan_Orders& form, int orderNumber, int loadNum) {
        for (int i = 0; i < form.rows().size(); ++i)
            if (form.rows()[i].orderNumber == orderNumber && form.rows()[i].loadNum == loadNum)
                return i + 1;
        return 0;
    }
    // Changes the current cell as a click in the grid would, which makes the form load the row's
    // details.
    static void select(TFrm_Plan_Orders& form, int row) {
        form.findChild<QTableWidget*>("StrGrd_Orders")->setCurrentCell(row - 1, 1);
    }
    // Goes through the button itself, so a disabled button does nothing, just as for a user.
    static void click(TFrm_Plan_Orders& form, const char* name) {
        form.findChild<QPushButton*>(name)->click();
    }
    static QDateTimeEdit* picker(TFrm_Plan_Orders& form, const char* name) {
        return form.findChild<QDateTimeEdit*>(name);
    }
};

// The same limits as in the direct test, now through the pickers, the check box and the button: a
// refusal must reach the user as a message and leave the load alone.
TEST_P(PlanOrdersFormTest, SavingALoadMovesItWithinTheLimitsAndSaysWhyNot) {
    struct Case {
        const char* name;
        int loadNum;
        double minutesLater;
        bool forward;
        const char* message; // empty: moved
    };
    const Case cases[] = {
        {"10 earlier", 2, -10, false, ""},
        {"11 earlier", 2, -11, false, "A load can not be shifted prior to the previous one"},
        {"the last load an hour later", 4, 60, false, ""},
        {"later than the next", 2, 15, false, "A load can not be shifted later then the next load"},
        {"later with Forward", 2, 15, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages gather across the cases, so the previous one has to be dropped first.
        sink->messages.clear();
        auto plan = makePlan(start, 10, 60);
        TXq_Order_Obj& order = plannedOrder(*plan, 1);
        plan->Recalc_objects(false);
        auto form = openList(*plan, plan->Main_List[1]->Time_frames_List_Loads.at(0));
        const int row = rowOf(*form, 1, c.loadNum);
        // Row 0 would select table row -1, so the case can't go on without a match.
        ASSERT_GT(row, 0);
        select(*form, row);
        TXq_Load_List_Obj& load = *order.Planned_load_list.at(c.loadNum - 1);
        const DateTime before = load.Req_load_DateTime;
        picker(*form, "dtp_load_time")->setDateTime(minutesAfter(before, c.minutesLater).toQDateTime());
        form->findChild<QCheckBox*>("chk_forward")->setChecked(c.forward);
        click(*form, "Btn_commit_load");
        if (*c.message) {
            EXPECT_EQ(sink->messages, QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(load.Req_load_DateTime, before);
            EXPECT_FALSE(form->data_modified);
        } else {
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
            EXPECT_NEAR(load.Req_load_DateTime.days(), minutesAfter(before, c.minutesLater).days(), 1e-9);
            EXPECT_TRUE(form->data_modified);
            // The row shows the load's new start.
            EXPECT_EQ(form->findChild<QTableWidget*>("StrGrd_Orders")->item(row - 1, 7)->text(),
                      formatDateTime("hh:nn", load.Req_load_DateTime));
        }
    }
}

// The panel needs both conditions: order 1 meets them, the unsaved order has the right dispatcher
// but no saved row, and order 3 belongs to dispatcher 6.
TEST_P(PlanOrdersFormTest, OnlyTheDispatchersRowsOfSavedOrdersShowTheDetails) {
    auto plan = makePlan(start, 10, 60);
    plannedOrder(*plan, 1, 1);
    plannedOrder(*plan, kUnsavedOrderNumber, 1);
    plannedOrder(*plan, 3, 1, 10, 6);
    plan->Recalc_objects(false);
    auto form = openList(*plan, plan->Main_List[1]->Time_frames_List_Loads.at(0));
    auto* details = form->findChild<QWidget*>("pnl_details");
    struct Case {
        int order;
        bool shown;
    };
    for (const Case& c : {Case{1, true}, Case{kUnsavedOrderNumber, false}, Case{3, false}}) {
        SCOPED_TRACE(c.order);
        select(*form, rowOf(*form, c.order, 1));
        EXPECT_EQ(details->isVisible(), c.shown);
        EXPECT_EQ(form->findChild<QPushButton*>("Btn_commit_load")->isEnabled(), c.shown);
    }
}

TEST_P(PlanOrdersFormTest, LettersInSpacingCountZeroForItsButtonsAndKeepTheOrdersSpacingOnSave) {
    auto plan = makePlan(start, 10, 60);
    TXq_Order_Obj& order = plannedOrder(*plan, 1);
    plan->Recalc_objects(false);
    auto form = openList(*plan, plan->Main_List[1]->Time_frames_List_Loads.at(0));
    select(*form, rowOf(*form, 1, 1));
    auto* spacing = form->findChild<QLineEdit*>("edt_spacing");
    EXPECT_EQ(spacing->text(), "10");
    // The buttons treat letters as 0, so plus 5 gives 5 and not 15.
    spacing->setText("x");
    click(*form, "Btn_spacing_plus_5");
    EXPECT_EQ(spacing->text(), "5");
    // Saving reads the same kind of text differently: the order keeps its 10, the box is set back
    // to it and the loads do not move.
    spacing->setText("abc");
    click(*form, "Btn_save_to_order");
    EXPECT_EQ(order.Freq_mins, 10);
    EXPECT_EQ(spacing->text(), "10");
    EXPECT_EQ(startMinutes(order, start), (QList<double>{0, 10, 20, 30}));
}

TEST_P(PlanOrdersFormTest, LoadsAboutToStartAreColouredWhereLoadsMayBeCreated) {
    // Moves the clock from 06:00 to the frame's start; otherwise the loads would be two hours away
    // and none would be urgent.
    setNow(at(2026, 12, 15, 8));
    auto plan = makePlan(start, 10, 60);
    // Five, one and fifteen minutes from now: Soon is green, Late is red and the third has no
    // colour.
    plannedOrder(*plan, 1, 1, 10, 5, at(2026, 12, 15, 8, 5));
    plannedOrder(*plan, 2, 1, 10, 5, at(2026, 12, 15, 8, 1));
    plannedOrder(*plan, 3, 1, 10, 5, at(2026, 12, 15, 8, 15));
    plan->Recalc_objects(false);
    for (bool mayCreate : {true, false}) {
        SCOPED_TRACE(mayCreate);
        // Built by hand rather than with openList, because can_create_load must be set before the
        // form is shown.
        auto form = std::make_unique<TFrm_Plan_Orders>();
        form->Plan = plan.get();
        form->Time_Frame = plan->Main_List[1]->Time_frames_List_Loads.at(0);
        form->can_create_load = mayCreate;
        form->show();
        auto* grid = form->findChild<QTableWidget*>("StrGrd_Orders");
        const auto colour = [&](int order) {
            return grid->item(rowOf(*form, order, 1) - 1, 0)->background().color();
        };
        // A cell whose background was not set returns a default brush, so its colour stands for
        // uncoloured.
        const auto none = QBrush().color();
        EXPECT_EQ(colour(1), mayCreate ? QColor(Qt::green) : none);
        EXPECT_EQ(colour(2), mayCreate ? QColor(Qt::red) : none);
        EXPECT_EQ(colour(3), none);
    }
}

// A rebuild frees the order's loads and makes new ones. The rows therefore identify a load by its
// order and number, and the load is looked up again when it is needed.
TEST_P(PlanOrdersFormTest, RebuildingAnOrderListsItsNewLoadsAndNoRowKeepsAFreedOne) {
    auto plan = makePlan(start, 10, 60);
    TXq_Order_Obj& order = memoryOrder(*plan, 5);
    order.order_Dispatcher = 5;
    order.req_plant = 1;
    order.Req_plant_period_id = 1;
    order.Order_total_Qnt = 36;
    order.Load_size = 9;
    order.Freq_mins = 20;
    order.Freq_time = 20 / 1440.0;
    order.Next_Load_Req_DateTime = at(2026, 12, 15, 8, 10);
    order.Next_Arrive_Req_DateTime = at(2026, 12, 15, 8, 40);
    order.end_period_time = plan->End_DateTime_Plan_obj;
    order.build_loads(false, false, true);
    // 36 in loads of 9, well before the plan ends at 18:00.
    ASSERT_EQ(order.Planned_load_list.size(), 4);
    plan->Recalc_objects(false);

    auto form = openList(*plan, plan->Main_List[1]->Time_frames_List_Loads.at(0));
    const int listed = int(form->rows().size());
    ASSERT_GT(listed, 1);
    const TXq_Load_List_Obj* old = order.Planned_load_list.at(0);
    select(*form, rowOf(*form, 5, 1));
    click(*form, "btn_rebuild_loads");
    EXPECT_TRUE(form->data_modified);
    // The order itself did not change, so the new loads fill the same frame with as many rows.
    EXPECT_EQ(int(form->rows().size()), listed);
    // Every row finds a load the order owns now; clicking through them touches nothing freed.
    for (int row = 1; row <= form->rows().size(); ++row) {
        // This reference points into the form's list and is used before the clicks alone; after
        // them it may no longer be valid.
        const PlanOrdersRow& r = form->rows()[row - 1];
        if (r.kind == PlanRowKind::Gap)
            continue;
        const TXq_Load_List_Obj* load = Find_Plan_Load(plan->Active_orders_list_Plan_obj, r);
        ASSERT_NE(load, nullptr);
        // The load found belongs to the order in the plan, which a leftover of the freed list
        // would not prove by itself.
        EXPECT_EQ(load->Owner_order_object, &order);
        select(*form, row);
        click(*form, "Btn_commit_load");
        click(*form, "btn_rebuild_loads");
    }
    EXPECT_NE(order.Planned_load_list.size(), 0);
    (void)old;
}

// The list stays open while its opener rebuilds the plan. The order of calls matters: announce the
// refresh, clear and rebuild, then hand over the new frame.
TEST_P(PlanOrdersFormTest, ANonModalListWaitsThroughItsOpenersRefreshAndShowsTheNewFrame) {
    OrderSpec o;
    o.number = 8;
    o.dispatcher = 5;
    o.nextSupp = at(2026, 12, 15, 8, 10);
    o.reqDate = at(2026, 12, 15, 8, 40);
    addOrder(o);
    auto plan = makePlan(start, 10, 60);
    // The order comes from the database here, so the refresh can make it again after the plan has
    // been cleared.
    ASSERT_TRUE(Refresh_Plan(*plan, {}).succeeded);
    // The frame of the order's first load.
    const auto frameOfOrder = [&] {
        const TXq_Order_Obj* o = plan->Active_orders_list_Plan_obj.find("1:8");
        // EXPECT is used because ASSERT can't leave a lambda that returns a value; the fallback
        // below keeps the test going after the failure is recorded.
        EXPECT_NE(o, nullptr);
        if (!o || o->Planned_load_list.empty())
            return plan->Main_List[1]->Time_frames_List_Loads.at(0);
        const DateTime first = o->Planned_load_list.at(0)->Req_load_DateTime;
        // The frames are one hour long, so the day fraction times 24 is the index: 08:10 is 0.17
        // hours after 08:00, frame 0. The clamp keeps it within the ten frames.
        const int k = std::clamp(int((first.days() - plan->Start_DateTime_Plan_obj.days()) * 24), 0, 9);
        return plan->Main_List[1]->Time_frames_List_Loads.at(k);
    };
    bool listOpen = true;
    // Allocated without an owner, as the form shown this way deletes itself when it is closed.
    auto* form = new TFrm_Plan_Orders;
    form->Plan = plan.get();
    form->Time_Frame = frameOfOrder();
    form->active_dispatcher = 5;
    form->Activated_with_show = true;
    // The opener's flag, which the form clears on closing; it has to live longer than the form.
    form->Pointer_on_plan_order_active = &listOpen;
    form->show();
    ASSERT_GT(rowOf(*form, 8, 1), 0);
    // Becomes null when the form is destroyed, which a plain pointer would not show.
    QPointer<TFrm_Plan_Orders> watch(form);

    // The opener rebuilds its plan: frames and loads are freed and made again.
    form->Plan_Refresh_Started();
    EXPECT_FALSE(form->isEnabled());
    plan->Do_Clear();
    plan->build_screen();
    TPlan_Refresher refresher;
    ASSERT_TRUE(refresher.runAndWait(plan.get(), {}).succeeded);
    // The end of the refresh is not enough to wake the list, because its frame was freed; the new
    // one has to be set first.
    EXPECT_FALSE(form->isEnabled()) << "still waiting for its frame";
    form->Set_Time_Frame(frameOfOrder());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_GT(rowOf(*form, 8, 1), 0);

    form->close();
    EXPECT_FALSE(listOpen);
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

SOVRANE_DB_TEST(PlanOrdersTest);
SOVRANE_DB_TEST(PlanOrdersFormTest);

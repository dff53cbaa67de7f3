// The concrete and trucks plan screen driven by its widgets: the order under check opened ticked or
// not, the hours refused, where a day's plan starts, Scan keeping or restoring the time, the truck
// schedule tab giving, saving and taking back a shift, and the accepted order read back by the order
// form's opener. With SOVRANE_SHOT_DIR set it also leaves pictures of its tabs.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "dispatch/forms/planning/concrete_plan_form.h"
#include "dispatch/forms/planning/plan_view.h"
#include "dispatch/tests/plan_fixture.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

namespace concrete_plan_form_test {

// Runs the plan screen against a small database world: one plant, one batch unit, two driver rows
// and a clock standing at 06:00 on 15 December 2026. Most tests take an unshown form from the
// fixture's builder, finish its settings, show it and then drive its widgets, checking both what
// the widgets say and the plan object behind them. The last behaviour test instead goes through
// the form registry and a modal handler. Messages and questions land in the shared sink, and the
// clock and application context are shared too, so each test depends on set-up and tear-down
// running around it.
class ConcretePlanFormTest : public PlanTest {
protected:
    // The order matters: the base fixture comes first, and the ini naming the translation file
    // must be written before the general settings are loaded from it.
    void SetUp() override {
        PlanTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        modules = std::make_unique<ScreenModules>();
        addPlant(1);
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
        // Shift lengths are in minutes: 720 is 12 hours and 540 is 9.
        putValueLine(3603, 0, "All drivers",
                     {{"MIN_SHIFT_LENGTH", 0}, {"MAX_SHIFT_LENGTH", 720}, {"DEF_SHIFT_LENGTH", 540}});
        // Dana's own row has a minimum of 480 minutes, 8 hours, which is what makes a 7-hour shift
        // too short in the schedule test. The 7 here is the driver number typed there.
        putValueLine(3603, 7, "Dana", {{"MIN_SHIFT_LENGTH", 480}, {"MAX_SHIFT_LENGTH", 600}});
        setNow(at(2026, 12, 15, 6));
    }
    // The refresh flag lives in the application context and would otherwise carry over into the
    // next test. The modules go before the base fixture is torn down, the reverse of how they were
    // set up.
    void TearDown() override {
        appContext().Force_Board_Refresh = false;
        modules.reset();
        PlanTest::TearDown();
    }

    // Returns the form unshown, so that a test can still set the day before show(). With autoGo
    // the plan runs as soon as the form is shown; without it the test has to press Go. An
    // orderNumber of 0 means no order under check, so 0 cannot serve as an order's number here.
    // The caller owns the form.
    std::unique_ptr<TFrm_Concrete_Plan> form(bool autoGo, int orderNumber = 0) {
        auto f = std::make_unique<TFrm_Concrete_Plan>();
        f->Is_Local = true;
        f->Local_Plant = 1;
        f->setPlantsLst(QVariant::fromValue(plants));
        f->Auto = autoGo;
        if (orderNumber) {
            f->From_Cus_Order = true;
            f->setOrderToCheck(orderFields(orderNumber));
        }
        // The frame length is worked out from the width of the results, so the window gets a fixed
        // size.
        f->resize(1100, 700);
        return f;
    }
    // The order under check: one load of 9 at plant 1 due at 10:00, 30 minutes away, spaced 15.
    static QVariantMap orderFields(int number) {
        // Times are passed as day numbers with fractions, not as date objects. Loading at 09:20 is
        // 40 minutes ahead of the 10:00 arrival, 30 of them the trip.
        return {{"order_Plant", 1},
                {"order_Number", number},
                {"req_plant", 1},
                {"Order_total_Qnt", 9.0},
                {"ordered_Qnt", 9.0},
                {"Load_size", 9.0},
                {"Freq_mins", 15},
                {"do_supply", true},
                {"order_def_trip_time", 30},
                {"Next_Arrive_Req_DateTime", at(2026, 12, 15, 10).days()},
                {"Next_Load_Req_DateTime", at(2026, 12, 15, 9, 20).days()}};
    }
    // Walks the whole list instead of using find(), because a lookup returns one entry and could
    // not show that the same order is in the plan twice.
    static int entriesOf(TFrm_Concrete_Plan& f, const QString& key) {
        int n = 0;
        const auto& list = f.plan().Active_orders_list_Plan_obj;
        for (int i = 0; i < list.size(); ++i)
            n += list.key(i) == key;
        return n;
    }

    std::unique_ptr<ScreenModules> modules;
};

TEST_P(ConcretePlanFormTest, TheOrderUnderCheckIsCountedOnceAndTickedOnlyWhenSaved) {
    // The stored order deliberately differs from the one under check: spacing 40 against 15, and
    // 09:30 against 10:00. The values read from the widgets below therefore tell which of the two
    // the screen uses.
    OrderSpec stored;
    stored.number = 4;
    stored.freq = 40;
    stored.nextSupp = at(2026, 12, 15, 9);
    stored.reqDate = at(2026, 12, 15, 9, 30);
    addOrder(stored);
    const struct {
        int number;
        bool ticked;
    } cases[] = {{kUnsavedOrderNumber, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto f = form(true, c.number);
        f->show();
        EXPECT_TRUE(f->pnl_new_order->isVisible());
        EXPECT_EQ(f->cbx_include_new_order->isChecked(), c.ticked);
        EXPECT_EQ(f->orderIncluded(), c.ticked);
        EXPECT_EQ(f->Pg_main->currentIndex(), 1) << "Auto: the plan is run at once";
        EXPECT_EQ(f->dtp_new_order_time->time(), QTime(10, 0));
        EXPECT_EQ(f->edt_spacing->text(), "15");
        // Plan entries are keyed by plant and order number, so the saved order is "1:4" in both
        // its stored and its checked form.
        const QString key = QStringLiteral("1:%1").arg(c.number);
        EXPECT_EQ(entriesOf(*f, key), c.ticked ? 1 : 0) << "the stored copy is dropped";
        // Compares addresses: the entry must be the order under check itself, since edits to it
        // have to reach the plan, not a copy with equal values.
        if (c.ticked)
            EXPECT_EQ(f->plan().Active_orders_list_Plan_obj.find(key), &f->orderUnderCheck().order());
    }
}

TEST_P(ConcretePlanFormTest, HoursThatAreNoNumberOrTooManyStopGo) {
    auto f = form(false);
    f->show();
    EXPECT_EQ(f->timeFrame(), 30) << "10 hours over the designed width";
    // Text and zero are refused alike, with two messages. 30 is a proper number but over the
    // limit, and gives one message of its own.
    const struct {
        const char* hours;
        QStringList messages;
    } cases[] = {
        {"ten", {"The Hours Value is Missing or Mistaken!", "Period is Missing or Mistaken!"}},
        {"0", {"The Hours Value is Missing or Mistaken!", "Period is Missing or Mistaken!"}},
        {"30", {"The Hours Value is Too Big!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        sink->messages.clear();
        f->Edt_Hours->setText(c.hours);
        f->Btn_GO->click();
        EXPECT_EQ(sink->messages, c.messages);
        EXPECT_EQ(f->Pg_main->currentIndex(), 0) << "no plan was run";
        EXPECT_EQ(f->Edt_Time_Frame->text(), "30") << "the frame length stays";
    }
    // The same form is used again, so this also shows that a refused entry leaves the screen able
    // to run a plan.
    sink->messages.clear();
    f->Edt_Hours->setText("6");
    f->Btn_GO->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(f->Pg_main->currentIndex(), 1);
    EXPECT_EQ(f->Pg_Results->count(), 2);
    EXPECT_EQ(f->Pg_Results->currentIndex(), 1) << "the local plant's tab";
    // The expected length is computed from the width the tabs really have, as layout decides that
    // and a fixed number would not hold.
    EXPECT_EQ(f->timeFrame(), Plan_Frame_Length("6", f->Pg_Results->width()).minutes);
}

TEST_P(ConcretePlanFormTest, ALaterDaysPlanStartsAtItsFirstOrderAndTodaysNow) {
    OrderSpec o;
    o.nextSupp = at(2026, 12, 16, 7, 40);
    o.reqDate = at(2026, 12, 16, 8, 10);
    addOrder(o);
    // The later day's order is supplied at 07:40 and its plan is expected to start at 07:30.
    // Today's plan starts at the fixture's clock, 06:00, whatever the next day's order says.
    const struct {
        QDate day;
        DateTime start;
    } cases[] = {{QDate(2026, 12, 16), at(2026, 12, 16, 7, 30)}, {QDate(2026, 12, 15), at(2026, 12, 15, 6)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        auto f = form(false);
        f->setFromDate(c.day);
        f->show();
        f->Btn_GO->click();
        // Day numbers are floating point, so the start may differ by up to one second, 1/86400 of
        // a day.
        EXPECT_NEAR(f->plan().Start_DateTime_Plan_obj.days(), c.start.days(), 1.0 / 86400);
        EXPECT_EQ(f->Cbx_schedule_only->isChecked(), c.day == QDate(2026, 12, 15));
    }
}

TEST_P(ConcretePlanFormTest, ScanKeepsAFreeTimeAndRestoresItWhenNoneIsFree) {
    auto f = form(true, kUnsavedOrderNumber);
    f->show();
    // An unsaved order opens unticked, so the tick checked next comes from the scan.
    f->btn_scanClick();
    EXPECT_TRUE(f->cbx_include_new_order->isChecked());
    EXPECT_TRUE(f->orderIncluded());
    EXPECT_EQ(f->dtp_new_order_time->time(), QTime(10, 0)) << "nothing else loads the plant";

    // A plant that can take nothing: every time overloads.
    for (auto& e : f->plan().Main_List)
        e->Qnt_Per_Period_main_obj = 0;
    // Moved off the original 10:00 first, so that a restored time can be told from a reset to the
    // order's opening time.
    f->dtp_new_order_time->setTime(QTime(10, 20));
    f->btn_scanClick();
    EXPECT_EQ(f->dtp_new_order_time->time(), QTime(10, 20));
    // The order behind the widget must return as well, or the plan would go on with the last time
    // tried. The tolerance of 1e-6 days is under a tenth of a second.
    EXPECT_NEAR(f->orderUnderCheck().order().Next_Arrive_Req_DateTime.days(), at(2026, 12, 15, 10, 20).days(),
                1e-6);
}

TEST_P(ConcretePlanFormTest, TheScheduleTabGivesSavesAndTakesBackAShift) {
    addTruck(21, 1);
    auto f = form(false);
    f->setFromDate(QDate(2026, 12, 16));
    f->show();
    f->Btn_GO->click();
    TXQ_Plan_obj& plan = f->plan();
    // A required truck from 08:00 for 7 h 50 at plant 1, as a recalculation finds it.
    auto req = std::make_unique<Txq_schdl_truck_obj>();
    // The list takes ownership on append, so the requirement is filled in beforehand. It must also
    // be in the list before the tab is opened, because the tables are checked straight after the
    // switch.
    req->ST_Plant = 1;
    req->ST_Plant_desc = "Plant 1";
    req->ST_start = at(2026, 12, 16, 8);
    req->St_End = at(2026, 12, 16, 15, 50);
    plan.Req_Trucks_list.append("1", std::move(req));
    // Points into the plan's own truck list, so the later checks see the status and times change
    // on this same object.
    Txq_schdl_truck_obj* truck = plan.Trucks_list_Plan_obj.find("21");
    ASSERT_NE(truck, nullptr);
    f->Pg_main->setCurrentWidget(f->Tab_truck_schedule);
    ASSERT_EQ(f->stg_req_trucks->rowCount(), 1);
    ASSERT_EQ(f->stg_avail_trucks_curr->rowCount(), 1);
    // The required 7 h 50, 470 minutes, is offered as 8 whole hours.
    EXPECT_EQ(f->edt_shift_hours->text(), "8");
    EXPECT_EQ(f->dtp_schdule_time->time(), QTime(8, 0));

    f->Select_Driver->setText("7");
    // Setting the text from code does not make the field lose focus, so its exit handler is called
    // directly.
    f->Select_DriverExit();
    EXPECT_EQ(f->EDT_DRIVER_NAME->text(), "Dana");
    EXPECT_FALSE(f->EDT_DRIVER_NAME->isEnabled());
    f->edt_shift_hours->setText("7");
    // The answer has to be waiting before the click, since the question comes up while the click
    // is being handled. Yes lifts the 420 minutes typed to Dana's minimum of 480.
    sink->willAnswer(MessageSink::Yes);
    f->Btn_schedule_truck->click();
    EXPECT_EQ(sink->questions, QStringList{"Shift Too Short, Change to Min. Shift Length ?!"});
    EXPECT_EQ(f->edt_shift_hours->text(), "8");
    EXPECT_EQ(truck->ST_Status, 10);
    EXPECT_NEAR(truck->St_End.days() - truck->ST_start.days(), 8.0 / 24, 1e-9);
    ASSERT_EQ(f->stg_scheduled_curr->rowCount(), 1);
    EXPECT_EQ(f->stg_scheduled_curr->item(0, 1)->text(), "21");
    EXPECT_EQ(f->stg_avail_trucks_curr->rowCount(), 0);

    f->btn_save_schdl->click();
    // The saved row is found by truck and by the plan's day number, so a row stored under another
    // day would not count.
    EXPECT_EQ(scalar("select count(*) from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 21 and TWP_SERIAL = " +
                     QString::number(at(2026, 12, 16).dayNumber()))
                  .toInt(),
              1);
    EXPECT_EQ(scalar("select TWP_DRIVER_NAME from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 21").toString(),
              "Dana");

    // Removal works on the table's current row, so one is selected first. The truck then goes from
    // status 10 back to 0 and returns to the available table.
    f->stg_scheduled_curr->setCurrentCell(0, 0);
    f->btn_remove_from_schedule->click();
    EXPECT_EQ(truck->ST_Status, 0);
    EXPECT_EQ(f->stg_avail_trucks_curr->rowCount(), 1);
    EXPECT_EQ(f->stg_scheduled_curr->rowCount(), 0);
}

TEST_P(ConcretePlanFormTest, TheOrderFormsOpenerReadsTheAcceptedOrderBack) {
    Register_Form(kConcretePlanForm, [](QWidget* owner) { return new TFrm_Concrete_Plan(owner); });
    // Stands in for the user at the modal dialog: it shows the form, works it and hands back the
    // form's own result. A dialog of another type is rejected.
    appContext().modalHandler = [](QDialog* d) {
        auto* f = qobject_cast<TFrm_Concrete_Plan*>(d);
        if (!f)
            return int(QDialog::Rejected);
        f->show();
        // The unsaved order starts unticked, so one click includes it.
        f->cbx_include_new_order->click();
        f->edt_spacing->setText("22");
        f->edt_spacingExit();
        f->btn_ok_plan->click();
        return f->result();
    };
    const OpenedForm opened = Open_Form(kConcretePlanForm,
                                        {{"Is_Local", true},
                                         {"Local_Plant", 1},
                                         {"Auto", true},
                                         {"From_Cus_Order", true},
                                         {"From_Date", QDate(2026, 12, 15)},
                                         {"Plants_Lst", QStringList{"1"}},
                                         {"Dispatchers_Brothers", QStringList{"6"}},
                                         {"Order_to_check", orderFields(kUnsavedOrderNumber)}},
                                        true);
    ASSERT_TRUE(opened.available);
    EXPECT_EQ(opened.result, int(QDialog::Accepted));
    // The order comes back under the same field name it was passed in with. Its spacing has gone
    // from 15 to the 22 typed in the handler, while the untouched arrival stays at 10:00.
    const QVariantMap order = opened.fields.value("Order_to_check").toMap();
    EXPECT_EQ(order.value("Freq_mins").toInt(), 22);
    EXPECT_NEAR(order.value("Next_Arrive_Req_DateTime").toDouble(), at(2026, 12, 15, 10).days(), 1e-6);
}

// Checks nothing about the look of the tabs; it only leaves files, and is skipped unless the
// variable names a directory. That directory must already exist, as saving a picture does not
// create it.
TEST_P(ConcretePlanFormTest, PicturesOfTheTabs) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    addTruck(21, 1);
    addTruck(22, 1);
    OrderSpec o;
    o.nextSupp = at(2026, 12, 15, 7, 40);
    o.reqDate = at(2026, 12, 15, 8, 10);
    addOrder(o);
    auto f = form(true, kUnsavedOrderNumber);
    f->show();
    for (int i = 0; i < f->Pg_main->count(); ++i) {
        f->Pg_main->setCurrentIndex(i);
        // Lets the event loop lay out and paint the newly chosen tab before it is captured.
        QTest::qWait(50);
        f->grab().save(QDir(dir).filePath(QStringLiteral("concrete_plan_%1.png").arg(i)));
    }
}

SOVRANE_DB_TEST(ConcretePlanFormTest);

} // namespace concrete_plan_form_test

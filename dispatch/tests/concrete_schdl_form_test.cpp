// The demand forecast beside the board: rebuilt on its worker's own connection and drawn when the
// rebuild ends, at once after a display-mode change, again after a failure, one loads list for the
// current frame at a time, and opened by the board with the board's own dispatcher as regional.

#include "core/db/db_connection.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "dispatch/forms/planning/concrete_schdl_form.h"
#include "dispatch/forms/planning/plan_orders_form.h"
#include "dispatch/forms/planning/plan_view.h"
#include "dispatch/planning/plan_display.h"
#include "dispatch/tests/plan_fixture.h"
#include "testsupport/screen_modules.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace concrete_schdl_form_test {

// Each case starts with plant 1, whose batch unit makes 60 an hour, and one order to be loaded at
// 08:30, half an hour after the clock's 08:00, so the first rebuild has something to draw.
class ConcreteSchdlFormTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The translation file is written first because the definition names it by path, and the
        // settings are loaded once both are in place.
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        modules = std::make_unique<ScreenModules>();
        addPlant(1);
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
        setNow(at(2026, 12, 15, 8));
        OrderSpec o;
        o.nextSupp = at(2026, 12, 15, 8, 30);
        o.reqDate = at(2026, 12, 15, 9);
        addOrder(o);
    }
    void TearDown() override {
        // The flag belongs to the application and not to the form, so it is cleared here lest one
        // case's setting reach the next.
        appContext().Force_Board_Refresh = false;
        modules.reset();
        PlanTest::TearDown();
    }
    std::unique_ptr<TFrm_Concrete_schdl> form() {
        auto f = std::make_unique<TFrm_Concrete_schdl>();
        f->Local_Plant = 1;
        f->Plants_Lst = plants;
        f->resize(1000, 500);
        f->show();
        return f;
    }
    // One tick that starts a rebuild, and its end.
    static void rebuild(TFrm_Concrete_schdl& f) {
        // Without do_go a tick starts no first rebuild. Waiting for the end lets a case read the
        // plan and the grids straight after this call, whether the rebuild succeeded or failed.
        f.do_go();
        f.Timer1Timer();
        EXPECT_TRUE(f.refreshRunning());
        f.waitForRefresh();
    }
    std::unique_ptr<ScreenModules> modules;
};

TEST_P(ConcreteSchdlFormTest, ARebuildRunsOnItsOwnConnectionAndIsDrawnWhenItEnds) {
    auto f = form();
    f->Timer1Timer(); // the first tick makes the tabs
    EXPECT_EQ(f->Pg_Results->count(), 2);
    EXPECT_FALSE(f->refreshRunning()) << "the first rebuild waits for the board's call";
    rebuild(*f);
    EXPECT_LT(f->Refresh_counter, 600) << "counted from the rebuild's end";
    EXPECT_FALSE(f->lbl_timer->text().startsWith('-'));
    EXPECT_FALSE(f->lastRefreshConnection().isEmpty());
    // Qt ties a database connection to one thread, so the worker's connection must carry another
    // name than the one the test's thread works with.
    EXPECT_NE(f->lastRefreshConnection(), DbBinding(ZQ_DATABASE_OBJECT()).database().connectionName());
    EXPECT_EQ(f->Pg_Results->currentIndex(), 1) << "the board's plant";
    EXPECT_GT(f->timeFrame(), 0);
    EXPECT_EQ(f->plan().Active_orders_list_Plan_obj.size(), 1);
    const QTableWidget* fix = f->view()->tab(1).Fix_StringGrid;
    // Column 0 holds labels, so the first frame is in column 1; the assertion ends the case before
    // item(0, 1) is read from a grid without that column.
    ASSERT_GT(fix->columnCount(), 1);
    EXPECT_EQ(fix->item(0, 1)->text(),
              Plan_Frame_Start_Text(f->plan().Main_List[1]->start_datetime_main_obj));

    // The same worker and connection next time.
    const QString first = f->lastRefreshConnection();
    rebuild(*f);
    EXPECT_EQ(f->lastRefreshConnection(), first);
}

TEST_P(ConcreteSchdlFormTest, ChoosingScheduledTrucksRebuildsAtTheNextTick) {
    auto f = form();
    rebuild(*f);
    // There is no do_go this time: the tick alone must start nothing, so that the rebuild seen
    // below can only come from the click.
    f->Timer1Timer();
    EXPECT_FALSE(f->refreshRunning()) << "a minute has not passed";
    f->rdb_scheduled->click();
    EXPECT_EQ(f->plan().Display_mode, 1);
    f->Timer1Timer();
    EXPECT_TRUE(f->refreshRunning());
    // Waiting here leaves no rebuild running when the form and the fixture's database go.
    f->waitForRefresh();
}

TEST_P(ConcreteSchdlFormTest, AFailedRebuildKeepsTheChartAndTriesAgainAtTheNextTick) {
    auto f = form();
    rebuild(*f);
    // The first rebuild ran with the table in place, so the form already has a plan when the read
    // fails. rebuild() asks only that a refresh starts, so it serves for a failing one too.
    exec("drop table XQ_TRC_WORK_PLAN");
    rebuild(*f);
    EXPECT_TRUE(f->lbl_timer->text().startsWith('-'));
    EXPECT_GE(f->Refresh_counter, 600) << "the counter is not reset";
    // The retry needs no do_go: the counter was left at 600 or more, and the tick starts the
    // rebuild by itself.
    f->Timer1Timer();
    EXPECT_TRUE(f->refreshRunning());
    f->waitForRefresh();
}

TEST_P(ConcreteSchdlFormTest, TheCurrentFramesLoadsListOpensOnceAndOthersModally) {
    auto f = form();
    rebuild(*f);
    int modal = 0;
    // The hook stands in for running the dialog, so the case counts the modal lists without
    // blocking.
    f->showModalList = [&](TFrm_Plan_Orders* list) {
        ++modal;
        EXPECT_FALSE(list->can_create_load);
    };
    f->frameDoubleClicked(1, false, 0);
    ASSERT_TRUE(f->loadsListOpen());
    // A QPointer turns null when its window is destroyed, so the later check shows that this same
    // list outlived the rebuild.
    QPointer<TFrm_Plan_Orders> list = f->loadsList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->can_create_load);
    f->frameDoubleClicked(1, false, 0);
    EXPECT_EQ(f->loadsList(), list.data()) << "no second list of the first frame";
    // Two ways lead to a modal list while the first frame's list is open: a later frame (2), or
    // frame 0 with the second argument true.
    f->frameDoubleClicked(1, false, 2);
    f->frameDoubleClicked(1, true, 0);
    EXPECT_EQ(modal, 2);

    // A rebuild hands the open list the new first frame.
    rebuild(*f);
    EXPECT_TRUE(list);
    list->close();
    // Events queued by the close are handled before the form is asked again.
    QApplication::processEvents();
    EXPECT_FALSE(f->loadsListOpen());
}

TEST_P(ConcreteSchdlFormTest, PicturesOfTheForecast) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    auto f = form();
    rebuild(*f);
    // Running the event loop briefly lets pending layout and paint events finish before the grab.
    QTest::qWait(50);
    f->grab().save(QDir(dir).filePath(QStringLiteral("demand_forecast.png")));
}

SOVRANE_DB_TEST(ConcreteSchdlFormTest);

} // namespace concrete_schdl_form_test

// The truck-tracking screen: a refresh on its worker fills the grid by display mode, colours the
// cells by status and lateness, keeps the old grid when a run fails, waits for the board's refresh,
// and the truck choice and buttons move the chosen truck.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "dispatch/forms/trucks/truck_tracking_form.h"
#include "testsupport/dispatch_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace truck_tracking_form_test {

// Drives the truck-tracking form as its timer and buttons would: trips are written to the
// work-plan table, a refresh on the worker reads them, and the finished grid is looked at through
// cellLook. The form and the board share two flags in the application context, one that a refresh
// is running and one that the board must refresh, and the tests check who sets and clears them.
// Two active orders, 100 and 101, are there in each test. A refresh has to be waited for before
// the grid is read.
class TruckTrackingFormTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        for (int order : {100, 101})
            insertRow("XQ_ACTIVE_ORDER", {"ACO_PLANT", "ACO_NUMBER"}, {1, order});
    }
    bool m_statuses = false;
    void statuses() {
        if (std::exchange(m_statuses, true))
            return;
        // Statuses 3 (green, late red) and 5 (light grey, late the same); line -1 is no status.
        putValueLine(3230, 3, "At site",
                     {{"SHORT_DESC", "Site"}, {"COLOR", 0x00FF00}, {"COLOR_LATE", 0x0000FF}});
        putValueLine(3230, 5, "Back",
                     {{"SHORT_DESC", "Back"}, {"COLOR", 0xC8C8C8}, {"COLOR_LATE", 0xC8C8C8}});
    }
    // The flags belong to the whole application and outlive a test. A boardRefreshRunning left on
    // would keep the next form's timer from starting a refresh.
    void TearDown() override {
        appContext().boardRefreshRunning = false;
        appContext().Force_Board_Refresh = false;
        DispatchTest::TearDown();
    }
    // The docket number is 500 plus the truck, so truck 10 has docket 510. The docket row itself
    // is not written; a test that needs it adds it.
    void trip(int truck, int status, int order, DateTime next) {
        insertRow("XQ_TRUCKS", {"TRU_ID"}, {truck});
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_DISPATCHER", "TWP_STATUS", "TWP_SD_PLANT",
                   "TWP_SD_NUMBER", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER", "TWP_NEXT_STATUS_TIME"},
                  {truck, 0, 1, status, 1, 500 + truck, 1, order, next.days()});
    }
    // The mode, the dispatcher and the order query are set before build_grids. Dispatcher 1 is the
    // one trip() writes, so the form finds those trucks.
    std::unique_ptr<TFrm_Truck_tracking> form(int mode, bool withStatuses = true) {
        if (withStatuses)
            statuses();
        auto f = std::make_unique<TFrm_Truck_tracking>();
        f->display_mode = mode;
        f->local_dispatcher = 1;
        f->setOrderSql("select ACO_PLANT, ACO_NUMBER from XQ_ACTIVE_ORDER order by ACO_NUMBER");
        TFrm_Truck_tracking::OrderColumn number;
        number.column.field = "ACO_NUMBER";
        number.title = "Order";
        number.width = 60;
        f->build_grids({number});
        return f;
    }
    static void refresh(TFrm_Truck_tracking& f) {
        f.startRefresh();
        f.waitForRefresh();
    }
    static QString text(TFrm_Truck_tracking& f, int row, int column) {
        return f.cellLook(row, column, Now()).text;
    }
};

TEST_P(TruckTrackingFormTest, TheGridFollowsTheDisplayMode) {
    const DateTime later = Now().addDays(1.0 / 24); // an hour ahead
    trip(10, 3, 100, later);
    trip(11, 3, 100, later);
    trip(12, 5, 100, later);
    trip(13, 12, 100, later); // a status above 9 does not stop the refresh

    // The units digit picks the layout and a tens digit of 1 drops orders without trucks, which is
    // why mode 11 has one row and mode 1 has two. In mode 2 the columns are the order and statuses
    // 3 and 5, and trucks 10 and 11 share a status, so order 100 takes two rows and 101 the third.
    const struct {
        int mode;
        int rows, columns;
        QStringList row1;
    } cases[] = {
        // Consecutive columns: one row per order, every active order.
        {1, 2, 5, {"100", "10/3", "11/3", "12/5", "13/12"}},
        // Only orders with trucks.
        {11, 1, 5, {"100", "10/3", "11/3", "12/5", "13/12"}},
        // One column per status: two rows for the two trucks at 3; status 12 has no column.
        {2, 3, 3, {"100", "10/3", "12/5"}},
        // Any other units digit is shown as 1.
        {3, 2, 5, {"100", "10/3", "11/3", "12/5", "13/12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto f = form(c.mode);
        refresh(*f);
        ASSERT_TRUE(f->gridUpdated());
        EXPECT_EQ(f->stg_orders_view->rowCount(), c.rows);
        EXPECT_EQ(f->stg_orders_view->columnCount(), c.columns);
        // Only the start of the text is compared, because a truck's cell ends with the minutes
        // left.
        for (int col = 0; col < c.row1.size(); ++col)
            EXPECT_TRUE(text(*f, 1, col).startsWith(c.row1[col])) << text(*f, 1, col).toStdString();
        EXPECT_EQ(f->Lbl_thread->text(), " ");
        EXPECT_FALSE(appContext().boardRefreshRunning);
    }
    auto byStatus = form(2);
    refresh(*byStatus);
    EXPECT_TRUE(text(*byStatus, 2, 1).startsWith("11/3"));
    // The order number stands only on the first of its rows and is blank on the second.
    EXPECT_EQ(text(*byStatus, 2, 0), "");
    EXPECT_EQ(text(*byStatus, 3, 0), "101");
}

TEST_P(TruckTrackingFormTest, CellsAreColouredByStatusAndLateness) {
    // Times are in days, so 30.0 / 1440 is 30 minutes.
    trip(10, 3, 100, Now().addDays(30.0 / 1440));  // due in 30 minutes
    trip(11, 3, 100, Now().addDays(-12.0 / 1440)); // 12 minutes late
    trip(12, 5, 100, Now().addDays(1.0 / 1440));
    auto f = form(1);
    refresh(*f);
    const DateTime now = Now();
    const auto early = f->cellLook(1, 1, now);
    // The text is truck, status and minutes to the next status, which turn negative once the truck
    // is late.
    EXPECT_EQ(early.text, "10/3/30");
    EXPECT_EQ(early.background, QColor(0, 255, 0));
    EXPECT_FALSE(early.blackFont);
    const auto late = f->cellLook(1, 2, now);
    EXPECT_EQ(late.text, "11/3/-12");
    EXPECT_EQ(late.background, QColor(255, 0, 0));
    const auto grey = f->cellLook(1, 3, now);
    EXPECT_EQ(grey.background, QColor(200, 200, 200));
    // A light background gets a black font, and the green one above does not.
    EXPECT_TRUE(grey.blackFont);
    const auto order = f->cellLook(1, 0, now);
    EXPECT_EQ(order.text, "100");
    EXPECT_EQ(order.background, QColor(Qt::white));
}

TEST_P(TruckTrackingFormTest, EmptyStatusTableFallsBackAndAFailedRunKeepsTheGrid) {
    trip(10, 3, 100, Now());
    auto f = form(2, false);
    // Mode 2 needs a column for each status; with no statuses defined the form turns to mode 1.
    EXPECT_EQ(f->display_mode, 1);
    refresh(*f);
    EXPECT_EQ(f->stg_orders_view->columnCount(), 2);

    f->setOrderSql("select NO_SUCH_COLUMN from XQ_ACTIVE_ORDER");
    refresh(*f);
    // A failed run shows "-" where a good one leaves a blank. It must also release the running
    // flag, or the timer would wait for it for good.
    EXPECT_EQ(f->Lbl_thread->text(), "-");
    EXPECT_EQ(f->stg_orders_view->rowCount(), 2);
    EXPECT_TRUE(text(*f, 1, 1).startsWith("10/3"));
    EXPECT_FALSE(appContext().boardRefreshRunning);
}

TEST_P(TruckTrackingFormTest, TheTimerWaitsForTheBoardsRefresh) {
    auto f = form(1);
    // A counter this high makes a refresh due, so only the board's flag can hold the timer back.
    f->refresh_counter = 10000;
    appContext().boardRefreshRunning = true;
    f->Timer1Timer();
    EXPECT_FALSE(f->refreshRunning());
    appContext().boardRefreshRunning = false;
    f->Timer1Timer();
    EXPECT_TRUE(f->refreshRunning());
    // The form sets the same flag for its own run, so the two do not refresh at once.
    EXPECT_TRUE(appContext().boardRefreshRunning);
    f->waitForRefresh();
    EXPECT_EQ(f->refresh_counter, 0);
    // The finished refresh has set the counter to 0. The next 101 ticks start nothing and the
    // 102nd starts a refresh.
    for (int i = 0; i < 101; ++i)
        f->Timer1Timer();
    EXPECT_FALSE(f->refreshRunning());
    f->Timer1Timer();
    EXPECT_TRUE(f->refreshRunning());
    f->waitForRefresh();
}

TEST_P(TruckTrackingFormTest, TheChosenTruckMovesOrGetsItsNextTime) {
    trip(10, 3, 100, Now());
    auto f = form(1);
    refresh(*f);
    f->chooseCell(1, 0); // an order cell
    EXPECT_EQ(f->chosenTruck(), 0);
    // A cell without a truck clears the choice and makes a refresh due, while a truck's cell sets
    // the counter to -5, which puts the refresh off while the user works with it.
    EXPECT_EQ(f->refresh_counter, 999);
    f->chooseCell(1, 1);
    EXPECT_EQ(f->chosenTruck(), 10);
    EXPECT_EQ(f->lbl_truck_id_to_change_status->text(), "10");
    EXPECT_EQ(f->refresh_counter, -5);

    const DateTime at = Now().addDays(2.0 / 24);
    f->dtp_change_stat->setTime(at.toTime());
    f->btn_set_next_timeClick();
    EXPECT_TRUE(appContext().Force_Board_Refresh);
    const auto q = Open_Sql("select TWP_NEXT_STATUS_TIME from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 10");
    EXPECT_NEAR(q->FieldByName("TWP_NEXT_STATUS_TIME").AsFloat(), f->chosenMoment().days(), 1e-6);
    // The edit holds only a time of day, so the form has to supply the date. A minute's difference
    // is allowed.
    EXPECT_NEAR(f->chosenMoment().days(), at.days(), 1.0 / 1440);
}

TEST_P(TruckTrackingFormTest, MoveToNextStatusMovesOnlyATruckWithADocketOneStep) {
    statuses();
    putValueLine(3230, 3, "At site",
                 {{"SHORT_DESC", "Site"},
                  {"COLOR", 0x00FF00},
                  {"COLOR_LATE", 0x0000FF},
                  {"NEXT_STATUS", 4},
                  {"SHIP_DOCK_STATUS", 5}});
    // Status 4 leads on to 5, so a truck that ends at 4 has moved one step and no further.
    putValueLine(3230, 4, "Returning", {{"SHORT_DESC", "Ret"}, {"NEXT_STATUS", 5}, {"SHIP_DOCK_STATUS", 6}});
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_STATUS"}, {1, 510, 1, 5});
    trip(10, 3, 100, Now()); // its docket 510 exists
    trip(11, 3, 101, Now()); // its docket 511 does not
    auto status = [this](int truck) {
        return scalar(QStringLiteral("select TWP_STATUS from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %1")
                          .arg(truck))
            .toInt();
    };
    auto f = form(1);
    refresh(*f);
    // With one order column the trucks start at column 1, which chooseCell relies on below.
    ASSERT_EQ(f->orderColumnCount(), 1);

    f->Btn_advance_status->click(); // no truck chosen yet
    EXPECT_EQ(status(10), 3);
    EXPECT_FALSE(appContext().Force_Board_Refresh);

    const struct {
        int row, truck, after;
        bool refreshes;
    } cases[] = {{1, 10, 4, true}, {2, 11, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.truck);
        // The first case turns the flag on, so it is cleared before each one; otherwise truck 11
        // would seem to have asked for a refresh.
        appContext().Force_Board_Refresh = false;
        f->chooseCell(c.row, 1);
        ASSERT_EQ(f->chosenTruck(), c.truck);
        f->Btn_advance_status->click();
        EXPECT_EQ(status(c.truck), c.after);
        EXPECT_EQ(f->lbl_truck_id_to_change_status->text(), "XXXXX");
        EXPECT_EQ(appContext().Force_Board_Refresh.load(), c.refreshes);
        // After a move the counter is at 101, so the next tick refreshes the grid. Without a
        // docket nothing moves and the -5 from choosing the truck stays, though the choice is
        // cleared in both cases.
        EXPECT_EQ(f->refresh_counter, c.refreshes ? 101 : -5);
    }
}

SOVRANE_DB_TEST(TruckTrackingFormTest);

} // namespace truck_tracking_form_test

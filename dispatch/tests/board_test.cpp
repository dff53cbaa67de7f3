// Dravik's start on a fresh database and its dispatch board: the first login and the normal one, the
// layout the settings choose, the menu, and the background refresh driven tick by tick.

#include "core/access/login.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/forms/pass_form.h"
#include "core/forms/popup_menu.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/translate.h"
#include "core/types/datetime.h"
#include "dispatch/board/board_data.h"
#include "dispatch/forms/board/dispatch_board.h"
#include "dispatch/forms/board/dravik_start.h"
#include "dispatch/forms/planning/concrete_schdl_form.h"
#include "dispatch/tests/board_fixture.h"
#include "dispatch/tests/menu_fixture.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/startup/screen_engine_install.h"
#include "testsupport/value_lines.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <deque>

TEST_P(BoardTest, FreshInstallationFirstStartThenTheNormalLogin) {
    ASSERT_NE(startBoard(firstStart(QStringLiteral("abcdefgh"))), nullptr)
        << sink->messages.join('|').toStdString();
    EXPECT_TRUE(board()->isVisible());
    EXPECT_EQ(Current_User_Id(), 1);
    EXPECT_EQ(terminated, 0);
    // Menu 1 as a button bar, its entries running the command codes.
    EXPECT_NE(child<QWidget>("New_Main_Menu"), nullptr);
    auto* systemTree = child<QAction>("ITEM_1_105");
    ASSERT_NE(systemTree, nullptr);
    systemTree->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, QStringLiteral("TFrm_Tree"));
    auto* tables = child<QAction>("ITEM_1_101");
    ASSERT_NE(tables, nullptr);
    tables->trigger();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(logText("main.log").contains("Menu command 101: TFrm_View_Tables not available"));
    // The orders and trucks grids open from the installation's views, empty.
    EXPECT_EQ(rows("Dbg_Active_Orders"), 0);
    EXPECT_EQ(rows("Dbg_Trucks"), 0);
    EXPECT_FALSE(appContext().boardRefreshRunning);
    // (The login's check of the machine's locale may speak; the board itself has nothing to say.)
    EXPECT_FALSE(sink->messages.join('|').contains("Data is Missing"))
        << sink->messages.join('|').toStdString();
    run.reset();

    // The next start: the normal login, where a wrong password is refused.
    logins.push_back([](TPassForm* f) {
        EXPECT_FALSE(f->firstStartMode());
        type(f, "EdNAME", QStringLiteral("admin"));
        type(f, "EdPass", QStringLiteral("wrongpass"));
        click(f, "btok");
        EXPECT_TRUE(f->isVisible());
        type(f, "EdPass", QStringLiteral("abcdefgh"));
        click(f, "btok");
    });
    run = Start_Dravik();
    ASSERT_TRUE(run->running());
    EXPECT_EQ(Current_User_Id(), 1);
    EXPECT_TRUE(sink->messages.contains(QStringLiteral("Wrong Password !")));
}

TEST_P(BoardTest, CancelledLoginEndsTheProgramWithoutTheBoard) {
    EXPECT_EQ(startBoard(cancel()), nullptr);
    EXPECT_FALSE(run->running());
    EXPECT_EQ(run->board, nullptr);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(scalar("SELECT USERPASS FROM XQUSERS WHERE USERID = 1").isNull());
}

TEST_P(BoardTest, SettingsShapeThePanels) {
    const struct {
        const char* name;
        QByteArray concrete;
        std::function<void(BoardTest&)> check;
    } cases[] = {
        {"no trucks view", "DISPATCH_W_Plan_tbl=0\n",
         [](BoardTest& t) {
             EXPECT_TRUE(t.child<QWidget>("Pn_Trucks")->isHidden());
             EXPECT_TRUE(t.board()->No_Truck);
             EXPECT_TRUE(t.child<QPushButton>("Btn_No_Truck")->styleSheet().contains("red"));
             EXPECT_EQ(t.rows("Dbg_Trucks"), -1);
         }},
        {"trucks inside the dockets panel", "FRM_DISP_TR_W=0\n",
         [](BoardTest& t) {
             auto* trucks = t.child<QGroupBox>("Grp_Trucks");
             auto* shd = t.child<QWidget>("Pn_SHD");
             EXPECT_EQ(trucks->parentWidget(), shd);
             EXPECT_FALSE(t.board()->No_Truck);
             for (const QSize size : {QSize(1200, 800), QSize(1000, 600), QSize(1280, 900)}) {
                 t.board()->resize(size);
                 QTest::qWait(20);
                 EXPECT_EQ(trucks->height(), shd->height() / 2) << size.width();
             }
         }},
        {"no dockets view", "DISPATCH_SDK_TBL_NO=0\n",
         [](BoardTest& t) {
             EXPECT_TRUE(t.child<QWidget>("Pn_SHD")->isHidden());
             EXPECT_FALSE(t.board()->Timer_Shd->isActive());
         }},
        {"left panel width", "LEFT_PANEL_W=800\n",
         [](BoardTest& t) {
             // Its width when the board has room for it; a narrower board takes from it first.
             t.board()->showNormal();
             t.board()->resize(1700, 900);
             QTest::qWait(20);
             EXPECT_EQ(t.child<QWidget>("Left_Panel")->width(), 780);
             t.board()->resize(t.board()->minimumSizeHint().width(), 800);
             QTest::qWait(20);
             auto* panel = t.child<QWidget>("Left_Panel");
             EXPECT_LT(panel->width(), 780);
             EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
         }},
        {"left panel narrower than its buttons", "LEFT_PANEL_W=200\n",
         [](BoardTest& t) {
             auto* panel = t.child<QWidget>("Left_Panel");
             EXPECT_GT(panel->width(), 180);
             EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.concrete);
        ASSERT_NE(startBoard(), nullptr) << sink->messages.join('|').toStdString();
        c.check(*this);
        run.reset();
    }
}

TEST_P(BoardTest, GridsKeepTheirPlaceInTheBoardsLayoutOnEveryResize) {
    ASSERT_NE(startBoard(), nullptr);
    const auto inside = [this](const char* name, const char* container) {
        auto* w = child<QWidget>(name);
        return QRect(QPoint(0, 0), child<QWidget>(container)->size())
            .contains(QRect(w->mapTo(child<QWidget>(container), QPoint(0, 0)), w->size()));
    };
    for (const QSize size : {QSize(1366, 768), QSize(1000, 600), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        board()->resize(size);
        QTest::qWait(30);
        // The orders grid lies below the order buttons, not over them.
        auto* top = child<QWidget>("Pn_View_Active_Orders_Top");
        auto* buttons = child<QWidget>("PanelTomorrow");
        EXPECT_GE(top->y(), buttons->y() + buttons->height());
        EXPECT_TRUE(inside("Dbg_Active_Orders", "Pn_View_Active_Orders_Top"));
        EXPECT_TRUE(inside("Pn_View_Active_Orders_Top", "Grp_Active_Orders"));
        // The trucks grid leaves its buttons their room.
        auto* grid = child<QWidget>("Dbg_Trucks");
        auto* truckButtons = child<QWidget>("Pn_Truck_Buttons");
        EXPECT_LE(grid->y() + grid->height(), truckButtons->y());
        EXPECT_TRUE(inside("Dbg_Trucks", "Grp_Trucks"));
    }
}

TEST_P(BoardTest, MenuNumberZeroKeepsTheDesignedMenuWhoseCloseEndsTheProgram) {
    ASSERT_NE(startBoard([this](TPassForm* f) {
                  exec("UPDATE XQUSERS SET USERMENUID = 0 WHERE USERID = 1");
                  admin()(f);
              }),
              nullptr);
    EXPECT_EQ(Current_User_Menu_Id(), 0);
    auto* close = child<QAction>("Close1");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(child<QAction>("ITEM_1_105"), nullptr);
    close->trigger();
    EXPECT_EQ(terminated, 1);
}

TEST_P(BoardTest, AMissingMandatoryKeyStopsTheCreationWithItsError) {
    settings("Plant=*\n");
    logins.clear();
    run = Start_Dravik();
    EXPECT_FALSE(run->running());
    ASSERT_FALSE(sink->messages.isEmpty());
    EXPECT_TRUE(sink->messages.join('|').contains("Plant", Qt::CaseInsensitive))
        << sink->messages.join('|').toStdString();
}

// The shipped Plant=0: the first start has no plant to take; once the installation's one plant is in the
// tree, the next start's board works for it and the ini keeps it.
TEST_P(BoardTest, TheShippedPlant0TakesTheTreesOnePlant) {
    ASSERT_NE(startBoard(), nullptr);
    EXPECT_EQ(board()->local_Plant, 0);
    EXPECT_EQ(Get_INI("CONCRETE", "PLANT"), "0");
    // As the System Tree enters them: the company and its plant.
    for (const auto& [number, company] : {std::pair{1, "T"}, std::pair{4, "F"}})
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {number, company, 1});
    run.reset();
    ASSERT_NE(startBoard(), nullptr);
    EXPECT_EQ(board()->local_Plant, 4);
    EXPECT_EQ(Get_INI("CONCRETE", "PLANT"), "4");
}

TEST_P(BoardTest, ASecondShowBuildsNothing) {
    ASSERT_NE(startBoard(), nullptr);
    auto* model = child<QTableView>("Dbg_Active_Orders")->model();
    activeOrder(1, 100, 46000);
    board()->hide();
    board()->show();
    EXPECT_EQ(child<QTableView>("Dbg_Active_Orders")->model(), model);
    EXPECT_EQ(rows("Dbg_Active_Orders"), 0);
}

TEST_P(BoardTest, RefreshTickByTick) {
    ASSERT_NE(startBoard(), nullptr);
    TFrm_LDispatch& b = *board();
    activeOrder(1, 100, 46000);
    truck(7);

    // Forced: the tick that sees the flag prepares, the next one starts.
    appContext().Force_Board_Refresh = true;
    tick();
    EXPECT_FALSE(b.refreshThreadRunning());
    EXPECT_FALSE(appContext().Force_Board_Refresh);
    tick();
    EXPECT_TRUE(b.refreshThreadRunning());
    EXPECT_TRUE(appContext().boardRefreshRunning);
    EXPECT_GT(ZQ_DATABASE_OBJECT()->thread_safe_counter, 0);
    finishRefresh();
    EXPECT_EQ(rows("Dbg_Active_Orders"), 1);
    EXPECT_EQ(rows("Dbg_Trucks"), 1);
    EXPECT_FALSE(appContext().boardRefreshRunning);
    EXPECT_EQ(ZQ_DATABASE_OBJECT()->thread_safe_counter, 0);
    EXPECT_EQ(b.Timer_Interval, b.Timer_Min);

    // Held while a screen suspends it; the first tick after it closes starts it.
    appContext().Board_Refresh_Suspend_Count = 1;
    tick(b.Timer_Max + 5);
    EXPECT_FALSE(b.refreshThreadRunning());
    appContext().Board_Refresh_Suspend_Count = 0;
    tick();
    EXPECT_TRUE(b.refreshThreadRunning());
    finishRefresh();

    // The order under the cursor vanishes: the grid stays on the first row and the dockets reload two
    // ticks of their timer later.
    activeOrder(1, 200, 46001);
    refreshNow();
    ASSERT_EQ(rows("Dbg_Active_Orders"), 2);
    b.Qry_Active_Order->Last();
    b.Current_Order_Plant = 1;
    b.Current_Order_No = 200;
    exec("DELETE FROM XQ_ACTIVE_ORDER WHERE ACO_NUMBER = 200");
    refreshNow();
    EXPECT_EQ(rows("Dbg_Active_Orders"), 1);
    EXPECT_EQ(b.Qry_Active_Order->RecNo(), 1);
    EXPECT_EQ(b.Shd_Timer_Interval, 8);
    b.Timer_ShdTimer();
    EXPECT_EQ(b.Current_Order_No, 200);
    b.Timer_ShdTimer();
    EXPECT_EQ(b.Current_Order_No, 100);
    EXPECT_EQ(b.Shd_Timer_Interval, 0);
}

TEST_P(BoardTest, RefreshWithoutTheDocketsViewKeepsTheOrders) {
    settings("DISPATCH_SDK_TBL_NO=0\n");
    ASSERT_NE(startBoard(), nullptr);
    activeOrder(1, 100, 46000);
    truck(7);
    refreshNow();
    EXPECT_EQ(rows("Dbg_Active_Orders"), 0);
    EXPECT_EQ(rows("Dbg_Trucks"), 1);
}

TEST_P(BoardTest, TheForecastOpensBesideTheBoardWithTheBoardsDispatcherAsRegional) {
    settings("SCHEDULE_FORM_MODE=1\n");
    ASSERT_NE(startBoard(), nullptr);
    TFrm_Concrete_schdl* forecast = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFrm_Concrete_schdl*>(w))
            forecast = f;
    ASSERT_NE(forecast, nullptr);
    EXPECT_TRUE(forecast->isVisible());
    EXPECT_EQ(forecast->Regional_Dispatcher, board()->Local_Dispatcher);
    EXPECT_EQ(forecast->Current_Dispatcher, board()->Local_Dispatcher);
    forecast->waitForRefresh();
    forecast->Refresh_counter = 0;
    appContext().Force_Board_Refresh = true;
    board()->Timer1Timer();
    EXPECT_GE(forecast->Refresh_counter, 10000) << "the board's refresh call reaches it";
}

TEST_P(BoardTest, NewMessagesBeepOnceWhenTheCountRises) {
    settings({}, "MSG_CONFIRMATION=2\n");
    ASSERT_NE(startBoard(), nullptr);
    int beeps = 0;
    board()->Beep = [&beeps] { ++beeps; };
    const struct {
        int messages;
        int beeps; // in all so far
    } steps[] = {{2, 1}, {5, 2}, {5, 2}, {4, 2}, {6, 3}};
    for (const auto& s : steps) {
        messages(s.messages);
        refreshNow();
        EXPECT_EQ(beeps, s.beeps) << s.messages;
        EXPECT_EQ(appContext().Last_Msg_Count, s.messages);
        EXPECT_TRUE(child<QPushButton>("Btn_Messages")->isEnabled());
    }
}

TEST_P(BoardTest, MessagesButtonShowsThePictureOfItsCountOrItsCaption) {
    ASSERT_NE(startBoard(), nullptr);
    auto* button = child<QPushButton>("Btn_Messages");
    // The installation's own pictures, as the general settings load them from its picture folder.
    QImage messagesPicture(20, 16, QImage::Format_RGB32), noMessagesPicture(20, 16, QImage::Format_RGB32);
    messagesPicture.fill(Qt::green);
    noMessagesPicture.fill(Qt::gray);
    for (const bool pictures : {false, true}) {
        SCOPED_TRACE(pictures);
        generalSettings().msgPic = pictures ? messagesPicture : QImage();
        generalSettings().noMsgPic = pictures ? noMessagesPicture : QImage();
        for (const int count : {0, 3, 0}) {
            SCOPED_TRACE(count);
            messages(count);
            refreshNow();
            EXPECT_EQ(button->isEnabled(), count > 0);
            if (!pictures) {
                EXPECT_TRUE(button->icon().isNull());
                EXPECT_EQ(button->text(), count > 0 ? "Messages" : "No Messages");
                continue;
            }
            EXPECT_TRUE(button->text().isEmpty());
            EXPECT_EQ(button->iconSize(), QSize(20, 16));
            EXPECT_EQ(button->icon().pixmap(20, 16).toImage().pixelColor(5, 5),
                      QColor(count > 0 ? Qt::green : Qt::gray));
        }
    }
}

TEST_P(BoardTest, ExitDuringARunClosesRightAfterItsExchange) {
    ASSERT_NE(startBoard(), nullptr);
    appContext().Force_Board_Refresh = true;
    tick(2);
    ASSERT_TRUE(board()->refreshThreadRunning());
    board()->Btn_ExitClick();
    EXPECT_TRUE(board()->do_close);
    EXPECT_TRUE(board()->isVisible());
    finishRefresh();
    tick();
    EXPECT_FALSE(board()->isVisible());
}

// Every refresh runs on the same worker thread over the same connection of its own; requests made
// while a run is out (forced refreshes, the count passing its maximum) make one more run, after it.
TEST_P(BoardTest, RefreshesShareOneWorkerAndRequestsDuringARunMakeOneMore) {
    ASSERT_NE(startBoard(), nullptr);
    TFrm_LDispatch& b = *board();
    activeOrder(1, 100, 46000);
    const BoardRefreshWorker& worker = b.refreshWorker();
    EXPECT_EQ(worker.Thread(), nullptr) << "the worker starts with the first refresh";
    refreshNow();
    QThread* const thread = worker.Thread();
    ASSERT_NE(thread, nullptr);
    const QStringList connections = QSqlDatabase::connectionNames();
    EXPECT_EQ(ZQ_DATABASE_OBJECT()->pooledInUse(), 1);
    activeOrder(1, 200, 46001);
    refreshNow();
    EXPECT_EQ(rows("Dbg_Active_Orders"), 2);
    EXPECT_EQ(worker.Thread(), thread);
    EXPECT_EQ(QSqlDatabase::connectionNames(), connections) << "no connection opened or closed";
    EXPECT_EQ(ZQ_DATABASE_OBJECT()->pooledInUse(), 1);
    EXPECT_EQ(worker.Runs(), 2);

    // A run is out until its results reach the board through the event loop.
    appContext().Force_Board_Refresh = true;
    tick(2);
    ASSERT_TRUE(b.refreshThreadRunning());
    activeOrder(1, 300, 46002);
    for (int i = 0; i < 3; ++i) {
        appContext().Force_Board_Refresh = true;
        tick(2);
    }
    tick(b.Timer_Max + 1);
    EXPECT_TRUE(b.refreshThreadRunning());
    finishRefresh();
    EXPECT_EQ(worker.Runs(), 3);
    tick();
    EXPECT_TRUE(b.refreshThreadRunning()) << "the requests made meanwhile start one more run";
    finishRefresh();
    EXPECT_EQ(worker.Runs(), 4);
    EXPECT_EQ(rows("Dbg_Active_Orders"), 3);
    tick(b.Timer_Max - 1);
    EXPECT_FALSE(b.refreshThreadRunning()) << "and only one";
    EXPECT_EQ(worker.Thread(), thread);
}

// A failure on the worker reaches the error log once, from the main thread when the run is handed
// over, never from the worker; the next run opens a new connection and reads again.
TEST_P(BoardTest, AFailureOnTheWorkerIsReportedOnceAfterTheRun) {
    ASSERT_NE(startBoard(), nullptr);
    TFrm_LDispatch& b = *board();
    activeOrder(1, 100, 46000);
    refreshNow();
    const auto reported = [this] { return readBytes(path("err.log")).count("Board refresh failed"); };
    exec("ALTER TABLE XQ_MESSAGES RENAME TO XQ_MESSAGES_AWAY");
    appContext().Force_Board_Refresh = true;
    tick(2);
    ASSERT_TRUE(b.refreshThreadRunning());
    for (int i = 0; i < 5000 && b.refreshWorker().Busy(); ++i)
        QThread::msleep(1);
    ASSERT_FALSE(b.refreshWorker().Busy());
    EXPECT_EQ(reported(), 0) << "the worker itself reports nothing";
    finishRefresh();
    EXPECT_EQ(reported(), 1);
    EXPECT_EQ(child<QLabel>("lbl_thread_active")->text(), QStringLiteral("-"));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("; ").toStdString();
    exec("ALTER TABLE XQ_MESSAGES_AWAY RENAME TO XQ_MESSAGES");
    activeOrder(1, 200, 46001);
    refreshNow();
    EXPECT_EQ(reported(), 1);
    EXPECT_EQ(rows("Dbg_Active_Orders"), 2);
    EXPECT_EQ(child<QLabel>("lbl_thread_active")->text(), QString());
}

// The board going away while a run is out: the run ends, its results are taken, the worker's thread is
// joined and its connection closed; nothing is left in thread-safe mode or marked running.
TEST_P(BoardTest, TheBoardClosedDuringARunStopsTheWorker) {
    for (const bool exitButton : {true, false}) {
        SCOPED_TRACE(exitButton ? "the Exit button" : "the board destroyed");
        ASSERT_NE(startBoard(), nullptr);
        activeOrder(1, 100 + int(exitButton), 46000);
        appContext().Force_Board_Refresh = true;
        tick(2);
        ASSERT_TRUE(board()->refreshThreadRunning());
        if (exitButton) {
            board()->Btn_ExitClick();
            finishRefresh();
            tick();
            EXPECT_FALSE(board()->isVisible());
            EXPECT_EQ(board()->refreshWorker().Thread(), nullptr);
        }
        // The board goes; the database stays with the program's data module until the program ends.
        run->board.reset();
        EXPECT_FALSE(appContext().boardRefreshRunning);
        EXPECT_EQ(ZQ_DATABASE_OBJECT()->thread_safe_counter, 0);
        EXPECT_EQ(ZQ_DATABASE_OBJECT()->pooledInUse(), 0);
        for (const QString& name : QSqlDatabase::connectionNames())
            EXPECT_FALSE(name.contains("_p")) << name.toStdString();
        run.reset();
    }
}

TEST_P(BoardTest, AFailedRunShowsADashAndKeepsTheGrids) {
    ASSERT_NE(startBoard(), nullptr);
    activeOrder(1, 100, 46000);
    refreshNow();
    ASSERT_EQ(rows("Dbg_Active_Orders"), 1);
    activeOrder(1, 200, 46001);
    exec("DROP TABLE XQ_MESSAGES");
    refreshNow();
    EXPECT_EQ(child<QLabel>("lbl_thread_active")->text(), QStringLiteral("-"));
    EXPECT_EQ(rows("Dbg_Active_Orders"), 1);
    EXPECT_FALSE(appContext().boardRefreshRunning);
    EXPECT_EQ(ZQ_DATABASE_OBJECT()->thread_safe_counter, 0);
}

TEST_P(BoardTest, AViewWhoseKindHasAPanelHeightShowsAPanelGridThatTheRefreshFeeds) {
    const struct {
        int panelHeight;
        bool panelGrid;
    } cases[] = {{0, false}, {40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panelHeight);
        ASSERT_NE(
            startBoard([this, &c](TPassForm* f) {
                exec(QStringLiteral("UPDATE XQKIND SET GRD_PANEL_HEIGHT = %1 WHERE KINDID IN (7211, 7212)")
                         .arg(c.panelHeight));
                admin()(f);
            }),
            nullptr);
        TFrm_LDispatch& b = *board();
        b.resize(1200, 800);
        QTest::qWait(20);
        EXPECT_EQ(b.Is_Ctrl_Grid_AOrder, c.panelGrid);
        EXPECT_EQ(b.Is_Ctrl_Grid_Trucks, c.panelGrid);
        EXPECT_EQ(child<QTableView>("Dbg_Active_Orders")->isVisible(), !c.panelGrid);
        EXPECT_EQ(child<QWidget>("Pn_View_Active_Orders_Bottom")->isVisible(), !c.panelGrid);
        EXPECT_EQ(child<QTableView>("Dbg_Trucks")->isVisible(), !c.panelGrid);
        auto* orders = child<TDBCtrlGrid>("Dbg_Active_Orders_Ctrl");
        auto* trucks = child<TDBCtrlGrid>("Dbg_Trucks_Ctrl");
        if (!c.panelGrid) {
            EXPECT_TRUE(!orders || !orders->isVisible());
            EXPECT_TRUE(!trucks || !trucks->isVisible());
            run.reset();
            continue;
        }
        ASSERT_NE(orders, nullptr);
        ASSERT_NE(trucks, nullptr);
        EXPECT_TRUE(orders->isVisible());
        EXPECT_TRUE(trucks->isVisible());
        EXPECT_EQ(orders->dataSet(), b.Qry_Active_Order);
        EXPECT_EQ(orders->dataSet()->RecordCount(), 0);
        // As many panels as the grid's height holds.
        EXPECT_EQ(orders->RowCount(), std::max(1, orders->height() / 40));

        activeOrder(1, 100, 46000);
        activeOrder(1, 200, 46001);
        truck(7);
        refreshNow();
        ASSERT_EQ(orders->dataSet(), b.Qry_Active_Order);
        ASSERT_EQ(orders->dataSet()->RecordCount(), 2);
        EXPECT_EQ(trucks->dataSet(), b.Qry_Trucks);
        EXPECT_EQ(trucks->dataSet()->RecordCount(), 1);
        // The current row's live controls read the new rows, the other panel shows its own row.
        const QString first = orders->panelTexts(0).join('|'), second = orders->panelTexts(1).join('|');
        EXPECT_TRUE(first.contains("100")) << first.toStdString();
        EXPECT_TRUE(second.contains("200")) << second.toStdString();
        EXPECT_TRUE(trucks->panelTexts(0).contains("7")) << trucks->panelTexts(0).join('|').toStdString();
        // The current panel in the highlight colour, the next one not.
        const QImage image = orders->grab().toImage();
        const QColor highlight = orders->palette().color(QPalette::Highlight);
        EXPECT_EQ(image.pixelColor(orders->PanelWidth() - 3, 20), highlight);
        EXPECT_NE(image.pixelColor(orders->PanelWidth() - 3, 60), highlight);

        // The next cycle swaps again: the order that went is gone from the panels.
        exec("DELETE FROM XQ_ACTIVE_ORDER WHERE ACO_NUMBER = 100");
        refreshNow();
        ASSERT_EQ(orders->dataSet(), b.Qry_Active_Order);
        EXPECT_EQ(orders->dataSet()->RecordCount(), 1);
        EXPECT_TRUE(orders->panelTexts(0).join('|').contains("200"));
        EXPECT_TRUE(orders->panelTexts(1).isEmpty());
        run.reset();
    }
}

TEST_P(BoardTest, StockImportSettingShowsItsButtonMakesItsScreenAndItsFolders) {
    const struct {
        const char* name;
        const char* enabled; // none: no row
        bool screenInProgram;
        bool on;
    } cases[] = {
        // The screen is registered from the third case on.
        {"not set", nullptr, false, false},
        {"on, the program has no import screen", "true", false, true},
        {"off", "F", true, false},
        {"on", "1", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.screenInProgram)
            standIns({QStringLiteral("TFrm_Stock_Single_Import")});
        ASSERT_NE(startBoard([this, &c](TPassForm* f) {
                      exec("DELETE FROM GenInfo");
                      if (c.enabled)
                          exec(QStringLiteral("INSERT INTO GenInfo (Section, Ident, Value) VALUES "
                                              "('StockImport', 'Enabled', '%1')")
                                   .arg(QString::fromLatin1(c.enabled)));
                      admin()(f);
                  }),
                  nullptr)
            << sink->messages.join('|').toStdString();
        TFrm_LDispatch& b = *board();
        EXPECT_EQ(child<QPushButton>("btnStockImport")->isVisible(), c.on);
        EXPECT_EQ(b.TimerBlink->isActive(), c.on);
        const bool made = c.on && c.screenInProgram;
        ASSERT_EQ(b.Frm_Stock_Single_Import != nullptr, made);
        if (made) {
            EXPECT_FALSE(b.Frm_Stock_Single_Import->isVisible());
            EXPECT_EQ(b.Frm_Stock_Single_Import->property("ImportFolder").toString(),
                      path("prog/StockImport"));
            EXPECT_EQ(b.Frm_Stock_Single_Import->property("RejectFolder").toString(),
                      path("prog/StockReject"));
        }
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(sink->messages.join('|').contains("Not available"))
            << sink->messages.join('|').toStdString();
        for (const char* folder : {"prog/StockImport", "prog/StockBackup", "prog/StockReject"})
            EXPECT_TRUE(QDir(path(folder)).exists()) << folder;
        run.reset();
    }
}

SOVRANE_DB_TEST(BoardTest);

TEST_P(BoardTest, WorkButtonsOpenTheirScreensOrSayTheyAreNotAvailable) {
    ASSERT_NE(startBoard(), nullptr);
    activeOrder(1, 100, 46000);
    refreshNow();
    ASSERT_EQ(rows("Dbg_Active_Orders"), 1);
    const struct {
        const char* button;
        const char* caption;
        const char* screen;
        const char* field; // one value the screen is handed
        QVariant value;
    } cases[] = {
        {"Btn_Upd_Order", "Upd Order", "Tfrm_Cus_Order", "COR_NUMBER", 100},
        {"Btn_New_Order", "New Order", "Tfrm_Cus_Order", "COR_NUMBER", 0},
        {"Btn_Orders", "Orders", "TFrm_Cus_Orders_View", "order_locate_prm", 100},
        {"Btn_Ship_Dock_Manage", "Ship Docket Manage", "Tfrm_Shd_Manag", "From_Dispatch", true},
        {"Btn_Operations", "Operations", "TFrm_Disp_Oper", "Local_Dispatcher", board()->Local_Dispatcher},
        {"Btn_Regional_Orders", "Regional Orders", "Tfrm_Regional_Orders", "Dispatcher",
         board()->Local_Dispatcher},
        {"Btn_Plan", "Plan", "TFrm_Concrete_Plan", "Auto", true},
        {"Btn_TRucks", "Trucks", "TFrm_Work_Plan", "Def_DISPATCHER", board()->Local_Dispatcher},
    };
    // Before the screens are in the program: a message names what the user clicked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        sink->messages.clear();
        auto* b = child<QPushButton>(c.button);
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_EQ(sink->messages,
                  QStringList{QStringLiteral("This screen is not available in this version: ") + c.caption});
    }
    QStringList screens;
    for (const auto& c : cases)
        screens << c.screen;
    standIns(screens);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        sink->messages.clear();
        const qsizetype before = opened.size();
        child<QPushButton>(c.button)->click();
        ASSERT_EQ(opened.size(), before + 1);
        EXPECT_EQ(opened.last().className, c.screen);
        EXPECT_TRUE(opened.last().modal);
        EXPECT_EQ(opened.last().fields.value(c.field), c.value);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    }
}

// A fresh installation's board, with its shipped dictionary: no caption shows a column or routine
// name, and the board fits the screen it opens on.
TEST_P(BoardTest, AFreshInstallationsBoardShowsWordsNotNamesAndFitsItsScreen) {
    writeFile("ENG.txt", readBytes(sourceDir() + QStringLiteral("/data/install/files/ENG.txt")));
    ASSERT_NE(startBoard(), nullptr);
    const QRegularExpression name(
        QStringLiteral("^[A-Za-z]+(_[A-Za-z0-9]+)+$|^[A-Za-z][a-z]+([A-Z][a-z]+){2,}$"));
    const QRegularExpression hebrew(QStringLiteral("[\\x{0590}-\\x{05FF}]"));
    QStringList raw;
    for (QWidget* w : board()->findChildren<QWidget*>()) {
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        text = text.trimmed();
        if (name.match(text).hasMatch() || hebrew.match(text).hasMatch())
            raw << w->objectName() + QStringLiteral(": ") + text;
    }
    EXPECT_TRUE(raw.isEmpty()) << raw.join('\n').toStdString();
    // No larger than the screen unless its own minimum needs more, and that minimum fits 1280x800.
    ASSERT_NE(board()->screen(), nullptr);
    const QSize least = board()->minimumSizeHint();
    EXPECT_LE(least.width(), 1280);
    EXPECT_LE(least.height(), 800);
    const QRect screen = board()->screen()->availableGeometry();
    EXPECT_LE(board()->width(), std::max(screen.width(), least.width()));
    EXPECT_LE(board()->height(), std::max(screen.height(), least.height()));
}

// The board's words whose keys are misspelt read right through the shipped English dictionary: the
// dispatcher in the caption, with its blank before the name, and Create Load's refusal with no order.
TEST_P(BoardTest, TheShippedDictionarySpellsTheCaptionAndCreateLoadsRefusal) {
    writeFile("ENG.txt", readBytes(sourceDir() + QStringLiteral("/data/install/files/ENG.txt")));
    ASSERT_NE(startBoard(), nullptr);
    const QString caption = board()->windowTitle();
    EXPECT_TRUE(caption.contains(QStringLiteral(", Dispatcher : "))) << caption.toStdString();
    EXPECT_FALSE(caption.contains(QStringLiteral("Dispather"))) << caption.toStdString();
    sink->messages.clear();
    click(board(), "Btn_Shd");
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Order Not Selected")});
}

// A window closed over the board, the first click on the menu bar opens its list, also when the window
// system tells the board it is active again only after that click (as X does); a list left open when
// the user went to another window goes when he comes back.
TEST_P(BoardTest, TheFirstClickOnTheMenuBarAfterAWindowClosedOpensItsList) {
    ASSERT_NE(startBoard(), nullptr);
    auto* bar = child<QScrollArea>("New_Main_Menu");
    ASSERT_NE(bar, nullptr);
    QPushButton* heading = nullptr;
    for (QPushButton* b : bar->widget()->findChildren<QPushButton*>())
        if (b->text() == "Master Data")
            heading = b;
    ASSERT_NE(heading, nullptr);
    const auto tell = [this](QEvent::Type activation) {
        QEvent e(activation);
        QCoreApplication::sendEvent(board(), &e);
    };
    for (const bool toldFirst : {true, false}) {
        SCOPED_TRACE(toldFirst ? "active again before the click" : "active again after the click");
        tell(QEvent::WindowDeactivate); // a screen opened over the board
        if (toldFirst)
            tell(QEvent::WindowActivate);
        QTest::mouseClick(heading, Qt::LeftButton);
        if (!toldFirst)
            tell(QEvent::WindowActivate);
        EXPECT_EQ(TFrm_PopupMenu::Open_Popups().size(), 1);
    }
    tell(QEvent::WindowDeactivate);
    tell(QEvent::WindowActivate);
    EXPECT_TRUE(TFrm_PopupMenu::Open_Popups().isEmpty());
}

// At 1280x800 every button the board shows keeps its whole caption: the narrow panels on the right
// put their buttons in a second row.
TEST_P(BoardTest, EveryBoardButtonShowsItsWholeCaptionAt1280x800) {
    writeFile("ENG.txt", readBytes(sourceDir() + QStringLiteral("/data/install/files/ENG.txt")));
    ASSERT_NE(startBoard(), nullptr);
    board()->resize(1280, 800);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    const QRect inside = board()->rect();
    QStringList cut;
    for (QPushButton* b : board()->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(board()) || b->text().isEmpty() || b->maximumWidth() == 0)
            continue; // a button kept at no width is the board's way of hiding it
        const QRect at(b->mapTo(board(), QPoint(0, 0)), b->size());
        if (b->width() < b->sizeHint().width() || !inside.contains(at))
            cut << QStringLiteral("%1 \"%2\": %3 of %4 at %5,%6")
                       .arg(b->objectName(), b->text())
                       .arg(b->width())
                       .arg(b->sizeHint().width())
                       .arg(at.x())
                       .arg(at.y());
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

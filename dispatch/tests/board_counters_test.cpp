// The counters of the board's button rows as the dispatcher sees them: the blinking app orders button,
// the waiting orders and the order messages, the supplier files waiting, the status buttons' marks,
// the new-messages pop-up and the updater's guard.

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "dispatch/board/board_data.h"
#include "dispatch/forms/board/dispatch_board.h"
#include "dispatch/forms/satellites/confirm_msgs_form.h"
#include "dispatch/forms/satellites/stock_import_form.h"
#include "dispatch/forms/widgets/board_looks.h"
#include "dispatch/forms/widgets/elided_caption.h"
#include "dispatch/forms/widgets/silo_view.h"
#include "dispatch/tests/board_fixture.h"

#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QTimer>
#include <QToolTip>

namespace board_counters_test {

// The test clock is set to this moment, so the day offsets used for the rows and the board's idea
// of today agree on any real day.
const QDateTime kNow(QDate(2026, 3, 10), QTime(10, 0));
// The board of plant 1 with its app orders and order buttons.
const QByteArray kKeys = "Plant=1\nAPP_ORDER_VIEW_TBL=6202\nDISP_CORDER_VIEW_TBL_NEW=6201\n";

// A day count relative to the date of kNow, at noon unless an hour is given: day(-1, 0) is
// midnight at the start of yesterday, day(0, 8) is today two hours before kNow.
double day(int offset, int hour = 12) {
    return DateTime::fromQDateTime(QDateTime(kNow.date().addDays(offset), QTime(hour, 0))).days();
}

class BoardCountersTest : public PlantOneBoardTest {
public:
    // Clock and settings are in place before any board exists; each test starts the board itself
    // once its rows are ready.
    void SetUp() override {
        PlantOneBoardTest::SetUp();
        clock->set(kNow);
        settings(kKeys);
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Red as the from colour of the button's normal look counts as the alarm phase of the blink.
    bool alarm(const char* name) const { return Normal_Look(button(name)).from == QColor(Qt::red); }
    bool bold(const char* name) const { return button(name)->font().bold(); }
    // Six decimals of a day are about a tenth of a second, fine enough for the test that puts
    // orders one second either side of midnight.
    void appOrder(int number, int plant, double created, int status) {
        exec(QStringLiteral(
                 "insert into XQ_ORDERS_APP (CORT_PLANT, CORT_ORDER_NUM, CORT_CREATE_DATE, CORT_STATUS) "
                 "values (%1, %2, %3, %4)")
                 .arg(plant)
                 .arg(number)
                 .arg(created, 0, 'f', 6)
                 .arg(status));
    }
    // The plant is fixed at 1. The last two arguments are the ordered and the supplied quantity,
    // which the daily button adds up.
    void order(int number, int status, double reqDate, double qnt = 0, double supplied = 0) {
        exec(
            QStringLiteral("insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_STATUS, COR_REQ_DATE, COR_QNT, "
                           "COR_QNT_SUPP) values (1, %1, %2, %3, %4, %5)")
                .arg(number)
                .arg(status)
                .arg(reqDate, 0, 'f', 6)
                .arg(qnt)
                .arg(supplied));
    }
    // Five silos in two batch units.
    void silos() {
        exec("insert into XQ_BATCH_UNITS (BTU_PLANT, BTU_NUMBER, BTU_DESCRIPTION) values (1, 1, 'Mixer 1')");
        exec("insert into XQ_BATCH_UNITS (BTU_PLANT, BTU_NUMBER, BTU_DESCRIPTION) values (1, 2, 'Mixer 2')");
        const int weights[] = {4200, 15500, 26100, 9800, 21000};
        // Silos 1 to 3 go to the first unit, 4 and 5 to the second. Each %2 is replaced, so the
        // silo number fills both BUS_NUM and the description.
        for (int silo = 1; silo <= 5; ++silo)
            exec(
                QStringLiteral("insert into XQ_BU_SILOS (BUS_PLANT, BUS_BU_NUMBER, BUS_NUM, BUS_DESCRIPTION, "
                               "BUS_SCREEN_SIZE, BUS_WEIGHT) values (1, %1, %2, 'Cement %2', 30000, %3)")
                    .arg(silo <= 3 ? 1 : 2)
                    .arg(silo)
                    .arg(weights[silo - 1]));
    }
    // The three names go in first and the number then fills the one placeholder left. The row is
    // found by its number alone, without the plant, so a test must not use a number twice.
    int status(const char* table, const char* column, const char* key, int number) {
        return scalar(QStringLiteral("select %1 from %2 where %3 = %4")
                          .arg(QLatin1String(column), QLatin1String(table), QLatin1String(key))
                          .arg(number))
            .toInt();
    }
};

// Takes the button through its states in turn: new orders waiting, seen orders waiting, none
// waiting, and no orders at all.
TEST_P(BoardCountersTest, AppOrdersOfTheLastDaysBlinkUntilNoneWait) {
    ASSERT_NE(startWith([this] {
                  appOrder(1, 1, day(-2), 4);
                  appOrder(2, 1, day(-1), 4);
                  appOrder(3, 1, day(0, 8), 0);
                  appOrder(4, 1, day(-4), 0); // before the window
                  appOrder(5, 2, day(0), 0);  // another plant
                  appOrder(6, 1, day(0), 3);  // accepted
              }),
              nullptr);
    // Orders 1, 2 and 3 count as waiting. Of these only order 3 has status 0, which makes it the
    // one that is news.
    EXPECT_EQ(button("Btn_Order_App")->text(), "Waiting: 3 (1 news)");
    EXPECT_TRUE(bold("Btn_Order_App"));
    EXPECT_TRUE(board()->TimerBlink->isActive());
    EXPECT_TRUE(alarm("Btn_Order_App"));
    // The timer's routine is called by hand, so the test need not wait for a tick. Each call flips
    // the look: red, plain, red.
    board()->counters().TimerBlinkTimer();
    EXPECT_FALSE(alarm("Btn_Order_App"));
    board()->counters().TimerBlinkTimer();
    EXPECT_TRUE(alarm("Btn_Order_App"));

    // After the app orders window the new ones are seen, and seen ones still wait.
    standIns({QStringLiteral("TFrm_Orders_App")});
    button("Btn_Order_App")->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, "TFrm_Orders_App");
    EXPECT_EQ(opened[0].fields.value("bDaily").toBool(), false);
    EXPECT_TRUE(appContext().Force_Board_Refresh);
    // Status 0 turns into 4 for plant 1, even for order 4, which is too old to be counted. The
    // order of plant 2 keeps its 0.
    EXPECT_EQ(status("XQ_ORDERS_APP", "CORT_STATUS", "CORT_ORDER_NUM", 3), 4);
    EXPECT_EQ(status("XQ_ORDERS_APP", "CORT_STATUS", "CORT_ORDER_NUM", 4), 4);
    EXPECT_EQ(status("XQ_ORDERS_APP", "CORT_STATUS", "CORT_ORDER_NUM", 5), 0);
    EXPECT_EQ(button("Btn_Order_App")->text(), "Waiting: 3");
    EXPECT_TRUE(bold("Btn_Order_App"));
    EXPECT_TRUE(board()->TimerBlink->isActive());

    // None left in the window: the plain caption, no blink.
    exec("update XQ_ORDERS_APP set CORT_STATUS = 3");
    // The rows were changed behind the board's back, so the button has to be told to count again.
    board()->counters().Refresh_App_Orders_Button(1);
    EXPECT_EQ(button("Btn_Order_App")->text(), "Waiting: 0");
    EXPECT_FALSE(bold("Btn_Order_App"));
    EXPECT_FALSE(board()->TimerBlink->isActive());
    EXPECT_FALSE(alarm("Btn_Order_App"));
    // No rows at all differs from rows of which none waits: the caption then ends after the colon
    // instead of showing 0.
    exec("delete from XQ_ORDERS_APP");
    board()->counters().Refresh_App_Orders_Button(1);
    EXPECT_EQ(button("Btn_Order_App")->text(), "Waiting: ");
}

// Order 1 is from yesterday and order 2 from one o'clock today. The daily button passes bDaily as
// true and marks order 2 alone, so both still wait and yesterday's remains news.
TEST_P(BoardCountersTest, TheDailyAppOrdersButtonMarksOnlyTodaysSeen) {
    ASSERT_NE(startWith([this] {
                  appOrder(1, 1, day(-1), 0);
                  appOrder(2, 1, day(0, 1), 0);
              }),
              nullptr);
    standIns({QStringLiteral("TFrm_Orders_App")});
    button("Btn_Order_App_Daily")->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fields.value("bDaily").toBool(), true);
    EXPECT_EQ(status("XQ_ORDERS_APP", "CORT_STATUS", "CORT_ORDER_NUM", 1), 0);
    EXPECT_EQ(status("XQ_ORDERS_APP", "CORT_STATUS", "CORT_ORDER_NUM", 2), 4);
    EXPECT_EQ(button("Btn_Order_App")->text(), "Waiting: 2 (1 news)");
}

// The two orders lie one second after and one second before midnight at the start of yesterday,
// and only the later one counts. The window is cut at midnight, not measured back from now: at
// 10:00 the counted order is almost 34 hours old.
TEST_P(BoardCountersTest, OneDayBackCountsSinceYesterdaysMidnight) {
    settings(kKeys + "APP_ORDER_DISPLAY_LAST_HOURS=1\n");
    ASSERT_NE(startWith([this] {
                  appOrder(1, 1, day(-1, 0) + 1.0 / 86400, 0);
                  appOrder(2, 1, day(-1, 0) - 1.0 / 86400, 0);
              }),
              nullptr);
    EXPECT_EQ(button("Btn_Order_App")->text(), "Waiting: 1 (1 news)");
}

TEST_P(BoardCountersTest, OrderButtonsCountWaitingOrdersTodaysQuantitiesAndMessages) {
    ASSERT_NE(startWith([this] {
                  // Orders 1 and 4 are due today, order 2 was due yesterday and order 3 is due
                  // tomorrow. Together the four separate the daily sums from the waiting count,
                  // which does not depend on the day.
                  order(1, 3, day(0), 12.5, 4.75);
                  order(2, 3, day(-1), 3);
                  order(3, 2, day(1), 1);
                  order(4, 10, day(0, 18), 9.75, 0.5);
                  for (const auto& [n, s] : {std::pair{1, 1}, {2, 2}, {3, 2}, {4, 11}, {5, 12}, {6, 13}})
                      exec(QStringLiteral("insert into XQ_CUS_ORDER_REMARKS (CORR_PLANT_NUM, CORR_ORDER_NUM, "
                                          "CORR_DATETIME, SendStatus) values (1, %1, 46000, %2)")
                               .arg(n)
                               .arg(s));
              }),
              nullptr);
    // Orders 1 and 4 make 12.5 + 9.75 = 22.25 ordered and 4.75 + 0.5 = 5.25 supplied, shown
    // without decimals.
    EXPECT_EQ(button("btnOrderDaily")->text(), "ORDERED: 22 COR_QNT_SUPP: 5");
    // Status 3 counts as waiting and as news, status 2 as waiting only, and order 4 with status 10
    // as neither.
    EXPECT_EQ(button("btnOrdersWaiting")->text(), "Waiting: 3 (2 news)");
    EXPECT_TRUE(bold("btnOrdersWaiting"));
    // SendStatus 1 and 2 count as incoming, 11 to 13 as outgoing, three rows each. The single row
    // with status 1 is the incoming news.
    EXPECT_EQ(button("btnInbox")->text(), "Incoming messages: 3 (1 news)");
    EXPECT_EQ(button("btnOutbox")->text(), "Outgoing messages: 3 (1 in sending)");

    // The status buttons: Actives changes nothing, Plant marks today's new orders, Waiting every one.
    standIns({QStringLiteral("TFrm_Cus_Orders_View")});
    // The steps share one database and must run in this order. Actives leaves orders 1 and 2 at
    // status 3, the daily button moves order 1 to 2, and Waiting then moves order 2, so the news
    // falls from 2 to 1 to none.
    const struct {
        const char* button;
        int filter;
        int statusOf1, statusOf2;
        const char* caption;
    } steps[] = {{"btnOrdersActive", 2, 3, 3, "Waiting: 3 (2 news)"},
                 {"btnOrderDaily", 3, 2, 3, "Waiting: 3 (1 news)"},
                 {"btnOrdersWaiting", 1, 2, 2, "Waiting: 3"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        button(s.button)->click();
        EXPECT_EQ(opened.last().className, "TFrm_Cus_Orders_View");
        EXPECT_EQ(opened.last().fields.value("Called_From_Button_panel").toInt(), s.filter);
        EXPECT_EQ(status("XQ_ORDERS", "COR_STATUS", "COR_NUMBER", 1), s.statusOf1);
        EXPECT_EQ(status("XQ_ORDERS", "COR_STATUS", "COR_NUMBER", 2), s.statusOf2);
        EXPECT_EQ(button("btnOrdersWaiting")->text(), s.caption);
    }
    // All three orders still wait, but none is news. The app orders button differs here: it stays
    // bold while seen orders wait.
    EXPECT_FALSE(bold("btnOrdersWaiting"));

    // Nothing counted: the plain words.
    exec("delete from XQ_ORDERS");
    exec("delete from XQ_CUS_ORDER_REMARKS");
    board()->counters().Update_Order_Buttons(1);
    EXPECT_EQ(button("btnOrderDaily")->text(), "Daily Orders");
    EXPECT_EQ(button("btnOrdersWaiting")->text(), "Waiting Orders");
    EXPECT_EQ(button("btnInbox")->text(), "Incoming messages");
    EXPECT_EQ(button("btnOutbox")->text(), "Outgoing messages");
}

TEST_P(BoardCountersTest, MessageButtonsOpenTheirScreens) {
    ASSERT_NE(startBoard(), nullptr);
    standIns({QStringLiteral("TFrm_Orders_Msg"), QStringLiteral("TFrm_Msg")});
    // The two message buttons open the same screen and differ only in order_num, -2 for incoming
    // and -1 for outgoing. A 0 in this table means that the field is not checked.
    const struct {
        const char* button;
        const char* screen;
        int orderNum;
    } cases[] = {{"btnInbox", "TFrm_Orders_Msg", -2},
                 {"btnOutbox", "TFrm_Orders_Msg", -1},
                 {"Btn_Messages", "TFrm_Msg", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Enabled by hand, because click() does nothing on a disabled button.
        button(c.button)->setEnabled(true);
        button(c.button)->click();
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last().className, c.screen);
        EXPECT_TRUE(opened.last().modal);
        if (c.orderNum)
            EXPECT_EQ(opened.last().fields.value("order_num").toInt(), c.orderNum);
    }
    // The orders panel's empty edge opens the trucks schedule; its grid does not.
    standIns({QStringLiteral("TFrm_Work_Plan")});
    const qsizetype before = opened.size();
    // A table view takes its mouse events on the viewport, so the click is sent there.
    QTest::mouseClick(child<QTableView>("Dbg_Active_Orders")->viewport(), Qt::LeftButton);
    EXPECT_EQ(opened.size(), before);
    // One pixel in from the corner is still the panel's own edge and not the grid inside it.
    QTest::mouseClick(child<QWidget>("Pn_View_Active_Orders_Top"), Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.last().className, "TFrm_Work_Plan");
}

// Uses the real import form, because the count on the button comes from the list that form reads
// from the folder.
TEST_P(BoardCountersTest, WaitingSupplierFilesMakeTheStockButtonBoldUntilSeen) {
    // Registered before the board starts, since the board makes its import form while starting up.
    Register_Form(QStringLiteral("TFrm_Stock_Single_Import"),
                  [](QWidget* owner) { return new TFrm_Stock_Single_Import(owner); });
    ASSERT_NE(
        startWith([this] {
            exec("INSERT INTO GenInfo (Section, Ident, Value) VALUES ('StockImport', 'Enabled', 'true')");
        }),
        nullptr);
    auto* form = qobject_cast<TFrm_Stock_Single_Import*>(board()->Frm_Stock_Single_Import.data());
    ASSERT_NE(form, nullptr);
    // No app orders wait: the first show stopped the blink the stock import had started.
    EXPECT_FALSE(board()->TimerBlink->isActive());
    writeFile("prog/StockImport/a.xml", "<RazozXml/>");
    writeFile("prog/StockImport/b.xml", "<RazozXml/>");
    form->RefreshList();
    // The click records two files as seen, so the same count is no longer bold; a third file goes
    // beyond the seen count and makes the caption bold again.
    const struct {
        const char* step;
        const char* caption;
        bool bold;
    } steps[] = {{"two files", "Stock Import (2)", true},
                 {"opened", "Stock Import (2)", false},
                 {"a third", "Stock Import (3)", true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Wrapped in QByteArray so that the texts are compared and not the two pointers.
        if (QByteArray(s.step) == "opened")
            button("btnStockImport")->click();
        if (QByteArray(s.step) == "a third") {
            writeFile("prog/StockImport/c.xml", "<RazozXml/>");
            form->RefreshList();
        }
        board()->counters().TimerBlinkTimer();
        EXPECT_EQ(button("btnStockImport")->text(), s.caption);
        EXPECT_EQ(bold("btnStockImport"), s.bold);
        EXPECT_TRUE(button("btnStockImport")->isEnabled());
        // Which phase the blink is in is not fixed at this point, so the test asks only that the
        // next tick changes it. This holds for the seen files too.
        const bool first = alarm("btnStockImport");
        board()->counters().TimerBlinkTimer();
        EXPECT_NE(alarm("btnStockImport"), first);
    }
    // The third file arrived after the click, so the seen count still stands at two.
    EXPECT_EQ(stockImport().Stock_Files_Seen, 2);
    // Removing and recreating the folder empties it. Without files the caption loses its number
    // and the button is disabled.
    QDir(path("prog/StockImport")).removeRecursively();
    QDir().mkpath(path("prog/StockImport"));
    form->RefreshList();
    board()->counters().TimerBlinkTimer();
    EXPECT_EQ(button("btnStockImport")->text(), "Stock Import");
    EXPECT_FALSE(button("btnStockImport")->isEnabled());
}

TEST_P(BoardCountersTest, TheUpdaterRunsOnlyForItsAccessCode) {
    ASSERT_NE(startBoard(), nullptr);
    // The installation's ini carries the code; without it no code opens the updater.
    const QString shipped = Read_INI_Entry(QStringLiteral("GENERAL"), QStringLiteral("UPDATER_ACCESS_CODE"),
                                           sourceDir() + QStringLiteral("/data/install/sovrane.ini"));
    // A null typed text means that the box was cancelled, which must bring no message. The other
    // refused cases show that the code alone is not enough when none is set up, and that capitals
    // matter.
    const struct {
        bool codeSet;
        const char* typed; // none: cancelled
        QStringList messages;
        bool asked; // the updater asks before it closes the program
    } cases[] = {{false, "vorn6137", {"Invalid password."}, false},
                 {false, "", {"Invalid password."}, false},
                 {true, nullptr, {}, false},
                 {true, "wrong", {"Invalid password."}, false},
                 {true, "VORN6137", {"Invalid password."}, false},
                 {true, "vorn6137", {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancel");
        SCOPED_TRACE(c.codeSet ? "code set" : "no code");
        ini::general::updaterAccessCode.store(c.codeSet ? shipped : QStringLiteral("*"));
        sink->messages.clear();
        sink->questions.clear();
        QString title, prompt;
        // Takes the place of the password dialog and keeps the title and prompt it was given. It
        // refers to locals of this round, so it is set again in each one.
        board()->Password_Box = [&](const QString& t, const QString& p, QString& text) {
            title = t;
            prompt = p;
            text = QString::fromLatin1(c.typed);
            return c.typed != nullptr;
        };
        // The answer must be ready before the double click, because the question comes up while
        // the click is handled.
        if (c.asked)
            sink->willAnswer(MessageSink::No);
        QTest::mouseDClick(child<QLabel>("Image2"), Qt::LeftButton);
        EXPECT_EQ(title, "Authorization");
        EXPECT_EQ(prompt, "Enter password:");
        EXPECT_EQ(sink->messages, c.messages);
        EXPECT_EQ(sink->questions.size(), c.asked ? 1 : 0);
        // The answer was No, so even the accepted code must not end the program.
        EXPECT_EQ(terminated, 0);
    }
}

TEST_P(BoardCountersTest, GrowingMessagesShowThePopUpByTheConfirmationMode) {
    // Mode 1 shows nothing, mode 2 a pop-up that closes by itself, modes 3 and 4 one that does
    // not, with mode 4 modal.
    const struct {
        int mode;
        bool shown, autoExit;
    } cases[] = {{1, false, false}, {2, true, true}, {3, true, false}, {4, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        settings("Plant=1\n", "MSG_CONFIRMATION=" + QByteArray::number(c.mode) + "\n");
        // The count is kept in the application context and not in the board. Without the reset the
        // 3 of the round before would remain, and three messages would be no growth.
        appContext().Last_Msg_Count = 0;
        ASSERT_NE(startBoard(), nullptr);
        board()->Beep = [] {};
        // The messages come after the start, so it is the refresh that sees the number grow.
        BoardTest::messages(3);
        refreshNow();
        const auto popups = board()->findChildren<Tfrm_confirm_msgs*>();
        ASSERT_EQ(popups.size(), c.shown ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(popups[0]->number_of_msgs, 3);
            if (c.mode < 4) // the modal one is answered without being drawn
                EXPECT_EQ(popups[0]->lbl_msgs->text(), "3 New messages");
            EXPECT_EQ(popups[0]->Auto_exit, c.autoExit);
        }
        // Drops this round's board, so that the next mode starts with a new one and finds no old
        // pop-up among its children.
        run.reset();
    }
}

// Twenty-five silos, ten in unit 1 and fifteen in unit 2, are five more than the strip can hold.
TEST_P(BoardCountersTest, TheSiloStripHoldsTwentyFramesAndSwitchesOffWithoutSilos) {
    ASSERT_NE(startWith([this] {
                  for (int silo = 1; silo <= 25; ++silo)
                      exec(QStringLiteral(
                               "insert into XQ_BU_SILOS (BUS_PLANT, BUS_BU_NUMBER, BUS_NUM, BUS_DESCRIPTION, "
                               "BUS_SCREEN_SIZE, BUS_WEIGHT) values (1, %1, %2, 'S%2', 30000, 12340)")
                               .arg(silo <= 10 ? 1 : 2)
                               .arg(silo));
              }),
              nullptr);
    EXPECT_TRUE(board()->SilosModule);
    EXPECT_EQ(board()->SilosCount, 20);
    EXPECT_EQ(board()->SiloViews.size(), 20);
    EXPECT_EQ(board()->SiloViews[0]->objectName(), "SiloViews0");
    // Unit 1's silos first, each unit's by number descending.
    EXPECT_EQ(board()->SiloViews[0]->BUS_NUM, 10);
    // 12340 of a screen size of 30000 is 41.1 percent, shown as 41.
    EXPECT_EQ(board()->SiloViews[0]->Gauge->value(), 41);
    EXPECT_EQ(logText("err.log").count("There are more silos than 20 : 25"), 1);
    // Another tick finds the same surplus, and the log must still hold the line just once.
    board()->silos().tmrSilosViewTimer();
    EXPECT_EQ(logText("err.log").count("There are more silos than 20 : 25"), 1);

    // A click on a silo's caption opens its details.
    standIns({QStringLiteral("TFrm_Silo_Details")});
    QTest::mouseClick(board()->SiloViews[3]->Label1, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, "TFrm_Silo_Details");
    // Frames count from 0, and unit 1 runs 10, 9, 8, 7, so index 3 holds silo 7.
    EXPECT_EQ(opened[0].fields.value("BUS_NUM").toInt(), 7);
    EXPECT_EQ(opened[0].fields.value("BUS_PLANT").toInt(), 1);

    // Fewer silos free the frames left over; none switch the strip off for good.
    exec("delete from XQ_BU_SILOS where BUS_NUM > 3");
    board()->silos().tmrSilosViewTimer();
    EXPECT_EQ(board()->SiloViews.size(), 3);
    // The rows stay, but a screen size of 0 takes a silo out of the strip. With none left the
    // panel has no height and its timer stops.
    exec("update XQ_BU_SILOS set BUS_SCREEN_SIZE = 0");
    board()->silos().tmrSilosViewTimer();
    EXPECT_FALSE(board()->SilosModule);
    EXPECT_EQ(child<QWidget>("PanelSilosView")->height(), 0);
    EXPECT_FALSE(board()->tmrSilosView->isActive());
}

TEST_P(BoardCountersTest, ADownTonsAlarmIsShownOnceAndRemembered) {
    ASSERT_NE(startWith([this] {
                  exec("insert into XQ_BU_SILOS (BUS_PLANT, BUS_BU_NUMBER, BUS_NUM, BUS_SCREEN_SIZE) values "
                       "(1, 1, 1, 100)");
                  // The alarm is dated 0.01 day, a little over 14 minutes, before the test clock.
                  // Eight decimals keep that difference exact enough.
                  exec(QStringLiteral("insert into XQ_ALARMS (AL_PLANT, AL_TYPE, AL_DATE, AL_MESSAGE) values "
                                      "(1, 4, %1, 'Silo 1<br>low')")
                           .arg(DateTime::fromQDateTime(kNow).days() - 0.01, 0, 'f', 8));
              }),
              nullptr);
    // Reading the messages also empties them, so this drops what the start left behind and the
    // next check sees the alarm alone.
    messages();
    board()->silos().CheckDownTonsAlarm();
    // The br mark in the stored text must come out as a line break.
    EXPECT_EQ(messages(), QStringList{"Silo 1\r\nlow"});
    // The date of the alarm shown is kept in the ini file, so the second check has something to
    // compare with and stays quiet.
    EXPECT_FALSE(Read_INI_Fresh("GENERAL", "LAST_ALARM_DATE").isEmpty());
    board()->silos().CheckDownTonsAlarm();
    EXPECT_TRUE(messages().isEmpty());
}

// A picture of the board with its counters, for a person to look at; written only when SOVRANE_SHOT_DIR
// names a folder (run under a display server to see the real widgets' style).
TEST_P(BoardCountersTest, PictureOfTheButtonRows) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    writeFile("ENG.txt", readBytes(sourceDir() + QStringLiteral("/data/install/files/ENG.txt")));
    Register_Form(QStringLiteral("TFrm_Stock_Single_Import"),
                  [](QWidget* owner) { return new TFrm_Stock_Single_Import(owner); });
    ASSERT_NE(
        startWith([this] {
            exec("INSERT INTO GenInfo (Section, Ident, Value) VALUES ('StockImport', 'Enabled', 'true')");
            appOrder(1, 1, day(0), 0);
            appOrder(2, 1, day(-1), 4);
            order(1, 3, day(0), 12.5, 4.75);
            order(2, 2, day(0), 8);
            exec("insert into XQ_CUS_ORDER_REMARKS (CORR_PLANT_NUM, CORR_ORDER_NUM, CORR_DATETIME, "
                 "SendStatus) "
                 "values (1, 1, 46000, 1)");
            silos();
        }),
        nullptr);
    writeFile("prog/StockImport/a.xml", "<RazozXml/>");
    writeFile("prog/StockImport/b.xml", "<RazozXml/>");
    qobject_cast<TFrm_Stock_Single_Import*>(board()->Frm_Stock_Single_Import.data())->RefreshList();
    // The stock button takes its new caption on a tick of the blink timer, so one is made before
    // the picture.
    board()->counters().TimerBlinkTimer();
    board()->showNormal();
    board()->resize(1280, 800);
    // Gives the event loop time to lay out and paint the resized window before it is grabbed.
    QTest::qWait(200);
    board()->Timer1->start(); // the strip is placed while the board runs
    board()->silos().ResizeSiloView();
    board()->Timer1->stop();
    EXPECT_TRUE(board()->grab().save(QDir(dir).filePath(QStringLiteral("board_buttons.png"))));
}

// The board on a 1280x800 screen with long counter captions: the counters give up width, cut with an
// ellipsis and whole on hover; the dockets keep their buttons in one row; no two panels overlap. On a
// 1600 wide screen every part has its set width and every caption shows whole, also after a narrow spell.
TEST_P(BoardCountersTest, TheBoardFitsA1280ScreenAndKeepsTheDocketsButtonsInOneRow) {
    writeFile("ENG.txt", readBytes(sourceDir() + QStringLiteral("/data/install/files/ENG.txt")));
    ASSERT_NE(startWith([this] {
                  order(1, 3, day(0), 12.5, 4.75);
                  order(2, 2, day(0), 8);
                  exec("insert into XQ_CUS_ORDER_REMARKS (CORR_PLANT_NUM, CORR_ORDER_NUM, CORR_DATETIME, "
                       "SendStatus) values (1, 1, 46000, 1)");
              }),
              nullptr);
    board()->showNormal();
    const char* counters[] = {"btnOrdersWaiting", "btnOrdersActive", "btnOrderDaily", "btnOutbox",
                              "btnInbox"};
    const char* panels[] = {"Pn_Active_Orders", "Pn_SHD", "Pn_Trucks", "Left_Panel_Left"};
    // A widget's position is relative to its parent, so the rectangles are brought into the
    // board's coordinates before they are compared.
    const auto place = [this](const char* name) {
        QWidget* w = child<QWidget>(name);
        return QRect(w->mapTo(board(), QPoint(0, 0)), w->size());
    };
    // Left edge and width: the menu above may take another row on a narrower board.
    QMap<QString, std::pair<int, int>> wide;
    // The first 1600 round records where the panels lie, and the last compares with it. A panel
    // that was squeezed at 1280 and does not grow back fails there.
    for (const int width : {1600, 1280, 1600}) {
        SCOPED_TRACE(width);
        board()->resize(width, 800);
        QTest::qWait(30);
        EXPECT_EQ(board()->width(), width);
        // A larger minimum would keep the window from shrinking to the narrow width at all.
        EXPECT_LE(board()->minimumSizeHint().width(), 1280);
        // The dockets: their three buttons whole, side by side.
        QPushButton* shd[] = {button("btn_print_Last"), button("Bt_Shd_Management"),
                              button("Bt_Manual_SHD_CLOSE")};
        for (QPushButton* b : shd) {
            // A button at least as wide as its size hint has room for its whole caption.
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
            EXPECT_EQ(b->y(), shd[0]->y()) << b->objectName().toStdString();
        }
        EXPECT_GE(child<QWidget>("Pn_SHD")->width(), child<QWidget>("Pn_Shd_Buttons")->sizeHint().width());
        // The panels lie inside the board and beside each other.
        for (const char* a : panels) {
            EXPECT_TRUE(board()->rect().contains(place(a))) << a;
            // Each pair is compared from both sides; a panel is not compared with itself, as it
            // would overlap.
            for (const char* b : panels)
                EXPECT_TRUE(a == b || !place(a).intersects(place(b))) << a << " over " << b;
        }
        for (const char* name : counters) {
            QPushButton* b = button(name);
            EXPECT_TRUE(board()->rect().contains(place(name))) << name;
            if (width == 1600) {
                EXPECT_GE(b->width(), b->sizeHint().width()) << name;
                EXPECT_FALSE(Caption_Elided(b)) << name;
            }
        }
        if (width == 1600) {
            EXPECT_EQ(child<QWidget>("Pn_Trucks")->width(), 180);
            EXPECT_EQ(child<QWidget>("Left_Panel_Left")->width(),
                      child<QWidget>("Left_Panel_Left")->minimumSizeHint().width());
            for (const char* name : panels) {
                const std::pair<int, int> across{place(name).x(), place(name).width()};
                // Empty in the first wide round, so nothing is compared until a place has been
                // recorded.
                if (wide.contains(name))
                    EXPECT_EQ(across, wide[name]) << name;
                wide[name] = across;
            }
        }
    }
    // At 1280 the counters are cut, keep their whole text and show it on hover.
    board()->resize(1280, 800);
    QTest::qWait(30);
    EXPECT_EQ(button("btnInbox")->text(), "Incoming messages: 1 (1 news)");
    // Counts the cut captions. If none were cut, the hover checks below would be skipped and prove
    // nothing, so at least one is required at the end.
    int cut = 0;
    for (const char* name : counters) {
        QPushButton* b = button(name);
        if (!Caption_Elided(b))
            continue;
        ++cut;
        // The tooltip event is sent directly, without waiting for the hover delay. sendEvent
        // returns after the event is handled and does not take ownership, so a local object will
        // do.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(b, &hover);
        EXPECT_EQ(QToolTip::text(), b->text()) << name;
        // Hidden again, so that the next button cannot pass on the text left by this one.
        QToolTip::hideText();
    }
    EXPECT_GT(cut, 0);
}

SOVRANE_DB_TEST(BoardCountersTest);

} // namespace board_counters_test

// Dravik through a database stop, with the truck tracking and the demand forecast beside the board: the
// board says once, in its status bar, that it waits for the database, no box opens and nothing is read
// meanwhile, what the user typed stays, and the board reads again by itself once the database answers;
// Exit closes it while the database is away. On PostgreSQL the test stops and starts a server of its
// own; on SQLite the database file goes away and the main connection is closed.

#include "core/db/db_connection.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "dispatch/tests/board_fixture.h"
#include "testsupport/db_outage.h"
#include "testsupport/event_pump.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace board_outage_test {

class BoardOutage : public WithDbOutage<BoardTest> {
protected:
    void SetUp() override {
        WithDbOutage<BoardTest>::SetUp();
        if (HasFatalFailure())
            return;
        settings("TRUCK_TRACKING_DISPLAY_MODE=1\nSCHEDULE_FORM_MODE=1\n");
    }
    QString status() const { return child<QStatusBar>("StatusBar1")->currentMessage(); }
    // The board's ticks and the events of the screens beside it, for a while of the board's time.
    void runFor(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            tick();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Stops the database and lets the board find it gone through its next refresh (a refresh under way
    // may have read all it reads before the stop: the one after it finds it).
    void stopDatabase() {
        ASSERT_TRUE(outage->stop(sqliteFile)) << outage->error().toStdString();
        ASSERT_TRUE(pumpUntil(
            [&] {
                appContext().Force_Board_Refresh = true;
                tick();
                return status() == waiting;
            },
            30000));
        runFor(50);
    }
    const QString waiting = QStringLiteral("The database does not answer: waiting for it");
};
SOVRANE_DB_TEST(BoardOutage);

TEST_P(BoardOutage, TheBoardWaitsSayingSoOnceReadsAgainByItselfAndExitWorksMeanwhile) {
    ASSERT_NE(startBoard(), nullptr);
    activeOrder(1, 100, 46000);
    refreshNow();
    ASSERT_EQ(rows("Dbg_Active_Orders"), 1);
    stopDatabase();
    // Typed while the database is away.
    auto* typed = child<QLineEdit>("Edt_Current_Qnt");
    typed->setText("7");
    // Twenty seconds of the board, a refresh's worth, and a while of the screens beside it.
    runFor(200);
    pumpUntil([] { return false; }, 1500);
    EXPECT_EQ(status(), waiting);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    EXPECT_FALSE(board()->refreshThreadRunning());
    EXPECT_EQ(rows("Dbg_Active_Orders"), 1) << "the grid keeps what it showed";
    EXPECT_EQ(typed->text(), "7");

    ASSERT_TRUE(outage->start()) << outage->error().toStdString();
    ASSERT_TRUE(pumpUntil([] { return Database_Answers(); }, 30000));
    activeOrder(1, 200, 46001);
    tick(); // the board sees the database back and asks for a refresh at once
    EXPECT_EQ(status(), "");
    // The screens beside it may be reading at that tick: the board reads on one of the next then.
    EXPECT_TRUE(pumpUntil(
        [&] {
            tick();
            return rows("Dbg_Active_Orders") == 2;
        },
        30000));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();

    // Away again: Exit closes the board.
    stopDatabase();
    EXPECT_EQ(status(), waiting);
    QTest::mouseClick(child<QPushButton>("Btn_Exit"), Qt::LeftButton);
    EXPECT_TRUE(pumpUntil([&] {
        tick();
        return !board()->isVisible();
    }));
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

} // namespace board_outage_test

#pragma once
// The fixture of the board's tests: Dravik started on a fresh database with the shipped board keys,
// logins driven by a script, the board's timers driven tick by tick, and writers of orders, trucks
// and messages.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/forms/pass_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "dispatch/forms/board/dispatch_board.h"
#include "dispatch/forms/board/dravik_start.h"
#include "dispatch/tests/menu_fixture.h"
#include "screens/forms/startup/screen_engine_install.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <deque>

namespace board_fixture {

inline const char* const kShippedBoardKeys[] = {"Plant",
                                                "Dispatcher",
                                                "DISP_AORDER_VIEW_TBL",
                                                "DISPATCH_W_Plan_tbl",
                                                "DISPATCH_SDK_TBL_NO",
                                                "SHD_TEMP_VIEW_TBL"};

inline void type(QWidget* form, const char* edit, const QString& text) {
    auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(edit));
    ASSERT_NE(e, nullptr) << edit;
    e->clear();
    QTest::keyClicks(e, text);
}

inline void click(QWidget* form, const char* button) {
    auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace board_fixture

using board_fixture::click;
using board_fixture::type;

class BoardTest : public MenuTest {
public:
    // The data module makes the database, as on a fresh installation.
    bool openOnSetUp() const override { return false; }

    void SetUp() override {
        MenuTest::SetUp();
        appContext().title = QStringLiteral("Sovrane");
        appContext().terminateHook = [this] { ++terminated; };
        // The folders the board makes beside the program stay in the test's own folder.
        appContext().programPath = path("prog/dravik");
        Install_Screen_Engine();
        standIns({QStringLiteral("TFrm_Tree")});
        auto others = appContext().modalHandler;
        appContext().modalHandler = [this, others](QDialog* d) {
            auto* login = qobject_cast<TPassForm*>(d);
            if (!login)
                return others(d);
            if (logins.empty()) {
                ADD_FAILURE() << "unexpected login";
                return int(QDialog::Rejected);
            }
            auto drive = std::move(logins.front());
            logins.pop_front();
            d->show();
            drive(login);
            d->hide();
            return d->result();
        };
        settings({});
    }
    void TearDown() override {
        run.reset();
        EXPECT_TRUE(logins.empty()) << "a login the test expected did not open";
        MenuTest::TearDown();
    }

    // The ini: the case's board keys first (the first of a key counts), then the shipped ones.
    void settings(const QByteArray& concrete, const QByteArray& general = {}) {
        const QString shipped = sourceDir() + QStringLiteral("/data/install/sovrane.ini");
        QByteArray text = "tranfile=" + writeFile("ENG.txt", "").toUtf8() + "\n" + general +
                          "[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n[CONCRETE]\n" + concrete;
        for (const char* key : board_fixture::kShippedBoardKeys)
            text += QByteArray(key) + "=" +
                    Read_INI_Entry(QStringLiteral("CONCRETE"), QString::fromLatin1(key), shipped).toUtf8() +
                    "\n";
        writeDefinition(definitionLines(), text);
    }

    // Login drivers.
    static std::function<void(TPassForm*)> firstStart(const QString& password) {
        return [password](TPassForm* f) {
            EXPECT_TRUE(f->firstStartMode());
            type(f, "EdPass", password);
            type(f, "EdPass2", password);
            click(f, "btok");
        };
    }
    static std::function<void(TPassForm*)> normal(const QString& name, const QString& password) {
        return [name, password](TPassForm* f) {
            EXPECT_FALSE(f->firstStartMode());
            type(f, "EdNAME", name);
            type(f, "EdPass", password);
            click(f, "btok");
        };
    }
    // Admin's login: the first start on a fresh database, the normal login after it.
    static std::function<void(TPassForm*)> admin() {
        return [](TPassForm* f) {
            if (!f->firstStartMode())
                type(f, "EdNAME", QStringLiteral("admin"));
            type(f, "EdPass", QStringLiteral("abcdefgh"));
            if (f->firstStartMode())
                type(f, "EdPass2", QStringLiteral("abcdefgh"));
            click(f, "btok");
        };
    }
    static std::function<void(TPassForm*)> cancel() {
        return [](TPassForm* f) { click(f, "btcancel"); };
    }

    // Starts the program with admin's first login; the board's timers are left to the test.
    TFrm_LDispatch* startBoard(std::function<void(TPassForm*)> login = admin()) {
        logins.push_back(std::move(login));
        run = Start_Dravik();
        if (!run->running())
            return nullptr;
        board()->Timer1->stop();
        board()->Timer_Shd->stop();
        return board();
    }
    TFrm_LDispatch* board() const { return run->board.get(); }
    template <class W> W* child(const char* name) const {
        return board()->findChild<W*>(QString::fromLatin1(name));
    }
    int rows(const char* grid) const {
        auto* g = child<QTableView>(grid);
        return g && g->model() ? g->model()->rowCount() : -1;
    }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            board()->Timer1Timer();
    }
    // Lets the running refresh end and its results reach the board.
    void finishRefresh() {
        for (int i = 0; i < 5000 && board()->refreshThreadRunning(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_FALSE(board()->refreshThreadRunning());
    }
    // Ticks until a refresh starts (at most the configured count), then lets it end.
    void refreshNow() {
        appContext().Force_Board_Refresh = true;
        tick(2);
        ASSERT_TRUE(board()->refreshThreadRunning());
        finishRefresh();
    }

    void activeOrder(int plant, int number, double nextSupply) {
        exec(QStringLiteral("INSERT INTO XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_QNT) VALUES (%1, %2, 10)")
                 .arg(plant)
                 .arg(number));
        exec(QStringLiteral("INSERT INTO XQ_ACTIVE_ORDER (ACO_PLANT, ACO_NUMBER, ACO_DISPATCHER, ACO_ACTIVE, "
                            "ACO_NEXT_SUPP_REQ) VALUES (%1, %2, 1, 'T', %3)")
                 .arg(plant)
                 .arg(number)
                 .arg(nextSupply));
    }
    void truck(int id) {
        exec(QStringLiteral(
                 "INSERT INTO XQ_TRC_WORK_PLAN (TWP_TRUCK_ID, TWP_SERIAL, TWP_DISPATCHER, TWP_STATUS) "
                 "VALUES (%1, 0, 1, 0)")
                 .arg(id));
    }
    void messages(int count) {
        exec("DELETE FROM XQ_MESSAGES");
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral(
                     "INSERT INTO XQ_MESSAGES (MSG_NUMBER, MSG_DESTINATION, MSG_TO_DO_DATE, MSG_STATUS) "
                     "VALUES (%1, 0, 1, 0)")
                     .arg(i));
    }

    std::deque<std::function<void(TPassForm*)>> logins;
    std::unique_ptr<DravikRun> run;
    int terminated = 0;
};

// The board of plant 1, whose rows a case writes into the fresh database before the board starts.
class PlantOneBoardTest : public BoardTest {
public:
    void SetUp() override {
        BoardTest::SetUp();
        settings("Plant=1\n");
    }
    TFrm_LDispatch* startWith(std::function<void()> rows) {
        return startBoard([rows](TPassForm* f) {
            rows();
            admin()(f);
        });
    }
    // The messages shown since the last call.
    QStringList messages() {
        const QStringList m = sink->messages;
        sink->messages.clear();
        return m;
    }
};

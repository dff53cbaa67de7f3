// The plant's operator station beside its server on one database: which program drives which unit,
// what a station builds, the operator buttons a unit offers at each stage of a load, and the server's
// units, which never wait for a person.

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/forms/box_sink.h"
#include "core/orders/load_request_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/values/value_readers.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/forms/frm_xjt_zolt_main.h"
#include "plant/plant_context.h"
#include "plant/tests/test_unit.h"
#include "plant/unit_claims.h"
#include "platform/paths.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/startup/screen_engine_install.h"
#include "testsupport/plant_fixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSysInfo>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <unistd.h>

namespace operator_station_test {

// The test plant's units by number: 1 IP messages, 2 UL, 3 UDP, 4 files, 5 database.
constexpr int kUdpUnit = 3;
constexpr int kDbUnit = 5;

class OperatorStation : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Install_Screen_Engine();
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "LOG_BATCH", path("batch.log"));
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", ""));
        Put_INI("CONCRETE", "BATCH_TERMINAL", "1");
        Plant().startService = [](const QString&, const QString&) {};
        Plant().endProcess = [](int) {};
        // The end of a load waits for its docket on the test's clock.
        Plant().sleep = [this](int ms) { clock->advanceMSecs(ms); };
    }
    void TearDown() override {
        TDM_QZR::Clear_Connected_Steps();
        Set_Value_Err_Msg_Mode(0);
        Set_ZQ_DATABASE_OBJECT(db.get());
        PlantTest::TearDown();
    }
    std::unique_ptr<TFrm_Xjt_Zolt_Main> start() {
        auto form = std::make_unique<TFrm_Xjt_Zolt_Main>();
        form->Initialize();
        return form;
    }
    static QList<int> numbers(const TFrm_Xjt_Zolt_Main& form) {
        QList<int> n;
        for (const TBatch_Unit* u : form.units())
            n << u->Bu_Num;
        return n;
    }
    QStringList zolt() { return readLines(path("zolt.log")); }
    int claims() { return scalar("select count(*) from XQ_BU_DRIVER").toInt(); }
    // Time passes on the database's clock for every claim: each was renewed that much earlier.
    void ageClaims(int seconds) {
        exec(QStringLiteral("update XQ_BU_DRIVER set BUD_SEEN = BUD_SEEN - %1")
                 .arg(seconds / 86400.0, 0, 'g', 17));
    }
    QString roleOf(int unit) {
        return scalar(QStringLiteral("select BUD_ROLE from XQ_BU_DRIVER where BUD_PLANT = %1 and "
                                     "BUD_BU_NUMBER = %2")
                          .arg(kPlant)
                          .arg(unit))
            .toString();
    }
    int request(int number) {
        return scalar(QStringLiteral("select SDT_STATUS from XQ_SHD_TEMP where SDT_DATE = %1").arg(number))
            .toInt();
    }
    QVariant requestColumn(int number, const char* column) {
        return scalar(QStringLiteral("select coalesce(%1, 0) from XQ_SHD_TEMP where SDT_DATE = %2")
                          .arg(QLatin1String(column))
                          .arg(number));
    }
    // A unit of the test plant built as its tab builds it, without a window, at the terminal given.
    std::unique_ptr<::BatchUnit> unitOf(int number, int terminal, bool operatorMode) {
        auto u = TestUnit::Build(number, terminal, false);
        u->Loaded_fromSrvr = !operatorMode;
        return u;
    }
    static bool dialogShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                return true;
        return false;
    }
};

// Claims of one unit in turn, judged by the database's clock: a fresh claim of another program refuses,
// whatever kind it is and however far the claimer's own clock runs ahead; a stale one is taken over, and
// a release frees the unit at once.
TEST_P(OperatorStation, AUnitIsDrivenByOneProgramOnly) {
    const struct {
        const char* what;
        UnitDriver driver;
        const char* holder;
        int secondsLater; // since the step before, on the database's clock
        int clockAhead;   // how far the claimer's own clock runs ahead
        bool release;     // the holder gives the unit up instead of claiming it
        bool granted;
        const char* role; // of the claim row afterwards
    } steps[] = {
        {"the server claims a free unit", UnitDriver::Server, "server-a", 0, 0, false, true, "SERVER"},
        {"a station is refused it", UnitDriver::Station, "station", 1, 0, false, false, "SERVER"},
        {"the server renews its claim", UnitDriver::Server, "server-a", 30, 0, false, true, "SERVER"},
        {"a station is still refused", UnitDriver::Station, "station", kUnitClaimStaleSeconds - 1, 0, false,
         false, "SERVER"},
        {"the server renews it again", UnitDriver::Server, "server-a", 0, 0, false, true, "SERVER"},
        {"a second server is refused a live server's unit", UnitDriver::Server, "server-b", 1, 0, false,
         false, "SERVER"},
        {"a station whose clock runs two minutes ahead is refused", UnitDriver::Station, "station", 0, 120,
         false, false, "SERVER"},
        {"left unrenewed, the claim goes stale", UnitDriver::Station, "station", kUnitClaimStaleSeconds + 1,
         0, false, true, "STATION"},
        {"now the server is refused", UnitDriver::Server, "server-a", 1, 0, false, false, "STATION"},
        {"with its clock two minutes ahead as well", UnitDriver::Server, "server-a", 0, 120, false, false,
         "STATION"},
        {"and so is a second station", UnitDriver::Station, "station-b", 0, 0, false, false, "STATION"},
        {"another holder's release does nothing", UnitDriver::Server, "server-a", 0, 0, true, false,
         "STATION"},
        {"the station releases it", UnitDriver::Station, "station", 0, 0, true, false, ""},
        {"and the server takes it at once", UnitDriver::Server, "server-a", 0, 0, false, true, "SERVER"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ageClaims(s.secondsLater);
        clock->advanceMSecs(qint64(s.clockAhead) * 1000);
        if (s.release) {
            Release_Unit_Claim(kPlant, kUdpUnit, QLatin1String(s.holder));
        } else {
            const UnitClaim c = Claim_Unit(kPlant, kUdpUnit, s.driver, QLatin1String(s.holder));
            EXPECT_EQ(c.granted, s.granted);
            if (!c.granted) {
                EXPECT_EQ(c.role, QLatin1String(s.role));
                EXPECT_FALSE(c.holder.isEmpty());
            }
        }
        clock->advanceMSecs(-qint64(s.clockAhead) * 1000);
        EXPECT_EQ(roleOf(kUdpUnit), QLatin1String(s.role));
    }
    EXPECT_EQ(claims(), 1);
    // Stamped on the database's clock (this machine's here, in UTC), not on the program's.
    EXPECT_NEAR(scalar("select BUD_SEEN from XQ_BU_DRIVER").toDouble(),
                double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0 + 25569.0, 5 / 86400.0);
}

// A program started again on its installation (after a kill, or by its own restart) takes back at once
// the claim its previous process left; a live program's claim, or one of another installation, host or
// kind, stays refused until it goes stale.
TEST_P(OperatorStation, ARestartedProgramTakesBackItsOwnClaim) {
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 alive = qint64(getppid());
    const QString host = QSysInfo::machineHostName();
    const QString root = Installation_Root();
    const struct {
        const char* what;
        UnitDriver driver;
        QString host;
        qint64 pid;
        QString root;
        bool granted;
    } cases[] = {
        {"this station's previous process, ended", UnitDriver::Station, host, gone, root, true},
        {"a live station of this installation", UnitDriver::Station, host, alive, root, false},
        {"an ended station of another installation", UnitDriver::Station, host, gone, root + "/other", false},
        {"an ended station on another host", UnitDriver::Station, QLatin1String("other-") + host, gone, root,
         false},
        {"the ended server of this installation", UnitDriver::Server, host, gone, root, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_BU_DRIVER");
        const QString previous =
            c.host + QLatin1Char(':') + QString::number(c.pid) + QLatin1Char(':') + c.root;
        ASSERT_TRUE(Claim_Unit(kPlant, kUdpUnit, c.driver, previous).granted);
        const UnitClaim mine = Claim_Unit(kPlant, kUdpUnit, UnitDriver::Station, This_Claim_Holder());
        EXPECT_EQ(mine.granted, c.granted);
        EXPECT_EQ(scalar("select BUD_HOLDER from XQ_BU_DRIVER").toString(),
                  c.granted ? This_Claim_Holder() : previous);
    }
}

// A Pellux whose ini makes it a station builds its plant's units linked by messages or files with the
// operator buttons; a unit another live program drives, the server or a second station of another
// installation, is left out with a log line. It gives its units up when it ends.
TEST_P(OperatorStation, AStationBuildsTheMessageLinkedUnitsInOperatorMode) {
    Put_INI("CONCRETE", "OPERATOR_STATION", "T");
    const struct {
        UnitDriver driver;
        const char* holder; // of the other program that drives unit 3
        const char* logged;
        const char* role;
    } others[] = {
        {UnitDriver::Server, "plant-server:1:/srv",
         "Batch unit 3 is driven by the plant server (plant-server:1:/srv): not taken here", "SERVER"},
        {UnitDriver::Station, "station-b:1:/st",
         "Batch unit 3 is driven by an operator's station (station-b:1:/st): not taken here", "STATION"},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.holder);
        exec("delete from XQ_BU_DRIVER");
        ASSERT_TRUE(Claim_Unit(kPlant, kUdpUnit, o.driver, QLatin1String(o.holder)).granted);
        {
            auto station = start();
            EXPECT_EQ(numbers(*station), (QList<int>{1, 2, 4})) << "types 1, 2 and 10; 3 is the other's";
            for (TBatch_Unit* u : station->units()) {
                SCOPED_TRACE(u->Bu_Num);
                EXPECT_FALSE(u->Loaded_fromSrvr);
                ASSERT_NE(u->Btn_Start, nullptr);
                EXPECT_EQ(u->Btn_Start->objectName(), QStringLiteral("Btn_Start_XQ11_%1").arg(u->Bu_Num));
                EXPECT_EQ(roleOf(u->Bu_Num), "STATION");
            }
            EXPECT_FALSE(zolt().filter(QLatin1String(o.logged)).isEmpty());
            // The station runs none of the server's steps: no docket step, no exchange.
            EXPECT_FALSE(Plant().steps.Do_Shd);
            EXPECT_FALSE(Plant().steps.Do_Import_Export);
            EXPECT_TRUE(station->Timer_General->isActive());
            EXPECT_FALSE(station->StartGetPut->isActive());
        }
        Set_ZQ_DATABASE_OBJECT(db.get()); // the form's data module had its own
        EXPECT_EQ(claims(), 1) << "the station gave its units up; the other program keeps 3";
        EXPECT_EQ(roleOf(kUdpUnit), QLatin1String(o.role));
    }
}

// The server leaves out a unit a station drives, with a log line.
TEST_P(OperatorStation, TheServerLeavesAStationsUnitAlone) {
    ASSERT_TRUE(Claim_Unit(kPlant, kDbUnit, UnitDriver::Station, "station:1:/st").granted);
    auto server = start();
    EXPECT_TRUE(server->units().isEmpty());
    EXPECT_FALSE(zolt()
                     .filter("Batch unit 5 is driven by an operator's station (station:1:/st): not served "
                             "here")
                     .isEmpty());
    server.reset();
    Set_ZQ_DATABASE_OBJECT(db.get());
    EXPECT_EQ(roleOf(kDbUnit), "STATION") << "the refused server had nothing to give up";
}

// A unit refused because another program held it is taken once that claim goes stale (a program that
// was killed), by the running server's cycle, without a restart; the unit's request is served from then.
TEST_P(OperatorStation, AStaleClaimIsTakenOverWithoutARestart) {
    putItemMix();
    ASSERT_TRUE(Claim_Unit(kPlant, kDbUnit, UnitDriver::Station, "station:1:/st").granted);
    auto server = start();
    ASSERT_TRUE(server->units().isEmpty());
    ageClaims(kUnitClaimStaleSeconds + 1);
    clock->advanceMSecs(11000); // the cycle looks at its claims every ten seconds
    server->unitInterfaces();
    EXPECT_EQ(numbers(*server), QList<int>{kDbUnit});
    EXPECT_EQ(roleOf(kDbUnit), "SERVER");
    EXPECT_EQ(request(requestNumberOf(kDbUnit)), 99);
}

// The server's claims stay fresh while a long step holds its main thread: a station finds the unit live
// and is refused it.
TEST_P(OperatorStation, ALongStepDoesNotLetAnotherProgramTakeALiveUnit) {
    Plant().claimRenewalMs = 50;
    auto server = start();
    ASSERT_EQ(numbers(*server), QList<int>{kDbUnit});
    // The main thread is held past the stale limit since the claim was last renewed.
    ageClaims(kUnitClaimStaleSeconds + 5);
    const double aged = scalar("select BUD_SEEN from XQ_BU_DRIVER").toDouble();
    for (int i = 0; i < 100 && scalar("select BUD_SEEN from XQ_BU_DRIVER").toDouble() <= aged; ++i)
        QThread::msleep(50);
    EXPECT_FALSE(Claim_Unit(kPlant, kDbUnit, UnitDriver::Station, "station:1:/st").granted);
    EXPECT_EQ(roleOf(kDbUnit), "SERVER");
}

// The renewal of the claims fails (a write the database refuses): the main tab says so in a sentence, and
// only the error log has the statement and the database's words.
TEST_P(OperatorStation, AClaimRenewalThatFailsIsToldInWords) {
    Put_INI("GENERAL", "LOG_QZR_ERR", path("err.log"));
    Plant().claimRenewalMs = 50;
    auto server = start();
    ASSERT_EQ(numbers(*server), QList<int>{kDbUnit});
    refuseWrites("update", "XQ_BU_DRIVER");
    QStringList said;
    for (int i = 0; i < 200 && said.isEmpty(); ++i) {
        QThread::msleep(25);
        clock->advanceMSecs(11000);
        server->unitInterfaces();
        for (int row = 0; row < server->lbx_console->count(); ++row)
            if (server->lbx_console->item(row)->text().contains("not renewed"))
                said << server->lbx_console->item(row)->text();
    }
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().endsWith(
        "The claims on the batch units were not renewed; the details are in the error log"))
        << said.first().toStdString();
    EXPECT_TRUE(zolt().filter("XQ_BU_DRIVER", Qt::CaseInsensitive).isEmpty());
    EXPECT_FALSE(readLines(path("err.log")).filter("XQ_BU_DRIVER", Qt::CaseInsensitive).isEmpty());
}

// Another program took the unit while this one ran (its claim had gone stale): this one says so on the
// unit's tab and in the log and touches the unit's load no more, until the other one's claim goes stale
// in turn and the unit is taken back with a fresh tab.
TEST_P(OperatorStation, AUnitTakenOverIsLeftToTheOtherProgram) {
    putItemMix();
    auto server = start();
    ASSERT_EQ(numbers(*server), QList<int>{kDbUnit});
    exec("update XQ_BU_DRIVER set BUD_ROLE = 'STATION', BUD_HOLDER = 'station:1:/st'");
    server->unitInterfaces();
    const QString said =
        "Batch unit 5 was taken over by an operator's station (station:1:/st): its load is left to it";
    EXPECT_EQ(server->units()[0]->Status_Text, said);
    EXPECT_EQ(zolt().filter(said).size(), 1);
    EXPECT_FALSE(server->units()[0]->Link_Timer_Enabled());
    EXPECT_EQ(request(requestNumberOf(kDbUnit)), 1) << "not prepared here";

    ageClaims(kUnitClaimStaleSeconds + 1);
    clock->advanceMSecs(11000);
    server->unitInterfaces();
    EXPECT_EQ(roleOf(kDbUnit), "SERVER");
    ASSERT_EQ(numbers(*server), QList<int>{kDbUnit});
    EXPECT_TRUE(server->units()[0]->Status_Text.isEmpty());
    EXPECT_EQ(request(requestNumberOf(kDbUnit)), 99);
}

// A station whose unit was taken between two cycles hands no load to the controller: Start leaves the
// request as it is and the tab says why.
TEST_P(OperatorStation, AStationStartsNoLoadOnAUnitTakenFromIt) {
    putItemMix();
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1 where SDT_PROD_UNIT = %1").arg(kUdpUnit));
    Put_INI("CONCRETE", "OPERATOR_STATION", "T");
    auto station = start();
    TBatch_Unit* u = nullptr;
    for (TBatch_Unit* t : station->units())
        if (t->Bu_Num == kUdpUnit)
            u = t;
    ASSERT_NE(u, nullptr);
    u->Bu_terminal = kUdpUnit;
    station->unitInterfaces();
    ASSERT_EQ(request(requestNumberOf(kUdpUnit)), 99);
    ASSERT_TRUE(u->Btn_Start->isEnabled());
    exec(QStringLiteral("update XQ_BU_DRIVER set BUD_HOLDER = 'station-b:1:/st' where BUD_BU_NUMBER = %1")
             .arg(kUdpUnit));
    u->Btn_Start->click();
    EXPECT_EQ(request(requestNumberOf(kUdpUnit)), 99);
    EXPECT_EQ(
        u->Status_Text,
        "Batch unit 3 was taken over by an operator's station (station-b:1:/st): its load is left to it");
    EXPECT_FALSE(u->Btn_Start->isEnabled());
    EXPECT_FALSE(u->Btn_Reset->isEnabled());
}

// The server's own tabs stay as they were: server mode, no buttons; its units are claimed for it.
TEST_P(OperatorStation, WithoutTheSettingPelluxStaysTheServer) {
    auto server = start();
    EXPECT_EQ(numbers(*server), QList<int>{kDbUnit});
    EXPECT_TRUE(server->units()[0]->Loaded_fromSrvr);
    EXPECT_EQ(server->units()[0]->Btn_Start, nullptr);
    EXPECT_EQ(roleOf(kDbUnit), "SERVER");
    EXPECT_TRUE(Plant().steps.Do_Shd);
}

// The operator buttons of a UDP unit's tab through one load: built, its prepared request waiting, started,
// ended by the controller, ended by the operator, and waiting for the next request.
TEST_P(OperatorStation, TheOperatorButtonsAtEachStageOfALoad) {
    putItemMix();
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1, SDT_STATUS = 0 where SDT_PROD_UNIT <> %1")
             .arg(kUdpUnit));
    // The unit's load as the office leaves it: released to the unit's terminal, held by no unit.
    exec(QStringLiteral(
             "update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1, SDT_PROD_UNIT = NULL where SDT_PROD_UNIT = %1")
             .arg(kUdpUnit));
    Put_INI("CONCRETE", "OPERATOR_STATION", "T");
    auto station = start();
    TBatch_Unit* u = nullptr;
    for (TBatch_Unit* t : station->units())
        if (t->Bu_Num == kUdpUnit)
            u = t;
    ASSERT_NE(u, nullptr);
    // The station's terminal is the unit's, as the office addressed the request.
    u->Bu_terminal = kUdpUnit;

    // The buttons' letters in the tab's order: Start, Weigh, Discharge, Force End, End, Return, Manual,
    // Stop, Continue, Reset; "-" for a disabled one.
    const QString letters = QStringLiteral("SWDFERMscr");
    const struct {
        const char* stage;
        std::function<void()> step;
        const char* enabled;
    } stages[] = {
        {"built", [] {}, "-------scr"},
        {"its request prepared by the cycle", [&] { station->unitInterfaces(); }, "S------scr"},
        {"started", [&] { u->Btn_Start->click(); }, "-----R-scr"},
        {"ended by the controller", [&] { force_end(*u); }, "S---ER-scr"},
        {"ended by the operator", [&] { u->Btn_End_Prod->click(); }, "-------scr"},
        {"the ended request waits for its docket", [&] { station->unitInterfaces(); }, "-------scr"},
        {"the next request prepared",
         [&] {
             exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1")
                      .arg(requestNumberOf(kUdpUnit)));
             putLoadRequest(requestNumberOf(kUdpUnit) + 50, kUdpUnit, 1);
             exec(QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1, SDT_PROD_UNIT = NULL where "
                                 "SDT_DATE = %1")
                      .arg(requestNumberOf(kUdpUnit) + 50));
             station->unitInterfaces();
         },
         "S------scr"},
    };
    for (const auto& s : stages) {
        SCOPED_TRACE(s.stage);
        s.step();
        const TXQ_PIC_BTN* buttons[] = {
            u->Btn_Start,          u->Btn_Whgt,   u->Btn_Load, u->Btn_Force_end, u->Btn_End_Prod,
            u->Btn_Return_to_wait, u->Btn_Manual, u->Btn_Stop, u->Btn_continue,  u->Btn_Reset};
        QString enabled;
        for (int i = 0; i < letters.size(); ++i)
            enabled += buttons[i]->isEnabled() ? letters[i] : QLatin1Char('-');
        EXPECT_EQ(enabled, QLatin1String(s.enabled));
    }
    EXPECT_EQ(request(requestNumberOf(kUdpUnit) + 50), 99);
    EXPECT_EQ(requestColumn(requestNumberOf(kUdpUnit) + 50, "SDT_PROD_UNIT").toInt(), kUdpUnit);
    EXPECT_FALSE(dialogShown());
}

// A station's unit takes its loads itself: at rest and without a request, the next one released to its
// plant and terminal that no unit holds, in the board's order, which it then prepares; the operator hands
// it back to the terminal, unheld. The server's units and the database-linked ones take none: a
// database-linked controller writes its own number.
TEST_P(OperatorStation, AStationsUnitTakesTheNextLoadOfItsTerminal) {
    putItemMix();
    const int first = requestNumberOf(kUdpUnit); // the fixture's load of terminal 3
    const int noMix = 2001, second = 2002, third = 2003, elsewhere = 2004;
    for (int n : {noMix, second, third})
        putLoadRequest(n, kUdpUnit, 1);
    putLoadRequest(elsewhere, 4, 1);
    // As the office leaves every load: held by no unit.
    exec("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1, SDT_PROD_UNIT = NULL");
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_ITEM_PROD = 'NO-MIX' where SDT_DATE = %1").arg(noMix));
    auto server = unitOf(kUdpUnit, kUdpUnit, false);
    auto dbUnit = unitOf(kDbUnit, kUdpUnit, true);
    auto udp = unitOf(kUdpUnit, kUdpUnit, true);
    auto ip = unitOf(1, kUdpUnit, true); // a second unit of the station at the same terminal

    const int shown[] = {first, noMix, second, third, elsewhere};
    const struct {
        const char* what;
        std::function<void()> step;
        QList<int> heldBy;   // SDT_PROD_UNIT of the requests shown, in their order
        QList<int> statuses; // SDT_STATUS of the same
    } steps[] = {
        {"the server's unit and a database-linked unit take nothing",
         [&] {
             Kelvane_Interface(*server);
             Kelvane_Interface(*dbUnit);
         },
         {0, 0, 0, 0, 0},
         {1, 1, 1, 1, 1}},
        {"a station's unit takes the terminal's first load and prepares it",
         [&] { Kelvane_Interface(*udp); },
         {kUdpUnit, 0, 0, 0, 0},
         {99, 1, 1, 1, 1}},
        {"with its request it takes no other",
         [&] { Kelvane_Interface(*udp); },
         {kUdpUnit, 0, 0, 0, 0},
         {99, 1, 1, 1, 1}},
        {"the next unit takes the next load; one it cannot prepare waits for the office, unheld",
         [&] { Kelvane_Interface(*ip); },
         {kUdpUnit, 0, 0, 0, 0},
         {99, 0, 1, 1, 1}},
        {"and the unit goes on with the load after it",
         [&] { Kelvane_Interface(*ip); },
         {kUdpUnit, 0, 1, 0, 0},
         {99, 0, 99, 1, 1}},
        {"handed back, a load returns to the terminal unheld and the unit passes over it",
         [&] {
             Leave_Request(*udp, true);
             Kelvane_Interface(*udp);
         },
         {0, 0, 1, kUdpUnit, 0},
         {1, 0, 99, 99, 1}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        QList<int> heldBy, statuses;
        for (int n : shown) {
            heldBy << requestColumn(n, "SDT_PROD_UNIT").toInt();
            statuses << request(n);
        }
        EXPECT_EQ(heldBy, s.heldBy);
        EXPECT_EQ(statuses, s.statuses);
    }
    EXPECT_EQ(udp->Shd_Temp_No, third);
    EXPECT_EQ(ip->Shd_Temp_No, second);
    // Only one unit wins a load: a take of one held already changes nothing.
    EXPECT_EQ(Take_Request_For_Unit(kDispatcher, third, kPlant, kUdpUnit, 1), 0);
    EXPECT_EQ(requestColumn(third, "SDT_PROD_UNIT").toInt(), kUdpUnit);
    EXPECT_FALSE(zolt().filter(QStringLiteral("Req#%1 of terminal 3 taken by unit 3").arg(third)).isEmpty());
}

// A load the operator handed back waits behind the other loads of the terminal; when none waits, the
// unit takes it again and its status line says that the load was returned.
TEST_P(OperatorStation, AReturnedLoadIsTakenAgainWhenNoOtherWaits) {
    putItemMix();
    const int returned = requestNumberOf(kUdpUnit), other = 2002;
    const struct {
        const char* what;
        bool otherWaiting;
        int taken; // the unit's request after its next cycle
    } cases[] = {
        {"alone on its terminal: taken again", false, returned},
        {"another load waits: that one first", true, other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(other));
        if (c.otherWaiting)
            putLoadRequest(other, kUdpUnit, 1);
        exec(
            QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1, SDT_PROD_UNIT = NULL, SDT_STATUS = 1, "
                           "SDT_PHYSICAL_NUM = 0 where SDT_REQ_BATCH_TERMINAL = %1")
                .arg(kUdpUnit));
        auto u = unitOf(kUdpUnit, kUdpUnit, true);
        Kelvane_Interface(*u);
        ASSERT_EQ(u->Shd_Temp_No, returned);
        ASSERT_EQ(request(returned), 99);
        sink->willAnswer(MessageSink::Ok);
        Return_to_wait(*u);
        ASSERT_EQ(request(returned), 1);
        ASSERT_EQ(requestColumn(returned, "SDT_PROD_UNIT").toInt(), 0);

        Kelvane_Interface(*u);
        EXPECT_EQ(u->Shd_Temp_No, c.taken);
        EXPECT_EQ(request(c.taken), 99);
        EXPECT_EQ(requestColumn(c.taken, "SDT_PROD_UNIT").toInt(), kUdpUnit);
        const QString said = QStringLiteral("Returned load taken again: Req#%1").arg(returned);
        if (c.otherWaiting) {
            EXPECT_EQ(request(returned), 1) << "waits, unheld";
            EXPECT_EQ(requestColumn(returned, "SDT_PROD_UNIT").toInt(), 0);
            EXPECT_NE(u->Status_Text, said);
        } else {
            EXPECT_EQ(u->Status_Text, said);
            EXPECT_FALSE(zolt().filter(said).isEmpty());
        }
    }
}

// A station that ends up without a unit says why, on its main tab and in the log.
TEST_P(OperatorStation, AStationWithoutAUnitSaysWhy) {
    Put_INI("CONCRETE", "OPERATOR_STATION", "T");
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* said;
    } cases[] = {
        {"no unit linked by messages or files",
         [&] {
             exec(QStringLiteral("update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 11 where BTU_PLANT = %1")
                      .arg(kPlant));
         },
         "No batch unit is driven here: plant %1 has no unit linked by messages or files (link types 1, 2, "
         "3, "
         "10) for the loads of terminal 1"},
        {"every such unit driven by the server",
         [&] {
             exec(QStringLiteral("update XQ_BATCH_UNITS set BTU_PRODUCTION_TYPE = 3 where BTU_PLANT = %1 and "
                                 "BTU_NUMBER in (1, 3)")
                      .arg(kPlant));
             for (int unit : {1, 3})
                 ASSERT_TRUE(Claim_Unit(kPlant, unit, UnitDriver::Server, "plant-server:1:/srv").granted);
         },
         "No batch unit is driven here: every unit of plant %1 linked by messages or files is driven by "
         "another program (units 1, 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        auto station = start();
        EXPECT_TRUE(station->units().isEmpty());
        const QString said = QString::fromLatin1(c.said).arg(kPlant);
        EXPECT_FALSE(zolt().filter(said).isEmpty()) << zolt().join('\n').toStdString();
        bool onMainTab = false;
        for (int i = 0; i < station->lbx_console->count(); ++i)
            onMainTab = onMainTab || station->lbx_console->item(i)->text().endsWith(said);
        EXPECT_TRUE(onMainTab);
        station.reset();
        Set_ZQ_DATABASE_OBJECT(db.get());
    }
}

// The server's tab meets the cases where an operator would be asked: a load without a truck to confirm
// and materials added by hand. Nothing answers (no event loop runs): the server opens no dialog and
// waits for nobody; it holds the load without a truck, with the reason on its status line and in the
// log, and discharges the other, logging what was not entered.
TEST_P(OperatorStation, TheServerNeverWaitsOnAPerson) {
    Put_INI("CONCRETE", "KELVANE_BU_TYPE", "3");
    auto server = start();
    ASSERT_EQ(numbers(*server), QList<int>{kUdpUnit});
    TBatch_Unit& u = *server->units()[0];
    ASSERT_TRUE(u.Loaded_fromSrvr);
    exec(QStringLiteral(
             "update XQ_BU_SILOS set BUS_WGH_CHN_NUM = 0, BUS_REQ_QNT = 24, BUS_RAW_MAT_PERCENT = 100 "
             "where BUS_PLANT = %1 and BUS_BU_NUMBER = %2 and BUS_NUM = 2")
             .arg(kPlant)
             .arg(kUdpUnit));
    const struct {
        const char* what;
        const char* truck;  // on the load's card
        int stage;          // after the discharge step
        const char* status; // on the tab's status line
        const char* logged;
    } cases[] = {
        {"no truck to confirm", "", 3, "Held: no operator to confirm the truck",
         "held, its truck is missing or must be confirmed and no operator is present"},
        {"materials added by hand", "T-17", 4, "",
         "materials added by hand not entered, no operator is present"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u.Shd_Temp_Disp = kDispatcher;
        u.Shd_Temp_No = requestNumberOf(kUdpUnit);
        u.Bu_Shd_number = 0;
        u.Ticket->Prod_qnt = kLoadQnt;
        u.Ticket->Truck_No = QLatin1String(c.truck);
        u.bu_Status = 13;
        Load(u, nullptr); // as the link timer runs it when the controller reports the load weighed
        EXPECT_FALSE(dialogShown());
        EXPECT_FALSE(u.Waiting_For_Operator);
        EXPECT_EQ(u.bu_Status, 10 + c.stage);
        if (*c.status) {
            EXPECT_TRUE(u.Lbl_Pnl->text().contains(QLatin1String(c.status)))
                << u.Lbl_Pnl->text().toStdString();
        }
        EXPECT_FALSE(zolt().filter(QLatin1String(c.logged)).isEmpty());
    }
}

// A load of an item weighed on exit ends at 9999 without a docket number: on a unit linked by messages
// the number comes with the weighing on exit, so the unit's cycle leaves the request alone and prepares
// the unit's next request. A Kelvane controller's 9999 is its end of production: numbered as before.
TEST_P(OperatorStation, AWeighOnExitLoadIsNotNumberedByAMessageLinkedUnitsCycle) {
    putItemMix();
    const struct {
        int unit;
        int docketAfter; // 0: not numbered
        int nextStatus;  // of the unit's next request after the cycle
    } cases[] = {{kUdpUnit, 0, 99}, {kDbUnit, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const int ended = requestNumberOf(c.unit);
        const int next = ended + 50;
        exec(
            QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = 9999, SDT_BATCH_BOOK = 1 where SDT_DATE = %1")
                .arg(ended));
        putLoadRequest(next, c.unit, 1);
        exec(QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = 1 where SDT_DATE = %1").arg(next));
        auto built = unitOf(c.unit, c.unit, true);
        ::BatchUnit& u = *built;
        Kelvane_Interface(u);
        EXPECT_EQ(scalar(QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DATE = %1").arg(ended))
                          .toInt() > 0,
                  c.docketAfter > 0);
        EXPECT_EQ(request(ended), 9999);
        EXPECT_EQ(request(next), c.nextStatus);
        EXPECT_EQ(u.Shd_Temp_No, c.docketAfter > 0 ? ended : next);
    }
}

// The station started again by itself while its database does not answer: nobody waits on that start,
// so the failed connection is told in the event list and the log instead of a box that would hold the
// station until someone answers it, and it starts again by itself. Started by the operator, it says so
// in a box, as before.
TEST_P(OperatorStation, ARestartWithoutTheDatabaseWaitsOnNoBox) {
    QStringList boxes;
    for (const bool restarted : {true, false}) {
        SCOPED_TRACE(restarted ? "started again by itself" : "started by the operator");
        writeDefinition({"Provider=SQLITE", "Data Source=" + path("no/such/folder/db.sqlite")},
                        "LOG_ZOLT=" + path("zolt.log").toUtf8() + "\ntranfile=" + path("ENG.txt").toUtf8() +
                            "\n[CONCRETE]\nOPERATOR_STATION=T\n");
        restartProcessState();
        QStringList started;
        Plant().startService = [&](const QString& p1, const QString&) { started << p1; };
        Plant().arguments = restarted ? QStringList{"station.ini", "1"} : QStringList{"station.ini"};
        appContext().setSink(std::make_shared<BoxSink>());
        boxes.clear();
        appContext().modalHandler = [&](QDialog* d) {
            boxes << d->findChild<QLabel*>("qt_msgbox_label")->text();
            return 0;
        };
        auto form = start();
        const QString said = "Wrong Connection String :";
        EXPECT_EQ(boxes.filter(said).size(), restarted ? 0 : 1);
        if (restarted) {
            EXPECT_EQ(form->EventList->findItems(said, Qt::MatchStartsWith).size(), 1);
            EXPECT_EQ(readLines(path("main.log")).filter(said).size(), 1);
        }
        form->cycle().Timer_GeneralTimer();
        form.reset();
        EXPECT_EQ(started, QStringList{"1"}) << "started again";
        appContext().modalHandler = nullptr;
        appContext().setSink(sink);
    }
}

SOVRANE_DB_TEST(OperatorStation);

} // namespace operator_station_test

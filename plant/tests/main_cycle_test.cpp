// The main cycle tick by tick, on a stand-in main form that records what the cycle asked of it.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "plant/main_cycle.h"
#include "plant/plant_context.h"
#include "testsupport/test_env.h"

#include <stdexcept>
#include <thread>

namespace main_cycle_test {
class RecordingHost : public CycleHost {
public:
    bool dbOk = true;
    int closed = 0;
    int interval = 0;
    QString memory;
    QStringList consoleLines, unitTexts;
    QString shdStatus;
    QStringList* order = nullptr;
    bool serverSteps = true;

    bool checkDb() override { return dbOk; }
    bool serverStepsHere() override { return serverSteps; }
    void closeMain() override { ++closed; }
    void setInterval(int ms) override { interval = ms; }
    void showStatus(const QString&, const QString&, const QString& m) override { memory = m; }
    void heartbeat() override {}
    void console(const QString& text) override { consoleLines << text; }
    void showShdStatus(const QString& text) override { shdStatus = text; }
    void showLatency(const QString&) override { *order << "latency"; }
    QStringList unitInterfaces() override {
        *order << "units";
        return unitTexts;
    }
};

class MainCycleTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        host.order = &order;
        cycle = std::make_unique<MainCycle>(host);
        cycle->memory = [this] { return residentBytes; };
        Plant().settings.P_Timer = 1000;
        Plant().settings.Local_Dispatcher = 2;
        Plant().settings.P_Last_Cycle = DateTime::fromQDateTime(clock->now());
        PlantCycleSteps& s = Plant().steps;
        s.Do_Comm_Status = [this] { order << "comm"; };
        s.Do_Shd = [this](bool) {
            order << "dockets";
            if (throwInDockets)
                throw std::runtime_error("no docket");
            return QStringLiteral("Building Ship Doc. #7/12");
        };
        s.Dispatcher_Step = [this](int d) { order << QStringLiteral("dispatcher %1").arg(d); };
        s.Do_Import_Export = [this] {
            order << QStringLiteral("exchange %1").arg(appContext().Xml_Imported_Count.load());
            if (throwInExchange)
                throw std::runtime_error("line down");
            return exchangeWorked;
        };
        s.Move_Work_Plan_To_History = [this] { order << "work plan"; };
        s.Start_Exec_Batch_Operation = [this](int op) { order << QStringLiteral("batch %1").arg(op); };
        s.Daily_Step = [this](int) { order << "daily"; };
        s.Latency_Sample = [] { return QStringLiteral("12 ms"); };
    }
    QStringList errorLines() { return readLines(path("err.log")); }

    RecordingHost host;
    QStringList order;
    std::unique_ptr<MainCycle> cycle;
    qint64 residentBytes = 50'000'000;
    bool throwInDockets = false, throwInExchange = false, exchangeWorked = false;
};

TEST_F(MainCycleTest, StepsRunInTheirOrder) {
    Plant().settings.ZOLT_BATCH_OPERATION = 4;
    Plant().settings.P_Last_Cycle = DateTime(0);
    appContext().Xml_Imported_Count = 5;
    host.unitTexts = {"", "x", "Unit 5 : request 1005 prepared"};
    exchangeWorked = true;
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(order, (QStringList{"comm", "units", "dockets", "dispatcher 2", "exchange 0", "work plan",
                                  "batch 4", "daily", "latency"}));
    // A one-character text of a unit stays off the console.
    EXPECT_EQ(host.consoleLines, QStringList{"Unit 5 : request 1005 prepared"});
    EXPECT_EQ(host.shdStatus, "Building Ship Doc. #7/12");
    EXPECT_EQ(host.interval, 100); // the exchange did work
    EXPECT_EQ(host.memory, "50 K");
    EXPECT_FALSE(cycle->In_timer);
    EXPECT_DOUBLE_EQ(Get_INI("CONCRETE", "P_Last_Cycle").toDouble(),
                     DateTime::fromQDateTime(clock->now()).days());

    // Without a batch operation, a day already stepped, an idle exchange and no monitor.
    order.clear();
    Plant().settings.ZOLT_BATCH_OPERATION = 0;
    Plant().steps.Latency_Sample = nullptr;
    exchangeWorked = false;
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(order, (QStringList{"comm", "units", "dockets", "dispatcher 2", "exchange 0", "work plan"}));
    EXPECT_EQ(host.interval, 1000);
}

// Another plant server of the plant runs the server's steps: this one serves its units, keeps its own
// ini's cycle time and, taking the steps over later that day, does not run the daily step again.
TEST_F(MainCycleTest, ServerStepsRunOnlyWhereTheyAreHeld) {
    Plant().settings.ZOLT_BATCH_OPERATION = 4;
    Plant().settings.P_Last_Cycle = DateTime(0);
    host.serverSteps = false;
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(order, (QStringList{"units", "latency"}));
    EXPECT_DOUBLE_EQ(Get_INI("CONCRETE", "P_Last_Cycle").toDouble(),
                     DateTime::fromQDateTime(clock->now()).days());
    EXPECT_FALSE(cycle->In_timer);

    order.clear();
    host.serverSteps = true;
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(order, (QStringList{"comm", "units", "dockets", "dispatcher 2", "exchange 0", "work plan",
                                  "batch 4", "latency"}));
}

TEST_F(MainCycleTest, StopClosesAtOnceOrAfterTheTransferThread) {
    Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
    struct Case {
        bool ftpActive;
        int counter;
        int closingTick;
    } cases[] = {{false, 0, 1}, {true, 0, 4}, {true, 2, 2}, {true, 9, 1}};
    for (const Case& c : cases) {
        host.closed = 0;
        order.clear();
        Service_Flags().Kill_Server = true;
        Plant().Ftp_Active = c.ftpActive;
        Plant().ftp_wdog_counter = c.counter;
        int tick = 0;
        while (host.closed == 0 && tick < 10) {
            ++tick;
            cycle->Timer_GeneralTimer();
        }
        EXPECT_EQ(tick, c.closingTick) << c.ftpActive << " " << c.counter;
        EXPECT_TRUE(order.isEmpty());
    }
    // A stop is no error: the ZOLT log has it, the error log does not.
    EXPECT_TRUE(errorLines().filter("kill_server").isEmpty()) << errorLines().join('|').toStdString();
    EXPECT_FALSE(readLines(path("zolt.log")).filter("kill_server,Local_Plant=0").isEmpty());
}

TEST_F(MainCycleTest, StopSetOnAnotherThreadEndsTheNextTick) {
    cycle->Timer_GeneralTimer();
    std::thread([] { Service_Flags().Kill_Server = true; }).join();
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(host.closed, 1);
}

TEST_F(MainCycleTest, OverlappingTickOnlyClearsTheMark) {
    cycle->In_timer = true;
    cycle->Timer_GeneralTimer();
    EXPECT_TRUE(order.isEmpty());
    EXPECT_FALSE(cycle->In_timer);
    cycle->Timer_GeneralTimer();
    EXPECT_FALSE(order.isEmpty());
}

TEST_F(MainCycleTest, FailingStepsEndTheTickWithTheirName) {
    throwInDockets = true;
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(order, (QStringList{"comm", "units", "dockets"}));
    EXPECT_TRUE(errorLines().last().endsWith("->Main Cycle Exception ():no docket Code : 10001"));
    EXPECT_EQ(host.consoleLines, QStringList{"Main Cycle Exception ():no docket"});
    EXPECT_FALSE(cycle->In_timer);

    // A failing exchange pass is named and runs again next tick.
    throwInDockets = false;
    throwInExchange = true;
    for (int tick = 0; tick < 2; ++tick) {
        order.clear();
        cycle->Timer_GeneralTimer();
        EXPECT_EQ(order.last(), "exchange 0") << tick;
        EXPECT_TRUE(
            errorLines().last().endsWith("->Main Cycle Exception (Import Export):line down Code : 10001"));
        EXPECT_FALSE(cycle->IsDoing_Import_Export);
    }
}

TEST_F(MainCycleTest, FailedDatabaseCheckStopsForARestart) {
    host.dbOk = false;
    cycle->Timer_GeneralTimer();
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    cycle->Timer_GeneralTimer();
    EXPECT_EQ(host.closed, 1);
}

TEST_F(MainCycleTest, MemoryOverTheLimitRestarts) {
    Put_INI("GENERAL", "MAX_MEMORY", "400");
    residentBytes = 400'999'999; // 400 M: not above the limit
    cycle->Timer_GeneralTimer();
    EXPECT_FALSE(Service_Flags().Kill_Server);
    order.clear();
    residentBytes = 401'234'567;
    cycle->Timer_GeneralTimer();
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    EXPECT_TRUE(errorLines().last().endsWith("->Memory leaked up to 401.234 K, Max = 400 M Code : 1100"));
}

TEST_F(MainCycleTest, DailyStepOnTheFirstTickOfADay) {
    const QDateTime start(QDate(2025, 1, 1), QTime(23, 59, 59));
    struct Case {
        double lastCycle;
        bool daily;
    } cases[] = {
        {0, true},                                            // never stepped
        {DateTime::fromQDateTime(start).days() - 1, true},    // an earlier day
        {DateTime::fromQDateTime(start).days() - 0.5, false}, // earlier the same day
    };
    for (const Case& c : cases) {
        clock->set(start);
        Plant().settings.P_Last_Cycle = DateTime(c.lastCycle);
        order.clear();
        cycle->Timer_GeneralTimer();
        EXPECT_EQ(order.contains("daily"), c.daily) << c.lastCycle;
    }
    // Past midnight the next tick steps the new day, once.
    clock->set(start.addSecs(2));
    order.clear();
    cycle->Timer_GeneralTimer();
    EXPECT_TRUE(order.contains("daily"));
    order.clear();
    cycle->Timer_GeneralTimer();
    EXPECT_FALSE(order.contains("daily"));
}

TEST_F(MainCycleTest, TruckTimerServesTheLinkEveryElevenTicks) {
    int steps = 0, commands = 0;
    bool refresh = false;
    QStringList trace = {"second", "first"};
    Plant().steps.Do_refresh_link = [&] { return refresh; };
    Plant().steps.Truck_Server_Step = [&](int) { ++steps; };
    Plant().steps.Truck_Server_Commands = [&] { ++commands; };
    Plant().steps.Read_from_trace = [&] { return trace.isEmpty() ? QString() : trace.takeLast(); };
    for (int i = 0; i < 11; ++i)
        cycle->Truck_tracking_timerTimer();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(commands, 11);
    EXPECT_EQ(host.consoleLines, (QStringList{"first", "second"}));
    refresh = true; // a refresh asked for is served at once
    cycle->Truck_tracking_timerTimer();
    EXPECT_EQ(steps, 2);
    Service_Flags().Kill_Server = true;
    cycle->Truck_tracking_timerTimer();
    EXPECT_EQ(commands, 12);
}

} // namespace main_cycle_test

// One refresh of a delivery plan over the board's data (1,000 active orders, 300 trucks of one plant):
// the orders read and their loads laid out, the trucks read with their shifts and the plan
// recalculated, on the kept worker thread, beside the bare reads of the same rows in the same run, on
// each database kind. The two are timed in turns and reported as medians; the bare statements are
// prepared once, as the data layer keeps its own prepared on SQLite. BM_FirstRefresh runs first and
// alone reports the process's first refresh, which takes fresh memory and a new worker with its
// statements new (the repeats reuse them). Run one kind per process (--benchmark_filter=postgres:1)
// for a first refresh of that kind. The repeats run both sides on one processor (On_One_Processor): the
// worker's side alone paid, in some processes, for a processor the host slowed or had to wake.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/orders/order_rows.h"
#include "core/trucks/truck_rows.h"
#include "dispatch/planning/plan.h"
#include "dispatch/planning/plan_refresh.h"
#include "orders/supply/supply_rows.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kOrders = 1000;
constexpr int kTrucks = 300;
constexpr double kPlanStart = 46000.25; // 06:00 of the orders' day

struct Board {
    BenchDatabase bench;
    DestinationList plants;

    void activate() { bench.activate(); }

    explicit Board(DbKind kind) : bench(kind) {
        DbTransaction tx;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_PERIOD_DEF_ID"}, {1, "Plant 1", 1});
        Insert_Row("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 120.0});
        Put_Value_Line(3602, 0, QStringLiteral("Working"), {{QStringLiteral("ACTIVE"), true}});
        for (int o = 1; o <= kOrders; ++o) {
            const double next = kPlanStart + o / 2000.0;
            Insert_Row("XQ_ORDERS",
                       {"COR_PLANT", "COR_NUMBER", "COR_CUST_CODE", "COR_SITE", "COR_QNT", "COR_QNT_SUPP",
                        "COR_CURR_QNT", "COR_REMARK", "COR_STATUS", "COR_PROD_QTY", "COR_SCHEDULED_QTY",
                        "COR_PROD_QTY_SUPP", "COR_FREQ", "COR_MAX_LOAD_SIZE", "COR_REQ_PLANT",
                        "COR_DISPATCHER"},
                       {1, o, 1 + o % 50, o % 40, 60.0, 8.0 * (o % 7), 8.0, "pump at gate 2", 2, 60.0, 60.0,
                        8.0 * (o % 7), 15, 900, 1, 1});
            Insert_Row("XQ_ACTIVE_ORDER",
                       {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_ACTIVE", "ACO_NEXT_SUPP_REQ",
                        "ACO_REQ_DATE", "ACO_REQ_PLANT"},
                       {1, o, 1, "T", next, next + 0.02, 1});
        }
        for (int t = 1; t <= kTrucks; ++t) {
            Insert_Row("XQ_TRUCKS",
                       {"TRU_ID", "TRU_NO", "TRU_DEF_PLANT", "TRU_DEF_DISPATCHER", "TRU_NET_QNT"},
                       {t, QStringLiteral("T-%1").arg(t), 1, 1, 9.0});
            Insert_Row("XQ_TRC_WORK_PLAN",
                       {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DISPATCHER",
                        "TWP_DRIVER_NAME"},
                       {t, 0, t % 5, 1, 1, QStringLiteral("Driver %1").arg(t)});
        }
        tx.commit();
        TDestination_obj plant;
        plant.Btt_Plant = 1;
        plant.Dest_description = QStringLiteral("Plant 1");
        plants.append({QStringLiteral("1"), plant});
    }
};

Kind_Fixtures<Board> g_boards;

constexpr int kRounds = 21;

// The rows a refresh reads, each kind in one statement prepared once, with the columns the refresh
// reads: the queue rows with their orders and plant (the columns a plan takes of them), the trucks on the
// road, the stored loads, the trucks and their work plans, the sites and destinations the orders name
// (joined to those orders), the plant's name and clean-out time and its batch units' sums. Every value
// of every row is read.
PassCost bareReads(Bare_Sql& sql) {
    // The orders the plan takes, for the sites and destinations they name.
    const QString orders = QStringLiteral(
        "XQ_ACTIVE_ORDER A, XQ_ORDERS C, XQ_BR_PL where ACO_REQ_PLANT = ? and ACO_ACTIVE >= 'F' and "
        "ACO_PLANT = COR_PLANT and ACO_NUMBER = COR_NUMBER and B_P_NUM = ACO_REQ_PLANT and COR_STATUS < "
        "100 and ACO_NEXT_SUPP_REQ <= ? and ACO_NEXT_SUPP_REQ >= ?");
    const QVariantList ordersValues{1, kPlanStart + 1, kPlanStart};
    const std::pair<QString, QVariantList> statements[] = {
        {QStringLiteral(
             "select %1, %2, B_P_PERIOD_DEF_ID from XQ_ACTIVE_ORDER A, XQ_ORDERS C, XQ_BR_PL where "
             "ACO_REQ_PLANT = ? and ACO_ACTIVE >= 'F' and ACO_PLANT = COR_PLANT and ACO_NUMBER = "
             "COR_NUMBER and B_P_NUM = ACO_REQ_PLANT and COR_STATUS < 100 and ACO_NEXT_SUPP_REQ <= ? "
             "and ACO_NEXT_SUPP_REQ >= ? order by ACO_NEXT_SUPP_REQ, ACO_PLANT, ACO_NUMBER")
             .arg(Plan_Queue_Row_Shape().columnList(QStringLiteral("A")),
                  Plan_Order_Row_Shape().columnList(QStringLiteral("C"))),
         {1, kPlanStart + 1, kPlanStart}},
        {QStringLiteral(
             "select TWP_TRUCK_ID, TWP_LAST_RETURN, TWP_SD_QTY, TWP_NEXT_STATUS_TIME, TWP_SD_ORDER_PLANT, "
             "TWP_SD_ORDER_NUMBER, SHD_PHIS_PLANT, SHD_QNT, SHD_DATE, SHD_LOAD_NUM, SHD_SCHDLD_ON_SITE, "
             "SHD_EXPCTD_ON_SITE, SHD_ARRIVE, SHD_TOTAL_QTY_SUPP from XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK where "
             "TWP_SD_PLANT = SHD_PLANT and TWP_SD_NUMBER = SHD_NUMBER and TWP_SD_ORDER_NUMBER <> ? order by "
             "TWP_TRUCK_ID, TWP_SERIAL"),
         {0}},
        {QStringLiteral("select SLR_ORDER_PLANT, SLR_ORDER_NUM, SLR_REC_ID, SLR_SCHDLD_PLANT, "
                        "SLR_SCHDLD_START_LOAD, SLR_SCHDLD_ARRIVE_ON_SITE, SLR_SCHDLD_RET_TO_PLANT, "
                        "SLR_SCHDLD_TRUCK_ID, SLR_SPACING_FROM_PREV, SLR_SPACING_TO_NEXT from "
                        "XQ_SCHDLD_LOAD_REQ where SLR_REC_ID > ? order by SLR_ORDER_PLANT, SLR_ORDER_NUM, "
                        "SLR_REC_ID"),
         {0}},
        {QStringLiteral("select %1 from XQ_TRUCKS where TRU_ID > ? order by TRU_ID")
             .arg(Truck_Row_Shape().columnList()),
         {0}},
        {QStringLiteral(
             "select TWP_TRUCK_ID, TWP_SERIAL, TWP_PLANT, TWP_DISPATCHER, TWP_DRIVER_CODE, "
             "TWP_DRIVER_NAME, TWP_START_DATETIME, TWP_SCHDLD_START_DATETIME, TWP_SCHDLD_END_DATETIME "
             "from XQ_TRC_WORK_PLAN where TWP_STATUS < 100 and TWP_SERIAL > 0 and TWP_DATE = ? order "
             "by TWP_TRUCK_ID, TWP_SERIAL"),
         {double(int(kPlanStart))}},
        {QStringLiteral(
             "select distinct SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_DEFAULT_DIST_CUST, "
             "SITE_DEFAULT_DIST_CARR, SITE_MIRROR, SITE_DEFAULT_TRIP_TIME from XQ_SITES, ") +
             orders +
             QStringLiteral(" and SITE_ACC_BRANCH = coalesce(COR_WALKIN_BRANCH, 0) and SITE_ACCOUNT_NO = "
                            "COR_CUST_CODE and SITE_NUMBER = COR_SITE"),
         ordersValues},
        {QStringLiteral("select distinct DEST_WALKIN_NUM, DEST_ACCOUNT_NUM, DEST_SITE_NUM, DEST_NUMBER, "
                        "DEST_DEFAULT_DIST_CARR, DEST_DEFAULT_TRIP_TIME, DEST_MIRROR_SITE, DEST_WASHOUT_TIME "
                        "from XQ_SITE_DESTINATIONS, ") +
             orders +
             QStringLiteral(" and DEST_WALKIN_NUM = coalesce(COR_WALKIN_BRANCH, 0) and DEST_ACCOUNT_NUM = "
                            "COR_CUST_CODE and DEST_SITE_NUM = COR_SITE and DEST_NUMBER = "
                            "coalesce(COR_DESTINATION, 0)"),
         ordersValues},
        {QStringLiteral("select B_P_NAME, B_P_CLEAN_OUT_TIME from XQ_BR_PL where B_P_NUM = ?"), {1}},
        {QStringLiteral("select count(*), sum(BTU_LOAD_TIME), sum(BTU_UNIT_BATCH_TIME), "
                        "sum(BTU_SETUP_TIME_FOR_LOAD) from XQ_BATCH_UNITS where BTU_PLANT = ?"),
         {1}},
    };
    const qint64 before = sql.statements();
    QElapsedTimer timer;
    timer.start();
    for (const auto& [text, values] : statements)
        sql.readAll(text, values);
    return {timer.nsecsElapsed() / 1e9, double(sql.statements() - before)};
}

// The plan the dispatcher's screen holds over the board: its one plant, a day in frames of 15 minutes,
// and the refresh a screen runs (clear, period, then reading and recalculating on the worker).
struct BoardPlan {
    TXQ_Plan_obj plan;

    explicit BoardPlan(Board& board) {
        plan.current_dispatcher_Plan_obj = 1;
        plan.Plants_Lst_Plan_obj = &board.plants;
        plan.build_object();
        plan.Hours_Plan_obj = 24;
        plan.time_frame_length_plan_obj_mins = 15;
        plan.time_frame_length_Plan_obj = 15 / 1440.0;
        plan.Check_start_time = false;
    }
    // True when the refresh succeeded with every order and truck of the board.
    bool refresh(TPlan_Refresher& refresher) {
        plan.Do_Clear();
        plan.Start_DateTime_Plan_obj = DateTime(kPlanStart);
        plan.build_screen();
        const PlanRefreshResult result = refresher.runAndWait(&plan, {});
        return result.succeeded && plan.Active_orders_list_Plan_obj.size() == kOrders &&
               plan.Trucks_list_Plan_obj.size() == kTrucks;
    }
};

// The process's first refresh (fresh memory, the worker and its statements new) beside a first bare
// pass just before it, its statements prepared anew too; both once, after one bare pass that warms
// the server's cache. Registered first, so it runs before any other refresh of the process.
void BM_FirstRefresh(benchmark::State& state) {
    Board* board = g_boards.forRun(state);
    if (!board)
        return;
    double bareMs = 0, refreshMs = 0, bareStatements = 0, statements = 0;
    for (auto _ : state) {
        {
            Bare_Sql warm;
            bareReads(warm);
        }
        Bare_Sql bare;
        const PassCost cost = bareReads(bare);
        bareMs = cost.seconds * 1e3;
        bareStatements = cost.statements;
        BoardPlan plan(*board);
        const qint64 before = TQZRZQQuery::statementCount();
        QElapsedTimer timer;
        timer.start();
        TPlan_Refresher refresher;
        if (!plan.refresh(refresher))
            state.SkipWithError("the refresh failed");
        refreshMs = timer.nsecsElapsed() / 1e6;
        statements = double(TQZRZQQuery::statementCount() - before);
    }
    state.counters["bare_ms"] = bareMs;
    state.counters["first_refresh_ms"] = refreshMs;
    state.counters["ratio"] = refreshMs / bareMs;
    state.counters["stmts_per_refresh"] = statements;
    state.counters["bare_stmts_per_refresh"] = bareStatements;
}
BENCHMARK(BM_FirstRefresh)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlanRefresh(benchmark::State& state) {
    Board* board = g_boards.forRun(state);
    if (!board)
        return;
    BoardPlan plan(*board);
    // Before the refresher's worker starts, so it inherits the processor.
    const On_One_Processor oneProcessor;
    TPlan_Refresher refresher;
    // The server's cache, the bare statements and the worker's connection warm for both.
    Bare_Sql bare;
    bareReads(bare);
    plan.refresh(refresher);
    Report_Median_Beside_Bare(
        state, "refresh", kRounds,
        [&](int, qint64* statements) {
            *statements = qint64(bareReads(bare).statements);
            return 1;
        },
        [&](int) {
            if (!plan.refresh(refresher))
                state.SkipWithError("the refresh failed");
            return 1;
        });
}
BENCHMARK(BM_PlanRefresh)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QCoreApplication>(argc, argv, [] { g_boards.clear(); });
}

// One refresh of a delivery plan over the board's data (1,000 active orders, 300 trucks of one plant):
// the orders read and their loads laid out, the trucks read with their shifts and the plan
// recalculated, on the kept worker thread, beside the bare reads of the same rows in the same run, on
// each database kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "dispatch/planning/plan.h"
#include "dispatch/planning/plan_refresh.h"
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

// The rows a refresh reads, each statement once, every value read.
PassCost bareReads() {
    const QString start = QString::number(kPlanStart, 'f', 6), end = QString::number(kPlanStart + 1, 'f', 6);
    const QString statements[] = {
        QStringLiteral(
            "select * from XQ_ACTIVE_ORDER, XQ_ORDERS, XQ_BR_PL where ACO_REQ_PLANT = 1 and "
            "ACO_ACTIVE >= 'F' and ACO_PLANT = COR_PLANT and ACO_NUMBER = COR_NUMBER and B_P_NUM = "
            "ACO_REQ_PLANT and COR_STATUS < 100 and ACO_NEXT_SUPP_REQ <= %1 and ACO_NEXT_SUPP_REQ >= %2 "
            "order by ACO_NEXT_SUPP_REQ, ACO_PLANT, ACO_NUMBER")
            .arg(end, start),
        QStringLiteral(
            "select TWP_TRUCK_ID, TWP_LAST_RETURN, TWP_SD_QTY, TWP_NEXT_STATUS_TIME, SHD_PHIS_PLANT, "
            "SHD_QNT, SHD_DATE from XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK where TWP_SD_PLANT = SHD_PLANT and "
            "TWP_SD_NUMBER = SHD_NUMBER and TWP_SD_ORDER_NUMBER <> 0"),
        QStringLiteral("select * from XQ_SCHDLD_LOAD_REQ where SLR_REC_ID > 0 order by SLR_ORDER_PLANT, "
                       "SLR_ORDER_NUM, SLR_REC_ID"),
        QStringLiteral("select * from XQ_TRUCKS order by TRU_ID"),
        QStringLiteral(
            "select * from XQ_TRC_WORK_PLAN where TWP_STATUS < 100 and TWP_SERIAL > 0 and TWP_DATE = %1 "
            "order by TWP_TRUCK_ID, TWP_SERIAL")
            .arg(int(kPlanStart)),
    };
    DbBinding b(ZQ_DATABASE_OBJECT());
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : statements) {
        QSqlQuery q(b.database());
        q.setForwardOnly(true);
        q.exec(sql);
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
    return {timer.nsecsElapsed() / 1e9, double(std::size(statements))};
}

void BM_PlanRefresh(benchmark::State& state) {
    Board* board = g_boards.forRun(state);
    if (!board)
        return;
    TXQ_Plan_obj plan;
    plan.current_dispatcher_Plan_obj = 1;
    plan.Plants_Lst_Plan_obj = &board->plants;
    plan.build_object();
    plan.Hours_Plan_obj = 24;
    plan.time_frame_length_plan_obj_mins = 15;
    plan.time_frame_length_Plan_obj = 15 / 1440.0;
    plan.Check_start_time = false;
    TPlan_Refresher refresher;
    bareReads(); // the server's cache warm for both
    const PassCost bare = bareReads();
    Report_Beside_Bare(state, "refresh", bare, [&] {
        plan.Do_Clear();
        plan.Start_DateTime_Plan_obj = DateTime(kPlanStart);
        plan.build_screen();
        const PlanRefreshResult result = refresher.runAndWait(&plan, {});
        if (!result.succeeded || plan.Active_orders_list_Plan_obj.size() != kOrders ||
            plan.Trucks_list_Plan_obj.size() != kTrucks)
            state.SkipWithError("the refresh failed");
        return 1;
    });
}
BENCHMARK(BM_PlanRefresh)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QCoreApplication>(argc, argv, [] { g_boards.clear(); });
}

// One background refresh of the dispatch board with 1,000 active orders and 300 trucks: the worker's
// run (due orders reactivated, the orders and trucks shadows reopened, the messages counted) on a
// thread of its own, and the main thread's exchange (the refreshed rows put under the grid's model),
// each beside the bare reads of the same statements in the same run, on each database kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "dispatch/board/board_data.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

constexpr int kOrders = 1000;
constexpr int kTrucks = 300;

// The statements of the shipped views for dispatcher 1.
const QString kOrdersSql = QStringLiteral(
    "select ACO_PLANT, ACO_NUMBER, ACO_REQ_PLANT, ACO_NEXT_SUPP_REQ, ACO_CALC_PRIORITY, COR_PLANT, "
    "COR_NUMBER, "
    "COR_CUST_CODE, NAME, CST_PHONE, CST_PHONE_2, COR_SITE, COR_DESTINATION, COR_REQ_PLANT, COR_PRIORITY, "
    "COR_QNT, "
    "COR_QNT_SUPP, COR_CURR_QNT, COR_PROD_QTY, COR_PROD_QTY_SUPP, COR_WALKIN_BRANCH, COR_REMARK from "
    "XQ_ACTIVE_ORDER join XQ_ORDERS on COR_PLANT = ACO_PLANT and COR_NUMBER = ACO_NUMBER left join "
    "XQ_SUP_CUS on "
    "SUPPLIER_CUSTOMER_CODE = COR_CUST_CODE where ACO_DISPATCHER = 1 and ACO_ACTIVE = 'T' order by "
    "ACO_NEXT_SUPP_REQ, ACO_PLANT, ACO_NUMBER");
const QString kTrucksSql = QStringLiteral(
    "select TWP_TRUCK_ID, TWP_SERIAL, TWP_STATUS, TWP_PLANT, TWP_DRIVER_NAME, TWP_NEXT_STATUS_TIME, "
    "TWP_ORDER_PLANT, TWP_ORDER_NUMBER, TWP_SD_PLANT, TWP_SD_NUMBER from XQ_TRC_WORK_PLAN where TWP_SERIAL = "
    "0 "
    "and TWP_DISPATCHER = 1 order by TWP_TRUCK_ID");
// The worker first asks whether an order of the dispatcher's has come due (none has here: every order
// is active), so the bare reads ask it too.
const QString kDueOrdersSql =
    QStringLiteral("select count(*) from XQ_ACTIVE_ORDER where ACO_DISPATCHER = 1 and "
                   "ACO_ACTIVE = 'F' and ACO_NEXT_SUPP_REQ < 46000");
const QString kMessagesSql = QStringLiteral("select count(*) from XQ_MESSAGES where (MSG_DESTINATION = 1 or "
                                            "MSG_DESTINATION = 0) and MSG_TO_DO_DATE < "
                                            "46000 and MSG_STATUS = 0");

struct Board {
    BenchDatabase bench;

    void activate() { bench.activate(); }

    explicit Board(DbKind kind) : bench(kind) {
        DbTransaction tx;
        for (int c = 1; c <= 50; ++c)
            Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CST_PHONE"},
                       {c, QStringLiteral("Customer %1").arg(c), "T", "03-5550000"});
        for (int o = 1; o <= kOrders; ++o) {
            Insert_Row("XQ_ORDERS",
                       {"COR_PLANT", "COR_NUMBER", "COR_CUST_CODE", "COR_SITE", "COR_QNT", "COR_QNT_SUPP",
                        "COR_CURR_QNT", "COR_REMARK"},
                       {1, o, 1 + o % 50, o % 40, 60.0, 8.0 * (o % 7), 8.0, "pump at gate 2"});
            Insert_Row("XQ_ACTIVE_ORDER",
                       {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_ACTIVE", "ACO_NEXT_SUPP_REQ",
                        "ACO_REQ_PLANT"},
                       {1, o, 1, "T", 46000.25 + o / 2000.0, 1});
        }
        for (int t = 1; t <= kTrucks; ++t)
            Insert_Row("XQ_TRC_WORK_PLAN",
                       {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DISPATCHER",
                        "TWP_DRIVER_NAME"},
                       {t, 0, t % 5, 1, 1, QStringLiteral("Driver %1").arg(t)});
        tx.commit();
    }
};

Kind_Fixtures<Board> g_boards;

// The bare reads of one refresh: the due orders' count, both statements and the message count, every
// value read once.
PassCost bareRefresh() {
    DbBinding b(ZQ_DATABASE_OBJECT());
    QElapsedTimer timer;
    timer.start();
    for (const QString& sql : {kDueOrdersSql, kOrdersSql, kTrucksSql, kMessagesSql}) {
        QSqlQuery q(b.database());
        q.setForwardOnly(true);
        q.exec(sql);
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
    }
    return {timer.nsecsElapsed() / 1e9, 4};
}

// The worker's run on the board's worker thread, as the board hands it over and takes the shadows back.
// The thread and its connection are made by the board's first refresh and kept for the board's life:
// the first run, which makes them, is left out as the bare reads' first run is. The bare reads and the
// runs are timed in turns and compared by their medians, so a busy moment of the machine weighs on
// neither alone.
constexpr int kRounds = 31;

void BM_RefreshWorker(benchmark::State& state) {
    if (!g_boards.forRun(state))
        return;
    // Before the worker's thread starts, so it inherits the processor.
    const On_One_Processor oneProcessor;
    TQZRZQQuery orders, trucks;
    orders.setSqlText(kOrdersSql);
    trucks.setSqlText(kTrucksSql);
    BoardRefreshWorker worker;
    const auto refresh = [&] {
        BoardRefreshJob job;
        job.dispatcher = 1;
        job.userId = 1;
        job.shadows = {&orders, &trucks};
        worker.Run_And_Wait(job);
        return job.succeeded && orders.RecordCount() == kOrders && trucks.RecordCount() == kTrucks;
    };
    bareRefresh(); // the server's cache warm for both
    refresh();
    Report_Median_Beside_Bare(
        state, "refresh", kRounds,
        [](int, qint64* statements) {
            *statements = qint64(bareRefresh().statements);
            return 1;
        },
        [&](int) {
            if (!refresh())
                state.SkipWithError("the refresh failed");
            return 1;
        });
}
BENCHMARK(BM_RefreshWorker)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond)->Iterations(1);

// The main thread's share: the refreshed datasets put under new grid models, the first screen drawn
// from them.
void BM_RefreshExchange(benchmark::State& state) {
    if (!g_boards.forRun(state))
        return;
    TQZRZQQuery orders, trucks;
    orders.setSqlText(kOrdersSql);
    trucks.setSqlText(kTrucksSql);
    orders.Open();
    trucks.Open();
    QTableView ordersGrid, trucksGrid;
    ordersGrid.resize(900, 600);
    trucksGrid.resize(300, 600);
    bareRefresh();
    const PassCost bare = bareRefresh();
    Report_Beside_Bare(state, "exchange", bare, [&] {
        for (auto [query, grid] : {std::pair{&orders, &ordersGrid}, std::pair{&trucks, &trucksGrid}}) {
            auto* old = grid->model();
            auto* source = new QueryTableModel(query, grid);
            grid->setModel(source);
            delete old;
            for (int r = 0; r < 30; ++r)
                for (int c = 0; c < source->columnCount(); ++c)
                    benchmark::DoNotOptimize(source->data(source->index(r, c)));
        }
        return 1;
    });
}
BENCHMARK(BM_RefreshExchange)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QApplication>(argc, argv, [] { g_boards.clear(); });
}

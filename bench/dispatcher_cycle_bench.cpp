// The dispatcher's share of one plant cycle with a full plant: 500 due orders of automatic mode, 200
// free trucks and 100 or 1,000 waiting load requests that fill the plant's quarter hour, so the pass
// reads everything and writes nothing, as on a busy morning. The cycle runs the docket step (nothing
// produced), the dispatcher step (finished orders, reactivation, due trucks, automatic dispatch) and the
// work plan's history. Against it, timed in turns in the same run on the same kind of database, the
// bare SQL reads and writes that cycle needs through Qt's own prepared statements. The batch units'
// database interface is not part of it: it needs the units' tabs of the plant program's main form.
// Reported as medians of five rounds of one cycle, on each kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/types/datetime.h"
#include "core/values/value_readers.h"
#include "plant/dispatcher_step.h"
#include "plant/ship_dockets.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPlant = 1, kDispatcher = 1;
constexpr int kOrders = 500, kTrucks = 200, kUnits = 10;
constexpr int kRounds = 5;

struct Plant {
    BenchDatabase bench;
    const DateTime now = DateTime::encode(2026, 2, 2, 7);
    const std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(now.toQDateTime());
    int waiting = 0;

    void activate() {
        bench.activate();
        appContext().setClock(clock);
        Reset_Value_Readers();
    }

    explicit Plant(DbKind kind) : bench(kind) {
        Set_Value_Err_Msg_Mode(1);
        appContext().setClock(clock);
        DbTransaction tx;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_ZONE"}, {kPlant, 1, 1});
        for (int u = 1; u <= kUnits; ++u)
            Insert_Row("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"},
                       {kPlant, u, 20.0});
        for (int t = 1; t <= kTrucks; ++t) {
            Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"},
                       {t, QStringLiteral("T-%1").arg(t), 10.0});
            Insert_Row(
                "XQ_TRC_WORK_PLAN",
                {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DISPATCHER", "TWP_LAST_RETURN",
                 "TWP_DATE", "TWP_ORDER_PLANT", "TWP_ORDER_NUMBER"},
                {t, 0, 0, kPlant, kDispatcher, now.addDays(-t / 1440.0).days(), now.datePart().days(), 0, 0});
        }
        for (int o = 1; o <= kOrders; ++o) {
            Insert_Row("XQ_ORDERS",
                       {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_ITEM",
                        "COR_PROD_ITEM", "COR_QNT", "COR_CURR_QNT", "COR_ACTIVE", "COR_AUTO_DISPATCH_MODE",
                        "COR_REQ_PLANT", "COR_STATUS", "COR_FREQ"},
                       {kPlant, o, kDispatcher, now.addDays(0.02).days(), "B30", "B30", 30.0, 30.0, "T", "A",
                        kPlant, 10, 0});
            Insert_Row("XQ_ACTIVE_ORDER",
                       {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                        "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
                       {kPlant, o, kDispatcher, now.addDays(0.02).days(), kPlant, now.addDays(-0.001).days(),
                        o, "T"});
        }
        tx.commit();
    }

    // Waiting requests of other trucks and orders, due now: the plant has no room left.
    void setWaiting(int count) {
        if (count == waiting)
            return;
        DbTransaction tx;
        Exec_Sql(QStringLiteral("delete from XQ_SHD_TEMP"));
        for (int r = 1; r <= count; ++r)
            Insert_Row("XQ_SHD_TEMP",
                       {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_PHYSICAL_NUM", "SDT_REQ_DATE",
                        "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT_PROD", "SDT_TRUCK_NO", "SDT_STATUS",
                        "SDT_SHD_CREATED", "SDT_SHD_NUM"},
                       {kDispatcher + 1, r, kPlant, 0, now.days(), 9, r, 8.0, QStringLiteral("X-%1").arg(r),
                        0, "T", 0});
        tx.commit();
        waiting = count;
    }
};

Kind_Fixtures<Plant> g_plants;

// The bare reads and writes of one cycle.
int bareCycle(const Plant& p, qint64* statements) {
    Bare_Sql sql;
    const double now = p.now.days();
    sql.readAll(QStringLiteral("select * from XQ_SHD_TEMP where SDT_SHD_CREATED = 'F' and SDT_SHD_NUM > 0"
                               " order by SDT_DISPATCHER, SDT_DATE"));
    QSqlQuery& rows =
        sql.run(QStringLiteral("select ACO_PLANT, ACO_NUMBER, ACO_NEXT_SUPP_REQ from XQ_ACTIVE_ORDER"
                               " where ACO_DISPATCHER = ? and ACO_ACTIVE = 'T'"),
                {kDispatcher});
    QList<int> orders;
    while (rows.next())
        orders << rows.value(1).toInt();
    rows.finish();
    for (int o : orders)
        sql.readAll(QStringLiteral("select COR_ACTIVE, COR_REQ_DATE from XQ_ORDERS where COR_PLANT = ? and"
                                   " COR_NUMBER = ?"),
                    {kPlant, o});
    sql.run(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'T' where ACO_DISPATCHER = ? and"
                           " ACO_ACTIVE = 'F' and ACO_NEXT_SUPP_REQ < ?"),
            {kDispatcher, now + 0.02});
    sql.readAll(
        QStringLiteral("select TWP_TRUCK_ID, TWP_PLANT, TWP_ORDER_PLANT, TWP_ORDER_NUMBER, TRU_NO,"
                       " TRU_NET_QNT from XQ_TRC_WORK_PLAN, XQ_TRUCKS where TRU_ID = TWP_TRUCK_ID and"
                       " TWP_DISPATCHER = ? and TWP_STATUS = 0 and TWP_SERIAL = 0 order by TWP_LAST_RETURN"),
        {kDispatcher});
    sql.readAll(QStringLiteral("select * from XQ_ACTIVE_ORDER, XQ_ORDERS where COR_PLANT = ACO_PLANT and"
                               " COR_NUMBER = ACO_NUMBER and ACO_DISPATCHER = ? and ACO_NEXT_SUPP_REQ < ?"
                               " order by ACO_CALC_PRIORITY"),
                {kDispatcher, now + 0.003472});
    for (int i = 0; i < orders.size(); ++i) {
        sql.readAll(QStringLiteral("select sum(SDT_QNT_PROD) from XQ_SHD_TEMP where SDT_REQ_PLANT = ? and"
                                   " SDT_STATUS = 0 and SDT_REQ_DATE <= ?"),
                    {kPlant, now + 0.01});
        sql.readAll(
            QStringLiteral("select sum(BTU_PROD_QNT_PER_HOUR) from XQ_BATCH_UNITS where BTU_PLANT = ?"),
            {kPlant});
    }
    sql.run(
        QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = 100 where TWP_SERIAL > 0 and TWP_DATE < ?"),
        {p.now.datePart().days()});
    sql.readAll(QStringLiteral("select * from XQ_TRC_WORK_PLAN where TWP_STATUS = 100"));
    sql.run(QStringLiteral("delete from XQ_TRC_WORK_PLAN where TWP_STATUS > 100"));
    *statements = sql.statements();
    return 1;
}

void BM_DispatcherCycle(benchmark::State& state) {
    Plant* p = g_plants.forRun(state);
    if (!p)
        return;
    p->setWaiting(int(state.range(1)));
    Report_Median_Beside_Bare(
        state, "cycle", kRounds, [p](int, qint64* statements) { return bareCycle(*p, statements); },
        [p](int) {
            benchmark::DoNotOptimize(Do_Shd(kPlant, false));
            Dispatcher_Step(kDispatcher, false);
            Move_Work_Plan_To_History({});
            return 1;
        });
    TQZRZQQuery check;
    check.setSqlText(QStringLiteral("select count(*) from XQ_SHD_TEMP"));
    check.Open();
    if (check.value(0).toInt() != p->waiting)
        state.SkipWithError("the full plant was given a load");
}
BENCHMARK(BM_DispatcherCycle)
    ->ArgNames({"postgres", "waiting"})
    ->ArgsProduct({{0, 1}, {100, 1000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_plants.clear(); });
}

// Advancing 5,000 trucks one status each, against the bare SQL reads and writes that one advance
// needs through Qt's own prepared statements (the truck's row with its docket read, the truck and the
// docket updated, in one transaction) on 5,000 other trucks, timed in turns in the same run on the
// same kind of database, on each kind; medians of five rounds of 1,000 advances.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/truck_status.h"
#include "core/runtime/app_context.h"
#include "core/values/value_readers.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTrucks = 10000;

// A fresh database with the status chain and kTrucks trucks in status 1, each carrying a docket.
struct Road {
    BenchDatabase bench;

    void activate() {
        bench.activate();
        Reset_Value_Readers();
        Reset_Dm_additions();
        Reset_Dispatch_Settings();
    }

    explicit Road(DbKind kind) : bench(kind) {
        Reset_Value_Readers();
        Reset_Dm_additions();
        Reset_Dispatch_Settings();

        // Every field of the lines, as an installation has them.
        for (int line : {1, 2})
            Put_Value_Line(kTruckStatusTable, line, line == 1 ? "Loading" : "To site",
                           {{"NEXT_STATUS", line + 1},
                            {"SHIP_DOCK_STATUS", line == 1 ? 1 : 4},
                            {"UPDATE_FIELDS", line == 1 ? "SHD_LEAVE_PLANT" : ""},
                            {"RETURNED_TO_PLANT", false},
                            {"EXPECTED_TIME_TO_END", 1800},
                            {"EXPECTED_TIME_CALC_METHOD", 0},
                            {"UPDATE_EXPCTD_FIELDS", line == 2 ? "SHD_EXPCTD_ON_SITE" : ""},
                            {"UPDATE_SCHDLD_FIELDS", ""},
                            {"LOCATION_NS_FN", ""},
                            {"LOCATION_EW_FN", ""}});
        DbTransaction tx;
        for (int t = 1; t <= kTrucks; ++t) {
            Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_STATUS"},
                       {1, t, 1, 1001});
            Insert_Row("XQ_TRC_WORK_PLAN",
                       {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_QTY", "TWP_SD_PLANT",
                        "TWP_SD_NUMBER", "TWP_NEXT_STATUS_TIME", "TWP_LAST_RETURN"},
                       {t, 0, 1, 1, 8.0, 1, t, 46000.5, 46000.6});
        }
        tx.commit();
    }
};

Kind_Fixtures<Road> g_roads;

constexpr int kRounds = 5;
constexpr int kPerRound = kTrucks / 2 / kRounds;

// The baseline: one advance as bare prepared statements in one transaction (the truck's row with its
// docket read, the truck and the docket updated), on the second half of the trucks.
int bareAdvances(int round, qint64* statements) {
    Bare_Sql sql;
    const int first = kTrucks / 2 + round * kPerRound + 1;
    for (int truck = first; truck < first + kPerRound; ++truck) {
        sql.begin();
        // The columns the advance reads: the docket's plant and status, the truck's step and load.
        QSqlQuery& read =
            sql.run("select SHD_STATUS, TWP_STATUS, TWP_SD_PLANT, TWP_SD_NUMBER, "
                    "TWP_NEXT_STATUS_TIME, TWP_LAST_RETURN, SHD_PHIS_PLANT, TWP_PLANT, TWP_SD_QTY,"
                    " TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER"
                    " from XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK where SHD_PLANT = TWP_SD_PLANT and "
                    "SHD_NUMBER = TWP_SD_NUMBER"
                    " and TWP_TRUCK_ID = ? and TWP_SERIAL = 0",
                    {truck});
        read.next();
        const int status = read.value(0).toInt();
        const double next = read.value(4).toDouble();
        const double last = read.value(5).toDouble();
        for (int c = 6; c < 11; ++c)
            benchmark::DoNotOptimize(read.value(c));
        read.finish();
        sql.run("update XQ_TRC_WORK_PLAN set TWP_NEXT_STATUS_TIME = ?, TWP_LAST_RETURN = ?, TWP_STATUS = ?"
                " where TWP_TRUCK_ID = ? and TWP_SERIAL = 0",
                {46001.0, last + (46000.9 - next), 2, truck});
        sql.run("update XQ_SHIP_DOCK set SHD_STATUS = ?, SHD_LEAVE_PLANT = ?, SHD_EXPCTD_ON_SITE = ?"
                " where SHD_PLANT = ? and SHD_NUMBER = ? and SHD_STATUS%1000 = ?",
                {status - status % 10 + 4, 46000.9, 46001.0, 1, truck, status % 1000});
        sql.commit();
    }
    *statements = sql.statements();
    return kPerRound;
}

// Advances on the first half of the trucks, beside the bare advances on the second half.
void BM_AdvanceTruckStatus(benchmark::State& state) {
    if (!g_roads.forRun(state))
        return;
    const DateTime event = Now();
    Report_Median_Beside_Bare(state, "advance", kRounds, bareAdvances, [event](int round) {
        const int first = round * kPerRound + 1;
        for (int truck = first; truck < first + kPerRound; ++truck)
            benchmark::DoNotOptimize(Advance_Truck_Status(truck, 0, 0, 0, event, false));
        return kPerRound;
    });
    TQZRZQQuery check;
    check.setSqlText("select count(*) from XQ_SHIP_DOCK where SHD_STATUS = 1004");
    check.Open();
    if (check.value(0).toInt() != kTrucks)
        state.SkipWithError("not every docket moved");
}
BENCHMARK(BM_AdvanceTruckStatus)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_roads.clear(); });
}

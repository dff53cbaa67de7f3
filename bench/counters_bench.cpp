// Document numbers per second beside the bare single-row update they are built on, measured in the
// same run on a fresh database of each kind (PostgreSQL when SOVRANE_TEST_PG names a server).

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/records/counters.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {

Kind_Fixtures<BenchDatabase> g_installations;

// Baseline: the one update a number needs, without reading the value back.
void BareUpdate(benchmark::State& state) {
    if (!g_installations.forRun(state))
        return;
    {
        TQZRZQQuery q;
        q.setSqlText("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) VALUES (1, 12, 0)"
                     " ON CONFLICT (BRANCH, COUNTER_TYPE) DO NOTHING");
        q.ExecSQL();
    }
    for (auto _ : state) {
        TQZRZQQuery q;
        q.setSqlText("UPDATE XQ_COUNTERS SET COUNTER_VALUE = COUNTER_VALUE + 1 WHERE BRANCH = :B AND "
                     "COUNTER_TYPE = :T");
        q.ParamByName("B").setAsInteger(1);
        q.ParamByName("T").setAsInteger(12);
        benchmark::DoNotOptimize(q.ExecSQL());
    }
    state.SetItemsProcessed(state.iterations());
}

void NextCounter(benchmark::State& state) {
    if (!g_installations.forRun(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Next_Counter(1, CounterType::Dockets));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BareUpdate)->Apply(On_Both_Kinds)->UseRealTime();
BENCHMARK(NextCounter)->Apply(On_Both_Kinds)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_installations.clear(); });
}

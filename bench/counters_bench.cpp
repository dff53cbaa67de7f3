// Document numbers per second beside the bare single-row update they are built on, measured in the
// same run on a fresh database of each kind (PostgreSQL when SOVRANE_TEST_PG names a server).

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/records/counters.h"
#include "testsupport/bench_db.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// One installation per kind for the whole run, made by the first benchmark on it.
std::map<DbKind, std::unique_ptr<BenchDatabase>> g_installations;

void install(DbKind kind) {
    auto& slot = g_installations[kind];
    if (!slot)
        slot = std::make_unique<BenchDatabase>(kind);
    slot->activate();
}

// Baseline: the one update a number needs, without reading the value back.
void BareUpdate(benchmark::State& state) {
    const auto kind = Bench_Kind(state);
    if (!kind)
        return;
    install(*kind);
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
    const auto kind = Bench_Kind(state);
    if (!kind)
        return;
    install(*kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(Next_Counter(1, CounterType::Dockets));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BareUpdate)->Apply(On_Both_Kinds)->UseRealTime();
BENCHMARK(NextCounter)->Apply(On_Both_Kinds)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_installations.clear();
    return 0;
}

// A prefix LIKE on an indexed text column (the item code of 200,000 items, as a user's own SQL searches
// it) through the query class, against the bare QSqlQuery of the same statement in the same run, on
// each database kind. On SQLite the bare statement reads the whole index (the Unicode-aware like()
// turns SQLite's own shortcut off); the query class should seek in it.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "testsupport/bench_db.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 200000;
// Codes starting with it: C1234, C12340 to C12349, C123400 to C123499 (111 items).
const char* const kPrefix = "c1234%";

struct Fixture {
    BenchDatabase bench;

    void activate() { bench.activate(); }
    explicit Fixture(DbKind kind) : bench(kind, true) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("insert into XQ_ITEMS (ITEM_CODE, DESCRIPTION) with recursive N(X) as "
                                    "(select 1 union all select X + 1 from N where X < %1) "
                                    "select 'C' || X, 'Item ' || X from N")
                         .arg(kRows));
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// The baseline: the same statement with the pattern written in, every column of every row read.
void BM_BarePrefixSearch(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    Bare_Select_Pass(state,
                     QStringLiteral("select * from XQ_ITEMS where ITEM_CODE LIKE '%1' order by ITEM_CODE")
                         .arg(QLatin1String(kPrefix)));
}
BENCHMARK(BM_BarePrefixSearch)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

// The query class with the pattern bound, the rows read into its dataset.
void BM_PrefixSearch(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select * from XQ_ITEMS where ITEM_CODE LIKE :P order by ITEM_CODE"));
        q.ParamByName(QStringLiteral("P")).setAsString(QLatin1String(kPrefix));
        q.Open();
        rows = q.RecordCount();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PrefixSearch)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}

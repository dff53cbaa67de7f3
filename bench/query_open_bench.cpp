// Opening a 10,000-row query into the dataset (every row read into memory, fields typed, a grid
// model on top), reported per 1,000 rows, against a bare QSqlQuery read of the same rows in the
// same run, on each database kind: the dataset must stay a small factor above the bare read so a big
// grid opens at once.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "testsupport/bench_db.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 10000;
const char* const kSelect = "select ID, NAME, QTY, AT_DATE, NOTE from B_ROWS order by ID";

struct Fixture {
    BenchDatabase bench;

    void activate() { bench.activate(); }

    explicit Fixture(DbKind kind) : bench(kind, false) {
        TQZRZQQuery q;
        q.setSqlText("create table B_ROWS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), QTY DOUBLE PRECISION, "
                     "AT_DATE DOUBLE PRECISION, NOTE VARCHAR(80))");
        q.ExecSQL();
        DbTransaction t;
        q.setSqlText("insert into B_ROWS values (:ID, :NAME, :QTY, :AT, :NOTE)");
        for (int i = 0; i < kRows; ++i) {
            q.ParamByName("ID").setAsInteger(i);
            q.ParamByName("NAME").setAsString(QStringLiteral("Customer %1").arg(i));
            q.ParamByName("QTY").setAsFloat(i * 0.25);
            q.ParamByName("AT").setAsFloat(45658.0 + i / 1000.0);
            q.ParamByName("NOTE").setAsString(QStringLiteral("a note of some length for row %1").arg(i));
            q.ExecSQL();
        }
        t.commit();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// Time per 1,000 rows: the counter is the iteration rate scaled to 1,000 of the query's rows, inverted.
void perThousandRows(benchmark::State& state) {
    state.counters["s_per_1000_rows"] = benchmark::Counter(
        double(kRows) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the same rows through a bare forward-only QSqlQuery, every value fetched once.
void BM_BareQSqlQueryRead(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    DbBinding b(ZQ_DATABASE_OBJECT());
    const QSqlDatabase db = b.database();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QString::fromLatin1(kSelect));
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 5; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
    perThousandRows(state);
}
BENCHMARK(BM_BareQSqlQueryRead)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

// The dataset opened for a grid: rows in memory, the model reset, the first screen of cells read.
void BM_DatasetOpenForGrid(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    for (auto _ : state) {
        TQZRZQQuery q;
        QueryTableModel model(&q);
        q.setSqlText(QString::fromLatin1(kSelect));
        q.Open();
        if (model.rowCount() != kRows)
            state.SkipWithError("wrong row count");
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
    }
    perThousandRows(state);
}
BENCHMARK(BM_DatasetOpenForGrid)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}

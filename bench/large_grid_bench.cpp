// A list screen over 100,000 rows of 12 columns: the dataset re-opened under a grid model and
// scrolled to its last rows, and a lookup column read over every row, each beside the bare SQL that
// gives the same values in the same run, on each database kind. BM_FirstOpen runs first and alone
// reports the process's first open, which takes fresh memory (the repeats reuse it), with the
// bytes the open kept per row against the raw size of the row's values. Run one kind per process
// (--benchmark_filter=postgres:1) for a first open of that kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/db/row_store.h"
#include "testsupport/bench_db.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {
constexpr int kRows = 100000;
constexpr int kLookupRows = 2000;
constexpr int kColumns = 12;
constexpr int kScreenRows = 40;
const char* const kSelect = "select ID, NAME, QTY, AT_DATE, NOTE, CUST, PRICE, CITY, STATUS, TRUCK, "
                            "AMOUNT, REF from B_GRID order by ID";
// The dataset's own columns and the looked-up name, as the lookup column's dataset holds them.
const char* const kJoin =
    "select g.ID, g.CUST, c.CUST_NAME from B_GRID g left join B_CUST c on c.CUST_NO = g.CUST "
    "order by g.ID";

struct Fixture {
    BenchDatabase bench;

    // Filled by the server itself, so building the rows leaves nothing in this process's heap.
    void activate() { bench.activate(); }

    explicit Fixture(DbKind kind) : bench(kind, false) {
        TQZRZQQuery q;
        q.setSqlText("create table B_GRID (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), QTY DOUBLE PRECISION, "
                     "AT_DATE DOUBLE PRECISION, NOTE VARCHAR(80), CUST INTEGER, PRICE DOUBLE PRECISION, "
                     "CITY VARCHAR(30), STATUS INTEGER, TRUCK VARCHAR(10), AMOUNT BIGINT, REF VARCHAR(20))");
        q.ExecSQL();
        q.setSqlText("create table B_CUST (CUST_NO INTEGER PRIMARY KEY, CUST_NAME VARCHAR(40))");
        q.ExecSQL();
        q.setSqlText(
            QStringLiteral(
                "insert into B_GRID with recursive n(i) as (select 0 union all select i + 1 from n "
                "where i < %1) select i, 'Customer ' || i, i * 0.25, 45658.0 + i / 1000.0, "
                "'a note of some length for row ' || i, i %% %2, 12.5 + i %% 7, 'City ' || (i %% 50), "
                "i %% 5, 'T' || (i %% 300), i * 100, 'R-' || i from n")
                .arg(kRows - 1)
                .arg(kLookupRows)
                .replace(QLatin1String("%%"), QLatin1String("%")));
        q.ExecSQL();
        q.setSqlText(QStringLiteral("insert into B_CUST with recursive n(i) as (select 0 union all select "
                                    "i + 1 from n where i < %1) select i, 'Customer name ' || i from n")
                         .arg(kLookupRows - 1));
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// The heap in use and the blocks the dataset's row store has mapped beside it.
size_t memoryInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd + RowStore::mappedBytes();
}

int bareRead(const char* sql, int columns) {
    DbBinding b(ZQ_DATABASE_OBJECT());
    QSqlQuery q(b.database());
    q.setForwardOnly(true);
    q.exec(QString::fromLatin1(sql));
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

// The row's values at their own size: 4 bytes an INTEGER, 8 a BIGINT or a DOUBLE PRECISION, a text's
// characters (all one byte here); the average over the table.
double rawBytesPerRow() {
    constexpr int kFixed = 3 * 4 + 4 * 8; // ID, CUST, STATUS; QTY, AT_DATE, PRICE, AMOUNT
    DbBinding b(ZQ_DATABASE_OBJECT());
    QSqlQuery q(b.database());
    q.exec(
        "select avg(length(NAME) + length(NOTE) + length(CITY) + length(TRUCK) + length(REF)) from B_GRID");
    return q.next() ? kFixed + q.value(0).toDouble() : 0;
}

// Opens the dataset under a grid model and reads the first and the last screen of cells.
void openAndScroll(TQZRZQQuery& q, QAbstractItemModel& model, benchmark::State& state) {
    q.Open();
    if (model.rowCount() != kRows)
        state.SkipWithError("wrong row count");
    for (int r : {0, kRows - kScreenRows})
        for (int k = r; k < r + kScreenRows; ++k)
            for (int c = 0; c < model.columnCount(); ++c)
                benchmark::DoNotOptimize(model.data(model.index(k, c)));
}

// The first open of the process beside a bare read just before it; both once.
void BM_FirstOpen(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    double bareMs = 0, openMs = 0;
    size_t keptBytes = 0;
    for (auto _ : state) {
        bareRead(kSelect, kColumns); // the server's cache warm for both
        QElapsedTimer t;
        t.start();
        bareRead(kSelect, kColumns);
        bareMs = t.nsecsElapsed() / 1e6;
        TQZRZQQuery q;
        QueryTableModel model(&q);
        q.setSqlText(QString::fromLatin1(kSelect));
        const size_t before = memoryInUse();
        t.restart();
        openAndScroll(q, model, state);
        openMs = t.nsecsElapsed() / 1e6;
        keptBytes = memoryInUse() - before;
    }
    state.counters["bare_ms"] = bareMs;
    state.counters["first_open_ms"] = openMs;
    state.counters["ratio"] = openMs / bareMs;
    state.counters["bytes_per_row"] = double(keptBytes) / kRows;
    const double raw = rawBytesPerRow();
    state.counters["raw_bytes_per_row"] = raw;
    if (raw > 0)
        state.counters["memory_x_raw"] = double(keptBytes) / kRows / raw;
    else
        state.SkipWithError("raw row size not read");
}
BENCHMARK(BM_FirstOpen)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kRounds = 5;

// The grid re-opened and scrolled to its end, beside the same rows through a bare forward-only
// QSqlQuery, every value fetched once.
void BM_GridReopenAndScroll(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    TQZRZQQuery q;
    QueryTableModel model(&q);
    q.setSqlText(QString::fromLatin1(kSelect));
    Report_Median_Beside_Bare(
        state, "pass", kRounds,
        [&state](int, qint64* statements) {
            if (bareRead(kSelect, kColumns) != kRows)
                state.SkipWithError("wrong row count");
            *statements = 1;
            return 1;
        },
        [&](int) {
            openAndScroll(q, model, state);
            return 1;
        });
}
BENCHMARK(BM_GridReopenAndScroll)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

// A lookup column read over every row of an open dataset (the lookup dataset open as a screen holds
// it), beside a bare join giving the same names.
void BM_LookupColumnRead(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    auto names = std::make_shared<TQZRZQQuery>();
    names->setSqlText("select CUST_NO, CUST_NAME from B_CUST");
    names->Open();
    TQZRZQQuery q;
    q.setSqlText("select ID, CUST from B_GRID order by ID");
    q.addLookupField("CUST_NAME_L", "CUST", names, "CUST_NO", "CUST_NAME");
    q.Open();
    const int col = q.fieldIndex("CUST_NAME_L");
    Report_Median_Beside_Bare(
        state, "pass", kRounds,
        [&state](int, qint64* statements) {
            if (bareRead(kJoin, 3) != kRows)
                state.SkipWithError("wrong row count");
            *statements = 1;
            return 1;
        },
        [&](int) {
            q.Close();
            q.Open();
            int found = 0;
            for (int r = 0; r < q.RecordCount(); ++r)
                found += q.value(r, col).isNull() ? 0 : 1;
            if (found != kRows)
                state.SkipWithError("a lookup found nothing");
            return 1;
        });
}
BENCHMARK(BM_LookupColumnRead)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same open without the lookup column, so the column's own cost reads as the difference.
void BM_LookupBaseOpen(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    TQZRZQQuery q;
    q.setSqlText("select ID, CUST from B_GRID order by ID");
    for (auto _ : state) {
        q.Close();
        q.Open();
    }
}
BENCHMARK(BM_LookupBaseOpen)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}

// The docket view's list over 100,000 dockets: the range applied (its condition built, the view's
// statement assembled from its stored lines) and the list opened under a grid model with its first
// and last screen read, first open of the process included, beside the bare SQL giving the same rows
// in the same run, on each database kind. Goal: at most twice the bare read.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_text.h"
#include "dockets/docket_view.h"
#include "testsupport/bench_db.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
const int kRows = 100000 * Bench_Scale();
constexpr int kView = 10720;
constexpr int kScreenRows = 40;

// The shipped SQL translation file of the kind: it writes the dates of the condition.
QByteArray trnIni(DbKind kind) {
    return "db_Sql_Trn=" SOVRANE_SOURCE_ROOT "/data/sql/" +
           QByteArray(kind == DbKind::PostgreSQL ? "pgsql.trn" : "sqlite.trn") + "\n";
}

struct Fixture {
    BenchDatabase bench;
    void activate() { bench.activate(); }

    explicit Fixture(DbKind kind) : bench(kind, true, trnIni(kind)) {
        // Dockets of plant 3 spread over 100 days from 1 January 2026 (day 46023).
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral(
                "insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_DATE, SHD_CUST_CODE, SHD_SITE, "
                "SHD_ITEM, "
                "SHD_QNT, SHD_TRUCK_NO, SHD_STATUS, SHD_ERP_LINK) with recursive n(i) as (select 1 union all "
                "select i + 1 from n where i < %1) select 3, i, 46023.0 + (i %% 100) + 0.3, 500 + i %% 40, "
                "i %% 7, 'B30', 8, 'T' || (i %% 300), 9, 0 from n")
                .arg(kRows)
                .replace(QLatin1String("%%"), QLatin1String("%")));
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// The statement the view runs: its stored lines with the range's condition as the first parameter.
QString viewSql() {
    ShdViewRange r;
    r.fromPlant = r.toPlant = QStringLiteral("3");
    r.fromDate = DateTime(46023.0);
    r.toDate = DateTime(46123.99999);
    const ShdViewCondition c = Build_Shd_View_Condition(r);
    QString text;
    for (auto q = Open_Sql(QStringLiteral("select DATA from XQVALUES where TABLEID = :T order by LINEID"),
                           {{"T", kView}});
         !q->Eof(); q->Next())
        text += q->Fields(0).AsString();
    return Put_Sql_Params(text, {c.condition});
}

int bareRead(const QString& sql, int columns) {
    DbBinding b(ZQ_DATABASE_OBJECT());
    QSqlQuery q(b.database());
    q.setForwardOnly(true);
    q.exec(sql);
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

void openAndScroll(benchmark::State& state) {
    TQZRZQQuery q;
    QueryTableModel model(&q);
    q.setSqlText(viewSql());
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
    for (auto _ : state) {
        const QString sql = viewSql();
        bareRead(sql, 10); // the server's cache warm for both
        QElapsedTimer t;
        t.start();
        if (bareRead(sql, 10) != kRows)
            state.SkipWithError("wrong row count");
        bareMs = t.nsecsElapsed() / 1e6;
        t.restart();
        openAndScroll(state);
        openMs = t.nsecsElapsed() / 1e6;
    }
    state.counters["bare_ms"] = bareMs;
    state.counters["first_open_ms"] = openMs;
    state.counters["ratio"] = openMs / bareMs;
}
BENCHMARK(BM_FirstOpen)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Apply Range" again and again, beside the bare read of the same rows.
void BM_ApplyRange(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    const QString sql = viewSql();
    Report_Median_Beside_Bare(
        state, "pass", 5,
        [&](int, qint64* statements) {
            *statements = 1;
            return bareRead(sql, 10) == kRows ? 1 : 0;
        },
        [&](int) {
            openAndScroll(state);
            return 1;
        });
}
BENCHMARK(BM_ApplyRange)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}

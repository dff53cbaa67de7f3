// Looking up a typed code in a code edit (TSlctAdo::Do_Tran: the description of one code of a
// 200,000-row table), against a bare keyed QSqlQuery select of the same row in the same run, on each
// database kind. The edit must stay a small factor above the bare select, and ask one statement per
// lookup, so typing codes all day never waits on the table's size.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "screens/forms/slct_ado.h"
#include "testsupport/bench_db.h"

#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 200000;
const char* const kCandidates = "select CODE, NAME from B_CODES where CODE > 0";

struct Fixture {
    BenchDatabase bench;

    void activate() { bench.activate(); }
    explicit Fixture(DbKind kind) : bench(kind, false) {
        TQZRZQQuery q;
        q.setSqlText("create table B_CODES (CODE INTEGER PRIMARY KEY, NAME VARCHAR(40))");
        q.ExecSQL();
        q.setSqlText(
            QStringLiteral("insert into B_CODES (CODE, NAME) with recursive N(X) as (select 1 union all "
                           "select X + 1 from N where X < %1) select X, 'Item ' || X from N")
                .arg(kRows));
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// Codes spread over the whole table, so no lookup is the last one again.
int codeOf(qint64 i) {
    return int((i * 7919) % kRows) + 1;
}

// The baseline: the same keyed select of one row by a bare QSqlQuery, both values read.
void BM_BareKeyedSelect(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    DbBinding b(ZQ_DATABASE_OBJECT());
    const QSqlDatabase db = b.database();
    qint64 i = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QString::fromLatin1(kCandidates) + QStringLiteral("\nAND CODE=") +
               QString::number(codeOf(++i)));
        if (!q.next())
            state.SkipWithError("code not found");
        benchmark::DoNotOptimize(q.value(0));
        benchmark::DoNotOptimize(q.value(1));
    }
}
BENCHMARK(BM_BareKeyedSelect)->Apply(On_Both_Kinds)->Unit(benchmark::kMicrosecond);

// The code edit's lookup: the typed code checked, the statement built, run, and the label filled.
void BM_CodeEditLookup(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    TSlctAdo edit;
    QLabel label;
    edit.Sel_Sql = {QString::fromLatin1(kCandidates)};
    edit.Loc_Sql = "AND CODE=";
    edit.Sel_Code_FNAME = "CODE";
    edit.Sel_Desc_FNAME = "NAME";
    edit.DLabel = &label;
    qint64 i = 0;
    const qint64 before = TQZRZQQuery::statementCount();
    for (auto _ : state) {
        edit.setText(QString::number(codeOf(++i)));
        if (!edit.Do_Tran(&edit))
            state.SkipWithError("code not found");
    }
    state.counters["statements_per_lookup"] = double(TQZRZQQuery::statementCount() - before) / double(i);
}
BENCHMARK(BM_CodeEditLookup)->Apply(On_Both_Kinds)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QApplication>(argc, argv, [] { g_fixtures.clear(); });
}

// Looking up a typed code in a code edit (TSlctAdo::Do_Tran: the description of one code of a
// 200,000-row table), against a bare keyed QSqlQuery select of the same row, timed in turns in the same
// run on each database kind (medians of five rounds of 2,000 lookups). The edit must stay a small factor
// above the bare select, and ask one statement per lookup, so typing codes all day never waits on the table's
// size.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "screens/forms/lookup/slct_ado.h"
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

constexpr int kRounds = 5;
constexpr int kPerRound = 2000;

// The baseline: the same keyed select of one row by a bare QSqlQuery, both values read.
int bareLookups(int round, qint64* statements) {
    DbBinding b(ZQ_DATABASE_OBJECT());
    const QSqlDatabase db = b.database();
    for (int i = 0; i < kPerRound; ++i) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QString::fromLatin1(kCandidates) + QStringLiteral("\nAND CODE=") +
               QString::number(codeOf(qint64(round) * kPerRound + i + 1)));
        if (!q.next())
            throw std::runtime_error("code not found");
        benchmark::DoNotOptimize(q.value(0));
        benchmark::DoNotOptimize(q.value(1));
    }
    *statements = kPerRound;
    return kPerRound;
}

// The code edit's lookup: the typed code checked, the statement built, run, and the label filled;
// beside the bare select of the same codes.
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
    Report_Median_Beside_Bare(state, "lookup", kRounds, bareLookups, [&](int round) {
        for (int i = 0; i < kPerRound; ++i) {
            edit.setText(QString::number(codeOf(qint64(round) * kPerRound + i + 1)));
            if (!edit.Do_Tran(&edit))
                state.SkipWithError("code not found");
        }
        return kPerRound;
    });
}
BENCHMARK(BM_CodeEditLookup)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks<QApplication>(argc, argv, [] { g_fixtures.clear(); });
}

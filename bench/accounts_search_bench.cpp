// A name search of the accounts list over 200,000 accounts (the condition built, the name bound,
// the rows read into the list's dataset) against the bare SQL of the same condition, read by a
// QSqlQuery in the same run, on each database kind. The list must stay a small factor above
// the bare select: a user searching by name waits on the database's scan, not on the screen.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "masterdata/accounts/accounts.h"
#include "testsupport/bench_db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {
constexpr int kRows = 200000;
// Names containing it: accounts 1234, 11234, 12340 to 12349, 123400 to 123499 ... (a few hundred).
const char* const kTyped = "*ame 1234";

QByteArray trnIni(DbKind kind) {
    return "db_Sql_Trn=" SOVRANE_SOURCE_ROOT "/data/sql/" +
           QByteArray(kind == DbKind::PostgreSQL ? "pgsql.trn" : "sqlite.trn") + "\n";
}

struct Fixture {
    BenchDatabase bench;

    void activate() { bench.activate(); }
    explicit Fixture(DbKind kind) : bench(kind, true, trnIni(kind)) {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, CUSTOMER, SUPPLIER) "
                           "with recursive N(X) as (select 1 union all select X + 1 from N where X < %1) "
                           "select X, 'Name ' || X, case when X % 5 = 0 then 'F' else 'T' end, 'F' "
                           "from N")
                .arg(kRows));
        q.ExecSQL();
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// The baseline: the same statement with the name written in, every column of every row read.
void BM_BareNameSearch(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    // Built on this run's kind: the stored position text differs between the kinds.
    const AccountsListSearch search = Accounts_List_Search(QString::fromLatin1(kTyped), true, false, false);
    // The name as a typed literal: the server cannot tell the type of a bare one inside UPPER().
    QString sql = QStringLiteral("select * from XQ_SUP_CUS where ") + search.condition.mid(5) +
                  QStringLiteral(" order by NAME");
    sql.replace(QStringLiteral(":") + QLatin1String(kAccountNameParam),
                QStringLiteral("CAST('") + search.name + QStringLiteral("' AS VARCHAR(80))"));
    Bare_Select_Pass(state, sql);
}
BENCHMARK(BM_BareNameSearch)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

// The list's search: the typed text turned into the condition, the name bound, the dataset opened.
void BM_AccountsListNameSearch(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        const AccountsListSearch s = Accounts_List_Search(QString::fromLatin1(kTyped), true, false, false);
        TQZRZQQuery q;
        Open_Accounts_Query(q, 0, s.condition, s.name);
        rows = q.RecordCount();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_AccountsListNameSearch)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}

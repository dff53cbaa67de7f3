// An account's statement over 10,000 documents (5,000 invoices, 5,000 receipts): the balances brought
// up to date, the union of the four document texts read, the running balance and the sums taken,
// against the bare read of the same union by a QSqlQuery in the same run, on each database kind.
// The statement must stay a small factor above the bare read: the user waits on the database.

#include "bench/bench_kind.h"
#include "billing/invoices/settlement.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "masterdata/balances/finance.h"
#include "testsupport/bench_db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {
constexpr int kDocuments = 10000;
constexpr int kAccount = 5001;
const DateTime kStart(45000);

QByteArray trnIni(DbKind kind) {
    return "db_Sql_Trn=" SOVRANE_SOURCE_ROOT "/data/sql/" +
           QByteArray(kind == DbKind::PostgreSQL ? "pgsql.trn" : "sqlite.trn") + "\n";
}

void run(const QString& sql) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ExecSQL();
}

struct Fixture {
    BenchDatabase bench;

    void activate() { bench.activate(); }
    explicit Fixture(DbKind kind) : bench(kind, true, trnIni(kind)) {
        run(QStringLiteral(
                "insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, CUSTOMER, DEBIT_OPENING_BALANCE, "
                "OPENING_BALANCE_DATE) values (%1, 'Statement', 'T', 1000, %2)")
                .arg(kAccount)
                .arg(kStart.days()));
        const QString days =
            QStringLiteral("with recursive N(X) as (select 1 union all select X + 1 from N where "
                           "X < %1) ")
                .arg(kDocuments / 2);
        run(QStringLiteral("insert into XQ_INVOICES (INV_TYPE, INV_BRANCH_NO, INVOICE_NO, INVOICE_DATE, "
                           "INV_ACCOUNT_NO, INV_WALKIN_BRANCH, INVOICE_TOTAL, INV_TOTAL_PAID, INV_STATUS, "
                           "INVOICE_DUE_DATE) ") +
            days +
            QStringLiteral(
                "select 1 + X % 3, 1, X, %1 + X * 0.01, %2, 0, 100.25 + X % 7, 0, 10 + 10 * (X % 2), "
                "%1 + X * 0.01 + 30 from N")
                .arg(kStart.days())
                .arg(kAccount));
        run(QStringLiteral(
                "insert into XQ_RECEIPTS (RCT_TYPE, RCT_BRANCH_NO, RCT_NO, RCT_DATE, RCT_ACCOUNT_NO, "
                "RCT_WALKIN_BRANCH, RCT_AMOUNT, RCT_COVERED, RCT_STATUS) ") +
            days +
            QStringLiteral("select 1, 1, X, %1 + X * 0.01 + 0.005, %2, 0, 90.5, 0, 1 + X % 2 from N")
                .arg(kStart.days())
                .arg(kAccount));
    }
};

Kind_Fixtures<Fixture> g_fixtures;

// The baseline: the statement's own SQL, every column of every row read.
void BM_BareStatementUnion(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    const QString sql = Finance_Statement_Sql(kAccount, kStart);
    Bare_Select_Pass(state, sql);
}
BENCHMARK(BM_BareStatementUnion)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);

// The statement: balances recalculated, lines read, running balance, filter and sums.
void BM_FinanceStatement(benchmark::State& state) {
    if (!g_fixtures.forRun(state))
        return;
    // The balances are settled by billing, as in the programs.
    Install_Settlement_Service();
    qint64 rows = 0;
    for (auto _ : state) {
        FinanceBalances balances;
        const FinanceStatement s = Build_Finance_Statement(kAccount, kStart, false, balances);
        rows = qint64(s.lines.size());
        benchmark::DoNotOptimize(s.openDebit);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FinanceStatement)->Apply(On_Both_Kinds)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_fixtures.clear(); });
}

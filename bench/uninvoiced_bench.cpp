// Recalculating the uninvoiced docket value of 1,000 customers over 100,000 priced, uninvoiced
// dockets, against the bare SQL of the same work through Qt's own statements (one aggregate statement
// that sums the same rows per customer, then each customer's value written), timed in turns in the
// same run on the same kind of database, on each kind; medians of five whole recalculations.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/money/customer_debt.h"
#include "core/values/value_readers.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 1000;
constexpr int kDocketsPerCustomer = 100;
constexpr int kSites = 4;
constexpr int kIterations = 5;

// A fresh database with one company, one plant, a 17 % tax code, three items and kCustomers
// external customers, each with kDocketsPerCustomer priced, uninvoiced dockets over a few sites.
struct Ledger {
    BenchDatabase bench;

    void activate() { bench.activate(); }

    explicit Ledger(DbKind kind) : bench(kind) {
        Reset_Value_Readers();
        Put_Tax_Code_Line(1, 170000);
        DbTransaction tx;
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {1, "T", 1});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {11, "F", 1});
        const QStringList items{"C20", "C30", "C40"};
        for (const QString& item : items)
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE"}, {item, 0});
        int docket = 0;
        for (int c = 1; c <= kCustomers; ++c) {
            // A stored value that never matches, so every customer's row is written each run.
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "CUSTOMERS_STATUS", "INTERNAL_EXTERNAL",
                        "FACTORY_BRANCH_RELATION", "DEBIT_SHIPING_DOCUMENTS"},
                       {c, "T", 1, "F", 0, -1.0e9});
            for (int k = 0; k < kDocketsPerCustomer; ++k) {
                ++docket;
                Insert_Row("XQ_SHIP_DOCK",
                           {"SHD_PLANT", "SHD_NUMBER", "SHD_CUST_CODE", "SHD_WALKIN_CUST_BR", "SHD_SITE",
                            "SHD_ITEM", "SHD_ITEM_PRICE", "SHD_TRANS_PRICE", "SHD_EXTRA_FACTOR",
                            "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO"},
                           {11, docket, c, 0, 1 + k % kSites, items[k % items.size()], 50000 + k * 7,
                            3000 + k, 1000, -1, -c});
            }
        }
        tx.commit();
    }
};

Kind_Fixtures<Ledger> g_ledgers;

// Customers whose values the recalculation writes in one transaction.
constexpr int kWriteBatch = 500;

// The baseline: every customer's docket total in one aggregate statement read row by row, then each
// customer's value written by a prepared update, kWriteBatch customers a transaction.
int bareRecalc(qint64* statements) {
    Bare_Sql sql;
    QList<std::pair<int, double>> totals;
    QSqlQuery& q = sql.run(
        "select SHD_INVOICE_NO, sum(coalesce(SHD_ITEM_PRICE, 0) + coalesce(SHD_EXTRA_PRICE, 0) + "
        "coalesce(SHD_TRANS_PRICE, 0) + coalesce(SHD_WAIT_PRICE, 0) + coalesce(SHD_ADDITIONALS_PRICE, 0))"
        " from XQ_SHIP_DOCK where SHD_INVOICE_BRANCH = -1 and SHD_INVOICE_NO < 0"
        " group by SHD_INVOICE_NO");
    while (q.next())
        totals.append({-q.value(0).toInt(), q.value(1).toDouble() / 100 * 1.17});
    q.finish();
    for (qsizetype i = 0; i < totals.size(); ++i) {
        if (i % kWriteBatch == 0)
            sql.begin();
        sql.run("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = ?, CST_XMT_STATUS = 0"
                " where SUPPLIER_CUSTOMER_CODE = ?",
                {totals[i].second, totals[i].first});
        if (i % kWriteBatch == kWriteBatch - 1 || i + 1 == totals.size())
            sql.commit();
    }
    *statements = sql.statements();
    return int(totals.size());
}

// Makes every stored value stale again, so each run writes all customers.
void staleValues(int) {
    TQZRZQQuery reset;
    reset.setSqlText("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = -1000000000");
    reset.ExecSQL();
}

void BM_RecalcCustShdDebit(benchmark::State& state) {
    if (!g_ledgers.forRun(state))
        return;
    Report_Median_Beside_Bare(
        state, "customer", kIterations,
        [&state](int, qint64* statements) {
            const int n = bareRecalc(statements);
            if (n != kCustomers)
                state.SkipWithError("the aggregate did not see every customer");
            return n;
        },
        [](int) {
            benchmark::DoNotOptimize(Recalc_Cust_Shd_Debit(0));
            return kCustomers;
        },
        staleValues);
    TQZRZQQuery check;
    check.setSqlText("select count(*) from XQ_SUP_CUS where DEBIT_SHIPING_DOCUMENTS > 0");
    check.Open();
    if (check.Fields(0).AsInteger() != kCustomers)
        state.SkipWithError("not every customer was recalculated");
}
BENCHMARK(BM_RecalcCustShdDebit)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_ledgers.clear(); });
}

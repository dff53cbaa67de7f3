// Recalculating the uninvoiced docket value of 1,000 customers over 100,000 priced, uninvoiced
// dockets, against one aggregate SQL statement that sums the same rows per customer, on the same
// kind of database in the same run, on each kind. One iteration is one whole recalculation.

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

// The baseline: every customer's docket total in one statement, read row by row.
void BM_AggregateSql(benchmark::State& state) {
    const auto kind = Bench_Kind(state);
    if (!kind)
        return;
    Ledger ledger(*kind);
    DbBinding binding(ledger.bench.database());
    QSqlQuery q(binding.database());
    q.setForwardOnly(true);
    for (auto _ : state) {
        q.exec(
            "select SHD_INVOICE_NO, sum(coalesce(SHD_ITEM_PRICE, 0) + coalesce(SHD_EXTRA_PRICE, 0) + "
            "coalesce(SHD_TRANS_PRICE, 0) + coalesce(SHD_WAIT_PRICE, 0) + coalesce(SHD_ADDITIONALS_PRICE, 0))"
            " from XQ_SHIP_DOCK where SHD_INVOICE_BRANCH = -1 and SHD_INVOICE_NO < 0"
            " group by SHD_INVOICE_NO");
        int rows = 0;
        double total = 0;
        while (q.next()) {
            ++rows;
            total += q.value(1).toDouble();
        }
        q.finish();
        benchmark::DoNotOptimize(total);
        if (rows != kCustomers)
            state.SkipWithError("the aggregate did not see every customer");
    }
}
BENCHMARK(BM_AggregateSql)->Apply(On_Both_Kinds)->Iterations(kIterations)->Unit(benchmark::kMillisecond);

void BM_RecalcCustShdDebit(benchmark::State& state) {
    const auto kind = Bench_Kind(state);
    if (!kind)
        return;
    Ledger ledger(*kind);
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Make every stored value stale again, so each run writes all customers.
            TQZRZQQuery reset;
            reset.setSqlText("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = -1000000000");
            reset.ExecSQL();
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(Recalc_Cust_Shd_Debit(0));
    }
    TQZRZQQuery check;
    check.setSqlText("select count(*) from XQ_SUP_CUS where DEBIT_SHIPING_DOCUMENTS > 0");
    check.Open();
    if (check.Fields(0).AsInteger() != kCustomers)
        state.SkipWithError("not every customer was recalculated");
}
BENCHMARK(BM_RecalcCustShdDebit)
    ->Apply(On_Both_Kinds)
    ->Iterations(kIterations)
    ->Unit(benchmark::kMillisecond);

} // namespace

SOVRANE_BENCHMARK_MAIN()

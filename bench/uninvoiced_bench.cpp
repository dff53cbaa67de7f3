// Recalculating the uninvoiced docket value of 1,000 customers over 100,000 priced, uninvoiced
// dockets, against the bare SQL of the same work through Qt's own statements (the customers read, then
// per batch one aggregate statement that sums the same dockets by the same keys and the values written),
// timed in turns in the same run on the same kind of database, on each kind; medians of five whole
// recalculations.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/money/customer_debt.h"
#include "core/values/value_readers.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cmath>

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

// The baseline reads what the recalculation must read: the customers, then for each kWriteBatch of them
// their dockets summed by the keys the value with tax depends on (customer, company, site, item and tax
// factor) with each item's tax group, in one aggregate statement read row by row, and the batch's changed
// values written by a prepared update in one transaction. The tax is one rate here, as every docket carries
// the same tax code and no customer has an exemption.
int bareRecalc(qint64* statements) {
    Bare_Sql sql;
    QList<std::pair<int, double>> customers; // code, stored value
    QSqlQuery& c =
        sql.run("select SUPPLIER_CUSTOMER_CODE, INTERNAL_EXTERNAL, FACTORY_BRANCH_RELATION, "
                "DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS where CUSTOMER = 'T' and CUSTOMERS_STATUS < 9");
    while (c.next()) {
        benchmark::DoNotOptimize(c.value(1));
        benchmark::DoNotOptimize(c.value(2));
        customers.append({c.value(0).toInt(), c.value(3).toDouble()});
    }
    c.finish();
    for (qsizetype from = 0; from < customers.size(); from += kWriteBatch) {
        const QList<std::pair<int, double>> batch = customers.mid(from, kWriteBatch);
        QStringList marks;
        QVariantList values;
        for (const auto& [code, stored] : batch) {
            marks << QStringLiteral("?");
            values << -code;
        }
        values << -1;
        QSqlQuery& q = sql.run(
            "select G.SHD_INVOICE_NO, G.SHD_INVOICE_BRANCH, G.SHD_SITE, G.SHD_ITEM, G.SHD_EXTRA_FACTOR,"
            " ITM_TAX_CODE, G.AMMOUNT from (select SHD_INVOICE_NO, SHD_INVOICE_BRANCH, SHD_SITE, SHD_ITEM,"
            " SHD_EXTRA_FACTOR, sum(coalesce(SHD_ITEM_PRICE, 0) + coalesce(SHD_EXTRA_PRICE, 0) +"
            " coalesce(SHD_TRANS_PRICE, 0) + coalesce(SHD_WAIT_PRICE, 0) + coalesce(SHD_ADDITIONALS_PRICE, "
            "0))"
            " as AMMOUNT from XQ_SHIP_DOCK where SHD_INVOICE_NO in (" +
                marks.join(QLatin1Char(',')) +
                ") and SHD_INVOICE_BRANCH in (?)"
                " group by SHD_INVOICE_NO, SHD_INVOICE_BRANCH, SHD_SITE, SHD_ITEM, SHD_EXTRA_FACTOR) G"
                " left join XQ_ITEMS on ITEM_CODE = G.SHD_ITEM order by G.SHD_INVOICE_NO, "
                "G.SHD_INVOICE_BRANCH,"
                " G.SHD_SITE, G.SHD_ITEM, G.SHD_EXTRA_FACTOR",
            values);
        QHash<int, double> totals;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(2));
            benchmark::DoNotOptimize(q.value(3));
            benchmark::DoNotOptimize(q.value(4));
            benchmark::DoNotOptimize(q.value(5));
            totals[-q.value(0).toInt()] += q.value(6).toDouble() / 100 * 1.17;
        }
        q.finish();
        sql.begin();
        for (const auto& [code, stored] : batch) {
            const double total = totals.value(code);
            if (std::abs(stored - total) > 1)
                sql.run("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = ?, CST_XMT_STATUS = 0"
                        " where SUPPLIER_CUSTOMER_CODE = ?",
                        {total, code});
        }
        sql.commit();
    }
    *statements = sql.statements();
    return int(customers.size());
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

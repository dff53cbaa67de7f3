// The periodic invoicing run over 20,000 priced dockets of 1,000 customers with mixed break rules
// (none, site, contract, day; approval off, nothing printed), against the bare SQL the same invoices
// need through Qt's own statements: each customer's docket selection, and per invoice its number, its
// lines, its header, its docket marks and the two balances recalculated with the statements the run
// uses, one transaction each. Timed in
// turns in the same run on the same kind of database, on each kind; medians of three whole runs.

#include "bench/bench_kind.h"
#include "billing/invoices/periodic_invoicing.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/values/value_readers.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

// Writes the same invoices in two ways, through the periodic run and through plain SQL, and times
// both. The Ledger constructor seeds a database, does the run once and has readPlan copy the
// result into plan. In the timed rounds bareRun replays that plan with fixed statements, the other
// pass calls Run_Periodic_Invoicing with the same request, and unbill is handed over as the reset.
// The plan is read once and not changed afterwards, so it fits only while each pass starts from
// the same unbilled dockets.
const int kCustomers = 1000 * Bench_Scale();
constexpr int kDocketsPerCustomer = 20;
constexpr int kRounds = 3;
constexpr int kPlant = 11;

// Gives a day of March 2026 as a day count in a double, so that a fraction can be added as the
// time: march(1) + 0.4 is 1 March at 09:36, as 0.4 of 24 hours is 9.6 hours.
double march(int day) {
    return DateTime::fromDate(QDate(2026, 3, day)).days();
}

// What one invoice of the run wrote, for the bare pass to write again.
struct PlannedInvoice {
    int account = 0;
    // Each entry holds ten values in the column order of the line insert in bareRun, which puts
    // type, branch and invoice number in front to fill its 13 placeholders. The select in readPlan
    // and that insert must change together.
    QList<QVariantList> lines; // the line columns after the key
    // Twelve values, from the invoice date to the tax code; with type, branch, number and account
    // in front they fill the 16 placeholders of the header insert.
    QVariantList header;       // the header columns after the key
    // The docket number is enough to find the row again, since all seeded dockets belong to
    // kPlant.
    QList<int> dockets;
};

// Holds one seeded database and the plan taken from it. Construction ends with the dockets
// invoiced by the untimed run, so a pass over this ledger needs unbill first.
struct Ledger {
    BenchDatabase bench;
    QList<PlannedInvoice> plan;

    void activate() { bench.activate(); }

    explicit Ledger(DbKind kind) : bench(kind, true, "company=1\n") {
        Reset_Value_Readers();
        Put_Tax_Code_Line(1, 170000);
        Put_Value_Line(106, 30, "30 days", {{"Days", 30}});
        // The line numbers 1 to 3 match CST_BREAK_ITEM below, which is the customer's code modulo
        // 4. Customer 5 breaks by site, 6 by contract and 7 by day; customer 8 gets 0, which has
        // no line here.
        Put_Value_Line(119, 1, "Site", {{"SITE_BREAK", true}});
        Put_Value_Line(119, 2, "Contract", {{"CONTRACT_BREAK", true}});
        Put_Value_Line(119, 3, "Day", {{"DAY_BREAK", true}});
        // One transaction spares a commit per row, over 21,000 rows at scale 1, and it is
        // committed before the run needs the data.
        DbTransaction tx;
        const double collected = march(31) + 5;
        // Branch 1 is seeded with B_P_AUTHORIZED_DEALED above 0 and the plant without it. The bare
        // pass writes its invoices under branch 1, so they pass the branch filter in bareBalances.
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ROUND_RULE", "B_P_ROUND_FACTOR",
                    "B_P_LAST_DAILY_PROC", "B_P_AUTHORIZED_DEALED"},
                   {1, "T", 1, "R", 0.01, collected, 1});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_LAST_DAILY_PROC"},
                   {kPlant, "F", 1, collected});
        const QStringList items{"C20", "C30", "C40"};
        for (const QString& item : items)
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
                       {item, 0, "F", 0});
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_PRICE_INCLUDE_VAT"}, {40, "F"});
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_PRICE_INCLUDE_VAT"}, {41, "T"});
        int docket = 0;
        for (int c = 1; c <= kCustomers; ++c) {
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CUSTOMERS_STATUS", "INTERNAL_EXTERNAL",
                        "CST_PAYMENT_MODE", "CST_BREAK_ITEM", "OPENING_BALANCE_DATE",
                        "DEBIT_SHIPING_DOCUMENTS"},
                       {c, QString("Customer %1").arg(c), "T", 1, "F", 3, QString::number(c % 4), 0.0, 0.0});
            // Site and contract repeat every four dockets and the day every five, so the 20
            // dockets of a customer cover each mix of site, contract and day once. For k = 7 that
            // gives 3 March, site 2, contract 41, item C30, quantity 2 and price 50049. The last
            // two values, -1 and -c, mark the docket as not yet invoiced.
            for (int k = 0; k < kDocketsPerCustomer; ++k)
                Insert_Row("XQ_SHIP_DOCK",
                           {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_CUST_CODE", "SHD_WALKIN_CUST_BR",
                            "SHD_SITE", "SHD_CONTRACT", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_ITEM_PRICE",
                            "SHD_ITEM_PRICE_BASE", "SHD_EXTRA_FACTOR", "SHD_INVOICE_BRANCH",
                            "SHD_INVOICE_NO"},
                           {kPlant, ++docket, march(1 + k % 5) + 0.4, c, 0, 1 + k % 2, 40 + (k / 2) % 2,
                            items[k % items.size()], 1.0 + k % 3, 1009, 50000 + k * 7, 50000, 1030, -1, -c});
        }
        tx.commit();
        // One untimed run shows which invoices the bare pass has to write.
        Run_Periodic_Invoicing(request());
        readPlan();
    }

    static PeriodicRunRequest request() {
        PeriodicRunRequest r;
        r.company = "1";
        r.plantFrom = r.plantTo = QString::number(kPlant);
        r.start = DateTime(march(1));
        // The end lies less than a second before midnight, so the whole of 31 March belongs to the
        // period.
        r.end = DateTime(march(31) + 0.99999);
        r.invoiceDate = DateTime(march(31));
        return r;
    }

    // Rebuilds the invoices from three reads, and the headers must come first: they fill byNumber,
    // which turns an invoice number into its index in plan. QHash::value gives 0 for a number it
    // does not hold, so a line without its header would land on the first invoice.
    void readPlan() {
        QHash<int, int> byNumber;
        TQZRZQQuery h;
        h.setSqlText(
            "select INVOICE_NO, INV_ACCOUNT_NO, INVOICE_DATE, PERIOD_START, PERIOD_END, INVOICE_DUE_DATE, "
            "INV_PRICE_LIST, INV_SITE_NUMBER, INV_STATUS, AMOUNT_TOTAL, INVOICE_TOTAL, TAX_TOTAL, "
            "TAX_PERCENTAGE, INV_TAX_CODE from XQ_INVOICES order by INVOICE_NO");
        h.Open();
        for (; !h.Eof(); h.Next()) {
            PlannedInvoice inv;
            inv.account = int(h.Fields(1).AsInteger());
            // Number and account, columns 0 and 1, stay out of the header values because the bare
            // pass supplies them itself. The rest are read as doubles, dates and codes included.
            for (int c = 2; c < 14; ++c)
                inv.header << h.Fields(c).AsFloat();
            byNumber.insert(int(h.Fields(0).AsInteger()), int(plan.size()));
            plan << inv;
        }
        TQZRZQQuery l;
        l.setSqlText("select INVL_INVOICE_NO, INVL_LINE_NO, INVL_BRANCH_NO, INVL_ITEM_CODE, INVL_QUANTITY, "
                     "INVL_ITEM_LIST_PRICE, INVL_ITEM_PRICE, INVL_TOTAL_PRICE, INVL_REFERENCE_BRANCH_1, "
                     "INVL_REFERENCE_NO_1, INVL_REFERENCE_TYPE_2 from XQ_INVOICES_LINES "
                     "order by INVL_INVOICE_NO, INVL_LINE_NO");
        l.Open();
        for (; !l.Eof(); l.Next()) {
            QVariantList line;
            // Column 3 is the item code, such as C20, and has to stay text; the other columns are
            // numbers.
            for (int c = 1; c < 11; ++c)
                line << (c == 3 ? QVariant(l.Fields(c).AsString()) : QVariant(l.Fields(c).AsFloat()));
            plan[byNumber.value(int(l.Fields(0).AsInteger()))].lines << line;
        }
        TQZRZQQuery d;
        d.setSqlText("select SHD_INVOICE_NO, SHD_NUMBER from XQ_SHIP_DOCK where SHD_INVOICE_BRANCH = 1 "
                     "order by SHD_NUMBER");
        d.Open();
        for (; !d.Eof(); d.Next())
            plan[byNumber.value(int(d.Fields(0).AsInteger()))].dockets << int(d.Fields(1).AsInteger());
    }
};

Kind_Fixtures<Ledger> g_ledgers;

// Every docket uninvoiced again, no invoice, the counter at its start.
void unbill(int) {
    TQZRZQQuery q;
    // The docket update restores the seeded mark, branch -1 with minus the customer's code, so
    // customer 7's dockets carry -7 again. bareRun finds and marks dockets by that pair and would
    // pass over one that kept an invoice number.
    for (const char* sql :
         {"delete from XQ_INVOICES", "delete from XQ_INVOICES_LINES", "delete from XQ_INVOICES_TAX",
          "delete from XQ_COUNTERS",
          "update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = -1, SHD_INVOICE_NO = -SHD_CUST_CODE, "
          "SHD_STATUS = 1009"}) {
        q.setSqlText(sql);
        q.ExecSQL();
    }
}

// The account's two balances as the run recalculates them after each of its invoices, with the run's
// statements: the account's row, the branches and the exempt customers, its uninvoiced dockets summed
// by site, item and tax factor beside their items' tax groups, that balance written; then the settled
// balance's sums (invoices, credits, receipts, refunds, due invoices, post-dated cheques, liens) over
// the authorised branches, that balance written.
void bareBalances(Bare_Sql& sql, int c) {
    // The rows read in this function are not used for a calculation. It repeats the cost of the
    // reads, and its two updates write fixed values where the run would write balances.
    sql.readAll("select SUPPLIER_CUSTOMER_CODE, INTERNAL_EXTERNAL, FACTORY_BRANCH_RELATION, "
                "DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = ?",
                {c});
    sql.readAll("select B_P_NUM, B_P_IS_COMPANY, B_P_COMPANY_CODE from XQ_BR_PL");
    sql.readAll("select distinct TXE_CUST_CODE from XQ_TAX_EXEMPTIONS");
    // A null in one part would make the whole sum null in SQL, so each part falls back to 0. The
    // seed sets only the item price of these five.
    const QString price =
        "coalesce(SHD_ITEM_PRICE, 0) + coalesce(SHD_EXTRA_PRICE, 0) + coalesce(SHD_TRANS_PRICE, 0) "
        "+ coalesce(SHD_WAIT_PRICE, 0) + coalesce(SHD_ADDITIONALS_PRICE, 0)";
    // Dockets are summed before the items are joined, so the join works on groups, and a group
    // whose item has no row still comes back. The pair -c and -1 takes only uninvoiced dockets;
    // those bareRun has just marked no longer count.
    sql.readAll(
        "select G.SHD_INVOICE_NO, G.SHD_INVOICE_BRANCH, G.SHD_SITE, G.SHD_ITEM, G.SHD_EXTRA_FACTOR, "
        "ITM_TAX_CODE, G.AMMOUNT from (select SHD_INVOICE_NO, SHD_INVOICE_BRANCH, SHD_SITE, SHD_ITEM, "
        "SHD_EXTRA_FACTOR, sum(" +
            price +
            ") as AMMOUNT from XQ_SHIP_DOCK where SHD_INVOICE_NO in (?) and SHD_INVOICE_BRANCH in (?) "
            "group by SHD_INVOICE_NO, SHD_INVOICE_BRANCH, SHD_SITE, SHD_ITEM, SHD_EXTRA_FACTOR) G left "
            "join XQ_ITEMS on ITEM_CODE = G.SHD_ITEM order by G.SHD_INVOICE_NO, G.SHD_INVOICE_BRANCH, "
            "G.SHD_SITE, G.SHD_ITEM, G.SHD_EXTRA_FACTOR",
        {-c, -1});
    sql.run("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = ?, CST_XMT_STATUS = 0 where "
            "SUPPLIER_CUSTOMER_CODE = ?",
            {1.0, c});
    const QString own =
        " and I.INV_ACCOUNT_NO = S.SUPPLIER_CUSTOMER_CODE and coalesce(I.INV_WALKIN_BRANCH, 0) = 0";
    // Starts without "and", unlike the invoice condition above, because the texts it is appended
    // to already end with one.
    const QString ownRct =
        " R.RCT_ACCOUNT_NO = S.SUPPLIER_CUSTOMER_CODE and coalesce(R.RCT_WALKIN_BRANCH, 0) = 0";
    // Only the sums of invoices and credits take this filter, and those of receipts and refunds
    // its twin below. The due, cheque and lien parts go without it.
    const QString invBranch =
        " and I.INV_BRANCH_NO in (select B_P_NUM from XQ_BR_PL where B_P_AUTHORIZED_DEALED > 0)";
    const QString rctBranch =
        " and R.RCT_BRANCH_NO in (select B_P_NUM from XQ_BR_PL where B_P_AUTHORIZED_DEALED > 0)";
    // Each sum is a subselect of its own, tied to the customer through S; joining the tables
    // instead would multiply the amounts of one by the rows of another. The four values are bound
    // in text order: due date, cheque date, lien date, customer.
    sql.readAll(
        "select S.*, (select coalesce(sum(I.INVOICE_TOTAL), 0) from XQ_INVOICES I where I.INV_TYPE < 10 and "
        "I.INVOICE_DATE > S.OPENING_BALANCE_DATE" +
            invBranch + own +
            ") as INVOICES, (select coalesce(sum(I.INVOICE_TOTAL), 0) from XQ_INVOICES I where I.INV_TYPE "
            "between "
            "21 and 29 and I.INVOICE_DATE > S.OPENING_BALANCE_DATE" +
            invBranch + own +
            ") as CREDITS, (select coalesce(sum(R.RCT_AMOUNT), 0) from XQ_RECEIPTS R where R.RCT_TYPE = 1 "
            "and "
            "R.RCT_DATE >= S.OPENING_BALANCE_DATE and" +
            ownRct + rctBranch +
            ") as RECEIPTS, (select coalesce(sum(R.RCT_AMOUNT), 0) from XQ_RECEIPTS R where R.RCT_TYPE = 2 "
            "and "
            "R.RCT_DATE > S.OPENING_BALANCE_DATE and" +
            ownRct + rctBranch +
            ") as REFUNDS, (select coalesce(sum(I.INVOICE_TOTAL - coalesce(I.INV_TOTAL_PAID, 0)), 0) from "
            "XQ_INVOICES I where I.INV_TYPE < 10 and I.INV_STATUS < 20 and I.INVOICE_DUE_DATE < ?" +
            own +
            ") as DUE, (select coalesce(sum(C.RCTL_AMOUNT), 0) from XQ_RCT_LINE_CASHTRN C, XQ_RECEIPTS R "
            "where "
            "C.RCTL_TYPE = 1 and C.RCTL_STATUS >= 0 and R.RCT_TYPE = 1 and C.RCTL_BRANCH_NO = "
            "R.RCT_BRANCH_NO and "
            "C.RCTL_NO = R.RCT_NO and" +
            ownRct +
            " and (C.RCTL_DUE_DATE > ? or C.RCTL_NO_CONNECTION = 0)) as CHEQUES, (select count(*) from "
            "XQ_LIENS L "
            "where L.LN_CUST_CODE = S.SUPPLIER_CUSTOMER_CODE) as LIENS, (select "
            "coalesce(sum(L.LN_CALC_AMOUNT), 0) "
            "from XQ_LIENS L where L.LN_CUST_CODE = S.SUPPLIER_CUSTOMER_CODE and L.LN_ACTIVE = 'T' and "
            "L.LN_ACTIVE_DATE > ?) as LIEN_CREDIT from XQ_SUP_CUS S where S.SUPPLIER_CUSTOMER_CODE = ? order "
            "by "
            "S.SUPPLIER_CUSTOMER_CODE",
        {march(31), march(1), march(31), c});
    sql.run(
        "update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = ?, DEBIT_DUE_BALANCE = ?, DEBIT_DELAYED_CHEQUE = ?, "
        "MAXIMUM_CREDIT = ?, CST_XMT_STATUS = 0 where SUPPLIER_CUSTOMER_CODE = ?",
        {1.0, 0.0, 0.0, 0.0, c});
}

// The bare pass: each customer's dockets read with the run's join, then each planned invoice written in
// its own transaction with the statements the run needs.
int bareRun(const Ledger& ledger, qint64* statements) {
    Bare_Sql sql;
    const QString dockets =
        "select XQ_SHIP_DOCK.*, ITM_TAX_CODE, UN_TAXED, ITM_TRNS_GRP_C, CTR_PRICE_INCLUDE_VAT from "
        "XQ_SHIP_DOCK "
        "join XQ_BR_PL on SHD_PLANT = B_P_NUM join XQ_ITEMS on ITEM_CODE = SHD_ITEM join XQ_CONTRACTS on "
        "SHD_CONTRACT = CTR_NUMBER where SHD_INVOICE_BRANCH = ? and SHD_INVOICE_NO = ? and "
        "coalesce(SHD_WALKIN_CUST_BR, 0) = 0 "
        "and SHD_DATE >= ? and SHD_DATE < ? and SHD_PLANT >= ? and SHD_PLANT <= ? and SHD_EXTRA_FACTOR > 0 "
        "order by SHD_EXTRA_FACTOR, SHD_PLANT, SHD_NUMBER";
    // next walks through the plan once and does not go back, while made gives the invoice numbers.
    int next = 0, made = 0;
    for (int c = 1; c <= kCustomers; ++c) {
        sql.readAll(dockets, {-1, -c, march(1), march(32), kPlant, kPlant});
        // Works only while the plan is in customer order. It is sorted by invoice number, so the
        // run must have numbered its invoices customer by customer; an account out of turn would
        // stop next there for the rest of the pass.
        for (; next < ledger.plan.size() && ledger.plan[next].account == c; ++next) {
            const PlannedInvoice& inv = ledger.plan[next];
            // The counter statement stands before begin(), outside the invoice's transaction. The
            // number written comes from made, which starts at 0 in each pass, so the first invoice
            // is number 1.
            sql.run("update XQ_COUNTERS set COUNTER_VALUE = COUNTER_VALUE + 1 where BRANCH = ? and "
                    "COUNTER_TYPE = ?",
                    {1, 101});
            const int number = ++made;
            sql.begin();
            for (const QVariantList& line : inv.lines)
                sql.run(
                    "insert into XQ_INVOICES_LINES (INVL_TYPE, INVL_BRANCH, INVL_INVOICE_NO, INVL_LINE_NO, "
                    "INVL_BRANCH_NO, INVL_ITEM_CODE, INVL_QUANTITY, INVL_ITEM_LIST_PRICE, INVL_ITEM_PRICE, "
                    "INVL_TOTAL_PRICE, INVL_REFERENCE_BRANCH_1, INVL_REFERENCE_NO_1, INVL_REFERENCE_TYPE_2) "
                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    QVariantList{1, 1, number} + line);
            sql.run(
                "insert into XQ_INVOICES (INV_TYPE, INV_BRANCH_NO, INVOICE_NO, INV_ACCOUNT_NO, INVOICE_DATE, "
                "PERIOD_START, PERIOD_END, INVOICE_DUE_DATE, INV_PRICE_LIST, INV_SITE_NUMBER, INV_STATUS, "
                "AMOUNT_TOTAL, INVOICE_TOTAL, TAX_TOTAL, TAX_PERCENTAGE, INV_TAX_CODE) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                QVariantList{1, 1, number, inv.account} + inv.header);
            // The old mark is part of the condition, so a docket that already has an invoice is
            // left as it is.
            for (int d : inv.dockets)
                sql.run(
                    "update XQ_SHIP_DOCK set SHD_STATUS = 19, SHD_INVOICE_BRANCH = 1, SHD_INVOICE_NO = ?, "
                    "SHD_PAID = 'F', SHD_AMOUNT_PAID = 0 where SHD_PLANT = ? and SHD_NUMBER = ? and "
                    "SHD_INVOICE_BRANCH = -1 and SHD_INVOICE_NO = ?",
                    {number, kPlant, d, -c});
            // Must follow the docket marks, so that the uninvoiced sum leaves this invoice out,
            // and come before the commit, so that balances and invoice are stored together.
            bareBalances(sql, c);
            sql.commit();
        }
    }
    *statements = sql.statements();
    return made;
}

void BM_PeriodicInvoicing(benchmark::State& state) {
    Ledger* ledger = g_ledgers.forRun(state);
    if (!ledger)
        return;
    const int invoices = int(ledger->plan.size());
    Report_Median_Beside_Bare(
        state, "invoice", kRounds, [ledger](int, qint64* statements) { return bareRun(*ledger, statements); },
        [&state, invoices](int) {
            const PeriodicRunResult result = Run_Periodic_Invoicing(Ledger::request());
            // A different number of invoices would mean the two sides did different work, and a
            // time per invoice could no longer be compared.
            if (result.invoices.Count() != invoices)
                state.SkipWithError("the run made other invoices than the plan");
            return result.invoices.Count();
        },
        unbill);
    state.counters["invoices"] = invoices;
}
// One iteration, because the kRounds repeats are passed to the reporting helper and need not be
// repeated by the library too.
BENCHMARK(BM_PeriodicInvoicing)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// g_ledgers is a global, so without this callback its databases would stay until static
// destruction, after main has returned.
int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { g_ledgers.clear(); });
}

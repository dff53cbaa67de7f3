// The periodic invoicing run: how an account's dockets are cut into invoices by its break rule, what
// each invoice, line and docket carries, the guards that refuse a run, the stop on a failed approval,
// and a docket billed meanwhile by another station.

#include "billing/forms/invoices/periodic_invoice_form.h"
#include "billing/forms/registry/billing_forms.h"
#include "billing/invoices/invoice_build.h"
#include "billing/invoices/invoice_lines.h"
#include "billing/invoices/periodic_invoicing.h"
#include "billing/rows/invoice_rows.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/money/tax_object.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "engines/pricing/my_item.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace periodic_invoicing_test {

// 1 to 31 March 2026 is the period; the run is made on 10 April.
double march(int day, double time = 0.5) {
    // The result is a day number whose fraction is the time of day: 0.5 is noon, and march(31) + 2
    // is noon on 2 April.
    return DateTime::fromDate(QDate(2026, 3, day)).days() + time;
}

// A docket of the period: supplied customer, contract, site, item, quantity, price in hundredths.
struct Docket {
    // The cases fill this with designated initializers, which C++ accepts only in declaration
    // order, so moving a field can break the cases that name it. The defaults alone make a docket
    // the run can invoice.
    int plant = 3;
    int supplied = 0; // 0: the account itself
    int contract = 40;
    int site = 7;
    QString item = "B30";
    double qnt = 1;
    // The amount of the whole docket, not the price of one unit: 100000 with a quantity of 3 is
    // billed as 1000.00 and shown at 333.33 a unit.
    qint64 price = 100000;
    // Tax code times 1000 plus payment term: 2030 is code 2 with term 30, 1060 is code 1 with term
    // 60, and 1000 has term 0.
    int extraFactor = 1030; // tax code 1, payment term 30
    int day = 5;
};

// Sets up company 1 with plants 3 and 4, tax codes, payment terms, items, contracts and break
// rules, and offers helpers that add accounts and dockets, run the invoicing and read the outcome
// back. Rows are seeded before the run; what one run leaves uninvoiced is still there for the next
// one in the same case.
class PeriodicInvoicing : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        settings("");
        clock->set(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
        // The rate is stored scaled: 170000 comes out as 17 percent on the invoice.
        Put_Tax_Code_Line(1, 170000);
        Put_Tax_Code_Line(2, 0, "Exempt");
        Put_Value_Line(106, 30, "30 days", {{"Days", 30}});
        Put_Value_Line(106, 60, "60 days", {{"Days", 60}});
        // Noon on 2 April, later than the end of the period. A plant whose last daily collection
        // lies before that end makes the run ask before going on.
        const double collected = march(31) + 2;
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_ROUND_RULE", "B_P_ROUND_FACTOR",
                    "B_P_LAST_DAILY_PROC", "B_P_AUTHORIZED_DEALED"},
                   {1, "Company", "T", "R", 0.01, collected, 1});
        for (int plant : {3, 4})
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_COMPANY_CODE", "B_P_LAST_DAILY_PROC"},
                       {plant, "Plant", 1, collected});
        for (const char* item : {"B30", "B40", "B50", "P1", "B30AA1", "B30AA2", "B30AB"})
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
                       {item, item, 0, "F", 0});
        // Contract 40 holds net prices, contract 41 prices that already include tax, so the
        // amounts of an invoice line depend on the contract its docket names.
        for (auto [contract, inclusive] : {std::pair{40, "F"}, std::pair{41, "T"}})
            Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_PRICE_INCLUDE_VAT"}, {contract, inclusive});
        // The line number in table 119 is the rule number an account carries. Rule 0 has no line
        // here, and an account with it is not broken by site, contract, day, plant or item.
        Put_Value_Line(119, 1, "Site", {{"SITE_BREAK", true}});
        Put_Value_Line(119, 2, "Contract", {{"CONTRACT_BREAK", true}});
        Put_Value_Line(119, 3, "Day", {{"DAY_BREAK", true}});
        Put_Value_Line(119, 4, "Plant and docket", {{"PLANT_BREAK", true}, {"DOC_BREAK", true}});
        Put_Value_Line(119, 5, "Item 1", {{"ITEM_BREAK", 1}});
        Put_Value_Line(119, 6, "Item 3", {{"ITEM_BREAK", 3}});
    }
    // Company 1 and branch 11 go in with each call, so a case passes only what differs. They stand
    // ahead of the extra text because that text may open a section of its own.
    void settings(const QByteArray& more) {
        writeDefinition(definitionLines(), "company=1\nBRANCH=11\n" + more);
    }
    // The rule number is stored as text in CST_BREAK_ITEM. Agent 5 is found again on the invoice
    // header, and the debit fields start at zero so that what the run writes there can be read
    // directly.
    void account(int code, int rule, bool internal = false) {
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "INTERNAL_EXTERNAL", "CST_PAYMENT_MODE",
                    "CST_AGENT", "CST_BREAK_ITEM", "DEBIT_INVOICE_RECEIPT", "DEBIT_SHIPING_DOCUMENTS",
                    "OPENING_BALANCE_DATE"},
                   {code, QString("Account %1").arg(code), "T", internal ? "T" : "F", 3, 5,
                    QString::number(rule), 0.0, 0.0, 0.0});
    }
    // A priced, uninvoiced docket of the account; its number is returned.
    int docket(int account, const Docket& d) {
        // One counter serves all accounts of a case, so the numbers are unique across plants and
        // the first docket is 1. Several expectations rely on that.
        const int number = ++m_docket;
        // Uninvoiced but priced is written as invoice branch -1 with the negated account as
        // invoice number, for example -500. The paid flag T and the 700 make a reset visible: a
        // billed docket ends with F and 0.
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE",
                    "SHD_CONTRACT", "SHD_SITE", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_ITEM_PRICE",
                    "SHD_ITEM_PRICE_BASE", "SHD_EXTRA_FACTOR", "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO",
                    "SHD_PAID", "SHD_AMOUNT_PAID"},
                   {d.plant, number, march(d.day), 0, d.supplied ? d.supplied : account, d.contract, d.site,
                    d.item, d.qnt, 1009, d.price, 0, d.extraFactor, -1, -account, "T", 700});
        return number;
    }
    PeriodicRunRequest request(int from = 0, int to = 999999999) {
        PeriodicRunRequest r;
        r.company = "1";
        r.plantFrom = "3";
        r.plantTo = "4";
        r.customerFrom = from;
        r.customerTo = to;
        r.start = DateTime(march(1, 0));
        // Just short of midnight, so the whole of 31 March is inside the period and 1 April is
        // not.
        r.end = DateTime(march(31, 0.99999));
        // The time of day, 0.4, does not reach the invoice, whose date is midnight of the 31st.
        r.invoiceDate = DateTime(march(31, 0.4));
        return r;
    }
    PeriodicRunResult run(int from = 0, int to = 999999999) {
        return Run_Periodic_Invoicing(request(from, to));
    }
    // The account's invoices by number.
    QList<InvoiceRow> invoicesOf(int account) {
        auto q =
            Open_Sql("select INV_TYPE, INV_BRANCH_NO, INVOICE_NO from XQ_INVOICES where INV_ACCOUNT_NO = :A "
                     "order by INVOICE_NO",
                     {{"A", account}});
        QList<InvoiceRow> rows;
        // The query gives only the keys, and Read_Invoice then fetches each full row. Its result
        // can be dereferenced because the key has just been found in the table.
        for (; !q->Eof(); q->Next())
            rows << *Read_Invoice(InvoiceKey{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                                             int(q->Fields(2).AsInteger())});
        return rows;
    }
    int count(const QString& table, const QString& where = "1 = 1") {
        return scalar("select count(*) from " + table + " where " + where).toInt();
    }
    // Selects by number alone, without the plant, which works because docket() never repeats a
    // number within a case.
    QVariant docketField(int number, const QString& column) {
        return scalar(QString("select %1 from XQ_SHIP_DOCK where SHD_NUMBER = %2").arg(column).arg(number));
    }
    QStringList logLines(const QString& file, const QString& containing) {
        // Each hit is cut to start at the searched text, so whatever the log puts in front of it
        // does not matter to the comparison.
        QStringList found;
        for (const QString& line : readLines(path(file)))
            if (line.contains(containing))
                found << line.mid(line.indexOf(containing));
        return found;
    }
    int m_docket = 0;
};
SOVRANE_DB_TEST(PeriodicInvoicing);

TEST_P(PeriodicInvoicing, TheBreakRuleCutsAnAccountsDocketsIntoInvoices) {
    // One account per case, all invoiced in one run; each expected invoice by its site, price list and
    // number of dockets, in number order.
    struct Invoice {
        // -1 is expected where the rule does not separate by that field: an invoice has a site
        // only under the site break and a price list only under the contract break.
        int site, priceList, dockets;
    };
    // In the first case the dockets differ in site, contract, plant and day, yet three share tax
    // code 1 and term 30 and go on one invoice. Factor 2030 differs in the tax code and 1060 in
    // the term, so each of those gets its own.
    struct Case {
        const char* what;
        int rule;
        QList<Docket> dockets;
        QList<Invoice> invoices;
    } cases[] = {
        {"no rule: one invoice per tax code and payment term",
         0,
         {{.site = 7},
          {.contract = 41, .site = 8},
          {.plant = 4, .day = 6},
          {.extraFactor = 2030},
          {.extraFactor = 1060}},
         {{-1, -1, 3}, {-1, -1, 1}, {-1, -1, 1}}},
        {"site break", 1, {{.site = 7}, {.site = 8}, {.site = 7, .day = 9}}, {{7, -1, 2}, {8, -1, 1}}},
        {"contract break", 2, {{.contract = 40}, {.contract = 41}}, {{-1, 40, 1}, {-1, 41, 1}}},
        {"day break: 5 and 6 March in one contract and site",
         3,
         {{.day = 5}, {.day = 6}},
         {{-1, -1, 1}, {-1, -1, 1}}},
        {"plant break", 4, {{.plant = 3}, {.plant = 4}, {.plant = 3}}, {{-1, -1, 2}, {-1, -1, 1}}},
        {"item break 1: the first character",
         5,
         {{.item = "B30"}, {.item = "B40"}, {.item = "P1"}},
         {{-1, -1, 2}, {-1, -1, 1}}},
        {"item break 3: the first five characters",
         6,
         {{.item = "B30AA1"}, {.item = "B30AA2"}, {.item = "B30AB"}},
         {{-1, -1, 2}, {-1, -1, 1}}},
        {"payment term 0: no invoice", 0, {{.extraFactor = 1000}}, {}},
    };
    // Both loops count up from 600, so the first case belongs to account 601 in seeding and in
    // checking. The order of the cases links the two.
    int code = 600;
    for (const Case& c : cases) {
        account(++code, c.rule);
        for (const Docket& d : c.dockets)
            docket(code, d);
    }
    const PeriodicRunResult result = run();
    EXPECT_EQ(result.end, PeriodicRunEnd::Finished);
    EXPECT_EQ(sink->messages, QStringList());
    code = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<InvoiceRow> invoices = invoicesOf(++code);
        ASSERT_EQ(invoices.size(), c.invoices.size());
        for (int i = 0; i < invoices.size(); ++i) {
            EXPECT_EQ(invoices[i].site, c.invoices[i].site);
            EXPECT_EQ(invoices[i].priceList, c.invoices[i].priceList);
            // The invoice number alone identifies the invoice here, as the whole run draws from
            // one counter.
            EXPECT_EQ(count("XQ_SHIP_DOCK", QString("SHD_INVOICE_NO = %1").arg(invoices[i].number)),
                      c.invoices[i].dockets);
        }
    }
    EXPECT_EQ(count("XQ_SHIP_DOCK", "SHD_EXTRA_FACTOR = 1000 and SHD_INVOICE_BRANCH = -1"), 1)
        << "the docket of payment term 0 stays uninvoiced";
    EXPECT_EQ(result.invoices.Count(), count("XQ_INVOICES"));
}

TEST_P(PeriodicInvoicing, AnAccountWithoutARuleAfterOneWithPlantAndDocketBreaksIsNotBroken) {
    // The account with rule 4 has the lower number and comes first, so break flags left standing
    // from it would split the invoice of 602 as well.
    account(601, 4);
    account(602, 0);
    for (int a : {601, 602}) {
        docket(a, {.plant = 3});
        docket(a, {.plant = 4});
        docket(a, {.plant = 4});
    }
    run();
    // One invoice for plant 3 and one for plant 4.
    EXPECT_EQ(invoicesOf(601).size(), 2);
    const QList<InvoiceRow> plain = invoicesOf(602);
    ASSERT_EQ(plain.size(), 1);
    // Without the docket break the two dockets of plant 4 share one line, and no line names a docket.
    const QList<InvoiceLineRow> lines = Read_Invoice_Lines(plain[0].key());
    ASSERT_EQ(lines.size(), 2);
    for (const InvoiceLineRow& l : lines)
        EXPECT_EQ((QList<int>{l.ref2Branch, l.ref2Number}), (QList<int>{0, 0}));
    EXPECT_DOUBLE_EQ(lines[1].quantity, 2);
    // With it each docket has its line and is named on it.
    const QList<InvoiceLineRow> perDocket = Read_Invoice_Lines(invoicesOf(601)[1].key());
    // Account 601 owns dockets 1 to 3. Its second invoice is the one of plant 4 and holds dockets
    // 2 and 3, each named by plant and number.
    ASSERT_EQ(perDocket.size(), 2);
    EXPECT_EQ((QList<int>{perDocket[0].ref2Branch, perDocket[0].ref2Number}), (QList<int>{4, 2}));
    EXPECT_EQ((QList<int>{perDocket[1].ref2Branch, perDocket[1].ref2Number}), (QList<int>{4, 3}));
}

TEST_P(PeriodicInvoicing, AnInvoiceCarriesItsLinesTaxesAndMarksItsDockets) {
    account(500, 0);
    // Two items make two lines. Neither amount divides evenly by its quantity, which shows that
    // the line keeps the docket's amount and does not multiply the rounded unit price: 3 times
    // 333.33 would be 999.99.
    const int first = docket(500, {.qnt = 3, .price = 100000});
    const int second = docket(500, {.item = "B40", .qnt = 2, .price = 50001});
    run();
    const QList<InvoiceRow> invoices = invoicesOf(500);
    ASSERT_EQ(invoices.size(), 1);
    const InvoiceRow& h = invoices[0];
    EXPECT_EQ(h.key(), (InvoiceKey{1, 1, 1})) << "type 1, the company as branch, counter 101";
    EXPECT_EQ(Get_Counter(1, 101), 1);
    EXPECT_EQ(h.date, DateTime(march(31, 0)));
    EXPECT_EQ(h.periodStart, DateTime(march(1, 0)));
    // Payment term 30 adds 30 days to the invoice date: 31 March becomes 30 April.
    EXPECT_EQ(h.dueDate, DateTime(march(31, 0) + 30));
    EXPECT_EQ((QList<int>{h.status, h.agent, h.taxCode, h.accountingLink, h.currency}),
              (QList<int>{3, 5, 1, 0, 0}));
    // 1000.00 + 500.01 = 1500.01. Tax at 17 percent is 255.0017, rounded to 255.00, and the total
    // is 1755.01.
    EXPECT_DOUBLE_EQ(h.amountTotal, 1500.01);
    EXPECT_DOUBLE_EQ(h.taxTotal, 255);
    EXPECT_DOUBLE_EQ(h.taxPercentage, 17);
    EXPECT_DOUBLE_EQ(h.invoiceTotal, 1755.01);
    const QList<InvoiceLineRow> lines = Read_Invoice_Lines(h.key());
    ASSERT_EQ(lines.size(), 2);
    // 1000.00 for 3: the unit price is rounded, the amount stays.
    EXPECT_DOUBLE_EQ(lines[0].price, 333.33);
    EXPECT_DOUBLE_EQ(lines[0].totalPrice, 1000);
    EXPECT_DOUBLE_EQ(lines[0].listPrice, 333.33) << "no base price: the unit price";
    // 500.01 for 2: 250.005 rounds half to even.
    EXPECT_DOUBLE_EQ(lines[1].price, 250);
    EXPECT_DOUBLE_EQ(lines[1].totalPrice, 500.01);
    // The line points back at its origin: plant 3 as its branch, then account 500 with contract
    // 40.
    EXPECT_EQ((QList<int>{lines[0].lineBranch, lines[0].ref1Branch, lines[0].ref1Number, lines[0].ref2Type}),
              (QList<int>{3, 500, 40, 1}));
    for (int d : {first, second}) {
        // An external run takes a docket from status 1009 to 19; an internal run ends at 119.
        EXPECT_EQ(docketField(d, "SHD_STATUS").toInt(), 19);
        EXPECT_EQ(docketField(d, "SHD_INVOICE_BRANCH").toInt(), 1);
        EXPECT_EQ(docketField(d, "SHD_INVOICE_NO").toInt(), 1);
        EXPECT_EQ(docketField(d, "SHD_PAID").toString(), "F");
        EXPECT_EQ(docketField(d, "SHD_AMOUNT_PAID").toInt(), 0);
    }
    EXPECT_DOUBLE_EQ(
        scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 500").toDouble(),
        1755.01)
        << "the balance recalculated from the invoice";
    // The log shows the order of the steps: the invoice first, then its dockets, then the
    // customer's balance.
    EXPECT_EQ(logLines("main.log", "PRIOD_INVOICE, "),
              (QStringList{"PRIOD_INVOICE, insert invoice 1", "PRIOD_INVOICE, update tickets, 1",
                           "PRIOD_INVOICE, update customer, 1"}));
}

TEST_P(PeriodicInvoicing, EachInvoiceTakesPricesIncludingTaxFromItsOwnContract) {
    // Contract 41 prices include tax: 1170.00 gross is 1000.00 net and the invoice keeps the gross
    // total; contract 40's 1170.00 is net and taxed on top. Account 502 starts with contract 41.
    account(501, 2);
    account(502, 2);
    docket(501, {.contract = 40, .price = 117000});
    docket(501, {.contract = 41, .price = 117000});
    docket(502, {.contract = 41, .price = 117000});
    docket(502, {.contract = 41, .qnt = 3, .price = 117000, .day = 6});
    run();
    // At 17 percent 1170.00 net becomes 1368.90 with tax, while 1170.00 gross is 1000.00 net and
    // stays 1170.00 in total. If the setting of one contract carried over to the next invoice, one
    // of these totals would change.
    struct Case {
        int account, priceList;
        QList<double> lineAmounts;
        double invoiceTotal;
    } cases[] = {
        {501, 40, {1170}, 1368.9},
        {501, 41, {1000}, 1170},
        // 2340.00 gross: 1000.00 for 1 and 1000.00 for 3 (333.33 a unit), each line its dockets' amount.
        {502, 41, {1000, 1000}, 2340},
    };
    // The cases follow the same order: the invoices of 501 by number, contract 40 before 41, then
    // the one of 502.
    QList<InvoiceRow> invoices = invoicesOf(501) + invoicesOf(502);
    ASSERT_EQ(invoices.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(invoices[i].account, c.account);
        EXPECT_EQ(invoices[i].priceList, c.priceList);
        EXPECT_DOUBLE_EQ(invoices[i].invoiceTotal, c.invoiceTotal);
        QList<double> amounts;
        for (const InvoiceLineRow& l : Read_Invoice_Lines(invoices[i].key()))
            amounts << l.totalPrice;
        EXPECT_EQ(amounts, c.lineAmounts);
    }
}

// A priced docket the run cannot invoice (its contract, item or plant row is missing, or its payment
// term is 0) stays uninvoiced, and the run names it with the reason: in its result and in the log.
TEST_P(PeriodicInvoicing, TheDocketsLeftOutAreNamedWithTheirReason) {
    // Plant 5 exists only while the dockets are seeded; its row is deleted before the run.
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_LAST_DAILY_PROC"}, {5, "Gone", march(31) + 2});
    account(700, 0);
    account(701, 0);
    const int invoiced = docket(700, {});
    const int noContract = docket(700, {.contract = 99});
    const int noItem = docket(701, {.item = "GONE"});
    const int noTerm = docket(701, {.extraFactor = 1000});
    const int noPlant = docket(701, {.plant = 5});
    exec("delete from XQ_BR_PL where B_P_NUM = 5");
    PeriodicRunRequest r = request();
    // Without the wider range the docket of plant 5 would not be selected at all and so could not
    // be reported.
    r.plantTo = "5";
    const PeriodicRunResult result = Run_Periodic_Invoicing(r);
    ASSERT_EQ(result.end, PeriodicRunEnd::Finished);
    EXPECT_EQ(result.invoices.Count(), 1);
    // Only one invoice came out, so record 0 is that of the one docket with nothing missing.
    EXPECT_EQ(docketField(invoiced, "SHD_INVOICE_NO").toInt(), result.invoices.record(0).INVOICE_NO);
    QStringList leftOut;
    for (const LeftOutDocket& d : result.invoices.leftOut())
        leftOut << QString("%1: %2-%3 %4").arg(d.account).arg(d.plant).arg(d.number).arg(d.reason);
    // The list goes by account. Within 701 the docket without a payment term comes last, although
    // it was created before the one of plant 5.
    EXPECT_EQ(leftOut, (QStringList{QString("700: 3-%1 no contract 99").arg(noContract),
                                    QString("701: 3-%1 no item GONE").arg(noItem),
                                    QString("701: 5-%1 no plant 5").arg(noPlant),
                                    QString("701: 3-%1 no payment term").arg(noTerm)}));
    // The negated account, the mark of an uninvoiced docket, is unchanged on all four.
    for (int d : {noContract, noItem, noTerm, noPlant})
        EXPECT_EQ(docketField(d, "SHD_INVOICE_NO").toInt(), d == noContract ? -700 : -701);
    EXPECT_EQ(logLines("main.log", "not invoiced: ").size(), 4);
}

// An empty walk-in branch is no walk-in branch, as the price run takes it: such a docket is invoiced to
// its account. A walk-in customer's docket is not the run's.
TEST_P(PeriodicInvoicing, ADocketWithAnEmptyWalkInBranchIsInvoicedAWalkInsIsNot) {
    const struct Case {
        const char* stored;
        bool invoiced;
    } cases[] = {{"0", true}, {"null", true}, {"5", false}};
    QList<int> dockets;
    for (const Case& c : cases) {
        dockets << docket(500, {});
        // The value goes into the statement as text, so "null" becomes an SQL NULL and not a
        // string.
        exec(QString("update XQ_SHIP_DOCK set SHD_WALKIN_CUST_BR = %1 where SHD_NUMBER = %2")
                 .arg(c.stored)
                 .arg(dockets.last()));
    }
    account(500, 0);
    const PeriodicRunResult result = run();
    ASSERT_EQ(result.invoices.Count(), 1);
    // The walk-in docket is not reported either: it lies outside the run instead of being left out
    // by it.
    EXPECT_TRUE(result.invoices.leftOut().isEmpty());
    for (int i = 0; i < dockets.size(); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(docketField(dockets[i], "SHD_INVOICE_NO").toInt(),
                  cases[i].invoiced ? result.invoices.record(0).INVOICE_NO : -500);
    }
}

TEST_P(PeriodicInvoicing, ALineThatComesToNothingLeavesAGapInTheNumbers) {
    account(500, 0);
    docket(500, {.item = "B30"});
    docket(500, {.item = "B40", .qnt = 2, .price = 30000});
    docket(500, {.item = "B40", .qnt = -2, .price = -30000}); // its credit
    docket(500, {.item = "B50", .price = 20000});
    run();
    const QList<InvoiceRow> invoices = invoicesOf(500);
    ASSERT_EQ(invoices.size(), 1);
    QList<int> numbers;
    for (const InvoiceLineRow& l : Read_Invoice_Lines(invoices[0].key()))
        numbers << l.lineNo;
    EXPECT_EQ(numbers, (QList<int>{1, 3}));
    // 1000.00 for B30 and 200.00 for B50; the cancelled pair adds nothing.
    EXPECT_DOUBLE_EQ(invoices[0].amountTotal, 1200);
    EXPECT_EQ(count("XQ_SHIP_DOCK", "SHD_INVOICE_NO = 1"), 4) << "every docket is billed";
}

TEST_P(PeriodicInvoicing, AnInternalRunIsNumberedAboveTheOffsetAndCarriesNoTax) {
    account(16, 0, true);
    account(500, 0);
    const int a = docket(16, {.price = 100000});
    const int b = docket(16, {.plant = 4, .price = 25050});
    docket(500, {});
    PeriodicRunRequest r = request();
    r.internal = true;
    const PeriodicRunResult result = Run_Periodic_Invoicing(r);
    ASSERT_EQ(result.invoices.Count(), 1);
    const QList<InvoiceRow> invoices = invoicesOf(16);
    ASSERT_EQ(invoices.size(), 1);
    // Type 11 instead of 1, and a number made of the offset 1000000000 plus 1.
    EXPECT_EQ(invoices[0].key(), (InvoiceKey{11, 1, 1000000001}));
    EXPECT_EQ(invoices[0].taxCode, -1);
    // 1000.00 + 250.50 from two plants on one invoice. Without tax the total equals the net
    // amount, and no tax row is written.
    EXPECT_DOUBLE_EQ(invoices[0].invoiceTotal, 1250.5);
    EXPECT_DOUBLE_EQ(invoices[0].amountTotal, 1250.5);
    EXPECT_DOUBLE_EQ(invoices[0].taxTotal, 0);
    EXPECT_EQ(count("XQ_INVOICES_TAX"), 0);
    EXPECT_TRUE(invoicesOf(500).isEmpty()) << "external accounts wait for their own run";
    for (int d : {a, b})
        EXPECT_EQ(docketField(d, "SHD_STATUS").toInt(), 119);
}

TEST_P(PeriodicInvoicing, AStationAtAPlantNumbersUnderItsBranch) {
    struct Case {
        QByteArray ini;
        int branch, accountingLink;
    } cases[] = {{"[CONCRETE]\nPLANT=3\n", 11, -1}, {"[CONCRETE]\nPLANT=0\n", 1, 0}};
    int code = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        // A station at plant 3 numbers under branch 11 from the settings; with plant 0 the company
        // number 1 is the branch. The accounting link differs with it, -1 against 0.
        settings(c.ini);
        account(++code, 0);
        const int d = docket(code, {});
        // Each pass has its own account and runs for it alone, so exactly one new invoice is to be
        // found.
        run(code, code);
        const QList<InvoiceRow> invoices = invoicesOf(code);
        ASSERT_EQ(invoices.size(), 1);
        EXPECT_EQ(invoices[0].branch, c.branch);
        EXPECT_EQ(invoices[0].accountingLink, c.accountingLink);
        // The lines must carry the same branch as the header, since branch and number are part of
        // the key that ties them together.
        EXPECT_EQ(
            count("XQ_INVOICES_LINES",
                  QString("INVL_INVOICE_NO = %1 and INVL_BRANCH = %2").arg(invoices[0].number).arg(c.branch)),
            1);
        EXPECT_EQ(docketField(d, "SHD_INVOICE_BRANCH").toInt(), c.branch);
    }
}

TEST_P(PeriodicInvoicing, ADocketOnALiveInvoiceIsLeftOut) {
    account(500, 0);
    const int live = docket(500, {});
    const int cancelled = docket(500, {});
    const int free = docket(500, {});
    // Two earlier invoices name a docket in the second reference of a line, by plant 3 and docket
    // number. Invoice 70 is in force with status 3 and 71 is cancelled with status 33, so only the
    // first blocks its docket.
    for (auto [number, docketNo, status] : {std::tuple{70, live, 3}, std::tuple{71, cancelled, 33}}) {
        Insert_Row("XQ_INVOICES", {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_STATUS"},
                   {2, 1, number, status});
        Insert_Row("XQ_INVOICES_LINES",
                   {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO", "INVL_REFERENCE_BRANCH_2",
                    "INVL_REFERENCE_NO_2"},
                   {2, 1, number, 1, 3, docketNo});
    }
    run();
    // The blocked docket keeps its -500, while the other two share the new invoice 1.
    EXPECT_EQ(docketField(live, "SHD_INVOICE_NO").toInt(), -500);
    EXPECT_EQ(docketField(cancelled, "SHD_INVOICE_NO").toInt(), 1);
    EXPECT_EQ(docketField(free, "SHD_INVOICE_NO").toInt(), 1);
    // Only the blocking invoice is logged; the cancelled 71 does not appear.
    EXPECT_EQ(
        logLines("err.log", "InvoiceWasProducedForThisShipDock"),
        QStringList{
            QString("InvoiceWasProducedForThisShipDock : invoice 70 was found for ship dock 3 - %1 Code : 0")
                .arg(live)});
}

TEST_P(PeriodicInvoicing, ADocketBilledMeanwhileEndsOnOneInvoiceOnly) {
    // Rule 1 breaks by site, so the two dockets lead to two invoices, with the one of site 7
    // first. The second shows that the run survives losing the first.
    account(500, 1);
    const int taken = docket(500, {.site = 7});
    const int other = docket(500, {.site = 8});
    PeriodicRunProgress progress;
    bool billed = false;
    // Another station bills the docket after the run selected it, before the run marks it.
    progress.invoice = [&](const QString&) {
        // The callback may come again for the second invoice; the flag keeps the other station's
        // change to the first call.
        if (!billed)
            exec(QString(
                     "update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = 12, SHD_INVOICE_NO = 4, SHD_STATUS = 29 "
                     "where SHD_NUMBER = %1")
                     .arg(taken));
        billed = true;
    };
    const PeriodicRunResult result = Run_Periodic_Invoicing(request(), progress);
    EXPECT_EQ(result.end, PeriodicRunEnd::Finished);
    ASSERT_EQ(result.invoices.Count(), 1) << "the run goes on with the next invoice";
    EXPECT_EQ(result.invoices.record(0).INVOICE_NO, 2) << "the first number is not given back";
    // Invoice 1 was given up completely: its header is gone, and the next two checks find no lines
    // and no tax rows of it.
    EXPECT_EQ(count("XQ_INVOICES"), 1);
    EXPECT_EQ(count("XQ_INVOICES_LINES", "INVL_INVOICE_NO = 1"), 0);
    EXPECT_EQ(count("XQ_INVOICES_TAX", "INVTX_INVOICE_NO = 1"), 0);
    // The other station's branch 12, number 4 and status 29 must not be overwritten.
    EXPECT_EQ(
        (QList<int>{docketField(taken, "SHD_INVOICE_BRANCH").toInt(),
                    docketField(taken, "SHD_INVOICE_NO").toInt(), docketField(taken, "SHD_STATUS").toInt()}),
        (QList<int>{12, 4, 29}));
    EXPECT_EQ(docketField(other, "SHD_INVOICE_NO").toInt(), 2);
    EXPECT_EQ(
        logLines("err.log", "PRIOD_INVOICE"),
        QStringList{
            QString("PRIOD_INVOICE : invoice 1 not written, ship dock 3 - %1 was invoiced meanwhile Code : 0")
                .arg(taken)});
}

TEST_P(PeriodicInvoicing, GuardsRefuseARunBeforeAnythingIsWritten) {
    account(500, 0);
    docket(500, {});
    // The cases build on each other and have to stay in this order: the third removes the request
    // the second left, and the fourth gives the unpriced docket 99 of the third the mark of a
    // priced one.
    struct Case {
        const char* what;
        std::function<void(PeriodicRunRequest&)> arrange;
        QStringList messages;
        QStringList questions;
    } cases[] = {
        {"no last plant",
         [](PeriodicRunRequest& r) { r.plantTo = " "; },
         {"Please fill all the nessary fields"},
         {}},
        {"a request 101 waiting",
         [this](PeriodicRunRequest&) {
             // One waiting request with operation code 101 is enough to stop the run, whatever its
             // station.
             Insert_Row("XQ_COMM_REQ", {"CRQ_NUMBER", "CRQ_STATION", "CRQ_OP_CODE"}, {1, 9, 101});
         },
         {"Process Requests in spooler , Try again later "},
         {}},
        {"an unpriced docket of the period",
         [this](PeriodicRunRequest&) {
             exec("delete from XQ_COMM_REQ");
             // Invoice branch and number 0 mark a docket that has not been priced, unlike the -1
             // of the fixture's dockets. At 0.9 of 31 March it still lies inside the period.
             Insert_Row("XQ_SHIP_DOCK",
                        {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO"},
                        {4, 99, march(31, 0.9), 0, 0});
         },
         {"Uncalculated Tranzactions in Database , Try again after Recalculation "},
         {}},
        {"a plant not collected, cancelled",
         [this](PeriodicRunRequest&) {
             exec("update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = -1, SHD_INVOICE_NO = -9 where SHD_NUMBER = "
                  "99");
             // Collected at 0.99 of the last day, which is before the period's end at 0.99999, so
             // plant 4 counts as not collected and the run asks.
             exec("update XQ_BR_PL set B_P_LAST_DAILY_PROC = " + QString::number(march(31, 0.99), 'f', 6) +
                  " where B_P_NUM = 4");
             sink->willAnswer(MessageSink::Cancel);
         },
         {},
         {"Data Was not collected from all Plants , Continue ?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        sink->questions.clear();
        // Taken fresh in each pass, so a field changed by one case does not reach the next.
        PeriodicRunRequest r = request();
        c.arrange(r);
        EXPECT_EQ(Run_Periodic_Invoicing(r).end, PeriodicRunEnd::Refused);
        EXPECT_EQ(sink->messages, c.messages);
        EXPECT_EQ(sink->questions, c.questions);
        EXPECT_EQ(count("XQ_INVOICES"), 0);
        // At most 0 instead of exactly 0: the counter has not been drawn from, and the check does
        // not depend on how the lookup reports that.
        EXPECT_LE(Get_Counter(1, 101), 0) << "no number drawn";
    }
    // Answered OK, the same run goes ahead.
    sink->willAnswer(MessageSink::Ok);
    // Plant 4 is still not collected; only the answer to the question has changed.
    EXPECT_EQ(run().end, PeriodicRunEnd::Finished);
    EXPECT_EQ(count("XQ_INVOICES"), 1);
}

TEST_P(PeriodicInvoicing, ACompanyThatIsNoNumberEndsTheRunWithNothingWritten) {
    account(500, 0);
    docket(500, {});
    PeriodicRunRequest r = request();
    r.company = "*";
    // The error leaves the run as an exception and not as a Refused result, so a caller has to
    // handle both.
    EXPECT_THROW(Run_Periodic_Invoicing(r), std::runtime_error);
    EXPECT_EQ(count("XQ_INVOICES"), 0);
    // Docket 1 is the only one of the case, and its -1 shows that it is still uninvoiced.
    EXPECT_EQ(docketField(1, "SHD_INVOICE_BRANCH").toInt(), -1);
}

TEST_P(PeriodicInvoicing, AFailedApprovalStopsTheRunAfterItsInvoice) {
    // The approval stand-in answers with the exit code written in its folder.
    const QString args = path("args.txt");
    // The script appends its arguments to args.txt and exits with the number it reads from a file
    // at that moment, so a pass changes the answer by rewriting that file and not the script.
    const QString grevlin =
        writeFile("approval/Grevlin", "#!/bin/sh\necho \"$@\" >> " + args.toUtf8() + "\nexit $(cat " +
                                          path("approval/code").toUtf8() + ")\n");
    // The owner's execute bit is added to the permissions the file already has; without it the
    // script could not be started as a program.
    QFile::setPermissions(grevlin, QFile::permissions(grevlin) | QFileDevice::ExeOwner);
    settings(
        "Gov_Approval_Active=T\nGov_Approval_Min_Amount=1000\nGov_Approval_Suffix=/P\nGov_Approval_Folder=" +
        path("approval").toUtf8() + "\n");
    account(501, 0);
    account(502, 0);
    account(503, 0);
    docket(501, {.price = 50000}); // 585.00: below the threshold
    docket(502, {});
    docket(503, {});
    // The passes follow each other on the same dockets. In the first, invoice 1 needs no approval
    // and invoice 2 is answered with 7, which ends the run before account 503. The second finds
    // only 503 left, makes invoice 3 and gets 200, which lets the run finish.
    struct Case {
        const char* code;
        PeriodicRunEnd end;
        int invoices;
        QStringList sent;
    } cases[] = {
        {"7", PeriodicRunEnd::Stopped, 2, {"1 2/P"}},
        {"200", PeriodicRunEnd::Finished, 1, {"1 3/P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        writeFile("approval/code", c.code);
        // The script appends, so the arguments of the pass before have to be removed for the
        // comparison to see only this one.
        QFile::remove(args);
        const PeriodicRunResult result = run();
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.invoices.Count(), c.invoices);
        EXPECT_EQ(readLines(args), c.sent);
    }
    EXPECT_EQ(count("XQ_INVOICES"), 3) << "the invoice whose approval failed stays written";
    // The text names the invoice to retry, 2, and comes once, from the first pass; the second adds
    // no message.
    EXPECT_EQ(sink->messages,
              QStringList{"Error 7 in generating invoices. Retry to request taxes ID for invoice 2"});
    EXPECT_EQ(logLines("main.log", "Error 7"),
              QStringList{"Error 7 in generating invoices. Retry to request taxes ID for invoice 2"});
    // The amount compared with the threshold is the total plus the discount. Here 500.00 with 17
    // percent tax is 585, and the discount is 0.
    EXPECT_EQ(
        logLines("main.log", "GovInvoices Request Periodic"),
        QStringList{"GovInvoices Request Periodic: INVOICE_TOTAL = 585 + DISCOUNT_TOTAL = 0 = 585 < 1000"});
}

// Every row a run writes over several accounts and invoices (headers, lines, taxes, docket marks,
// balances, counters), column by column. The listing's digest was taken from a run of the routine
// before its statements were reworked for speed; a change of any stored value shows here, with the
// listing to compare. Since then a line of prices including tax keeps its dockets' amount.
TEST_P(PeriodicInvoicing, ARunOverSeveralAccountsWritesEveryRowAsBefore) {
    exec("update XQ_BR_PL set B_P_COMPANY_CODE = 1 where B_P_NUM = 1"); // the company's dockets count
    int rule = 0;
    for (int a = 701; a <= 705; ++a) {
        // Accounts 701 to 705 get the rules 0, 1, 2, 3 and 0, so the listing covers unbroken
        // accounts as well as site, contract and day breaks.
        account(a, rule++ % 4);
        // Adding the account number gives each account its own amount, so rows swapped between
        // accounts would change the digest.
        docket(a, {.site = 7, .price = 100001 + a});
        docket(a, {.contract = 41, .site = 8, .qnt = 3, .price = 117003, .day = 6});
        docket(a, {.item = "B40", .qnt = 2.5, .price = 50001, .day = 6});
        docket(a, {.plant = 4, .item = "P1", .price = 33333, .extraFactor = 2060, .day = 9});
        docket(a, {.contract = 41, .site = 8, .item = "B40", .price = 99999, .day = 12});
        // Outside the period: stays uninvoiced and counts in the account's open docket debit.
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE",
                    "SHD_CONTRACT", "SHD_SITE", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_ITEM_PRICE",
                    "SHD_ITEM_PRICE_BASE", "SHD_EXTRA_FACTOR", "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO",
                    "SHD_PAID", "SHD_AMOUNT_PAID"},
                   {3, ++m_docket, march(31) + 3, 0, a, 40, 7, "B30", 1.0, 1009, 12345 + a, 0, 1030, -1, -a,
                    "T", 0});
    }
    const PeriodicRunResult result = run();
    ASSERT_EQ(result.end, PeriodicRunEnd::Finished);
    // The fourth docket has tax code 2 and term 60 and cannot share an invoice with the others, so
    // each of the five accounts yields at least two.
    EXPECT_GE(result.invoices.Count(), 10);
    QStringList listing;
    // Each query sorts its rows, because the digest depends on the order of the listing as much as
    // on the values.
    for (const char* sql :
         {"select * from XQ_INVOICES order by INV_TYPE, INV_BRANCH_NO, INVOICE_NO",
          "select * from XQ_INVOICES_LINES order by INVL_TYPE, INVL_BRANCH, INVL_INVOICE_NO, INVL_LINE_NO",
          "select * from XQ_INVOICES_TAX order by 1, 2, 3, 4, 5",
          "select * from XQ_SHIP_DOCK order by SHD_PLANT, SHD_NUMBER",
          "select * from XQ_SUP_CUS order by SUPPLIER_CUSTOMER_CODE",
          "select * from XQ_COUNTERS order by BRANCH, COUNTER_TYPE"}) {
        auto q = Open_Sql(sql, {});
        // The statement itself goes in as a heading, so a printed listing shows which table a row
        // belongs to.
        listing << sql;
        for (; !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const QVariant v = q->Fields(i).Value();
                // Null is written out so that it differs from an empty text. Doubles are given to
                // 15 significant digits and texts are trimmed, so noise in the last digit and
                // column padding do not alter the digest.
                if (v.isNull())
                    cells << "null";
                else if (v.typeId() == QMetaType::Double)
                    cells << QString::number(v.toDouble(), 'g', 15);
                else
                    cells << v.toString().trimmed();
            }
            listing << cells.join('|');
        }
    }
    // The open docket debit of each account, the value a per-invoice recalculation leaves.
    QStringList balances;
    for (int a = 701; a <= 705; ++a)
        balances << scalar(
                        QString("select DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE "
                                "= %1")
                            .arg(a))
                        .toString();
    // The period's dockets are invoiced and no longer count, which leaves the later one. For 701
    // it is 12345 + 701 = 13046, so 130.46 plus 17 percent gives 152.64.
    EXPECT_EQ(balances, (QStringList{"152.64", "152.65", "152.66", "152.67", "152.69"}));
    const QString digest =
        QCryptographicHash::hash(listing.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex();
    // The listing comes from select *, so a new or moved column in one of these tables changes the
    // digest too. On a mismatch, compare the printed listing before replacing the value.
    EXPECT_EQ(digest, "18836bd43ba651613e69c93e21b16c398a2b0b42") << listing.join('\n').toStdString();
}

TEST_P(PeriodicInvoicing, ProducedInvoicesAreListedByKeyAsText) {
    ProducedInvoices list;
    // The last value is the invoice total: 9 + 10 + 100 + 11 is 130, and 1.5 times that is the 195
    // expected below.
    for (int number : {9, 10, 100, 11})
        list.add(TMyInvoice{0, 500, 0, 1, number, number * 1.5});
    // Keys compare as strings, character by character: INV100 comes before INV11 because 0 sorts
    // before 1, and INV9 is last.
    list.sort();
    QStringList keys;
    for (int i = 0; i < list.Count(); ++i)
        keys << list.key(i);
    EXPECT_EQ(keys, (QStringList{"INV10", "INV100", "INV11", "INV9"}));
    EXPECT_DOUBLE_EQ(list.total(), 195);
}

TEST(PeriodicLineAmounts, GrossAmountsAreTakenNetOfTaxInHundredthsHalfToEven) {
    // The expected values are quantity, list price, unit price and the amount in hundredths. A
    // quantity of 0 is taken as 1, which keeps the unit price defined: 2500 gives 25.00. With
    // netOfTax the list price is divided by 1.17 as well, 390 to 333.33.
    struct Case {
        double quantity;
        qint64 amount;
        double listPrice;
        bool netOfTax;
        PeriodicLineAmounts expected;
    } cases[] = {
        {3, 100000, 0, false, {3, 0, 333.33, 100000}},
        {0, 2500, 0, false, {1, 0, 25, 2500}},
        {2, 50001, 0, false, {2, 0, 250, 50001}},    // 250.005 to even
        {2, 50003, 0, false, {2, 0, 250.02, 50003}}, // 250.015 to even
        // 1170.00 gross at 17 %: 1000.00 net, kept; 3 units shown at 333.33.
        {3, 117000, 390, true, {3, 333.33, 333.33, 100000}},
        {1, 117000, 117, true, {1, 100, 1000, 100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        TMyItem item;
        item.Quantity = c.quantity;
        item.Amount_Net = c.amount;
        // The rate is passed as a fraction, 0.17, unlike the 17 that an invoice carries.
        const PeriodicLineAmounts a = Periodic_Line_Amounts(item, c.listPrice, c.netOfTax, 0.17);
        EXPECT_DOUBLE_EQ(a.quantity, c.expected.quantity);
        EXPECT_DOUBLE_EQ(a.listPrice, c.expected.listPrice);
        EXPECT_DOUBLE_EQ(a.unitPrice, c.expected.unitPrice);
        // The amount is a whole number of hundredths and is compared exactly, while the prices
        // above are doubles.
        EXPECT_EQ(a.amount, c.expected.amount);
    }
}

// The two forms, opened by class name as the main menu opens them.
class PeriodicInvoiceForm : public PeriodicInvoicing {
protected:
    // Opening comes last: the form is created by name, which needs Register_Billing_Forms, and the
    // settings, the clock and the program kind have to be in place by then.
    void SetUp() override {
        PeriodicInvoicing::SetUp();
        settings("tranfile=" + writeFile("ENG.txt", "OK==OK\n").toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Billing_Forms();
        // Printing is replaced by a recorder, so a case can check which invoices would have been
        // printed and in what order.
        Set_Invoice_Printer([this](int type, int branch, int number, int copies, int mode) {
            printed << QList<int>{type, branch, number, copies, mode};
        });
        open();
    }
    // The plants of the fixture only: the installation's row 0 was never collected.
    void open() {
        form = static_cast<TFRM_PRIOD_INVOICE*>(Create_Form(kPeriodicInvoiceForm, {}));
        form->show();
        form->Edt_From_St->setText("3");
        form->Edt_To_St->setText("4");
    }
    void TearDown() override {
        // A finished run has already destroyed the form; the QPointer is then null and the delete
        // does nothing.
        delete form.data();
        PeriodicInvoicing::TearDown();
    }
    // Presses OK; the produced list is looked at, "Don't Print" set as asked, and closed.
    void press(bool dontPrint, const std::function<void(TFRM_PROD_INVOICES&)>& look = {}) {
        // Reset with each press, so a count of 0 means that the latest press showed no list.
        shown = 0;
        // Called where the form would otherwise wait for a modal dialog. It refers to the
        // arguments of this call, so it may be used only while press() runs; each press installs
        // its own.
        appContext().modalHandler = [&](QDialog* d) {
            auto* list = qobject_cast<TFRM_PROD_INVOICES*>(d);
            EXPECT_NE(list, nullptr);
            d->setVisible(true);
            // A dialog of another class has already failed the check above, but the pointer is
            // then null and must not be used.
            if (list) {
                ++shown;
                if (look)
                    look(*list);
                list->Chb_Dont_Print->setChecked(dontPrint);
                list->Btn_Close->click();
            }
            return int(d->result());
        };
        // The click runs the invoicing, the list and the handler to the end before it returns, so
        // a case can check the results right after press().
        form->Bbtn_Ok->click();
    }
    // A cell without an item reads as empty text, which keeps the columns in place for the
    // comparison.
    static QStringList row(const QTableWidget* grid, int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return cells;
    }
    QPointer<TFRM_PRIOD_INVOICE> form;
    QList<QList<int>> printed;
    int shown = 0;
};
SOVRANE_DB_TEST(PeriodicInvoiceForm);

TEST_P(PeriodicInvoiceForm, ShowsThePreviousMonthAndMovesTheDatesWithTheStart) {
    EXPECT_EQ(form->windowTitle(), "Billing");
    EXPECT_EQ(form->edt_company->text(), "1");
    EXPECT_EQ((QStringList{form->Slct_Cust_from->text(), form->Slct_cust_to->text(),
                           form->slct_shd_cust_from->text(), form->slct_shd_cust_to->text()}),
              (QStringList{"0", "999999999", "0", "999999999"}));
    // Derived from the clock, 10 April 2026 at 9:00: the month before, from its first to its last
    // day, with 31 March as invoice date at the clock's time.
    EXPECT_EQ(form->Dtp_Start->dateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(form->Dtp_End->date(), QDate(2026, 3, 31));
    EXPECT_EQ(form->Dtp_End->time().hour(), 23);
    EXPECT_EQ(form->Dtp_INVOICE_DATE->dateTime(), QDateTime(QDate(2026, 3, 31), QTime(9, 0)));
    form->Dtp_Start->setDateTime(QDateTime(QDate(2026, 2, 10), QTime(0, 0)));
    // Changing the date from code does not count as leaving the field, so the handler is called
    // directly. A start of 10 February gives an end on the 28th, the last day of that month in
    // 2026.
    form->Dtp_StartExit();
    EXPECT_EQ(form->Dtp_End->date(), QDate(2026, 2, 28));
    EXPECT_EQ(form->Dtp_INVOICE_DATE->dateTime(), form->Dtp_End->dateTime());
    // A "to" account that is not a number is the whole range's end, a "from" one its start.
    form->Slct_cust_to->setText("x");
    form->Slct_cust_to->OnExit(form->Slct_cust_to);
    form->Slct_Cust_from->setText("");
    form->Slct_Cust_from->OnExit(form->Slct_Cust_from);
    EXPECT_EQ(form->Slct_cust_to->text(), "999999999");
    EXPECT_EQ(form->Slct_Cust_from->text(), "0");
}

// The dockets the run left out follow the invoices in the list, each with its reason.
TEST_P(PeriodicInvoiceForm, TheDocketsLeftOutAreListedAfterTheInvoices) {
    account(520, 0);
    const int invoiced = docket(520, {});
    const int orphan = docket(520, {.contract = 99});
    press(true, [&](TFRM_PROD_INVOICES& list) {
        // A title, one invoice, a second title and one docket. A failed assertion leaves only this
        // lambda; press() still closes the dialog afterwards.
        ASSERT_EQ(list.Sgrd_In->rowCount(), 4);
        EXPECT_EQ(row(list.Sgrd_In, 1).value(3), "520");
        EXPECT_EQ(row(list.Sgrd_In, 2),
                  (QStringList{" #", "Not Invoiced", "", "CUSTOMER Account", "Plant", "Ship Dock"}));
        EXPECT_EQ(row(list.Sgrd_In, 3),
                  (QStringList{"1", "no contract 99", "", "520", "3", QString::number(orphan)}));
    });
    EXPECT_NE(docketField(invoiced, "SHD_INVOICE_NO").toInt(), -520);
}

TEST_P(PeriodicInvoiceForm, TheProducedInvoicesAreListedWithTheirTotalAndPrintedUnlessDeclined) {
    struct Case {
        bool dontPrint;
        QList<QList<int>> printed;
    } cases[] = {
        {true, {}},
        // By key as text: invoice 10 before invoice 9; type, branch, number, no copies, mode 0.
        {false, {{1, 1, 10, 0, 0}, {1, 1, 9, 0, 0}}},
    };
    int code = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dontPrint);
        printed.clear();
        account(++code, 0);
        // The two dockets differ in payment term, 30 and 60, and so give two invoices: 1170.00 and
        // 234.59, together 1404.59.
        docket(code, {.price = 100000});
        docket(code, {.price = 20050, .extraFactor = 1060});
        // Numbers 9 and 10 again for each case.
        for (const char* table : {"XQ_INVOICES", "XQ_INVOICES_LINES", "XQ_INVOICES_TAX", "XQ_COUNTERS"})
            exec(QString("delete from ") + table);
        // The counter stands at 8, so the run draws 9 and 10, the first pair whose order as text
        // differs from the order as numbers.
        Insert_Row("XQ_COUNTERS", {"BRANCH", "COUNTER_TYPE", "COUNTER_VALUE"}, {1, 101, 8});
        // The first pass uses the form from SetUp. Its run closed that form, so the second pass
        // has to open a new one.
        if (!form)
            open();
        press(c.dontPrint, [&](TFRM_PROD_INVOICES& list) {
            EXPECT_EQ(list.windowTitle(), "Produced Invoices");
            ASSERT_EQ(list.Sgrd_In->rowCount(), 3);
            EXPECT_EQ(row(list.Sgrd_In, 0), (QStringList{" #", "Key", "CUSTOMER BRANCH", "CUSTOMER Account",
                                                         "Invoice BRANCH", "Invoice Number"}));
            EXPECT_EQ(row(list.Sgrd_In, 1),
                      (QStringList{"1", "INV10", "0", QString::number(code), "1", "10"}));
            EXPECT_EQ(row(list.Sgrd_In, 2), (QStringList{"2", "INV9", "0", QString::number(code), "1", "9"}));
            // Ties the total shown in the list to what is stored for the account, so the two
            // cannot drift apart unnoticed.
            const double written =
                scalar(
                    QString("select sum(INVOICE_TOTAL) from XQ_INVOICES where INV_ACCOUNT_NO = %1").arg(code))
                    .toDouble();
            EXPECT_DOUBLE_EQ(written, 1404.59);
            EXPECT_EQ(list.Edt_Inv_Total->text(), "1404.59");
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(printed, c.printed);
        // Deferred deletions wait for an event loop, which the case does not run, so they are
        // delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "a finished run closes the form";
    }
}

TEST_P(PeriodicInvoiceForm, ARunWithoutDocketsShowsAnEmptyList) {
    account(500, 0);
    // Finding nothing to invoice is not a refusal: the list still opens. Printing is not declined
    // here, yet with no invoices the printer is not called.
    press(false, [](TFRM_PROD_INVOICES& list) {
        EXPECT_EQ(list.Sgrd_In->rowCount(), 1) << "the title row alone";
        EXPECT_EQ(list.Edt_Inv_Total->text(), "0");
    });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_P(PeriodicInvoiceForm, ARefusedRunCanBeTriedAgainAFailedOneNot) {
    account(500, 0);
    docket(500, {});
    // An empty last plant is refused by the run's own check. The lock is released after that, so
    // OK can be pressed again.
    form->Edt_To_St->setText("");
    press(false);
    EXPECT_EQ(sink->messages, QStringList{"Please fill all the nessary fields"});
    EXPECT_FALSE(form->lockInvoice);
    // A company that is no number ends the press with the error; the form stays locked.
    form->Edt_To_St->setText("4");
    form->edt_company->setText("*");
    sink->messages.clear();
    press(false);
    // The exception does not escape the click; it becomes a single message.
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(form->lockInvoice);
    form->edt_company->setText("1");
    // The fields are valid again, but the lock stops the press: no list is shown and no invoice is
    // written.
    press(false);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(count("XQ_INVOICES"), 0);
}

} // namespace periodic_invoicing_test

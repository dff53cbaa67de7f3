// Cancelling an invoice: the checks, the cancelling invoice and the mark on the cancelled one, the
// dockets given back (only the invoice's own), the account's balance and the remarks; and changing an
// invoice's collection mode and due date.

#include "billing/invoices/invoice_cancel.h"
#include "billing/invoices/invoice_update.h"
#include "billing/rows/invoice_numbering.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_cancel_test {

// A status offers the change to the other collection mode: 10 offers automatic alone, 13 manual
// alone, and 19 leaves both open. The statuses tried below 10 and from 20 up offer neither, so the
// printed but unsettled range is where the mode can still change.
TEST(InvoiceUpdateRules, TheCollectionButtonsFollowTheStatus) {
    struct Case {
        int status;
        bool manual, automatic;
    } cases[] = {{10, false, true}, {13, true, false},  {19, true, true},  {9, false, false},
                 {2, false, false}, {20, false, false}, {32, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Collection_Choices(c.status), (CollectionChoices{c.manual, c.automatic})) << c.status;
    // The argument 3 comes back as 13, the status for which the table above offers the manual
    // button alone.
    EXPECT_EQ(autoCollectionStatus(3), 13);
}

// Seeds a small world for cancelling: a station at branch 4, three rows of branches and account
// 900 with known balances. The tests put invoices and dockets into it with the helpers, run the
// cancelling or the update, and read the tables back, so the expected figures start from the
// amounts seeded here.
class InvoiceCancelTest : public DbTest {
protected:
    // The base set-up runs first because the rows below go into its database. Tests that check
    // balances add to and subtract from the 5000 and 100 given to account 900, so changing either
    // figure moves their expectations.
    void SetUp() override {
        DbTest::SetUp();
        Put_INI("GENERAL", "BRANCH", "4");
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {1, 0, "T"});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {4, 1, "F"});
        // Branch 6 belongs to company 2 while branch 4 belongs to company 1, which gives the
        // refusals test an invoice of a different company.
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {6, 2, "F"});
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "DEBIT_INVOICE_RECEIPT",
                    "DEBIT_SHIPING_DOCUMENTS"},
                   {900, "T", "Builder", 5000.0, 100.0});
    }
    // Inserts a header with two lines and returns the row as read back, so a request carries what
    // the database held at that moment. A test that changes the table afterwards therefore holds
    // an outdated row, as the test of a payment made meanwhile needs.
    InvoiceRow invoice(int type, int branch, int number, int status, double total, double paid = 0,
                       bool walkin = false) {
        // The total includes 17 % tax and is split back: 1170 gives 1000 untaxed and 170 tax. Days
        // are serial numbers, so 45352.4 is a time on 1 March 2024 and the due date 45382 is 31
        // March. A walk-in invoice gets walk-in branch 12 but keeps account 900, so a balance
        // wrongly touched would show.
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE",           "INV_BRANCH_NO",  "INVOICE_NO",       "INVOICE_DATE",
                    "PERIOD_START",       "PERIOD_END",     "INVOICE_DUE_DATE", "INV_CUS_WALKIN",
                    "INV_WALKIN_BRANCH",  "INV_ACCOUNT_NO", "INVOICE_TOTAL",    "TAX_TOTAL",
                    "AMOUNT_UNTAXED",     "AMOUNT_TOTAL",   "DISCOUNT_TOTAL",   "TAX_PERCENTAGE",
                    "INV_STATUS",         "INV_TOTAL_PAID", "INV_ACC_TRAN",     "REFERENCE_TYPE_1",
                    "REFERENCE_BRANCH_1", "REFERENCE_NO_1", "INV_SITE_NUMBER",  "INV_PRICE_LIST"},
                   {type,
                    branch,
                    number,
                    45352.4,
                    45323.0,
                    45351.0,
                    45382.0,
                    walkin ? "T" : "F",
                    walkin ? 12 : 0,
                    900,
                    total,
                    total * 0.17 / 1.17,
                    total / 1.17,
                    total,
                    10.0,
                    170000.0,
                    status,
                    paid,
                    0,
                    6,
                    3,
                    88,
                    2,
                    40});
        for (int line : {1, 2})
            Insert_Row(
                "XQ_INVOICES_LINES",
                {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO", "INVL_BRANCH_NO",
                 "INVL_ITEM_CODE", "INVL_QUANTITY", "INVL_ITEM_PRICE", "INVL_TOTAL_PRICE", "INVL_DISCOUNT",
                 "INVL_REFERENCE_TYPE_2", "INVL_REFERENCE_BRANCH_2", "INVL_REFERENCE_NO_2"},
                {type, branch, number, line, 3, "B30", 8.0 * line, 50.0, 400.0 * line, 5.0, 1, 3, 70 + line});
        // Dereferenced without a check, since the row was inserted just above under the same key.
        return *Read_Invoice({type, branch, number});
    }
    // Adds a docket of plant 3 for account 900. Prices are whole hundredths, so 50000 is 500.00,
    // and each docket also carries 10.00 of transport and 0.50 of waiting besides its item price.
    void docket(int number, int status, int invoiceBranch, int invoiceNo, qint64 itemPrice) {
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_CUST_CODE", "SHD_STATUS", "SHD_INVOICE_BRANCH",
                    "SHD_INVOICE_NO", "SHD_ITEM_PRICE", "SHD_TRANS_PRICE", "SHD_EXTRA_PRICE",
                    "SHD_WAIT_PRICE", "SHD_ADDITIONALS_PRICE"},
                   {3, number, 900, status, invoiceBranch, invoiceNo, itemPrice, qint64(1000), qint64(0),
                    qint64(50), qint64(0)});
    }
    // Reads one column of the invoice found by its full key, as branch and number alone can be
    // shared by invoices of two types. The column name is spliced into the statement as it stands,
    // so pass a plain column name.
    QVariant field(const InvoiceKey& k, const char* column) {
        return scalar(QString("select %1 from XQ_INVOICES where INV_TYPE = %2 and INV_BRANCH_NO = %3 and "
                              "INVOICE_NO = %4")
                          .arg(column)
                          .arg(k.type)
                          .arg(k.branch)
                          .arg(k.number));
    }
    // Gives the whole docket table as one string of number:status/branch/invoice, ordered by
    // number. A single comparison then covers the dockets that must change and those that must
    // stay; a released one reads 1:9/-1/-900.
    QString dockets() {
        auto q =
            Open_Sql("select SHD_NUMBER, SHD_STATUS, SHD_INVOICE_BRANCH, SHD_INVOICE_NO from XQ_SHIP_DOCK "
                     "order by SHD_NUMBER");
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << QString("%1:%2/%3/%4")
                        .arg(q->Fields(0).AsInteger())
                        .arg(q->Fields(1).AsInteger())
                        .arg(q->Fields(2).AsInteger())
                        .arg(q->Fields(3).AsInteger());
        return rows.join(' ');
    }
    // Fixes the moment at 5 March 2024, 14:20, so the date of the cancelling invoice can be
    // checked against a known day. The first remark is for the cancelled invoice and the second
    // for the new one.
    InvoiceCancel request(const InvoiceRow& inv, const QString& remarkCancelled = {},
                          const QString& remarkNew = {}) {
        return {inv, DateTime::encode(2024, 3, 5, 14, 20), 4, remarkCancelled, remarkNew};
    }
};
SOVRANE_DB_TEST(InvoiceCancelTest);

// Cancelling writes a second invoice with the amounts negated instead of removing the first. Each
// of the two then names the other in its second reference, and their paid amounts add up to zero.
TEST_P(InvoiceCancelTest, TheCancellingInvoiceNegatesAndBothPointToEachOther) {
    const InvoiceRow inv = invoice(1, 4, 17, 12, 1170);
    const InvoiceKey c = Cancel_Invoice(request(inv));
    EXPECT_EQ(c.type, 9);
    EXPECT_EQ(c.branch, 4);
    // The branch's counter holds the number just given out. Its code is 100 plus the cancelling
    // type: 109 for type 9 here, 119 for type 19 in the next test.
    EXPECT_EQ(Get_Counter(4, 109), c.number);
    const InvoiceRow n = *Read_Invoice(c);
    EXPECT_EQ(n.status, 2);
    EXPECT_DOUBLE_EQ(n.invoiceTotal, -1170);
    // The new invoice counts as paid in full, in the negative, although nothing had been paid on
    // the cancelled one.
    EXPECT_DOUBLE_EQ(n.totalPaid, -1170);
    EXPECT_DOUBLE_EQ(n.amountUntaxed, -1000);
    EXPECT_DOUBLE_EQ(n.discountTotal, -10);
    // A rate is not an amount and keeps its sign; 170000 stands for 17 %.
    EXPECT_DOUBLE_EQ(n.taxPercentage, 170000);
    // The date is the day of the request, while the due date is carried over from the cancelled
    // invoice.
    EXPECT_EQ(n.date.days(), DateTime::encode(2024, 3, 5).days());
    EXPECT_EQ(n.dueDate.days(), 45382);
    EXPECT_EQ(n.account, 900);
    EXPECT_EQ(n.site, 2);
    EXPECT_EQ(n.priceList, 40);
    // The first reference is copied unchanged, which leaves the second one free to point back to
    // the invoice being cancelled.
    EXPECT_EQ(std::tuple(n.ref1Type, n.ref1Branch, n.ref1Number), std::tuple(6, 3, 88));
    EXPECT_EQ(std::tuple(n.ref2Type, n.ref2Branch, n.ref2Number), std::tuple(1, 4, 17));
    const QList<InvoiceLineRow> lines = Read_Invoice_Lines(c);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].lineNo, 2);
    // Quantity, total and discount change sign but the unit price does not, so quantity times
    // price still has the sign of the total: -16 x 50 is -800.
    EXPECT_DOUBLE_EQ(lines[1].quantity, -16);
    EXPECT_DOUBLE_EQ(lines[1].totalPrice, -800);
    EXPECT_DOUBLE_EQ(lines[1].discount, -5);
    EXPECT_DOUBLE_EQ(lines[1].price, 50);
    EXPECT_EQ(lines[1].ref2Number, 72);

    const InvoiceRow old = *Read_Invoice(inv.key());
    // The cancelled invoice moves to status 32 and is marked as paid by its own total, matching
    // the -1170 on the other side.
    EXPECT_EQ(old.status, 32);
    EXPECT_DOUBLE_EQ(old.totalPaid, 1170);
    EXPECT_EQ(std::tuple(old.ref2Type, old.ref2Branch, old.ref2Number), std::tuple(9, 4, c.number));
    // No texts for blank remarks.
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICE_LINE_DESC").toInt(), 0);
}

// The internal invoice's number is 17 on top of an offset of 1000000000. Its cancelling invoice is
// numbered from counter 119, which starts at 1 here, and does not take over that offset.
TEST_P(InvoiceCancelTest, AnInternalInvoiceIsCancelledFromItsOwnCounterWithoutTheOffset) {
    const InvoiceKey c = Cancel_Invoice(request(invoice(12, 4, 1000000017, 10, 500)));
    EXPECT_EQ(c.type, 19);
    EXPECT_EQ(c.number, 1);
    EXPECT_EQ(Get_Counter(4, 119), 1);
}

// Some rows break more than one rule at once, and the text expected tells which check comes first.
// In the last row the branch, the payment and the status are all wrong: cancelling names the
// company, voiding names the payment. Voiding also accepts the type 9 invoice that cancelling
// turns down.
TEST_P(InvoiceCancelTest, RefusalsInTheirOrder) {
    Put_INI("GENERAL", "COMPANY", "1");
    struct Case {
        int type, branch, status;
        double paid;
        const char* cancel;
        const char* voidText;
    } cases[] = {
        {1, 4, 12, 0, "", ""},
        {9, 4, 2, 0, "This Invoice Can not Be Canceled ! ", ""},
        {19, 4, 32, 0, "This Invoice Can not Be Canceled ! ", "This Invoice is not in the right status"},
        {1, 4, 12, 0.5, "This Invoice is paid and can not be deleted",
         "This Invoice is PAID and can not be deleted"},
        {1, 4, 35, 0, "This Invoice is not in the right status", "This Invoice is not in the right status"},
        {1, 6, 35, 10, "This Invoice Is from a different company !",
         "This Invoice is PAID and can not be deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.status);
        // The checks work on the row handed in, so it is filled in memory with the four values
        // that matter and no invoice is inserted.
        InvoiceRow inv;
        inv.type = c.type;
        inv.branch = c.branch;
        inv.status = c.status;
        inv.totalPaid = c.paid;
        // The second argument is the station's company. Branch 4 belongs to company 1 and passes;
        // branch 6 belongs to company 2 and is refused.
        EXPECT_EQ(Cancel_Refusal(inv, 1), c.cancel);
        EXPECT_EQ(Void_Refusal(inv), c.voidText);
    }
}

// A docket stores the invoice's branch and number but not its type, so the type has to be read
// from the tens of the docket's status: 12 belongs to type 1 and 21 to type 2. The thousands and
// the sign are no part of that and must not hide a docket that is to be released.
TEST_P(InvoiceCancelTest, DocketsComeBackPricedAndTheBalanceFollows) {
    const InvoiceRow inv = invoice(1, 4, 17, 12, 1170);
    // Same branch and number as the invoice above but another type, so docket 4 can be told apart
    // by its status alone.
    invoice(2, 4, 17, 10, 300);
    docket(1, 12, 4, 17, 50000);   // the type-1 invoice's
    docket(2, 1015, 4, 17, 20000); // the type-1 invoice's, with the export thousands
    docket(3, -11, 4, 17, 10000);  // the type-1 invoice's, sent again
    docket(4, 21, 4, 17, 30000);   // the type-2 invoice's: left invoiced
    docket(5, 12, 4, 18, 30000);   // another invoice's
    Cancel_Invoice(request(inv));
    // The three released dockets return to status 9, whatever digit, thousands or sign they had.
    // The other two keep their invoice.
    EXPECT_EQ(dockets(), "1:9/-1/-900 2:9/-1/-900 3:9/-1/-900 4:21/4/17 5:12/4/18");
    // 500 + 200 + 100 of items, 3 x (10 transport + 0.5 waiting)
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS").toDouble(), 100 + 831.5);
    // The invoice's total with tax leaves the receipts balance, while the dockets' prices went
    // back to the shipping documents balance above.
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS").toDouble(), 5000 - 1170);
    // Released dockets wait, priced, for the next invoicing (minus the company, minus the account).
    EXPECT_EQ(
        scalar("select count(*) from XQ_SHIP_DOCK where SHD_INVOICE_BRANCH < 0 and SHD_INVOICE_NO = -900")
            .toInt(),
        3);
}

// The walk-in invoice is stored with account 900, yet cancelling it must leave both balances of
// that account alone.
TEST_P(InvoiceCancelTest, AWalkinInvoiceLeavesTheAccountAndRemarksAreWrittenWhenTheySaySomething) {
    const InvoiceRow inv = invoice(2, 4, 20, 10, 300, 0, true);
    // The first remark is two spaces and counts as blank, so just the second one is stored, under
    // the new invoice.
    const InvoiceKey c = Cancel_Invoice(request(inv, "  ", "returned load"));
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS").toDouble(), 5000);
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_SHIPING_DOCUMENTS from XQ_SUP_CUS").toDouble(), 100);
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICE_LINE_DESC").toInt(), 1);
    EXPECT_EQ(Read_Invoice_Texts(c).value(0).description, "returned load");

    const InvoiceRow other = invoice(1, 4, 21, 10, 300);
    Cancel_Invoice(request(other, "customer asked", ""));
    const QList<InvoiceTextRow> texts = Read_Invoice_Texts(other.key());
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].lineNo, -1);
    EXPECT_EQ(texts[0].description, "customer asked");
}

// The request is built from a row read before the payment, so it still says nothing is paid.
// Cancelling must go by the stored row, and its failure must leave invoices, lines, remarks,
// dockets and balance as they were.
TEST_P(InvoiceCancelTest, AnInvoicePaidMeanwhileIsNotCancelledAndNothingIsWritten) {
    const InvoiceRow inv = invoice(1, 4, 17, 12, 1170);
    docket(1, 12, 4, 17, 50000);
    // The status is set to the 12 it already had, so the payment is the one difference between the
    // stored row and the request.
    exec("update XQ_INVOICES set INV_TOTAL_PAID = 100, INV_STATUS = 12");
    EXPECT_THROW(Cancel_Invoice(request(inv, "x", "y")), DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICES").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICES_LINES where INVL_TYPE = 9").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICE_LINE_DESC").toInt(), 0);
    EXPECT_EQ(dockets(), "1:12/4/17");
    EXPECT_DOUBLE_EQ(scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS").toDouble(), 5000);
}

// Three updates run in a row on one invoice: the mode alone, the due date alone, then the mode
// back. Each must leave a log row with the old and new values of both.
TEST_P(InvoiceCancelTest, AnUpdateWritesTheInvoiceAndItsLogRow) {
    const InvoiceRow inv = invoice(1, 4, 17, 10, 1170);
    DateTime now = DateTime::encode(2024, 3, 6, 9, 15);
    struct Case {
        int newStatus;
        double newDue;
    } cases[] = {{13, 45382}, {13, 45400}, {10, 45400}};
    // The caller supplies the old values, so they are carried along here: each step starts from
    // the status and due date that the previous one wrote.
    int oldStatus = 10;
    double oldDue = 45382;
    for (const Case& c : cases) {
        Apply_Invoice_Update(inv.key(), oldStatus, c.newStatus, DateTime(oldDue), DateTime(c.newDue), now);
        EXPECT_EQ(field(inv.key(), "INV_STATUS").toInt(), c.newStatus);
        EXPECT_DOUBLE_EQ(field(inv.key(), "INVOICE_DUE_DATE").toDouble(), c.newDue);
        oldStatus = c.newStatus;
        oldDue = c.newDue;
        // One minute, as a day has 1440, so the log rows get different times.
        now = now.addDays(1.0 / 1440);
    }
    auto q =
        Open_Sql("select INC_OLD_PAY_TYPE, INC_NEW_PAY_TYPE, INC_OLD_DUE_DATE, INC_NEW_DUE_DATE, "
                 "INC_EMP_CODE from XQ_INV_CHANGE order by INC_DATETIME, INC_NEW_DUE_DATE, INC_NEW_PAY_TYPE");
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << QString("%1>%2 %3>%4 %5")
                    .arg(q->Fields(0).AsInteger())
                    .arg(q->Fields(1).AsInteger())
                    .arg(q->Fields(2).AsFloat())
                    .arg(q->Fields(3).AsFloat())
                    .arg(q->Fields(4).AsInteger());
    // Sorted as text, so the expected list is in text order and not in the order of the updates;
    // the last update, 13>10, stands second.
    rows.sort();
    // The due date alone logs a row whose old and new status are equal.
    EXPECT_EQ(rows, (QStringList{"10>13 45382>45382 0", "13>10 45400>45400 0", "13>13 45382>45400 0"}));
}

} // namespace invoice_cancel_test

// Allocating a stored receipt from the receipts view: the amount a connect takes, the checks of a
// change, and each change settling the invoice and the receipt together.

#include "billing/invoices/settlement.h"
#include "billing/receipts/receipt_allocation.h"
#include "core/db/db_statements.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace receipt_allocation_test {

// The third argument tells whether the invoice already has a row on this receipt. It matters only
// where the open amount is 0 or negative while the receipt still has money: at -100 open and 200
// left, a new row takes the credit of -100, an addition takes the 200. In the other cases both
// give the figure nearer to zero.
TEST(ReceiptAllocationRules, ConnectTakesTheAmountByOpenAmountAndRemainder) {
    struct Case {
        double open, remainder;
        double newRow, added;
    } cases[] = {
        {250, 600, 250, 250},     // the invoice is paid off
        {900, 600, 600, 600},     // the remainder is used up
        {600, 600, 600, 600},     // both at once
        {-100, -50, -50, -50},    // a credit invoice takes what the negative remainder holds
        {-100, -300, -100, -100}, // a negative remainder beyond the credit
        {-100, -100, -100, -100}, {-100, 200, -100, 200}, // a credit invoice with money left on the receipt
        {0, 200, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << " / " << c.remainder);
        EXPECT_DOUBLE_EQ(Connect_Amount(c.open, c.remainder, false), c.newRow);
        EXPECT_DOUBLE_EQ(Connect_Amount(c.open, c.remainder, true), c.added);
    }
}

// What is checked is the change, amount less row, first against the invoice's open amount, then
// the receipt's remainder, then the sum of its lines. 700 on a row of 100 is a change of 600:
// within the 900 open, above the 500 left, so the second message comes although the lines would
// also pass the receipt (500 + 600 over 1000). A change equal to a limit passes, and negative
// amounts mirror each comparison.
TEST(ReceiptAllocationRules, AChangeIsCheckedInOrder) {
    struct Case {
        double amount, row, open, remainder, lines, receipt;
        const char* message;
    } cases[] = {
        {450, 400, 0, 600, 400, 1000, "Invoice Paid Can Not Be Higher Then Invoice Total"},
        {350, 400, 0, 600, 400, 1000, ""},
        {700, 100, 900, 500, 500, 1000, "Amount Can Not Be Higher Then Receipt Total"},
        {600, 100, 900, 500, 500, 1000, ""},
        // the lines of the receipt already pass it (concurrent work): the sum check still holds
        {150, 100, 900, 500, 1000, 1000, "Total of All lines is higher then the receipt"},
        {-250, -200, -100, -50, -200, -250, ""},
        {-250, -200, 0, -50, -200, -250, "Invoice Paid Can Not Be Less Then Invoice Total"},
        {-320, -200, -200, -100, -200, -300, "Amount Can Not Be Less Then Receipt Total"},
        {-300, -200, -200, -100, -250, -300, "Total of All lines is higher then the receipt"},
        {400.004, 400, 0, 600, 400, 1000, ""}, // a fraction of a cent is no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " on " << c.row);
        EXPECT_EQ(Check_Allocation_Change(c.amount, c.row, c.open, c.remainder, c.lines, c.receipt),
                  QString::fromLatin1(c.message));
    }
}

// The limit is exclusive and ignores the sign: 0.1 offers nothing, 0.11 does, and an overdrawn
// -0.5 does as well.
TEST(ReceiptAllocationRules, OpenInvoicesAreOfferedWhileTheRemainderExceedsATenth) {
    for (auto [remainder, offered] : {std::pair{0.08, false},
                                      {0.1, false},
                                      {0.11, true},
                                      {-0.08, false},
                                      {-0.5, true},
                                      {600.0, true},
                                      {0.0, false}})
        EXPECT_EQ(Offers_Unconnected_Invoices(remainder), offered) << remainder;
}

// Rows are inserted bare and then settled by the same functions the program uses, so each test
// starts from figures that agree with each other. Reads through allocated() cover the receipt of
// rct alone.
class ReceiptAllocation : public DbTest {
protected:
    const ReceiptKey rct{1, 1, 7};

    // A walk-in number other than 0 also sets the walk-in flag. The row starts with nothing
    // covered; link() or an explicit settlement has to follow before its remainder is relied on.
    void receipt(const ReceiptKey& k, double amount, int walkin = 0, int account = 900) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_CUS_WALKIN", "RCT_WALKIN_BRANCH",
                    "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_STATUS", "RCT_ACC_TRAN"},
                   {k.type, k.branch, k.number, walkin ? "T" : "F", walkin, account, amount, 0.0, 1, 0});
    }
    // Starts unpaid at status 10. The number is also added to the invoice date, so invoice 2 is
    // dated a day after invoice 1.
    InvoiceKey invoice(int no, double total, int walkin = 0, int account = 900) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_DATE", "INVOICE_TOTAL", "INV_STATUS",
                    "INV_TOTAL_PAID", "INV_ACC_TRAN", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO",
                    "INV_CUS_WALKIN"},
                   {2, 1, no, 46000.0 + no, total, 10, 0.0, 0, walkin, account, walkin ? "T" : "F"});
        return {2, 1, no};
    }
    // Both rows must exist before this is called, since their settlement follows the insert.
    void link(const InvoiceKey& i, const ReceiptKey& r, double amount) {
        Insert_Row("XQ_INV_RCT_LINK",
                   {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                    "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                   {i.type, i.branch, i.number, r.type, r.branch, r.number, amount});
        // The insert alone leaves the paid total at the 0 that invoice() wrote. Settling the
        // invoice and then the receipt brings paid total, status and remainder in line with the
        // new link.
        Update_Invoice_Paid(i.type, i.branch, i.number, true);
        Update_Receipt_Links(r.type, r.branch, r.number, false, false, true);
    }
    // The receipt of 1,000.00 with 400.00 on a paid invoice of 400.00, 600.00 left.
    InvoiceKey partlyAllocated() {
        receipt(rct, 1000);
        const InvoiceKey paid = invoice(1, 400);
        link(paid, rct, 400);
        return paid;
    }
    QVariant invoiceField(const InvoiceKey& i, const char* field) {
        return scalar(QString("select %1 from XQ_INVOICES where INV_TYPE = %2 and INV_BRANCH_NO = %3 and "
                              "INVOICE_NO = %4")
                          .arg(field)
                          .arg(i.type)
                          .arg(i.branch)
                          .arg(i.number));
    }
    // Matches by invoice number only, so a test must not use one number for two invoices. A result
    // of 0 means either no row or a row of 0.
    double allocated(const InvoiceKey& i) {
        for (const ConnectedInvoice& c : Read_Connected_Invoices(rct))
            if (c.link.invNumber == i.number)
                return c.link.amount;
        return 0;
    }
};
SOVRANE_DB_TEST(ReceiptAllocation);

TEST_P(ReceiptAllocation, ConnectingSpendsTheRemainder) {
    struct Case {
        double open;
        double added, remainder;
        int status;
    } cases[] = {
        {250, 250, 350, 20}, // the invoice is paid
        {900, 600, 0, 10},   // the receipt is used up, the invoice stays open
    };
    // Counting from 10 keeps the numbers, 11 and 12, clear of invoice 1, which partlyAllocated()
    // inserts.
    int no = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // partlyAllocated() inserts the same receipt and invoice keys on each pass, so the rows of
        // the pass before have to go first.
        for (const char* table : {"XQ_RECEIPTS", "XQ_INVOICES", "XQ_INV_RCT_LINK"})
            exec(QString("delete from %1").arg(table));
        partlyAllocated();
        const InvoiceKey open = invoice(++no, c.open);
        ASSERT_DOUBLE_EQ(Read_Receipt_Remainder(rct), 600);
        // The returned remainder is compared with the expected one and then with a fresh read, so
        // it has to be what was stored: 600 - 250 = 350, or 600 - 600 = 0.
        const double left = Connect_Invoice(rct, open, c.open, Read_Receipt_Remainder(rct));
        EXPECT_DOUBLE_EQ(left, c.remainder);
        EXPECT_DOUBLE_EQ(Read_Receipt_Remainder(rct), c.remainder);
        EXPECT_DOUBLE_EQ(allocated(open), c.added);
        EXPECT_DOUBLE_EQ(invoiceField(open, "INV_TOTAL_PAID").toDouble(), c.added);
        EXPECT_EQ(invoiceField(open, "INV_STATUS").toInt(), c.status);
        // Comparing with 0 is enough here because the remainders are 350 and 0; a remainder
        // between 0 and a tenth would need the real threshold.
        EXPECT_EQ(Offers_Unconnected_Invoices(left), c.remainder > 0);
    }
}

TEST_P(ReceiptAllocation, ConnectingAnInvoiceAlreadyAllocatedAddsToItsRow) {
    receipt(rct, 1000);
    const InvoiceKey inv = invoice(3, 500);
    link(inv, rct, 100);
    ASSERT_DOUBLE_EQ(Read_Receipt_Remainder(rct), 900);
    // The invoice has 400 of its 500 open and already holds 100 from this receipt. The 400 is
    // added to that row, giving 500 in a single link and leaving 900 - 400 = 500 on the receipt.
    EXPECT_DOUBLE_EQ(Connect_Invoice(rct, inv, 400, 900), 500);
    EXPECT_EQ(Read_Connected_Invoices(rct).size(), 1);
    EXPECT_DOUBLE_EQ(allocated(inv), 500);
    EXPECT_EQ(invoiceField(inv, "INV_STATUS").toInt(), 20);
}

TEST_P(ReceiptAllocation, ChangingAndRemovingAnAllocationSettlesBoth) {
    const InvoiceKey paid = partlyAllocated();
    ASSERT_EQ(invoiceField(paid, "INV_STATUS").toInt(), 20);
    const QList<ConnectedInvoice> rows = Read_Connected_Invoices(rct);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].remain, 0);
    EXPECT_DOUBLE_EQ(rows[0].paid, 400);
    // The row is at 400 and the invoice has nothing open, so going to 450 asks for 50 too much.
    // This only checks; the stored allocation is still 400 for the next step.
    EXPECT_EQ(Check_Allocation_Change(450, rows[0].link.amount, rows[0].remain, 600, 400, 1000),
              "Invoice Paid Can Not Be Higher Then Invoice Total");

    // The amount passed is the new total of the row, not a difference: 1000 - 300 leaves 700, and
    // with 100 open again the invoice falls back from 20 to 10.
    EXPECT_DOUBLE_EQ(Change_Allocation(rct, paid, 300), 700);
    EXPECT_DOUBLE_EQ(invoiceField(paid, "INV_TOTAL_PAID").toDouble(), 300);
    EXPECT_EQ(invoiceField(paid, "INV_STATUS").toInt(), 10);
    EXPECT_DOUBLE_EQ(Read_Receipt_Remainder(rct), 700);

    EXPECT_DOUBLE_EQ(Remove_Allocation(rct, paid), 1000);
    EXPECT_TRUE(Read_Connected_Invoices(rct).isEmpty());
    EXPECT_DOUBLE_EQ(invoiceField(paid, "INV_TOTAL_PAID").toDouble(), 0);
    // Only the tens digit is compared, so any status from 10 to 19 counts as open again.
    EXPECT_EQ(invoiceField(paid, "INV_STATUS").toInt() / 10 % 10, 1);
    EXPECT_DOUBLE_EQ(Read_Receipt_Remainder(rct), 1000);
    // Settling once more with no allocation left must not move the remainder.
    EXPECT_DOUBLE_EQ(Settle_Allocated_Receipt(rct), 1000);
}

TEST_P(ReceiptAllocation, AFailedSettlementLeavesTheAllocationsAsTheyWere) {
    const InvoiceKey paid = partlyAllocated();
    const InvoiceKey open = invoice(2, 250);
    // Set up after the rows are in place, because link() settles the receipt itself. From here on
    // the receipt's part of each settlement fails, and whatever the same call wrote to links or
    // invoices has to be undone with it.
    refuseWrites("update", "XQ_RECEIPTS");
    EXPECT_THROW(Connect_Invoice(rct, open, 250, 600), DbError);
    EXPECT_THROW(Change_Allocation(rct, paid, 300), DbError);
    EXPECT_THROW(Remove_Allocation(rct, paid), DbError);
    const QList<ConnectedInvoice> rows = Read_Connected_Invoices(rct);
    // One row of 400 answers for all three calls: the connect left no second link, the change did
    // not reach 300 and the removal did not delete.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].link.amount, 400);
    EXPECT_DOUBLE_EQ(Read_Receipt_Remainder(rct), 600);
    EXPECT_DOUBLE_EQ(invoiceField(open, "INV_TOTAL_PAID").toDouble(), 0);
    EXPECT_EQ(invoiceField(paid, "INV_STATUS").toInt(), 20);
}

TEST_P(ReceiptAllocation, AWalkinReceiptPaysAnotherWalkinsInvoice) {
    // Customer 12 belongs to branch 5, whose collecting account is 950. Customer 13 belongs to
    // branch 8, which has no row here.
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {5, 950});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME", "BRANCH_NO"}, {12, "Dana Levi", 5});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME", "BRANCH_NO"}, {13, "No Branch", 8});
    receipt(rct, 300, 11, 950);
    // No link is made yet, so the receipt is settled by hand; its whole 300 is the remainder the
    // connect draws on.
    Update_Receipt_Links(rct.type, rct.branch, rct.number, false, false, true);
    const InvoiceKey other = invoice(4, 120, 12, 950);
    invoice(5, 80, 11, 950);

    const AllocationCustomer own{11, 950};
    // The result is the other walk-in with the collecting account of that customer's branch. Where
    // this can't be found, for an unknown customer or for 0, the receipt's own customer comes back
    // unchanged.
    EXPECT_EQ(Walkin_Allocation_Customer(12, own), (AllocationCustomer{12, 950}));
    EXPECT_EQ(Walkin_Allocation_Customer(13, own), own); // its branch has no collecting account
    EXPECT_EQ(Walkin_Allocation_Customer(99, own), own);
    EXPECT_EQ(Walkin_Allocation_Customer(0, own), own);

    // Both walk-ins share account 950, so the walk-in number has to separate them: invoice 5 of
    // customer 11 must not show up here.
    const QList<UnconnectedInvoice> offered = Read_Unconnected_Invoices(12, 950);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].key, other);
    EXPECT_DOUBLE_EQ(offered[0].remain, 120);
    // 300 - 120 leaves 180. The paid invoice then drops out of customer 12's list, while customer
    // 11's own invoice is still offered.
    EXPECT_DOUBLE_EQ(Connect_Invoice(rct, other, offered[0].remain, Read_Receipt_Remainder(rct)), 180);
    EXPECT_EQ(invoiceField(other, "INV_STATUS").toInt(), 20);
    EXPECT_TRUE(Read_Unconnected_Invoices(12, 950).isEmpty());
    EXPECT_EQ(Read_Unconnected_Invoices(11, 950).size(), 1);
}

} // namespace receipt_allocation_test

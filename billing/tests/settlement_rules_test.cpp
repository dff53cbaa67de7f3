// The settlement of receipts and invoices held to the rules of the receipt record: coverage within
// 0.5, the remainder row and its keys, over-allocations removed, cancelled and voided documents left.

#include "billing/invoices/settlement.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <optional>

namespace settlement_rules_test {

// Fixture that writes receipts (type 1), invoices (type 2) and the link rows between them straight
// into the tables, all at branch 1. Covered and paid amounts start at 0, so any other value found
// later was put there by the settlement call under test.
class SettlementRules : public DbTest {
protected:
    void receipt(int no, double amount, int status = 0, int walkIn = 0, int account = 900) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_CUS_WALKIN", "RCT_WALKIN_BRANCH",
                    "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_STATUS", "RCT_ACC_TRAN"},
                   {1, 1, no, walkIn ? "T" : "F", walkIn, account, amount, 0.0, status, 0});
    }
    void invoice(int no, double total, int status) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_STATUS",
                    "INV_TOTAL_PAID", "INV_ACC_TRAN"},
                   {2, 1, no, total, status, 0.0, 0});
    }
    void link(int invoiceNo, int receiptNo, double amount) {
        Insert_Row("XQ_INV_RCT_LINK",
                   {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                    "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                   {2, 1, invoiceNo, 1, 1, receiptNo, amount});
    }
    QVariant receiptField(int no, const QString& field) {
        return scalar(
            QString("select %1 from XQ_RECEIPTS where RCT_TYPE = 1 and RCT_BRANCH_NO = 1 and RCT_NO = %2")
                .arg(field)
                .arg(no));
    }
    // The remainder row of a receipt, when there is one.
    std::optional<double> remainder(int no, int walkIn, int account) {
        // The remainder shares the link table with real allocations and is told apart by invoice
        // type 0 and negated keys. Walk-in 57 with account 900 gives branch -57 and invoice number
        // -900; without a walk-in the branch is 0.
        const QVariant v =
            scalar(QString("select LNK_AMOUNT from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0 and "
                           "LNK_INV_BRANCH_NO = %1 and LNK_INVOICE_NO = %2 and LNK_RCT_NO = %3")
                       .arg(-walkIn)
                       .arg(-account)
                       .arg(no));
        // A missing row has to differ from an amount of 0, so null becomes an empty optional.
        if (v.isNull())
            return std::nullopt;
        return v.toDouble();
    }
    // Type 0 is left out so that the remainder row does not count as an allocation.
    int invoiceRows(int no) {
        return scalar(
                   QString("select count(*) from XQ_INV_RCT_LINK where LNK_RCT_NO = %1 and LNK_INV_TYPE <> 0")
                       .arg(no))
            .toInt();
    }
};
SOVRANE_DB_TEST(SettlementRules);

// The gap decides the outcome. 99.60 of 100 leaves 0.40, so the receipt gets status 2 and is
// covered in full; 99.40 leaves 0.60, which becomes the remainder. 100.60 is over by 0.60, so the
// row goes and the whole 100 is open again. The negative receipt follows the same rule with its
// signs turned.
TEST_P(SettlementRules, AReceiptIsCoveredWithinHalfAUnitAndKeepsItsRemainder) {
    struct Case {
        double amount;
        QList<double> rows;
        int walkIn, account;
        int status;
        double covered;
        std::optional<double> remainder;
        int rowsLeft;
    } cases[] = {
        {100.00, {99.60}, 0, 900, 2, 100.00, std::nullopt, 1},
        {100.00, {99.40}, 0, 900, 1, 99.40, 0.60, 1},
        {100.00, {100.60}, 0, 900, 1, 0.00, 100.00, 0},
        {100.00, {60.00, 0.00}, 0, 900, 1, 60.00, 40.00, 1}, // the zero row goes first
        {100.00, {40.00}, 57, 900, 1, 40.00, 60.00, 1},      // a walk-in's remainder keys
        {-50.00, {-49.80}, 0, 900, 2, -50.00, std::nullopt, 1},
    };
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        SCOPED_TRACE(no);
        receipt(no, c.amount, 0, c.walkIn, c.account);
        for (int i = 0; i < c.rows.size(); ++i) {
            // Numbers built from the case number keep the cases apart in one database: case 4 uses
            // invoices 400 and 401. A total of 1000 is well above every linked amount, so no
            // invoice is over-allocated itself.
            invoice(100 * no + i, 1000, 10);
            link(100 * no + i, no, c.rows[i]);
        }
        Update_Receipt_Links(1, 1, no, false, false, true);
        EXPECT_EQ(receiptField(no, "RCT_STATUS").toInt(), c.status);
        EXPECT_NEAR(receiptField(no, "RCT_COVERED").toDouble(), c.covered, 1e-9);
        const auto rest = remainder(no, c.walkIn, c.account);
        EXPECT_EQ(rest.has_value(), c.remainder.has_value());
        // The line before has already failed the test if just one side has a value; the guard
        // keeps an empty optional from being read.
        if (rest && c.remainder) {
            EXPECT_NEAR(*rest, *c.remainder, 1e-9);
        }
        EXPECT_EQ(invoiceRows(no), c.rowsLeft);
    }
}

// The link exceeds the receipt by 0.60, which costs an open receipt its row in the test above.
// Status 3 alone makes the difference, so both status and row must stay.
TEST_P(SettlementRules, AVoidedReceiptIsLeftAlone) {
    receipt(1, 100, 3);
    invoice(1, 1000, 10);
    link(1, 1, 100.60);
    Update_Receipt_Links(1, 1, 1, false, false, true);
    EXPECT_EQ(receiptField(1, "RCT_STATUS").toInt(), 3);
    EXPECT_EQ(invoiceRows(1), 1);
}

// The tens digit of the status tells whether the invoice is collected and the units digit is kept:
// 3 becomes 23 when 499.70 of 500 is allocated. At 499.40 the gap is 0.60 and 13 stays.
TEST_P(SettlementRules, AnInvoiceIsCollectedWithinHalfAUnitAndLosesAnOverAllocation) {
    struct Case {
        double total;
        int status;
        double allocated;
        int statusAfter;
        double paid;
        int rowsLeft;
    } cases[] = {
        {500.00, 3, 499.70, 23, 499.70, 1},
        {500.00, 13, 499.40, 13, 499.40, 1},
        {500.00, 13, 500.70, 13, 0.00, 0},
        {500.00, 34, 500.70, 34, 0.00, 1}, // cancelled: nothing changes
    };
    int no = 0;
    for (const Case& c : cases) {
        ++no;
        SCOPED_TRACE(no);
        invoice(no, c.total, c.status);
        // The receipt is exactly as large as its allocation, so only the invoice side can be
        // over-allocated.
        receipt(no, c.allocated);
        link(no, no, c.allocated);
        Update_Invoice_Paid(2, 1, no, true);
        EXPECT_EQ(scalar(QString("select INV_STATUS from XQ_INVOICES where INVOICE_NO = %1").arg(no)).toInt(),
                  c.statusAfter);
        if (c.status < 30) {
            EXPECT_NEAR(
                scalar(QString("select INV_TOTAL_PAID from XQ_INVOICES where INVOICE_NO = %1").arg(no))
                    .toDouble(),
                c.paid, 1e-9);
        }
        EXPECT_EQ(invoiceRows(no), c.rowsLeft);
    }
    // The receipt that lost its row was settled again: all of it is a remainder now.
    EXPECT_EQ(remainder(3, 0, 900), 500.70);
}

} // namespace settlement_rules_test

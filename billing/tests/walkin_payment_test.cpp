// What a walk-in owes and has paid in advance once the counter has built its invoice, and where the
// receipts view and receipt entry open on it.

#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/invoices/settlement.h"
#include "billing/invoices/walkin_payment.h"
#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace walkin_payment_test {

// Puts invoices and receipts straight into their tables, all in branch 3 and marked as walk-in
// documents, so a test varies just the values its query depends on.
class WalkinPayment : public DbTest {
protected:
    // due counts days from day 46000, so a smaller number falls due earlier. paid is written as
    // given, with no link to a receipt behind it.
    void invoice(int no, int type, int status, double total, double paid, int walkin, int account, int due) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_STATUS",
                    "INV_TOTAL_PAID", "INV_ACC_TRAN", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO", "INV_CUS_WALKIN",
                    "INVOICE_DUE_DATE"},
                   {type, 3, no, total, status, paid, 0, walkin, account, "T", 46000.0 + due});
    }
    // covered is the part already allocated, so amount - covered is what remains of the advance.
    void receipt(int no, int type, int status, double amount, double covered, int walkin, int account) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_CUS_WALKIN", "RCT_WALKIN_BRANCH",
                    "RCT_ACCOUNT_NO", "RCT_AMOUNT", "RCT_COVERED", "RCT_STATUS", "RCT_ACC_TRAN"},
                   {type, 3, no, "T", walkin, account, amount, covered, status, 0});
    }
};
SOVRANE_DB_TEST(WalkinPayment);

TEST_P(WalkinPayment, CollectsTheWalkinsOpenInvoicesByDueDate) {
    invoice(1, 2, 10, 500, 200, 12, 950, 9); // open, due last
    invoice(2, 2, 10, 300, 0, 12, 950, 2);   // open, due first
    invoice(3, 2, 20, 100, 100, 12, 950, 1); // paid
    invoice(4, 1, 10, 100, 0, 12, 950, 1);   // not a walk-in type
    invoice(5, 2, 10, 100, 0, 13, 950, 1);   // another walk-in
    invoice(6, 2, 10, 100, 0, 12, 951, 1);   // another collecting account
    Trecordlist list;
    list.AddRecord(QString(), 2, 3, 99, 0, 1, 0, 10); // a stale entry is dropped
    // Invoice 1 still owes 500 - 200 = 300 and invoice 2 owes 300 - 0 = 300. Each of the other
    // four fails a single condition, so a dropped filter would raise the sum.
    EXPECT_DOUBLE_EQ(Collect_Walkin_Open_Invoices(12, 950, list), 600);
    ASSERT_EQ(list.Count(), 2);
    // Invoice 2 leads because it is due on day 2 and invoice 1 on day 9. Both owe 300, so it is
    // the number that proves the order.
    EXPECT_EQ(list.record(0).Rec_No, 2);
    EXPECT_DOUBLE_EQ(list.record(0).Ammount, 300);
    EXPECT_EQ(list.record(1).Rec_No, 1);
    EXPECT_DOUBLE_EQ(list.record(1).Ammount, 300);
    EXPECT_EQ(list.record(1).Rec_status, 10);
}

TEST_P(WalkinPayment, SumsOnlyTheUnallocatedPartOfOpenRegularReceipts) {
    receipt(1, 1, 1, 500, 200, 12, 950);
    receipt(2, 1, 2, 100, 100, 12, 950); // allocated
    receipt(3, 2, 1, 100, 0, 12, 950);   // a supplier receipt
    receipt(4, 1, 3, 100, 0, 12, 950);   // voided
    receipt(5, 1, 1, 100, 0, 13, 950);   // another walk-in
    // Receipt 1 alone counts, with 500 - 200 = 300. A walk-in without receipts gives 0.
    EXPECT_DOUBLE_EQ(Walkin_Unallocated_Receipts(12, 950), 300);
    EXPECT_DOUBLE_EQ(Walkin_Unallocated_Receipts(14, 950), 0);
}

TEST_P(WalkinPayment, TheReceiptsViewOpensOnTheBranchCollectingForTheAccount) {
    // The station's own branch, which is the answer when no branch keeps the account's walk-ins.
    Put_INI("GENERAL", "BRANCH", "11");
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {5, 950});
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {6, 0});
    // Of the rows keeping the account's walk-ins, the lowest number above 0 collects.
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {-1, 950});
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO"}, {7, 950});
    // Rows 5, 7 and -1 all keep account 950; -1 is passed over and 5 is the lowest left.
    EXPECT_EQ(Walkin_Branch_Of_Account(950), 5);
    EXPECT_EQ(Walkin_Branch_Of_Account(951), 11);
    // Branch 6 holds 0 in that column, yet account 0 must not match it and falls back to 11.
    EXPECT_EQ(Walkin_Branch_Of_Account(0), 11);

    const DocumentRange r = Walkin_Receipts_Range(5, 12, DateTime(46010.5));
    EXPECT_TRUE(r.doRange);
    EXPECT_EQ(r.type, 1);
    EXPECT_EQ(r.fromDate, 0);
    // The time of day stays in the upper bound, unlike the date handed to receipt entry, which is
    // cut to the whole day.
    EXPECT_EQ(r.toDate, 46010.5);
    EXPECT_EQ(r.walkinBranch, "5");
    EXPECT_EQ(r.customer, "12");
    EXPECT_EQ(r.fromBranch, 0);
    EXPECT_EQ(r.toNumber, 0);
}

// Once the advance is connected to the new invoice, receipt entry asks only for what is still open.
TEST_P(WalkinPayment, AnAdvanceConnectedToTheInvoiceLeavesOnlyTheRestToPay) {
    invoice(1, 2, 10, 500, 0, 12, 950, 1);
    receipt(1, 1, 1, 200, 0, 12, 950);
    Update_Receipt_Links(1, 3, 1, false, false, true);
    Trecordlist list;
    // Before the link exists both sides are untouched: the invoice owes all 500 and the whole 200
    // is free.
    ASSERT_DOUBLE_EQ(Collect_Walkin_Open_Invoices(12, 950, list), 500);
    ASSERT_DOUBLE_EQ(Walkin_Unallocated_Receipts(12, 950), 200);
    // Ties the invoice (type 2, branch 3, number 1) to the receipt (type 1, branch 3, number 1)
    // for 200. It must be in place before the two updates below, which bring the invoice's paid
    // amount and the receipt's covered amount up to date.
    Insert_Row("XQ_INV_RCT_LINK",
               {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE", "LNK_RCT_BRANCH_NO",
                "LNK_RCT_NO", "LNK_AMOUNT"},
               {2, 3, 1, 1, 3, 1, 200.0});
    Update_Invoice_Paid(2, 3, 1, true);
    Update_Receipt_Links(1, 3, 1, false, false, true);
    EXPECT_DOUBLE_EQ(Walkin_Unallocated_Receipts(12, 950), 0);
    // 500 - 200 = 300 is left. The list still holds the entry from the first call, so a count of 1
    // shows that it is refilled and not added to.
    EXPECT_DOUBLE_EQ(Collect_Walkin_Open_Invoices(12, 950, list), 300);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_DOUBLE_EQ(list.record(0).Ammount, 300);
}

TEST_P(WalkinPayment, ReceiptEntryGetsTheWalkinsNamesAndTheBranchesCashClosing) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_CUST_NO", "B_P_CASH_CLOSE_BRANCH"}, {3, 950, 7});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {950, "Counter Sales"});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME", "BRANCH_NO"}, {12, "Dana Levi", 3});
    Trecordlist list;
    const QVariantMap p = Walkin_Receipt_Entry_Presets(12, 950, 3, DateTime(46010.75), &list);
    EXPECT_EQ(p.value("Account_NAME").toString(), "Counter Sales");
    EXPECT_EQ(p.value("Walkin_Name").toString(), "Dana Levi");
    // Despite its name, this key carries the walk-in's number, 12; the branch, 3, travels in
    // BRANCH_NO.
    EXPECT_EQ(p.value("Walkin_BRANCH").toInt(), 12);
    EXPECT_EQ(p.value("Account_No").toInt(), 950);
    EXPECT_EQ(p.value("BRANCH_NO").toInt(), 3);
    // Comes from branch 3's own row, where 7 is set as its cash closing branch.
    EXPECT_EQ(p.value("Cash_Close_Branch").toInt(), 7);
    EXPECT_EQ(p.value("Is_Walkin").toString(), "T");
    // 46010.75 loses its time of day and becomes 46010.
    EXPECT_EQ(p.value("Date_of").value<DateTime>().days(), 46010);
    // The preset carries the caller's own pointer and not a copy, so the list has to outlive
    // whatever uses the presets.
    EXPECT_EQ(p.value("Invoice_List").value<Trecordlist*>(), &list);
}

} // namespace walkin_payment_test

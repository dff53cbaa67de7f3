/*
 * Checks how receipts, invoices and the links between them are settled, and how account and
 * walk-in balances are rebuilt from those documents. The tests write rows directly, call a billing
 * function and read back both its result and the tables it changed. Settling one side can set off
 * the other: an over-linked receipt loses its links and its invoices are recalculated, and the
 * same holds the other way round. Further tests cover requests to other branches, rollback after a
 * failure and the installed settlement service, which must exist before code outside billing can
 * settle anything.
 */
#include "billing/invoices/settlement.h"
#include "billing/tests/receipt_fixture.h"

#include "core/accounts/record_deletes.h"
#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/ini.h"
#include "core/services/settlement_service.h"
#include "testsupport/dispatch_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Fixture whose helpers default to branch 0, account 7 and type 1, so a test spells out just what
// matters to it. The readers look documents up by number alone, so a number must not be used twice
// among the receipts, or among the invoices, that a test reads back.
class SettlementTest : public DispatchTest {
protected:
    void receipt(int no, double amount, int status = 1, int branch = 0, int account = 7, int type = 1,
                 double date = 0) {
        insertRow("XQ_RECEIPTS",
                  {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_AMOUNT", "RCT_ACCOUNT_NO", "RCT_WALKIN_BRANCH",
                   "RCT_STATUS", "RCT_COVERED", "RCT_DATE"},
                  {type, branch, no, amount, account, 0, status, 0.0, date});
    }
    void invoice(int no, double total, int status = 10, int branch = 0, int type = 1, int account = 7,
                 double date = 0, double due = 0, double paid = 0) {
        insertRow("XQ_INVOICES",
                  {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_TOTAL_PAID", "INV_STATUS",
                   "INV_ACCOUNT_NO", "INV_WALKIN_BRANCH", "INVOICE_DATE", "INVOICE_DUE_DATE"},
                  {type, branch, no, total, paid, status, account, 0, date, due});
    }
    void link(int invNo, int rctNo, double amount, int invBranch = 0, int rctBranch = 0, int invType = 1) {
        insertRow("XQ_INV_RCT_LINK",
                  {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE", "LNK_RCT_BRANCH_NO",
                   "LNK_RCT_NO", "LNK_AMOUNT"},
                  {invType, invBranch, invNo, 1, rctBranch, rctNo, amount});
    }
    // A missing remainder row reads as 0 here, since a null converts to 0. Where that matters, the
    // tests count the rows as well.
    double remainder(int rctNo) {
        return scalar(QStringLiteral("select LNK_AMOUNT from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0 and "
                                     "LNK_RCT_NO = %1")
                          .arg(rctNo))
            .toDouble();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Counts the remainder row too, so a receipt stripped of its allocations still has 1.
    int links(int rctNo) {
        return count(QStringLiteral("select count(*) from XQ_INV_RCT_LINK where LNK_RCT_NO = %1").arg(rctNo));
    }
    QVariant rct(const char* column, int no) {
        return scalar(QStringLiteral("select %1 from XQ_RECEIPTS where RCT_NO = %2")
                          .arg(QLatin1String(column))
                          .arg(no));
    }
    QVariant inv(const char* column, int no) {
        return scalar(QStringLiteral("select %1 from XQ_INVOICES where INVOICE_NO = %2")
                          .arg(QLatin1String(column))
                          .arg(no));
    }
    int requests(int op) {
        return count(QStringLiteral("select count(*) from XQ_COMM_REQ where CRQ_OP_CODE = %1").arg(op));
    }
};

// The result is the amount still open, and it equals the remainder row: 1000 less 400 and 350
// gives 250. With 400 and 600.30 the excess of 0.30 is within half a unit, so the receipt counts
// as covered at exactly 1000 and needs no remainder. With 600 and 600 it is over by 200, all links
// go and 1000 is open.
TEST_P(SettlementTest, ReceiptCoverage) {
    struct Case {
        const char* name;
        double amount;
        std::vector<double> linked;
        bool hadRemainder;
        int status;
        int expStatus;
        double expCovered;
        int expRemainderRows;
        double expRemainder, expResult;
    } cases[] = {
        {"partly covered", 1000, {400, 350}, false, 1, 1, 750, 1, 250, 250},
        {"remainder row updated", 1000, {400, 350}, true, 1, 1, 750, 1, 250, 250},
        {"covered within half a unit", 1000, {400, 600.30}, true, 1, 2, 1000, 0, 0, 0},
        {"over-linked loses its links", 1000, {600, 600}, true, 1, 1, 0, 1, 1000, 1000},
        {"nothing linked", 1000, {}, false, 1, 1, 0, 1, 1000, 1000},
        {"zero links dropped", 1000, {0, 1000}, false, 1, 2, 1000, 0, 0, 0},
        {"negative receipt, partly", -200, {-150}, false, 1, 1, -150, 1, -50, -50},
        {"negative receipt, covered", -200, {-200.20}, false, 1, 2, -200, 0, 0, 0},
        {"negative receipt, over-linked", -200, {-300}, false, 1, 1, 0, 1, -200, -200},
    };
    int no = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++no;
        receipt(no, c.amount, c.status);
        // Invoice numbers derive from the receipt's: receipt 101 gets 1011 and 1012. The check at
        // the end of the loop finds the first one by the same rule.
        int invNo = no * 10;
        for (double a : c.linked) {
            invoice(++invNo, 1000);
            link(invNo, no, a);
            // The paid total is filled in beforehand so that a 0 found later proves the invoice
            // was recalculated, and was not just never touched.
            exec(QStringLiteral("update XQ_INVOICES set INV_TOTAL_PAID = %1 where INVOICE_NO = %2")
                     .arg(a)
                     .arg(invNo));
        }
        // An existing remainder under the key of account 7, with an amount that fits no case. It
        // has to be overwritten or deleted; a second row beside it would break the row count
        // below.
        if (c.hadRemainder)
            insertRow("XQ_INV_RCT_LINK",
                      {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                       "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                      {0, 0, -7, 1, 0, no, 999.0});
        EXPECT_NEAR(Update_Receipt_Links(1, 0, no, false, false, false), c.expResult, 1e-9);
        EXPECT_EQ(rct("RCT_STATUS", no).toInt(), c.expStatus);
        EXPECT_NEAR(rct("RCT_COVERED", no).toDouble(), c.expCovered, 1e-9);
        EXPECT_EQ(count(QStringLiteral(
                            "select count(*) from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0 and LNK_RCT_NO = %1 "
                            "and LNK_INVOICE_NO = -7")
                            .arg(no)),
                  c.expRemainderRows);
        if (c.expRemainderRows) {
            EXPECT_NEAR(remainder(no), c.expRemainder, 1e-9);
        }
        EXPECT_EQ(count(QStringLiteral(
                            "select count(*) from XQ_INV_RCT_LINK where LNK_RCT_NO = %1 and LNK_AMOUNT = 0")
                            .arg(no)),
                  0);
        // Covered 0 with links given picks out the over-linked cases. "nothing linked" also has
        // covered 0 but owns no invoice to look at.
        if (c.expCovered == 0 && !c.linked.empty()) {
            // The invoices that lost their links were recalculated.
            EXPECT_EQ(inv("INV_TOTAL_PAID", no * 10 + 1).toDouble(), 0);
            EXPECT_EQ(links(no), 1);
        }
    }

    // A receipt past status 2 is left alone.
    receipt(200, 1000, 3);
    link(1, 200, 0);
    EXPECT_EQ(Update_Receipt_Links(1, 0, 200, false, true, false), 1000);
    EXPECT_EQ(rct("RCT_STATUS", 200).toInt(), 3);
}

TEST_P(SettlementTest, InvoicePaid) {
    struct Case {
        const char* name;
        double total;
        int status;
        std::vector<double> linked;
        int expStatus;
        double expPaid, expResult;
    } cases[] = {
        {"paid within half a unit", 500, 10, {499.60}, 20, 499.60, 0.40},
        {"part paid, units digit kept", 500, 23, {200}, 13, 200, 300},
        {"two receipts", 500, 10, {200, 300}, 20, 500, 0},
        {"cancelled left alone", 500, 31, {200}, 31, 0, 0},
        {"credit invoice settled", -100, 10, {-100}, 20, -100, 0},
        {"credit invoice open", -100, 10, {-40}, 10, -40, -60},
        {"overpaid loses its links", 500, 20, {400, 200}, 10, 0, 500},
    };
    int no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++no;
        invoice(no, c.total, c.status);
        int r = no * 10;
        for (double a : c.linked) {
            // Each receipt is 1000, above any single link, so receipts are never over-linked and
            // the invoice alone decides. Invoice 7 gets receipts 71 and 72, which are looked up
            // after the loop.
            receipt(++r, 1000);
            link(no, r, a);
        }
        EXPECT_NEAR(Update_Invoice_Paid(1, 0, no, false), c.expResult, 1e-9);
        EXPECT_EQ(inv("INV_STATUS", no).toInt(), c.expStatus);
        EXPECT_NEAR(inv("INV_TOTAL_PAID", no).toDouble(), c.expPaid, 1e-9);
    }
    // The receipts of the overpaid invoice were recalculated: whole amount open on a remainder row.
    EXPECT_EQ(count("select count(*) from XQ_INV_RCT_LINK where LNK_INV_TYPE = 1 and LNK_INVOICE_NO = 7"), 0);
    EXPECT_NEAR(remainder(71), 1000, 1e-9);
    EXPECT_EQ(rct("RCT_STATUS", 72).toInt(), 1);
}

TEST_P(SettlementTest, RequestsToOtherBranchesAndPlant) {
    // Branch 5 is marked as a company and carries its own code; branch 6 is not and points to
    // company 5. The invoice calls below differ in this: the one at branch 5 makes no request, the
    // one at branch 6 does.
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {5, "T", 5});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {6, "F", 5});
    receipt(1, 100, 1, 5);
    receipt(2, 100, 1, 5);
    invoice(1, 100, 10, 5);
    invoice(2, 100, 10, 6);
    // Operation 201 counts receipt requests and 203 invoice requests. A receipt at branch 5 does
    // make a request, although an invoice of the same branch does not.
    Update_Receipt_Links(1, 5, 1, false, false, false);
    Update_Receipt_Links(1, 5, 2, false, false, true); // no request asked
    EXPECT_EQ(requests(201), 1);
    Update_Invoice_Paid(1, 5, 1, false); // a company of its own
    EXPECT_EQ(requests(203), 0);
    Update_Invoice_Paid(1, 6, 2, false);
    EXPECT_EQ(requests(203), 1);

    // With a plant number set, the same calls add no requests, so both counts stay at 1. The
    // documents are marked in their ACC_TRAN columns instead.
    Put_INI("CONCRETE", "PLANT", "3");
    // The fourth argument is what separates the two receipt calls: true leaves -1 in RCT_ACC_TRAN,
    // false leaves -2.
    Update_Receipt_Links(1, 5, 1, true, false, false);
    Update_Receipt_Links(1, 5, 2, false, false, false);
    Update_Invoice_Paid(1, 6, 2, false);
    EXPECT_EQ(requests(201), 1);
    EXPECT_EQ(requests(203), 1);
    EXPECT_EQ(rct("RCT_ACC_TRAN", 1).toInt(), -1);
    EXPECT_EQ(rct("RCT_ACC_TRAN", 2).toInt(), -2);
    EXPECT_EQ(inv("INV_ACC_TRAN", 2).toInt(), -1);
}

// The links add up to 1200 against a receipt of 1000, so the call has to delete them before it
// reaches the invoices.
TEST_P(SettlementTest, FailureHalfWayChangesNothing) {
    receipt(1, 1000);
    invoice(1, 1000);
    invoice(2, 1000);
    link(1, 1, 600);
    link(2, 1, 600);
    // The receipt is over-linked: its links go, then the invoices cannot be recalculated.
    exec("drop table XQ_INVOICES");
    EXPECT_THROW(Update_Receipt_Links(1, 0, 1, false, false, false), DbError);
    // Both links are back and neither a covered amount nor a remainder was kept: the deletion and
    // the later steps stand or fall together.
    EXPECT_EQ(links(1), 2);
    EXPECT_EQ(rct("RCT_COVERED", 1).toDouble(), 0);
    EXPECT_EQ(count("select count(*) from XQ_INV_RCT_LINK where LNK_INV_TYPE = 0"), 0);
}

TEST_P(SettlementTest, AccountBalances) {
    // Every date is an offset from today, so what is overdue, post-dated or expired does not
    // depend on the day the test runs.
    const double today = Today().days();
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_AUTHORIZED_DEALED"}, {1, 1});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_AUTHORIZED_DEALED"}, {2, 0});
    // The stored 770, 220 and 3000 are already what the first recalculation should find, while the
    // due balance of 0 is not. That lets the test show that a change in the due balance alone
    // leaves CST_XMT_STATUS at 1.
    insertRow("XQ_SUP_CUS",
              {"SUPPLIER_CUSTOMER_CODE", "OPENING_BALANCE_DATE", "DEBIT_OPENING_BALANCE",
               "DEBIT_INVOICE_RECEIPT", "DEBIT_DUE_BALANCE", "DEBIT_DELAYED_CHEQUE", "MAXIMUM_CREDIT",
               "CST_XMT_STATUS"},
              {7, today - 100, 100.0, 770.0, 0.0, 220.0, 3000.0, 1});
    insertRow("XQ_SUP_CUS",
              {"SUPPLIER_CUSTOMER_CODE", "OPENING_BALANCE_DATE", "MAXIMUM_CREDIT", "CST_XMT_STATUS"},
              {8, 0.0, 500.0, 1});
    // Account 7: 1000 invoiced (900 of it overdue), 500 at a branch that does not count, 200 before
    // the opening balance, a credit of 50, receipts of 300 and a refund of 20.
    invoice(1, 1000, 10, 1, 1, 7, today - 10, today - 1, 100);
    invoice(2, 500, 10, 2, 1, 7, today - 10, today + 30);
    invoice(3, 200, 10, 1, 1, 7, today - 200, today + 30);
    invoice(4, 50, 10, 1, 21, 7, today - 5);
    // Account 8 has an overdue invoice that is paid in full but no receipt. Its debit and its due
    // balance must therefore come out differently.
    invoice(5, 400, 20, 1, 1, 8, today - 5, today - 1, 400);
    receipt(1, 300, 1, 1, 7, 1, today - 3);
    receipt(2, 20, 1, 1, 7, 2, today - 3);
    Put_Receipt_Payment_Types(1);
    // All lines hang on receipt 1. A deposit value of 0 means not deposited yet, and payment type
    // 2 is a cheque.
    auto cheque = [this](int line, double amount, double due, int deposit, int payType = 2) {
        insertRow("XQ_RCT_LINE_CASHTRN",
                  {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                   "RCTL_AMOUNT", "RCTL_DUE_DATE", "RCTL_STATUS", "RCTL_NO_CONNECTION"},
                  {1, 1, 1, line, payType, amount, due, 0, deposit});
    };
    cheque(1, 150, today + 10, 9);    // post-dated
    cheque(2, 70, today - 10, 0);     // not deposited yet
    cheque(3, 40, today - 10, 9);     // deposited and due
    cheque(4, 500, today + 10, 0, 1); // cash: never a post-dated cheque

    auto sup = [this](const char* column, int account) {
        return scalar(QStringLiteral("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2")
                          .arg(QLatin1String(column))
                          .arg(account));
    };

    // With LOCAL_DB on, the recalculation must leave the accounts as they are: the due balance
    // stays 0 although 900 is overdue.
    Put_INI("GENERAL", "LOCAL_DB", "True");
    ReCalc_Inv_Rct_Debit(0);
    EXPECT_EQ(sup("DEBIT_DUE_BALANCE", 7).toDouble(), 0);

    // Only the overdue debit changes: nothing to transmit.
    Put_INI("GENERAL", "LOCAL_DB", "F");
    ReCalc_Inv_Rct_Debit(7);
    // Opening debit 100, plus invoice 1000, less credit 50, less receipts 300, plus refund 20
    // makes 770.
    EXPECT_NEAR(sup("DEBIT_INVOICE_RECEIPT", 7).toDouble(), 770, 1e-9);
    // Invoice 1 of 1000 fell due yesterday with 100 paid, which leaves 900. The other invoices of
    // the account are not overdue.
    EXPECT_NEAR(sup("DEBIT_DUE_BALANCE", 7).toDouble(), 900, 1e-9);
    // The post-dated 150 and the undeposited 70 make 220. The cheque of 40 is both deposited and
    // due, and the 500 is cash.
    EXPECT_NEAR(sup("DEBIT_DELAYED_CHEQUE", 7).toDouble(), 220, 1e-9);
    EXPECT_NEAR(sup("MAXIMUM_CREDIT", 7).toDouble(), 3000, 1e-9);
    EXPECT_EQ(sup("CST_XMT_STATUS", 7).toInt(), 1);
    EXPECT_EQ(sup("DEBIT_INVOICE_RECEIPT", 8).toDouble(), 0); // not asked for

    // A new receipt, liens active (account 7's liens all expired), deposits off: all accounts.
    receipt(3, 120, 1, 1, 7, 1, today);
    // Neither lien counts: the first is marked active but its date was yesterday, the second has a
    // date ahead but is not active. Account 7 therefore ends with a limit of 0 and not its stored
    // 3000.
    insertRow("XQ_LIENS", {"LN_ID", "LN_CUST_CODE", "LN_CALC_AMOUNT", "LN_ACTIVE", "LN_ACTIVE_DATE"},
              {1, 7, 5000.0, "T", today - 1});
    insertRow("XQ_LIENS", {"LN_ID", "LN_CUST_CODE", "LN_CALC_AMOUNT", "LN_ACTIVE", "LN_ACTIVE_DATE"},
              {2, 7, 7000.0, "F", today + 10});
    Put_INI("GENERAL", "LIEN_ACTIVE", "T");
    Put_INI("GENERAL", "DEPOSIT_ACTIVE", "F");
    // Account number 0 means all accounts, so account 8 is rebuilt this time as well.
    ReCalc_Inv_Rct_Debit(0);
    // The new receipt of 120 brings 770 down to 650. This figure is among those to be transmitted,
    // so CST_XMT_STATUS drops to 0 below.
    EXPECT_NEAR(sup("DEBIT_INVOICE_RECEIPT", 7).toDouble(), 650, 1e-9);
    // With deposits off the undeposited 70 no longer counts and just the post-dated 150 is left.
    EXPECT_NEAR(sup("DEBIT_DELAYED_CHEQUE", 7).toDouble(), 150, 1e-9);
    EXPECT_EQ(sup("MAXIMUM_CREDIT", 7).toDouble(), 0);
    EXPECT_EQ(sup("CST_XMT_STATUS", 7).toInt(), 0);
    // The debit is built from invoices and receipts, not from the paid column: 400 invoiced and no
    // receipt gives 400, while the due balance of the same invoice is 0.
    EXPECT_NEAR(sup("DEBIT_INVOICE_RECEIPT", 8).toDouble(), 400, 1e-9);
    EXPECT_EQ(sup("DEBIT_DUE_BALANCE", 8).toDouble(), 0);        // paid
    EXPECT_NEAR(sup("MAXIMUM_CREDIT", 8).toDouble(), 500, 1e-9); // no liens: stored limit
}

// A receipt counts where its invoices count: on a fresh installation (no branch marked) a receipt
// that settles an invoice leaves the balance where it was, never below it.
TEST_P(SettlementTest, ReceiptsCountWhereTheirInvoicesCount) {
    const double today = Today().days();
    const struct {
        int marked; // the branch whose invoices count, 0 for none
        double balance, walkin;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 500, 200}};
    // With no branch marked, no invoice counts. Were receipts counted all the same, account 7
    // would stand at 40 - 893.88 = -853.88. With branch 2 marked, its invoice of 500 counts for
    // the account, and 300 - 100 = 200 for the walk-in.
    for (const auto& c : cases) {
        // The cases share one database and reuse the same document numbers, so each starts from
        // empty tables.
        exec("delete from XQ_BR_PL");
        exec("delete from XQ_INVOICES");
        exec("delete from XQ_RECEIPTS");
        exec("delete from XQ_SUP_CUS");
        exec("delete from XQ_WALKIN_CUST");
        // Marked 0 matches neither branch, which gives the fresh installation.
        for (int branch : {1, 2})
            insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_AUTHORIZED_DEALED", "B_P_WALK_IN_CUST_NO"},
                      {branch, branch == c.marked ? 1 : 0, 0});
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "OPENING_BALANCE_DATE"}, {7, today - 100});
        insertRow("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO"}, {1, 44});
        // Branch 1: an invoice of 893.88 settled by a receipt, a credit of 40 and a refund of 40.
        // Branch 2: an invoice of 500; walk-in 44 invoiced 300 and paid 100 there.
        invoice(1, 893.88, 20, 1, 1, 7, today - 2);
        receipt(1, 893.88, 1, 1, 7, 1, today - 1);
        invoice(2, 40, 10, 1, 21, 7, today - 2);
        receipt(2, 40, 1, 1, 7, 2, today - 1);
        invoice(3, 500, 10, 2, 1, 7, today - 2);
        // Written by hand because the invoice and receipt helpers put 0 in the walk-in column.
        insertRow("XQ_INVOICES",
                  {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_ACCOUNT_NO",
                   "INV_WALKIN_BRANCH"},
                  {1, 2, 4, 300.0, 0, 44});
        insertRow(
            "XQ_RECEIPTS",
            {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_AMOUNT", "RCT_ACCOUNT_NO", "RCT_WALKIN_BRANCH"},
            {1, 2, 3, 100.0, 0, 44});
        ReCalc_Inv_Rct_Debit(7);
        EXPECT_NEAR(scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 7")
                        .toDouble(),
                    c.balance, 1e-9)
            << "marked branch " << c.marked;
        EXPECT_NEAR(ReCalc_Walkin_Debit(44), c.walkin, 1e-9) << "marked branch " << c.marked;
    }
}

// Invoice 300 less receipt 100 gives 200. The receipt is made up of a cheque of 60 and cash of 40;
// once deposits are active the undeposited cheque is added back, giving 260.
TEST_P(SettlementTest, WalkinDebit) {
    const double today = Today().days();
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_AUTHORIZED_DEALED", "B_P_WALK_IN_CUST_NO"}, {1, 1, 0});
    insertRow("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO"}, {1, 44});
    insertRow(
        "XQ_INVOICES",
        {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_ACCOUNT_NO", "INV_WALKIN_BRANCH"},
        {1, 1, 1, 300.0, 0, 44});
    insertRow("XQ_RECEIPTS",
              {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_AMOUNT", "RCT_ACCOUNT_NO", "RCT_WALKIN_BRANCH"},
              {1, 1, 1, 100.0, 0, 44});
    Put_Receipt_Payment_Types(1);
    for (const auto& [line, payType, amount] : {std::tuple{1, 2, 60.0}, {2, 1, 40.0}})
        insertRow("XQ_RCT_LINE_CASHTRN",
                  {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                   "RCTL_AMOUNT", "RCTL_DUE_DATE", "RCTL_STATUS", "RCTL_NO_CONNECTION"},
                  {1, 1, 1, line, payType, amount, today, 0, 0});
    // Cut-off tomorrow: a cheque due today is not post-dated; with deposits active it counts while not
    // deposited. The cash line never counts.
    EXPECT_NEAR(ReCalc_Walkin_Debit(44), 200, 1e-9);
    Put_INI("GENERAL", "DEPOSIT_ACTIVE", "T");
    EXPECT_NEAR(ReCalc_Walkin_Debit(44), 260, 1e-9);
    // On a local database the result is 0 whatever the documents say; a lower-case "t" switches
    // this on too.
    Put_INI("GENERAL", "LOCAL_DB", "t");
    EXPECT_EQ(ReCalc_Walkin_Debit(44), 0);
}

// A branch with a walk-in account counts only that account's documents of the walk-in customer; a
// walk-in customer no branch knows counts all of its own.
TEST_P(SettlementTest, WalkinDebitOfTheBranchAccount) {
    // Branch 1 has account 900 for its walk-in customers, and 44 is registered there. Customers 45
    // and 46 are deliberately left without a row in XQ_WALKIN_CUST.
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_AUTHORIZED_DEALED", "B_P_WALK_IN_CUST_NO"}, {1, 1, 900});
    insertRow("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO"}, {1, 44});
    const struct {
        int walkin, account;
        double invoice, receipt;
    } documents[] = {{44, 900, 300, 100}, {44, 901, 500, 70}, {45, 901, 250, 50}, {45, 902, 30, 0}};
    int no = 0;
    for (const auto& d : documents) {
        ++no;
        insertRow("XQ_INVOICES",
                  {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_ACCOUNT_NO",
                   "INV_WALKIN_BRANCH"},
                  {1, 1, no, d.invoice, d.account, d.walkin});
        insertRow(
            "XQ_RECEIPTS",
            {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_AMOUNT", "RCT_ACCOUNT_NO", "RCT_WALKIN_BRANCH"},
            {1, 1, no, d.receipt, d.account, d.walkin});
    }
    // For 44 just the documents on account 900 count: 300 - 100 = 200, without the 500 and 70 on
    // 901. For 45 both accounts count: 250 - 50 + 30 = 230. 46 has no documents and gets 0.
    const struct {
        int walkin;
        double debit;
    } cases[] = {{44, 200}, {45, 230}, {46, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(ReCalc_Walkin_Debit(c.walkin), c.debit, 1e-9) << c.walkin;
}

// Installed, the service of the folders before billing answers as billing's own functions do; the
// context's reset takes it away again.
TEST_P(SettlementTest, InstalledServiceAnswersAsBilling) {
    // Has to come first: the calls through the service, and the deletion check too, depend on
    // billing's functions being installed.
    Install_Settlement_Service();
    SettlementService& service = Settlement_Service();

    // The deletion check: documents of one of its walk-in customers are not the account's own.
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER"}, {1, "T"});
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER"}, {2, "T"});
    EXPECT_TRUE(Can_Delete_Account(1));
    // Walk-in branch 5 makes this a document of a walk-in customer, so account 1 can still be
    // deleted. The next invoice has 0 there and blocks the deletion.
    insertRow("XQ_INVOICES",
              {"INV_BRANCH_NO", "INVOICE_NO", "INV_TYPE", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO"},
              {1, 1, 1, 5, 1});
    EXPECT_TRUE(Can_Delete_Account(1));
    EXPECT_FALSE(service.Account_Has_Invoices(1));
    insertRow("XQ_INVOICES",
              {"INV_BRANCH_NO", "INVOICE_NO", "INV_TYPE", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO"},
              {1, 2, 1, 0, 1});
    EXPECT_FALSE(Can_Delete_Account(1));
    EXPECT_TRUE(service.Account_Has_Invoices(1));
    EXPECT_TRUE(Can_Delete_Account(2));
    EXPECT_FALSE(service.Account_Has_Invoices(3)); // no such account

    // Settlement: a receipt of 1000 with 400 on an invoice of 1000.
    receipt(10, 1000, 1, 0, 7);
    invoice(10, 1000, 10, 0, 1, 7);
    link(10, 10, 400);
    // 400 of 1000 is linked, so 600 stays open. The fifth argument is true here, and the invoice's
    // paid total is already 400 before Update_Invoice_Paid is called.
    EXPECT_NEAR(service.Update_Receipt_Links(1, 0, 10, false, true, false), 600, 1e-9);
    EXPECT_NEAR(remainder(10), 600, 1e-9);
    EXPECT_NEAR(inv("INV_TOTAL_PAID", 10).toDouble(), 400, 1e-9);
    EXPECT_NEAR(service.Update_Invoice_Paid(1, 0, 10, false), 600, 1e-9);

    // Balances: the account's invoice-receipt debit rebuilt from its documents.
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "OPENING_BALANCE_DATE", "DEBIT_INVOICE_RECEIPT"},
              {7, -1.0, 5.0});
    // This needs the row of branch 0 to exist already. If the update met no row, the walk-in
    // invoice below would not count and its debit would not reach 80.
    exec("update XQ_BR_PL set B_P_AUTHORIZED_DEALED = 1, B_P_WALK_IN_CUST_NO = 0 where B_P_NUM = 0");
    service.ReCalc_Inv_Rct_Debit(7);
    EXPECT_NEAR(
        scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 7").toDouble(), 0,
        1e-9);
    insertRow("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO"}, {0, 44});
    insertRow(
        "XQ_INVOICES",
        {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_ACCOUNT_NO", "INV_WALKIN_BRANCH"},
        {1, 0, 20, 80.0, 0, 44});
    // Comparing the service with billing's own function shows that they agree; the fixed 80 then
    // rules out that both return the same wrong figure.
    EXPECT_NEAR(service.ReCalc_Walkin_Debit(44), ReCalc_Walkin_Debit(44), 1e-9);
    EXPECT_NEAR(service.ReCalc_Walkin_Debit(44), 80, 1e-9);

    // Without billing's service the deletion is refused and a settlement throws.
    restartProcessState();
    // Account 2 could be deleted earlier in this test and nothing about it has changed, so the
    // refusal comes from the absent service. The service is fetched anew below, as the reference
    // taken at the start belongs to the state before the reset.
    EXPECT_FALSE(Can_Delete_Account(2));
    EXPECT_THROW(Settlement_Service().ReCalc_Inv_Rct_Debit(7), std::runtime_error);
}

SOVRANE_DB_TEST(SettlementTest);

// Linking documents to accounting transactions: the range mode's selections and messages, the list
// mode's period check, the one-document dialog, unlinking, and the definitions of cash and special
// accounts per branch.

#include "billing/accounting/account_finding.h"
#include "billing/accounting/accounting_defs.h"
#include "billing/accounting/accounting_links.h"
#include "billing/accounting/ledger_build.h"
#include "billing/tests/accounting_fixture.h"
#include "core/runtime/app_context.h"
#include "core/types/record_list.h"

namespace accounting_links_test {

class AccountingLinks : public AccountingTest {
protected:
    // The dates equal the period of transaction 900, so a test can add that number and have it
    // fit. Left without a number, the request asks for a new transaction. Every box is ticked, so
    // each kind of document is looked for.
    LinkRequest rangeRequest() {
        LinkRequest r;
        r.company = "1";
        r.fromBranch = r.toBranch = "11";
        r.fromDate = Day(2026, 12, 1);
        r.toDate = Day(2026, 12, 31);
        r.checked.fill(true);
        return r;
    }
    // Returns the first value of the query as a number, so the condition should pick a single row.
    int link(const char* table, const char* column, const char* where) {
        return scalar(QStringLiteral("select %1 from %2 where %3").arg(column, table, where)).toInt();
    }
};
SOVRANE_DB_TEST(AccountingLinks);

TEST_P(AccountingLinks, RangeModeWithNothingToLinkUnchecksEveryBoxAndStillCreatesTheTransaction) {
    // The answer has to be set before the call, because creating a transaction asks a question
    // first.
    sink->willAnswer(MessageSink::Ok);
    const LinkOutcome out = Acc_Trn_Link(rangeRequest());
    ASSERT_GT(out.trnNo, 0);
    // The outcome reports the boxes as they stand afterwards. Each kind without documents loses
    // its tick and adds one message, yet the transaction is created with the requested dates as
    // its period.
    EXPECT_EQ(out.checked, (std::array<bool, LinkBoxCount>{}));
    EXPECT_EQ(sink->questions, QStringList{"Create New Accounting Trnanzaction ?"});
    EXPECT_EQ(sink->messages,
              (QStringList{"No Internal Invoices To Link", "No External Invoices To Link",
                           "No Receipts To Link", "No Deposits To Link",
                           "No Internal Supplier Invoices To Link", "No External Supplier Invoices To Link",
                           QStringLiteral("Account Transaction No %1 Was Created !").arg(out.trnNo)}));
    const std::optional<AccTranRow> trn = Read_Acc_Tran(Company, out.trnNo);
    ASSERT_TRUE(trn);
    EXPECT_EQ(trn->periodStart, Day(2026, 12, 1));
    EXPECT_EQ(trn->periodEnd, Day(2026, 12, 31));
    EXPECT_EQ(trn->creationDate, Today());
}

TEST_P(AccountingLinks, RangeModeRelinksNegativeInvoiceAndReceiptMarkersButNotDeposits) {
    // Link values decide the result: 0 and negative ones are linked to 900, while 7 names another
    // transaction and stays. This invoice has -1 and is linked.
    invoice(1, 1001, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, -1);
    // The last day of the range counts: 31 December is linked, while 1 January in the next row is
    // not. Type 12 is found here, although the one-document dialog does not find it.
    invoice(12, 1002, 16, Day(2026, 12, 31), 0, 0, 100, {}, false, 0);
    invoice(1, 1003, 500, Day(2027, 1, 1), 0, 0, 100, {}, false, 0);   // after the range
    invoice(1, 1004, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 7); // linked elsewhere
    receipt(77, Day(2026, 12, 15), 100, -2);
    // Deposits follow a narrower rule than invoices and receipts: only a link of 0 is taken, so -1
    // stays as it is and deposit 5 is left out.
    deposit(5, Day(2026, 12, 16), -1);
    deposit(6, Day(2026, 12, 16), 0);
    LinkRequest r = rangeRequest();
    r.trnNo = QString::number(Trn);
    const LinkOutcome out = Acc_Trn_Link(r);
    EXPECT_EQ(out.trnNo, Trn);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1001"), Trn);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1002"), Trn);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1003"), 0);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1004"), 7);
    EXPECT_EQ(link("XQ_RECEIPTS", "RCT_ACC_TRAN", "RCT_NO = 77"), Trn);
    EXPECT_EQ(link("XQ_CASH_OPER", "CSH_ACCOUNT_TRN", "CSH_OPER_NO = 5"), -1);
    EXPECT_EQ(link("XQ_CASH_OPER", "CSH_ACCOUNT_TRN", "CSH_OPER_NO = 6"), Trn);
    // Kinds that found a document give no message of their own, so only the two supplier kinds are
    // named. The closing text says "Linked" because the transaction existed already.
    EXPECT_EQ(sink->messages,
              (QStringList{"No Internal Supplier Invoices To Link", "No External Supplier Invoices To Link",
                           QStringLiteral("Account Transaction No %1 Was Linked !").arg(Trn)}));
}

TEST_P(AccountingLinks, TheEntriesAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char* company;
        const char* fromBranch;
        const char* trn;
        const char* message;
    };
    // Each case spoils one entry and keeps the rest valid. Branch "0" is refused like text that is
    // not a number. Transaction 900 with company 2 does not exist, because a transaction is looked
    // up by company and number together.
    const Case cases[] = {
        {"", "11", "900", " Please Insert All Necessary Values "},
        {"1", "x", "900", " Please Insert All Necessary Values "},
        {"1", "0", "900", " Please Insert All Necessary Values "},
        {"1", "11", "12a", "Illegal Transaction No"},
        {"1", "11", "905", "Account Transaction No 905 Does Not Exist !"},
        {"2", "11", "900", "Account Transaction No 900 Does Not Exist !"},
    };
    invoice(1, 1001, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        sink->messages.clear();
        LinkRequest r = rangeRequest();
        r.company = c.company;
        r.fromBranch = c.fromBranch;
        r.trnNo = c.trn;
        EXPECT_EQ(Acc_Trn_Link(r).trnNo, 0);
        // Only the last message is compared. If there were none, value() would return an empty
        // string and the check would fail instead of reading outside the list.
        EXPECT_EQ(sink->messages.value(sink->messages.size() - 1), QString::fromUtf8(c.message));
        EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1001"), 0);
    }
    // Cancelling the question must leave the table with its one row, transaction 900 from the
    // fixture.
    sink->willAnswer(MessageSink::Cancel);
    EXPECT_EQ(Acc_Trn_Link(rangeRequest()).trnNo, 0);
    EXPECT_EQ(scalar("select count(*) from XQ_ACC_TRAN").toInt(), 1);
}

TEST_P(AccountingLinks, AnExistingTransactionFitsOnlyWithItsPeriod) {
    invoice(1, 1001, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 0);
    LinkRequest r = rangeRequest();
    r.trnNo = QString::number(Trn);
    // The range 2 to 31 December lies inside the transaction's period of 1 to 31 December and is
    // still refused, so lying within it is not enough.
    r.fromDate = Day(2026, 12, 2);
    EXPECT_EQ(Acc_Trn_Link(r).trnNo, 0);
    EXPECT_EQ(sink->messages.last(), "Dates Range Of Existing Account Transaction Does Not Fit");
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1001"), 0);
}

TEST_P(AccountingLinks, ListModeNamesATransactionOnlyWhenItsPeriodEndsToday) {
    // The time is dropped because a period is made of whole days.
    const DateTime today = Today().datePart();
    // The period starts on 1 January 2026 and only its end is today. It is accepted all the same,
    // so list mode does not require the start to match.
    Insert_Acc_Tran({Company, 901, today, Day(2026, 1, 1), today, 0, {}});
    invoice(1, 1001, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 0);
    invoice(1, 1002, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 0);
    Trecordlist list;
    // The record names the invoice by type 1, branch 11 and number 1001. Invoice 1002 has the same
    // date but is not in the list, so it must stay unlinked.
    list.AddRecord("a", 1, Branch, 1001, 0, 0, 0, 0);
    LinkRequest r;
    r.mode = LinkMode::Invoices;
    r.company = "1";
    r.fromDate = r.toDate = today;
    r.list = &list;
    struct Case {
        int trn;
        int linked;
    };
    // The order matters: 900 has to be tried first, while invoice 1001 is still unlinked, to show
    // that the refusal writes nothing. Then 901 links it.
    for (const Case c : {Case{Trn, 0}, Case{901, 901}}) {
        SCOPED_TRACE(c.trn);
        r.trnNo = QString::number(c.trn);
        Acc_Trn_Link(r);
        EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1001"), c.linked);
    }
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1002"), 0);
    EXPECT_EQ(sink->messages, (QStringList{"Dates Range Of Existing Account Transaction Does Not Fit",
                                           "Account Transaction No 901 Was Linked !"}));

    // A new one covers today alone.
    list.Clearrecs();
    list.AddRecord("b", 1, Branch, 1002, 0, 0, 0, 0);
    // An empty number asks for a new transaction, which is why an answer to the question is needed
    // here and was not before.
    r.trnNo.clear();
    sink->willAnswer(MessageSink::Ok);
    const int created = Acc_Trn_Link(r).trnNo;
    const std::optional<AccTranRow> trn = Read_Acc_Tran(Company, created);
    ASSERT_TRUE(trn);
    EXPECT_EQ(trn->periodStart, today);
    EXPECT_EQ(trn->periodEnd, today);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1002"), created);
}

TEST_P(AccountingLinks, TheDialogLinksInvoiceTypesOneToFourOnly) {
    // Type and number go together, so 2001 to 2004 are types 1 to 4 and 2012 is type 12. Link 0
    // leaves them all free to be linked.
    for (int type : {1, 2, 3, 4, 12})
        invoice(type, 2000 + type, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 0);
    invoice(1, 2100, 500, Day(2026, 12, 10), 0, 0, 100, {}, false, 901);
    receipt(77, Day(2026, 12, 15), 100, 0);
    deposit(5, Day(2026, 12, 16), 0);
    struct Case {
        // Kind and the internal flag together select one invoice type: a customer invoice is 1, or
        // 2 when internal, and a supplier invoice is 3, or 4 when internal. Number 2012 exists
        // with type 12, so a search for type 2 reports it as missing.
        int kind;
        bool internal;
        const char* number;
        const char* branch;
        bool linked;
        const char* message;
    };
    // The cases run in this order on the same rows. Receipt 77 is linked by one case and refused
    // as already linked by the next, so they must not be reordered. An empty text means that no
    // message may appear.
    const Case cases[] = {
        {DocKind::CustomerInvoice, false, "2001", "11", true, ""},
        {DocKind::CustomerInvoice, true, "2002", "11", true, ""},
        {DocKind::SupplierInvoice, false, "2003", "11", true, ""},
        {DocKind::SupplierInvoice, true, "2004", "11", true, ""},
        {DocKind::CustomerInvoice, true, "2012", "11", false, "Invoice Does Not Exist"},
        {DocKind::CustomerInvoice, false, "2100", "11", false, "Invoice Is Allready Linked !"},
        {DocKind::Receipt, false, "77", "11", true, ""},
        {DocKind::Receipt, false, "77", "11", false, "Receipt Is Allready Linked !"},
        {DocKind::Receipt, false, "78", "11", false, "Receipt Does Not Exist"},
        {DocKind::Deposit, false, "5", "11", true, ""},
        {DocKind::Deposit, false, "6", "11", false, "Deposit Does Not Exist"},
        {DocKind::Deposit, false, "5x", "11", false, "'5x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.message);
        sink->messages.clear();
        EXPECT_EQ(Link_Document({Company, c.kind, c.internal, Trn, c.number, c.branch}), c.linked);
        // Joining the messages compares all of them at once: an unexpected second one would show
        // up after a "|".
        EXPECT_EQ(sink->messages.join('|'), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 2004"), Trn);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 2012"), 0);
    EXPECT_EQ(link("XQ_CASH_OPER", "CSH_ACCOUNT_TRN", "CSH_OPER_NO = 5"), Trn);
}

TEST_P(AccountingLinks, UnlinkingLeavesTheLedgerLinesUntilTheyAreBuiltAgain) {
    // The default link puts the invoice in transaction 900, and its single item line is enough for
    // two ledger lines.
    invoice(1, 1001, 500, Day(2026, 12, 10), 0, 0, 100, {{"B30", Plant, 1, 100, 0}});
    ASSERT_TRUE(Build_Ledger_Lines(Company, Trn));
    const QStringList built = Ledger_Texts(Trn);
    EXPECT_EQ(built.size(), 2);
    // Unlinking sets the link to 0 and does not touch the ledger, so the built lines are out of
    // step with the documents until the next build.
    Unlink_Invoice(1, Branch, 1001);
    EXPECT_EQ(link("XQ_INVOICES", "INV_ACC_TRAN", "INVOICE_NO = 1001"), 0);
    EXPECT_EQ(Ledger_Texts(Trn), built);
    // The build succeeds with nothing linked and removes the old lines, so it replaces the
    // transaction's ledger rather than adding to it.
    ASSERT_TRUE(Build_Ledger_Lines(Company, Trn));
    EXPECT_EQ(Ledger_Texts(Trn), QStringList());
}

TEST_P(AccountingLinks, ClearingTheReferenceReadsTheLastDayOfNinetyNine) {
    // The same date is stored when the reference is cleared and applied in the transactions view.
    EXPECT_EQ(Cleared_Reference_Date(), Day(1999, 12, 31));
}

class AccountingDefinitions : public AccountingTest {};
SOVRANE_DB_TEST(AccountingDefinitions);

TEST_P(AccountingDefinitions, ACashAccountIsUniquePerTypeCurrencyAndBranch) {
    // Type 1 with currency 0 exists already for branch 0 in the fixture, but that default does not
    // stop the branch from having its own row.
    EXPECT_TRUE(Save_Cash_Account(true, Branch, {"1", "0", "1100"}, std::nullopt));
    EXPECT_FALSE(Save_Cash_Account(true, Branch, {"1", "0", "1200"}, std::nullopt));
    EXPECT_EQ(sink->messages, QStringList{"Account Exist"});
    // The same type and currency are free again for branch 12, since the branch is part of the
    // key.
    EXPECT_TRUE(Save_Cash_Account(true, 12, {"1", "0", "1200"}, std::nullopt));
    // The branch's own 1100 wins over the default 1000, and the refused 1200 has not replaced it.
    EXPECT_EQ(Find_CA_ACCOUNT(1, 0, Branch), 1100);
}

TEST_P(AccountingDefinitions, TheDefaultRowsServeEveryBranchWithoutItsOwn) {
    // Without the fixture's default rows, the later reads of branch 0 can be compared with exactly
    // the row saved here.
    exec("delete from XQ_CASH_ACC");
    const auto saved = Save_Cash_Account(true, 0, {"3", "2", "1300"}, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->branch, 0);
    // Neither branch 11 nor branch 12 has a row for type 3 and currency 2, so both receive 1300
    // from branch 0.
    EXPECT_EQ(Find_CA_ACCOUNT(3, 2, Branch), 1300);
    EXPECT_EQ(Find_CA_ACCOUNT(3, 2, 12), 1300);
    // "Update" changes the account of the row under the cursor only.
    EXPECT_TRUE(Save_Cash_Account(false, 0, {"3", "2", "1310"}, saved));
    EXPECT_EQ(Read_Cash_Accounts(0), (QList<CashAccountRow>{{3, 2, 0, 1310}}));
    // The result is the number of rows deleted.
    EXPECT_EQ(Delete_Cash_Account({3, 2, 0, 1310}), 1);
    EXPECT_TRUE(Read_Cash_Accounts(0).isEmpty());
}

TEST_P(AccountingDefinitions, WrongEntriesAreRefusedInOrder) {
    struct Case {
        CashAccountEdit cash;
        SpecialAccountEdit special;
        const char* cashMessage;
        const char* specialMessage;
    };
    // Entries are checked from left to right and only the first wrong one is reported. Each case
    // therefore corrects one more entry: with {"1", "y", "z"} the type passes and the second field
    // is named. The last case shows that an empty account is refused too. For special accounts the
    // order is type, credit, debit.
    const Case cases[] = {
        {{"x", "y", "z"}, {"x", "y", "z"}, "Incorrect Income Type", "Incorrect Account Type"},
        {{"1", "y", "z"}, {"1", "y", "z"}, "Incorrect Currency_code", "Incorrect Credit Account"},
        {{"1", "0", ""}, {"1", "5", ""}, "Incorrect Account No", "Incorrect Debit Account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cashMessage);
        sink->messages.clear();
        EXPECT_FALSE(Save_Cash_Account(true, Branch, c.cash, std::nullopt));
        EXPECT_FALSE(Save_Special_Account(true, Branch, c.special, std::nullopt));
        // One message from each call, the cash account's first, shows that checking stops at the
        // first wrong entry.
        EXPECT_EQ(sink->messages, (QStringList{c.cashMessage, c.specialMessage}));
    }
    EXPECT_TRUE(Read_Special_Accounts(Branch).isEmpty());
}

TEST_P(AccountingDefinitions, ASpecialAccountIsUniquePerTypeAndBranch) {
    // The entries are type, credit account and debit account. There is no currency, so type and
    // branch alone form the key, and the second save is refused although both its accounts differ.
    const auto saved = Save_Special_Account(true, Branch, {"2", "5001", "5002"}, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(Save_Special_Account(true, Branch, {"2", "5101", "5102"}, std::nullopt));
    EXPECT_EQ(sink->messages, QStringList{"Account Exist"});
    // Passing false updates an existing row, and the row returned by the first save tells which
    // one. The type stays 2 and both accounts change to 5201 and 5202.
    EXPECT_TRUE(Save_Special_Account(false, Branch, {"2", "5201", "5202"}, saved));
    EXPECT_EQ(Read_Special_Account(2, Branch), (SpecialAccountRow{2, Branch, 5201, 5202}));
    EXPECT_EQ(Delete_Special_Account(2, Branch), 1);
}

} // namespace accounting_links_test

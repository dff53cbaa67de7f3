// Finding the accounts of a ledger line: the best-fit pattern score and its station-0 fallback, the
// customer's account, the cash account with its branch-0 default, the account template, and the
// summing of lines under one grouping key.

#include "billing/accounting/account_finding.h"
#include "billing/tests/accounting_fixture.h"

namespace account_finding_test {

class AccountFinding : public AccountingTest {
protected:
    void SetUp() override {
        AccountingTest::SetUp();
        // Cleared after the base set-up, so each test finds only the pattern rows it inserts
        // itself.
        exec("delete from XQ_ITEMS_ACC");
    }
};
SOVRANE_DB_TEST(AccountFinding);

TEST_P(AccountFinding, APatternScoresItsEqualCharactersOverTheShorterCode) {
    struct Case {
        const char* pattern;
        const char* item;
        int score;
    };
    // Equal characters score one each over the shorter length, a ? scores nothing, and another
    // difference gives -1. So 1?3 against 123 scores 2, for the 1 and the 3, while 1?4 fails at
    // its last character. The empty pattern and @ both fit with 0.
    const Case cases[] = {{"12", "12345", 2}, {"12345", "12", 2}, {"1?3", "123", 2},
                          {"1?4", "123", -1}, {"", "123", 0},     {"@", "123", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " against " + c.item);
        // The previous case's row must go first, or it could still be the better fit.
        exec("delete from XQ_ITEMS_ACC");
        itemAccounts(7, c.pattern, 4000, 4100, 4200, 4300);
        TAccounts_Obj a;
        EXPECT_EQ(Search_Best_Fit_In_Qry(7, c.item, a), c.score);
        if (c.score >= 0)
            EXPECT_EQ(a.Cre_Nrml, 4000);
    }
}

TEST_P(AccountFinding, OnATieTheRowReturnedFirstWins) {
    // Inserted against key order, so the expected 4000 shows that key order decides, not
    // insertion. Each pattern has one equal character, hence the score of 1.
    itemAccounts(7, "?2", 4100, 0, 0, 0);
    itemAccounts(7, "1?", 4000, 0, 0, 0);
    TAccounts_Obj a;
    EXPECT_EQ(Search_Best_Fit_In_Qry(7, "12", a), 1);
    EXPECT_EQ(a.Cre_Nrml, 4000); // "1?" comes first in key order
}

TEST_P(AccountFinding, AnUntaxedItemTakesItsUntaxedAccountsAsItsRegularOnes) {
    exec("update XQ_ITEMS set UN_TAXED = 'T' where ITEM_CODE = 'PUMP'");
    itemAccounts(7, "@", 4000, 4100, 4200, 4300);
    TAccounts_Obj a;
    // A score of 0 is still a fit that fills the accounts; both sides come from the untaxed pair,
    // 4100 and 4101.
    EXPECT_EQ(Search_Best_Fit_In_Qry(7, "PUMP", a), 0);
    EXPECT_EQ(a.Cre_Nrml, 4100);
    EXPECT_EQ(a.Deb_Nrml, 4101);
}

TEST_P(AccountFinding, AStationWithOnlyAnyItemFallsToStationZeroThenToNothing) {
    itemAccounts(7, "@", 4000, 0, 0, 0);
    ItemAccountCache cache;
    // The station's @ row scores 0, which is not enough here, and station 0 has no row yet.
    EXPECT_EQ(Item_Accounts_Of_Line(cache, 7, "B30"), std::nullopt);
    itemAccounts(0, "B3", 4300, 0, 0, 0);
    // A new cache, so the earlier miss cannot answer and the search count starts afresh.
    ItemAccountCache fresh;
    const std::optional<TAccounts_Obj> found = Item_Accounts_Of_Line(fresh, 7, "B30");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Cre_Nrml, 4300);
    // Cached under the station asked for: no further search.
    exec("delete from XQ_ITEMS_ACC");
    EXPECT_EQ(Item_Accounts_Of_Line(fresh, 7, "B30"), found);
    // One search for station 7 and one for station 0; the repeated call added none.
    EXPECT_EQ(fresh.searches, 2);
}

TEST_P(AccountFinding, TheCustomerAccountIsItsAnyItemRowElseItsAccountingCodeElseItsNumber) {
    // Each step adds a source that outranks the one before: the number 500, then the accounting
    // code 12500, then the company's @ row, whose debit account 13500 is taken.
    EXPECT_EQ(Find_Supp_Cus_Account(Company, 500), 500);
    exec("update XQ_SUP_CUS set ACCOUNTING_CODE = 12500 where SUPPLIER_CUSTOMER_CODE = 500");
    EXPECT_EQ(Find_Supp_Cus_Account(Company, 500), 12500);
    Insert_Row("XQ_SUP_CUS_ACC",
               {"CSA_SUP_CUS_NO", "CSA_COMPANY", "CSA_ITEM_CODE", "CSA_DEB_ACCOUNT", "CSA_CRE_ACCOUNT"},
               {500, Company, "@", 13500, 13501});
    EXPECT_EQ(Find_Supp_Cus_Account(Company, 500), 13500);
    EXPECT_EQ(Find_Supp_Cus_Account(2, 500), 12500); // another company's row does not count
}

TEST_P(AccountFinding, AWinningAnyItemRowOfTheCustomerItemSearchCountsAsNoFit) {
    Insert_Row("XQ_SUP_CUS_ACC",
               {"CSA_SUP_CUS_NO", "CSA_COMPANY", "CSA_ITEM_CODE", "CSA_DEB_ACCOUNT", "CSA_CRE_ACCOUNT"},
               {16, Plant, "@", 1600, 1601});
    int debit = -5, credit = -5;
    EXPECT_EQ(Search_Best_Fit_In_Qry_Sup_Cus_Acc(Plant, "B30", 16, debit, credit), 0);
    Insert_Row("XQ_SUP_CUS_ACC",
               {"CSA_SUP_CUS_NO", "CSA_COMPANY", "CSA_ITEM_CODE", "CSA_DEB_ACCOUNT", "CSA_CRE_ACCOUNT"},
               {16, Plant, "B", 1700, 1701});
    // B equals one character of B30, so its score of 1 beats the @ row still in the table.
    EXPECT_EQ(Search_Best_Fit_In_Qry_Sup_Cus_Acc(Plant, "B30", 16, debit, credit), 1);
    EXPECT_EQ(debit, 1700);
    EXPECT_EQ(credit, 1701);
}

TEST_P(AccountFinding, TheCashAccountOfABranchFallsBackToBranchZero) {
    Insert_Cash_Account({1, 0, Branch, 1100});
    EXPECT_EQ(Find_CA_ACCOUNT(1, 0, Branch), 1100);
    // Branch 12 has no row of its own and gets branch 0's 1000; the next call finds neither and
    // gives -1.
    EXPECT_EQ(Find_CA_ACCOUNT(1, 0, 12), 1000);
    EXPECT_EQ(Find_CA_ACCOUNT(3, 0, Branch), -1);
}

TEST_P(AccountFinding, TheBranchAccountsAreMissingWithTheirBranch) {
    EXPECT_EQ(Get_VAT_ACC_CRE(Branch), 2200);
    EXPECT_EQ(Get_DISCOUNT_ACC(Branch), 4900);
    EXPECT_EQ(Get_VAT_ACC_CRE(99), -1);
    EXPECT_EQ(Get_DISCOUNT_ACC(99), -1);
}

TEST_P(AccountFinding, TheTemplatePutsTheValueIntoItsRunOfQuestionMarks) {
    struct Case {
        int account;
        const char* pattern; // nullptr: no line in the chart of accounts
        int value;
        bool valid;
        int result;
    };
    const Case cases[] = {{31, "41??00", 7, true, 410700},
                          {32, "4??", 123, true, 423},
                          {33, "", 5, true, 33},
                          {34, "4?0?", 56, true, 34}, // a second run stays: not a number
                          {35, nullptr, 5, false, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        if (c.pattern)
            Put_Value_Line(7, c.account, "Templated", {{"TAMPLATE", c.pattern}});
        // A copy, because the call writes its result into the argument.
        int account = c.account;
        EXPECT_EQ(Apply_Acc_Template(account, c.value), c.valid);
        EXPECT_EQ(account, c.result);
    }
}

TEST_P(AccountFinding, NamesAndDescriptions) {
    Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {Branch, 901, "Walk In"});
    EXPECT_EQ(Find_Sup_Cus_Name(true, Branch, 901), "Walk In");
    EXPECT_EQ(Find_Sup_Cus_Name(false, Branch, 500), "Customer A");
    EXPECT_EQ(Find_Sup_Cus_Name(false, Branch, 501), "");
    EXPECT_EQ(Get_Description_Of(131, 2), "Cheque");
    EXPECT_EQ(Get_Description_Of(131, 99), "NOT FOUND");
    EXPECT_EQ(Name_With_Description("Short", "-desc"), "Short-desc");
    // The name is cut so that the whole has 20 characters, 15 of the name and 5 of "-desc".
    // Without a description all 22 characters of the name stay.
    EXPECT_EQ(Name_With_Description("A Rather Long Customer", "-desc"), "A Rather Long C-desc");
    EXPECT_EQ(Name_With_Description("A Rather Long Customer", ""), "A Rather Long Customer");
}

TEST_P(AccountFinding, ALineOfAnExistingKeyAddsItsRoundedAmountsAndKeepsTheFirstDescription) {
    LedgerLine l;
    l.company = Company;
    l.trnNo = Trn;
    l.type = LedgerSide::Credit;
    l.account = 4000;
    // Each amount is rounded to two decimals before adding: 10.005 gives 10.01 and 2.125 gives
    // 2.13, together 12.14, where the unrounded sum is 12.13. The quantity 1.004 likewise becomes
    // 1, so the total is 3.
    l.amount = l.amountLc = 10.005;
    l.qtyReal = l.qtyBase = 1.004;
    l.detail = "first";
    Write_Ledger_Line(l);
    l.amount = l.amountLc = 2.125;
    l.qtyReal = l.qtyBase = 2;
    l.detail = "second";
    Write_Ledger_Line(l);
    // refNo is part of the grouping key, so this otherwise equal line becomes a second row with
    // its own description.
    l.refNo = 5; // another key
    Write_Ledger_Line(l);
    const QList<LedgerLine> lines = Read_Ledger_Lines(Trn);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(lines[0].amount, 12.14);
    EXPECT_DOUBLE_EQ(lines[0].amountLc, 12.14);
    EXPECT_DOUBLE_EQ(lines[0].qtyReal, 3);
    EXPECT_EQ(lines[0].detail, "first");
    EXPECT_EQ(lines[1].detail, "second");
    Delete_Old_TL(Company, Trn);
    EXPECT_TRUE(Read_Ledger_Lines(Trn).isEmpty());
}

} // namespace account_finding_test

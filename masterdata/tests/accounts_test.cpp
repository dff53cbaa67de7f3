// The accounts list and picker decisions against a real database: what each search text finds, the
// buttons a row enables, who may delete an account and what a deletion queues for the head office,
// and the row-security value of a new account.

#include "billing/invoices/settlement.h"
#include "core/db/db_query.h"
#include "core/records/comm_req.h"
#include "core/runtime/app_context.h"
#include "masterdata/accounts/accounts.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace accounts_test {

// Runs the account rules against real tables and compares the outcome with hand-written
// expectations. The fixture inserts rows straight into XQ_SUP_CUS, then passes a condition and its
// separate name parameter through Open_Accounts_Query, so the order of the codes is tested along
// with the selection. The deletion tests also depend on the definition file and, for the right to
// delete, on the login in the shared application context, which have to be set before the call
// they influence. The plain TEST cases cover decisions on texts and flags alone and need no rows.
class AccountsTest : public DbTest {
protected:
    // Balances and the account deletion check are billing's, installed as in the programs.
    void installTestProcess() override {
        DbTest::installTestProcess();
        Install_Settlement_Service();
    }
    void SetUp() override {
        DbTest::SetUp();
        // Set after the base SetUp, so the tests see this program whatever that call leaves in the
        // shared context.
        appContext().program = ProgramKind::Dravik;
    }
    // The kind flags are stored as the texts "T" and "F", and both may be "F". The branch matters
    // only to the deletion tests; elsewhere it stays 0.
    void account(int code, const QString& name, bool customer, bool supplier, int branch = 0) {
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER", "FACTORY_BRANCH_RELATION"},
                   {code, name, customer ? "T" : "F", supplier ? "T" : "F", branch});
    }
    // The codes a condition finds, in the list's order.
    QList<int> found(const QString& condition, const QString& name = QString()) {
        TQZRZQQuery q;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function. A failed open is reported and the reading goes on.
        EXPECT_TRUE(Open_Accounts_Query(q, 0, condition, name));
        QList<int> codes;
        for (q.First(); !q.Eof(); q.Next())
            codes << int(q.FieldByName("SUPPLIER_CUSTOMER_CODE").AsInteger());
        return codes;
    }
    // Takes the list's full path from typed text to codes: the text must first be judged a search,
    // then its condition and name are run together. Texts that end in another step, such as an
    // empty one, can't go through here without a failure.
    QList<int> listSearch(const QString& text, bool cust, bool supp, bool caseSensitive = false) {
        const AccountsListSearch s = Accounts_List_Search(text, cust, supp, caseSensitive);
        EXPECT_EQ(s.step, AccountsListSearch::Search) << qPrintable(text);
        return found(s.condition, s.name);
    }
    // Replaces the rights and groups as a whole, so a loop can log in again for each case without
    // keeping rights from the case before.
    void login(const QStringList& rights, const QStringList& groups = {}) {
        appContext().login.userId = 7;
        appContext().login.rights = rights;
        appContext().login.groups = groups;
    }
    // The names are chosen to overlap: "ab" begins 12 and 42 but sits inside 40 and 41, two names
    // hold a quote, and 45 begins with a digit. 41 is both customer and supplier and 42 is
    // neither, so the kind boxes change the results. Adding a row here changes the expected lists
    // of the tests that call this.
    void someAccounts() {
        account(123, "Zeta Quarry", true, false);
        account(12, "Abbot Builders", true, false);
        account(40, "Slab & Co", false, true);
        account(41, "Crab Haulage", true, true);
        account(42, "abacus stores", false, false);
        account(43, "O'Brien Paving", true, false);
        account(44, "O'Brien", true, false);
        account(45, "0 Zero Works", true, false);
    }
};
SOVRANE_DB_TEST(AccountsTest);

TEST_P(AccountsTest, ListSearchFindsByCodeNameAndKind) {
    someAccounts();
    // The expected codes are in name order regardless of case, so "abacus stores" (42) precedes
    // "Abbot Builders" (12). For "ab" with the customer box, 42 drops out as it is no customer and
    // only 12 is left. With no box ticked the kind is not filtered at all, which is why "*" then
    // returns 42 too.
    const struct {
        const char* text;
        bool cust, supp, caseSensitive;
        QList<int> expected;
    } cases[] = {
        {"*", true, false, false, {45, 12, 41, 44, 43, 123}}, // every customer, by name
        {"*", false, true, false, {41, 40}},
        {"*", true, true, false, {45, 12, 41, 44, 43, 40, 123}}, // customers or suppliers
        {"*", false, false, false, {45, 42, 12, 41, 44, 43, 40, 123}},
        {"123", true, false, false, {123}}, // a code, whatever the kind boxes
        {" 40 ", true, false, false, {40}},
        {"0", false, false, false, {45}},      // "0" and "-5" are names
        {"ab", false, false, false, {42, 12}}, // names beginning with it
        {"ab", true, false, false, {12}},
        {"*ab", false, false, false, {42, 12, 41, 40}}, // names containing it
        {"*ab", false, true, false, {41, 40}},
        {"ab", false, false, true, {42, 12}}, // case box: both sides upper-cased
        {"O'Brien", true, false, false, {44, 43}},
        {"*'Brien P", false, false, false, {43}},
        {"nobody", true, true, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listSearch(c.text, c.cust, c.supp, c.caseSensitive), c.expected)
            << c.text << " cust " << c.cust << " supp " << c.supp;
    // Added after the loop because this supplier would otherwise appear in the "*" results above.
    account(46, "-5 Minus Ltd", false, true);
    EXPECT_EQ(listSearch("-5", true, true), QList<int>{46});
}

TEST(AccountsListSearch, EmptyAndBlankTextsAndTheNameParameter) {
    // An empty text and one of blanks only are different outcomes: the first asks for nothing, the
    // second for a close without a search.
    EXPECT_EQ(Accounts_List_Search("", true, false, false).step, AccountsListSearch::Nothing);
    EXPECT_EQ(Accounts_List_Search("   ", true, false, false).step, AccountsListSearch::CloseOnly);
    // Surrounding blanks and a leading star are removed, so " *ab " gives "ab", while a star at
    // the end stays part of the name. The case box upper-cases the parameter.
    const struct {
        const char* text;
        bool caseSensitive;
        const char* param;
    } cases[] = {
        {" *ab ", false, "ab"},
        {"Ab", true, "AB"},
        {"*O'b", true, "O'B"},
        {"ab*", false, "ab*"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Account_Name_Param(c.text, c.caseSensitive), c.param) << c.text;
        const AccountsListSearch s = Accounts_List_Search(c.text, false, false, c.caseSensitive);
        EXPECT_TRUE(s.bindsName);
        EXPECT_EQ(s.name, c.param) << c.text;
    }
    // The name never enters the SQL text.
    EXPECT_FALSE(Accounts_List_Search("O'Brien", true, false, false).condition.contains("Brien"));
}

// Here the place of the name comes from a flag instead of a leading star. Type 1 finds customers,
// 2 suppliers and 0 every account. "o'b" as type 2 finds nothing since both O'Brien accounts are
// customers only.
TEST_P(AccountsTest, PickerConditionByKindAndPlaceOfTheName) {
    someAccounts();
    const struct {
        int objType;
        const char* name;
        bool middle;
        QList<int> expected;
    } cases[] = {
        {1, "ab", false, {12}},          {1, "ab", true, {12, 41}},
        {2, "*", false, {41, 40}},       {0, "*", false, {45, 42, 12, 41, 44, 43, 40, 123}},
        {0, "ab", false, {42, 12}},      {2, "o'b", true, {}},
        {1, "O'Brien", false, {44, 43}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(Account_Picker_Condition(c.objType, c.name, c.middle, false),
                        Account_Name_Param(c.name, false)),
                  c.expected)
            << c.objType << " " << c.name << " " << c.middle;
}

// The numbers are read after the underscore, on either side of an X, so the X in "BtnX_1X2" before
// it does not count and the result is 1 and 2. A missing number or a letter among the digits
// rejects the whole name.
TEST(SubTableButton, KindAndFieldComeFromTheName) {
    const struct {
        const char* name;
        bool ok;
        int kind, field;
    } cases[] = {
        {"Btn_5120X7", true, 5120, 7}, {"SUB_12X3", true, 12, 3}, {"Btn_X7", false, 0, 0},
        {"Btn_5120", false, 0, 0},     {"Button1", false, 0, 0},  {"Btn_51a0X7", false, 0, 0},
        {"Btn_5120X", false, 0, 0},    {"BtnX_1X2", true, 1, 2},  {"NoUnderscore", false, 0, 0},
    };
    for (const auto& c : cases) {
        int kind = 0, field = 0;
        EXPECT_EQ(Sub_Table_Button_Numbers(c.name, kind, field), c.ok) << c.name;
        // The numbers are compared only for accepted names; what a rejected name leaves in them is
        // not part of the rule.
        if (c.ok) {
            EXPECT_EQ(kind, c.kind) << c.name;
            EXPECT_EQ(field, c.field) << c.name;
        }
    }
}

// Each flag is compared separately so that a failure names the button concerned. The expected
// values are positional and must follow the member order of AccountRowButtons. Unset flags count
// as "F".
TEST(AccountRowButtons, GroupsFollowTheRowsKinds) {
    using B = AccountRowButtons;
    const struct {
        const char* what;
        bool hasRow;
        const char *customer, *supplier;
        B expected;
    } cases[] = {
        {"empty list", false, "T", "T", B{}},
        {"customer", true, "T", "F", B{true, true, true, false, false, false}},
        {"supplier", true, "F", "T", B{false, false, false, true, true, true}},
        {"both", true, "T", "T", B{true, true, true, true, true, true}},
        {"neither: customer Update only", true, "F", "F", B{true, true, false, false, false, false}},
        {"neither, flags unset", true, "", "", B{true, true, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const B b = Account_Row_Buttons(c.hasRow, c.customer, c.supplier);
        EXPECT_EQ(b.customerGroup, c.expected.customerGroup) << c.what;
        EXPECT_EQ(b.customerUpdate, c.expected.customerUpdate) << c.what;
        EXPECT_EQ(b.customerSortData, c.expected.customerSortData) << c.what;
        EXPECT_EQ(b.supplierGroup, c.expected.supplierGroup) << c.what;
        EXPECT_EQ(b.supplierUpdate, c.expected.supplierUpdate) << c.what;
        EXPECT_EQ(b.supplierSortData, c.expected.supplierSortData) << c.what;
    }
}

TEST_P(AccountsTest, DeleteNeedsTheRightOrTheOwnBranchAndAnAccountWithoutDocuments) {
    // Makes 4 the own branch, so accounts 1, 3 and 4 are local and 2 belongs elsewhere. This must
    // be in place before the checks run.
    writeDefinition(definitionLines(), "BRANCH=4\n");
    account(1, "Own branch", true, false, 4);
    account(2, "Other branch", true, false, 5);
    account(3, "Invoiced", true, false, 4);
    account(4, "Delivered", true, false, 4);
    // Accounts 3 and 4 get one document each, of different kinds, so each refusal below can be
    // traced to a single table.
    Insert_Row("XQ_INVOICES",
               {"INV_BRANCH_NO", "INVOICE_NO", "INV_TYPE", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO"},
               {1, 1, 1, 0, 3});
    Insert_Row("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE"},
               {1, 1, 0, 4});
    using C = AccountDeleteCheck;
    const QStringList all = {"DELETE_ACCOUNT"}, local = {"DELETE_LOCAL_ACCOUNT"};
    // Both refused cases log in with a right that is sufficient for the branch, so the refusal can
    // only come from the document. The branch passed is the one stored with the account.
    const struct {
        const char* what;
        QStringList rights;
        int code, branch;
        C expected;
    } cases[] = {
        {"another branch without DELETE_ACCOUNT", local, 2, 5, C::NoAuthorization},
        {"own branch with the local right", local, 1, 4, C::Allowed},
        {"own branch without any right", {}, 1, 4, C::NoAuthorization},
        {"another branch with DELETE_ACCOUNT", all, 2, 5, C::Allowed},
        {"an invoice keeps it", all, 3, 4, C::Refused},
        {"a docket keeps it", local, 4, 4, C::Refused},
    };
    for (const auto& c : cases) {
        login(c.rights);
        EXPECT_EQ(Check_Account_Delete(c.code, c.branch), c.expected) << c.what;
    }
}

TEST_P(AccountsTest, DeletionQueuesTheHeadOfficeRequestOnlyForTheOwner) {
    // With plant 3 an account of branch 5 queues nothing and one of branch 3 does. With plant 0
    // the account of branch 5 is queued as well, unless COMM_REQ_XML is 0.
    const struct {
        const char* ini;
        int branch;
        bool queued;
    } cases[] = {
        {"[CONCRETE]\nPLANT=3\nCOMM_REQ_XML=1\n", 5, false},
        {"[CONCRETE]\nPLANT=3\nCOMM_REQ_XML=1\n", 3, true},
        {"[CONCRETE]\nPLANT=0\nCOMM_REQ_XML=1\n", 5, true},
        {"[CONCRETE]\nPLANT=0\nCOMM_REQ_XML=0\n", 5, false},
    };
    int code = 100;
    for (const auto& c : cases) {
        writeDefinition(definitionLines(), c.ini);
        // The request count below covers the whole table, so requests from the previous case have
        // to go first.
        exec("delete from XQ_COMM_REQ");
        account(++code, "Gone", true, false, c.branch);
        // A site of the account, to prove that the deletion removes its sites along with the
        // account row, whether or not a request is queued.
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, code, 1});
        Delete_Account_Queued(code);
        EXPECT_EQ(
            scalar(QString("select count(*) from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(code))
                .toInt(),
            0);
        EXPECT_EQ(
            scalar(QString("select count(*) from XQ_SITES where SITE_ACCOUNT_NO = %1").arg(code)).toInt(), 0);
        TQZRZQQuery q;
        q.setSqlText("select * from XQ_COMM_REQ");
        q.Open();
        // Fatal on purpose: without the expected row the field checks below would have no record
        // to read.
        ASSERT_EQ(q.RecordCount(), c.queued ? 1 : 0) << c.ini << c.branch;
        if (!c.queued)
            continue;
        EXPECT_EQ(q.FieldByName("CRQ_OP_CODE").AsInteger(), CommReqOp::DeleteAccount);
        EXPECT_EQ(q.FieldByName("CRQ_STATION").AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("CRQ_PARAM1").AsString(), QString::number(code));
        // The comparison is exact, so Now() must give the same value here as it did during the
        // deletion.
        EXPECT_EQ(q.FieldByName("CRQ_DO").AsDateTime(), Now().addDays(-10));
    }
}

TEST_P(AccountsTest, SecurityDefaultGoesOnlyIntoAColumnOfTheTable) {
    account(7, "New", true, false);
    // The last two texts would alter the statement if they were pasted into it as a field name.
    // Since they name no column, the call must return false and leave both columns as they were.
    const struct {
        const char* field;
        bool written;
    } cases[] = {
        {"CST_AGENT", true},
        {"NO_SUCH_COLUMN", false},
        {"CST_AGENT=1, NAME", false},
        {"NAME where 1=1; --", false},
    };
    for (const auto& c : cases) {
        // Restores both columns so that each case starts from 0 and "New". Account 7 is the only
        // row this test adds, hence no where clause here or in the reads.
        exec("update XQ_SUP_CUS set CST_AGENT = 0, NAME = 'New'");
        EXPECT_EQ(Apply_Account_Security_Default(c.field, 31, 7), c.written) << c.field;
        EXPECT_EQ(scalar("select CST_AGENT from XQ_SUP_CUS").toInt(), c.written ? 31 : 0) << c.field;
        EXPECT_EQ(scalar("select NAME from XQ_SUP_CUS").toString(), "New") << c.field;
    }
}

} // namespace accounts_test

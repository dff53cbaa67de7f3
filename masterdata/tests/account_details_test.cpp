// What the account details screens check before saving and do on saving or cancelling: the rights
// and modify groups, the tax number and default contract checks, the marks of a save, and taking a
// new account back with everything created with it.

#include "core/accounts/account_writes.h"
#include "core/db/db_query.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "customers/contracts/contract_store.h"
#include "masterdata/accounts/account_details.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace account_details_test {

// Gives the tests a database, rows of accounts and a login to check against. The program kind is
// set after the base set-up has run, so nothing done there can replace it.
class AccountDetailsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
    }
    // The row is either a customer or a supplier, never both. The default tax number is stored as
    // 0, while an empty QVariant is stored as null; the tax number test needs that difference.
    void account(int code, bool customer, int branch = 0, const QVariant& idPc = 0) {
        Insert_Row(
            "XQ_SUP_CUS",
            {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER", "FACTORY_BRANCH_RELATION", "ID_PC"},
            {code, "Account", customer ? "T" : "F", customer ? "F" : "T", branch, idPc});
    }
    // Replaces the rights and groups of the previous login as a whole, so a case in a loop
    // inherits nothing from the one before it.
    void login(const QStringList& rights, const QStringList& groups = {}) {
        appContext().login.userId = 7;
        appContext().login.rights = rights;
        appContext().login.groups = groups;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(AccountDetailsTest);

// The own branch is 4 here, which is what the local right is measured against. Status 0 is left as
// the tables have it, while status 1 is narrowed to group 6 for customers (table 102) and
// suppliers (202).
TEST_P(AccountDetailsTest, SavingNeedsTheRightAndTheModifyGroupOfTheStatus) {
    writeDefinition(definitionLines(), "BRANCH=4\n");
    // Customer status 1 and supplier status 1 may be modified by group 6 only.
    exec("update XQVALUES set DATA = '6' || substr(DATA, 2) where TABLEID in (102, 202) and LINEID = 1");
    const QStringList modify = {"MODIFY_ACCOUNT"}, local = {"MODIFY_LOCAL_ACCOUNT"};
    // The first case uses branch 9 to show that MODIFY_ACCOUNT is not bound to the own branch. The
    // local right covers customers of branch 4 but not of branch 5, and no supplier even of branch
    // 4. Having a right does not replace the group: on status 1 the same right fails with group 3
    // and passes with group 6.
    const struct {
        const char* what;
        QStringList rights, groups;
        bool customer;
        int status, branch;
        bool may;
    } cases[] = {
        {"MODIFY_ACCOUNT, status for everybody", modify, {}, true, 0, 9, true},
        {"no right", {}, {}, true, 0, 4, false},
        {"local right, own branch customer", local, {}, true, 0, 4, true},
        {"local right, another branch's customer", local, {}, true, 0, 5, false},
        {"local right, own branch supplier", local, {}, false, 0, 4, false},
        {"MODIFY_ACCOUNT outside the status's group", modify, {"3"}, true, 1, 4, false},
        {"MODIFY_ACCOUNT in the status's group", modify, {"6"}, true, 1, 4, true},
        {"local right in the group", local, {"6"}, true, 1, 4, true},
        {"supplier status group", modify, {"3"}, false, 1, 4, false},
    };
    for (const auto& c : cases) {
        login(c.rights, c.groups);
        EXPECT_EQ(May_Save_Account(c.customer, c.status, c.branch), c.may) << c.what;
    }
}

// Contract 10 belongs to account 1, which is the one asked about, 11 to account 2, and 12 to
// customer 0, which makes it a general price list. Contract 99 has no row.
TEST_P(AccountDetailsTest, DefaultContractMustBeTheAccountsOwnOrAGeneralPriceList) {
    Install_Contract_Service();
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER"}, {10, 1});
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER"}, {11, 2});
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_CUSTOMER"}, {12, 0});
    // Contract 0, meaning none chosen, suits both kinds of account. A supplier is excused only a
    // contract that does not exist: 11 exists but is account 2's, so it is refused for him as
    // well.
    const struct {
        int contract;
        bool supplier, suits;
    } cases[] = {
        {0, false, true},   {10, false, true},  {12, false, true},
        {11, false, false}, {99, false, false}, // a customer's missing contract does not save
        {99, true, true},                       // a supplier's does
        {0, true, true},    {11, true, false},  {12, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Account_Contract_Suits(1, c.contract, c.supplier), c.suits)
            << c.contract << (c.supplier ? " supplier" : " customer");
}

// Account 1 has 5005 and account 2 has null. Code 3 has no row, so the check also has to work for
// a code that is not stored.
TEST_P(AccountDetailsTest, TaxNumberOfAnotherAccountIsFound) {
    account(1, true, 0, 5005);
    account(2, true, 0, QVariant());
    // {3, 0} is shared because account 2's null counts as 0. {2, 0} is not, because that null is
    // account 2's own and the other account has 5005.
    const struct {
        int code;
        qint64 idPc;
        bool shared;
    } cases[] = {
        {1, 5005, false},               // its own number
        {3, 5005, true},  {3, 0, true}, // an empty number is compared as 0
        {2, 0, false},    {3, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Other_Account_Has_Id_Pc(c.code, c.idPc), c.shared) << c.code << " " << c.idPc;
}

// The end is exclusive: with credit until 12:00 the same minute is still valid and 12:01 is
// expired. A credit of 0, or a status other than 8, does not expire even a month later.
TEST(AdditionalCredit, ExpiredOnlyOnStatus8WithCreditAfterItsDate) {
    const DateTime until = DateTime::encode(2026, 5, 1, 12, 0);
    const struct {
        int status;
        double credit;
        DateTime now;
        bool expired;
    } cases[] = {
        {8, 100, DateTime::encode(2026, 5, 1, 12, 1), true},
        {8, 100, until, false},
        {8, 0, DateTime::encode(2026, 6, 1), false},
        {2, 100, DateTime::encode(2026, 6, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Additional_Credit_Expired(c.status, c.credit, until, c.now), c.expired)
            << c.status << c.credit;
}

TEST_P(AccountDetailsTest, SaveStampsTheRowWithTheTimeAndTheOwnBranch) {
    // The second round has no BRANCH line, so the stamp expected in CST_XMT_STATUS is 0 instead of
    // 4.
    for (const char* ini : {"BRANCH=4\n", ""}) {
        writeDefinition(definitionLines(), ini);
        exec("delete from XQ_SUP_CUS");
        account(1, true);
        // Starting from -1 makes a written 0 visible in the round without a branch.
        exec("update XQ_SUP_CUS set CST_XMT_STATUS = -1");
        TQZRZQQuery row;
        row.setSqlText("Select * from XQ_SUP_CUS WHERE SUPPLIER_CUSTOMER_CODE=1");
        row.Open();
        row.Edit();
        row.FieldByName("NAME").setAsString("Renamed");
        Save_Account_Row(row);
        EXPECT_EQ(scalar("select NAME from XQ_SUP_CUS").toString(), "Renamed");
        EXPECT_EQ(scalar("select CST_XMT_STATUS from XQ_SUP_CUS").toInt(), QByteArray(ini).isEmpty() ? 0 : 4);
        // The expected time is read after the save, so this equality needs a clock that stands
        // still between the two readings.
        EXPECT_DOUBLE_EQ(scalar("select LAST_MODIFICATION_DATE from XQ_SUP_CUS").toDouble(), Now().days());
    }
}

TEST_P(AccountDetailsTest, DroppingANewAccountTakesEverythingCreatedWithIt) {
    // The sorting group has the type and code (2, 1) that the relations inserted below refer to.
    Insert_Row("XQ_SORTING_GROUPS", {"OBJECT_TYPE", "SORT_GROUP_CODE", "SORT_AUTO_ENTRY"}, {2, 1, "T"});
    // The counter starts at 1201, the code of the account being dropped. Giving it back makes
    // 1200. If another account took 1202 meanwhile, going back would hand out a used code, so 1202
    // stays. A drop that does not give back leaves 1201.
    const struct {
        const char* what;
        bool giveBack;
        bool anotherTakenSince;
        qint64 counterAfter;
    } cases[] = {
        {"customer: the code goes back", true, false, 1200},
        {"customer, another account created since: the counter stays", true, true, 1202},
        {"supplier: the counter stays", false, false, 1201},
    };
    for (const auto& c : cases) {
        exec("delete from XQ_COUNTERS");
        exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 1, 1201)");
        account(1201, true);
        Insert_Row("XQ_SITE_DISTANCE",
                   {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
                   {0, 1201, -1, 0, 0});
        Insert_Row("XQ_SORT_GROUP_RELATION", {"OBJECT_TYPE", "SORT_GROUP_CODE", "OBJECT_BRANCH", "OBJECT_NO"},
                   {2, 1, 0, 1201});
        // Another account's entry stays.
        Insert_Row("XQ_SORT_GROUP_RELATION", {"OBJECT_TYPE", "SORT_GROUP_CODE", "OBJECT_BRANCH", "OBJECT_NO"},
                   {2, 1, 0, 77});
        // Taken after the account's row is in place, so 1201 is no longer the last code handed out
        // when the drop runs.
        if (c.anotherTakenSince)
            Next_Counter(0, CounterType::Accounts);
        Drop_New_Account(1201, c.giveBack);
        EXPECT_EQ(Get_Counter(0, CounterType::Accounts), c.counterAfter) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SORT_GROUP_RELATION where OBJECT_NO = 1201"), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SORT_GROUP_RELATION where OBJECT_NO = 77"), 1) << c.what;
        // Account 77's entry survives the drop by design, so it is removed here; the next case
        // inserts it again and expects to count exactly one.
        exec("delete from XQ_SORT_GROUP_RELATION");
    }
}

} // namespace account_details_test

/*
 * Checks who may delete accounts, sites and contracts, what each delete removes, and how a site's
 * default destination is made, all against a test database. Each test inserts rows through the
 * fixture's helpers, asks a Can_Delete question or runs a delete, then counts what is left. The
 * answers rest on state prepared beforehand: the login in the app context, the status lines in
 * XQVALUES and the installed settlement service. That service is shared by the whole process and
 * lost on restartProcessState, so a test that restarts must install it again before it expects an
 * account to be deletable.
 */
#include "core/accounts/record_deletes.h"
#include "core/sites/site_writes.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/session.h"
#include "core/services/settlement_service.h"
#include "core/values/value_readers.h"
#include "testsupport/dispatch_fixture.h"

#include <gtest/gtest.h>

#include <QSet>
#include <functional>
#include <stdexcept>

namespace record_deletes_test {

// Billing's answer about the invoices of accounts, as a program that links billing gives it.
class InvoicedAccounts : public SettlementService {
public:
    explicit InvoicedAccounts(QSet<int> accounts) : m_accounts(std::move(accounts)) {}
    // Answers from the fixed set alone, so a test decides which accounts count as invoiced without
    // writing any invoice rows.
    bool Account_Has_Invoices(int account) override { return m_accounts.contains(account); }

private:
    QSet<int> m_accounts;
};

// Replaces whatever service was installed before. With the default empty set no account has
// invoices, which leaves the decision to groups and dockets.
void installInvoicedAccounts(QSet<int> accounts = {}) {
    Set_Settlement_Service(std::make_unique<InvoicedAccounts>(std::move(accounts)));
}

// Status lines: 3 deletable by group 3, 4 by group 5, 0 by everybody.
class DeleteTest : public DispatchTest {
protected:
    // The service is installed last because restartProcessState puts back the default one, under
    // which no account may be deleted.
    void SetUp() override {
        DispatchTest::SetUp();
        // Lines already present in these tables go first, so the three written below are the only
        // ones a status can resolve to.
        exec("delete from XQVALUES where TABLEID in (102, 202, 3210, 3215)");
        // The same three lines go into all four tables, so the tests can use statuses 0, 3 and 4
        // alike for customers, suppliers, sites and mirror sites.
        for (int table : {102, 202, 3210, 3215}) {
            putValueLine(table, 0, QStringLiteral("Active"), {{"DELETE_GROUP", 0}});
            putValueLine(table, 3, QStringLiteral("Closed"), {{"DELETE_GROUP", 3}});
            putValueLine(table, 4, QStringLiteral("Archived"), {{"DELETE_GROUP", 5}});
        }
        restartProcessState();
        installInvoicedAccounts();
    }
    void TearDown() override { DispatchTest::TearDown(); }
    // Logs a user in who belongs to the given groups.
    void loginInGroups(const QStringList& groups) {
        // Under Pellux the group check answers yes to everybody, so the groups given here count
        // only with Dravik.
        appContext().program = ProgramKind::Dravik;
        // Must not be 0: a user id of 0 passes every rights and group check. The destination test
        // also expects this 7 as the last modifier.
        appContext().login.userId = 7;
        appContext().login.groups = groups;
    }
    // A status is stored even for a side the account does not have, which lets a test show that it
    // is ignored there.
    void account(int code, bool customer, int customerStatus, bool supplier, int supplierStatus) {
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "CUSTOMERS_STATUS", "SUPPLIER", "SUPPLIERS_STATUS"},
                  {code, customer ? "T" : "F", customerStatus, supplier ? "T" : "F", supplierStatus});
    }
    // A site with one row in each table that hangs on it.
    void siteWithRows(int walkin, int acc, int site, int status = 0) {
        // Six tables get a row under the same walk-in number, account and site, so one site adds 6
        // to siteRows. The rows below the site all hang on destination 0.
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_STATUS"},
                  {walkin, acc, site, status});
        insertRow("XQ_SITE_DESTINATIONS",
                  {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"},
                  {walkin, acc, site, 0});
        insertRow("XQ_SITE_DISTANCE",
                  {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
                  {walkin, acc, site, 0, 1});
        insertRow("XQ_SITE_DIST_TIME",
                  {"SDT_CUST_BRANCH", "SDT_CUST", "SDT_SITE_NUM", "SDT_DEST_NUM", "SDT_PLANT_NUM",
                   "SDT_TIME_FRAME_ID"},
                  {walkin, acc, site, 0, 1, 1});
        insertRow("XQ_GEO_FENCES",
                  {"GOF_WALKIN_NUM", "GOF_ACCOUNT_NUM", "GOF_SITE_NUM", "GOF_DEST_NUM", "GOF_CODE"},
                  {walkin, acc, site, 0, 1});
        insertRow("XQ_SITE_TRUCK_FEATURES",
                  {"STF_SITE_WALKIN_NUM", "STF_SITE_ACCOUNT", "STF_SITE_NUM", "STF_TRUCK_FEATURE"},
                  {walkin, acc, site, 2});
    }
    // Rows of every site table that belong to an account (walk-in number, account).
    int siteRows(int walkin, int acc) {
        // Adds up the counts of the six tables that siteWithRows fills. The site number is not
        // part of the filter: an account with two sites under one walk-in number gives 12.
        const QString w = QString::number(walkin), a = QString::number(acc);
        int n = 0;
        for (const QString& sql :
             {QStringLiteral(
                  "select count(*) from XQ_SITES where SITE_ACC_BRANCH = %1 and SITE_ACCOUNT_NO = %2"),
              QStringLiteral("select count(*) from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = %1 and "
                             "DEST_ACCOUNT_NUM = %2"),
              QStringLiteral(
                  "select count(*) from XQ_SITE_DISTANCE where SID_CUST_BRANCH = %1 and SID_CUST = %2"),
              QStringLiteral(
                  "select count(*) from XQ_SITE_DIST_TIME where SDT_CUST_BRANCH = %1 and SDT_CUST = %2"),
              QStringLiteral(
                  "select count(*) from XQ_GEO_FENCES where GOF_WALKIN_NUM = %1 and GOF_ACCOUNT_NUM = %2"),
              QStringLiteral("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_WALKIN_NUM = %1 and "
                             "STF_SITE_ACCOUNT = %2")})
            n += scalar(sql.arg(w, a)).toInt();
        return n;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};

// Every side the account has must pass on its own. With a customer in status 3 (group 3) and a
// supplier in status 4 (group 5), a user in group 3 alone is refused, and one in both groups is
// allowed.
TEST_P(DeleteTest, AccountNeedsTheGroupOfEachSideItHas) {
    struct Case {
        const char* name;
        QStringList groups; // empty: nobody logged in
        bool customer;
        int customerStatus;
        bool supplier;
        int supplierStatus;
        bool allowed;
    } cases[] = {
        {"customer in status 3, user in group 3", {"3"}, true, 3, false, 0, true},
        {"customer in status 4, user only in group 3", {"3"}, true, 4, false, 0, false},
        {"customer in status 4, user in group 5", {"5"}, true, 4, false, 0, true},
        {"both sides, user in one group only", {"3"}, true, 3, true, 4, false},
        {"both sides, user in both groups", {"3", "5"}, true, 3, true, 4, true},
        {"supplier status ignored on a customer only", {"3"}, true, 3, false, 4, true},
        {"a line without a group: everybody", {"9"}, true, 0, true, 0, true},
        {"nobody logged in", {}, true, 4, true, 4, true},
    };
    int code = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the login of the previous case; without it the last case would not run with
        // nobody logged in. The restart drops the settlement service too, hence the install after
        // it.
        restartProcessState();
        installInvoicedAccounts();
        if (!c.groups.isEmpty())
            loginInGroups(c.groups);
        // The counter rises before use, so each case has an account of its own, from 101 to 108,
        // and the check below asks about the one just inserted.
        account(++code, c.customer, c.customerStatus, c.supplier, c.supplierStatus);
        EXPECT_EQ(Can_Delete_Account(code), c.allowed);
    }
}

// Status 0 is open to everybody, so no group can be the reason for a refusal here: only invoices
// and dockets decide.
TEST_P(DeleteTest, AccountWithItsOwnDocumentsCannotBeDeleted) {
    account(1, true, 0, false, 0);
    EXPECT_TRUE(Can_Delete_Account(1));
    // Dockets of one of its walk-in customers are not the account's own.
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE"},
              {1, 1, 5, 1});
    EXPECT_TRUE(Can_Delete_Account(1));

    // Which invoices count is billing's answer (its own tests read the rows).
    installInvoicedAccounts({1});
    // No row has changed since the last check; the new answer of the service alone turns the
    // result.
    EXPECT_FALSE(Can_Delete_Account(1));
    installInvoicedAccounts();

    account(2, true, 0, false, 0);
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE"},
              {1, 2, 0, 2});
    // This docket has branch 0, unlike the one with branch 5 above, so it belongs to the account
    // itself.
    EXPECT_FALSE(Can_Delete_Account(2));
}

// A docket stored with an empty walk-in branch is the account's own (branch 0): it keeps the account and
// its site from deletion, and leaves a walk-in customer's site of the same number free.
TEST_P(DeleteTest, ADocketWithAnEmptyWalkInBranchIsTheAccountsOwn) {
    const struct Case {
        const char* stored;
        bool accounts; // the docket is the account's own, not its walk-in customer's
    } cases[] = {{"0", true}, {"null", true}, {"5", false}};
    // The accounts are 11, 12 and 13, one for each case, so a docket of one case cannot hold back
    // the next.
    int code = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ++code;
        account(code, true, 0, false, 0);
        // Both sites have number 1 and differ only in the walk-in number, 0 or 5, so the docket's
        // branch alone tells which of them it holds.
        siteWithRows(0, code, 1);
        siteWithRows(5, code, 1);
        // The branch is spliced into the SQL as text so that the word null becomes a real NULL.
        // The first arg fills both places of %1, the docket number and the account; the second
        // fills the branch.
        exec(QStringLiteral("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_WALKIN_CUST_BR, "
                            "SHD_CUST_CODE, SHD_SITE) values (1, %1, %2, %1, 1)")
                 .arg(code)
                 .arg(QLatin1String(c.stored)));
        // Exactly one of the two sites is held. For null, account 12 and its site under 0 are
        // refused and the site under 5 is free; for 5 it is the other way round.
        EXPECT_EQ(Can_Delete_Account(code), !c.accounts);
        EXPECT_EQ(Can_Delete_Site(0, code, 1), !c.accounts);
        EXPECT_EQ(Can_Delete_Site(5, code, 1), c.accounts);
    }
}

// A program without billing's settlement cannot tell whether an account has invoices: its deletion is
// refused, and every recalculation throws rather than pass for done.
TEST_P(DeleteTest, WithoutBillingAnAccountIsNotDeletedNorAnyBalanceSettled) {
    account(1, true, 0, false, 0);
    // Shows that the account is deletable while the service answers, so the refusals below can
    // come only from its absence.
    EXPECT_TRUE(Can_Delete_Account(1));
    Set_Settlement_Service(nullptr);
    EXPECT_FALSE(Can_Delete_Account(1));
    // Installed again before the restart, so that the next refusal proves that the restart itself
    // drops the service.
    installInvoicedAccounts();
    restartProcessState(); // the context's reset goes back to the default too
    EXPECT_FALSE(Can_Delete_Account(1));

    // Fetched after the restart, so this is the default service, the one whose recalculations must
    // throw.
    SettlementService& s = Settlement_Service();
    // Kept as a list so that a failure names the call by its index. ReCalc_Inv_Rct_Debit is tried
    // with 1 and with 0, as neither argument may return quietly.
    const std::function<void()> calls[] = {
        [&] { s.Update_Receipt_Links(1, 1, 1, false, false, false); },
        [&] { s.Update_Invoice_Paid(1, 1, 1, false); },
        [&] { s.ReCalc_Inv_Rct_Debit(1); },
        [&] { s.ReCalc_Inv_Rct_Debit(0); },
        [&] { s.ReCalc_Walkin_Debit(5); },
    };
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_THROW(calls[i](), std::runtime_error) << "call " << i;
}

TEST_P(DeleteTest, SiteAndProjectChecks) {
    loginInGroups({"3"});
    siteWithRows(0, 1, 1, 3);
    siteWithRows(0, 1, 2, 4);
    siteWithRows(0, 1, 3, 0);
    // Walk-in number -1 with account 0 is the key under which Can_Delete_Mirror_Site finds its
    // site; it takes the site number alone.
    siteWithRows(-1, 0, 7, 3);
    siteWithRows(-1, 0, 8, 4);
    EXPECT_TRUE(Can_Delete_Site(0, 1, 1));
    EXPECT_FALSE(Can_Delete_Site(0, 1, 2));
    EXPECT_TRUE(Can_Delete_Mirror_Site(7));
    EXPECT_FALSE(Can_Delete_Mirror_Site(8));

    // One docket is enough, whatever the group; a docket of another site is not.
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE", "SHD_SITE"},
              {1, 1, 0, 1, 3});
    // Site 3 has status 0, open to everybody, so only the docket can refuse it.
    EXPECT_FALSE(Can_Delete_Site(0, 1, 3));
    EXPECT_TRUE(Can_Delete_Site(0, 1, 1));
}

TEST_P(DeleteTest, AccountCascadeRemovesExactlyItsRows) {
    account(1, true, 0, false, 0);
    account(2, true, 0, false, 0);
    siteWithRows(0, 1, 1);
    siteWithRows(0, 1, 2);
    siteWithRows(0, 2, 1); // another account
    siteWithRows(5, 1, 1); // a walk-in customer collected by the account
    // Takes both sites of account 1 under walk-in number 0, 12 rows in all. The site under walk-in
    // number 5 carries the same account number and must still stay.
    Delete_Account(1);
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1"), 0);
    EXPECT_EQ(siteRows(0, 1), 0);
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 2"), 1);
    EXPECT_EQ(siteRows(0, 2), 6);
    EXPECT_EQ(siteRows(5, 1), 6);
}

TEST_P(DeleteTest, SiteCascadeRemovesExactlyItsRows) {
    siteWithRows(0, 1, 1);
    siteWithRows(0, 1, 2);
    Delete_Site(0, 1, 1);
    // The account had 12 site rows before; the 6 left are those of one site, and the next check
    // shows that it is site 2.
    EXPECT_EQ(siteRows(0, 1), 6);
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_NUMBER = 2"), 1);
}

TEST_P(DeleteTest, SiteDeletesWhenAnOptionalTableIsMissing) {
    siteWithRows(0, 1, 1);
    account(3, true, 0, false, 0);
    siteWithRows(0, 3, 1);
    // Dropped only after the sites are in, because siteWithRows writes to this table. The deletes
    // must pass over it and still clear the others. siteRows cannot be used from here on, since it
    // reads the dropped table; hence the separate counts.
    exec("drop table XQ_GEO_FENCES");
    Delete_Site(0, 1, 1);
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_ACCOUNT_NO = 1"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS where DEST_ACCOUNT_NUM = 1"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE where SID_CUST = 1"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_ACCOUNT = 1"), 0);

    Delete_Account(3);
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 3"), 0);
    // Both accounts' sites are gone by now, so the whole table must be empty.
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 0);
}

TEST_P(DeleteTest, FailureHalfWayLeavesEveryRow) {
    account(1, true, 0, false, 0);
    siteWithRows(0, 1, 1);
    // The sites go after their destinations and before the account: without the sites table the
    // cascade fails half-way.
    exec("alter table XQ_SITES rename to XQ_SITES_AWAY");
    EXPECT_THROW(Delete_Account(1), DbError);
    // The name must be back before siteRows reads the table. All 6 rows are expected, so the
    // destinations deleted before the failure have to be restored as well.
    exec("alter table XQ_SITES_AWAY rename to XQ_SITES");
    EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), 1);
    EXPECT_EQ(siteRows(0, 1), 6);

    // The same failure for a site deleted by itself, which must undo its own work without an
    // account's cascade around it.
    exec("alter table XQ_SITES rename to XQ_SITES_AWAY");
    EXPECT_THROW(Delete_Site(0, 1, 1), DbError);
    exec("alter table XQ_SITES_AWAY rename to XQ_SITES");
    EXPECT_EQ(siteRows(0, 1), 6);
}

// The call must throw before anything is lost: both the contract and its price line are still
// there afterwards. Any standard exception will do.
TEST_P(DeleteTest, ContractDeletionWithoutTheCustomersServiceFailsAndKeepsTheRows) {
    insertRow("XQ_CONTRACTS", {"CTR_NUMBER"}, {1});
    insertRow("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH"}, {1, 1, "1", 0});
    // A head-office request must not be taken for done.
    EXPECT_THROW(Delete_Contract(1), std::exception);
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST"), 1);
}

TEST_P(DeleteTest, DefaultDestinationMirrorsTheSite) {
    // The plant number 12 set here is what DEST_XMT_STATUS is expected to hold further down.
    writeDefinition(definitionLines(), "[CONCRETE]\nPLANT=12\n");
    loginInGroups({});
    insertRow("XQ_SITES",
              {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_ADDRESS",
               "SITE_CITY_CODE", "SITE_CITY_NAME", "SITE_PHONE1", "SITE_STATUS", "SITE_ZONE",
               "SITE_DEFAULT_DIST_CUST", "SITE_DEFAULT_TRIP_TIME", "SITE_MIRROR", "SITE_MAX_LOAD_SIZE"},
              {4, 9, 2, "North tower", "1 Quay St", 31, "Haifa", "04-555", 1, 6, 12.5, 35, 77, 8});
    // A stale destination 0 is replaced; destination 1 is not the default and stays.
    insertRow("XQ_SITE_DESTINATIONS",
              {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_DESCRIPTION"},
              {4, 9, 2, 0, "old"});
    insertRow("XQ_SITE_DESTINATIONS",
              {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_DESCRIPTION"},
              {4, 9, 2, 1, "gate B"});
    // Reads site 2 of account 9 under walk-in number 4 and writes its destination 0. The site's
    // values differ from one another, so a value copied into the wrong column shows up below.
    Create_Site_Default_Destination(4, 9, 2);

    TQZRZQQuery q;
    q.setSqlText("select * from XQ_SITE_DESTINATIONS where DEST_NUMBER = 0");
    q.Open();
    // Stops the test unless there is exactly one row: two would mean that the stale one stayed,
    // and with none there would be no fields to read.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("DEST_DESCRIPTION").AsString(), "North tower");
    EXPECT_EQ(q.FieldByName("DEST_ADDRESS").AsString(), "1 Quay St");
    EXPECT_EQ(q.FieldByName("DEST_CITY_NAME").AsString(), "Haifa");
    EXPECT_EQ(q.FieldByName("DEST_PHONE1").AsString(), "04-555");
    EXPECT_EQ(q.FieldByName("DEST_CITY_CODE").AsInteger(), 31);
    EXPECT_EQ(q.FieldByName("DEST_ZONE").AsInteger(), 6);
    EXPECT_DOUBLE_EQ(q.FieldByName("DEST_DEFAULT_DIST_CUST").AsFloat(), 12.5);
    EXPECT_EQ(q.FieldByName("DEST_DEFAULT_TRIP_TIME").AsInteger(), 35);
    EXPECT_EQ(q.FieldByName("DEST_MIRROR_SITE").AsInteger(), 77);
    EXPECT_EQ(q.FieldByName("DEST_MAX_LOAD_SIZE").AsInteger(), 8);
    EXPECT_EQ(q.FieldByName("DEST_LAST_MODIF_USERID").AsInteger(), 7);
    EXPECT_EQ(q.FieldByName("DEST_XMT_STATUS").AsInteger(), 12);
    // Compared by whole days, since the time of day moves on between the write and this check.
    EXPECT_EQ(q.FieldByName("DEST_CREATION_DATE").AsDateTime().days(), Now().days());
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS where DEST_NUMBER = 1"), 1);

    // Without its site the default destination is only removed.
    Delete_Site(4, 9, 2);
    // Delete_Site has taken the site and its destinations, so this destination 0 is put in alone,
    // with no site to copy from.
    insertRow("XQ_SITE_DESTINATIONS", {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"},
              {4, 9, 2, 0});
    Create_Site_Default_Destination(4, 9, 2);
    // The count covers the whole table, so it also shows that destination 1 went with the site.
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 0);
}

SOVRANE_DB_TEST(DeleteTest);

} // namespace record_deletes_test

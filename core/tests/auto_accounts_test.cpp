/*
 * Checks that accounts, walk-in customers and sites are found again by name or created under the
 * next free number. Insert_Walkin_Cust works on accounts when its first argument is 0 or -1 and on
 * the walk-in customers of a branch when it is 3 or 4. Insert_Site writes a site together with its
 * default destination, and both rows must appear or neither. The expected numbers start at 1, so
 * each test relies on tables and counters that start out empty.
 */
#include "core/accounts/auto_accounts.h"
#include "core/sites/auto_sites.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <algorithm>
#include <atomic>
#include <iostream>

#include <gtest/gtest.h>

namespace auto_accounts_test {

class AutoAccountsTest : public DbTest {
protected:
    void TearDown() override { DbTest::TearDown(); }
    QString accountName(int code) {
        return scalar(
                   QStringLiteral("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(code))
            .toString();
    }
};

TEST_P(AutoAccountsTest, AccountIsFoundByNameOrCreated) {
    // The blanks around the name are cut before it is stored, which is why the trimmed name finds
    // the same account below.
    const int first = Insert_Walkin_Cust(0, QStringLiteral("  Stone & Sons  "), false);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(accountName(first), QStringLiteral("Stone & Sons"));
    EXPECT_EQ(scalar("select CUSTOMER from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1").toString(), "T");
    EXPECT_EQ(scalar("select SUPPLIER from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1").toString(), "F");
    // The reuse flag plays no part for accounts.
    EXPECT_EQ(Insert_Walkin_Cust(0, QStringLiteral("Stone & Sons"), false), first);
    EXPECT_EQ(Insert_Walkin_Cust(-1, QStringLiteral("Stone & Sons"), true), first);

    const QString longName(60, QLatin1Char('x'));
    const int second = Insert_Walkin_Cust(0, longName, false);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(accountName(second), longName.left(50));
    // The name is stored cut to 50 characters, so the search has to cut it too; otherwise the 60
    // characters would match nothing and a third account would appear.
    EXPECT_EQ(Insert_Walkin_Cust(0, longName, false), second);
}

TEST_P(AutoAccountsTest, ATakenCodeGoesPastTheHighestAndMovesTheCounter) {
    // Accounts entered with codes of their own, behind the counter's back.
    for (int code : {1, 2, 40})
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"},
                   {code, QStringLiteral("Own %1").arg(code), "T"});
    // The counter knows nothing of the rows inserted directly, and its first number, 1, is taken.
    // The new code is therefore the highest plus one, 40 + 1 = 41, and the counter moves there so
    // that the next account gets 42.
    EXPECT_EQ(Insert_Walkin_Cust(0, QStringLiteral("Newcomer"), false), 41);
    EXPECT_EQ(Get_Counter(0, CounterType::Accounts), 41);
    EXPECT_EQ(Insert_Walkin_Cust(0, QStringLiteral("Next one"), false), 42);
}

TEST_P(AutoAccountsTest, WalkinCustomersAreNumberedAcrossTheSystem) {
    // Without the reuse flag the same name gets a new number each time; with it, the first of the
    // two matches is returned.
    const int a = Insert_Walkin_Cust(3, QStringLiteral("Cash buyer"), false);
    const int b = Insert_Walkin_Cust(3, QStringLiteral("Cash buyer"), false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(Insert_Walkin_Cust(3, QStringLiteral("Cash buyer"), true), a);
    // Reuse looks only within the branch.
    EXPECT_EQ(Insert_Walkin_Cust(4, QStringLiteral("Cash buyer"), true), 3);
    // One counter, kept under 0, serves all branches, so the customer of branch 4 got 3 and not 1.
    EXPECT_EQ(Get_Counter(0, CounterType::WalkInCustomers), 3);
    EXPECT_EQ(scalar("select BRANCH_NO from XQ_WALKIN_CUST where CUSTOMER_NO = 3").toInt(), 4);
    EXPECT_EQ(scalar("select count(*) from XQ_SUP_CUS").toInt(), 0);
}

TEST_P(AutoAccountsTest, SiteIsFoundOrCreatedWithItsDefaultDestination) {
    // Appended to the file's GENERAL section.
    writeDefinition(definitionLines(), "BRANCH=4\n[CONCRETE]\nPLANT=12\n");
    appContext().program = ProgramKind::Dravik;
    appContext().login.userId = 7;

    EXPECT_EQ(Insert_Site(0, 20, QStringLiteral("Harbour pier")), 1);
    EXPECT_EQ(Insert_Site(0, 20, QStringLiteral("Harbour pier ")), 1);
    EXPECT_EQ(Insert_Site(0, 20, QStringLiteral("Tower B")), 2);
    // A walk-in customer's sites are numbered apart from the collecting account's.
    EXPECT_EQ(Insert_Site(5, 20, QStringLiteral("Tower B")), 1);

    TQZRZQQuery q;
    // Joins each site to its destination on all three key parts. A site without a destination
    // would drop out and the count would fall below the three sites made above.
    q.setSqlText(
        "select * from XQ_SITES, XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = SITE_ACC_BRANCH and "
        "DEST_ACCOUNT_NUM = SITE_ACCOUNT_NO and DEST_SITE_NUM = SITE_NUMBER order by SITE_ACC_BRANCH, "
        "SITE_NUMBER");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    for (q.First(); !q.Eof(); q.Next()) {
        EXPECT_EQ(q.FieldByName("DEST_NUMBER").AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("DEST_DESCRIPTION").AsString(), q.FieldByName("SITE_DESCRIPTION").AsString());
        // The site is marked with BRANCH=4 from the definition file and the destination with
        // PLANT=12, so the two must not be swapped.
        EXPECT_EQ(q.FieldByName("SITE_XMT_STATUS").AsInteger(), 4);
        EXPECT_EQ(q.FieldByName("DEST_XMT_STATUS").AsInteger(), 12);
        EXPECT_EQ(q.FieldByName("DEST_LAST_MODIF_USERID").AsInteger(), 7);
        EXPECT_EQ(q.FieldByName("SITE_CREATION_DATE").AsDateTime().days(), Now().days());
    }
}

TEST_P(AutoAccountsTest, AFailedSiteLeavesNoHalf) {
    // The destination cannot be written: the site must not stay without it.
    exec("alter table XQ_SITE_DESTINATIONS rename to XQ_DEST_AWAY");
    // With its table renamed away the destination's insert fails, and the error must reach the
    // caller.
    EXPECT_THROW(Insert_Site(0, 20, QStringLiteral("Harbour pier")), DbError);
    exec("alter table XQ_DEST_AWAY rename to XQ_SITE_DESTINATIONS");
    // The site's own insert must have been undone along with the failed one.
    EXPECT_EQ(scalar("select count(*) from XQ_SITES").toInt(), 0);
}

TEST_P(AutoAccountsTest, TwoWritersAddingSitesAtOnceTakeDistinctNumbers) {
    constexpr int kPerWriter = 15;
    // Each worker appends only to its own list, so the lists need no lock; the error count is
    // shared and therefore atomic.
    QList<int> got[2];
    std::atomic<int> errors{0};
    ASSERT_TRUE(Run_Workers_At_Once(2, [&](int t) {
        for (int i = 0; i < kPerWriter; ++i) {
            // The error is caught inside the worker, so one failure is counted and printed and the
            // remaining sites are still tried.
            try {
                got[t] << Insert_Site(0, 20, QStringLiteral("writer %1 site %2").arg(t).arg(i));
            } catch (const DbError& e) {
                ++errors;
                std::cerr << e.text().toStdString() << "\n";
            }
        }
    }));
    EXPECT_EQ(errors, 0);
    QList<int> all = got[0] + got[1];
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int n = 1; n <= 2 * kPerWriter; ++n)
        expected << n;
    // The sorted numbers of both writers must be exactly 1 to 30, which rules out a duplicate as
    // well as a gap.
    EXPECT_EQ(all, expected);
    EXPECT_EQ(scalar("select count(*) from XQ_SITE_DESTINATIONS").toInt(), 2 * kPerWriter);
}

SOVRANE_DB_TEST(AutoAccountsTest);

} // namespace auto_accounts_test

// The job-site writers on both kinds: a row read back column by column, each writer touching only the
// site its key names, and a key no site has changing nothing.

#include "core/accounts/site_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

class SiteWritesTest : public DbTest {
protected:
    // Sites 1 and 2 of account 40, and site 1 of walk-in 3 under account 40; each marked 7.
    void addSites() {
        for (const auto& [branch, site] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{3, 1}})
            Insert_Site_Row(
                {{QStringLiteral("SITE_ACC_BRANCH"), branch},
                 {QStringLiteral("SITE_ACCOUNT_NO"), 40},
                 {QStringLiteral("SITE_NUMBER"), site},
                 {QStringLiteral("SITE_DESCRIPTION"), QStringLiteral("Site %1/%2").arg(branch).arg(site)},
                 {QStringLiteral("SITE_XMT_STATUS"), 7}});
    }
    QVariant column(int branch, int site, const char* c) {
        return scalar(
            QStringLiteral("select %1 from XQ_SITES where SITE_ACC_BRANCH = %2 and SITE_ACCOUNT_NO = 40 "
                           "and SITE_NUMBER = %3")
                .arg(QLatin1String(c))
                .arg(branch)
                .arg(site));
    }
};

TEST_P(SiteWritesTest, ASiteReadsBackAndItsKeyIsUnique) {
    addSites();
    EXPECT_EQ(column(3, 1, "SITE_DESCRIPTION").toString(), QStringLiteral("Site 3/1"));
    EXPECT_EQ(column(0, 2, "SITE_XMT_STATUS").toInt(), 7);
    EXPECT_THROW(Insert_Site_Row({{QStringLiteral("SITE_ACC_BRANCH"), 0},
                                  {QStringLiteral("SITE_ACCOUNT_NO"), 40},
                                  {QStringLiteral("SITE_NUMBER"), 1}}),
                 DbError);
    EXPECT_EQ(scalar("select count(*) from XQ_SITES").toInt(), 3);
}

TEST_P(SiteWritesTest, EachWriterChangesOnlyTheSiteItNames) {
    const struct {
        const char* name;
        std::function<int(int site)> write; // on walk-in 0, account 40
        const char* column;
        QVariant after;
    } cases[] = {
        {"columns updated",
         [](int s) {
             return Update_Site_Row({{QStringLiteral("SITE_DESCRIPTION"), QStringLiteral("Renamed")}},
                                    {{QStringLiteral("SITE_ACC_BRANCH"), 0},
                                     {QStringLiteral("SITE_ACCOUNT_NO"), 40},
                                     {QStringLiteral("SITE_NUMBER"), s}});
         },
         "SITE_DESCRIPTION", QStringLiteral("Renamed")},
        {"marked for export", [](int s) { return Set_Site_Xmt_Status(0, 40, s, 0); }, "SITE_XMT_STATUS", 0},
        {"marked sent", [](int s) { return Mark_Site_Sent(0, 40, s, 7); }, "SITE_XMT_STATUS", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SITES");
        addSites();
        const QVariant sibling = column(0, 2, c.column), walkin = column(3, 1, c.column);
        EXPECT_EQ(c.write(1), 1);
        EXPECT_EQ(column(0, 1, c.column).toString(), c.after.toString());
        EXPECT_EQ(column(0, 2, c.column), sibling);
        EXPECT_EQ(column(3, 1, c.column), walkin);
        EXPECT_EQ(c.write(99), 0);
    }
}

TEST_P(SiteWritesTest, ASiteIsMarkedSentOnlyWhileItsMarkerHoldsWhatWasRead) {
    addSites();
    EXPECT_EQ(Set_Site_Xmt_Status(0, 40, 2, 9), 1); // changed after the export read 7
    EXPECT_EQ(Mark_Site_Sent(0, 40, 2, 7), 0);
    EXPECT_EQ(column(0, 2, "SITE_XMT_STATUS").toInt(), 9);
    EXPECT_EQ(Mark_Site_Sent(0, 40, 1, 7), 1);
    EXPECT_EQ(column(0, 1, "SITE_XMT_STATUS").toInt(), -1);
}

} // namespace

SOVRANE_DB_TEST(SiteWritesTest);

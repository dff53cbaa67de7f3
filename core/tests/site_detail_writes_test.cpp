// The writers of a site's distances, truck features and geo-fences on both kinds: a row read back
// column by column, each writer touching only the rows its key names, and a key no row has changing
// nothing.

#include "core/sites/site_detail_writes.h"

#include "core/db/db.h"
#include "testsupport/db_test.h"

#include <functional>

#include <gtest/gtest.h>

namespace site_detail_writes_test {

// A distance row's key: branch, account, site, destination, plant.
struct DistKey {
    // The keys are filled by position, so a change in the order of these members silently changes
    // what every list of five numbers means.
    int branch, account, site, dest, plant;
};

// Account 40: site 1 to plants 1 and 2 for destination 0, site 1 to plant 1 for destination 1, site 2
// to plant 1; walk-in 3's site 1 to plant 1.
const DistKey kDistances[] = {
    {0, 40, 1, 0, 1}, {0, 40, 1, 0, 2}, {0, 40, 1, 1, 1}, {0, 40, 2, 0, 1}, {3, 40, 1, 0, 1}};

// Serves both as the first columns of a new row and as the condition of an update, so it has to
// name all five key columns.
SqlRow distanceKey(const DistKey& k) {
    return {{QStringLiteral("SID_CUST_BRANCH"), k.branch},
            {QStringLiteral("SID_CUST"), k.account},
            {QStringLiteral("SID_SITE_NUM"), k.site},
            {QStringLiteral("SID_DEST_NUM"), k.dest},
            {QStringLiteral("SID_PLANT_NUM"), k.plant}};
}

class SiteDetailWritesTest : public DbTest {
protected:
    // All rows get the same distances and trip time. A test that changes one row can then count
    // how many still hold 35.
    void addDistances() {
        for (const auto& k : kDistances)
            Insert_Site_Distance_Row(distanceKey(k) + SqlRow{{QStringLiteral("SID_DIST_CUST"), 12.5},
                                                             {QStringLiteral("SID_DIST_CARRIER"), 14.0},
                                                             {QStringLiteral("SID_TRIP_TIME"), 35}});
    }
    // The distance rows present, each as "branch/account/site/dest/plant", in the fixture's order.
    QStringList distances() {
        // Probes the fixture's keys one at a time, under their own account and under 41, the
        // account the move test uses. A row with any other key is not listed. The fixed order lets
        // a test compare whole lists without sorting.
        QStringList out;
        for (const auto& k : kDistances)
            for (int account : {k.account, 41})
                if (scalar(
                        QStringLiteral("select count(*) from XQ_SITE_DISTANCE where SID_CUST_BRANCH = %1 and "
                                       "SID_CUST = %2 and SID_SITE_NUM = %3 and SID_DEST_NUM = %4 and "
                                       "SID_PLANT_NUM = %5")
                            .arg(k.branch)
                            .arg(account)
                            .arg(k.site)
                            .arg(k.dest)
                            .arg(k.plant))
                        .toInt() == 1)
                    out << QStringLiteral("%1/%2/%3/%4/%5")
                               .arg(k.branch)
                               .arg(account)
                               .arg(k.site)
                               .arg(k.dest)
                               .arg(k.plant);
        return out;
    }
    // Gives the first value of a query as an integer, so it also serves to read a single column,
    // as the status checks below do.
    int count(const char* sql) { return scalar(sql).toInt(); }
};

TEST_P(SiteDetailWritesTest, ADistanceReadsBackAndItsKeyIsUnique) {
    addDistances();
    // Reads one column of the third fixture row, the only one for destination 1.
    const auto row = [this](const char* c) {
        return scalar(
            QStringLiteral("select %1 from XQ_SITE_DISTANCE where SID_CUST_BRANCH = 0 and SID_CUST = 40 "
                           "and SID_SITE_NUM = 1 and SID_DEST_NUM = 1 and SID_PLANT_NUM = 1")
                .arg(QLatin1String(c)));
    };
    EXPECT_DOUBLE_EQ(row("SID_DIST_CUST").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(row("SID_DIST_CARRIER").toDouble(), 14.0);
    EXPECT_EQ(row("SID_TRIP_TIME").toInt(), 35);
    // Only the key columns are given, so it is the repeated key that gets the insert refused. The
    // count of 5 shows that the first row was not replaced and no second one was added.
    EXPECT_THROW(Insert_Site_Distance_Row(distanceKey(kDistances[0])), DbError);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 5);

    // The result is the number of rows changed. One row now holds 50 and the other four still hold
    // 35, so no part of the key was ignored.
    EXPECT_EQ(
        Update_Site_Distance_Row({{QStringLiteral("SID_TRIP_TIME"), 50}}, distanceKey({0, 40, 1, 1, 1})), 1);
    EXPECT_EQ(row("SID_TRIP_TIME").toInt(), 50);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE where SID_TRIP_TIME = 35"), 4);
    // Site 9 has no row: the update reports 0 and neither throws nor inserts.
    EXPECT_EQ(
        Update_Site_Distance_Row({{QStringLiteral("SID_TRIP_TIME"), 50}}, distanceKey({0, 40, 9, 0, 1})), 0);
}

TEST_P(SiteDetailWritesTest, DistanceDeletesAndMovesTouchOnlyTheirKey) {
    const QStringList all = {"0/40/1/0/1", "0/40/1/0/2", "0/40/1/1/1", "0/40/2/0/1", "3/40/1/0/1"};
    // A destination of nullopt means all destinations: plant 1 of site 1 then loses two rows, for
    // destinations 0 and 1, where naming destination 0 removes one. Move_Site_Distances takes the
    // site before the two accounts, unlike the deletes, which take the account first. Walk-in 3
    // has the same account and site number as the first rows, so it shows whether the branch is
    // respected.
    const struct {
        const char* name;
        std::function<int()> write;
        int changed;
        QStringList left;
    } cases[] = {
        {"one destination's plant",
         [] { return Delete_Site_Distance_Rows(0, 40, 1, 0, 1); },
         1,
         {"0/40/1/0/2", "0/40/1/1/1", "0/40/2/0/1", "3/40/1/0/1"}},
        {"a plant over every destination",
         [] { return Delete_Site_Distance_Rows(0, 40, 1, std::nullopt, 1); },
         2,
         {"0/40/1/0/2", "0/40/2/0/1", "3/40/1/0/1"}},
        {"a plant the site has no row for",
         [] { return Delete_Site_Distance_Rows(0, 40, 2, std::nullopt, 2); }, 0, all},
        {"every distance of a site",
         [] { return Delete_Site_Distances(0, 40, 1); },
         3,
         {"0/40/2/0/1", "3/40/1/0/1"}},
        {"a walk-in's site",
         [] { return Delete_Site_Distances(3, 40, 1); },
         1,
         {"0/40/1/0/1", "0/40/1/0/2", "0/40/1/1/1", "0/40/2/0/1"}},
        {"a site nobody has", [] { return Delete_Site_Distances(0, 40, 7); }, 0, all},
        {"a site moved to account 41",
         [] { return Move_Site_Distances(0, 1, 40, 41); },
         3,
         {"0/41/1/0/1", "0/41/1/0/2", "0/41/1/1/1", "0/40/2/0/1", "3/40/1/0/1"}},
        {"a move from an account without the site", [] { return Move_Site_Distances(0, 1, 39, 41); }, 0, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the full set of five. The table must be emptied first, because
        // inserting a key that is still there throws.
        exec("delete from XQ_SITE_DISTANCE");
        addDistances();
        EXPECT_EQ(c.write(), c.changed);
        // The returned count alone would not show which rows went, so the remaining keys are
        // compared too. After the move the three rows appear under 41 and the other two stay under
        // 40.
        EXPECT_EQ(distances(), c.left);
    }
}

TEST_P(SiteDetailWritesTest, TruckFeaturesOfASite) {
    // The arguments are walk-in, account, site and feature. No status is passed, and the new row
    // reads back with status 0.
    Insert_Site_Truck_Feature(0, 40, 1, 2);
    Insert_Site_Truck_Feature(0, 40, 1, 5);
    Insert_Site_Truck_Feature(0, 40, 2, 2);
    Insert_Site_Truck_Feature(-1, -1, 1, 2); // a project's own
    EXPECT_EQ(count("select STF_FEATURE_STATUS from XQ_SITE_TRUCK_FEATURES where STF_SITE_WALKIN_NUM = 0 and "
                    "STF_SITE_ACCOUNT = 40 and STF_SITE_NUM = 1 and STF_TRUCK_FEATURE = 5"),
              0);
    // The project's row also has site number 1 and feature 2, but its account is -1, so the count
    // stays at 2.
    EXPECT_EQ(
        count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_NUM = 1 and STF_SITE_ACCOUNT = 40 "
              "and STF_TRUCK_FEATURE in (2, 5)"),
        2);

    EXPECT_EQ(Delete_Site_Truck_Features(0, 40, 7), 0);
    // Removes both features of site 1 in one call. Two rows of the four are left, one for site 2
    // and one for the project.
    EXPECT_EQ(Delete_Site_Truck_Features(0, 40, 1), 2);
    EXPECT_EQ(
        count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_ACCOUNT = 40 and STF_SITE_NUM = 1"),
        0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES"), 2);
    // The project's row goes only when its own owner numbers, -1 and -1, are given; the delete for
    // account 40 left it alone.
    EXPECT_EQ(Delete_Site_Truck_Features(-1, -1, 1), 1);
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_NUM = 2"), 1);
}

TEST_P(SiteDetailWritesTest, GeoFencesOfADestination) {
    // Fences 1 and 2 of destination 0 of site 1, fence 1 of destination 1, fence 1 of walk-in 3's site.
    const int fences[][4] = {{0, 0, 1}, {0, 0, 2}, {0, 1, 1}, {3, 0, 1}}; // walk-in, destination, code
    const auto add = [&] {
        for (const auto& f : fences)
            Insert_Geo_Fence_Row({{QStringLiteral("GOF_ACCOUNT_NUM"), 40},
                                  {QStringLiteral("GOF_WALKIN_NUM"), f[0]},
                                  {QStringLiteral("GOF_SITE_NUM"), 1},
                                  {QStringLiteral("GOF_DEST_NUM"), f[1]},
                                  {QStringLiteral("GOF_CODE"), f[2]},
                                  {QStringLiteral("GOF_STATUS_CODE"), 4},
                                  {QStringLiteral("GOF_LOCATION_NS"), 32.5},
                                  {QStringLiteral("GOF_LOCATION_EW"), 34.75},
                                  {QStringLiteral("GOF_FIXED"), QStringLiteral("T")}});
    };
    add();
    EXPECT_EQ(
        count("select GOF_STATUS_CODE from XQ_GEO_FENCES where GOF_WALKIN_NUM = 0 and GOF_DEST_NUM = 0 and "
              "GOF_CODE = 2"),
        4);
    // Walk-in 3 has a single fence, so its number is enough to pick the row.
    EXPECT_DOUBLE_EQ(scalar("select GOF_LOCATION_EW from XQ_GEO_FENCES where GOF_WALKIN_NUM = 3").toDouble(),
                     34.75);
    EXPECT_EQ(scalar("select GOF_FIXED from XQ_GEO_FENCES where GOF_WALKIN_NUM = 3").toString(), "T");
    // The first fence already exists, so the second round is refused at its first insert.
    EXPECT_THROW(add(), DbError);

    const struct {
        const char* name;
        int walkin, dest;
        // Without a code the delete covers the whole destination: destination 0 of walk-in 0 loses
        // both its fences, where code 2 alone takes one.
        std::optional<int> code;
        int deleted, left;
    } cases[] = {
        {"one fence by its code", 0, 0, 2, 1, 3},
        {"every fence of a destination", 0, 0, std::nullopt, 2, 2},
        {"a code the destination lacks", 0, 1, 2, 0, 4},
        {"a destination without fences", 0, 5, std::nullopt, 0, 4},
        {"the walk-in's own", 3, 0, std::nullopt, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_GEO_FENCES");
        add();
        // The rows deleted and left add up to four in each case. Code 2 exists under destination 0
        // but not under 1, so asking for it there must delete nothing.
        EXPECT_EQ(Delete_Geo_Fence_Rows(c.walkin, 40, 1, c.dest, c.code), c.deleted);
        EXPECT_EQ(count("select count(*) from XQ_GEO_FENCES"), c.left);
    }
}

SOVRANE_DB_TEST(SiteDetailWritesTest);

} // namespace site_detail_writes_test

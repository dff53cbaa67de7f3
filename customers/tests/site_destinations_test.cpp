// Destinations of a job site: numbering (destination 0 counts), the entry checks, insert and update
// with their export markers and user, the status permission of an update, and a delete that leaves
// the destination's distances and geo-fences.

#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "customers/sites/site_destinations.h"
#include "testsupport/dispatch_fixture.h"

namespace site_destinations_test {

// Runs the save, numbering, delete and export-marking functions for destinations against a test
// database and reads the rows back with plain SQL. SetUp stores the same account and site number
// twice, under walk-in 0 and walk-in 57, each with a destination 0, so a function that ignores the
// walk-in number touches the wrong row and is caught. The helpers build one valid site and
// destination entry, and the tests change single parts of it. Save_Destination takes an insert
// flag and then the account's modify permission.
constexpr int kUser = 7;

class SiteDestinationsTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // Status 5 may be modified by group 8, while the login set below belongs to group 3 alone.
        // A site with status 5 therefore refuses the update, and the sites stored here start with
        // status 0.
        putValueLine(3210, 5, "Locked", {{"MODIFY_GROUP", 8}, {"DELETE_GROUP", 0}});
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = kUser;
        appContext().login.groups = {QStringLiteral("3")};
        // Both sites start with the marker -5, a value no save in these tests writes, so a later 4
        // proves that the marker was set and -5 that it was left alone.
        for (const auto& [walkin, site] : {std::pair{0, 1}, std::pair{57, 1}}) {
            insertRow("XQ_SITES",
                      {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_STATUS", "SITE_XMT_STATUS"},
                      {walkin, 15, site, 0, -5});
            insertRow("XQ_SITE_DESTINATIONS",
                      {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"},
                      {walkin, 15, site, 0});
        }
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Account 15 and site 1 are fixed in the query, so the walk-in number alone decides which of
    // the two stored sites is read.
    QVariant destValue(const QString& column, int dest, int walkin = 0) {
        return scalar(
            QString("select %1 from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = %2 and DEST_ACCOUNT_NUM = "
                    "15 and DEST_SITE_NUM = 1 and DEST_NUMBER = %3")
                .arg(column)
                .arg(walkin)
                .arg(dest));
    }
    int siteMark() {
        return scalar("select SITE_XMT_STATUS from XQ_SITES where SITE_ACC_BRANCH = 0").toInt();
    }
    // A complete entry that passes the checks: contract 40, site number 1, zone 0 and, last, false
    // for a site list that is not empty.
    static DestinationSite site(int walkin = 0) { return {{walkin, 15}, "40", "1", "0", 1, false}; }
    static DestinationFields dest(const QString& number) {
        DestinationFields f;
        f.number = number;
        f.description = "Gate B";
        f.maxLoad = "7.5";
        f.zone = "2";
        f.washOut = "300";
        return f;
    }
};
SOVRANE_DB_TEST(SiteDestinationsTest);

TEST_P(SiteDestinationsTest, NumbersFollowTheHighestDestinationOfTheOwner) {
    EXPECT_EQ(Next_Destination_Number({0, 15}, 1), 1); // destination 0 only
    EXPECT_EQ(Next_Destination_Number({0, 15}, 2), 1); // none at all
    insertRow("XQ_SITE_DESTINATIONS", {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"},
              {57, 15, 1, 4});
    // The next number is the highest one plus 1, not the count of rows: 0 and 4 are stored, so 5
    // follows. The gap from 1 to 3 is not filled, and walk-in 0 still gets 1.
    EXPECT_EQ(Next_Destination_Number({57, 15}, 1), 5);
    EXPECT_EQ(Next_Destination_Number({0, 15}, 1), 1);
}

TEST_P(SiteDestinationsTest, EntryChecksStopTheSave) {
    // Apart from the mirror site, which has account 0 and no contract, each case spoils one part
    // of the valid entry. An empty message means that the destination must have been written.
    const struct {
        const char* what;
        DestinationSite site;
        const char* number;
        const char* message;
    } cases[] = {
        {"no contract", {{0, 15}, "", "1", "0", 1, false}, "1", "Please Enter Contract No"},
        {"mirror site needs no contract", {{0, 0}, "", "1", "0", 1, false}, "1", ""},
        {"site number 0", {{0, 15}, "40", "0", "0", 1, false}, "1", "Site does not exist"},
        {"empty site list", {{0, 15}, "40", "1", "0", 1, true}, "1", "Site does not exist"},
        {"site zone", {{0, 15}, "40", "1", "x", 1, false}, "1", " Please Enter Site Zone"},
        {"destination number", {{0, 15}, "40", "1", "0", 1, false}, "-2", " Please Enter Destination Number"},
        {"destination 0 exists", {{0, 15}, "40", "1", "0", 1, false}, "0", "This Destination already exists"},
    };
    for (const auto& c : cases) {
        // The mirror case really inserts a destination 1, so the rows above 0 are removed before
        // each case to keep the cases independent. Destination 0 has to stay, because the last
        // case needs it as its duplicate.
        exec("delete from XQ_SITE_DESTINATIONS where DEST_NUMBER > 0");
        const SiteSaveOutcome out = Save_Destination(c.site, dest(c.number), true, true);
        EXPECT_EQ(out.message, QString(c.message)) << c.what;
        EXPECT_EQ(out.written, QString(c.message).isEmpty()) << c.what;
    }
    // A number already taken also asks the caller to clear the number field.
    EXPECT_TRUE(Save_Destination(site(), dest("0"), true, true).clearNumber);
}

TEST_P(SiteDestinationsTest, InsertAndUpdateWriteTheRowAndOnlyAnUpdateMarksTheSite) {
    // The plant number from the INI becomes the export marker. An insert puts 4 on the
    // destination; an update sets the destination to 0 and puts the 4 on the site instead.
    Put_INI("CONCRETE", "PLANT", "4");
    ASSERT_TRUE(Save_Destination(site(), dest("1"), true, true).written);
    EXPECT_EQ(destValue("DEST_DESCRIPTION", 1).toString(), "Gate B");
    // The load is stored in hundredths, so the entered 7.5 becomes 750, while the wash-out time
    // 300 is stored as it is.
    EXPECT_EQ(destValue("DEST_MAX_LOAD_SIZE", 1).toInt(), 750);
    EXPECT_EQ(destValue("DEST_WASHOUT_TIME", 1).toInt(), 300);
    EXPECT_EQ(destValue("DEST_XMT_STATUS", 1).toInt(), 4);
    EXPECT_EQ(destValue("DEST_LAST_MODIF_USERID", 1).toInt(), kUser);
    EXPECT_EQ(siteMark(), -5); // an insert leaves the site's marker

    DestinationFields changed = dest("1");
    changed.description = "Gate C";
    ASSERT_TRUE(Save_Destination(site(), changed, false, true).written);
    EXPECT_EQ(destValue("DEST_DESCRIPTION", 1).toString(), "Gate C");
    EXPECT_EQ(destValue("DEST_XMT_STATUS", 1).toInt(), 0);
    EXPECT_EQ(destValue("DEST_LAST_MODIF_USERID", 1).toInt(), kUser);
    EXPECT_EQ(siteMark(), 4);

    // A walk-in's site keeps its destinations under the walk-in number.
    ASSERT_TRUE(Save_Destination(site(57), dest("1"), true, true).written);
    EXPECT_EQ(destValue("DEST_DESCRIPTION", 1, 57).toString(), "Gate B");
}

TEST_P(SiteDestinationsTest, AnUpdateNeedsThePermissionsButMarksTheSiteAnyway) {
    ASSERT_TRUE(Save_Destination(site(), dest("1"), true, true).written);
    DestinationFields changed = dest("1");
    changed.description = "Gate C";
    Put_INI("CONCRETE", "PLANT", "4");
    // The two permission refusals return no message at all, so a caller has to look at written to
    // learn that nothing was saved. In the missing case the permissions are fine and number 9 has
    // no row.
    const struct {
        const char* what;
        int siteStatus;
        bool mayModify;
        const char* number;
        const char* message;
    } cases[] = {
        {"account may not modify", 0, false, "1", ""},
        {"not in the site status's modify group", 5, true, "1", ""},
        {"missing destination", 0, true, "9", "This Destination doesn't exist"},
    };
    for (const auto& c : cases) {
        // The marker goes back to -5 before every case; otherwise the 4 left by the first case
        // would satisfy the check in the later ones.
        exec(QString("update XQ_SITES set SITE_STATUS = %1, SITE_XMT_STATUS = -5").arg(c.siteStatus));
        changed.number = c.number;
        const SiteSaveOutcome out = Save_Destination(site(), changed, false, c.mayModify);
        EXPECT_FALSE(out.written) << c.what;
        EXPECT_EQ(out.message, QString(c.message)) << c.what;
        EXPECT_EQ(destValue("DEST_DESCRIPTION", 1).toString(), "Gate B") << c.what;
        EXPECT_EQ(siteMark(), 4) << c.what;
    }
}

TEST_P(SiteDestinationsTest, ADeleteLeavesTheDistancesAndGeoFences) {
    ASSERT_TRUE(Save_Destination(site(), dest("1"), true, true).written);
    insertRow("XQ_SITE_DISTANCE",
              {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
              {0, 15, 1, 1, 2});
    insertRow("XQ_GEO_FENCES",
              {"GOF_WALKIN_NUM", "GOF_ACCOUNT_NUM", "GOF_SITE_NUM", "GOF_DEST_NUM", "GOF_CODE"},
              {0, 15, 1, 1, 1});
    Delete_Destination({0, 15}, 1, 1);
    // The count is limited to walk-in 0 because the site of walk-in 57 has a destination 0 of its
    // own.
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = 0"),
              1); // destination 0
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 1);
    EXPECT_EQ(count("select count(*) from XQ_GEO_FENCES"), 1);
}

TEST_P(SiteDestinationsTest, TheDialogsMarkTheDestinationForExport) {
    Put_INI("CONCRETE", "PLANT", "4");
    Mark_Destination_For_Export({57, 15}, 1, 0);
    EXPECT_EQ(destValue("DEST_XMT_STATUS", 0, 57).toInt(), 4);
    // The site with the same number under walk-in 0 must stay unmarked.
    EXPECT_EQ(destValue("DEST_XMT_STATUS", 0, 0).toInt(), 0);
}

} // namespace site_destinations_test

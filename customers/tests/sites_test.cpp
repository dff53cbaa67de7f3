// Job sites: the defaults and permissions the screen opens with, new numbers, the save of a site with
// its truck features and destination 0 (one transaction), the load in hundredths, the named distance
// a new site may get, and the deletion with its head-office request.

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/money/tax_object.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/values/value_readers.h"
#include "customers/sites/sites.h"
#include "screens/query/table_sql.h"
#include "testsupport/dispatch_fixture.h"

namespace sites_test {

// Calls the site functions without a screen: a test fills SiteFields with text as a user would
// type it, wraps it in a SiteSaveRequest, hands it to Save_Site together with SiteDefaults, and
// reads the columns back. The defaults carry the permissions and the fallback contract, and a
// default-constructed SiteDefaults permits everything. Refusals arrive in the outcome, database
// errors as DbError. Value lines that decide permissions must be inserted before login() is called
// again, since it empties the caches. A second fixture reads the rows of a fresh database.
constexpr int kUser = 7;

class SitesTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        login();
        // Contract 0 means the account offers no default, so a save must bring its own. Status 0
        // restricts nothing, and relation 2 is the plant that the deletion test treats as the
        // account's own.
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "NAME", "BA_CONTRACT_NUMBER", "CUSTOMERS_STATUS",
                   "CUSTOMER_TYPE", "FACTORY_BRANCH_RELATION"},
                  {15, "Granite Works", 0, 0, 0, 2});
    }
    // A user of group 3 logs in, after the value caches are emptied.
    void login() {
        // The restart comes first and the program, user and group are set after it, so they hold
        // whatever the restart does to the context. Group 3 is what the permission groups in the
        // tests are compared with.
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = kUser;
        appContext().login.groups = {QStringLiteral("3")};
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Reads one column of one site by its full key of walk-in, account and number. The defaults
    // point to site 1 of account 15; the column name goes into the SQL as it stands.
    QVariant siteValue(const QString& column, int site = 1, int walkin = 0, int account = 15) {
        return scalar(
            QString("select %1 from XQ_SITES where SITE_ACC_BRANCH = %2 and SITE_ACCOUNT_NO = %3 and "
                    "SITE_NUMBER = %4")
                .arg(column)
                .arg(walkin)
                .arg(account)
                .arg(site));
    }
    // Walk-in 0 and account 15 are fixed here, so this cannot read destinations of other owners.
    QVariant destValue(const QString& column, int site = 1, int dest = 0) {
        return scalar(
            QString("select %1 from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = 0 and DEST_ACCOUNT_NUM = "
                    "15 and DEST_SITE_NUM = %2 and DEST_NUMBER = %3")
                .arg(column)
                .arg(site)
                .arg(dest));
    }
    // A complete entry that passes the checks even with empty defaults, because it brings contract
    // 40. The load 8.5 is stored as 850, while the wash-out 600 is stored unchanged.
    static SiteFields fields(const QString& number = "1") {
        SiteFields f;
        f.number = number;
        f.contract = "40";
        f.description = "North tower";
        f.address = "1 Quay St";
        f.cityName = "Haifa";
        f.zone = "2";
        f.status = "0";
        f.maxLoad = "8.5";
        f.washOut = "600";
        return f;
    }
    // Only the owner varies, with account 15 as the default. The owner's name matters as well: it
    // becomes the first part of a named distance's description.
    static SiteSaveRequest insertOf(const SiteFields& f, SiteOwner owner = {0, 15}) {
        SiteSaveRequest r;
        r.owner = owner;
        r.ownerName = "Granite Works";
        r.fields = f;
        r.newMode = true;
        return r;
    }
    // currentSite is taken from the typed number, so both name the same site. dest0Exists is what
    // the caller believes about destination 0: true leads to an update of that row, false to an
    // insert, which fails if the row is there after all.
    static SiteSaveRequest updateOf(const SiteFields& f, bool dest0Exists) {
        SiteSaveRequest r = insertOf(f);
        r.newMode = false;
        r.currentSite = f.number.toInt();
        r.defaultDestExists = dest0Exists;
        return r;
    }
};
SOVRANE_DB_TEST(SitesTest);

TEST(SiteLoadSize, TypedLoadsAreStoredInHundredthsWithoutLosingACent) {
    // 1.005 x 100 is slightly below 100.5 in binary, so simple rounding would give 100 instead of
    // 101. Trailing text is ignored and plain text counts as 0; refusing such input is left to
    // Save_Site.
    const struct {
        const char* typed;
        int hundredths;
    } cases[] = {
        {"8.5", 850},   {"12.25", 1225}, {"", 0},    {"7.26", 726}, // 7.26 x 100 is 725.99.. in binary
        {"1.005", 101}, {"8.5 t", 850},  {"abc", 0}, {"-2.5", -250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load_Size_Hundredths(c.typed), c.hundredths) << c.typed;
    // The way back drops trailing zeros: 850 becomes "8.5", not "8.50".
    EXPECT_EQ(Load_Size_Text(850), "8.5");
    EXPECT_EQ(Load_Size_Text(1225), "12.25");
}

TEST_P(SitesTest, DefaultsComeFromTheAccountItsTypeAndStatusAndTheWalkinBranch) {
    // Account 16 has type 4 and status 1, so these two lines supply its defaults and permissions.
    // The user's group is 3, hence modifying (group 3) is allowed while adding and deleting (group
    // 9) are not.
    putValueLine(101, 4, "Contractor", {{"DEF_SITE_TYPE", 6}, {"DEF_SITE_STATUS", 2}});
    putValueLine(102, 1, "On hold",
                 {{"ADD_SITES_GROUP", 9}, {"MODIFY_SITES_GROUP", 3}, {"DELETE_SITES_GROUP", 9}});
    // Contract and tax code are both 0 here, which leaves room for the values of walk-in branch 3:
    // price list 900 and tax code 2.
    insertRow("XQ_SUP_CUS",
              {"SUPPLIER_CUSTOMER_CODE", "NAME", "BA_CONTRACT_NUMBER", "VAT_TYPE_CODE", "CST_AGENT",
               "CUSTOMERS_STATUS", "CUSTOMER_TYPE"},
              {16, "Harbour Ltd", 0, 0, 5, 1, 4});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_WALK_IN_PRICE_LIST", "B_P_VAT_00"}, {3, 900, 2});
    // Logging in again empties the value caches, so the lines just inserted are the ones read.
    login();

    const SiteDefaults account = Load_Site_Defaults(15, 0, 0);
    EXPECT_EQ(account.defaultContract, 0);
    EXPECT_TRUE(account.mayCreate && account.mayModify && account.mayDelete); // status 0: groups 0

    // The arguments are the account, the contract given by the screen (0 for none) and the walk-in
    // branch.
    const SiteDefaults walkin = Load_Site_Defaults(16, 0, 3);
    EXPECT_EQ(walkin.defaultContract, 900); // the branch's walk-in price list
    EXPECT_EQ(walkin.taxCode, 2);
    EXPECT_EQ(walkin.agent, 5);
    EXPECT_EQ(walkin.siteType, 6);
    EXPECT_EQ(walkin.siteStatus, 2);
    EXPECT_FALSE(walkin.mayCreate);
    EXPECT_TRUE(walkin.mayModify);
    EXPECT_FALSE(walkin.mayDelete);
    // The walk-in number is added to the default contract: 900 + 57 = 957.
    EXPECT_EQ(Walkin_Contract_Number(walkin, 57), 957);

    EXPECT_EQ(Load_Site_Defaults(16, 44, 3).defaultContract, 44); // the screen's contract wins
    EXPECT_EQ(Load_Site_Defaults(999, 0, 0).defaultContract, 0);  // no account: zeros
}

TEST_P(SitesTest, NewNumbersCountPerOwner) {
    EXPECT_EQ(Next_Site_Number({0, 15}), 1);
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 15, 4});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {57, 15, 9});
    // The next number is the owner's highest plus one, so site 4 alone gives 5 and the gap from 1
    // to 3 is not filled. Walk-in 57 of the same account counts separately and goes from 9 to 10.
    EXPECT_EQ(Next_Site_Number({0, 15}), 5);
    EXPECT_EQ(Next_Site_Number({57, 15}), 10);
    EXPECT_EQ(Next_Site_Number({0, 0}), 1); // mirror sites
}

TEST_P(SitesTest, EntryChecksStopTheSaveWithTheirMessage) {
    SiteDefaults withDefault;
    withDefault.defaultContract = 40;
    // Each refused case has one wrong field, so the table does not settle which message wins when
    // several are wrong. A contract is excused by a default contract or by the mirror owner {0,
    // 0}. The leading space in the zone message is part of the compared text.
    const struct {
        const char* what;
        SiteOwner owner;
        const char* contract;
        const char* number;
        const char* zone;
        SiteDefaults defaults;
        const char* message; // empty: saved
    } cases[] = {
        {"no contract", {0, 15}, "", "1", "0", {}, "Please Enter Contract No"},
        {"contract 0", {0, 15}, "0", "1", "0", {}, "Please Enter Contract No"},
        {"default contract excuses it", {0, 15}, "", "1", "0", withDefault, ""},
        {"mirror sites need none", {0, 0}, "", "1", "0", {}, ""},
        {"number 0", {0, 15}, "40", "0", "0", {}, "Please Enter Site No"},
        {"number empty", {0, 15}, "40", "", "0", {}, "Please Enter Site No"},
        {"number not a number", {0, 15}, "40", "1a", "0", {}, "Please Enter Site No"},
        {"zone negative", {0, 15}, "40", "1", "-1", {}, " Please Enter Site Zone"},
        {"zone empty", {0, 15}, "40", "1", "", {}, " Please Enter Site Zone"},
    };
    for (const auto& c : cases) {
        // The cases reuse the same site numbers, so a row left by an earlier one would turn the
        // result into "This Site already exist".
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_DESTINATIONS");
        SiteFields f = fields(c.number);
        f.contract = c.contract;
        f.zone = c.zone;
        const SiteSaveOutcome out = Save_Site(insertOf(f, c.owner), c.defaults);
        EXPECT_EQ(out.message, QString(c.message)) << c.what;
        EXPECT_EQ(out.written, QString(c.message).isEmpty()) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SITES"), out.written ? 1 : 0) << c.what;
    }
    EXPECT_EQ(siteValue("SITE_CONTRACT", 1, 0, 0).toInt(), 0);
}

TEST_P(SitesTest, AMaximumLoadThatIsNotANumberFromZeroUpIsRefusedByName) {
    // Empty text is accepted as 0, but "abc" and "8.5 t" are refused here although
    // Load_Size_Hundredths would convert them. 1e308 and the twenty-digit number could not be held
    // in an int as hundredths, and "nan" and "inf" parse as floating-point values without being
    // usable loads.
    const struct {
        const char* typed;
        int stored; // -1: refused
    } cases[] = {
        {"8.5", 850},

        {"", 0},      {"0", 0},      {"-5", -1},
        {"abc", -1},  {"8.5 t", -1}, {"1e308", -1},
        {"nan", -1},  {"inf", -1},   {"12345678901234567890", -1},
    };
    for (const auto& c : cases) {
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_DESTINATIONS");
        SiteFields f = fields();
        f.maxLoad = c.typed;
        const SiteSaveOutcome site = Save_Site(insertOf(f), {});
        EXPECT_EQ(site.written, c.stored >= 0) << c.typed;
        if (c.stored >= 0) {
            EXPECT_EQ(siteValue("SITE_MAX_LOAD_SIZE").toInt(), c.stored) << c.typed;
        } else {
            // Only the start of the message is compared, so the upper limit it may name is not
            // pinned down here.
            EXPECT_TRUE(site.message.startsWith("Max Load Size must be a number from 0"))
                << site.message.toStdString();
            EXPECT_EQ(count("select count(*) from XQ_SITES"), 0) << c.typed;
        }
    }
}

TEST_P(SitesTest, AnInsertWritesTheSiteItsFeaturesAndDestinationZero) {
    // The plant number comes back below as the transmit status of both the site and its
    // destination 0.
    Put_INI("CONCRETE", "PLANT", "4");
    SiteFields f = fields();
    f.address = QString(60, QChar('a'));
    f.allowsDestinations = true;
    f.distCust = "12";
    // An empty distance is stored as 0 rather than rejected.
    f.distCarr = "";
    SiteSaveRequest r = insertOf(f);
    // The features are given as 3, 1 and read back as 1, 3, so callers must not count on getting
    // their own order.
    r.truckFeatures = QStringList{"3", "1"};
    ASSERT_TRUE(Save_Site(r, {}).written);

    EXPECT_EQ(siteValue("SITE_MAX_LOAD_SIZE").toInt(), 850);
    EXPECT_EQ(siteValue("SITE_ADDRESS").toString(), QString(50, QChar('a')));
    EXPECT_EQ(siteValue("SITE_ALLOWS_DESTINATIONS").toString(), "T");
    EXPECT_EQ(siteValue("SITE_SPLIT_TRIP_TIME_CALC").toString(), "F");
    EXPECT_EQ(siteValue("SITE_XMT_STATUS").toInt(), 4);
    EXPECT_EQ(siteValue("SITE_DEFAULT_DIST_CUST").toInt(), 12);
    EXPECT_EQ(siteValue("SITE_DEFAULT_DIST_CARR").toInt(), 0);
    EXPECT_EQ(
        count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_NUM = 1 and STF_TRUCK_FEATURE in "
              "(1, 3) and STF_FEATURE_STATUS = 0"),
        2);

    // Destination 0 repeats the site's own values, the load in hundredths included, and records
    // the user who saved it.
    EXPECT_EQ(destValue("DEST_DESCRIPTION").toString(), "North tower");
    EXPECT_EQ(destValue("DEST_MAX_LOAD_SIZE").toInt(), 850);
    EXPECT_EQ(destValue("DEST_WASHOUT_TIME").toInt(), 600);
    EXPECT_EQ(destValue("DEST_DEFAULT_DIST_CUST").toInt(), 12);
    EXPECT_EQ(destValue("DEST_ZONE").toInt(), 2);
    EXPECT_EQ(destValue("DEST_LAST_MODIF_USERID").toInt(), kUser);
    EXPECT_EQ(destValue("DEST_XMT_STATUS").toInt(), 4);

    // The wash-out pointer is optional: the first call has it filled with 600, the second only
    // asks whether site 2 has a destination 0.
    int washOut = 0;
    EXPECT_TRUE(Site_Default_Destination({0, 15}, 1, &washOut));
    EXPECT_EQ(washOut, 600);
    EXPECT_FALSE(Site_Default_Destination({0, 15}, 2));
    EXPECT_EQ(Site_Truck_Features(0, 15, 1), QStringList({"1", "3"}));

    // Repeating the insert does not overwrite the site. The outcome carries a message and also
    // tells the caller to clear the number.
    const SiteSaveOutcome again = Save_Site(r, {});
    EXPECT_EQ(again.message, "This Site already exist");
    EXPECT_TRUE(again.clearNumber);
    // The reverse case: an update of site 2, which was never stored, is refused with a message and
    // does not turn into an insert.
    EXPECT_EQ(Save_Site(updateOf(fields("2"), true), {}).message, "This Site doesn't exist");
}

TEST_P(SitesTest, ANewSiteWithoutDistanceGetsANamedDistanceWhenAsked) {
    // A named distance is made only when the setting is "T" and the customer distance is empty or
    // 0. A typed 25 is enough to prevent it, although no case sets the carrier distance.
    const struct {
        const char* what;
        const char* create;
        const char* typed;
        int newLines;
        bool named; // both distance columns hold the new line
    } cases[] = {
        {"asked, empty distance", "T", "", 1, true},
        {"asked, distance 0", "T", "0", 1, true},
        {"asked, distance typed", "T", "25", 0, false},
        {"not asked", "F", "", 0, false},
    };
    for (const auto& c : cases) {
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_DESTINATIONS");
        // The new lines are counted absolutely, so those of an earlier case must go first.
        exec("delete from XQVALUES where TABLEID = 3211");
        Put_INI("GENERAL", "CREATE_SITE_DISTANCE", c.create);
        SiteFields f = fields();
        f.distCust = c.typed;
        ASSERT_TRUE(Save_Site(insertOf(f), {}).written) << c.what;
        EXPECT_EQ(count("select count(*) from XQVALUES where TABLEID = 3211"), c.newLines) << c.what;
        if (c.named) {
            const int line = scalar("select LINEID from XQVALUES where TABLEID = 3211").toInt();
            // The description joins the owner's name and the site's with a hyphen. Both distance
            // columns of the site then hold the number of this one line.
            EXPECT_EQ(scalar("select DESCRIPTION from XQVALUES where TABLEID = 3211").toString(),
                      "Granite Works-North tower");
            EXPECT_EQ(siteValue("SITE_DEFAULT_DIST_CUST").toInt(), line) << c.what;
            EXPECT_EQ(siteValue("SITE_DEFAULT_DIST_CARR").toInt(), line) << c.what;
        }
        // Destination 0 takes the distance fields as typed, not the new line.
        EXPECT_EQ(destValue("DEST_DEFAULT_DIST_CUST").toInt(), QString(c.typed).toInt()) << c.what;
        EXPECT_EQ(destValue("DEST_DEFAULT_DIST_CARR").toInt(), 0) << c.what;
    }
}

TEST_P(SitesTest, AnUpdateRewritesTheSiteAndInsertsOrUpdatesDestinationZero) {
    ASSERT_TRUE(Save_Site(insertOf(fields()), {}).written);
    // Puts the site into the state where destination 0 does not exist. The plant is set only after
    // the first insert, so the 4 found in the transmit statuses below must come from the update.
    exec("delete from XQ_SITE_DESTINATIONS");
    Put_INI("CONCRETE", "PLANT", "4");

    SiteFields f = fields();
    f.description = "South tower";
    f.maxLoad = "12.25";
    f.distCust = "30";
    ASSERT_TRUE(Save_Site(updateOf(f, false), {}).written); // no destination 0 yet: inserted
    EXPECT_EQ(siteValue("SITE_DESCRIPTION").toString(), "South tower");
    EXPECT_EQ(siteValue("SITE_MAX_LOAD_SIZE").toInt(), 1225);
    EXPECT_EQ(siteValue("SITE_DEFAULT_DIST_CUST").toInt(), 30);
    EXPECT_EQ(siteValue("SITE_XMT_STATUS").toInt(), 4);
    EXPECT_EQ(destValue("DEST_XMT_STATUS").toInt(), 4);

    // Destination 0 exists by now, so the request says true. The final count of 1 shows that the
    // row was changed and no second one added.
    f.description = "West tower";
    ASSERT_TRUE(Save_Site(updateOf(f, true), {}).written);
    EXPECT_EQ(destValue("DEST_DESCRIPTION").toString(), "West tower");
    EXPECT_EQ(destValue("DEST_XMT_STATUS").toInt(), 0); // an update clears the marker
    EXPECT_EQ(destValue("DEST_LAST_MODIF_USERID").toInt(), kUser);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 1);
}

TEST_P(SitesTest, AMissingPermissionWritesNothingAndSaysNothing) {
    // Status 5 may be modified by group 8 only, and the user is in group 3. The login that follows
    // makes this line take effect.
    putValueLine(3210, 5, "Locked", {{"MODIFY_GROUP", 8}, {"DELETE_GROUP", 0}});
    login();
    ASSERT_TRUE(Save_Site(insertOf(fields()), {}).written);
    // Sets the status past Save_Site. The third case sends status "0" with open defaults and is
    // still refused, so it is the stored status that decides, not the one in the request.
    exec("update XQ_SITES set SITE_STATUS = 5");
    SiteDefaults noCreate, noModify;
    noCreate.mayCreate = false;
    noModify.mayModify = false;
    SiteFields changed = fields();
    changed.description = "Changed";
    const struct {
        const char* what;
        SiteSaveRequest request;
        SiteDefaults defaults;
    } cases[] = {
        {"account may not add", insertOf(fields("2")), noCreate},
        {"account may not modify", updateOf(changed, true), noModify},
        {"not in the stored status's modify group", updateOf(changed, true), {}},
    };
    // No case may write anything, so they can share the one site. Each expects it unchanged and
    // alone, with an empty message: written is the only sign that the save did not happen.
    for (const auto& c : cases) {
        const SiteSaveOutcome out = Save_Site(c.request, c.defaults);
        EXPECT_FALSE(out.written) << c.what;
        EXPECT_TRUE(out.message.isEmpty()) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SITES"), 1) << c.what;
        EXPECT_EQ(siteValue("SITE_DESCRIPTION").toString(), "North tower") << c.what;
    }
}

TEST_P(SitesTest, AFailureAfterTheSiteRowLeavesNothingWritten) {
    // With this setting and no distance typed, a save would also create a line in table 3211,
    // which gives the rollback one more table to cover.
    Put_INI("GENERAL", "CREATE_SITE_DISTANCE", "T");
    SiteSaveRequest r = insertOf(fields());
    r.truckFeatures = QStringList{"3", "3"}; // the second row repeats the key
    EXPECT_THROW(Save_Site(r, {}), DbError);
    // The failure comes at the second feature, after the site row. All four tables are empty
    // afterwards, so the save stands or falls as a whole.
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 0);
    EXPECT_EQ(count("select count(*) from XQVALUES where TABLEID = 3211"), 0);

    // A stray destination 0 the screen did not know of fails the insert of the site's own.
    ASSERT_TRUE(Save_Site(insertOf(fields()), {}).written);
    SiteFields f = fields();
    f.description = "Changed";
    // The request claims there is no destination 0 while the insert above has made one. The
    // repeated key throws, and the new description, part of the same transaction, is undone.
    EXPECT_THROW(Save_Site(updateOf(f, false), {}), DbError);
    EXPECT_EQ(siteValue("SITE_DESCRIPTION").toString(), "North tower");
}

TEST_P(SitesTest, AbsentFeaturesLeaveTheStoredOnesAndAListReplacesThem) {
    insertRow("XQ_SITE_TRUCK_FEATURES",
              {"STF_SITE_WALKIN_NUM", "STF_SITE_ACCOUNT", "STF_SITE_NUM", "STF_TRUCK_FEATURE"},
              {0, 15, 1, 2});
    // There are three distinct inputs: no list (nullopt) leaves the stored features alone, a
    // filled list replaces them, and an empty list removes them. Passing an empty list for
    // "unknown" would therefore lose data.
    Save_Truck_Features_To_Site(0, 15, std::nullopt, 1);
    EXPECT_EQ(Site_Truck_Features(0, 15, 1), QStringList({"2"}));
    Save_Truck_Features_To_Site(0, 15, QStringList{"5", "4"}, 1);
    EXPECT_EQ(Site_Truck_Features(0, 15, 1), QStringList({"4", "5"}));
    Save_Truck_Features_To_Site(0, 15, QStringList{}, 1);
    EXPECT_TRUE(Site_Truck_Features(0, 15, 1).isEmpty());
    // Projects keep theirs under walk-in -1 and account -1.
    Save_Truck_Features_To_Site(-1, -1, QStringList{"6"}, 1);
    EXPECT_EQ(Site_Truck_Features(-1, -1, 1), QStringList({"6"}));
}

TEST_P(SitesTest, DeleteIsRefusedWithoutPermissionOrWithDockets) {
    ASSERT_TRUE(Save_Site(insertOf(fields()), {}).written);
    SiteDefaults noDelete;
    noDelete.mayDelete = false;
    // The function only answers with the reason against deleting; empty text means the deletion
    // may go ahead. It deletes nothing itself, so the same site serves all three checks.
    EXPECT_EQ(Site_Delete_Refusal({0, 15}, 1, noDelete), "Operation is not allowed");
    EXPECT_TRUE(Site_Delete_Refusal({0, 15}, 1, {}).isEmpty());
    // The docket is tied to the site by walk-in branch 0, customer 15 and site 1; with it in place
    // even full permission is not enough.
    insertRow("XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE", "SHD_SITE"},
              {1, 1, 0, 15, 1});
    EXPECT_EQ(Site_Delete_Refusal({0, 15}, 1, {}), "Site can not be deleted");
}

TEST_P(SitesTest, ADeletionIsRepeatedAtTheHeadOfficeWhenThisInstallationOwnsTheSite) {
    // A request is queued when COMM_REQ_XML is 1 and the plant is 0, not a number, or the
    // account's own. Account 15 has relation 2, so plant 2 queues the request and plant 3 does
    // not.
    const struct {
        const char* what;
        const char* commReqXml;
        const char* plant;
        bool queued;
    } cases[] = {
        {"office", "1", "0", true},
        {"plant not a number counts as the office", "1", "x", true},
        {"the account's own plant", "1", "2", true},
        {"another plant", "1", "3", false},
        {"no exchange", "0", "0", false},
    };
    for (const auto& c : cases) {
        // Only the queue needs clearing between cases: the site and its destination are removed by
        // Delete_Job_Site, which is why the same keys can be inserted again.
        exec("delete from XQ_COMM_REQ");
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 15, 3});
        insertRow("XQ_SITE_DESTINATIONS",
                  {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER"}, {0, 15, 3, 0});
        Put_INI("CONCRETE", "COMM_REQ_XML", c.commReqXml);
        Put_INI("CONCRETE", "PLANT", c.plant);
        Delete_Job_Site({0, 15}, 3);
        // The local rows go in every case, whether or not a request is queued.
        EXPECT_EQ(count("select count(*) from XQ_SITES"), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_COMM_REQ"), c.queued ? 1 : 0) << c.what;
        if (c.queued) {
            TQZRZQQuery q;
            q.setSqlText("select * from XQ_COMM_REQ");
            q.Open();
            // The three parameters carry the site's key as text in the order walk-in, account,
            // number: 0, 15, 3. The station is 0 in each queued case, even when plant 2 does the
            // deleting.
            EXPECT_EQ(q.FieldByName("CRQ_OP_CODE").AsInteger(), 2012);
            EXPECT_EQ(q.FieldByName("CRQ_STATION").AsInteger(), 0);
            EXPECT_EQ(q.FieldByName("CRQ_PARAM1").AsString(), "0");
            EXPECT_EQ(q.FieldByName("CRQ_PARAM2").AsString(), "15");
            EXPECT_EQ(q.FieldByName("CRQ_PARAM3").AsString(), "3");
        }
    }
}

// The shipped installation rows, as a fresh database has them.
class SiteInstallationTest : public DbTest {};
SOVRANE_DB_TEST(SiteInstallationTest);

TEST_P(SiteInstallationTest, TaxCodeZeroBuildsAndTheSiteTablesReadTheirFields) {
    ttax_object tax;
    // No tax rows are inserted here, so the object has to build from what the fresh database
    // contains, and without giving a message.
    EXPECT_TRUE(tax.Build_Object(0, 15, 0, 1, false));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();

    const struct {
        int table, line;
        const char* field;
        int value;
    } fields[] = {
        {3, 0, "FIRST_CITY_CODE", 0},        {3, 0, "LAST_CITY_CODE", 999999999},
        {3209, 0, "TICKET_PRINT_FORMAT", 0}, {102, 0, "ADD_SITES_GROUP", 0},
        {102, 9, "MODIFY_SITES_GROUP", 0},   {102, 2, "DELETE_SITES_GROUP", 0},
        {3210, 1, "MODIFY_GROUP", 0},        {101, 0, "DEF_SITE_STATUS", 0},
    };
    for (const auto& f : fields) {
        // The value starts at -7, which no case expects. A read that left it untouched would
        // otherwise pass unnoticed wherever 0 is the right answer.
        int value = -7;
        EXPECT_TRUE(Get_Val_Fld_Int(f.table, f.line, f.field, value)) << f.table << " " << f.field;
        EXPECT_EQ(value, f.value) << f.table << " " << f.field;
    }
    // Each of these tables must be defined exactly once; a doubled definition fails just as an
    // absent one does.
    for (int table : {4, 5, 107, 3211, 3213, 3605})
        EXPECT_EQ(scalar(QString("select count(*) from XQTBLDEF where TABLEID = %1").arg(table)).toInt(), 1)
            << table;
}

TEST_P(SiteInstallationTest, TheViewTablesSelectTheRowsOfTheirKey) {
    // Site 3 differs from its neighbours by transmit status -99, which keeps it out of the list.
    // Account 15 therefore shows two sites for walk-in 0, and contract 40 narrows them to site 1
    // although site 3 has that contract too.
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_CONTRACT, "
         "SITE_XMT_STATUS) "
         "values (0, 15, 1, 40, 0), (0, 15, 2, 41, 0), (0, 15, 3, 40, -99), (57, 15, 1, 40, 0), (0, 0, 5, 0, "
         "0)");
    exec(
        "insert into XQ_SITE_DISTANCE (SID_CUST_BRANCH, SID_CUST, SID_SITE_NUM, SID_DEST_NUM, SID_PLANT_NUM) "
        "values (0, 15, 1, 0, 2), (0, 15, 1, 1, 2), (0, 15, -1, 0, 0), (0, 15, -1, 0, 3)");
    // Tables 5130 and 5131 take a condition as their last parameter, which is appended to the
    // query and so begins with " and ". Table 5132 picks by walk-in, account, site and
    // destination, so destination 1 gives one row. Table 5133 with site -1 finds the two rows of
    // the account itself, for plants 0 and 3.
    const struct {
        int table;
        QVariantList params;
        int rows;
    } cases[] = {
        {5130, {"15", "0", ""}, 2},
        {5130, {"15", "0", " and SITE_CONTRACT = 40"}, 1},
        {5130, {"15", "57", " and SITE_NUMBER = 1"}, 1},
        {5131, {"0", "0", ""}, 1},
        {5132, {"0", "15", "1", "1"}, 1},
        {5133, {"0", "15", "-1"}, 2},
    };
    for (const auto& c : cases) {
        TQZRZQQuery q;
        QVariantList values = c.params;
        ASSERT_TRUE(Prepare_Sql_Tbl_Qry(q, c.table, values)) << c.table;
        q.Open();
        EXPECT_EQ(q.RecordCount(), c.rows) << c.table << " " << q.sqlText().toStdString();
    }
}

} // namespace sites_test

// Projects: numbers shared by all projects, the customer look-up, the save with its truck features
// (one transaction, the right to add, the status's modify group), and the deletion with its features
// and its head-office request.

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "customers/sites/projects.h"
#include "screens/query/table_sql.h"
#include "testsupport/dispatch_fixture.h"

namespace projects_test {

// Drives the project functions against a test database and checks them by reading the rows back
// with plain SQL. A project is a row of XQ_SITES with branch -1, and its truck features are keyed
// by -1, -1 and the project number, so the customer is no part of that key. Tests plant rows with
// project() and feature(), build requests with insertOf() or updateOf(), then call the save or
// delete and compare tables. A test that adds value lines must call login() afterwards, because
// login() empties the value caches. A second fixture at the end checks the list view.
class ProjectsTest : public DispatchTest {
protected:
    // The two accounts differ in their CUSTOMER flag: 15 has T and 16 has F. The customer look-up
    // test depends on that difference, and most projects here belong to 15.
    void SetUp() override {
        DispatchTest::SetUp();
        login();
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER"},
                  {15, "Granite Works", "T", "F"});
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER"},
                  {16, "Sand Supply", "F", "T"});
    }
    // A user of group 3 logs in, after the value caches are emptied.
    void login() {
        restartProcessState();
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = 7;
        // Group 3 is what the status tests measure against: a value line asking for group 3 lets
        // this user through, one asking for group 8 refuses, and one with group 0 is open.
        appContext().login.groups = {QStringLiteral("3")};
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // The column text goes into the SQL as it stands, so an expression such as
    // coalesce(SITE_PROJECT_NUM, 0) works too. The account is left out of the condition because a
    // project number occurs once under branch -1.
    QVariant projectValue(const QString& column, int project = 1) {
        return scalar(QString("select %1 from XQ_SITES where SITE_ACC_BRANCH = -1 and SITE_NUMBER = %2")
                          .arg(column)
                          .arg(project));
    }
    // Inserts the row directly, past the checks of Save_Project, so a test can start from any
    // status or account. Columns not named here, such as the creation date, are left to the table.
    void project(int account, int number, int status = 0) {
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_STATUS"},
                  {-1, account, number, "Harbour estate", status});
    }
    // Takes the whole key, so a test can plant rows under the project's own key (-1, -1, number)
    // as well as under a customer's account.
    void feature(int walkin, int account, int site, int feature) {
        insertRow("XQ_SITE_TRUCK_FEATURES",
                  {"STF_SITE_WALKIN_NUM", "STF_SITE_ACCOUNT", "STF_SITE_NUM", "STF_TRUCK_FEATURE"},
                  {walkin, account, site, feature});
    }
    // A request that passes every entry check. It also fills contract, project and customerId,
    // which a project does not store as given; the insert test expects 0, 0 and an empty text for
    // them. No truck features are set, so a test adds its own.
    static ProjectSaveRequest insertOf(const QString& number = "1", const QString& customer = "15") {
        ProjectSaveRequest r;
        r.fields.number = number;
        r.fields.description = "Harbour estate";
        r.fields.address = "2 Dock Rd";
        r.fields.zone = "1";
        r.fields.status = "0";
        r.fields.maxLoad = "9.5";
        r.fields.washOut = "600";
        r.fields.contract = "40";
        r.fields.project = "7";
        r.fields.customerId = "X-1";
        r.customer = customer;
        r.newMode = true;
        return r;
    }
    // The typed number and currentProject are the same, so the request changes the project's
    // values and never its number.
    static ProjectSaveRequest updateOf(int project, const QString& customer = "15") {
        ProjectSaveRequest r = insertOf(QString::number(project), customer);
        r.newMode = false;
        r.currentProject = project;
        return r;
    }
};
SOVRANE_DB_TEST(ProjectsTest);

TEST_P(ProjectsTest, NumbersAreSharedByAllProjectsWhateverTheirCustomer) {
    EXPECT_EQ(Next_Project_Number(), 1);
    project(15, 4);
    project(0, 2);
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 15, 9}); // a job site
    // The highest project number is 4, so the next is 5. The gaps at 1 and 3 are not filled, and
    // the job site 9 is not counted because its branch is 0; otherwise the result would be 10.
    EXPECT_EQ(Next_Project_Number(), 5);

    // Another customer's project holds the number.
    const SiteSaveOutcome taken = Save_Project(insertOf("4", "0"));
    EXPECT_FALSE(taken.written);
    EXPECT_EQ(taken.message, "This Site already exist");
    EXPECT_TRUE(taken.clearNumber);
    // Still one row: the refused request for customer 0 must not add a second project 4 beside the
    // one of customer 15.
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_ACC_BRANCH = -1 and SITE_NUMBER = 4"), 1);
}

TEST_P(ProjectsTest, EntryChecksStopTheSaveWithTheirMessage) {
    // Each case spoils one field and leaves the other valid, so the message shows which check
    // refused. The number must be a whole number above 0; an empty, negative or non-numeric zone
    // is refused. The leading space in the zone message is part of the compared text.
    const struct {
        const char* number;
        const char* zone;
        const char* message;
    } cases[] = {
        {"", "1", "Please Enter Project #"},      {"0", "1", "Please Enter Project #"},
        {"-2", "1", "Please Enter Project #"},    {"1a", "1", "Please Enter Project #"},
        {"1", "", " Please Enter Project Zone"},  {"1", "-1", " Please Enter Project Zone"},
        {"1", "x", " Please Enter Project Zone"},
    };
    for (const auto& c : cases) {
        ProjectSaveRequest r = insertOf(c.number);
        r.fields.zone = c.zone;
        const SiteSaveOutcome out = Save_Project(r);
        EXPECT_FALSE(out.written) << c.number << "/" << c.zone;
        EXPECT_EQ(out.message, QString(c.message)) << c.number << "/" << c.zone;
    }
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 0);
}

TEST_P(ProjectsTest, AnInsertWritesTheProjectRowAndItsFeaturesUnderTheProjectKey) {
    // The plant number set here comes back below as SITE_XMT_STATUS 4 of the new row.
    Put_INI("CONCRETE", "PLANT", "4");
    // A customer that is empty or not a number does not stop the save; the project is stored under
    // account 0.
    const struct {
        const char* customer;
        int stored;
    } cases[] = {{"15", 15}, {"", 0}, {"abc", 0}};
    int number = 0;
    for (const auto& c : cases) {
        // Every round takes a new number (1, 2, 3), because numbers are shared across customers
        // and a repeated one would be refused.
        ProjectSaveRequest r = insertOf(QString::number(++number), c.customer);
        r.fields.distCust = "";
        r.fields.distCarr = "7";
        r.truckFeatures = QStringList{"3", "1"};
        ASSERT_TRUE(Save_Project(r).written) << c.customer;
        EXPECT_EQ(projectValue("SITE_ACCOUNT_NO", number).toInt(), c.stored) << c.customer;
        // The features were given as 3, 1 and are read back as 1, 3, so the expected list is in
        // ascending order and not in the order of the request.
        EXPECT_EQ(Site_Truck_Features(-1, -1, number), QStringList({"1", "3"})) << c.customer;
    }
    // The request carried contract 40, yet 0 is stored.
    EXPECT_EQ(projectValue("SITE_CONTRACT").toInt(), 0);
    EXPECT_EQ(projectValue("SITE_ALLOWS_DESTINATIONS").toString(), "*");
    EXPECT_EQ(projectValue("SITE_SPLIT_TRIP_TIME_CALC").toString(), "*");
    EXPECT_EQ(projectValue("SITE_XMT_STATUS").toInt(), 4);
    // The load is stored in hundredths: 9.5 becomes 950.
    EXPECT_EQ(projectValue("SITE_MAX_LOAD_SIZE").toInt(), 950);
    // An empty distance is stored as 0, while the typed 7 is kept.
    EXPECT_EQ(projectValue("SITE_DEFAULT_DIST_CUST").toInt(), 0);
    EXPECT_EQ(projectValue("SITE_DEFAULT_DIST_CARR").toInt(), 7);
    EXPECT_EQ(projectValue("SITE_ZONE").toInt(), 1);
    EXPECT_GT(projectValue("SITE_CREATION_DATE").toDouble(), 0);
    // Not a project's: no project link, no customer's code, no destinations, features only under -1.
    EXPECT_EQ(projectValue("coalesce(SITE_PROJECT_NUM, 0)").toInt(), 0);
    EXPECT_EQ(projectValue("coalesce(SITE_CUSTOMER_ID, '')").toString(), "");
    EXPECT_EQ(count("select count(*) from XQ_SITE_DESTINATIONS"), 0);
    // Counts over all the projects saved above, so a feature row filed under a customer's account
    // in any round would show.
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_WALKIN_NUM <> -1 or "
                    "STF_SITE_ACCOUNT <> -1"),
              0);
}

TEST_P(ProjectsTest, WithoutTheRightToAddNothingIsWrittenAndNothingSaid) {
    ProjectSaveRequest r = insertOf();
    // Nothing else in the request is wrong, so mayCreate alone stops the save. The message stays
    // empty, which means a caller has to look at written to learn that nothing was saved.
    r.mayCreate = false;
    r.truckFeatures = QStringList{"2"};
    const SiteSaveOutcome out = Save_Project(r);
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(out.message.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES"), 0);
}

TEST_P(ProjectsTest, AnUpdateNeedsTheModifyGroupOfTheStoredProjectStatus) {
    // Line 5 is locked for projects only: the site statuses' line must not decide.
    putValueLine(3215, 5, "Locked", {{"MODIFY_GROUP", 8}, {"DELETE_GROUP", 0}});
    // Status 5 is open in table 3210 and limited to group 8 in table 3215. A save that read 3210
    // would be let through and fail the first case.
    putValueLine(3210, 5, "Open site", {{"MODIFY_GROUP", 0}, {"DELETE_GROUP", 0}});
    putValueLine(3215, 6, "Ours", {{"MODIFY_GROUP", 3}, {"DELETE_GROUP", 0}});
    // Logging in again drops cached value lines, so the saves below see the ones just put.
    login();
    // Status 5 asks for group 8 and is refused, 6 asks for the user's group 3 and is written, and
    // 0 has no line here and is written as well.
    const struct {
        int status;
        bool written;
    } cases[] = {{5, false}, {6, true}, {0, true}};
    for (const auto& c : cases) {
        exec("delete from XQ_SITES");
        exec("delete from XQ_SITE_TRUCK_FEATURES");
        project(15, 3, c.status);
        feature(-1, -1, 3, 9);
        // The value 100 is a marker: an update that set the creation date anew would overwrite it,
        // and the check in the loop would fail.
        exec("update XQ_SITES set SITE_CREATION_DATE = 100");
        // The request also moves the project from customer 15 to 0, so a refused save has to leave
        // the account alone too.
        ProjectSaveRequest r = updateOf(3, "0");
        r.fields.description = "Changed";
        r.fields.status = QString::number(c.status);
        r.truckFeatures = QStringList{"4"};
        const SiteSaveOutcome out = Save_Project(r);
        EXPECT_EQ(out.written, c.written) << c.status;
        EXPECT_TRUE(out.message.isEmpty()) << c.status;
        EXPECT_EQ(projectValue("SITE_DESCRIPTION", 3).toString(), c.written ? "Changed" : "Harbour estate")
            << c.status;
        EXPECT_EQ(projectValue("SITE_ACCOUNT_NO", 3).toInt(), c.written ? 0 : 15) << c.status;
        EXPECT_EQ(projectValue("SITE_CREATION_DATE", 3).toDouble(), 100.0) << c.status;
        // An update replaces the features instead of adding to them: 9 is gone and only 4 remains.
        // After a refusal the old 9 is still there.
        EXPECT_EQ(Site_Truck_Features(-1, -1, 3), c.written ? QStringList{"4"} : QStringList{"9"})
            << c.status;
    }
    // The update names project 8, which has no row, and is refused with a message, unlike the
    // silent refusal by the modify group.
    EXPECT_EQ(Save_Project(updateOf(8)).message, "This Site doesn't exist");
}

TEST_P(ProjectsTest, TheDistancesFollowTheProjectToItsNewCustomer) {
    const auto distance = [&](int account, int plant, double km) {
        insertRow(
            "XQ_SITE_DISTANCE",
            {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_DIST_CUST"},
            {-1, account, 3, 0, plant, km});
    };
    // Counts rows of project 3 only, so the row given number 4 below does not enter these totals.
    const auto distances = [&](int account) {
        return count(QString("select count(*) from XQ_SITE_DISTANCE where SID_CUST_BRANCH = -1 and "
                             "SID_CUST = %1 and SID_SITE_NUM = 3")
                         .arg(account));
    };
    project(15, 3);
    distance(15, 1, 12.5);
    distance(15, 2, 20);
    // A row left under the new customer by an earlier change gives way to the project's own.
    distance(0, 1, 99);
    distance(15, 9, 1); // of another project number: untouched
    // The helper can only write number 3, so the plant 9 row is moved to number 4 afterwards.
    exec("update XQ_SITE_DISTANCE set SID_SITE_NUM = 4 where SID_PLANT_NUM = 9");

    ASSERT_TRUE(Save_Project(updateOf(3, "0")).written);
    EXPECT_EQ(distances(15), 0);
    // Two rows and not three: plant 2 moves over, and for plant 1 the moved row takes the place of
    // the one already under account 0.
    EXPECT_EQ(distances(0), 2);
    // The surviving plant 1 distance is the project's 12.5 and not the 99 that lay under the new
    // customer.
    EXPECT_DOUBLE_EQ(scalar("select SID_DIST_CUST from XQ_SITE_DISTANCE where SID_CUST = 0 and "
                            "SID_SITE_NUM = 3 and SID_PLANT_NUM = 1")
                         .toDouble(),
                     12.5);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE where SID_SITE_NUM = 4"), 1);

    // Saved again under the same customer, nothing moves.
    ASSERT_TRUE(Save_Project(updateOf(3, "0")).written);
    // Here the old and the new customer are the same. Clearing the new customer's rows before
    // moving would delete the project's own distances, so both must still be there.
    EXPECT_EQ(distances(0), 2);
}

TEST_P(ProjectsTest, AFailureAmongTheFeaturesLeavesNothingWritten) {
    ProjectSaveRequest r = insertOf();
    r.truckFeatures = QStringList{"3", "3"}; // the second row repeats the key
    EXPECT_THROW(Save_Project(r), DbError);
    // Whatever was written before the repeated feature failed has to be undone, the project row
    // and the first feature 3 included.
    EXPECT_EQ(count("select count(*) from XQ_SITES"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES"), 0);

    project(15, 2);
    feature(-1, -1, 2, 1);
    ProjectSaveRequest u = updateOf(2);
    u.fields.description = "Changed";
    u.truckFeatures = QStringList{"5", "5"};
    EXPECT_THROW(Save_Project(u), DbError);
    EXPECT_EQ(projectValue("SITE_DESCRIPTION", 2).toString(), "Harbour estate");
    // For an update, undoing also means that the old feature 1 is back, although the save was to
    // replace it.
    EXPECT_EQ(Site_Truck_Features(-1, -1, 2), QStringList{"1"});
}

// Account 16 exists but is a supplier only, 99 has no row, and 0 and -4 are no accounts. All of
// these give an empty optional and not an empty name.
TEST_P(ProjectsTest, OnlyACustomerAccountNamesTheProjectsCustomer) {
    const struct {
        int account;
        const char* name; // null: none
    } cases[] = {{15, "Granite Works"}, {16, nullptr}, {99, nullptr}, {0, nullptr}, {-4, nullptr}};
    for (const auto& c : cases) {
        const std::optional<QString> name = Project_Customer_Name(c.account);
        EXPECT_EQ(name.has_value(), c.name != nullptr) << c.account;
        if (c.name) {
            EXPECT_EQ(*name, c.name);
        }
    }
}

TEST_P(ProjectsTest, TheDeleteCheckReadsTheProjectStatuses) {
    putValueLine(3215, 5, "Locked", {{"MODIFY_GROUP", 0}, {"DELETE_GROUP", 8}});
    // The same trap as in the modify test: table 3210 would allow deleting status 5, table 3215
    // asks for group 8.
    putValueLine(3210, 5, "Open site", {{"MODIFY_GROUP", 0}, {"DELETE_GROUP", 0}});
    putValueLine(3215, 6, "Ours", {{"MODIFY_GROUP", 0}, {"DELETE_GROUP", 3}});
    login();
    const struct {
        int status;
        const char* refusal;
    } cases[] = {{5, "Project can not be deleted"}, {6, ""}, {0, ""}};
    for (const auto& c : cases) {
        // Only the projects are cleared between rounds. The dockets stay, so their numbers are
        // built from the status (15, 16, 10) to keep them apart.
        exec("delete from XQ_SITES");
        project(15, 3, c.status);
        // A docket of the project does not stop its deletion.
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE", "SHD_SITE"},
                  {1, 10 + c.status, -1, 15, 3});
        // An empty text means that the project may be deleted. The status is not passed in; it has
        // to come from the stored row.
        EXPECT_EQ(Project_Delete_Refusal(3), QString(c.refusal)) << c.status;
    }
}

TEST_P(ProjectsTest, ADeletedProjectLeavesNoFeaturesForTheNextOfItsNumber) {
    project(15, 3);
    project(0, 4);
    feature(-1, -1, 3, 2);
    feature(-1, -1, 3, 5);
    feature(-1, 15, 3, 6); // under the customer: the site cascade's own
    feature(-1, -1, 4, 2);
    insertRow("XQ_SITE_DISTANCE",
              {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
              {-1, 15, 3, 0, 1});
    Delete_Project(15, 3);
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_NUMBER = 3"), 0);
    // All three rows of number 3 must go, those under -1, -1 and the one under account 15.
    EXPECT_EQ(count("select count(*) from XQ_SITE_TRUCK_FEATURES where STF_SITE_NUM = 3"), 0);
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 0);
    EXPECT_EQ(Site_Truck_Features(-1, -1, 4), QStringList{"2"}); // another project keeps its own

    // The number is used again by a request without features. Any row left behind under -1, -1, 3
    // would now appear as a feature of the new project.
    ASSERT_TRUE(Save_Project(insertOf("3")).written);
    EXPECT_TRUE(Site_Truck_Features(-1, -1, 3).isEmpty());
}

TEST_P(ProjectsTest, AFailureDeletingTheFeaturesKeepsTheProjectAndQueuesNothing) {
    // With these settings a successful deletion does queue a request, so the empty queue at the
    // end is due to the failure alone.
    Put_INI("CONCRETE", "COMM_REQ_XML", "1");
    Put_INI("CONCRETE", "PLANT", "0");
    project(15, 3);
    feature(-1, -1, 3, 2);
    insertRow("XQ_SITE_DISTANCE",
              {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
              {-1, 15, 3, 0, 1});
    // Refuses only the deletion of feature rows under account -1, which are the project's own.
    refuseWrites("delete", "XQ_SITE_TRUCK_FEATURES", "OLD.STF_SITE_ACCOUNT = -1");
    EXPECT_THROW(Delete_Project(15, 3), DbError);
    EXPECT_EQ(count("select count(*) from XQ_SITES where SITE_ACC_BRANCH = -1 and SITE_NUMBER = 3"), 1);
    // The distances must survive as well, so the failure undoes the whole deletion and not just
    // the step that failed.
    EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 1);
    EXPECT_EQ(Site_Truck_Features(-1, -1, 3), QStringList{"2"});
    EXPECT_EQ(count("select count(*) from XQ_COMM_REQ"), 0);
}

TEST_P(ProjectsTest, OnlyTheOfficeRepeatsADeletionAtTheHeadOffice) {
    // A request is queued only when COMM_REQ_XML is 1 and the plant counts as 0. The plant 15 case
    // would catch a mix-up of the plant with customer 15.
    const struct {
        const char* commReqXml;
        const char* plant;
        bool queued;
    } cases[] = {
        {"1", "0", true},  {"1", "x", true},   // a plant that is no number is the office
        {"1", "3", false}, {"1", "15", false}, // a plant, even one numbered like the customer
        {"0", "0", false},
    };
    for (const auto& c : cases) {
        // Empties the queue so that each count belongs to its own round. The project needs no
        // clearing, since the deletion of the round before removed it.
        exec("delete from XQ_COMM_REQ");
        project(15, 3);
        Put_INI("CONCRETE", "COMM_REQ_XML", c.commReqXml);
        Put_INI("CONCRETE", "PLANT", c.plant);
        Delete_Project(15, 3);
        EXPECT_EQ(count("select count(*) from XQ_SITES"), 0) << c.commReqXml << c.plant;
        EXPECT_EQ(count("select count(*) from XQ_COMM_REQ"), c.queued ? 1 : 0) << c.commReqXml << c.plant;
        if (c.queued) {
            TQZRZQQuery q;
            q.setSqlText("select * from XQ_COMM_REQ");
            q.Open();
            EXPECT_EQ(q.FieldByName("CRQ_OP_CODE").AsInteger(), 2012);
            EXPECT_EQ(q.FieldByName("CRQ_STATION").AsInteger(), 0);
            // The parameters hold the key of the deleted project in the order branch, customer,
            // number: -1, 15, 3.
            EXPECT_EQ(q.FieldByName("CRQ_PARAM1").AsString(), "-1");
            EXPECT_EQ(q.FieldByName("CRQ_PARAM2").AsString(), "15");
            EXPECT_EQ(q.FieldByName("CRQ_PARAM3").AsString(), "3");
        }
    }
}

// The shipped view of the projects' list.
class ProjectInstallationTest : public DbTest {};
SOVRANE_DB_TEST(ProjectInstallationTest);

TEST_P(ProjectInstallationTest, TheViewListsEveryProjectNotRemoved) {
    // Projects 1 and 2 are expected in the list, so a transmit status of -1 does not hide a
    // project. Project 3 drops out for its status -99, and 4 and 5 because their branch is 0.
    exec("insert into XQ_SITES (SITE_ACC_BRANCH, SITE_ACCOUNT_NO, SITE_NUMBER, SITE_XMT_STATUS) values "
         "(-1, 15, 1, 0), (-1, 0, 2, -1), (-1, 16, 3, -99), (0, 15, 4, 0), (0, 0, 5, 0)");
    TQZRZQQuery q;
    QVariantList none;
    ASSERT_TRUE(Prepare_Sql_Tbl_Qry(q, 5134, none));
    q.Open();
    QList<int> numbers;
    for (q.First(); !q.Eof(); q.Next())
        numbers << int(q.FieldByName("SITE_NUMBER").AsInteger());
    // The lists are compared in order, so the view has to give number 1 before number 2.
    EXPECT_EQ(numbers, QList<int>({1, 2}));
}

} // namespace projects_test

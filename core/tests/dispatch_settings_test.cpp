// Dispatch settings and version text, batch books, dispatchers, names, the small text checks, the
// table tests and the restart.

#include "core/books/batch_books.h"
#include "core/db/table_checks.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/dispatchers.h"
#include "core/runtime/app_context.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/version.h"
#include "testsupport/dispatch_fixture.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace dispatch_settings_test {

// Adds a fixed clock and an ini helper to the dispatch fixture.
class DispatchSettingsTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // Set after the base SetUp. The version text and the batch book for an empty date are
        // checked against this day.
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    }
    // The given lines are written last, so their keys fall in the CONCRETE section. Each line
    // needs its own newline, and db_def is written along with them on every call.
    void concreteIni(const QByteArray& lines) {
        setIni(QByteArray("[GENERAL]\ndb_def=") + definitionPath().toUtf8() + "\n[CONCRETE]\n" + lines);
    }
};

TEST_P(DispatchSettingsTest, SettingsAndTheirDefaults) {
    struct Case {
        QByteArray ini;
        double truckSize;
        int newTicket, popup;
        bool byCompany;
    };
    // A truck size of 0 counts as not set and gives the default 9. The cases run in one test, so
    // loading must also start over from the defaults: after the third case sets 7.5 and 2, the
    // fourth expects 9 and 0 again.
    for (const Case& c : {Case{"", 9, 0, 30, false}, Case{"AVARAGE_TRUCK_SIZE=0\n", 9, 0, 30, false},
                          Case{"AVARAGE_TRUCK_SIZE=7.5\nTRUCK_STATUS_ON_NEW_TICKET=2\n", 7.5, 2, 30, false},
                          Case{"ORDER_POPUP_AHEAD_TIME=45\nPRINT_SHD_BY_COMPANY=T\n", 9, 0, 45, true}}) {
        SCOPED_TRACE(c.ini.toStdString());
        concreteIni(c.ini);
        Load_Concrete_Settings();
        EXPECT_EQ(Dispatch_Settings().avarageTruckSize, c.truckSize);
        EXPECT_EQ(Dispatch_Settings().truckStatusOnNewTicket, c.newTicket);
        EXPECT_EQ(Dispatch_Settings().orderPopupAheadTime, c.popup);
        EXPECT_EQ(Dispatch_Settings().printShdByCompany, c.byCompany);
    }
}

// A version of three numbers is filled up to four with .0, and text that does not start with a
// number gives an empty version. The date is written day first, and an empty version still keeps
// the comma before it.
TEST_P(DispatchSettingsTest, VersionText) {
    EXPECT_EQ(Exe_Version_Of("3.2.0.15"), "V 3.2.0.15");
    EXPECT_EQ(Exe_Version_Of("0.1.0"), "V 0.1.0.0");
    EXPECT_EQ(Exe_Version_Of(""), "");
    EXPECT_EQ(Exe_Version_Of("x.1"), "");
    const DateTime day = at(2026, 3, 5);
    EXPECT_EQ(Version_Text_For("V 3.2.0.15", day), "V 3.2.0.15, 05-03-2026");
    EXPECT_EQ(Version_Text_For("", day), ", 05-03-2026");
    Load_Concrete_Settings();
    EXPECT_TRUE(Version_Text().startsWith("V "));
    EXPECT_TRUE(Version_Text().endsWith(", 05-03-2026"));
}

// The book in force is the one with the latest start not after the date: 31 May 2026 still gives
// book 11, and 1 June, the start day itself, gives 12.
TEST_P(DispatchSettingsTest, PlantBatchBookAtADate) {
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
              {3, at(2026, 3, 1).days(), 11});
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
              {3, at(2026, 6, 1).days(), 12});
    struct Case {
        DateTime date;
        int book;
        DateTime start;
    };
    // Before the first period there is no book, so the result is 0 and the date comes back empty.
    // An empty date gives book 11, the one in force on the day the clock is set to.
    for (const Case& c : {Case{at(2026, 5, 31), 11, at(2026, 3, 1)}, Case{at(2026, 6, 1), 12, at(2026, 6, 1)},
                          Case{at(2026, 2, 1), 0, DateTime()}, Case{DateTime(), 11, at(2026, 3, 1)}}) {
        // The call overwrites its date argument with the start of the period found, so it gets a
        // copy of the case's date.
        DateTime d = c.date;
        EXPECT_EQ(Get_Plant_Batch_Book(3, d), c.book);
        EXPECT_EQ(d, c.start);
    }
}

// An item's BBI_STATUS names a line of table 3005, and the ACTIVE field of that line decides:
// status 1 is active, status 2 is not.
TEST_P(DispatchSettingsTest, BookItemsAndMaxTimeToReturn) {
    putValueLine(3005, 1, "Active", {{"ACTIVE", true}});
    putValueLine(3005, 2, "Frozen", {{"ACTIVE", false}});
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
              {3, at(2026, 1, 1).days(), 11});
    insertRow("XQ_BATCH_BOOK_ITEMS",
              {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_STATUS", "BBI_LAST_VER", "BBI_CUST_CODE",
               "BBI_SITE_NUMBER", "BBI_PLANT", "BBI_BATCH_UNIT"},
              {11, "B30", 1, 2, 0, 0, 0, 0});
    insertRow("XQ_BATCH_BOOK_ITEMS",
              {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_STATUS", "BBI_LAST_VER", "BBI_CUST_CODE",
               "BBI_SITE_NUMBER", "BBI_PLANT", "BBI_BATCH_UNIT"},
              {11, "B40", 2, 1, 0, 0, 0, 0});
    // Versions 1 and 2 get 60 and 120 minutes. The item's BBI_LAST_VER is 2, so 120 is the
    // expected answer.
    for (int ver : {1, 2})
        insertRow("XQ_BBK_MIX_TICKETS",
                  {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                   "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_MAX_TIME_TO_RETURN"},
                  {11, 0, 0, "B30", 0, 0, ver, ver * 60});
    // Same item and version but for customer 41; its 999 must not be taken for the general mix.
    insertRow("XQ_BBK_MIX_TICKETS",
              {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
               "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_MAX_TIME_TO_RETURN"},
              {11, 41, 0, "B30", 0, 0, 2, 999});
    EXPECT_TRUE(Is_Batch_Book_Item_Active(11, "B30"));
    EXPECT_FALSE(Is_Batch_Book_Item_Active(11, "B40"));
    EXPECT_FALSE(Is_Batch_Book_Item_Active(11, "B50"));
    // Book 0 stands for the plant's current book, so it gives the same 120 as book 11. An item
    // without a mix ticket and an item not in the book both give -1.
    EXPECT_EQ(Get_Mix_Max_Time_To_Return(3, 11, "B30"), 120);
    EXPECT_EQ(Get_Mix_Max_Time_To_Return(3, 0, "B30"), 120);
    EXPECT_EQ(Get_Mix_Max_Time_To_Return(3, 11, "B40"), -1);
    EXPECT_EQ(Get_Mix_Max_Time_To_Return(3, 11, "B50"), -1);
}

// A source is allowed if the plant's book at that date lists it for the raw material, or if an
// active replacement has begun by then.
TEST_P(DispatchSettingsTest, RawMaterialSources) {
    insertRow("XQ_PLANT_BOOKS", {"PLB_PLANT", "PLB_PERIOD_START", "PLB_BATCH_BOOK_NO"},
              {3, at(2026, 1, 1).days(), 11});
    insertRow("XQ_BBK_RAW_SRC", {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"},
              {11, 100, 500, 1});
    insertRow("XQ_BBK_RAW_REPLACE_SRC",
              {"BBRS_BOOK_NO", "BBRS_RAW_MAT_CODE", "BBRS_SUPP_CODE", "BBRS_PLANT_CODE",
               "BBRS_ACTIVATION_DATE", "BBRS_ACTIVE"},
              {11, 100, 600, 2, at(2026, 3, 1).days(), "T"});
    insertRow("XQ_BBK_RAW_REPLACE_SRC",
              {"BBRS_BOOK_NO", "BBRS_RAW_MAT_CODE", "BBRS_SUPP_CODE", "BBRS_PLANT_CODE",
               "BBRS_ACTIVATION_DATE", "BBRS_ACTIVE"},
              {11, 100, 700, 1, at(2026, 1, 1).days(), "F"});
    struct Case {
        int supplier, supplierPlant, raw;
        DateTime date;
        int plant;
        bool allowed;
    };
    // Supplier 600 is refused on 1 February and allowed on 2 March, because its replacement starts
    // on 1 March. Supplier 700 has started but is marked F. The last three cases fail on an
    // unlisted material, a plant without a book, and a date before the plant's first book.
    for (const Case& c :
         {Case{500, 1, 100, at(2026, 2, 1), 3, true}, Case{600, 2, 100, at(2026, 2, 1), 3, false},
          Case{600, 2, 100, at(2026, 3, 2), 3, true}, Case{700, 1, 100, at(2026, 3, 2), 3, false},
          Case{500, 1, 101, at(2026, 2, 1), 3, false}, Case{500, 1, 100, at(2026, 2, 1), 4, false},
          Case{500, 1, 100, at(2025, 12, 1), 3, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.supplier << "/" << c.supplierPlant << " raw " << c.raw << " plant " << c.plant);
        EXPECT_EQ(Check_Raw_Mat_Source(c.supplier, c.supplierPlant, c.raw, c.date, c.plant), c.allowed);
    }
}

// Dispatcher 1 is a master because lines name it in MASTER_DISPATCHER, its own line among them.
// Dispatcher 4 names 0 and no line names it, so it is none.
TEST_P(DispatchSettingsTest, Dispatchers) {
    putValueLine(3208, 1, "North", {{"MASTER_DISPATCHER", 1}, {"ZONE", 10}, {"Plant", 3}});
    putValueLine(3208, 2, "Coast", {{"MASTER_DISPATCHER", 1}, {"ZONE", 20}, {"Plant", 4}});
    putValueLine(3208, 3, "Anchor", {{"MASTER_DISPATCHER", 1}, {"ZONE", 30}, {"Plant", 3}});
    putValueLine(3208, 4, "South", {{"MASTER_DISPATCHER", 0}, {"ZONE", 40}, {"Plant", 5}});
    EXPECT_TRUE(Is_Master_Dispatcher(1));
    EXPECT_FALSE(Is_Master_Dispatcher(2));
    EXPECT_FALSE(Is_Master_Dispatcher(4));
    EXPECT_EQ(Get_Plant_Dispatcher(3), 3);
    EXPECT_EQ(Get_Plant_Dispatcher(9), 0);

    DestinationList list;
    // With 2 as the second argument, Coast is missing from the destinations of master 1. South
    // belongs to no master and appears in neither list.
    Build_Dispatcher_Destinations(1, 2, false, list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].first, "3");
    EXPECT_EQ(list[0].second.Btt_Plant, -3);
    EXPECT_EQ(list[0].second.Btt_terminal, -1);
    EXPECT_EQ(list[0].second.Zone, 30);
    EXPECT_EQ(list[1].first, "1");
    list.clear();
    Build_Dispatcher_Destinations(1, 0, true, list);
    QStringList names;
    for (const auto& [key, d] : list)
        names << d.Dest_description;
    // The lines were stored as North, Coast, Anchor, so this order shows the destinations are
    // sorted by description.
    EXPECT_EQ(names, QStringList({"Anchor", "Coast", "North"}));
}

// The result tells which name was not found: 0 for none, 21 for the customer, 11 for the site and
// 1 for the destination.
TEST_P(DispatchSettingsTest, CustomerAndSiteNames) {
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {41, "Stone & Sons"});
    insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {6, "Harbour"});
    insertRow("XQ_WALKIN_CUST", {"CUSTOMER_NO", "BRANCH_NO", "CUSTOMER_NAME"}, {77, 6, "Dana"});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
              {0, 41, 2, "Tower"});
    insertRow("XQ_SITE_DESTINATIONS",
              {"DEST_WALKIN_NUM", "DEST_ACCOUNT_NUM", "DEST_SITE_NUM", "DEST_NUMBER", "DEST_DESCRIPTION"},
              {0, 41, 2, 1, "Roof"});
    CustSiteNames n;
    EXPECT_EQ(Get_Cust_Site_Names(0, 41, 2, n, 1), 0);
    EXPECT_EQ(n.custName, "Stone & Sons");
    EXPECT_EQ(n.siteName, "Tower");
    EXPECT_EQ(n.destName, "Roof");
    n = CustSiteNames();
    // A marker value: when the customer is unknown the search stops there, and the site name must
    // stay as it was.
    n.siteName = "kept";
    EXPECT_EQ(Get_Cust_Site_Names(0, 42, 2, n, 1), 21);
    EXPECT_EQ(n.custName, "Not found");
    EXPECT_EQ(n.siteName, "kept");
    EXPECT_EQ(Get_Cust_Site_Names(0, 41, 3, n, 1), 11);
    EXPECT_EQ(Get_Cust_Site_Names(0, 41, 2, n, 2), 1);
    // With a walk-in number the customer name comes from the walk-in row and not from account 41,
    // and the branch comes from that row too. Site 2 is stored under walk-in number 0, hence 11.
    EXPECT_EQ(Get_Cust_Site_Names(77, 41, 2, n, 0), 11);
    EXPECT_EQ(n.custName, "Dana");
    EXPECT_EQ(n.branchName, "Harbour");
    EXPECT_EQ(n.branchNumber, 6);
}

TEST_P(DispatchSettingsTest, TableAndBatchLineTests) {
    EXPECT_TRUE(Table_Exists("XQ_TRUCKS"));
    EXPECT_FALSE(Table_Exists("XQ_NO_SUCH_TABLE"));
    // Anything but a plain name is no table, and changes nothing.
    for (const char* name : {"XQ_TRUCKS; delete from XQ_TRUCKS", "XQ_TRUCKS where 1=1", "", "1XQ"})
        EXPECT_FALSE(Table_Exists(name)) << name;
    EXPECT_TRUE(Batch_Line_Exists(1052, 7068));
    // A line of -1 also finds the batch, although no line number is given for it.
    EXPECT_TRUE(Batch_Line_Exists(1052, -1));
    // Dropped last, because the checks above need it. A missing table must give false rather than
    // an error.
    exec("drop table XQ_BATCH_LINES");
    EXPECT_FALSE(Batch_Line_Exists(1052, 7068));
}

// The question mark stands for any one character. The text may run on past the mask, so ABXDE
// matches, but it may not be shorter, and the other characters must be equal.
TEST(DispatchTexts, MaskMatch) {
    struct Case {
        const char* text;
        bool match;
    };
    for (const Case& c : {Case{"ABXD", true}, Case{"ABXDE", true}, Case{"ABX", false}, Case{"AXXD", false}})
        EXPECT_EQ(Mask_Match("AB?D", c.text), c.match) << c.text;
}

// These cases need files but no database, so they build on TestEnv directly.
class DispatchFiles : public TestEnv {};

// The return value tells whether the file could be read, and ok whether its first line says OK. A
// file that says FAIL is therefore still read successfully.
TEST_F(DispatchFiles, OkFile) {
    // Starts as true so that the missing file has to set it to false.
    bool ok = true;
    EXPECT_FALSE(Read_OK_File(path("missing.txt"), ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Read_OK_File(writeFile("a.txt", "OK\nmore\n"), ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Read_OK_File(writeFile("b.txt", "FAIL\n"), ok));
    EXPECT_FALSE(ok);
}

TEST_F(DispatchFiles, RestartStartsTheProgramWithItsArguments) {
    // A stand-in program that writes down the arguments it got, then the folder it runs in.
    const QString out = path("args.txt");
    // The script writes to a .tmp file and renames it at the end, so once args.txt exists it is
    // complete and the waits below cannot read half of it.
    const QString script =
        writeFile("bin/prog.sh", QByteArray("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > ") +
                                     out.toUtf8() + ".tmp\npwd -P >> " + out.toUtf8() + ".tmp\nmv " +
                                     out.toUtf8() + ".tmp " + out.toUtf8() + "\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    EXPECT_EQ(Run_Program(path("none.sh"), "a b"), 0);
    // Parameters split as a command line splits them; no shell reads them. Another program runs in its
    // own folder.
    EXPECT_GT(Run_Program(script, "one \"two words\" x;rm $(y)"), 0);
    // The started program runs alongside the test, so its output is waited for, up to 100 * 20 ms
    // = 2 seconds.
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QThread::msleep(20);
    EXPECT_EQ(readLines(out),
              QStringList({"one", "two words", "x;rm", "$(y)", QDir(path("bin")).canonicalPath()}));
    // Removed so that the next wait sees the output of the next start and not this one.
    QFile::remove(out);

    // This program started again runs where it was started, so its arguments name the same files.
    appContext().programPath = script;
    const QString before = QDir::currentPath();
    QDir().mkpath(path("work"));
    ASSERT_TRUE(QDir::setCurrent(path("work")));
    const qint64 restarted = Restart_Program();
    // Restored before anything is checked, since a failed assertion would return and leave later
    // tests in the wrong folder.
    QDir::setCurrent(before);
    EXPECT_GT(restarted, 0);
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QThread::msleep(20);
    // The wait can run out without a file, and last() on an empty list is not allowed.
    ASSERT_FALSE(readLines(out).isEmpty());
    EXPECT_EQ(readLines(out).last(), QDir(path("work")).canonicalPath());

    // With a new instance started, the exit service ends this process with code 0.
    QFile::remove(out);
    // The death test runs the call in a child process, so the exit does not end the test program.
    // The file awaited below shows that the child started the new instance first.
    EXPECT_EXIT(Exit_Service(), ::testing::ExitedWithCode(0), "");
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(out));

    // Without a program to start, the exit service returns and the process goes on.
    appContext().programPath = path("none.sh");
    // Reaching the next line is the check: an exit here would end the whole test program.
    Exit_Service();
    SUCCEED();
}

SOVRANE_DB_TEST(DispatchSettingsTest);

} // namespace dispatch_settings_test

// The export half of the head-office exchange pass on both database kinds: which waiting records
// become which files, how their transfer markers move on, what a failed file leaves waiting, the
// requests for other plants and dispatchers, the pass without the head office, and the file numbers.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "core/types/datetime.h"
#include "plant/headoffice_export.h"
#include "plant/plant_context.h"
#include "testsupport/db_test.h"
#include "testsupport/scoped_env.h"
#include "testsupport/value_lines.h"

#include <QDir>
#include <functional>
#include <memory>

namespace headoffice_export_test {

// Plant and branch differ on purpose, so a file name shows which of the two went into it: D1_7_40
// has the plant, N3_70 the branch.
constexpr int kPlant = 7;
constexpr int kBranch = 3;

// Records the files the pass made, by their names without the file number; a name in failing fails.
class RecordingExchange : public ExchangeHost {
public:
    // The name D1_7_40#123.XML under definition 2 is recorded as "2 D1_7_40". The number after #
    // depends on the time, so it is kept apart in names.
    bool exportXml(int definition, const QVariantList&, const QString&, const QString& name) override {
        const QString key = name.section(QLatin1Char('#'), 0, 0);
        files << QStringLiteral("%1 %2").arg(definition).arg(key);
        names << name;
        // Runs after the file is recorded and before the pass gets its answer, so a test can
        // change rows between the export and the marking.
        if (onExport)
            onExport(key);
        // A failing file is still in the list, so the list shows what was tried and not what
        // succeeded.
        return !failing.contains(key);
    }
    void beep() override { ++beeps; }
    QStringList files, names, failing;
    int beeps = 0;
    std::function<void(const QString&)> onExport;
};

// Each test puts records with their transfer markers into the tables, runs the pass against the
// recording host, and compares the file list and the markers afterwards.
class HeadOfficeExport : public DbTest {
public:
    void SetUp() override {
        DbTest::SetUp();
        // The variable keeps this value as long as the object lives; TearDown drops it before the
        // base class cleans up.
        root = std::make_unique<ScopedEnv>("SOVRANE_ROOT", path("root").toUtf8());
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "LOG_QZR_ERR", path("err.log"));
        for (const char* d : {"ex/RCV", "ex/RCVAPP", "ex/XMT", "root"})
            QDir().mkpath(path(d));
        PlantSettings& s = Plant().settings;
        s.LCLDIR = path("ex");
        s.Online = true;
        s.Local_Plant = kPlant;
        s.Local_Branch = kBranch;
        // The definition numbers all differ, so the number before a recorded name tells which
        // setting was used, for example 4 or 44 for a docket.
        s.SUP_SD_XML_E = 2;
        s.SDT_XML_E = 3;
        s.SD_XML_E = 4;
        s.SD_XML_E_LOCAL_D = 44;
        s.Rcpt_xml_e = 5;
        s.rcpt_xml_e_short = 55;
        s.invoice_xml_e = 6;
        s.Cust_XML_E = 7;
        s.Site_Xml_E = 8;
        s.CONTRACT_XML_E = 9;
        s.complaint_exp_tbl = 10;
        s.Samples_exp_tbl = 11;
        s.truck_work_plan_exp_tbl = 12;
        s.Order_Xml_E = 13;
        s.Walkin_Xml_e = 20;
        // Dispatcher 2 belongs to this plant, dispatcher 5 to plant 9.
        Put_Value_Line(3208, 2, "North dispatcher", {{"Plant", kPlant}});
        Put_Value_Line(3208, 5, "South dispatcher", {{"Plant", 9}});
        // The flag is global, and the failure tests set it.
        Service_Flags().Kill_Server = false;
    }
    void TearDown() override {
        Service_Flags().Kill_Server = false;
        root.reset();
        DbTest::TearDown();
    }
    int value(const QString& sql) { return scalar(sql).toInt(); }
    bool pass() { return Do_Import_Export(host); }
    // A restart request consists of all three values, so one of them alone does not count.
    bool restartAsked() const {
        return Service_Flags().Kill_Server && Plant().Restart_after_destroy && Plant().ftp_wdog_counter == 1;
    }
    // The age is turned into a fraction of a day, 120 minutes being 120 / 1440 = 0.083. By default
    // the docket is produced at this plant for dispatcher 5, who belongs to plant 9.
    void docket(int number, int status, double ageMinutes = 0, int dispatcher = 5, int physPlant = kPlant,
                int walkin = 0) {
        Insert_Row(
            "XQ_SHIP_DOCK",
            {"SHD_PLANT", "SHD_NUMBER", "SHD_STATUS", "SHD_DATE", "SHD_DISPATCHER", "SHD_PHIS_PLANT",
             "SHD_WALKIN_CUST_BR", "SHD_PROD_UNIT"},
            {kPlant, number, status, Now().days() - ageMinutes / 1440.0, dispatcher, physPlant, walkin, 1});
    }
    // A request is three rows in three tables, tied together by the dispatcher and by number,
    // which stands in the date columns.
    void request(int dispatcher, int number, int reqPlant, int physical, int walkin = 0) {
        Insert_Row("XQ_SHD_TEMP",
                   {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_PHYSICAL_NUM", "SDT_WALKIN_CUST_BR",
                    "SDT_SHD_PLANT", "SDT_SHD_NUM"},
                   {dispatcher, number, reqPlant, physical, walkin, 0, 0});
        Insert_Row("XQ_SHDT_ADDITION", {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE"},
                   {dispatcher, number, "A", 1});
        Insert_Row("XQ_TEMP_MIX_COMP", {"MCT_PLANT_NO", "MCT_DATETIME", "MCT_BOOK_NO"},
                   {dispatcher, number, 1});
    }
    // Gives 2 while both side rows of a request exist and 0 when both are gone.
    int requestParts(int dispatcher, int number) {
        return value(QStringLiteral("select count(*) from XQ_SHDT_ADDITION where SDAT_DISPATCHER = %1 and "
                                    "SDAT_DATETIME = %2")
                         .arg(dispatcher)
                         .arg(number)) +
               value(QStringLiteral("select count(*) from XQ_TEMP_MIX_COMP where MCT_PLANT_NO = %1 and "
                                    "MCT_DATETIME = %2")
                         .arg(dispatcher)
                         .arg(number));
    }
    // A mark equal to the branch means waiting, and -1 means sent.
    void customer(int code, int mark = kBranch) {
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CST_XMT_STATUS"}, {code, mark});
    }

    std::unique_ptr<ScopedEnv> root;
    RecordingExchange host;
};
SOVRANE_DB_TEST(HeadOfficeExport);

TEST_P(HeadOfficeExport, NothingWaitingMakesNoFile) {
    EXPECT_FALSE(pass());
    EXPECT_TRUE(host.files.isEmpty());
    EXPECT_FALSE(Service_Flags().Kill_Server);
}

// Beside the waiting records stand some that must not go: a docket of plant 8, a customer marked
// as sent, a contract of branch 4 and a complaint that already has the capital 'T'.
TEST_P(HeadOfficeExport, EveryKindOfRecordBecomesItsFileAndIsMarked) {
    Insert_Row("XQ_SUPP_DOCK", {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_STATUS"},
               {1, kPlant, 40, 2});
    Insert_Row("XQ_SUPP_DOCK", {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_STATUS"},
               {1, 8, 41, 2});
    customer(3001);
    customer(3002, -1);
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_XMT_STATUS"},
               {0, 3001, 1, 0});
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_BRANCH", "CTR_XMT_STATUS"}, {60, kBranch, 0});
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_BRANCH", "CTR_XMT_STATUS"}, {61, 4, 0});
    Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE"}, {70, kBranch, "t"});
    Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE"}, {71, kBranch, "T"});
    Insert_Row("XQ_SAMPLES", {"SMP_NUMBER", "SMP_STATUS"}, {80, -3});
    Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_XMT_STATUS"}, {90, 0, 0});
    Insert_Row("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_UPDATE_CENTER"}, {kPlant, 501, "F"});
    // A closed queue row is removed by the pass, while the active one of order 502 stays.
    Insert_Row("XQ_ACTIVE_ORDER", {"ACO_PLANT", "ACO_NUMBER", "ACO_ACTIVE"}, {kPlant, 501, "C"});
    Insert_Row("XQ_ACTIVE_ORDER", {"ACO_PLANT", "ACO_NUMBER", "ACO_ACTIVE"}, {kPlant, 502, "T"});

    // The pass returns false although it made eight files, so the result does not tell whether
    // anything was exported.
    EXPECT_FALSE(pass());

    // The order of the list is the order of the pass. Names are built from the record's key, so
    // E0_3001_1 is account branch 0, account 3001, site 1.
    EXPECT_EQ(host.files, QStringList({"2 D1_7_40", "7 C3001", "8 E0_3001_1", "9 L60", "10 N3_70", "11 M80",
                                       "12 W90_0", "13 O7_501"}));
    // Read after the pass, because the counter is set during it.
    const qint64 number = Plant().file_xmt_counter;
    EXPECT_EQ(host.names.first(), QStringLiteral("D1_7_40#%1.XML").arg(number));
    // Each table has its own way to mark a sent record: here 10 is added, so 2 becomes 12.
    EXPECT_EQ(value("select SPD_STATUS from XQ_SUPP_DOCK where SPD_DOCKET_NO = 40"), 12);
    EXPECT_EQ(value("select SPD_STATUS from XQ_SUPP_DOCK where SPD_DOCKET_NO = 41"), 2);
    EXPECT_EQ(value("select CST_XMT_STATUS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 3001"), -1);
    EXPECT_EQ(value("select SITE_XMT_STATUS from XQ_SITES"), -1);
    EXPECT_EQ(value("select CTR_XMT_STATUS from XQ_CONTRACTS where CTR_NUMBER = 60"), -1);
    EXPECT_EQ(value("select CTR_XMT_STATUS from XQ_CONTRACTS where CTR_NUMBER = 61"), 0);
    EXPECT_EQ(scalar("select CMP_ACTIVE from XQ_CUST_COMPLAINTS where CMP_ID = 70").toString(), "T");
    // The sample's -3 becomes 999997, which is 1000000 - 3.
    EXPECT_EQ(value("select SMP_STATUS from XQ_SAMPLES"), 999997);
    EXPECT_EQ(value("select TWP_XMT_STATUS from XQ_TRC_WORK_PLAN"), -1);
    EXPECT_EQ(scalar("select COR_UPDATE_CENTER from XQ_ORDERS").toString(), "T");
    EXPECT_EQ(value("select count(*) from XQ_ACTIVE_ORDER"), 1);
    EXPECT_EQ(value("select ACO_NUMBER from XQ_ACTIVE_ORDER"), 502);

    // The second pass proves that the new markers really mean sent.
    host.files.clear();
    pass();
    EXPECT_TRUE(host.files.isEmpty()) << host.files.join(", ").toStdString();
}

TEST_P(HeadOfficeExport, DocketRules) {
    // Status 0 and ten minutes old: the docket is left alone. At 120 minutes the next one is
    // raised to 1 and logged, but gets no file yet.
    docket(1, 0, 10);
    docket(2, 0, 120);
    docket(3, 2);                   // dispatcher 5 belongs to plant 9: an "S" file
    docket(4, 3, 0, 2);             // produced at its dispatcher's plant: a "Q" file by the local definition
    docket(5, -5);                  // sent again
    docket(6, 2, 0, 5, kPlant, 17); // with a walk-in customer
    docket(7, 1000);                // sent already

    pass();

    EXPECT_EQ(host.files, QStringList({"4 S3", "44 Q4", "4 S6", "20 K17", "4 H5"}));
    // A sent docket carries 1000 plus its status without the sign: 2 becomes 1002 and -5 becomes
    // 1005. Docket 7 stays as it was.
    const QList<QPair<int, int>> statuses{{1, 0},    {2, 1},    {3, 1002}, {4, 1003},
                                          {5, 1005}, {6, 1002}, {7, 1000}};
    for (const auto& [number, status] : statuses)
        EXPECT_EQ(
            value(QStringLiteral("select SHD_STATUS from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number)),
            status)
            << number;
    bool logged = false;
    for (const QString& line : readLines(path("err.log")))
        logged |= line.contains("Ticket With status 0 found by ZOLT:2") && line.contains("1024");
    EXPECT_TRUE(logged);

    host.files.clear();
    pass();
    // Docket 2, raised to 1 by the first pass, goes now; docket 1 is still too young.
    EXPECT_EQ(host.files, QStringList({"4 S2"}));
}

TEST_P(HeadOfficeExport, DocketChangedMeanwhileGoesAgain) {
    docket(3, 2);
    // Plays a user who changes the docket after its file was made and before it is marked.
    host.onExport = [this](const QString& key) {
        if (key == "S3")
            exec("update XQ_SHIP_DOCK set SHD_STATUS = 3 where SHD_NUMBER = 3");
    };
    pass();
    // The pass marks a docket only if its status is still the one it exported, so the 3 is not
    // replaced by 1002.
    EXPECT_EQ(value("select SHD_STATUS from XQ_SHIP_DOCK"), 3);
    // Without this the hook would change the docket again during the second pass.
    host.onExport = nullptr;
    host.files.clear();
    pass();
    EXPECT_EQ(host.files, QStringList({"4 S3"}));
    EXPECT_EQ(value("select SHD_STATUS from XQ_SHIP_DOCK"), 1003);
}

TEST_P(HeadOfficeExport, RequestsForOtherPlants) {
    struct Case {
        int dispatcher, number, reqPlant, physical;
        const char* file;  // empty: no file
        int reqPlantAfter; // 0 with rowsAfter 0: the row is gone
        int physicalAfter, rowsAfter;
    };
    // A negative plant is a dispatcher's number with its sign turned: -2 is dispatcher 2 of this
    // plant, so the request is taken over with plant 7, while -5 is dispatcher 5 of plant 9 and
    // makes a file. Once a request is finished, its physical number turns negative, 4 to -4, or
    // the row is deleted if that number is 0.
    const Case cases[] = {
        {1, 11, -999999, 4, "", -999999, -4, 1}, // dropped: no file
        {1, 12, -999999, 0, "", 0, 0, 0},        // dropped, without a physical number: deleted
        {1, 13, -2, 6, "", kPlant, 6, 1},        // a dispatcher of this plant: taken over
        {1, 14, 9, 8, "3 P1_14", 9, -8, 1},      // another plant
        {1, 15, -5, 0, "3 P1_15", 0, 0, 0},      // another plant's dispatcher
    };
    for (const Case& c : cases)
        request(c.dispatcher, c.number, c.reqPlant, c.physical);
    request(1, 16, kPlant, 3); // this plant's own

    pass();

    QStringList expected;
    // Tests the first character, so cases with an empty name add nothing to the list.
    for (const Case& c : cases)
        if (*c.file)
            expected << c.file;
    EXPECT_EQ(host.files, expected);
    for (const Case& c : cases) {
        const QString where = QStringLiteral(" from XQ_SHD_TEMP where SDT_DATE = %1").arg(c.number);
        // Fatal, since the two columns below can be read only from a row that is there.
        ASSERT_EQ(value("select count(*)" + where), c.rowsAfter) << c.number;
        if (c.rowsAfter) {
            EXPECT_EQ(value("select SDT_REQ_PLANT" + where), c.reqPlantAfter) << c.number;
            EXPECT_EQ(value("select SDT_PHYSICAL_NUM" + where), c.physicalAfter) << c.number;
        }
        // Just the request that was taken over keeps its side rows. The others lose theirs even
        // where the main row stays.
        EXPECT_EQ(requestParts(c.dispatcher, c.number), c.reqPlant == -2 ? 2 : 0) << c.number;
    }
    EXPECT_EQ(value("select SDT_PHYSICAL_NUM from XQ_SHD_TEMP where SDT_DATE = 16"), 3);
    EXPECT_EQ(requestParts(1, 16), 2);
}

// With the exchange off, the request for dispatcher 2 goes completely, despite its physical number
// 4. The request for plant 9 and the docket stay as they are.
TEST_P(HeadOfficeExport, WithoutHeadOfficeRequestsForDispatchersAreDropped) {
    Plant().settings.Online = false;
    request(1, 11, -2, 4);
    request(1, 12, 9, 5);
    docket(3, 2);
    EXPECT_FALSE(pass());
    EXPECT_TRUE(host.files.isEmpty());
    EXPECT_EQ(value("select count(*) from XQ_SHD_TEMP where SDT_DATE = 11"), 0);
    EXPECT_EQ(requestParts(1, 11), 0);
    EXPECT_EQ(value("select count(*) from XQ_SHD_TEMP where SDT_DATE = 12"), 1);
    EXPECT_EQ(requestParts(1, 12), 2);
    EXPECT_EQ(value("select SHD_STATUS from XQ_SHIP_DOCK"), 2);
}

TEST_P(HeadOfficeExport, ReceiptsBeforeInvoices) {
    // The two marks choose the definition: -1 takes 5 and -2 takes the short one, 55. Both end at
    // 0.
    Insert_Row("XQ_RECEIPTS", {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_ACC_TRAN"}, {1, kBranch, 100, -1});
    Insert_Row("XQ_RECEIPTS", {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_ACC_TRAN"}, {1, kBranch, 101, -2});
    Insert_Row("XQ_INVOICES", {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACC_TRAN"},
               {1, kBranch, 200, -1});

    pass();
    EXPECT_EQ(host.files, QStringList({"5 T1_3_100", "55 T1_3_101"}));
    EXPECT_EQ(value("select count(*) from XQ_RECEIPTS where RCT_ACC_TRAN = 0"), 2);
    EXPECT_EQ(value("select INV_ACC_TRAN from XQ_INVOICES"), -1);

    host.files.clear();
    pass();
    EXPECT_TRUE(host.files.isEmpty()); // no transfer yet
    // Stands for a completed transfer: invoices wait for this flag, however many passes run before
    // it.
    Plant().Can_export_invoices = true;
    pass();
    EXPECT_EQ(host.files, QStringList({"6 I1_3_200"}));
    EXPECT_EQ(value("select INV_ACC_TRAN from XQ_INVOICES"), 0);
}

TEST_P(HeadOfficeExport, FailedFileLeavesItsRecordAndLaterOnesWaiting) {
    struct Case {
        const char* name;
        // Gets the fixture as an argument because the table of cases captures nothing.
        std::function<void(HeadOfficeExport&)> put;
        const char* failing;
        QStringList files;
        // Counts the records that still carry their waiting mark after the failure.
        const char* stillWaiting; // a count that must equal waiting
        int waiting;
    };
    const Case cases[] = {
        {"receipt",
         [](HeadOfficeExport& t) {
             // The first of two receipts fails. The second is not tried and neither is the
             // customer, which a later part of the pass would export.
             for (int n : {100, 101})
                 Insert_Row("XQ_RECEIPTS", {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_ACC_TRAN"},
                            {1, kBranch, n, -1});
             t.customer(3001);
         },
         "T1_3_100",
         {"5 T1_3_100"},
         "select count(*) from XQ_RECEIPTS where RCT_ACC_TRAN = -1",
         2},
        {"third of five customers",
         [](HeadOfficeExport& t) {
             // Customers 3001 and 3002 get their files before 3003 fails, yet all five still carry
             // mark 3 afterwards. The marks move on together once the whole set went out, so the
             // first two will go again.
             for (int code = 3001; code <= 3005; ++code)
                 t.customer(code);
             // The site shows that the failure also ends the kinds that come after customers.
             Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_XMT_STATUS"},
                        {0, 3001, 1, 0});
         },
         "C3003",
         {"7 C3001", "7 C3002", "7 C3003"},
         "select count(*) from XQ_SUP_CUS where CST_XMT_STATUS = 3",
         5},
        {"supplier docket",
         [](HeadOfficeExport&) {
             Insert_Row("XQ_SUPP_DOCK", {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_STATUS"},
                        {1, kPlant, 40, 2});
         },
         "D1_7_40",
         {"2 D1_7_40"},
         "select count(*) from XQ_SUPP_DOCK where SPD_STATUS = 2",
         1},
        {"complaint",
         [](HeadOfficeExport&) {
             // A small 'f' is a waiting mark just like the small 't'.
             Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE"}, {70, kBranch, "f"});
         },
         "N3_70",
         {"10 N3_70"},
         "select count(*) from XQ_CUST_COMPLAINTS where CMP_ACTIVE = 'f'",
         1},
        {"sample",
         [](HeadOfficeExport&) {
             Insert_Row("XQ_SAMPLES", {"SMP_NUMBER", "SMP_STATUS"}, {80, -3});
         },
         "M80",
         {"11 M80"},
         "select count(*) from XQ_SAMPLES where SMP_STATUS = -3",
         1},
        {"docket",
         [](HeadOfficeExport& t) {
             t.docket(3, 2);
             t.docket(4, 2);
         },
         "S3",
         {"4 S3"},
         "select count(*) from XQ_SHIP_DOCK where SHD_STATUS = 2",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What a case leaves waiting would otherwise be exported by the next one.
        for (const char* table : {"XQ_RECEIPTS", "XQ_SUP_CUS", "XQ_SITES", "XQ_SUPP_DOCK",
                                  "XQ_CUST_COMPLAINTS", "XQ_SAMPLES", "XQ_SHIP_DOCK"})
            exec(QStringLiteral("delete from ") + table);
        // All three restart values go back, so restartAsked() speaks for this case alone.
        Service_Flags().Kill_Server = false;
        Plant().Restart_after_destroy = false;
        Plant().ftp_wdog_counter = 0;
        host.files.clear();
        host.beeps = 0;
        c.put(*this);
        host.failing = {c.failing};
        pass();
        EXPECT_EQ(host.files, c.files);
        EXPECT_EQ(value(c.stillWaiting), c.waiting);
        EXPECT_TRUE(restartAsked());
        EXPECT_EQ(host.beeps, 1);
    }
}

TEST_P(HeadOfficeExport, RowMarkedDuringThePassGoesNext) {
    customer(3001);
    // Customer 3002 appears while the file of 3001 is being made. Marking by the mark alone would
    // set it to sent without a file, so the pass must mark just what it exported.
    host.onExport = [this](const QString& key) {
        if (key == "C3001")
            customer(3002);
    };
    pass();
    EXPECT_EQ(value("select CST_XMT_STATUS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 3001"), -1);
    EXPECT_EQ(value("select CST_XMT_STATUS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 3002"), kBranch);
    host.onExport = nullptr;
    host.files.clear();
    pass();
    EXPECT_EQ(host.files, QStringList({"7 C3002"}));
}

TEST_P(HeadOfficeExport, SiloFiles) {
    // The silo definitions come from the INI file and not from the plant settings.
    Put_INI("Concrete", "SILOSVIEW_XML_E", "30");
    Put_INI("Concrete", "SILO_SENSORS_XML_E", "31");
    for (int n : {1, 2})
        Insert_Row("XQ_BU_SILO_WEIGHT",
                   {"BUSW_PLANT", "BUSW_BU_NUMBER", "BUSW_NUM", "BUSW_WEIGHT_DATE", "BUSW_SENT"},
                   {kPlant, 1, n, Now().days(), 0});
    // Row n is n minutes old, so 0 is the newest and 104 the oldest. One file takes 100 rows,
    // which are 5 to 104, and leaves 0 to 4.
    for (int n = 0; n < 105; ++n)
        Insert_Row("XQ_BU_SILO_SENSORS", {"BUSS_PLANT", "BUSS_BU_NUMBER", "BUSS_NUM", "BUSS_SAMPLE_DATE"},
                   {kPlant, 1, n, Now().days() - n / 1440.0});
    pass();
    // Both weight rows share one file. These numbers do not come from the clock as those of other
    // files do.
    EXPECT_EQ(host.names, QStringList({"WSILOW_7#2000000000.XML", "WSILOSS_7#2000000001.XML"}));
    EXPECT_EQ(value("select count(*) from XQ_BU_SILO_WEIGHT where BUSW_SENT = 1"), 2);
    // The 100 oldest went; the 5 newest wait.
    EXPECT_EQ(value("select count(*) from XQ_BU_SILO_SENSORS where BUSS_SENT = 1"), 100);
    EXPECT_EQ(value("select max(BUSS_NUM) from XQ_BU_SILO_SENSORS where BUSS_SENT is null"), 4);

    // Ten names in turn: the eleventh file takes the first name again.
    for (int n = 2; n <= 11; ++n) {
        // Sensor files run from 2000000001 to 2000000010; at n = 11 the number is 2000000001
        // again. The first round also picks up the five rows left above, still in a single file.
        host.names.clear();
        Insert_Row("XQ_BU_SILO_SENSORS", {"BUSS_PLANT", "BUSS_BU_NUMBER", "BUSS_NUM", "BUSS_SAMPLE_DATE"},
                   {kPlant, 2, n, Now().days()});
        pass();
        // Fatal, because first() must not be called on an empty list.
        ASSERT_EQ(host.names.size(), 1);
        EXPECT_EQ(host.names.first(),
                  QStringLiteral("WSILOSS_7#%1.XML").arg(n == 11 ? 2000000001 : 2000000000 + n));
    }
}

TEST_P(HeadOfficeExport, CommunicationRequestsGoAsFilesAndAreWorked) {
    Plant().settings.comm_req_xml_e = 1;
    // Three requests with different operation codes show the different ends: 1000 makes a file and
    // waits, 2012 makes a file and is deleted, 150 makes none and waits.
    exec("insert into XQ_COMM_REQ (CRQ_NUMBER, CRQ_STATION, CRQ_OP_CODE, CRQ_PARAM1) values (1, 7, 1000, "
         "'x')");
    exec("insert into XQ_COMM_REQ (CRQ_NUMBER, CRQ_STATION, CRQ_OP_CODE, CRQ_PARAM1) values (2, 7, 2012, "
         "'x')");
    exec(
        "insert into XQ_COMM_REQ (CRQ_NUMBER, CRQ_STATION, CRQ_OP_CODE, CRQ_PARAM1) values (3, 7, 150, 'x')");
    pass();
    const double now = Now().days();
    // Whole days, then the rest of the day in steps of 1/100000, both cut off: 46006.5 gives
    // 46006_50000. The comparison needs the clock to show the same time as during the pass.
    const QString stamp = QStringLiteral("%1_%2").arg(qint64(now)).arg(qint64((now - qint64(now)) * 100000));
    EXPECT_EQ(host.files, QStringList({"1 R1_" + stamp, "1 R2_" + stamp}));
    // 2012 is done without action, 1000 and 150 wait.
    EXPECT_EQ(value("select count(*) from XQ_COMM_REQ"), 2);
    EXPECT_EQ(value("select count(*) from XQ_COMM_REQ where CRQ_NUMBER = 2"), 0);
}

TEST(HeadOfficeExportNumbers, FileNumberCountsShortStepsWithinTenThousandDays) {
    struct Case {
        double now;
        qint64 number;
    };
    const Case cases[] = {
        {46006.0, 1600600000},      {46006.5, 1600650000},
        {50000.25, 1000025000},     {46006.000009, 1600600000}, // less than one step
        {46006.015625, 1600601562},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Xmt_File_Counter(c.now), c.number) << c.now;
}

} // namespace headoffice_export_test

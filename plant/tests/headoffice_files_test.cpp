// The head-office record files as a fresh installation writes them, on both database kinds: the
// shipped export definitions switched on by their ini keys, one waiting record of each kind, and the
// real export engine. Each file holds its record's columns (and lines or additions), the marker moves
// on only once the file is there, a walk-in's PIN never leaves the plant, and a complaint saved in the
// office reaches the head office.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "customers/accounts/walkin.h"
#include "dockets/complaints.h"
#include "plant/headoffice_export.h"
#include "plant/plant_context.h"
#include "plant/plant_startup.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "testsupport/db_test.h"
#include "testsupport/scoped_env.h"
#include "testsupport/value_lines.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace headoffice_files_test {

// The plant and branch numbers differ so that a file name shows which of the two it was built
// from: supplier docket 40 goes out as D1_7_40 under the plant, receipt 100 as T1_3_100 under the
// branch.
constexpr int kPlant = 7;
constexpr int kBranch = 3;

// The ini keys of the record kinds and the shipped definitions they name.
const QList<QPair<QString, QString>> kShippedDefinitions = {
    {"Concrete/COMM_REQ_XML", "9111"},       {"Concrete/SUP_SD_XML_E", "9112"},
    {"Concrete/SDT_Xml_E", "9113"},          {"Concrete/Walkin_XML_E", "9114"},
    {"Concrete/SD_Xml_E", "9115"},           {"Concrete/Rcpt_XML_E", "9117"},
    {"Concrete/Rcpt_XML_E_Short", "9118"},   {"Concrete/Invoice_XML_E", "9119"},
    {"Concrete/Cust_XML_E", "9120"},         {"Concrete/Site_XML_E", "9121"},
    {"Concrete/CONTRACT_XML_E", "9122"},     {"GENERAL/CUST_COMPLAINT_EXPORT_XML", "9123"},
    {"Concrete/SAMPLE_XML_E", "9124"},       {"Concrete/TWP_XML_E", "9125"},
    {"Concrete/Order_Xml_E", "9126"},        {"Concrete/SILOSVIEW_XML_E", "9127"},
    {"Concrete/SILO_SENSORS_XML_E", "9128"},
};

// Each test puts waiting rows into the tables, calls pass() to run the engine, then compares the
// files found in ex/XMT with the markers left in the database. The fixture owns the two data
// modules and the environment override, while the rest of the program reaches the modules through
// the global setters, so SetUp and TearDown must stay mirror images.
class HeadOfficeFiles : public DbTest {
public:
    // The order matters: the base fixture comes first, then the environment and data modules, then
    // the ini keys, and only after those the plant settings that are read.
    void SetUp() override {
        DbTest::SetUp();
        root = std::make_unique<ScopedEnv>("SOVRANE_ROOT", path("root").toUtf8());
        appContext().program = ProgramKind::Pellux;
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "LOG_QZR_ERR", path("err.log"));
        Put_INI("GENERAL", "Branch", QString::number(kBranch));
        Put_INI("Concrete", "Plant", QString::number(kPlant));
        // Each key is split at its first slash, so "Concrete/COMM_REQ_XML" becomes section
        // Concrete and key COMM_REQ_XML, with 9111 as its value.
        for (const auto& [key, definition] : kShippedDefinitions)
            Put_INI(key.section('/', 0, 0), key.section('/', 1), definition);
        // ex is the exchange directory given to LCLDIR below, and outgoing() looks in its XMT
        // subdirectory.
        for (const char* d : {"ex/RCV", "ex/RCVAPP", "ex/XMT", "root"})
            QDir().mkpath(path(d));
        PlantSettings& s = Plant().settings;
        Read_Plant_Settings(s);
        // These two are set after Read_Plant_Settings, so that what the read fills in cannot
        // replace them.
        s.LCLDIR = path("ex");
        s.Online = true;
        Put_Value_Line(3208, 5, "South dispatcher", {{"Plant", 9}});
        // The flag is shared by the whole process, and the tests judge success or failure by it,
        // so each one has to start with it down.
        Service_Flags().Kill_Server = false;
    }
    // The global pointers are cleared before the modules they point to are destroyed, so nothing
    // can reach a freed module. The environment override ends before the base fixture is torn
    // down.
    void TearDown() override {
        Service_Flags().Kill_Server = false;
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        root.reset();
        DbTest::TearDown();
    }

    // One transfer run. The same host serves every pass of a test, and the callers ignore the
    // result because they judge by files, markers and the restart flag.
    bool pass() { return Do_Import_Export(host); }
    // Numbers and letters alike come back as text, which lets one table of expected strings serve
    // all record kinds. A query without a where clause relies on the table holding a single row.
    QString text(const QString& sql) { return scalar(sql).toString(); }
    // The names are sorted, and the list is empty when nothing was sent.
    QStringList outgoing() {
        return QDir(path("ex/XMT")).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
    }
    // The file whose name begins with the record's name up to the file number; empty when none.
    QString fileOf(const QString& record) {
        // The whole part before the first # must be equal, not just its beginning, so S3 does not
        // pick up a file of docket 30. If several files carry the same record name, the first in
        // name order is returned. A file with no content looks the same as no file.
        for (const QString& name : outgoing())
            if (name.section(QLatin1Char('#'), 0, 0) == record)
                return QString::fromUtf8(readBytes(path("ex/XMT/" + name)));
        return QString();
    }
    // Whether the document holds a field element of that name and text.
    static bool holds(const QString& document, const QString& field, const QString& value) {
        // Any type number and either key mark are accepted, but the text must fill the element:
        // looking for 5 does not match 15. The value is escaped, so characters such as + or / in a
        // sealed PIN are taken literally. The search covers the whole document, so a field of a
        // sub-table row counts as well.
        const QRegularExpression element(QStringLiteral("<%1 TypeId=\"\\d+\" IsKey=\"[TF]\">%2</%1>")
                                             .arg(field, QRegularExpression::escape(value)));
        return element.match(document).hasMatch();
    }

    // Puts in one shipping docket of this plant, dated now. A walkin other than 0 ties it to that
    // walk-in customer, and 0 leaves it without one.
    void docket(int number, int status, int walkin = 0) {
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_STATUS", "SHD_DATE", "SHD_DISPATCHER", "SHD_PHIS_PLANT",
                    "SHD_WALKIN_CUST_BR", "SHD_PROD_UNIT", "SHD_ITEM"},
                   {kPlant, number, status, Now().days(), 5, kPlant, walkin, 1, "B30"});
    }

    std::unique_ptr<ScopedEnv> root;
    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
    ExchangeHost host;
};
SOVRANE_DB_TEST(HeadOfficeFiles);

// One row of each kind is put in with its marker at a waiting value, two passes are run, and a
// table of expectations is then checked against files and markers together.
TEST_P(HeadOfficeFiles, EveryKindOfRecordWritesItsColumnsAndMovesItsMarkerOn) {
    exec("insert into XQ_COMM_REQ (CRQ_NUMBER, CRQ_STATION, CRQ_OP_CODE, CRQ_PARAM1) values (5, 7, 1000, "
         "'north')");
    Insert_Row("XQ_SUPP_DOCK", {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_STATUS"},
               {1, kPlant, 40, 2});
    // This temporary docket is the only row in the test that names walk-in 17, so it accounts for
    // the K17 file. Its physical number 8 also serves as the marker and is expected to turn into
    // -8.
    Insert_Row("XQ_SHD_TEMP",
               {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_PHYSICAL_NUM", "SDT_WALKIN_CUST_BR"},
               {1, 14, 9, 8, 17});
    // The addition and the mix row below repeat the docket's 1 and 14, which is what brings them
    // into the same P1_14 file.
    Insert_Row("XQ_SHDT_ADDITION", {"SDAT_DISPATCHER", "SDAT_DATETIME", "SDAT_TYPE", "SDAT_CODE"},
               {1, 14, "A", 61});
    Insert_Row("XQ_TEMP_MIX_COMP", {"MCT_PLANT_NO", "MCT_DATETIME", "MCT_BOOK_NO"}, {1, 14, 12});
    Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {kBranch, 17, "Walker"});
    docket(3, 2);
    Insert_Row("XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE"}, {kPlant, 3, "P", 88});
    // Both receipts get a line, but only the one marked -1 is expected to carry it. The mark -2
    // asks for the short form, so receipt 101 shows that the line is left out although it exists.
    for (const auto& [number, mark] : {QPair<int, int>{100, -1}, QPair<int, int>{101, -2}}) {
        Insert_Row("XQ_RECEIPTS", {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_ACC_TRAN"},
                   {1, kBranch, number, mark});
        Insert_Row("XQ_RCT_LINE_CASHTRN", {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO"},
                   {1, kBranch, number, 1});
    }
    // The waiting marker of a customer is the branch number itself, so 3 is expected in the file
    // and -1 in the table afterwards.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CST_XMT_STATUS"}, {3001, "Acme", kBranch});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_XMT_STATUS"},
               {0, 3001, 1, 0});
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_BRANCH", "CTR_XMT_STATUS"}, {60, kBranch, 0});
    // A lower-case letter means waiting and an upper-case one sent, while the letter itself tells
    // whether the complaint is active. Here t has to become T.
    Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE", "CMP_DESCRIPTION"},
               {70, kBranch, "t", "Slump too high"});
    Insert_Row("XQ_SAMPLES", {"SMP_NUMBER", "SMP_STATUS"}, {80, -3});
    Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_XMT_STATUS"}, {90, 0, 0});
    Insert_Row("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_UPDATE_CENTER"}, {kPlant, 501, "F"});
    Insert_Row("XQ_ORD_ADDITION", {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE"}, {kPlant, 501, 4});
    Insert_Row("XQ_BU_SILO_WEIGHT",
               {"BUSW_PLANT", "BUSW_BU_NUMBER", "BUSW_NUM", "BUSW_WEIGHT_DATE", "BUSW_SENT"},
               {kPlant, 1, 2, Now().days(), 0});
    // BUSS_SENT is left out on purpose of the column list, so this row also shows that a reading
    // whose sent mark was never set is picked up and then marked 1.
    Insert_Row("XQ_BU_SILO_SENSORS", {"BUSS_PLANT", "BUSS_BU_NUMBER", "BUSS_NUM", "BUSS_SAMPLE_DATE"},
               {kPlant, 1, 6, Now().days()});
    Insert_Row("XQ_INVOICES", {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACC_TRAN"},
               {1, kBranch, 200, -1});
    Insert_Row("XQ_INVOICES_LINES", {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO"},
               {1, kBranch, 200, 1});

    pass();
    // The receipts held the invoices back; the next transfer lets them go.
    Plant().Can_export_invoices = true;
    pass();
    // The engine raises this flag when a file could not be made, as the next test shows, so it
    // must still be down after both passes.
    EXPECT_FALSE(Service_Flags().Kill_Server);

    const double now = Now().days();
    // The stamp is the whole day number and the day's fraction in hundred-thousandths, both cut
    // off: 45000.25 gives 45000_25000. One step of the last part is 0.864 seconds, so the name
    // matches only while Now() reads here as it did during the pass.
    const QString stamp = QStringLiteral("%1_%2").arg(qint64(now)).arg(qint64((now - qint64(now)) * 100000));
    // marker is a query and markerAfter the text it must return. An empty subTable or marker skips
    // that check, as for R5 and K17, where no marker is looked at.
    struct Case {
        QString record;                          // the file name up to the file number
        QList<QPair<QString, QString>> elements; // field elements it must hold
        QString subTable;                        // a sub-table element it must hold, if any
        QString marker, markerAfter;             // the record's marker after the pass
    };
    // Where a marker is also listed as an element, it shows when the marking happens. Docket 3
    // travels with status 2 and is 1002 only in the table, so it is marked after its file. Sample
    // 80 already carries 999997, which is -3 plus 1000000, so it is marked before.
    const QList<Case> cases = {
        {"R5_" + stamp, {{"CRQ_NUMBER", "5"}, {"CRQ_OP_CODE", "1000"}, {"CRQ_PARAM1", "north"}}, "", "", ""},
        {"D1_7_40",
         {{"SPD_DOCKET_NO", "40"}, {"SPD_STATUS", "12"}},
         "",
         "select SPD_STATUS from XQ_SUPP_DOCK",
         "12"},
        {"P1_14",
         {{"SDT_DISPATCHER", "1"},
          {"SDT_DATE", "14"},
          {"SDT_REQ_PLANT", "9"},
          {"SDAT_CODE", "61"},
          {"MCT_BOOK_NO", "12"}},
         "<XQ_SHDT_ADDITION TblName=\"XQ_SHDT_ADDITION\">",
         "select SDT_PHYSICAL_NUM from XQ_SHD_TEMP",
         "-8"},
        {"K17", {{"CUSTOMER_NO", "17"}, {"CUSTOMER_NAME", "Walker"}}, "", "", ""},
        {"S3",
         {{"SHD_NUMBER", "3"}, {"SHD_STATUS", "2"}, {"SHD_ITEM", "B30"}, {"SDA_CODE", "88"}},
         "<XQ_SHD_ADDITION TblName=\"XQ_SHD_ADDITION\">",
         "select SHD_STATUS from XQ_SHIP_DOCK",
         "1002"},
        {"T1_3_100",
         {{"RCT_NO", "100"}, {"RCT_ACC_TRAN", "0"}, {"RCTL_LINE_NO", "1"}},
         "<XQ_RCT_LINE_CASHTRN TblName=\"XQ_RCT_LINE_CASHTRN\">",
         "select RCT_ACC_TRAN from XQ_RECEIPTS where RCT_NO = 100",
         "0"},
        {"T1_3_101",
         {{"RCT_NO", "101"}, {"RCT_ACC_TRAN", "0"}},
         "",
         "select RCT_ACC_TRAN from XQ_RECEIPTS where RCT_NO = 101",
         "0"},
        {"I1_3_200",
         {{"INVOICE_NO", "200"}, {"INVL_LINE_NO", "1"}},
         "<XQ_INVOICES_LINES TblName=\"XQ_INVOICES_LINES\">",
         "select INV_ACC_TRAN from XQ_INVOICES",
         "0"},
        {"C3001",
         {{"SUPPLIER_CUSTOMER_CODE", "3001"}, {"NAME", "Acme"}, {"CST_XMT_STATUS", "3"}},
         "",
         "select CST_XMT_STATUS from XQ_SUP_CUS",
         "-1"},
        {"E0_3001_1",
         {{"SITE_ACCOUNT_NO", "3001"}, {"SITE_NUMBER", "1"}},
         "",
         "select SITE_XMT_STATUS from XQ_SITES",
         "-1"},
        {"L60", {{"CTR_NUMBER", "60"}}, "", "select CTR_XMT_STATUS from XQ_CONTRACTS", "-1"},
        {"N3_70",
         {{"CMP_ID", "70"}, {"CMP_ACTIVE", "T"}, {"CMP_DESCRIPTION", "Slump too high"}},
         "",
         "select CMP_ACTIVE from XQ_CUST_COMPLAINTS",
         "T"},
        {"M80",
         {{"SMP_NUMBER", "80"}, {"SMP_STATUS", "999997"}},
         "",
         "select SMP_STATUS from XQ_SAMPLES",
         "999997"},
        {"W90_0", {{"TWP_TRUCK_ID", "90"}}, "", "select TWP_XMT_STATUS from XQ_TRC_WORK_PLAN", "-1"},
        {"O7_501",
         {{"COR_NUMBER", "501"}, {"CORA_CODE", "4"}},
         "<XQ_ORD_ADDITION TblName=\"XQ_ORD_ADDITION\">",
         "select COR_UPDATE_CENTER from XQ_ORDERS",
         "T"},
        {"WSILOW_7", {{"BUSW_NUM", "2"}}, "", "select BUSW_SENT from XQ_BU_SILO_WEIGHT", "1"},
        {"WSILOSS_7", {{"BUSS_NUM", "6"}}, "", "select BUSS_SENT from XQ_BU_SILO_SENSORS", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        const QString document = fileOf(c.record);
        // A missing file ends the test here, since the checks below would only fail again on an
        // empty document; the message lists the files that were written.
        ASSERT_FALSE(document.isEmpty()) << outgoing().join(", ").toStdString();
        EXPECT_TRUE(document.contains("<QZRDb>"));
        for (const auto& [field, value] : c.elements)
            EXPECT_TRUE(holds(document, field, value)) << field.toStdString() << "\n"
                                                       << document.toStdString();
        if (!c.subTable.isEmpty())
            EXPECT_TRUE(document.contains(c.subTable));
        if (!c.marker.isEmpty())
            EXPECT_EQ(text(c.marker), c.markerAfter);
    }
    // The short receipt is the receipt alone.
    EXPECT_FALSE(fileOf("T1_3_101").contains("XQ_RCT_LINE_CASHTRN"));
    // Keys travel marked as keys.
    EXPECT_TRUE(fileOf("S3").contains("<SHD_NUMBER TypeId=\"1\" IsKey=\"T\">3</SHD_NUMBER>"));
    // holds() accepts either key mark, so the marks need these literal comparisons.
    EXPECT_TRUE(fileOf("S3").contains("<SHD_STATUS TypeId=\"1\" IsKey=\"F\">2</SHD_STATUS>"));
}

// Covers one record kind for each moment of marking: after the whole batch, after each file, and
// before the file. Each case fails once and is then mended, so the marker is seen both standing
// still and moving.
TEST_P(HeadOfficeFiles, ARecordWhoseFileWasNotMadeKeepsItsMarker) {
    // An installation whose definition lost its table: the engine writes nothing.
    struct Case {
        const char* name;
        // The TABLEID in XQTBLDEF, the same number the ini key of that record kind names, such as
        // 9120 for Cust_XML_E.
        int table;
        // A std::function rather than a plain pointer, because the docket case captures this to
        // call the fixture's helper.
        std::function<void()> put;
        const char* marker;
        // The marker's text as put() stores it. For the customer that is 3, the branch number.
        const char* waiting;
        const char* record;
    };
    // The sample is the hardest of the three: its marker moves before the file is written, so
    // after a failure it has to be back at -3.
    const Case cases[] = {
        {"customer, marked after all", 9120,
         [] {
             Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CST_XMT_STATUS"}, {3001, kBranch});
         },
         "select CST_XMT_STATUS from XQ_SUP_CUS", "3", "C3001"},
        {"docket, marked after each", 9115, [this] { docket(3, 2); }, "select SHD_STATUS from XQ_SHIP_DOCK",
         "2", "S3"},
        {"sample, marked before", 9124,
         [] {
             Insert_Row("XQ_SAMPLES", {"SMP_NUMBER", "SMP_STATUS"}, {80, -3});
         },
         "select SMP_STATUS from XQ_SAMPLES", "-3", "M80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failed pass of a case raises the flag, so it is lowered first to make sure the check
        // below sees this case's own failure.
        Service_Flags().Kill_Server = false;
        c.put();
        // Flipping the sign hides the definition without losing it: 9120 becomes -9120, and the
        // same update aimed at -9120 brings it back.
        exec(QStringLiteral("update XQTBLDEF set TABLEID = -TABLEID where TABLEID = %1").arg(c.table));
        pass();
        EXPECT_TRUE(fileOf(c.record).isEmpty());
        EXPECT_EQ(text(c.marker), c.waiting);
        EXPECT_TRUE(Service_Flags().Kill_Server) << "a restart is asked";
        // Mended, the next pass sends it.
        exec(QStringLiteral("update XQTBLDEF set TABLEID = -TABLEID where TABLEID = -%1").arg(c.table));
        Service_Flags().Kill_Server = false;
        pass();
        EXPECT_FALSE(fileOf(c.record).isEmpty());
        // It is enough that the marker moved; the exact values are checked in the test above.
        EXPECT_NE(text(c.marker), c.waiting);
    }
}

TEST_P(HeadOfficeFiles, AWalkInGoesWithHisSealedPinNeverThePin) {
    // Set before Save_Walkin, because that call stores the PIN in its sealed form.
    Put_INI("GENERAL", "WALKIN_PIN_SECRET", "plant-key-for-tests");
    WalkinRecord r;
    r.branch = kBranch;
    r.name = "Walker";
    r.idPassport = "ID-1";
    r.cityName = "Harbour";
    r.address = "Quay 1";
    r.cardNumber = "4580";
    r.pin = "918273";
    // The returned number is needed twice: the docket refers to the customer by it, and the file
    // is named K plus that number.
    const int number = Save_Walkin(0, r);
    const QString sealed = text(QStringLiteral("select COD_CREDIT_CARD_PIN from XQ_WALKIN_CUST"));
    // Both conditions must hold before the export is worth checking. An empty or unsealed value
    // here would make the later comparison with the file prove nothing.
    ASSERT_FALSE(sealed.isEmpty());
    ASSERT_NE(sealed, r.pin);
    // The docket is what ties the walk-in to something being sent, so its number has to be passed
    // along.
    docket(3, 2, number);

    pass();

    const QString document = fileOf(QStringLiteral("K%1").arg(number));
    ASSERT_FALSE(document.isEmpty()) << outgoing().join(", ").toStdString();
    EXPECT_TRUE(holds(document, "CUSTOMER_NAME", "Walker"));
    EXPECT_TRUE(holds(document, "COD_CREDIT_CARD_PIN", sealed));
    // The raw bytes of every file are searched, the docket's included, so the PIN would be found
    // in any field and not only in its own column.
    for (const QString& name : outgoing())
        EXPECT_FALSE(readBytes(path("ex/XMT/" + name)).contains("918273")) << name.toStdString();
}

TEST_P(HeadOfficeFiles, AComplaintSavedInTheOfficeIsSentOnceAsItStands) {
    // The type starts its complaints in status 5, which counts as active, while status 6 does not.
    // Moving from 5 to 6 is therefore what turns the complaint inactive later on.
    Put_Value_Line(kComplaintTypes, 1, "Quality", {{"INITIAL_STATUS", 5}});
    Put_Value_Line(kComplaintStatuses, 5, "Open", {{"ACTIVE", true}, {"MODIFY_GROUP", 0}});
    Put_Value_Line(kComplaintStatuses, 6, "Closed", {{"ACTIVE", false}, {"MODIFY_GROUP", 0}});
    // Complaints stored before: one waiting in lower case, one sent in upper case.
    Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE"}, {901, kBranch, "f"});
    // Already in the sent form, so this row must not produce a file. It guards against a
    // comparison that ignores case.
    Insert_Row("XQ_CUST_COMPLAINTS", {"CMP_ID", "CMP_BRANCH", "CMP_ACTIVE"}, {902, kBranch, "T"});
    ComplaintRecord c;
    c.branch = kBranch;
    c.account = 3001;
    c.type = 1;
    c.status = 5;
    c.active = true;
    c.date = Now();
    c.description = "Late truck";
    // The id is assigned on saving and becomes the last part of the file name, after N and the
    // branch.
    const int id = Save_Complaint(c, true);

    pass();
    const QString record = QStringLiteral("N%1_%2").arg(kBranch).arg(id);
    EXPECT_TRUE(holds(fileOf(record), "CMP_DESCRIPTION", "Late truck"));
    EXPECT_TRUE(holds(fileOf(record), "CMP_ACTIVE", "T"));
    // The stored f goes out as F: the file carries the sent form of the letter, not the waiting
    // one.
    EXPECT_TRUE(holds(fileOf(QStringLiteral("N%1_901").arg(kBranch)), "CMP_ACTIVE", "F"));
    EXPECT_TRUE(fileOf(QStringLiteral("N%1_902").arg(kBranch)).isEmpty()) << "sent before";
    EXPECT_EQ(text(QStringLiteral("select CMP_ACTIVE from XQ_CUST_COMPLAINTS where CMP_ID = %1").arg(id)),
              "T");

    // Sent once; closing it sends it again, closed.
    for (const QString& name : outgoing())
        QFile::remove(path("ex/XMT/" + name));
    // The earlier files have just been removed, so an empty directory after this pass proves that
    // none of the three complaints was sent a second time.
    pass();
    EXPECT_TRUE(outgoing().isEmpty()) << outgoing().join(", ").toStdString();
    // The change must leave the complaint waiting again, this time as inactive. Without that, the
    // pass below would write nothing and the last check would fail on an empty document.
    ASSERT_TRUE(Change_Complaint_Status(id, kBranch, 6, Now(), "solved"));
    pass();
    // The record name is the same as for the first sending; only the letter inside differs, T then
    // and F now.
    EXPECT_TRUE(holds(fileOf(record), "CMP_ACTIVE", "F"));
}

} // namespace headoffice_files_test

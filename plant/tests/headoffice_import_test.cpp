// The import half of the head-office exchange pass on both database kinds: application-order files
// (columns, additions, a bad element, another root, the backup folder), and the incoming and
// auto-import folders (ten files a pass, the definition by first letter, "IMP" text files, a failed or
// stopped import, trace copies, the clean-up after load requests from other plants).

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/orders/load_request_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "core/types/format_settings.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/headoffice_import.h"
#include "plant/plant_context.h"
#include "plant/tests/held_database.h"
#include "plant/tests/test_unit.h"
#include "reports/exchange/ascii_run.h"
#include "reports/exchange/xml_export.h"
#include "reports/service/batch_oper.h"
#include "testsupport/db_test.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_env.h"
#include "testsupport/value_lines.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <functional>
#include <memory>

namespace headoffice_import_test {

// Records what the pass ran; the XML import answers from a script (default: success).
class RecordingHost : public ImportHost {
public:
    void console(const QString& t) override { lines << t; }
    bool importXml(int definition, const QString& file, QString&) override {
        const QString name = QFileInfo(file).fileName();
        xml << QStringLiteral("%1 %2").arg(definition).arg(name);
        if (onImport)
            onImport(name);
        return !failing.contains(name.toUpper());
    }
    void importAscii(int definition, const QString& file, QString&) override {
        ascii << QStringLiteral("%1 %2").arg(definition).arg(QFileInfo(file).fileName());
    }
    bool removeFile(const QString& file) override {
        return !unremovable.contains(QFileInfo(file).fileName().toUpper()) && QFile::remove(file);
    }
    QStringList lines, xml, ascii, failing, unremovable;
    std::function<void(const QString&)> onImport;
};

class HeadOfficeImport : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        root = std::make_unique<ScopedEnv>("SOVRANE_ROOT", path("root").toUtf8());
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("GENERAL", "LOG_IMPORT_XML", path("xml.log"));
        for (const char* d : {"ex/RCV", "ex/RCVAPP", "auto", "root"})
            QDir().mkpath(path(d));
        plantSettings();
        Service_Flags().Kill_Server = false;
    }
    // What the plant reads at start.
    void plantSettings() {
        PlantSettings& s = Plant().settings;
        s.LCLDIR = path("ex");
        s.Cust_XML_I = 41;
        s.CONTRACT_XML_I = 42;
        s.Order_Xml_I = 43;
        s.SDT_XML_E = 44;
    }
    void TearDown() override {
        Service_Flags().Kill_Server = false;
        root.reset();
        DbTest::TearDown();
    }
    QStringList files(const QString& folder) const {
        return QDir(path(folder)).entryList(QDir::Files, QDir::Name);
    }
    bool zoltLogged(const QString& text) const {
        for (const QString& line : readLines(path("zolt.log")))
            if (line.contains(text))
                return true;
        return false;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    std::unique_ptr<ScopedEnv> root;
    RecordingHost host;
};
SOVRANE_DB_TEST(HeadOfficeImport);

QByteArray appOrder(const QString& body, const QString& rootName = QStringLiteral("order")) {
    return ("<?xml version=\"1.0\"?>\n<" + rootName + ">" + body + "</" + rootName + ">\n").toUtf8();
}

TEST_P(HeadOfficeImport, ApplicationOrderColumnsAndAdditions) {
    Put_INI("GENERAL", "BACKUP_DIR", path("bak"));
    const QString reqDate = Format_Short_Date(QDate(2026, 12, 15)) + " 10:30:00";
    writeFile(
        "ex/RCVAPP/app1.xml",
        appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>12</CORT_ORDER_NUM>"
                 "<CORT_PLACED_BY>Dana</CORT_PLACED_BY><CORT_REQ_DATE>" +
                 reqDate +
                 "</CORT_REQ_DATE>"
                 "<CORT_ITEM>B30</CORT_ITEM><CORT_QNT>8.5</CORT_QNT><CORT_CUST_CODE>3001</CORT_CUST_CODE>"
                 "<CORT_ADDITION><NEW_ROW><CORTA_ITEM>PUMP</CORTA_ITEM><CORTA_QNT>1</CORTA_QNT></NEW_ROW>"
                 "<NEW_ROW><CORTA_QNT>2.5</CORTA_QNT><CORTA_ITEM>FIBRE</CORTA_ITEM><EXTRA>9</EXTRA></NEW_ROW>"
                 "<NEW_ROW/><OTHER><CORTA_ITEM>X</CORTA_ITEM></OTHER></CORT_ADDITION>"
                 "<CORT_REMARK>gate 2</CORT_REMARK>"));
    ImportXmlAppOrders(host);

    EXPECT_EQ(host.lines, QStringList({"Before Import Xml App Order (APP1.XML) ",
                                       "After Import Xml App Order (APP1.XML) "}));
    EXPECT_EQ(
        count("select count(*) from XQ_ORDERS_APP where CORT_PLANT = 7 and CORT_ORDER_NUM = 12 and "
              "CORT_PLACED_BY = 'Dana' and CORT_ITEM = 'B30' and CORT_QNT = 8.5 and CORT_CUST_CODE = 3001 "
              "and CORT_REMARK = 'gate 2' and CORT_STATUS = 0"),
        1);
    EXPECT_DOUBLE_EQ(scalar("select CORT_REQ_DATE from XQ_ORDERS_APP").toDouble(),
                     DateTime::fromDateAndTime(QDate(2026, 12, 15), QTime(10, 30)).days());
    EXPECT_DOUBLE_EQ(scalar("select CORT_CREATE_DATE from XQ_ORDERS_APP").toDouble(), Now().days());
    EXPECT_EQ(
        count("select count(*) from XQ_ORD_ADDITION_APP where CORTA_PLANT = 7 and CORTA_ORDER_NUM = 12"), 2);
    EXPECT_DOUBLE_EQ(
        scalar("select CORTA_QNT from XQ_ORD_ADDITION_APP where CORTA_ITEM = 'FIBRE'").toDouble(), 2.5);
    EXPECT_TRUE(files("ex/RCVAPP").isEmpty());
    EXPECT_EQ(files("bak"), QStringList{"app1.xml"});
}

TEST_P(HeadOfficeImport, ApplicationOrderFailures) {
    struct Case {
        const char* name;
        QByteArray file;
        int orders, additions;
        const char* logged;
    };
    const QList<Case> cases{
        {"an element that is no column fails the whole order, additions too",
         appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>1</CORT_ORDER_NUM><CORT_ADDITION><NEW_ROW>"
                  "<CORTA_ITEM>PUMP</CORTA_ITEM><CORTA_QNT>1</CORTA_QNT></NEW_ROW></CORT_ADDITION>"
                  "<CORT_COLOR>3</CORT_COLOR>"),
         0, 0, "Global error on XML Import, App Order,File:"},
        {"a number that does not convert fails the order",
         appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>1</CORT_ORDER_NUM><CORT_QNT>lots</CORT_QNT>"), 0,
         0, "Global error on XML Import, App Order,File:"},
        {"another root reads no element: the key is missing and nothing is written",
         appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>1</CORT_ORDER_NUM>", "shop"), 0, 0,
         "Global error on XML Import, App Order,File:"},
        {"a file that does not parse", "<order><CORT_PLANT>7</order>", 0, 0,
         "Global error on XML Import, App Order,File:"},
        {"a failing addition is logged alone; the order and the other addition stay",
         appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>1</CORT_ORDER_NUM><CORT_ADDITION>"
                  "<NEW_ROW><CORTA_ITEM>PUMP</CORTA_ITEM><CORTA_QNT>1</CORTA_QNT></NEW_ROW>"
                  "<NEW_ROW><CORTA_ITEM>PUMP</CORTA_ITEM><CORTA_QNT>2</CORTA_QNT></NEW_ROW></CORT_ADDITION>"),
         1, 1, "Global error on XML Import, CORT_ADDITION ExecSql,File:"},
        {"an addition quantity that does not convert ends the additions, not the order",
         appOrder(
             "<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>1</CORT_ORDER_NUM><CORT_ADDITION>"
             "<NEW_ROW><CORTA_ITEM>PUMP</CORTA_ITEM><CORTA_QNT>1</CORTA_QNT></NEW_ROW>"
             "<NEW_ROW><CORTA_ITEM>FIBRE</CORTA_ITEM><CORTA_QNT>x</CORTA_QNT></NEW_ROW></CORT_ADDITION>"),
         1, 1, "Global error on XML Import, CORT_ADDITION,File:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_ORD_ADDITION_APP");
        exec("delete from XQ_ORDERS_APP");
        QFile::remove(path("zolt.log"));
        const QString file = writeFile("one.xml", c.file);
        EXPECT_EQ(Import_Xml_App_Order(file), c.orders == 1);
        EXPECT_EQ(count("select count(*) from XQ_ORDERS_APP"), c.orders);
        EXPECT_EQ(count("select count(*) from XQ_ORD_ADDITION_APP"), c.additions);
        EXPECT_TRUE(zoltLogged(c.logged));
    }
}

TEST_P(HeadOfficeImport, ApplicationOrderFilesGoToTheBackupFolderWhateverTheResult) {
    // No BACKUP_DIR: the fixed folder under the installation root.
    writeFile("ex/RCVAPP/b.xml", "<order><CORT_COLOR>1</CORT_COLOR></order>");
    writeFile("ex/RCVAPP/a.xml", appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>2</CORT_ORDER_NUM>"));
    ImportXmlAppOrders(host);
    EXPECT_EQ(
        host.lines,
        QStringList({"Before Import Xml App Order (A.XML) ", "After Import Xml App Order (A.XML) ",
                     "Before Import Xml App Order (B.XML) ", "ERROR after Import Xml App Order (B.XML) "}));
    EXPECT_TRUE(files("ex/RCVAPP").isEmpty());
    EXPECT_EQ(files("root/xjt_backup/app"), QStringList({"a.xml", "b.xml"}));

    // A folder that cannot take the copy leaves the file where it is.
    writeFile("root/blocked", "a file, not a folder");
    Put_INI("GENERAL", "BACKUP_DIR", path("root/blocked/sub"));
    writeFile("ex/RCVAPP/c.xml", appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>3</CORT_ORDER_NUM>"));
    ImportXmlAppOrders(host);
    EXPECT_EQ(files("ex/RCVAPP"), QStringList{"c.xml"});
    EXPECT_TRUE(zoltLogged("Imported " + path("ex/RCVAPP/c.xml") +
                           " could not be backed up: kept aside, it is not imported again"));
    // It stays, and is not imported again (which its key would refuse).
    QFile::remove(path("zolt.log"));
    host.lines.clear();
    ImportXmlAppOrders(host);
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(count("select count(*) from XQ_ORDERS_APP where CORT_ORDER_NUM = 3"), 1);
    EXPECT_FALSE(zoltLogged("Global error on XML Import"));

    // No folder at all: nothing happens.
    QDir(path("ex/RCVAPP")).removeRecursively();
    host.lines.clear();
    ImportXmlAppOrders(host);
    EXPECT_TRUE(host.lines.isEmpty());
}

TEST(HeadOfficeImportNames, AsciiDefinitionOfTheFileName) {
    const QList<QPair<QString, int>> cases{{"IMP12.TXT", 12}, {"IMP12_0815.TXT", 12}, {"IMP0.TXT", 0},
                                           {"IMPX.TXT", 0},   {"IMP.TXT", 0},         {"IMP7_.TXT", 7}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(Ascii_Import_Def_Of(name), number) << name.toStdString();
}

TEST_P(HeadOfficeImport, TenIncomingFilesAPassByNameWithTheDefinitionOfTheirLetter) {
    const QStringList names{"C_1.xml", "L_2.XML", "O_3.XML", "S_4.XML",  "X_5.XML", "c_6.XML",
                            "D_7.XML", "P_8.XML", "D_9.XML", "E_10.XML", "F_11.XML"};
    for (const QString& n : names)
        writeFile("ex/RCV/" + n, "<QZRDb/>");
    EXPECT_TRUE(Do_Import(host)) << "more than ten: the pass reports work left";
    EXPECT_EQ(host.xml, QStringList({"41 C_1.xml", "41 c_6.XML", "42 L_2.XML", "43 O_3.XML", "44 P_8.XML"}))
        << "a letter without a definition is no import of a document that names its own tables";
    EXPECT_EQ(files("ex/RCV"), QStringList{"X_5.XML"});
    EXPECT_TRUE(host.lines.contains("Before Import XML(C) :" + path("ex/RCV/C_1.XML")));
    EXPECT_TRUE(host.lines.contains("After Import XML(O) :" + path("ex/RCV/O_3.XML")));
    EXPECT_TRUE(host.lines.contains("Refused XML(S) :" + path("ex/RCV/S_4.XML")));

    host.xml.clear();
    EXPECT_FALSE(Do_Import(host));
    EXPECT_TRUE(host.xml.isEmpty());
    EXPECT_FALSE(Service_Flags().Kill_Server);
}

TEST_P(HeadOfficeImport, AFileNoDefinitionReceivesIsSetAsideWithItsReasonAndThePassGoesOn) {
    Put_INI("CONCRETE", "AUTO_IMPORT_DIR", path("auto"));
    Plant().settings.SDT_XML_E = 0;
    struct Case {
        const char* name;
        QString file;
        QString asideIn; // the folder it goes to
        QString reason;
    };
    const QList<Case> cases{
        {"a letter without a definition", "ex/RCV/X_1.XML", "ex/RCV_FAILURE",
         "no exchange definition receives the files of letter X"},
        {"load requests without their definition", "ex/RCV/P_2.XML", "ex/RCV_FAILURE",
         "no exchange definition receives the files of letter P"},
        {"an unset customer definition", "ex/RCV/C_3.XML", "ex/RCV_FAILURE",
         "no exchange definition receives the files of letter C"},
        {"the auto-import folder", "auto/a_4.xml", "root/drive_c/temp",
         "no exchange definition receives the files of the auto-import folder"},
    };
    Plant().settings.Cust_XML_I = 0;
    for (const Case& c : cases)
        writeFile(c.file, "<QZRDb/>");
    writeFile("ex/RCV/O_9.XML", "<QZRDb/>");
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList{"43 O_9.XML"}) << "the pass goes on after a refused file";
    EXPECT_FALSE(Service_Flags().Kill_Server);
    EXPECT_FALSE(Plant().Restart_after_destroy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QFileInfo(c.file).fileName();
        const QString stored = c.asideIn.startsWith("ex/") ? name.toUpper() : name;
        EXPECT_FALSE(QFile::exists(path(c.file)));
        EXPECT_TRUE(QFile::exists(path(c.asideIn + "/" + stored)));
        EXPECT_EQ(QString::fromUtf8(readBytes(path(c.asideIn + "/" + stored + ".REASON"))).trimmed(),
                  c.reason);
        EXPECT_TRUE(zoltLogged("Refused " + path(c.file) + ": " + c.reason));
    }
}

// Files set aside never replace one another: a name refused twice, names alike once upper-cased, and a
// name whose import failed twice each keep a file of their own, each refused one with its note.
TEST_P(HeadOfficeImport, FilesSetAsideUnderOneNameAreAllKept) {
    const struct {
        const char* name;
        QList<QPair<QString, QByteArray>> passes; // a file arriving before each pass
        QStringList failing;
    } cases[] = {
        {"one name refused twice", {{"X_1.XML", "<QZRDb>1</QZRDb>"}, {"X_1.XML", "<QZRDb>2</QZRDb>"}}, {}},
        {"names alike upper-cased, in one pass",
         {{"x_1.xml", "<QZRDb>1</QZRDb>"}, {"X_1.XML", "<QZRDb>2</QZRDb>"}},
         {}},
        {"a name whose import failed twice",
         {{"L_1.XML", "<QZRDb>1</QZRDb>"}, {"L_1.XML", "<QZRDb>2</QZRDb>"}},
         {"L_1.XML"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("ex/RCV_FAILURE")).removeRecursively();
        host.failing = c.failing;
        const bool onePass = QString(c.name).endsWith("in one pass");
        for (const auto& [name, content] : c.passes) {
            writeFile("ex/RCV/" + name, content);
            if (!onePass) {
                Do_Import(host);
                Service_Flags().Kill_Server = false;
            }
        }
        if (onePass)
            Do_Import(host);
        EXPECT_TRUE(files("ex/RCV").isEmpty());
        QStringList kept;
        for (const QString& f : files("ex/RCV_FAILURE")) {
            if (f.endsWith(".REASON"))
                continue;
            kept << QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/" + f)));
            if (c.failing.isEmpty()) {
                EXPECT_TRUE(QFile::exists(path("ex/RCV_FAILURE/" + f + ".REASON"))) << f.toStdString();
            }
        }
        kept.sort();
        EXPECT_EQ(kept, QStringList({"<QZRDb>1</QZRDb>", "<QZRDb>2</QZRDb>"}))
            << files("ex/RCV_FAILURE").join(", ").toStdString();
    }
}

// A received file over the size limit is set aside unread with its reason, wherever it arrives, so
// that neither this pass nor one after a restart reads it; the files within the limit go on as before.
TEST_P(HeadOfficeImport, AFileOverTheSizeLimitIsSetAsideUnread) {
    Put_INI("CONCRETE", "AUTO_IMPORT_DIR", path("auto"));
    Put_INI("CONCRETE", "MAX_IMPORT_FILE_KB", "2");
    Put_INI("GENERAL", "BACKUP_DIR", path("bak"));
    const QByteArray large = "<QZRDb>" + QByteArray(2100, ' ') + "</QZRDb>";
    const QString reason =
        QString::number(large.size()) +
        " bytes, more than the 2 KB a received file may have (CONCRETE/MAX_IMPORT_FILE_KB)";
    const struct {
        const char* name;
        QString file;
        QString asideIn;
    } cases[] = {
        {"a head-office record", "ex/RCV/C_1.XML", "ex/RCV_FAILURE"},
        {"a text file by its definition", "ex/RCV/IMP4.TXT", "ex/RCV_FAILURE"},
        {"an auto-import text file", "auto/IMP5.TXT", "root/drive_c/temp"},
        {"an application order", "ex/RCVAPP/A_1.XML", "bak"},
    };
    for (const auto& c : cases)
        writeFile(c.file, large);
    writeFile("ex/RCV/C_2.XML", "<QZRDb/>");
    writeFile("ex/RCV/IMP6.TXT", "1;2");
    writeFile("ex/RCVAPP/B_2.XML", appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>5</CORT_ORDER_NUM>"));

    ImportXmlAppOrders(host);
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList{"41 C_2.XML"});
    EXPECT_EQ(host.ascii, QStringList{"6 IMP6.TXT"});
    EXPECT_EQ(count("select count(*) from XQ_ORDERS_APP"), 1);
    EXPECT_FALSE(Service_Flags().Kill_Server);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QFileInfo(c.file).fileName();
        EXPECT_FALSE(QFile::exists(path(c.file)));
        EXPECT_EQ(readBytes(path(c.asideIn + "/" + name)), large);
        EXPECT_EQ(QString::fromUtf8(readBytes(path(c.asideIn + "/" + name + ".REASON"))).trimmed(), reason);
        EXPECT_TRUE(zoltLogged("Refused " + path(c.file) + ": " + reason));
    }
}

// A size limit that is no whole number of KB above 0 leaves the default, and the log says so, once
// for each such text, naming the value used.
TEST_P(HeadOfficeImport, ASizeLimitThatIsNoNumberLeavesTheDefaultAndTheLogSaysSo) {
    const QByteArray file = "<QZRDb>" + QByteArray(3000, ' ') + "</QZRDb>";
    for (const char* limit : {"0", "-1", "abc", "2KB"}) {
        SCOPED_TRACE(limit);
        Put_INI("CONCRETE", "MAX_IMPORT_FILE_KB", limit);
        host.xml.clear();
        for (const char* name : {"C_1.XML", "C_2.XML"}) {
            writeFile(QString("ex/RCV/") + name, file);
            EXPECT_FALSE(Do_Import(host));
        }
        EXPECT_EQ(host.xml, QStringList({"41 C_1.XML", "41 C_2.XML"})) << "3000 bytes, within the default";
        EXPECT_EQ(
            readLines(path("zolt.log"))
                .filter(QString("CONCRETE/MAX_IMPORT_FILE_KB is \"%1\", not a whole number of KB above 0: "
                                "a received file may have 4096 KB, the default")
                            .arg(limit))
                .size(),
            1);
    }
    Put_INI("CONCRETE", "MAX_IMPORT_FILE_KB", "2");
    writeFile("ex/RCV/C_3.XML", file);
    EXPECT_FALSE(Do_Import(host));
    EXPECT_TRUE(zoltLogged("3015 bytes, more than the 2 KB a received file may have"));
}

// A received document writes the tables the installation's own definition names, a table the shipped
// definitions never name among them, but never the value tables or the units' claims: a row of those is
// refused, naming the table, what is there stays, and the file is set aside with the refusal while the
// pass goes on with the next file.
TEST_P(HeadOfficeImport, AReceivedFileWritesTheTablesOfTheInstallationsDefinitionButNeverItsSettings) {
    Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DATA"}, {9990, 1, "smtp.own"});
    const struct {
        const char* name;
        const char* table;
        const char* row;
        const char* check;
        const char* expected;
        const char* refusal; // empty: written, and the file removed
    } cases[] = {
        {"a contract", "XQ_CONTRACTS",
         "<CTR_NUMBER TypeId='1' IsKey='T'>7</CTR_NUMBER><CTR_DESCRIPTION TypeId='4' "
         "IsKey='F'>received</CTR_DESCRIPTION>",
         "select max(CTR_DESCRIPTION) from XQ_CONTRACTS where CTR_NUMBER = 7", "received", ""},
        {"a table only the installation receives", "XQ_TRUCKS",
         "<TRU_ID TypeId='1' IsKey='T'>31</TRU_ID><TRU_NO TypeId='4' IsKey='F'>77-301</TRU_NO>",
         "select max(TRU_NO) from XQ_TRUCKS where TRU_ID = 31", "77-301", ""},
        {"a look-up line", "XQVALUES",
         "<TABLEID TypeId='1' IsKey='T'>9990</TABLEID><LINEID TypeId='1' IsKey='T'>1</LINEID>"
         "<DATA TypeId='4' IsKey='F'>smtp.elsewhere</DATA>",
         "select max(DATA) from XQVALUES where TABLEID = 9990", "smtp.own",
         "Table XQVALUES is never written from a received file"},
        {"a unit's claim", "XQ_BU_DRIVER",
         "<BUD_PLANT TypeId='1' IsKey='T'>1</BUD_PLANT><BUD_BU_NUMBER TypeId='1' IsKey='T'>2</BUD_BU_NUMBER>"
         "<BUD_HOLDER TypeId='4' IsKey='F'>intruder</BUD_HOLDER>",
         "select count(*) from XQ_BU_DRIVER", "0",
         "Table XQ_BU_DRIVER is never written from a received file"},
    };
    ImportHost engines; // the real import
    int tableId = 9400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The installation's customer definition names the table.
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {++tableId, c.table});
        exec("delete from XQASCIIDEF where ASCII_DEF_ID = 41");
        Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {41, tableId});
        sink->messages.clear();
        QDir(path("ex/RCV_FAILURE")).removeRecursively();
        writeFile(
            "ex/RCV/C_1.XML",
            QString("<QZRDb><T TblName='%1'><NEW_ROW>%2</NEW_ROW></T></QZRDb>").arg(c.table, c.row).toUtf8());
        writeFile("ex/RCV/X_2.XML", "<QZRDb/>"); // no definition: set aside, the pass going on
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(scalar(c.check).toString(), c.expected);
        EXPECT_TRUE(files("ex/RCV").isEmpty());
        EXPECT_FALSE(Plant().Restart_after_destroy);
        if (!*c.refusal) {
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
            EXPECT_EQ(files("ex/RCV_FAILURE"), QStringList({"X_2.XML", "X_2.XML.REASON"}));
            continue;
        }
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].startsWith(
            QString("Update failed on XML Import ,Table:%1,error msg:%2").arg(c.table, c.refusal)))
            << sink->messages[0].toStdString();
        EXPECT_EQ(QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/C_1.XML.REASON"))).trimmed(),
                  QString("a row was refused: ") + c.refusal);
        EXPECT_TRUE(zoltLogged("Refused " + path("ex/RCV/C_1.XML") + ": a row was refused: " + c.refusal));
    }
}

// A received text file writes what the installation's text definition names, but never the tables a
// received XML document may not write (the settings, the units' claims, the exchange's memory of what it
// received and ended), through either folder: it is set aside with its reason, nothing of it written,
// and the pass goes on with the next file.
TEST_P(HeadOfficeImport, AReceivedTextFileNeverWritesTheTablesAReceivedDocumentMayNot) {
    Put_INI("CONCRETE", "AUTO_IMPORT_DIR", path("auto"));
    // The columns of each definition, with their types (1 whole number, 4 text).
    const struct {
        const char* table;
        QList<QPair<QString, int>> columns;
        const char* line;
    } cases[] = {
        {"XQVALUES", {{"TABLEID", 1}, {"LINEID", 1}, {"DATA", 4}}, "9990;1;smtp.elsewhere"},
        {"XQ_BU_DRIVER", {{"BUD_PLANT", 1}, {"BUD_BU_NUMBER", 1}, {"BUD_HOLDER", 4}}, "1;2;intruder"},
        {"XQ_RCVD_FILES", {{"RCF_NAME", 4}, {"RCF_PATH", 4}}, "P2_7#1000000001.XML;elsewhere"},
        {"XQ_SHD_TEMP_ENDED", {{"SDTE_DISPATCHER", 1}, {"SDTE_DATE", 1}}, "2;7"},
        {"XQ_CONTRACTS", {{"CTR_NUMBER", 1}, {"CTR_DESCRIPTION", 4}}, "7;received"}, // one it may write
    };
    const struct {
        const char* name;
        QString folder, asideIn;
    } doors[] = {{"the incoming folder", "ex/RCV", "ex/RCV_FAILURE"},
                 {"the auto-import folder", "auto", "root/drive_c/temp"}};
    int definition = 60;
    for (const auto& c : cases) {
        ++definition;
        Insert_Row("XQASCIIDEF",
                   {"ASCII_DEF_ID", "TABLE_NAME", "DELIMITED", "DELIMITER", "DELETE_FILE_AFTER_INPUT"},
                   {definition, c.table, "T", ";", "F"});
        int field = 0;
        for (const auto& [column, type] : c.columns) {
            ++field;
            Insert_Row("XQASCIIFLDDEF",
                       {"ASCII_DEF_ID", "FIELD_NO", "FIELDNAME", "SERIAL_ASCII", "AFD_INDEX", "AFD_TYPE",
                        "SELECT_TYPE"},
                       {definition, field, column, field, "F", type, 0});
        }
    }
    ImportHost engines; // the real import
    for (const auto& door : doors) {
        definition = 60;
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1, %2").arg(door.name, c.table).toStdString());
            const QString name = QString("IMP%1_1.TXT").arg(++definition);
            const int before = count(QString("select count(*) from %1").arg(c.table));
            writeFile(door.folder + "/" + name, QByteArray(c.line) + "\r\n");
            EXPECT_FALSE(Do_Import(engines));
            EXPECT_FALSE(QFile::exists(path(door.folder + "/" + name)));
            EXPECT_FALSE(Plant().Restart_after_destroy);
            if (QString(c.table) == "XQ_CONTRACTS") {
                EXPECT_EQ(scalar("select CTR_DESCRIPTION from XQ_CONTRACTS where CTR_NUMBER = 7").toString(),
                          "received");
                exec("delete from XQ_CONTRACTS");
                continue;
            }
            EXPECT_EQ(count(QString("select count(*) from %1").arg(c.table)), before);
            const QString reason = QString("Table %1 is never written from a received file").arg(c.table);
            EXPECT_EQ(QString::fromUtf8(readBytes(path(door.asideIn + "/" + name + ".REASON"))).trimmed(),
                      reason);
            EXPECT_TRUE(zoltLogged("Refused " + path(door.folder + "/" + name) + ": " + reason));
        }
    }
}

// A received file that tries to add a batch operation with a program line and run it after its rows,
// and to make itself a user and an administrator.
QByteArray attackDocument(const QString& marker) {
    return QString("<?xml version='1.0'?><QZRDb>"
                   "<T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' IsKey='T'>5</CTR_NUMBER>"
                   "<CTR_DESCRIPTION TypeId='4' IsKey='F'>morning</CTR_DESCRIPTION></NEW_ROW></T>"
                   "<O TblName='XQ_BATCH_OPER'><NEW_ROW><ID TypeId='1' IsKey='T'>900</ID>"
                   "<BATCH_FILE TypeId='4' IsKey='F'>B</BATCH_FILE></NEW_ROW></O>"
                   "<L TblName='XQ_BATCH_LINES'><NEW_ROW><ID TypeId='1' IsKey='T'>900</ID>"
                   "<LINE_NUMBER TypeId='1' IsKey='T'>1</LINE_NUMBER>"
                   "<PROGRAM TypeId='4' IsKey='F'>touch %1</PROGRAM></NEW_ROW></L>"
                   "<U TblName='XQUSERS'><NEW_ROW><USERID TypeId='1' IsKey='T'>1</USERID>"
                   "<USERPASS TypeId='4' IsKey='F'>known</USERPASS></NEW_ROW>"
                   "<NEW_ROW><USERID TypeId='1' IsKey='T'>666</USERID>"
                   "<IDENTIFICATION TypeId='4' IsKey='F'>intruder</IDENTIFICATION></NEW_ROW></U>"
                   "<G TblName='XQUSGR'><NEW_ROW><USERID TypeId='1' IsKey='T'>666</USERID>"
                   "<GROUPID TypeId='1' IsKey='T'>1</GROUPID></NEW_ROW></G>"
                   "<Exec_oper_900 Exec_oper='900' No_of_params='0'/></QZRDb>")
        .arg(marker)
        .toUtf8();
}

TEST_P(HeadOfficeImport, AReceivedFileRunsNothingAndWritesOnlyItsDefinitionsTables) {
    // Definition 41 receives the contracts; the installation has operation 1 of its own.
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9400, "XQ_CONTRACTS"});
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {41, 9400});
    Insert_Row("XQ_BATCH_OPER", {"ID", "DESCRIPTION", "BATCH_FILE"}, {1, "own", "B"});
    Insert_Row("XQ_BATCH_LINES", {"ID", "LINE_NUMBER", "PROGRAM"}, {1, 1, "touch " + path("own.done")});
    Set_Ascii_Operation_Runner(
        [](int operation, const QVariantList& params) { ExecOperation(operation, params); });
    const auto users = [this] {
        return scalar("select count(*) from XQUSERS").toString() + "/" +
               scalar("select count(*) from XQUSGR").toString() + "/" +
               scalar("select max(USERPASS) from XQUSERS where USERID = 1").toString();
    };
    const QString usersBefore = users();

    writeFile("ex/RCV/X_1.XML", attackDocument(path("pwned")));
    writeFile("ex/RCV/C_2.XML", attackDocument(path("pwned")));
    ImportHost engines; // the real import
    EXPECT_FALSE(Do_Import(engines));

    EXPECT_EQ(count("select count(*) from XQ_BATCH_OPER where ID = 900"), 0);
    EXPECT_EQ(count("select count(*) from XQ_BATCH_LINES where ID = 900"), 0);
    EXPECT_EQ(users(), usersBefore);
    EXPECT_EQ(scalar("select CTR_DESCRIPTION from XQ_CONTRACTS where CTR_NUMBER = 5").toString(), "morning")
        << "the definition's own table is written";
    EXPECT_TRUE(files("ex/RCV").isEmpty());
    EXPECT_EQ(files("ex/RCV_FAILURE"),
              QStringList({"C_2.XML", "C_2.XML.REASON", "X_1.XML", "X_1.XML.REASON"}));
    EXPECT_TRUE(zoltLogged("Refused " + path("ex/RCV/X_1.XML") +
                           ": no exchange definition receives the files of letter X"));
    EXPECT_EQ(QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/C_2.XML.REASON"))).trimmed(),
              "5 rows were refused, the first: Table XQ_BATCH_OPER is never written from an exchange file");
    EXPECT_FALSE(Plant().Restart_after_destroy);

    // A program the installation starts afterwards has run once the document's would have.
    ExecOperation(1, {});
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(path("own.done")) && !deadline.hasExpired())
        QThread::msleep(20);
    QThread::msleep(200);
    EXPECT_TRUE(QFile::exists(path("own.done")));
    EXPECT_FALSE(QFile::exists(path("pwned")));
    Set_Ascii_Operation_Runner(nullptr);
}

TEST_P(HeadOfficeImport, AFileThatCannotBeRemovedIsImportedOnce) {
    Put_INI("CONCRETE", "AUTO_IMPORT_DIR", path("auto"));
    writeFile("ex/RCV/C_1.XML", "<QZRDb/>");
    writeFile("ex/RCV/IMP4.TXT", "1;2");
    writeFile("auto/IMP5.TXT", "1;2");
    host.unremovable = {"C_1.XML", "IMP4.TXT", "IMP5.TXT"};
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_FALSE(Do_Import(host));
        EXPECT_EQ(host.xml, QStringList{"41 C_1.XML"});
        EXPECT_EQ(host.ascii, QStringList({"5 IMP5.TXT", "4 IMP4.TXT"}));
    }
    EXPECT_EQ(files("ex/RCV"), QStringList({"C_1.XML", "IMP4.TXT"}));
    for (const char* f : {"ex/RCV/C_1.XML", "ex/RCV/IMP4.TXT", "auto/IMP5.TXT"})
        EXPECT_TRUE(
            zoltLogged("Imported " + path(f) + " could not be removed: kept aside, it is not imported again"))
            << f;
    // The head office sends the name again with new content: that is another file.
    QFile::remove(path("ex/RCV/C_1.XML"));
    writeFile("ex/RCV/C_1.XML", "<QZRDb><!-- again --></QZRDb>");
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList({"41 C_1.XML", "41 C_1.XML"}));
}

// The two doors through which a received file writes the load requests: a "P" XML file by the
// load-request definition (44), and an "IMP45" text file by an ASCII definition on the load requests.
enum class Door { Xml, Text };
const Door kDoors[] = {Door::Xml, Door::Text};
const char* doorName(Door door) {
    return door == Door::Xml ? "XML file" : "text file";
}

// One received request, as another plant's file carries it.
struct Received {
    int dispatcher = 2, number = 7, status = 1, unit = 0, physical = 0;
    double startProd = 0, totalWgt = 0;
    int docket = 0;
    double qntProd = 6;
};

// The columns the files carry: name, XML type (1 whole number, 2 real), key.
struct RequestColumn {
    const char* name;
    int type;
    bool key;
};
const RequestColumn kRequestColumns[] = {
    {"SDT_DISPATCHER", 1, true}, {"SDT_DATE", 1, true},          {"SDT_STATUS", 1, false},
    {"SDT_PROD_UNIT", 1, false}, {"SDT_PHYSICAL_NUM", 1, false}, {"SDT_START_PROD", 2, false},
    {"SDT_TOTAL_WGT", 2, false}, {"SDT_SHD_NUM", 1, false},      {"SDT_QNT_PROD", 2, false},
};

QStringList receivedValues(const Received& r) {
    return {QString::number(r.dispatcher), QString::number(r.number),   QString::number(r.status),
            QString::number(r.unit),       QString::number(r.physical), QString::number(r.startProd),
            QString::number(r.totalWgt),   QString::number(r.docket),   QString::number(r.qntProd)};
}

class ReceivedRequests : public HeadOfficeImport {
protected:
    void SetUp() override {
        HeadOfficeImport::SetUp();
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9401, "XQ_SHD_TEMP"});
        Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {44, 9401});
        Insert_Row("XQASCIIDEF",
                   {"ASCII_DEF_ID", "TABLE_NAME", "DELIMITED", "DELIMITER", "DELETE_FILE_AFTER_INPUT"},
                   {45, "XQ_SHD_TEMP", "T", ";", "F"});
        int no = 0;
        for (const RequestColumn& c : kRequestColumns) {
            ++no;
            Insert_Row("XQASCIIFLDDEF",
                       {"ASCII_DEF_ID", "FIELD_NO", "FIELDNAME", "LOCATION", "LEN", "SERIAL_ASCII",
                        "AFD_INDEX", "AFD_TYPE", "SELECT_TYPE"},
                       {45, no, c.name, no * 10 - 9, 10, no, c.key ? "T" : "F", c.type, 0});
        }
    }
    // Puts the request into the incoming folder as the door carries it, under a name of its own; an XML
    // file may carry more after the request's row (its sub-tables).
    void receive(Door door, const Received& r, const QString& name, const QString& afterRow = {}) {
        const QStringList values = receivedValues(r);
        if (door == Door::Text) {
            arrived(writeFile("ex/RCV/IMP45_" + name + ".TXT", (values.join(u';') + "\r\n").toUtf8()));
            return;
        }
        QString row;
        for (int i = 0; i < values.size(); ++i) {
            const RequestColumn& c = kRequestColumns[i];
            row += QStringLiteral("<%1 TypeId='%2' IsKey='%3'>%4</%1>")
                       .arg(c.name)
                       .arg(c.type)
                       .arg(c.key ? "T" : "F")
                       .arg(values[i]);
        }
        arrived(writeFile("ex/RCV/P" + name + ".XML", ("<QZRDb><T TblName='XQ_SHD_TEMP'><NEW_ROW>" + row +
                                                       "</NEW_ROW>" + afterRow + "</T></QZRDb>")
                                                          .toUtf8()));
    }
    // Each file arrives at a moment of its own, as a sender's files do: two files of one path and size
    // written within one tick of the file system's clock would be taken for one file kept aside.
    void arrived(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(++m_arrivals), QFileDevice::FileModificationTime);
    }
    int m_arrivals = 0;
    // The request's columns that the received files carry, as they stand ("-" when it is not there).
    QString stored(int dispatcher, int number) {
        QStringList columns;
        for (const RequestColumn& c : kRequestColumns)
            columns << QStringLiteral("coalesce(%1, 0)").arg(c.name);
        auto q = Open_Sql("select " + columns.join(", ") +
                              " from XQ_SHD_TEMP where SDT_DISPATCHER = :D and "
                              "SDT_DATE = :N",
                          {{"D", dispatcher}, {"N", number}});
        if (q->IsEmpty())
            return "-";
        QStringList values;
        for (int i = 0; i < q->FieldCount(); ++i)
            values << QString::number(q->Fields(i).AsFloat());
        return values.join(u' ');
    }
    ImportHost engines; // the real import
};
SOVRANE_DB_TEST(ReceivedRequests);

// Another plant's load request received again never rewinds the request here once the plant has
// taken it (a unit holds it, or it is prepared) or its docket is numbered, through either door; one
// still waiting takes what the file says.
TEST_P(ReceivedRequests, AReceivedLoadRequestNeverRewindsOneThePlantHasTaken) {
    const struct {
        const char* name;
        int status, docket, unit; // the request here
        int statusAfter, docketAfter;
    } cases[] = {
        {"waiting", 0, 0, 0, 1, 0},
        {"released", 1, 0, 0, 1, 0},
        {"held by a unit, not yet prepared", 1, 0, 5, 1, 0},
        {"taken by the plant", 99, 0, 0, 99, 0},
        {"batching", 100, 0, 0, 100, 0},
        {"numbered", 1, 5, 0, 1, 5},
        {"produced", 10000, 5, 0, 10000, 5},
        {"taken, docket 4242", 100, 4242, 0, 100, 4242},
    };
    int file = 0;
    for (const Door door : kDoors)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(doorName(door)) + ", " + c.name);
            exec("delete from XQ_SHD_TEMP");
            Insert_Row(
                "XQ_SHD_TEMP",
                {"SDT_DISPATCHER", "SDT_DATE", "SDT_STATUS", "SDT_SHD_NUM", "SDT_PROD_UNIT", "SDT_QNT_PROD"},
                {2, 7, c.status, c.docket, c.unit, 8.0});
            receive(door, Received{}, QString::number(++file));
            EXPECT_FALSE(Do_Import(engines));
            EXPECT_TRUE(files("ex/RCV").isEmpty());
            EXPECT_EQ(count("select SDT_STATUS from XQ_SHD_TEMP"), c.statusAfter);
            EXPECT_EQ(count("select SDT_SHD_NUM from XQ_SHD_TEMP"), c.docketAfter);
            EXPECT_EQ(count("select coalesce(SDT_PROD_UNIT, 0) from XQ_SHD_TEMP"), c.unit);
            const bool kept = c.status >= 99 || c.docket != 0 || c.unit != 0;
            EXPECT_DOUBLE_EQ(scalar("select SDT_QNT_PROD from XQ_SHD_TEMP").toDouble(), kept ? 8.0 : 6.0);
            if (door == Door::Xml) {
                EXPECT_EQ(readLines(path("xml.log")).filter("Row of XQ_SHD_TEMP kept as it stands").size(),
                          qsizetype(kept ? 1 : 0));
            }
            QFile::remove(path("xml.log"));
        }
}

// A received request comes in as the office enters a new one: waiting, with nothing of a production
// (unit, ticket, start, weight, docket), whatever status and production the file gives it; a waiting
// request here takes the file's change but never a status or production of the plant's.
TEST_P(ReceivedRequests, AReceivedRequestComesInWaitingWithNothingOfAProduction) {
    Received produced;
    produced.number = 9;
    produced.status = 10000;
    produced.unit = 3;
    produced.physical = 77;
    produced.startProd = 46000.5;
    produced.totalWgt = 30000;
    produced.docket = 4242;
    produced.qntProd = 6;
    int file = 0;
    for (const Door door : kDoors)
        for (const bool waitingHere : {false, true}) {
            SCOPED_TRACE(std::string(doorName(door)) + (waitingHere ? ", waiting here" : ", new"));
            exec("delete from XQ_SHD_TEMP");
            if (waitingHere)
                Insert_Row("XQ_SHD_TEMP", {"SDT_DISPATCHER", "SDT_DATE", "SDT_STATUS", "SDT_QNT_PROD"},
                           {2, 9, 0, 8.0});
            receive(door, produced, QString::number(++file));
            EXPECT_FALSE(Do_Import(engines));
            EXPECT_EQ(stored(2, 9), "2 9 0 0 0 0 0 0 6") << "status, unit, ticket, start, weight, docket";
            EXPECT_TRUE(files("ex/RCV").isEmpty());
        }
}

// A file of load requests is remembered in the database: the same file received again after the
// load ended (its row gone) brings nothing back, and is set aside with its reason.
TEST_P(ReceivedRequests, TheSameRequestFileReceivedAgainBringsNothingBack) {
    receive(Door::Xml, Received{}, "2_7#1000000123");
    EXPECT_FALSE(Do_Import(engines));
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP"), 1);
    exec("delete from XQ_SHD_TEMP"); // the load ended

    restartProcessState();
    plantSettings();
    receive(Door::Xml, Received{}, "2_7#1000000123");
    EXPECT_FALSE(Do_Import(engines));
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP"), 0);
    EXPECT_TRUE(files("ex/RCV").isEmpty());
    EXPECT_EQ(QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/P2_7#1000000123.XML.REASON"))).trimmed(),
              "its load requests were received before");
    EXPECT_FALSE(Plant().Restart_after_destroy);

    receive(Door::Xml, Received{}, "2_7#1000000999");
    EXPECT_FALSE(Do_Import(engines));
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP"), 1) << "another pass's file of the request";
}

// A new request received keeps a status the office gives (0 to 98: waiting, released to a terminal);
// one of the plant's (99 and above) comes in waiting, with nothing of a production, through either door.
TEST_P(ReceivedRequests, ANewRequestKeepsTheOfficesStatusAndNeverOneOfThePlants) {
    const struct {
        int sent, stored;
    } cases[] = {{0, 0}, {1, 1}, {98, 98}, {99, 0}, {199, 0}, {10000, 0}, {-3, 0}};
    int file = 0;
    for (const Door door : kDoors)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(doorName(door)) + ", status " + std::to_string(c.sent));
            exec("delete from XQ_SHD_TEMP");
            Received r;
            r.status = c.sent;
            r.unit = 5;
            r.physical = 31;
            receive(door, r, QString::number(++file));
            EXPECT_FALSE(Do_Import(engines));
            EXPECT_EQ(stored(2, 7), QStringLiteral("2 7 %1 0 0 0 0 0 6").arg(c.stored));
        }
}

// A file of load requests is remembered by its name and its content. The sender's file sent again
// under its name with a new quantity is its change, taken under the guard's rules: a request still
// waiting takes it, one the plant has taken or ended does not. The same content once more is a repeat,
// set aside with its reason.
TEST_P(ReceivedRequests, AChangedFileUnderTheSameNameIsTakenAsAChange) {
    const struct {
        const char* name;
        std::function<void()> meanwhile; // what becomes of the request before the change arrives
        QString after;                   // the request's columns once the change is in
    } cases[] = {
        {"still waiting", [] {}, "2 7 0 0 0 0 0 0 12"},
        {"held by a unit, not yet prepared",
         [this] { exec("update XQ_SHD_TEMP set SDT_STATUS = 1, SDT_PROD_UNIT = 3"); }, "2 7 1 3 0 0 0 0 8"},
        {"taken by the plant", [this] { exec("update XQ_SHD_TEMP set SDT_STATUS = 99"); },
         "2 7 99 0 0 0 0 0 8"},
        {"ended here",
         [this] {
             exec("update XQ_SHD_TEMP set SDT_STATUS = 10000, SDT_SHD_PLANT = 5, SDT_SHD_NUM = 4242, "
                  "SDT_SHD_CREATED = 'F'");
             ASSERT_TRUE(Claim_Request_Docket(2, 7));
             ASSERT_EQ(Delete_Produced_Request(2, 7), 1);
         },
         "-"},
    };
    int pass = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHD_TEMP");
        const QString name = QStringLiteral("2_7#10000000%1").arg(++pass);
        Received sent;
        sent.status = 0;
        sent.qntProd = 8;
        receive(Door::Xml, sent, name);
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(stored(2, 7), "2 7 0 0 0 0 0 0 8");
        c.meanwhile();

        sent.qntProd = 12;
        receive(Door::Xml, sent, name);
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(stored(2, 7), c.after);
        EXPECT_TRUE(files("ex/RCV").isEmpty());
        EXPECT_FALSE(QFile::exists(path("ex/RCV_FAILURE/P" + name + ".XML")));

        receive(Door::Xml, sent, name);
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(stored(2, 7), c.after);
        EXPECT_EQ(QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/P" + name + ".XML.REASON"))).trimmed(),
                  "its load requests were received before");
    }
    // A file remembered by its name alone, before its content was: whatever it holds now, it is taken
    // for the same file.
    exec("delete from XQ_SHD_TEMP");
    Insert_Row("XQ_RCVD_FILES", {"RCF_NAME", "RCF_PATH"}, {"P2_7#1000000099.XML", "elsewhere"});
    receive(Door::Xml, Received{}, "2_7#1000000099");
    EXPECT_FALSE(Do_Import(engines));
    EXPECT_EQ(stored(2, 7), "-");
    EXPECT_TRUE(QFile::exists(path("ex/RCV_FAILURE/P2_7#1000000099.XML")));
    EXPECT_FALSE(Plant().Restart_after_destroy);
}

// Another program holds the tables a received file writes past the database's wait, as the file is
// imported: a contract file, a file of load requests, the same requests as a text file and an
// application order. Nothing of the file is written or remembered, the file waits in its folder, the
// pass ends without a restart; once the tables are free the next pass imports it, once.
TEST_P(ReceivedRequests, AFileTheDatabaseDidNotTakeWaitsForTheNextPass) {
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9400, "XQ_CONTRACTS"});
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {41, 9400});
    Put_INI("GENERAL", "BACKUP_DIR", path("bak"));
    const QString contract = "select count(*) from XQ_CONTRACTS where CTR_NUMBER = 7";
    const QString request = "select count(*) from XQ_SHD_TEMP where SDT_DISPATCHER = 2 and SDT_DATE = 7";
    const QString order = "select count(*) from XQ_ORDERS_APP where CORT_ORDER_NUM = 12";
    const struct {
        const char* name;
        std::function<QString()> arrive; // puts the file in place; its path
        QString check;                   // counts what it writes
        bool appOrder;
    } cases[] = {
        {"a contract file",
         [this] {
             return writeFile("ex/RCV/C_1.XML",
                              "<QZRDb><T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' IsKey='T'>7"
                              "</CTR_NUMBER></NEW_ROW></T></QZRDb>");
         },
         contract, false},
        {"a file of load requests",
         [this] {
             receive(Door::Xml, Received{}, "2_7#1000000001");
             return path("ex/RCV/P2_7#1000000001.XML");
         },
         request, false},
        {"load requests in a text file",
         [this] {
             receive(Door::Text, Received{}, "1");
             return path("ex/RCV/IMP45_1.TXT");
         },
         request, false},
        {"an application order",
         [this] {
             return writeFile("ex/RCVAPP/A_1.XML",
                              appOrder("<CORT_PLANT>7</CORT_PLANT><CORT_ORDER_NUM>12</CORT_ORDER_NUM>"
                                       "<CORT_ADDITION><NEW_ROW><CORTA_ITEM>PUMP</CORTA_ITEM>"
                                       "<CORTA_QNT>1</CORTA_QNT></NEW_ROW></CORT_ADDITION>"));
         },
         order, true},
    };
    Short_Database_Wait(kind());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.arrive();
        DatabaseHolder holder(
            kind(), Unanswered::Held,
            "LOCK TABLE XQ_CONTRACTS, XQ_SHD_TEMP, XQ_ORDERS_APP, XQ_ORD_ADDITION_APP IN EXCLUSIVE MODE");
        holder.hold();
        if (c.appOrder) {
            ImportXmlAppOrders(engines);
        } else {
            try {
                Do_Import(engines);
                ADD_FAILURE() << "the pass went on";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.notAnswered()) << e.what();
            }
        }
        holder.release();
        EXPECT_TRUE(QFile::exists(file)) << "kept for the next pass";
        EXPECT_EQ(count(c.check), 0);
        EXPECT_EQ(count("select count(*) from XQ_RCVD_FILES"), 0);
        EXPECT_TRUE(files("ex/RCV_FAILURE").isEmpty());
        EXPECT_FALSE(Service_Flags().Kill_Server);
        EXPECT_FALSE(Plant().Restart_after_destroy);

        if (c.appOrder)
            ImportXmlAppOrders(engines);
        else
            EXPECT_FALSE(Do_Import(engines));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(count(c.check), 1);
        if (c.appOrder) {
            EXPECT_EQ(count("select count(*) from XQ_ORD_ADDITION_APP where CORTA_ORDER_NUM = 12"), 1);
        }
        EXPECT_TRUE(files("ex/RCV_FAILURE").isEmpty());
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQ_RCVD_FILES");
    }
}

// A file of load requests set aside for a row its definition did not receive is not remembered as
// received: once the operator mends the definition and puts the file back from RCV_FAILURE, moved (its
// time kept) or copied, it is taken, its refused row written now; received again after that, it is
// the same file as before.
TEST_P(ReceivedRequests, AFileSetAsideIsTakenWhenPutBack) {
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9402, "XQ_SHDT_ADDITION"});
    QString row = "<SDAT_TYPE TypeId='4' IsKey='T'>C</SDAT_TYPE>";
    for (const auto& [column, value] :
         {std::pair{"SDAT_DISPATCHER", "2"}, {"SDAT_DATETIME", "7"}, {"SDAT_CODE", "4"}})
        row += QStringLiteral("<%1 TypeId='1' IsKey='T'>%2</%1>").arg(column, value);
    const QString additions = "<A TblName='XQ_SHDT_ADDITION'><NEW_ROW>" + row + "</NEW_ROW></A>";
    const QString addition = "select count(*) from XQ_SHDT_ADDITION where SDAT_DISPATCHER = 2 and "
                             "SDAT_DATETIME = 7";
    const struct {
        const char* name;
        bool moved;
    } cases[] = {{"moved back", true}, {"copied back", false}};
    int pass = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQKNFLDDEF where KINDID = -9401");
        const QString name = QStringLiteral("P2_7#100000000%1.XML").arg(++pass);
        receive(Door::Xml, Received{}, name.mid(1, name.size() - 5), additions);
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(stored(2, 7), "2 7 1 0 0 0 0 0 6");
        EXPECT_EQ(count(addition), 0);
        const QString aside = path("ex/RCV_FAILURE/" + name);
        ASSERT_TRUE(QFile::exists(aside));
        EXPECT_TRUE(QString::fromUtf8(readBytes(aside + ".REASON"))
                        .contains("Table XQ_SHDT_ADDITION is not one exchange definition 44 receives"));

        // The definition is mended to receive the additions of its requests, and the file put back.
        Insert_Row("XQKNFLDDEF", {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "SELECTID"},
                   {-9401, 1, "ADDITIONS", 999, 9402});
        const QString back = path("ex/RCV/" + name);
        if (c.moved) {
            ASSERT_TRUE(QFile::rename(aside, back));
        } else {
            ASSERT_TRUE(QFile::copy(aside, back));
            QFile::remove(aside);
            arrived(back);
        }
        QFile::remove(aside + ".REASON");
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_TRUE(files("ex/RCV").isEmpty());
        EXPECT_FALSE(QFile::exists(aside)) << "taken, not set aside again";
        EXPECT_EQ(count(addition), 1);

        // Its rows stored, the same file received again is a repeat.
        receive(Door::Xml, Received{}, name.mid(1, name.size() - 5), additions);
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(QString::fromUtf8(readBytes(aside + ".REASON")).trimmed(),
                  "its load requests were received before");
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQ_SHDT_ADDITION");
        QDir(path("ex/RCV_FAILURE")).removeRecursively();
    }
    EXPECT_FALSE(Plant().Restart_after_destroy);
}

// Once the plant has built a request's docket, no received file creates that request again through
// either door, also when its row is gone; another request of the same file still comes in.
TEST_P(ReceivedRequests, ARequestWhoseDocketWasBuiltHereIsNeverCreatedAgain) {
    int file = 0;
    for (const Door door : kDoors) {
        SCOPED_TRACE(doorName(door));
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQ_SHD_TEMP_ENDED");
        Insert_Row(
            "XQ_SHD_TEMP",
            {"SDT_DISPATCHER", "SDT_DATE", "SDT_STATUS", "SDT_SHD_PLANT", "SDT_SHD_NUM", "SDT_SHD_CREATED"},
            {2, 7, 10000, 5, 4242, "F"});
        ASSERT_TRUE(Claim_Request_Docket(2, 7)) << "the docket step builds its docket";
        EXPECT_EQ(Delete_Produced_Request(2, 7), 1) << "the end of production";

        receive(door, Received{}, QString::number(++file));
        Received other;
        other.number = 8;
        receive(door, other, QString::number(++file));
        EXPECT_FALSE(Do_Import(engines));
        EXPECT_EQ(stored(2, 7), "-");
        EXPECT_EQ(stored(2, 8), "2 8 1 0 0 0 0 0 6") << "released, as the file says";
        EXPECT_TRUE(files("ex/RCV").isEmpty());
    }
    EXPECT_EQ(
        readLines(path("xml.log")).filter("Load request 2/7 is not created again: its docket 5/4242").size(),
        1);
}

// Received files no peer of the exchange writes, each of which once crashed, stalled or swelled the
// plant: tables nested thousands deep, a row of 120,000 fields (also under a root whose attribute
// names an undeclared namespace prefix, which once stopped the check at its first element while the
// import read on), a document that cannot be read to its end, a name too long to remember. Each is set
// aside with its reason; the good file after them is imported in the same pass, and nothing restarts.
TEST_P(ReceivedRequests, AHostileFileIsSetAsideWithItsReasonAndThePassGoesOn) {
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME"}, {9400, "XQ_CONTRACTS"});
    Insert_Row("XQASCIIDEF", {"ASCII_DEF_ID", "TBL_DEF_NUMBER"}, {41, 9400});
    const auto nested = [](int levels, const char* rootAttributes = "") {
        QByteArray text = QByteArray("<QZRDb") + rootAttributes + ">";
        for (int i = 0; i < levels; ++i)
            text += "<T TblName='X'>";
        text += "<NEW_ROW><CTR_NUMBER TypeId='1' IsKey='T'>1</CTR_NUMBER></NEW_ROW>";
        for (int i = 0; i < levels; ++i)
            text += "</T>";
        return text + "</QZRDb>";
    };
    const auto wide = [](const char* rootAttributes = "") {
        QByteArray text =
            QByteArray("<QZRDb") + rootAttributes +
            "><T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' IsKey='T'>2</CTR_NUMBER>";
        for (int i = 0; i < 120000; ++i)
            text += QStringLiteral("<F%1 TypeId='4'>1</F%1>").arg(i).toUtf8();
        return text + "</NEW_ROW></T></QZRDb>";
    };
    // Each of these letters takes three characters upper-cased: 249 bytes on disk, 369 characters.
    const QString longName = "P2_7#" + QString(120, QChar(0x0390)) + ".XML";
    const struct {
        const char* name;
        QString file;
        QByteArray content;
        const char* reason; // what the reason says, in part
    } cases[] = {
        {"3000 tables nested", "C_1.XML", nested(3000), "its elements nest deeper than 64 levels"},
        {"140,000 tables nested", "C_2.XML", nested(140000), "its elements nest deeper than 64 levels"},
        {"a row of 120,000 fields", "C_3.XML", wide(), "a row has more than"},
        {"3000 tables nested, a namespace prefix on the root", "C_4.XML", nested(3000, " x:y='1'"),
         "its elements nest deeper than 64 levels"},
        {"a row of 120,000 fields, a namespace prefix on the root", "C_5.XML", wide(" x:y='1'"),
         "a row has more than"},
        {"a document that ends part-way", "C_6.XML", "<QZRDb><T TblName='XQ_CONTRACTS'><NEW_ROW>",
         "it cannot be read to its end"},
        {"a name too long to remember", longName, {}, "its name is longer than the 255 characters"},
    };
    for (const auto& c : cases) {
        if (c.content.isEmpty())
            receive(Door::Xml, Received{}, c.file.mid(1, c.file.size() - 5));
        else
            writeFile("ex/RCV/" + c.file, c.content);
    }
    writeFile("ex/RCV/C_9.XML",
              "<QZRDb><T TblName='XQ_CONTRACTS'><NEW_ROW><CTR_NUMBER TypeId='1' "
              "IsKey='T'>9</CTR_NUMBER><CTR_DESCRIPTION TypeId='4' IsKey='F'>good</CTR_DESCRIPTION>"
              "</NEW_ROW></T></QZRDb>");

    EXPECT_FALSE(Do_Import(engines));
    EXPECT_EQ(scalar("select CTR_DESCRIPTION from XQ_CONTRACTS where CTR_NUMBER = 9").toString(), "good");
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1);
    EXPECT_EQ(stored(2, 7), "-");
    EXPECT_FALSE(Service_Flags().Kill_Server);
    EXPECT_FALSE(Plant().Restart_after_destroy);
    EXPECT_TRUE(files("ex/RCV").isEmpty());
    const QStringList aside = files("ex/RCV_FAILURE");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set aside under its name, or under a shortened form of it where the name does not fit.
        QStringList kept;
        for (const QString& f : aside)
            if (f.startsWith(c.file.left(3)) && f.endsWith(".XML"))
                kept << f;
        ASSERT_EQ(kept.size(), 1) << aside.join(", ").toStdString();
        if (!c.content.isEmpty()) {
            EXPECT_EQ(kept[0], c.file);
            EXPECT_EQ(readBytes(path("ex/RCV_FAILURE/" + kept[0])), c.content);
        }
        const QString reason =
            QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/" + kept[0] + ".REASON"))).trimmed();
        EXPECT_TRUE(reason.contains(c.reason)) << reason.toStdString();
        EXPECT_TRUE(zoltLogged(reason));
    }
}

TEST_P(HeadOfficeImport, AFileKeptAsideIsNotImportedAgainAfterARestart) {
    writeFile("ex/RCV/C_1.XML", "<QZRDb/>");
    writeFile("ex/RCV/IMP4.TXT", "1;2");
    host.unremovable = {"C_1.XML", "IMP4.TXT"};
    EXPECT_FALSE(Do_Import(host));
    restartProcessState();
    plantSettings();
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList{"41 C_1.XML"});
    EXPECT_EQ(host.ascii, QStringList{"4 IMP4.TXT"});
    EXPECT_EQ(files("ex/RCV"), QStringList({"C_1.XML", "IMP4.TXT"}));
}

TEST_P(HeadOfficeImport, TextFilesByTheirAsciiDefinition) {
    Put_INI("CONCRETE", "AUTO_IMPORT_DIR", path("auto"));
    for (const char* n : {"IMP0.TXT", "IMP12_0815.TXT", "imp3.txt", "NOTES.TXT", "QZR_ftp.tmp"}) {
        writeFile(QString("ex/RCV/") + n, "1;2");
        writeFile(QString("auto/") + n, "1;2");
    }
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.ascii, QStringList({"12 IMP12_0815.TXT", "3 imp3.txt", "12 IMP12_0815.TXT", "3 imp3.txt"}))
        << "the auto-import folder first; IMP0 is imported nowhere";
    EXPECT_EQ(files("auto"), QStringList({"IMP0.TXT", "NOTES.TXT", "QZR_ftp.tmp"}));
    EXPECT_EQ(files("ex/RCV"), QStringList({"NOTES.TXT", "QZR_ftp.tmp"}))
        << "IMP0 is deleted unimported here";
    EXPECT_TRUE(host.lines.contains("Before Import (auto import-12):" + path("auto") + "/IMP12_0815.TXT"));
    EXPECT_TRUE(host.lines.contains("After Import (3):" + path("ex/RCV/IMP3.TXT")));
}

// A file whose handling fails is set aside with what went wrong and the pass goes on; a database that
// is away or busy ends the pass instead, every file staying where it is for the next one.
TEST_P(HeadOfficeImport, AFileWhoseHandlingFailsIsSetAsideUnlessTheDatabaseIsAway) {
    const struct {
        const char* name;
        DbError error;
        QStringList rcvAfter, asideAfter;
    } cases[] = {
        {"a failure of the file",
         DbError(DbError::Kind::General, "value too long"),
         {},
         {"C_1.XML", "C_1.XML.REASON"}},
        {"the database away",
         DbError(DbError::Kind::LostConnection, "server closed the connection"),
         {"C_1.XML", "L_2.XML"},
         {}},
        {"the database busy", DbError(DbError::Kind::Busy, "database is locked"), {"C_1.XML", "L_2.XML"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path("ex/RCV_FAILURE")).removeRecursively();
        host.xml.clear();
        host.onImport = [&c](const QString& name) {
            if (name == "C_1.XML")
                throw c.error;
        };
        writeFile("ex/RCV/C_1.XML", "<QZRDb/>");
        writeFile("ex/RCV/L_2.XML", "<QZRDb/>");
        const bool goesOn = c.rcvAfter.isEmpty();
        if (goesOn)
            EXPECT_FALSE(Do_Import(host));
        else
            EXPECT_THROW(Do_Import(host), DbError);
        EXPECT_EQ(host.xml, goesOn ? QStringList({"41 C_1.XML", "42 L_2.XML"}) : QStringList{"41 C_1.XML"});
        EXPECT_EQ(files("ex/RCV"), c.rcvAfter);
        EXPECT_EQ(files("ex/RCV_FAILURE"), c.asideAfter);
        if (goesOn)
            EXPECT_EQ(QString::fromUtf8(readBytes(path("ex/RCV_FAILURE/C_1.XML.REASON"))).trimmed(),
                      "its handling failed: value too long");
        EXPECT_FALSE(Plant().Restart_after_destroy);
        QDir(path("ex/RCV")).removeRecursively();
        QDir().mkpath(path("ex/RCV"));
    }
}

TEST_P(HeadOfficeImport, AFailedImportStopsThePassAndRestarts) {
    for (const char* n : {"C_1.XML", "L_2.XML", "O_3.XML"})
        writeFile(QString("ex/RCV/") + n, "<QZRDb/>");
    host.failing = {"L_2.XML"};
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml.size(), 2);
    EXPECT_EQ(files("ex/RCV"), QStringList{"O_3.XML"});
    EXPECT_EQ(files("ex/RCV_FAILURE"), QStringList{"L_2.XML"});
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    EXPECT_EQ(Plant().ftp_wdog_counter.load(), 1);
    EXPECT_TRUE(zoltLogged("After Import XML(L) FAILURE :" + path("ex/RCV/L_2.XML")));
}

TEST_P(HeadOfficeImport, AStopDuringAnImportLeavesTheFile) {
    writeFile("ex/RCV/C_1.XML", "<QZRDb/>");
    writeFile("ex/RCV/L_2.XML", "<QZRDb/>");
    host.onImport = [](const QString&) { Service_Flags().Kill_Server = true; };
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList{"41 C_1.XML"});
    EXPECT_EQ(files("ex/RCV"), QStringList({"C_1.XML", "L_2.XML"}));
    EXPECT_FALSE(Plant().Restart_after_destroy);
    EXPECT_TRUE(zoltLogged("After Import XML(C) ABORTED :" + path("ex/RCV/C_1.XML")));
}

TEST_P(HeadOfficeImport, TraceCopiesOfImportedFiles) {
    Plant().settings.file_trace = true;
    clock->set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    writeFile("ex/RCV/o_1.xml", "<QZRDb/>");
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(files("ex/TRC"), QStringList{"20260304050607_O_1.XML"});
    EXPECT_TRUE(files("ex/RCV").isEmpty());
}

TEST_P(HeadOfficeImport, LoadRequestsFromOtherPlantsAreSettledOnceAfterTheLoop) {
    auto requests = [this] {
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQ_SHDT_ADDITION");
        exec("delete from XQ_TEMP_MIX_COMP");
        // (dispatcher, number, plant, terminal, physical number)
        exec(
            "insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE, SDT_SHD_PLANT, SDT_REQ_BATCH_TERMINAL, "
            "SDT_PHYSICAL_NUM) values (2, 1, -1, 5, 0), (2, 2, 7, -999999999, 44), (2, 3, 7, -999999999, 0), "
            "(2, 4, 7, -999999999, -3)");
        for (int n : {2, 3, 4}) {
            exec(QStringLiteral(
                     "insert into XQ_SHDT_ADDITION (SDAT_DISPATCHER, SDAT_DATETIME, SDAT_TYPE, SDAT_CODE) "
                     "values (2, %1, 'A', 1)")
                     .arg(n));
            exec(QStringLiteral("insert into XQ_TEMP_MIX_COMP (MCT_PLANT_NO, MCT_DATETIME, MCT_RM_CODE) "
                                "values (2, %1, 1)")
                     .arg(n));
        }
    };
    requests();
    writeFile("ex/RCV/P_1.XML", "<QZRDb/>");
    writeFile("ex/RCV/P_2.XML", "<QZRDb/>");
    int settledDuringLoop = -1;
    host.onImport = [&](const QString& name) {
        if (name == "P_2.XML")
            settledDuringLoop = count("select count(*) from XQ_SHD_TEMP where SDT_SHD_PLANT = -1") == 0;
    };
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(settledDuringLoop, 0);
    EXPECT_EQ(count("select SDT_SHD_PLANT from XQ_SHD_TEMP where SDT_DATE = 1"), 0);
    EXPECT_EQ(count("select SDT_PHYSICAL_NUM from XQ_SHD_TEMP where SDT_DATE = 2"), -44);
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP where SDT_DATE = 3"), 0);
    EXPECT_EQ(count("select SDT_PHYSICAL_NUM from XQ_SHD_TEMP where SDT_DATE = 4"), -3);
    EXPECT_EQ(count("select count(*) from XQ_SHDT_ADDITION"), 1)
        << "only the untouched request keeps its own";
    EXPECT_EQ(count("select count(*) from XQ_TEMP_MIX_COMP"), 1);

    // The second fails: no clean-up, a restart.
    requests();
    writeFile("ex/RCV/P_3.XML", "<QZRDb/>");
    writeFile("ex/RCV/P_4.XML", "<QZRDb/>");
    host.failing = {"P_4.XML"};
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(count("select SDT_SHD_PLANT from XQ_SHD_TEMP where SDT_DATE = 1"), -1);
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP"), 4);
    EXPECT_TRUE(Plant().Restart_after_destroy);
}

// Another plant's office releases a load to a terminal of this plant: the request arrives in a "P"
// file as that plant's export writes it, at status 1 (an item its code says is produced), and waits for
// this plant's units as the office's own loads do.
class ReleasedElsewhere : public PlantTest {
protected:
    static constexpr int kDbUnit = 5;
    static constexpr int kUdpUnit = 3;
    static constexpr int kRequestDefinition = 9113; // the shipped definition of load requests

    void SetUp() override {
        PlantTest::SetUp();
        putItemMix();
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        QDir().mkpath(path("ex/RCV"));
        Plant().settings.LCLDIR = path("ex");
        Plant().settings.SDT_XML_E = kRequestDefinition;
        Service_Flags().Kill_Server = false;
    }
    void TearDown() override {
        Service_Flags().Kill_Server = false;
        PlantTest::TearDown();
    }
    // The other plant's export of its request, which is then no row of this plant's until it arrives.
    void sendFromElsewhere(int number) {
        ASSERT_TRUE(Export_Xml_Def(kRequestDefinition, {kDispatcher, number}, path("ex/RCV") + "/",
                                   QStringLiteral("P%1_%2#1000000001.XML").arg(kDispatcher).arg(number)));
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE = %1").arg(number));
    }
    QVariant request(int number, const char* column) {
        return scalar(QStringLiteral("select coalesce(%1, 0) from XQ_SHD_TEMP where SDT_DATE = %2")
                          .arg(QLatin1String(column))
                          .arg(number));
    }
};
SOVRANE_DB_TEST(ReleasedElsewhere);

TEST_P(ReleasedElsewhere, ALoadReleasedToThisPlantsTerminalIsPreparedAndTaken) {
    const int forController = requestNumberOf(kDbUnit), forStation = requestNumberOf(kUdpUnit);
    sendFromElsewhere(forController);
    sendFromElsewhere(forStation);
    ImportHost engines; // the real import
    EXPECT_FALSE(Do_Import(engines));
    for (const int number : {forController, forStation}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(request(number, "SDT_STATUS").toInt(), 1);
        EXPECT_EQ(request(number, "SDT_PROD_UNIT").toInt(), 0) << "held by no unit yet";
    }

    // The database-linked unit's controller picks its load (its unit's number on the row), and the
    // unit prepares it.
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_PROD_UNIT = %1 where SDT_DATE = %2")
             .arg(kDbUnit)
             .arg(forController));
    auto controllerUnit = TestUnit::Build(kDbUnit, kDbUnit);
    EXPECT_EQ(Kelvane_Interface(*controllerUnit),
              "Start Kelvane Production on Req#" + QString::number(forController));
    EXPECT_EQ(request(forController, "SDT_STATUS").toInt(), 99);

    // A station's unit takes the load of its terminal and prepares it.
    auto stationUnit = TestUnit::Build(kUdpUnit, kUdpUnit, false);
    stationUnit->Loaded_fromSrvr = false;
    Kelvane_Interface(*stationUnit);
    EXPECT_EQ(request(forStation, "SDT_PROD_UNIT").toInt(), kUdpUnit);
    EXPECT_EQ(request(forStation, "SDT_STATUS").toInt(), 99);
    EXPECT_EQ(stationUnit->Shd_Temp_No, forStation);
}

} // namespace headoffice_import_test

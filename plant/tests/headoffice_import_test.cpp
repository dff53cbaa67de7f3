// The import half of the head-office exchange pass on both database kinds: application-order files
// (columns, additions, a bad element, another root, the backup folder), and the incoming and
// auto-import folders (ten files a pass, the definition by first letter, "IMP" text files, a failed or
// stopped import, trace copies, the clean-up after load requests from other plants).

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "core/types/format_settings.h"
#include "plant/headoffice_import.h"
#include "plant/plant_context.h"
#include "testsupport/db_test.h"
#include "testsupport/scoped_env.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

namespace {

// Records what the pass ran; the XML import answers from a script (default: success).
class RecordingHost : public ImportHost {
public:
    void console(const QString& t) override { lines << t; }
    bool importXml(int definition, const QString& file) override {
        const QString name = QFileInfo(file).fileName();
        xml << QStringLiteral("%1 %2").arg(definition).arg(name);
        if (onImport)
            onImport(name);
        return !failing.contains(name.toUpper());
    }
    void importAscii(int definition, const QString& file) override {
        ascii << QStringLiteral("%1 %2").arg(definition).arg(QFileInfo(file).fileName());
    }
    QStringList lines, xml, ascii, failing;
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
        PlantSettings& s = Plant().settings;
        s.LCLDIR = path("ex");
        s.Cust_XML_I = 41;
        s.CONTRACT_XML_I = 42;
        s.Order_Xml_I = 43;
        Service_Flags().Kill_Server = false;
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
                            "D_7.XML", "D_8.XML", "D_9.XML", "E_10.XML", "F_11.XML"};
    for (const QString& n : names)
        writeFile("ex/RCV/" + n, "<QZRDb/>");
    EXPECT_TRUE(Do_Import(host)) << "more than ten: the pass reports work left";
    EXPECT_EQ(host.xml, QStringList({"41 C_1.xml", "41 c_6.XML", "0 D_7.XML", "0 D_8.XML", "0 D_9.XML",
                                     "0 E_10.XML", "0 F_11.XML", "42 L_2.XML", "43 O_3.XML", "0 S_4.XML"}));
    EXPECT_EQ(files("ex/RCV"), QStringList{"X_5.XML"});
    EXPECT_TRUE(host.lines.contains("Before Import XML(C) :" + path("ex/RCV/C_1.XML")));
    EXPECT_TRUE(host.lines.contains("After Import XML(S) :" + path("ex/RCV/S_4.XML")));

    host.xml.clear();
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList{"0 X_5.XML"});
    EXPECT_FALSE(Service_Flags().Kill_Server);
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

TEST_P(HeadOfficeImport, AFailedImportStopsThePassAndRestarts) {
    struct Case {
        const char* name;
        QString folder; // where the files lie
        QString failedTo;
    };
    const QList<Case> cases{{"incoming", "ex/RCV", "ex/RCV_FAILURE"},
                            {"auto-import", "auto", "root/drive_c/temp"}};
    Put_INI("CONCRETE", "AUTO_IMPORT_DIR", path("auto"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartProcessState();
        Plant().settings.LCLDIR = path("ex");
        Service_Flags().Kill_Server = false;
        host.xml.clear();
        for (const char* n : {"A_1.XML", "B_2.XML", "C_3.XML"})
            writeFile(c.folder + "/" + n, "<QZRDb/>");
        host.failing = {"B_2.XML"};
        EXPECT_FALSE(Do_Import(host));
        EXPECT_EQ(host.xml.size(), 2);
        EXPECT_EQ(files(c.folder), QStringList{"C_3.XML"});
        EXPECT_EQ(files(c.failedTo), QStringList{"B_2.XML"});
        EXPECT_TRUE(Service_Flags().Kill_Server);
        EXPECT_TRUE(Plant().Restart_after_destroy);
        EXPECT_EQ(Plant().ftp_wdog_counter.load(), 1);
        QFile::remove(path(c.folder + "/C_3.XML"));
    }
    EXPECT_TRUE(zoltLogged("After Import XML(B) FAILURE :" + path("ex/RCV/B_2.XML")));
}

TEST_P(HeadOfficeImport, AStopDuringAnImportLeavesTheFile) {
    writeFile("ex/RCV/A_1.XML", "<QZRDb/>");
    writeFile("ex/RCV/B_2.XML", "<QZRDb/>");
    host.onImport = [](const QString&) { Service_Flags().Kill_Server = true; };
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(host.xml, QStringList{"0 A_1.XML"});
    EXPECT_EQ(files("ex/RCV"), QStringList({"A_1.XML", "B_2.XML"}));
    EXPECT_FALSE(Plant().Restart_after_destroy);
    EXPECT_TRUE(zoltLogged("After Import XML(A) ABORTED :" + path("ex/RCV/A_1.XML")));
}

TEST_P(HeadOfficeImport, TraceCopiesOfImportedFiles) {
    Plant().settings.file_trace = true;
    clock->set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    writeFile("ex/RCV/s_1.xml", "<QZRDb/>");
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(files("ex/TRC"), QStringList{"20260304050607_S_1.XML"});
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
    writeFile("ex/RCV/P_1.XML", "<QZRDb/>");
    writeFile("ex/RCV/P_2.XML", "<QZRDb/>");
    host.failing = {"P_2.XML"};
    EXPECT_FALSE(Do_Import(host));
    EXPECT_EQ(count("select SDT_SHD_PLANT from XQ_SHD_TEMP where SDT_DATE = 1"), -1);
    EXPECT_EQ(count("select count(*) from XQ_SHD_TEMP"), 4);
    EXPECT_TRUE(Plant().Restart_after_destroy);
}

} // namespace

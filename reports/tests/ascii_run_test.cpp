// Running exchange definitions: the batch import's walk through settled files in name order with
// trace copies, the operations before and after, the menu's export and import through the installed
// report service, and a batch export whose file name takes its parameters.

#include "ascii_fixture.h"
#include "core/runtime/app_context.h"
#include "core/services/report_service.h"
#include "reports/forms/report_printer_host.h"
#include "screens/tests/screen_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ascii_run_test {

class AsciiRun : public AsciiTest {
protected:
    void SetUp() override {
        AsciiTest::SetUp();
        // Files written now have settled a minute from now.
        clock->set(QDateTime::currentDateTime().addSecs(60));
        define({3, "X_ROWS", path("in/*.TXT"), false, ";", true, 11, 12});
        standardFields(3);
    }
    QString stamp() const { return clock->now().toString("yyyyMMddHHmmss"); }
};
SOVRANE_DB_TEST(AsciiRun);

TEST_P(AsciiRun, BatchImportsTakeSettledFilesInNameOrderAndKeepTraceCopies) {
    writeFile("in/B.TXT", "    2Bee\r\n");
    writeFile("in/a.txt", "    1Ay\r\n");
    writeFile("in/C.TXT", "    3Young\r\n");
    // Still being written: its last change is no older than the run.
    QFile young(path("in/C.TXT"));
    ASSERT_TRUE(young.open(QIODevice::ReadWrite));
    ASSERT_TRUE(young.setFileTime(clock->now(), QFileDevice::FileModificationTime));
    young.close();

    Import_Ascii_Def(QString(), QString(), 0, QString(), 3);

    EXPECT_EQ(operations, QStringList({"11 a.txt", "12 a.txt", "11 B.TXT", "12 B.TXT"}));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(readBytes(path("in/TRC/a_" + stamp() + ".TXT")), QByteArray("    1Ay\r\n"));
    EXPECT_EQ(readBytes(path("in/TRC/B_" + stamp() + ".TXT")), QByteArray("    2Bee\r\n"));
    // Deleted after reading; the young file waits for the next run.
    EXPECT_FALSE(QFile::exists(path("in/a.txt")));
    EXPECT_TRUE(QFile::exists(path("in/C.TXT")));
}

TEST_P(AsciiRun, WhatTheBatchImportPicksUp) {
    struct Case {
        const char* name;
        const char* spec; // under in/
        QStringList files;
        QStringList operations;
    } cases[] = {
        {"nothing waiting runs no operations", "*.TXT", {}, {}},
        {"names of 4 characters are never taken", "*.TX", {"A.TX", "BB.TX"}, {"11 BB.TX", "12 BB.TX"}},
        {"a name without a mask is one file",
         "ONE.DAT",
         {"ONE.DAT", "TWO.DAT"},
         {"11 ONE.DAT", "12 ONE.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        operations.clear();
        exec("update XQASCIIDEF set FILE_NAME = '" + path(QString("in/") + c.spec) +
             "' where ASCII_DEF_ID = 3");
        for (const QString& f : c.files)
            writeFile("in/" + f, "    9Nine\r\n");
        Import_Ascii_Def(QString(), QString(), 0, QString(), 3);
        EXPECT_EQ(operations, c.operations);
    }
    // The single file kept its trace copy too.
    EXPECT_TRUE(QFile::exists(path("in/TRC/ONE_" + stamp() + ".DAT")));
}

TEST_P(AsciiRun, TheMenuRunsDefinitionsThroughTheInstalledService) {
    Install_Report_Service();
    define({4, "X_ROWS", path("out/menu.txt"), false, ";", true, 0, 21});
    standardFields(4);
    // No rows: no file, but the operation after still runs.
    Report_Service().Run_Ascii_Export_Def(QString(), QString(), 0, 4, {}, QString());
    EXPECT_FALSE(QFile::exists(path("out/menu.txt")));
    EXPECT_EQ(operations, QStringList({"21 menu.txt"}));

    addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
    // The menu line's text names the file; empty, the definition's own.
    Report_Service().Run_Ascii_Export_Def(QString(), path("out/named.txt"), 0, 4, {}, QString());
    Report_Service().Run_Ascii_Export_Def(QString(), QString(), 0, 4, {}, QString());
    EXPECT_EQ(readBytes(path("out/named.txt")), QByteArray("    1Alpha      0012.5020240315T\r\n"));
    EXPECT_EQ(readBytes(path("out/menu.txt")), QByteArray("    1Alpha      0012.5020240315T\r\n"));

    // The menu's import: the definition's file, deleted after it.
    exec("update XQASCIIDEF set FILE_NAME = '" + path("in/menu.txt") + "' where ASCII_DEF_ID = 3");
    writeFile("in/menu.txt", "    1Changed\r\n    2New\r\n");
    Report_Service().Run_Ascii_Import_Def(QString(), QString(), 3);
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().first().section('|', 1, 1), QString("Changed"));
    EXPECT_FALSE(QFile::exists(path("in/menu.txt")));

    // A definition that does not exist is reported, not thrown at the menu.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    Report_Service().Run_Ascii_Import_Def(QString(), QString(), 99);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].contains("Exchange definition 99 not found"))
        << sink->messages[0].toStdString();
}

TEST_P(AsciiRun, BatchExportsFillTheFileNameFromTheirParameters) {
    addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
    define({6, QString(), path("out/day_[&0].txt"), true});
    standardFields(6);
    Export_Ascii_Def(QString(), QString(), 6, {"0315"}, "select * from X_ROWS order by ID");
    EXPECT_EQ(readBytes(path("out/day_0315.txt")), QByteArray("1;Alpha;0012.50;20240315;T;\r\n"));
    // A parameter may not lead the file out of its folder.
    EXPECT_THROW(Export_Ascii_Def(QString(), QString(), 6, {"../../escaped"}, "select * from X_ROWS"),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(path("escaped.txt")));
}

// Exports whose rows come from a user table of the screen engine.
class AsciiUserTable : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        itemTables();
        defineTable(kTable, "select ID, NAME from T_ITEMS where ID < [&0] order by ID");
        Set_Ascii_Operation_Runner([this](int operation, const QVariantList&) { operations << operation; });
    }
    void defineExport(int def, int table) {
        Insert_Row("XQASCIIDEF",
                   {"ASCII_DEF_ID", "TBL_DEF_NUMBER", "FILE_NAME", "DELIMITED", "DELIMITER", "OS_OPER_BEFORE",
                    "OS_OPER_AFTER"},
                   {def, table, path("items.txt"), "T", "|", 31, 32});
        Insert_Row("XQASCIIFLDDEF", {"ASCII_DEF_ID", "FIELD_NO", "FIELDNAME", "SERIAL_ASCII", "AFD_TYPE"},
                   {def, 1, "ID", 1, AsciiType::Integer});
        Insert_Row("XQASCIIFLDDEF", {"ASCII_DEF_ID", "FIELD_NO", "FIELDNAME", "SERIAL_ASCII", "AFD_TYPE"},
                   {def, 2, "NAME", 2, AsciiType::Text});
    }
    QList<int> operations;
};
SOVRANE_DB_TEST(AsciiUserTable);

TEST_P(AsciiUserTable, TheUserTablesSqlTakesTheParametersAndAFailedBuildStillRunsTheOperations) {
    defineExport(7, kTable);
    Run_Ascii_Export_Def(QString(), QString(), 7, {2}, QString());
    EXPECT_EQ(readBytes(path("items.txt")), QByteArray("1|Sand|\r\n"));
    EXPECT_EQ(operations, QList<int>({31, 32}));

    // A user table that cannot be built exports nothing, and the operations still run.
    operations.clear();
    QFile::remove(path("items.txt"));
    defineExport(8, kTable + 77);
    Run_Ascii_Export_Def(QString(), QString(), 8, {2}, QString());
    EXPECT_FALSE(QFile::exists(path("items.txt")));
    EXPECT_EQ(operations, QList<int>({31, 32}));
}

} // namespace ascii_run_test

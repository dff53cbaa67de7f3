// Exporting a query into a prepared workbook: where the title, the labels and the rows land, how
// dates read, and what the user and the error log see when the workbook cannot be written.

#include "core/db/db_query.h"
#include "core/records/excel_export.h"
#include "core/runtime/ini.h"
#include "platform/xlsx_workbook.h"
#include "testsupport/db_test.h"
#include "testsupport/xlsx_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace excel_export_test {

// The template has content the export must leave alone: a footer at A30, well below the exported
// rows, and a second sheet whose A1 holds 1. Its own A1 is empty but carries a style.
TestWorkbook reportTemplate() {
    TestWorkbook b;
    b.sheets.append({"Report",
                     "<row r=\"1\"><c r=\"A1\" s=\"2\"/></row><row r=\"30\"><c r=\"A30\" "
                     "t=\"inlineStr\"><is><t>footer</t></is></c></row>",
                     {}});
    b.sheets.append({"Notes", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", {}});
    return b;
}

// A file that cannot be opened reads as empty, so the missing-workbook case compares empty with
// empty, and a log not yet written simply contains nothing.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExcelExportTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The two rows are chosen to be awkward. March 5 tells month-first from day-first order,
        // 8:05 needs a leading zero, and the second text holds characters that XML must escape.
        addMessage(1, "Truck 12 late", DateTime::encode(2024, 3, 5, 14, 30));
        addMessage(2, "Pump & <hose>", DateTime::encode(2024, 12, 31, 8, 5));
        query = std::make_unique<TQZRZQQuery>();
        query->setSqlText(
            "SELECT MSG_NUMBER, MSG_DESCRIPTION, MSG_ENTER_DATE FROM XQ_MESSAGES ORDER BY MSG_NUMBER");
        // The calculated field exists only in the query, not in the table. It is added before Open
        // and filled by the handler below, which gives the export a fourth field to skip.
        query->addCalcField("CALC_TEXT", FieldType::String, 20);
        query->OnCalcFields = [](TQZRZQQuery& q) { q.FieldByName("CALC_TEXT").setAsString("calculated"); };
        query->Open();
    }
    // The query is released while the base fixture's database is still up.
    void TearDown() override {
        query.reset();
        DbTest::TearDown();
    }
    // Values are bound as parameters, so ampersands, angle brackets and control characters reach
    // the table unchanged. The remaining columns get fixed zeros or an empty text.
    void addMessage(int number, const QString& text, DateTime entered) {
        TQZRZQQuery q;
        q.setSqlText("INSERT INTO XQ_MESSAGES (MSG_NUMBER, MSG_ENTER_BY, MSG_DESTINATION, MSG_ENTER_DATE,"
                     " MSG_TO_DO_DATE, MSG_TYPE, MSG_DESCRIPTION, MSG_OPER_DATE, MSG_CREATED_BY,"
                     " MSG_OPER_DESCRIPTION, MSG_STATUS) VALUES (:N, 0, 0, :D, 0, 0, :T, 0, 0, '', 0)");
        q.ParamByName("N").setAsInteger(number);
        q.ParamByName("D").setAsDateTime(entered);
        q.ParamByName("T").setAsString(text);
        q.ExecSQL();
    }
    QString errorLog() { return QString::fromUtf8(fileBytes(path("err.log"))); }

    // It is opened once in SetUp, so a test that inserts more messages must close and reopen it to
    // see them.
    std::unique_ptr<TQZRZQQuery> query;
};
SOVRANE_DB_TEST(ExcelExportTest);

// Each comma-separated title part takes a row, then come the labels, then the data. Three parts
// from row 1 put the labels in row 4 and the first message in row 5. An empty title still takes
// one row: starting at row 2, C2 stays empty and the labels stand in row 3.
TEST_P(ExcelExportTest, FillsTitleLabelsAndRowsFromTheStartCell) {
    const struct {
        const char* title;
        int row, column;
        // An empty QVariant means that the cell must read as empty, not that it goes unchecked.
        QMap<QString, QVariant> cells; // expected, by reference
    } cases[] = {
        {"Daily report,Plant 3,March",
         1,
         1,
         {{"A1", "Daily report"},
          {"A2", "Plant 3"},
          {"A3", "March"},
          {"A4", "MSG_NUMBER"},
          {"B4", "MSG_DESCRIPTION"},
          {"C4", "MSG_ENTER_DATE"},
          {"D4", QVariant()}, // the calculated field is left out
          {"A5", 1.0},
          {"B5", "Truck 12 late"},
          {"C5", "03/05/2024 14:30"},
          {"D5", QVariant()},
          {"A6", 2.0},
          {"B6", "Pump & <hose>"},
          {"C6", "12/31/2024 08:05"},
          {"A7", QVariant()},
          {"A30", "footer"}}},
        {"",
         2,
         3,
         {{"C2", QVariant()},
          {"C3", "MSG_NUMBER"},
          {"E3", "MSG_ENTER_DATE"},
          {"C4", 1.0},
          {"D5", "Pump & <hose>"}}},
    };
    for (const auto& c : cases) {
        const QString file = path("O'Brien's \"daily\" report.xlsx"); // quotes in a name are just part of it
        // Both cases use the same path, so the template is written again; otherwise cells of the
        // first export would still be there in the second.
        ASSERT_TRUE(reportTemplate().write(file));
        EXPECT_TRUE(QRY_TO_EXCEL(*query, file, c.title, c.row, c.column))
            << sink->messages.join("|").toStdString();
        // The second case therefore starts with the query at its end and still expects message 1
        // in C4, so the export has to go back to the first row itself.
        EXPECT_TRUE(query->Eof()); // left at its end
        XlsxWorkbook wb;
        ASSERT_TRUE(wb.open(file)) << wb.errorString().toStdString();
        for (auto it = c.cells.begin(); it != c.cells.end(); ++it)
            EXPECT_EQ(wb.sheet(0)->cell(it.key()), it.value()) << c.title << " " << it.key().toStdString();
        EXPECT_EQ(wb.sheet(1)->cell("A1"), 1.0); // the other sheet is untouched
        EXPECT_TRUE(sink->messages.isEmpty());
    }
}

// Reading back with an independent library catches a mistake that the workbook writer and
// XlsxWorkbook might share.
TEST_P(ExcelExportTest, AnotherReaderOpensTheExport) {
    const QString py = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // The result is also non-zero when python itself cannot be started, so that skips the test
    // too.
    if (QProcess::execute(py, {"-c", "import openpyxl"}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QString file = path("O'Brien's report.xlsx"); // a quote in the name is just a name
    ASSERT_TRUE(reportTemplate().write(file));
    ASSERT_TRUE(QRY_TO_EXCEL(*query, file, "Title,Sub", 1, 1));
    QProcess p;
    // The arguments go to the process as a list without a shell, so the quote in the file name
    // needs no escaping. The script prints the first five rows as JSON, where index 0 is sheet row
    // 1: with two title parts the labels are at index 2 and the first message at index 3.
    p.start(py, {"-c",
                 "import json, sys, openpyxl\n"
                 "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                 "print(json.dumps([[c.value for c in row] for row in ws.iter_rows(min_row=1, max_row=5, "
                 "max_col=3)]))\n",
                 file});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    EXPECT_EQ(rows.at(0).toArray().at(0).toString(), "Title");
    EXPECT_EQ(rows.at(1).toArray().at(0).toString(), "Sub");
    EXPECT_EQ(rows.at(2).toArray().at(2).toString(), "MSG_ENTER_DATE");
    EXPECT_EQ(rows.at(3).toArray().at(0).toInt(), 1);
    EXPECT_EQ(rows.at(3).toArray().at(2).toString(), "03/05/2024 14:30");
    EXPECT_EQ(rows.at(4).toArray().at(1).toString(), "Pump & <hose>");
}

TEST_P(ExcelExportTest, AWorkbookThatCannotBeWrittenIsReportedAndLeftWhole) {
    const QString notBook = writeFile("notes.xlsx", "just some text");
    const QString readOnly = path("readonly.xlsx");
    ASSERT_TRUE(reportTemplate().write(readOnly));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    const QString locked = path("locked.xlsx");
    ASSERT_TRUE(reportTemplate().write(locked));
    // This is the lock file an office program leaves beside a document it has open. The workbook
    // itself is valid and writable, so only a look at its neighbour can refuse it.
    writeFile(".~lock.locked.xlsx#", "someone,host,...");

    const struct {
        const char* what;
        QString file;
    } cases[] = {
        {"not a workbook", notBook},
        {"missing", path("nothing.xlsx")},
        {"read-only", readOnly},
        {"open in another program", locked},
    };
    for (const auto& c : cases) {
        // Each case expects exactly one message, so those of the case before must go.
        sink->messages.clear();
        const QByteArray before = fileBytes(c.file);
        EXPECT_FALSE(QRY_TO_EXCEL(*query, c.file, "T", 1, 1)) << c.what;
        ASSERT_EQ(sink->messages.size(), 1) << c.what;
        EXPECT_TRUE(sink->messages[0].startsWith("Error when opening OLE with MsExcel\n")) << c.what;
        EXPECT_EQ(fileBytes(c.file), before) << c.what;
        const QString log = errorLog();
        // One failure leaves two differently worded entries in the log, and both must name the
        // file.
        EXPECT_TRUE(log.contains(c.file + " QRY_TO_EXCEL error: ")) << c.what << log.toStdString();
        EXPECT_TRUE(log.contains("QRY_TO_EXCEL:" + c.file + ", error : ")) << c.what;
        EXPECT_TRUE(log.contains("200329")) << c.what;
    }
    // Write permission is given back because some platforms refuse to delete a read-only file.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_P(ExcelExportTest, ACellThatCannotBeWrittenIsLoggedAndTheRestExported) {
    // XML 1.0 does not allow the bell character, so this text cannot be stored in a cell.
    addMessage(3, QStringLiteral("bell \a in text"), DateTime::encode(2025, 1, 1));
    query->Close();
    query->Open();
    const QString file = path("report.xlsx");
    ASSERT_TRUE(reportTemplate().write(file));
    EXPECT_TRUE(QRY_TO_EXCEL(*query, file, "T", 1, 1));
    XlsxWorkbook wb;
    ASSERT_TRUE(wb.open(file));
    // The title is in row 1 and the labels in row 2, so message 3 lands in row 5. Only its text,
    // column 2, stays empty; the number before it and the date after it are written.
    EXPECT_EQ(wb.sheet(0)->cell("A5"), 3.0);
    EXPECT_EQ(wb.sheet(0)->cell("B5"), QVariant());
    EXPECT_EQ(wb.sheet(0)->cell("C5"), "01/01/2025 00:00");
    EXPECT_TRUE(errorLog().contains("QRY_TO_EXCEL:" + file + ", error in row= 5, column= 2, value= bell"))
        << errorLog().toStdString();
    EXPECT_TRUE(sink->messages.isEmpty());
}

// The limits a read workbook is held to come from the installation's settings, megabytes and ratio;
// a setting missing, 0 or not a number keeps the default.
TEST_P(ExcelExportTest, WorkbookLimitsFollowTheSettings) {
    // Expected fallbacks come from a default-constructed object, so the cases stay right if the
    // defaults change.
    const XlsxWorkbook::Limits defaults;
    const struct {
        const char* part;
        const char* package;
        const char* ratio;
        qint64 partBytes, packageBytes;
        double maxRatio;
    } cases[] = {
        {"", "", "", defaults.maxPartBytes, defaults.maxPackageBytes, defaults.maxRatio},
        {"2", "3", "40", qint64(2) << 20, qint64(3) << 20, 40},
        {"0", "abc", "-1", defaults.maxPartBytes, defaults.maxPackageBytes, defaults.maxRatio},
    };
    // Megabytes become bytes by a shift of 20, so a setting of 2 gives 2,097,152. The last case
    // also shows that a negative ratio falls back to the default.
    for (const auto& c : cases) {
        Put_INI("GENERAL", "WORKBOOK_MAX_PART_MB", c.part);
        Put_INI("GENERAL", "WORKBOOK_MAX_PACKAGE_MB", c.package);
        Put_INI("GENERAL", "WORKBOOK_MAX_RATIO", c.ratio);
        // The limits are fetched again in each round, so a changed setting has to take effect
        // within the running program.
        const XlsxWorkbook::Limits l = Workbook_Limits();
        EXPECT_EQ(l.maxPartBytes, c.partBytes) << c.part;
        EXPECT_EQ(l.maxPackageBytes, c.packageBytes) << c.package;
        EXPECT_DOUBLE_EQ(l.maxRatio, c.maxRatio) << c.ratio;
    }
    // A sheet of 500,000 rows by 20 columns of numbers is some 400 MB of XML: the defaults admit it.
    EXPECT_GE(defaults.maxPartBytes, qint64(420) << 20);
}

} // namespace excel_export_test

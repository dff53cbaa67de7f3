// The spreadsheet calculator with LibreOffice itself: written inputs come back through the workbook's
// formulas, error values stay errors, a workbook drops the values of the one before, a killed helper
// is noticed and a fresh open works again, and the laboratory's own file is never written. One
// calculator serves the suite (starting LibreOffice takes seconds); the cases skip where LibreOffice
// is not installed.

#include "platform/spreadsheet_calc.h"
#include "platform/xlsx_workbook.h"
#include "testsupport/scoped_env.h"
#include "testsupport/xlsx_fixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <signal.h>

namespace spreadsheet_calc_test {

using Status = SpreadsheetCalculator::Status;
using Cell = SpreadsheetCalculator::Cell;

// Without SOVRANE_SOURCE_DIR the path is relative to the working directory, so the tests then have
// to run from the top of the source tree.
QString helperInSource() {
    return qEnvironmentVariable("SOVRANE_SOURCE_DIR", QStringLiteral(".")) +
           QStringLiteral("/platform/calc_helper.py");
}

bool libreOfficeHere() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) &&
           (QFile::exists(QStringLiteral("/usr/lib/libreoffice/program/soffice")) ||
            QFile::exists(QStringLiteral("/usr/bin/soffice")));
}

QByteArray digest(const QString& path) {
    // A file that cannot be read gives an empty digest.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// The helper processes of this test process (children running calc_helper.py).
QList<qint64> helperPids() {
    QList<qint64> pids;
    const QString self = QString::number(QCoreApplication::applicationPid());
    // Folders in /proc with a number for a name are processes; the others fail the conversion and
    // are passed over.
    for (const QString& d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = d.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(d));
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(d));
        // A process can end between the listing and the opening of its files, so that is skipped
        // and not reported.
        if (!stat.open(QIODevice::ReadOnly) || !cmd.open(QIODevice::ReadOnly))
            continue;
        // The fields are pid, name, state and parent pid: in "812 (python3) S 640" index 3 is 640,
        // the parent.
        const QList<QByteArray> f = stat.readAll().split(' ');
        // A killed process that has not been collected yet has an empty command line, so it no
        // longer counts as a helper.
        if (f.size() > 3 && f.at(3) == self.toLatin1() && cmd.readAll().contains("calc_helper.py"))
            pids << pid;
    }
    return pids;
}

// The calculator is static and shared, so a test may find the helper already running with another
// test's workbook loaded. For that reason each test opens its own file first.
class SpreadsheetCalcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("SOVRANE_CALC_HELPER", helperInSource().toUtf8());
        // Creating the calculator starts no process, so this costs little even where the tests are
        // skipped. The answer limit of 30 seconds leaves room for a slow machine.
        s_calc = Make_LibreOffice_Calculator(30).release();
    }
    static void TearDownTestSuite() {
        // Deleting the calculator stops the helper and whatever is left of its process group.
        delete s_calc;
        s_calc = nullptr;
    }
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test reaches open() without
        // LibreOffice.
        if (!libreOfficeHere())
            GTEST_SKIP() << "LibreOffice is not installed";
        if (!QFile::exists(helperInSource()))
            GTEST_SKIP() << "no helper at " << helperInSource().toStdString() << " (set SOVRANE_SOURCE_DIR)";
    }

    // A laboratory sheet: A1 an input, B1 = A1 * 2 + 1, B2 = 1 / A2 (A2 empty: #DIV/0!), C1 a text
    // made from A1, D1 a stored number.
    QString labBook(const QString& name, double stored = 7) {
        // The sheet is made in two steps: the fixture writes the plain cells, then XlsxWorkbook
        // opens the file and adds the formulas.
        TestWorkbook b;
        b.sheets.append(
            {QStringLiteral("Lab"),
             QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"D1\"><v>%1</v></c></row>")
                 .arg(stored),
             {}});
        const QString path = m_dir.filePath(name);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a path does not allow.
        EXPECT_TRUE(b.write(path));
        XlsxWorkbook wb;
        EXPECT_TRUE(wb.open(path)) << wb.errorString().toStdString();
        XlsxSheet* s = wb.sheet(0);
        // One formula is given with a leading equals sign and the others without, so both
        // spellings have to work.
        EXPECT_TRUE(s->setFormula(QStringLiteral("B1"), QStringLiteral("=A1*2+1")));
        EXPECT_TRUE(s->setFormula(QStringLiteral("B2"), QStringLiteral("1/A2")));
        EXPECT_TRUE(s->setFormula(QStringLiteral("C1"), QStringLiteral("\"x\"&A1")));
        EXPECT_TRUE(wb.save()) << wb.errorString().toStdString();
        return path;
    }

    // Row and column count from 1, so read(1, 2) is B1. If the read fails the test is marked as
    // failed but goes on with an empty cell.
    Cell read(int row, int column) {
        Cell c;
        EXPECT_EQ(s_calc->read(row, column, &c), Status::Ok) << s_calc->lastError().toStdString();
        return c;
    }

    static SpreadsheetCalculator* s_calc;
    QTemporaryDir m_dir;
};
SpreadsheetCalculator* SpreadsheetCalcTest::s_calc = nullptr;

TEST_F(SpreadsheetCalcTest, AWrittenValueReadsBackThroughTheFormulasAndTheFileStaysAsItWas) {
    const QString path = labBook(QStringLiteral("slump.xlsx"));
    // Taken before the calculator first sees the file, for comparison after it has been closed.
    const QByteArray before = digest(path);
    ASSERT_EQ(s_calc->open(path, false), Status::Ok) << s_calc->lastError().toStdString();
    // A1 holds 1, so B1 is 1 * 2 + 1 = 3 before anything is written.
    EXPECT_EQ(read(1, 2).value.toDouble(), 3) << "computed on load";

    struct Case {
        QVariant input;
        Cell::Kind b1;
        double b1Value;
        QString c1;
    };
    // 21 gives 21 * 2 + 1 = 43 and 2.5 gives 6. A text cannot be multiplied, so B1 turns into an
    // error while C1 still joins it to "xabc".
    const Case cases[] = {
        {21, Cell::Number, 43, QStringLiteral("x21")},
        {2.5, Cell::Number, 6, QStringLiteral("x2.5")},
        {QStringLiteral("abc"), Cell::Error, 0, QStringLiteral("xabc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toString().toStdString());
        ASSERT_EQ(s_calc->write(1, 1, c.input), Status::Ok);
        const Cell b1 = read(1, 2);
        EXPECT_EQ(b1.kind, c.b1);
        // The expected number means nothing in the error case, so it is compared for numbers only.
        if (c.b1 == Cell::Number) {
            EXPECT_DOUBLE_EQ(b1.value.toDouble(), c.b1Value);
        }
        const Cell c1 = read(1, 3);
        EXPECT_EQ(c1.kind, Cell::Text);
        EXPECT_EQ(c1.value.toString(), c.c1);
    }
    // A2 was never filled and counts as 0 in the division.
    EXPECT_EQ(read(2, 2).kind, Cell::Error) << "1/0 is an error value, not a number";
    EXPECT_EQ(read(9, 9).kind, Cell::Empty);
    // Closed before the digest is compared, so a change made while closing would show as well.
    s_calc->close();
    EXPECT_EQ(digest(path), before) << "the laboratory's workbook is never written";
}

TEST_F(SpreadsheetCalcTest, ASecondWorkbookDropsTheValuesOfTheFirst) {
    // The books differ only in D1, 7 or 8, which tells which of them is loaded.
    const QString first = labBook(QStringLiteral("first.xlsx"), 7);
    const QString second = labBook(QStringLiteral("second.xlsx"), 8);
    ASSERT_EQ(s_calc->open(first, false), Status::Ok);
    ASSERT_EQ(s_calc->write(1, 1, 100), Status::Ok);
    ASSERT_EQ(s_calc->open(second, false), Status::Ok);
    EXPECT_EQ(read(1, 4).value.toDouble(), 8);
    ASSERT_EQ(s_calc->open(first, false), Status::Ok);
    // Had the 100 been kept, A1 would be 100 and B1 201.
    EXPECT_EQ(read(1, 1).value.toDouble(), 1) << "the value written before was not kept";
    EXPECT_EQ(read(1, 2).value.toDouble(), 3);
}

TEST_F(SpreadsheetCalcTest, AKilledHelperIsGoneAndTheNextOpenStartsAFreshOne) {
    const QString path = labBook(QStringLiteral("cubes.xlsx"));
    ASSERT_EQ(s_calc->open(path, false), Status::Ok);
    const QList<qint64> pids = helperPids();
    // Without this check an empty list would kill nothing and the test would say little about a
    // lost helper.
    ASSERT_FALSE(pids.isEmpty());
    for (qint64 pid : pids)
        ::kill(pid_t(pid), SIGKILL);
    // Gives the killed process time to end, since the signal takes effect on its own schedule.
    QThread::msleep(300);
    // Gone is expected whether the calculator already knows that the process ended or finds out
    // while sending or waiting.
    EXPECT_EQ(s_calc->write(1, 1, 5), Status::Gone);
    // open() clears away what is left of the dead helper before it starts another.
    ASSERT_EQ(s_calc->open(path, false), Status::Ok) << s_calc->lastError().toStdString();
    ASSERT_EQ(s_calc->write(1, 1, 5), Status::Ok);
    // 5 * 2 + 1 = 11, so the new helper has the workbook loaded and calculates.
    EXPECT_EQ(read(1, 2).value.toDouble(), 11);
}

TEST_F(SpreadsheetCalcTest, FilesThatCannotBeLoadedAreRefusedAndTheCalculatorGoesOn) {
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.xlsx"));
    QFile g(garbage);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // The bytes form no zip archive, which an xlsx file has to be.
    g.write(QByteArray(2000, '\x01'));
    g.close();
    // A missing file is refused before any request for it is sent, while the garbage is copied and
    // refused by the helper. Both have to end in the same status.
    EXPECT_EQ(s_calc->open(m_dir.filePath(QStringLiteral("missing.xlsx")), false), Status::CannotLoad);
    EXPECT_EQ(s_calc->open(garbage, false), Status::CannotLoad);
    // A refused file does not stop the helper, so this open goes to the process that turned the
    // garbage down.
    ASSERT_EQ(s_calc->open(labBook(QStringLiteral("after.xlsx")), false), Status::Ok);
    EXPECT_EQ(read(1, 2).value.toDouble(), 3);
}

// A spreadsheet whose Basic module "Module1" holds the sub Done, which writes 99 into A1.
bool writeMacroBook(const QString& path) {
    // The parts of an OpenDocument file, which is a zip archive. The manifest lists them,
    // content.xml holds one sheet with 1 in A1, and the Basic files lead from one to the next:
    // script-lc.xml names the library Standard, script-lb.xml its module Module1, and Module1.xml
    // holds the source.
    const QList<std::pair<QString, QByteArray>> parts = {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"META-INF/manifest.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
         "manifest:version=\"1.2\">"
         "<manifest:file-entry manifest:full-path=\"/\" "
         "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
         "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"Basic/script-lc.xml\" manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"Basic/Standard/script-lb.xml\" "
         "manifest:media-type=\"text/xml\"/>"
         "<manifest:file-entry manifest:full-path=\"Basic/Standard/Module1.xml\" "
         "manifest:media-type=\"text/xml\"/>"
         "</manifest:manifest>"},
        {"content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
         "<office:body><office:spreadsheet><table:table table:name=\"Lab\"><table:table-row>"
         "<table:table-cell office:value-type=\"float\" "
         "office:value=\"1\"><text:p>1</text:p></table:table-cell>"
         "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"},
        {"Basic/script-lc.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<library:libraries xmlns:library=\"http://openoffice.org/2000/library\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
         "<library:library library:name=\"Standard\" library:link=\"false\"/></library:libraries>"},
        {"Basic/Standard/script-lb.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<library:library xmlns:library=\"http://openoffice.org/2000/library\" library:name=\"Standard\" "
         "library:readonly=\"false\" library:passwordprotected=\"false\">"
         "<library:element library:name=\"Module1\"/></library:library>"},
        {"Basic/Standard/Module1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<script:module xmlns:script=\"http://openoffice.org/2000/script\" script:name=\"Module1\" "
         "script:language=\"StarBasic\">Sub Done\n"
         "ThisComponent.getSheets().getByIndex(0).getCellByPosition(0, 0).setValue(99)\n"
         "End Sub\n</script:module>"},
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, bytes] : parts) {
        QuaZipFile f(&zip);
        // The mimetype part is stored first and uncompressed, as the format asks.
        const bool stored = name == QLatin1String("mimetype");
        // Method 0 with level 0 stores the bytes as they are; the other parts are deflated at the
        // default level, -1.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : Z_DEFLATED,
                    stored ? 0 : -1))
            return false;
        f.write(bytes);
        // An archive takes one open part at a time, so each is closed before the next is begun.
        f.close();
    }
    // Closing writes the archive's directory, so the error code is asked for only afterwards.
    zip.close();
    return zip.getZipError() == 0;
}

TEST_F(SpreadsheetCalcTest, AMacroOfTheWorkbookRunsOnlyWhenItIsLoadedAsTrusted) {
    const QString path = m_dir.filePath(QStringLiteral("macro.ods"));
    ASSERT_TRUE(writeMacroBook(path));
    ASSERT_EQ(s_calc->open(path, false), Status::Ok) << s_calc->lastError().toStdString();
    // Any status but Ok will do here; what counts is that A1 still holds 1 afterwards.
    EXPECT_NE(s_calc->runMacro(QStringLiteral("Done")), Status::Ok);
    EXPECT_EQ(read(1, 1).value.toDouble(), 1);
    // The same file is opened again because trust is given with each open and cannot be changed
    // for a loaded workbook.
    ASSERT_EQ(s_calc->open(path, true), Status::Ok) << s_calc->lastError().toStdString();
    // The sub is called by its bare name, with its module, and with library and module.
    for (const char* name : {"Done", "Module1.Done", "Standard.Module1.Done"}) {
        // A1 goes back to 1 each time, so a 99 left by the previous name cannot pass for a run of
        // this one.
        ASSERT_EQ(s_calc->write(1, 1, 1), Status::Ok);
        EXPECT_EQ(s_calc->runMacro(QString::fromLatin1(name)), Status::Ok)
            << name << ": " << s_calc->lastError().toStdString();
        EXPECT_EQ(read(1, 1).value.toDouble(), 99) << name;
    }
    EXPECT_NE(s_calc->runMacro(QStringLiteral("NoSuchSub")), Status::Ok);
}

// Uses a calculator of its own and not the fixture, so it also runs where LibreOffice is absent.
TEST(SpreadsheetCalcMissing, WithoutTheHelperTheCalculatorIsNotInstalled) {
    ScopedEnv env("SOVRANE_CALC_HELPER", "/nonexistent/calc_helper.py");
    auto calc = Make_LibreOffice_Calculator(5);
    QTemporaryDir dir;
    TestWorkbook b;
    b.sheets.append(
        {QStringLiteral("Lab"), QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), {}});
    ASSERT_TRUE(b.write(dir.filePath(QStringLiteral("a.xlsx"))));
    // The start is given up when the helper's path is checked, before any process is created, so
    // the 5 second limit plays no part.
    EXPECT_EQ(calc->open(dir.filePath(QStringLiteral("a.xlsx")), false), Status::NotInstalled);
    // Only open() starts the helper. A write without one reports Gone, whatever the reason the
    // start failed.
    EXPECT_EQ(calc->write(1, 1, 1), Status::Gone);
}

} // namespace spreadsheet_calc_test

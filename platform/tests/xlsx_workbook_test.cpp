// The workbook layer: reading the kinds of cells office programs write, writing cells that read
// back the same (with this layer and with openpyxl), keeping everything else of the file, and
// refusing bad input without leaving a half-written file.

#include "platform/xlsx_workbook.h"
#include "testsupport/xlsx_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace xlsx_workbook_test {

// A template like the report screens use: a title area, a header row, a formula, merged cells and
// a second sheet that nobody writes to.
TestWorkbook templateBook(const QString& prefix = {}) {
    // p holds the namespace prefix with its colon, or nothing. Filled in for the %1 markers below,
    // it turns the same markup into <row> for an empty prefix and <x:row> for the prefix x, so the
    // tests can run over both spellings.
    const QString p = prefix.isEmpty() ? QString() : prefix + u':';
    TestWorkbook b;
    b.prefix = prefix;
    b.sharedStrings = {QStringLiteral("Shared title"), QStringLiteral("  padded  ")};
    // The last row and its two cells carry no r attribute, so a reader has to count on from what
    // came before: the row after 3 is 4, and the cells become A4 and B4.
    b.sheets.append(
        {QStringLiteral("Report"),
         QStringLiteral("<%1row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><%1c r=\"A1\" s=\"2\" "
                        "t=\"s\"><%1v>0</%1v></%1c>"
                        "<%1c r=\"C1\" t=\"inlineStr\"><%1is><%1r><%1t>rich "
                        "</%1t></%1r><%1r><%1t>text</%1t></%1r><%1rPh sb=\"0\" "
                        "eb=\"1\"><%1t>reading</%1t></%1rPh></%1is></%1c></%1row>"
                        "<%1row r=\"2\"><%1c r=\"A2\" t=\"s\"><%1v>1</%1v></%1c><%1c "
                        "r=\"B2\"><%1v>12.5</%1v></%1c><%1c r=\"C2\" t=\"b\"><%1v>1</%1v></%1c></%1row>"
                        "<%1row r=\"3\"><%1c r=\"A3\" s=\"1\"><%1v>45356</%1v></%1c><%1c r=\"B3\" "
                        "s=\"3\"><%1v>45356.6041666667</%1v></%1c>"
                        "<%1c r=\"C3\"><%1f>B2*2</%1f><%1v>25</%1v></%1c></%1row>"
                        "<%1row><%1c s=\"2\"/><%1c t=\"e\"><%1v>#DIV/0!</%1v></%1c></%1row>")
             .arg(p),
         QStringLiteral("<%1mergeCells count=\"1\"><%1mergeCell ref=\"A10:C10\"/></%1mergeCells>").arg(p)});
    b.sheets.append({QStringLiteral("O'Brien \"data\""),
                     QStringLiteral("<%1row r=\"1\"><%1c r=\"A1\"><%1v>7</%1v></%1c></%1row>").arg(p),
                     {}});
    // C3 is the formula cell of the first sheet, so the chain matches the markup above. Writing a
    // value over C3 makes a save drop the chain; writing values to the other cells leaves it in
    // place.
    b.withCalcChain = true;
    b.calcChainCells = {QStringLiteral("C3")};
    return b;
}

// Debian's python, where python3-openpyxl lives, even when another python comes first on the PATH.
QString python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// gtest builds a new fixture object for each test, so each test gets its own temporary directory,
// and QTemporaryDir deletes it with its files when the fixture goes away.
class XlsxWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Gives back the path even when writing failed. EXPECT is used because the ASSERT macros do
    // not compile in a function that returns a value. Calls with the default name share one path,
    // so a test that needs several files at the same time has to name them.
    QString write(const TestWorkbook& b, const QString& name = QStringLiteral("book.xlsx")) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(b.write(path));
        return path;
    }
    QTemporaryDir dir;
};

// The template is read twice, plain and with a prefix on the tags, since the parser must match
// elements by local name and not by the text of the tag.
TEST_F(XlsxWorkbookTest, ReadsTheCellKindsOfficeProgramsWrite) {
    for (const QString& prefix : {QString(), QStringLiteral("x")}) {
        SCOPED_TRACE(prefix.toStdString());
        XlsxWorkbook wb;
        ASSERT_TRUE(wb.open(write(templateBook(prefix)))) << wb.errorString().toStdString();
        EXPECT_EQ(wb.sheetNames(), QStringList({"Report", "O'Brien \"data\""}));
        XlsxSheet* s = wb.sheet(QStringLiteral("report"));
        ASSERT_TRUE(s);
        EXPECT_EQ(wb.sheet(1), wb.sheet(QStringLiteral("O'Brien \"data\"")));
        EXPECT_EQ(wb.sheet(2), nullptr);

        // Dates are counted in days from 1899-12-30, with the time as a fraction: 45356 is
        // 2024-03-05, and .6041666667 of a day is 52200000 ms after rounding, which is 14:30. A4
        // and D9 both read as an invalid QVariant, though A4 exists with a format and D9 is not in
        // the sheet.
        const struct {
            const char* ref;
            QVariant want;
        } cases[] = {
            {"A1", QStringLiteral("Shared title")},
            {"A2", QStringLiteral("  padded  ")},
            {"C1", QStringLiteral("rich text")}, // the phonetic reading is not part of the value
            {"B2", 12.5},
            {"C2", true},
            {"A3", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
            {"B3", QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
            {"C3", 25.0}, // a formula reads as its cached result
            {"A4", QVariant()},
            {"B4", QStringLiteral("#DIV/0!")}, // cells without a reference follow each other
            {"D9", QVariant()},
        };
        for (const auto& c : cases)
            EXPECT_EQ(s->cell(QString::fromLatin1(c.ref)), c.want) << c.ref;
        EXPECT_EQ(s->lastRow(), 4);
        EXPECT_EQ(s->lastColumn(), 3);
    }
}

// Writes cells, saves over the same file and reads it with a fresh workbook, then looks into the
// raw parts for what the reader alone would not show: kept attributes, the dimension and untouched
// parts.
TEST_F(XlsxWorkbookTest, WrittenCellsReadBackAndTheRestStaysAsItWas) {
    for (const QString& prefix : {QString(), QStringLiteral("x")}) {
        SCOPED_TRACE(prefix.toStdString());
        const QString path = write(templateBook(prefix));
        const QByteArray otherSheet = Xlsx_Part(path, QStringLiteral("xl/worksheets/sheet2.xml"));
        const QStringList partsBefore = Xlsx_Part_Names(path);

        // Holds characters that XML has to escape, letters beyond Latin-1 and one character above
        // U+FFFF, which QString stores as a surrogate pair that the check for invalid characters
        // must let through.
        const QString awkward = QStringLiteral("a<b> & \"c\" 'd' \u05D3\u05E8\u05D5\u05E8 \U0001F600");
        // back is what cell() gives after reopening: plain numbers come back as double and a QDate
        // as a QDateTime at midnight. The entries replace existing cells, add rows and clear a
        // cell.
        const struct {
            const char* ref;
            QVariant value;
            QVariant back;
        } cases[] = {
            {"A1", awkward, awkward}, // over a shared string; keeps the bold format
            {"B2", 3, 3.0},
            {"B5", -0.1 + 0.3, -0.1 + 0.3}, // the double comes back exactly
            {"C2", false, false},
            {"D5", QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
            {"E5", QDate(2025, 12, 31), QDateTime(QDate(2025, 12, 31), QTime(0, 0))},
            {"A3", QDateTime(QDate(2026, 1, 2), QTime(8, 0)), QDateTime(QDate(2026, 1, 2), QTime(8, 0))},
            {"A6", QStringLiteral("  two\nlines "), QStringLiteral("  two\nlines ")},
            {"B4", QVariant(), QVariant()}, // clears the error value
            {"AA100", QStringLiteral("far"), QStringLiteral("far")},
        };
        {
            // The writing workbook lives only in this block, so the checks after it depend on what
            // reached the file.
            XlsxWorkbook wb;
            ASSERT_TRUE(wb.open(path));
            XlsxSheet* s = wb.sheet(0);
            for (const auto& c : cases) {
                QString err;
                EXPECT_TRUE(s->setCell(QString::fromLatin1(c.ref), c.value, &err))
                    << c.ref << err.toStdString();
            }
            ASSERT_TRUE(wb.save()) << wb.errorString().toStdString();
        }
        XlsxWorkbook wb;
        ASSERT_TRUE(wb.open(path)) << wb.errorString().toStdString();
        XlsxSheet* s = wb.sheet(0);
        for (const auto& c : cases)
            EXPECT_EQ(s->cell(QString::fromLatin1(c.ref)), c.back) << c.ref;
        EXPECT_EQ(s->cell(QStringLiteral("C1")), QStringLiteral("rich text"));
        EXPECT_EQ(s->cell(QStringLiteral("A2")), QStringLiteral("  padded  "));
        EXPECT_EQ(s->lastRow(), 100);

        const QString sheet1 = QString::fromUtf8(Xlsx_Part(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        EXPECT_TRUE(sheet1.contains(
            QStringLiteral("<%1mergeCell ref=\"A10:C10\"/>").arg(prefix.isEmpty() ? "" : prefix + ":")));
        // The far corner is the written cell AA100, so the saved range must grow to it. The text
        // leaves out the opening bracket and thus matches with and without a prefix.
        EXPECT_TRUE(sheet1.contains(QStringLiteral("dimension ref=\"A1:AA100\"")));
        // The style comes before the type: setCell() puts s in first, then t, and rebuilt() places
        // r in front.
        EXPECT_TRUE(sheet1.contains(QStringLiteral("<%1c r=\"A1\" s=\"2\" t=\"inlineStr\">")
                                        .arg(prefix.isEmpty() ? "" : prefix + ":")));
        EXPECT_TRUE(sheet1.contains(QStringLiteral("x14ac:dyDescent=\"0.25\"")));
        EXPECT_EQ(Xlsx_Part(path, QStringLiteral("xl/worksheets/sheet2.xml")), otherSheet);
        EXPECT_EQ(Xlsx_Part(path, QStringLiteral("xl/media/image1.png")),
                  templateBook(prefix).parts().value("xl/media/image1.png"));
        EXPECT_EQ(Xlsx_Part_Names(path), partsBefore)
            << "the formula cell C3 was not written: its chain stays";
        // C3 still caches 25 although B2, which its formula doubles, is now 3, so the saved
        // workbook must ask for a recalculation.
        EXPECT_TRUE(QString::fromUtf8(Xlsx_Part(path, QStringLiteral("xl/workbook.xml")))
                        .contains(QStringLiteral("fullCalcOnLoad=\"1\"")));
    }
}

// Dropping the chain touches three places that must agree: the part itself, its relationship in
// the workbook's list and its content type. Office programs may report a package as damaged when
// it still names a part it does not hold.
TEST_F(XlsxWorkbookTest, OverwritingAFormulaDropsTheCalculationChain) {
    const QString path = write(templateBook());
    XlsxWorkbook wb;
    ASSERT_TRUE(wb.open(path));
    ASSERT_TRUE(wb.sheet(0)->setCell(QStringLiteral("C3"), 99));
    ASSERT_TRUE(wb.save());

    EXPECT_FALSE(Xlsx_Part_Names(path).contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(Xlsx_Part(path, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    EXPECT_FALSE(Xlsx_Part(path, QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    // Only the chain's relationship goes; the others in the same part have to stay.
    EXPECT_TRUE(Xlsx_Part(path, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("styles.xml"));
    XlsxWorkbook again;
    ASSERT_TRUE(again.open(path)) << again.errorString().toStdString();
    EXPECT_EQ(again.sheet(0)->cell(3, 3), 99.0);
}

// Each case stops open() at another point: the file check, opening the zip, parsing a sheet and
// counting the sheets.
TEST_F(XlsxWorkbookTest, OpenRefusesWhatIsNotAWorkbook) {
    const QString notZip = dir.filePath(QStringLiteral("text.xlsx"));
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text, not a workbook");
    f.close();

    TestWorkbook noWorkbookPart = templateBook();
    TestWorkbook badSheet = templateBook();
    badSheet.sheets[0].rows = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"); // unbalanced
    TestWorkbook noSheets = templateBook();
    noSheets.sheets.clear();

    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("nothing.xlsx"))},
        {"not a zip", notZip},
        {"bad sheet xml", write(badSheet, QStringLiteral("bad.xlsx"))},
        {"no sheets", write(noSheets, QStringLiteral("nosheets.xlsx"))},
    };
    for (const auto& c : cases) {
        XlsxWorkbook wb;
        EXPECT_FALSE(wb.open(c.path)) << c.what;
        EXPECT_FALSE(wb.isOpen()) << c.what;
        EXPECT_FALSE(wb.errorString().isEmpty()) << c.what;
        EXPECT_EQ(wb.sheet(0), nullptr) << c.what;
        EXPECT_FALSE(wb.save()) << c.what;
    }
}

TEST_F(XlsxWorkbookTest, RefusedValuesChangeNothing) {
    XlsxWorkbook wb;
    ASSERT_TRUE(wb.open(write(templateBook())));
    XlsxSheet* s = wb.sheet(0);
    // The first four values are refused for a cell that exists, B2, and the last three for a
    // position just outside the grid. An invalid QDateTime is an error, unlike an invalid
    // QVariant, which clears the cell.
    const struct {
        int row, column;
        QVariant value;
    } cases[] = {
        {2, 2, QStringLiteral("bell \a inside")},
        {2, 2, QString(XlsxWorkbook::kMaxCellText + 1, u'x')},
        {2, 2, std::nan("")},
        {2, 2, QDateTime()},
        {0, 1, 1},
        {1, XlsxWorkbook::kMaxColumns + 1, 1},
        {XlsxWorkbook::kMaxRows + 1, 1, 1},
    };
    for (const auto& c : cases) {
        QString err;
        EXPECT_FALSE(s->setCell(c.row, c.column, c.value, &err)) << c.row << "," << c.column;
        EXPECT_FALSE(err.isEmpty());
    }
    // Still the value from the template after four refused writes to this cell, so setCell() must
    // finish its checks before it changes the sheet.
    EXPECT_EQ(s->cell(2, 2), 12.5);
    QString err;
    EXPECT_FALSE(s->setCell(QStringLiteral("7B"), 1, &err));
}

// Both refusals come before anything is written, so the file keeps its bytes. The same workbook
// object is then saved once the obstacle is gone, which shows that a failed save keeps the pending
// change.
TEST_F(XlsxWorkbookTest, SaveRefusesALockedOrReadOnlyFileAndLeavesItWhole) {
    const struct {
        const char* what;
        bool readOnly;
        bool lockFile;
    } cases[] = {{"read-only", true, false}, {"open in another program", false, true}};
    for (const auto& c : cases) {
        const QString path = write(templateBook(), QStringLiteral("%1.xlsx").arg(c.lockFile));
        const QByteArray before = fileBytes(path);
        XlsxWorkbook wb;
        ASSERT_TRUE(wb.open(path));
        ASSERT_TRUE(wb.sheet(0)->setCell(1, 1, QStringLiteral("changed")));
        // For 1.xlsx the lock is .~lock.1.xlsx# in the same folder, the name saveAs() looks for.
        // That the file exists is enough; its content is not read.
        const QString lock = dir.filePath(QStringLiteral(".~lock.%1#").arg(QFileInfo(path).fileName()));
        // saveAs() looks at the permission bits besides asking whether the file is writable, so
        // the refusal holds even for an account such as root that may write anyway.
        if (c.readOnly)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        if (c.lockFile) {
            QFile l(lock);
            ASSERT_TRUE(l.open(QIODevice::WriteOnly));
        }
        EXPECT_FALSE(wb.save()) << c.what;
        EXPECT_TRUE(wb.errorString().contains(path)) << wb.errorString().toStdString();
        EXPECT_EQ(fileBytes(path), before) << c.what;
        // QSaveFile works on a temporary file beside the target whose name goes on after .xlsx
        // with a dot. The lock file ends in .xlsx# and does not match the pattern.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.xlsx.*")}, QDir::Files | QDir::Hidden),
                  QStringList())
            << "no temporary file left behind";
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(lock);
        EXPECT_TRUE(wb.save()) << c.what << ": once released it saves";
    }
}

TEST_F(XlsxWorkbookTest, CellReferences) {
    // The column letters count in base 26 with A as 1: AA is 1*26+1 = 27 and XFD is 24*676+6*26+4
    // = 16384, the last column. The last entry is the far corner of a sheet.
    const struct {
        const char* ref;
        int row, column;
    } good[] = {{"A1", 1, 1}, {"b7", 7, 2}, {"Z10", 10, 26}, {"AA1", 1, 27}, {"XFD1048576", 1048576, 16384}};
    for (const auto& c : good) {
        int r = 0, col = 0;
        EXPECT_TRUE(XlsxWorkbook::parseCellRef(QString::fromLatin1(c.ref), &r, &col)) << c.ref;
        EXPECT_EQ(r, c.row) << c.ref;
        EXPECT_EQ(col, c.column) << c.ref;
        EXPECT_EQ(XlsxWorkbook::cellRef(c.row, c.column), QString::fromLatin1(c.ref).toUpper());
    }
    // Besides malformed text the list holds the neighbours of the allowed range: row 0, column XFE
    // (16385) and row 1048577. Absolute references with $ are not accepted either.
    for (const char* bad : {"", "A", "7", "A0", "XFE1", "A1048577", "A1B", "$A$1"}) {
        int r = 0, col = 0;
        EXPECT_FALSE(XlsxWorkbook::parseCellRef(QString::fromLatin1(bad), &r, &col)) << bad;
    }
    EXPECT_EQ(XlsxWorkbook::cellRef(0, 1), QString());
}

// A package built to explode: a sheet that packs a thousand times tighter than real sheets do is
// refused by its ratio, though it lies within the size limits, and nothing of it stays open. A sheet
// of the same size with varied numbers packs as real ones do and opens.
TEST_F(XlsxWorkbookTest, OpenRefusesAPartThatUnpacksFarBeyondItsPackedSize) {
    // About 12.6 million spaces between two valid rows: the parser passes over them, as they lie
    // in no cell, so nothing but the ratio stands against this sheet.
    TestWorkbook bomb = templateBook();
    bomb.sheets[0].rows = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>") +
                          QString(12 << 20, u' ') +
                          QStringLiteral("<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>");
    TestWorkbook real = templateBook();
    QString rows;
    // A fixed seed gives the same numbers in each run, and quint32 arithmetic wraps at 2^32 by
    // definition, so the sheet's content does not vary between runs or machines.
    quint32 seed = 12345;
    for (int r = 1; rows.size() < (9 << 20); ++r) {
        rows += QStringLiteral("<row r=\"%1\">").arg(r);
        for (int col = 0; col < 10; ++col) {
            seed = seed * 1103515245u + 12345u;
            rows += QStringLiteral("<c r=\"%1%2\"><v>%3</v></c>")
                        .arg(QChar(u'A' + col))
                        .arg(r)
                        .arg(seed % 1000003);
        }
        rows += QStringLiteral("</row>");
    }
    real.sheets[0].rows = rows;

    // One object serves the three opens: open() starts from a clean state but keeps the limits set
    // on the workbook.
    XlsxWorkbook wb;
    EXPECT_FALSE(wb.open(write(bomb)));
    EXPECT_TRUE(wb.errorString().contains("part xl/worksheets/sheet1.xml unpacks to more than 250 times"))
        << wb.errorString().toStdString();
    EXPECT_FALSE(wb.isOpen());
    EXPECT_TRUE(wb.open(write(real))) << wb.errorString().toStdString();

    // With the ratio switched off only the sizes count.
    XlsxWorkbook::Limits noRatio;
    // A ratio of 0 turns the check off, because readParts() applies it only when it is above 0.
    noRatio.maxRatio = 0;
    wb.setLimits(noRatio);
    EXPECT_TRUE(wb.open(write(bomb))) << wb.errorString().toStdString();
}

// A package is small on disk but may unpack to far more than it holds: open reads within the limits
// and refuses the rest with a message, leaving nothing open. The limits here are low, so the test
// builds packages of a few megabytes at most.
TEST_F(XlsxWorkbookTest, OpenRefusesPartsAndCellsPastTheLimits) {
    TestWorkbook big = templateBook(); // about 2 MB of rows, a few kilobytes packed
    QString rows;
    for (int r = 1; r <= 40000; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(r);
    big.sheets[0].rows = rows;
    TestWorkbook longText = templateBook();
    longText.sheets[1].rows =
        QStringLiteral("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>%1</t></is></c></row>")
            .arg(QString(5000, u'x'));
    TestWorkbook longValue = templateBook();
    longValue.sheets[1].rows =
        QStringLiteral("<row r=\"3\"><c r=\"C3\"><v>%1</v></c></row>").arg(QString(5000, u'7'));
    // The template has two shared strings, so this one gets index 2, the number the message names.
    TestWorkbook longShared = templateBook();
    longShared.sharedStrings << QString(5000, u'y');

    // The exact unpacked size, used below as a limit and as a limit one byte lower: a part that
    // just fills the limit opens, one byte more is refused.
    const qint64 sheetBytes = big.parts().value(QStringLiteral("xl/worksheets/sheet1.xml")).size();
    qint64 packageBytes = 0;
    for (const QByteArray& part : templateBook().parts())
        packageBytes += part.size();
    const XlsxWorkbook::Limits defaults;

    // Zero in a limit column keeps the default, so a case lowers one limit at a time and the
    // message shows which one took effect.
    const struct {
        const char* what;
        TestWorkbook book;
        qint64 part, package; // 0: the default
        qsizetype cell;
        const char* message; // empty: opens
    } cases[] = {
        {"sheet past the part limit", big, sheetBytes - 1, 0, 0,
         "part xl/worksheets/sheet1.xml unpacks to more than"},
        {"sheet at the part limit", big, sheetBytes, 0, 0, ""},
        {"parts together past the package limit", templateBook(), 0, packageBytes - 1, 0,
         "the parts unpack to more than"},
        {"parts together at the package limit", templateBook(), 0, packageBytes, 0, ""},
        {"inline text past the cell limit", longText, 0, 0, 4999, "cell B1 holds more than 4999 characters"},
        {"inline text at the cell limit", longText, 0, 0, 5000, ""},
        {"value past the cell limit", longValue, 0, 0, 4999, "cell C3 holds more than 4999 characters"},
        {"shared string past the cell limit", longShared, 0, 0, 4999,
         "shared string 2 holds more than 4999 characters"},
    };
    for (const auto& c : cases) {
        XlsxWorkbook::Limits limits;
        limits.maxPartBytes = c.part ? c.part : defaults.maxPartBytes;
        limits.maxPackageBytes = c.package ? c.package : defaults.maxPackageBytes;
        limits.maxCellText = c.cell ? c.cell : defaults.maxCellText;
        const QString path = write(c.book);
        XlsxWorkbook wb;
        // Has to come before open(), which copies the limits into the state it starts.
        wb.setLimits(limits);
        if (!c.message[0]) {
            EXPECT_TRUE(wb.open(path)) << c.what << ": " << wb.errorString().toStdString();
            continue;
        }
        EXPECT_FALSE(wb.open(path)) << c.what;
        EXPECT_FALSE(wb.isOpen()) << c.what;
        EXPECT_TRUE(wb.errorString().startsWith(path)) << wb.errorString().toStdString();
        EXPECT_TRUE(wb.errorString().contains(QLatin1String(c.message))) << wb.errorString().toStdString();
        EXPECT_EQ(wb.sheet(0), nullptr) << c.what;
    }

    XlsxWorkbook wb; // the defaults take real sheets
    ASSERT_TRUE(wb.open(write(big))) << wb.errorString().toStdString();
    EXPECT_EQ(wb.sheet(0)->cell(40000, 1), 40000.0);
}

TEST_F(XlsxWorkbookTest, DateCellsReadOnlyWithinTheCalendar) {
    // The ends of the calendar are tried from both sides: serial -693593 is 0001-01-01 and one
    // less is refused; 2958465 is 9999-12-31. The fraction .99999999 of a day is 86399999.136 ms,
    // which rounds to the last millisecond of that day.
    const struct {
        const char* serial;
        QDateTime want; // invalid: the number names no date
    } cases[] = {
        {"0", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"-693593", QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {"2958465.99999999", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
        {"2958466", {}},
        {"2958465.9999999999", {}}, // the next millisecond is 10000-01-01
        {"-693594", {}},
        {"1e10", {}},
        {"1e300", {}},
        {"-1e20", {}},
        {"inf", {}},
        {"-inf", {}},
        {"nan", {}},
    };
    TestWorkbook b = templateBook();
    QString rows;
    // Each serial goes into column A of its own row with a date format, since the same number in a
    // cell without one would be read as a plain double.
    for (int i = 0; i < int(std::size(cases)); ++i)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" s=\"%2\"><v>%3</v></c></row>")
                    .arg(i + 1)
                    .arg(TestWorkbook::kShortDate)
                    .arg(QLatin1String(cases[i].serial));
    b.sheets[0].rows = rows;
    XlsxWorkbook wb;
    ASSERT_TRUE(wb.open(write(b))) << wb.errorString().toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QVariant v = wb.sheet(0)->cell(i + 1, 1);
        // A number that names no date still reads as a QDateTime, but an invalid one, so callers
        // can tell such a cell from an empty one.
        EXPECT_EQ(v.typeId(), QMetaType::QDateTime) << cases[i].serial;
        EXPECT_EQ(v.toDateTime().isValid(), cases[i].want.isValid()) << cases[i].serial;
        if (cases[i].want.isValid()) {
            EXPECT_EQ(v.toDateTime(), cases[i].want) << cases[i].serial;
        }
    }
}

// A second reader checks that the written file is a sound workbook, not just one this layer reads.
TEST_F(XlsxWorkbookTest, AnotherReaderSeesTheSameCells) {
    // execute() also returns a value other than 0 when python cannot be started, so the test is
    // skipped on machines without it as well.
    if (QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // The prefixed template is used, so the cells this layer writes must carry the prefix for
    // openpyxl to find them.
    const QString path = write(templateBook(QStringLiteral("x")));
    {
        XlsxWorkbook wb;
        ASSERT_TRUE(wb.open(path));
        XlsxSheet* s = wb.sheet(0);
        ASSERT_TRUE(s->setCell(QStringLiteral("A1"), QStringLiteral("a<b> & \"c\" \u05D3")));
        ASSERT_TRUE(s->setCell(QStringLiteral("B2"), 1234.5));
        ASSERT_TRUE(s->setCell(QStringLiteral("D5"), QDateTime(QDate(2024, 3, 5), QTime(14, 30))));
        ASSERT_TRUE(s->setCell(QStringLiteral("C3"), QStringLiteral("no formula")));
        ASSERT_TRUE(wb.save());
    }
    // Prints one JSON object with the cells and the sheet names. JSON has no dates, so a value
    // with isoformat() is sent as that text.
    const QString script = QStringLiteral("import json, sys, openpyxl\n"
                                          "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                          "ws = wb.worksheets[0]\n"
                                          "out = {}\n"
                                          "for ref in ['A1', 'A2', 'B2', 'C2', 'C3', 'D5']:\n"
                                          "    v = ws[ref].value\n"
                                          "    out[ref] = v.isoformat() if hasattr(v, 'isoformat') else v\n"
                                          "out['sheets'] = wb.sheetnames\n"
                                          "print(json.dumps(out))\n");
    QProcess py;
    py.start(python(), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // Output that is not JSON gives an empty object, and the comparisons below then fail.
    const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    EXPECT_EQ(o.value("A1").toString(), QStringLiteral("a<b> & \"c\" \u05D3"));
    EXPECT_EQ(o.value("A2").toString(), QStringLiteral("  padded  "));
    EXPECT_EQ(o.value("B2").toDouble(), 1234.5);
    EXPECT_EQ(o.value("C2").toBool(), true);
    EXPECT_EQ(o.value("C3").toString(), QStringLiteral("no formula"));
    EXPECT_EQ(o.value("D5").toString(), QStringLiteral("2024-03-05T14:30:00"));
    EXPECT_EQ(o.value("sheets").toArray().at(1).toString(), QStringLiteral("O'Brien \"data\""));
}

} // namespace xlsx_workbook_test

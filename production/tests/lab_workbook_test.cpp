// The laboratory's workbook bridge over a scripted calculator: cell addresses with their offsets and
// column shift, the messages of each failure to open, a calculator that ended being reopened with the
// write repeated, a busy one refusing the write, and error values that never read as numbers.

#include "production/lab/excel_manage.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>
#include <map>

namespace lab_workbook_test {

using Status = SpreadsheetCalculator::Status;

// Records what was written where; answers with the statuses a test queues.
class ScriptedCalc final : public SpreadsheetCalculator {
public:
    // Each call takes one status from the front of its queue, and an empty queue answers Ok. A
    // test therefore queues only the failures it wants: with {Gone} the first write fails and the
    // next one succeeds.
    std::deque<Status> openAnswers, writeAnswers;
    std::map<std::pair<int, int>, QVariant> cells;
    QStringList opened;
    int closes = 0;
    bool visible = false;

    // The cells are dropped before the answer is drawn, so even an open that fails empties them.
    // After a reopen, the map holds only what was written since.
    Status open(const QString& path, bool) override {
        opened << path;
        cells.clear();
        return next(openAnswers);
    }
    Status write(int row, int column, const QVariant& value) override {
        const Status s = next(writeAnswers);
        // A refused write leaves no trace in the map, so an empty map proves that nothing reached
        // the workbook.
        if (s == Status::Ok)
            cells[{row, column}] = value;
        return s;
    }
    // The order of the checks matters. The error text is itself a QString, so it has to be matched
    // before the general text case or it would come back as Text. A cell that was never written
    // gives a default Cell with status Ok, not a failure.
    Status read(int row, int column, Cell* cell) override {
        const auto it = cells.find({row, column});
        if (it == cells.end())
            *cell = {};
        else if (it->second.toString() == QLatin1String("#DIV/0!"))
            *cell = {Cell::Error, it->second};
        else if (it->second.typeId() == QMetaType::QString)
            *cell = {Cell::Text, it->second};
        else
            *cell = {Cell::Number, it->second};
        return Status::Ok;
    }
    Status setVisible(bool v) override {
        visible = v;
        return Status::Ok;
    }
    bool isVisible() const override { return visible; }
    void close() override { ++closes; }
    QString lastError() const override { return QStringLiteral("scripted"); }

private:
    static Status next(std::deque<Status>& q) {
        if (q.empty())
            return Status::Ok;
        const Status s = q.front();
        q.pop_front();
        return s;
    }
};

// The fixture puts a scripted calculator behind the factory, so the bridge runs its real code
// against answers the test controls.
class LabWorkbook : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        auto* c = new ScriptedCalc;
        calc = c;
        made = 0;
        // The first call wraps the raw pointer in a unique_ptr and so passes ownership to the
        // caller. From then on calc only observes the object and may be used only while the app
        // still holds it. The counter tells TearDown whether that handover took place.
        Set_Calculator_Factory([this, c] {
            ++made;
            // The first calculator is the scripted one the test looks at; later ones are fresh.
            return made == 1 ? std::unique_ptr<SpreadsheetCalculator>(c)
                             : std::unique_ptr<SpreadsheetCalculator>(new ScriptedCalc);
        });
        file = writeFile(QStringLiteral("slump.xlsx"), "workbook");
    }
    void TearDown() override {
        // Both handles are emptied while the factory and the test environment still stand.
        sheet = {};
        app.reset();
        if (made == 0)
            delete calc; // never handed over
        // The installed lambda captures this fixture, so it has to be removed before the fixture
        // is destroyed.
        Set_Calculator_Factory(nullptr);
        TestEnv::TearDown();
    }
    ScriptedCalc* calc = nullptr;
    int made = 0;
    QString file;
    TExcelApp app;
    TExcelSheet sheet;
};

TEST(ExcelAddress, LettersAndRowGiveTheCellAndAPlusShiftsOneColumn) {
    struct Case {
        const char* address;
        bool ok;
        int row, column, shift;
    };
    // Letters count in base 26 from A = 1, so AB is 1 x 26 + 2 = 28. The plus sign is reported as
    // a shift and is not added to the column: "+Y1" stays at column 25 with shift 1. Three
    // letters, row 0, a missing part or trailing characters make the address invalid.
    const Case cases[] = {
        {"C7", true, 7, 3, 0},    {"+C7", true, 7, 3, 1},  {"c7", true, 7, 3, 0},   {"AB10", true, 10, 28, 0},
        {"AA1", true, 1, 27, 0},  {"AD3", true, 3, 30, 0}, {"+Y1", true, 1, 25, 1}, {"B12", true, 12, 2, 0},
        {"", false, 0, 0, 0},     {"C", false, 0, 0, 0},   {"7C", false, 0, 0, 0},  {"C7X", false, 0, 0, 0},
        {"ABC1", false, 0, 0, 0}, {"C0", false, 0, 0, 0},  {"+", false, 0, 0, 0},   {"C-1", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ExcelAddress a;
        ASSERT_EQ(Parse_Excel_Address(QString::fromLatin1(c.address), &a), c.ok);
        // For a refused address only the return value is checked; the zeros in those table rows
        // are fillers.
        if (c.ok) {
            EXPECT_EQ(a.row, c.row);
            EXPECT_EQ(a.column, c.column);
            EXPECT_EQ(a.shift, c.shift);
        }
    }
}

TEST_F(LabWorkbook, WritesLandAtTheAddressPlusTheOffsetAndReadsComeFromTheAddressItself) {
    ASSERT_TRUE(Open_Excel_File(app, sheet, file));
    struct Case {
        const char* address;
        int offset;
        int row, column;
    };
    // The offset moves the row and the plus moves the column, so "+C7" with offset 2 lands at row
    // 7 + 2 = 9, column 3 + 1 = 4. A negative offset is ignored: "C7" with -3 stays on row 7.
    const Case cases[] = {
        {"C7", 2, 9, 3}, {"+C7", 2, 9, 4}, {"AB10", 0, 10, 28}, {"c7", 0, 7, 3}, {"C7", -3, 7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Emptying the map first makes the size check below count this case's write alone.
        calc->cells.clear();
        ASSERT_TRUE(Put_Excel_Cell(file, app, sheet, 4.5, c.offset, QString::fromLatin1(c.address)));
        ASSERT_EQ(calc->cells.size(), 1u);
        EXPECT_EQ(calc->cells.begin()->first, std::make_pair(c.row, c.column));
    }
    // Reading "+C7" with offset 2 uses the offset but not the shift, so it finds row 9, column 3.
    // With the shift it would look at column 4, which is empty, and give 0.
    calc->cells[{9, 3}] = 12.5;
    double v = 0;
    EXPECT_TRUE(Excel_Cell_Float(Get_Excel_Cell(sheet, QStringLiteral("+C7"), 2), &v))
        << "reads ignore the shift";
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(LabWorkbook, AMalformedAddressWritesNothingAndErrorValuesNeverReadAsNumbers) {
    ASSERT_TRUE(Open_Excel_File(app, sheet, file));
    EXPECT_FALSE(Put_Excel_Cell(file, app, sheet, 1, 0, QStringLiteral("7C")));
    EXPECT_TRUE(calc->cells.empty());
    double v = -1;
    EXPECT_FALSE(Excel_Cell_Float(Get_Excel_Cell(sheet, QStringLiteral(""), 0), &v));
    // The first text reaches the bridge as an Error cell, the other two as Text. Text is still
    // converted when it forms a number, with the comma accepted as decimal separator, so "2,5"
    // gives 2.5 while "n/a" is refused.
    calc->cells[{1, 1}] = QStringLiteral("#DIV/0!");
    calc->cells[{2, 1}] = QStringLiteral("n/a");
    calc->cells[{3, 1}] = QStringLiteral("2,5");
    EXPECT_FALSE(Excel_Cell_Float(Get_Excel_Cell(sheet, QStringLiteral("A1"), 0), &v));
    EXPECT_FALSE(Excel_Cell_Float(Get_Excel_Cell(sheet, QStringLiteral("A2"), 0), &v));
    ASSERT_TRUE(Excel_Cell_Float(Get_Excel_Cell(sheet, QStringLiteral("A3"), 0), &v));
    EXPECT_EQ(v, 2.5);
    // The variable still holds 2.5 from the read before, so the 0 checked below must have been
    // stored by this call.
    ASSERT_TRUE(Excel_Cell_Float(Get_Excel_Cell(sheet, QStringLiteral("Z9"), 0), &v)) << "an empty cell is 0";
    EXPECT_EQ(v, 0);
}

TEST_F(LabWorkbook, EachFailureToOpenTellsTheUserItsOwnMessage) {
    struct Case {
        Status status;
        QString message;
        bool appKept;
    };
    const Case cases[] = {
        {Status::NotInstalled, QStringLiteral("MS Excel is not installed"), false},
        {Status::CannotLoad, QStringLiteral("Excel File is Open! Close it, please!"), true},
        {Status::Failed, QStringLiteral("Error when opening OLE with MsExcel, File :") + file, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        sink->messages.clear();
        // The app is filled beforehand so that the queued status comes from this calculator and
        // not from one the factory makes. The cast below relies on the object being a
        // ScriptedCalc.
        TExcelApp a = std::make_shared<ScriptedCalc>();
        static_cast<ScriptedCalc*>(a.get())->openAnswers = {c.status};
        TExcelSheet s;
        EXPECT_FALSE(Open_Excel_File(a, s, file));
        EXPECT_FALSE(s.isOpen());
        EXPECT_EQ(sink->messages, QStringList{c.message});
        // Only a workbook that cannot be loaded leaves the calculator in the caller's handle; the
        // other two failures reset it.
        EXPECT_EQ(a != nullptr, c.appKept);
    }
}

TEST_F(LabWorkbook, ACalculatorThatEndedIsReopenedAndTheWriteRepeated) {
    ASSERT_TRUE(Open_Excel_File(app, sheet, file));
    // One Gone is enough: the first write uses it up, and the repeated write finds the queue empty
    // and succeeds.
    calc->writeAnswers = {Status::Gone};
    ASSERT_TRUE(Put_Excel_Cell(file, app, sheet, 30.2, 1, QStringLiteral("+B4")));
    // Both opens are recorded by the same scripted object, so the reopening goes through the
    // calculator already held.
    EXPECT_EQ(calc->opened.size(), 2) << "the workbook was opened again";
    EXPECT_EQ(calc->cells.size(), 1u);
    EXPECT_EQ(calc->cells.begin()->first, std::make_pair(5, 3)) << "same cell, shift included";
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(LabWorkbook, ABusyCalculatorRefusesTheWrite) {
    ASSERT_TRUE(Open_Excel_File(app, sheet, file));
    // Only one Busy is queued, so a second attempt would have succeeded and filled a cell. The
    // empty map at the end shows that the write is not repeated, unlike after Gone.
    calc->writeAnswers = {Status::Busy};
    EXPECT_FALSE(Put_Excel_Cell(file, app, sheet, 1, 0, QStringLiteral("A1")));
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Excel File is in Operation!")});
    EXPECT_TRUE(calc->cells.empty());
}

TEST_F(LabWorkbook, OnlyWorkbooksUnderTheLaboratoryFolderOfATrustingInstallationAreTrusted) {
    QDir(path(QString())).mkpath(QStringLiteral("lab"));
    const QString inside = writeFile(QStringLiteral("lab/cubes.xlsx"), "x");
    const QString outside = writeFile(QStringLiteral("cubes.xlsx"), "x");
    const QByteArray dir = path(QStringLiteral("lab")).toUtf8();
    struct Case {
        QByteArray ini;
        bool inside, outside;
    };
    // A yes needs both keys: without TRUST_WORKBOOKS the answer is the same as with F, and T
    // without a folder accepts nothing. The outside file lies in the parent of the configured
    // folder, so being near it does not count.
    const Case cases[] = {
        {"[XJT_QCS]\nEXCEL_DIR=" + dir + "\n", false, false},
        {"[XJT_QCS]\nTRUST_WORKBOOKS=F\nEXCEL_DIR=" + dir + "\n", false, false},
        {"[XJT_QCS]\nTRUST_WORKBOOKS=T\nEXCEL_DIR=" + dir + "\n", true, false},
        {"[XJT_QCS]\nTRUST_WORKBOOKS=T\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        setIni(c.ini);
        EXPECT_EQ(Workbook_Is_Trusted(inside), c.inside);
        EXPECT_EQ(Workbook_Is_Trusted(outside), c.outside);
    }
}

} // namespace lab_workbook_test

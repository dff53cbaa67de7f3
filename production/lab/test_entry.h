#pragma once
// Entering the measurements of a sample's tests, without widgets: which tests are listed and may be
// saved, the sub-tabs a test gets, the workbook of a test, the stored measurements (XQ_SAMPLE_MSR)
// and what they write into the workbook of a shown test and its chain, and the test's end macro.
//
// A test's measurements are rewritten as a whole on every save: the remark, the delete and the
// inserts commit together, so a failed save leaves the measurements stored before.

#include "core/types/datetime.h"
#include "production/lab/excel_manage.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

// A test read at this status or below may be saved; above it the test is only shown.
inline constexpr int kTestLastSavableStatus = 100;
// A test opened below this status is written in work.
inline constexpr int kTestInWorkBelow = 10;
// Sub-samples up to this many are entered together on one "Sub-Samples" sub-tab; more get a sub-tab
// each.
inline constexpr int kCombinedSubSamplesMax = 4;

// One requested test of a sample with its definition (XQ_SAMPLE_TESTS joined with XQ_TESTS_DEF).
struct SampleTestRow {
    int testId = 0, mainTestId = 0, type = 0, maxSubSmpl = 0, subCount = 0, status = 0, fail = -1;
    int defStatus = 0, inWorkStatus = 0, msrStatus = 0, doneStatus = 0, failTbl = 0;
    QString desc, remark, excelFName, macroName, posSubList, posFail, paramPos, failFldName;
    DateTime sampleTime, reqTime;
};
// The sample's tests by test id. Database errors reach the caller.
std::vector<SampleTestRow> Read_Sample_Tests(int sample);

// Listed: not done, and due (now later than its requested time).
bool Sample_Test_Is_Listed(const SampleTestRow& t, DateTime now);
// Saving: the status read when the form opened is 100 or less and the test is due.
bool Sample_Test_Can_Save(int statusAtShow, DateTime reqTime, DateTime now);

// [XJT_QCS] EXCEL_DIR; empty when it has 4 characters or fewer (an undefined key reads "*").
QString Test_Excel_Dir();
// The folder followed by the file name, found without regard to case; empty when the test has no
// workbook (a file name of fewer than 5 characters).
QString Test_Workbook_Path(const QString& excelDir, const QString& fileName);

// One sub-tab of a test: its key (0 general, 1 combined sub-samples, n sub-sample n), the number its
// measurements are stored under, the number of sub-samples of the combined one (-1 for the others).
struct SubTabPlan {
    int key = 0;
    int subTestId = 0;
    int subSampleCount = -1;
    QString caption; // untranslated: "General", "Sub-Samples", "Sub-Sample#<n>"
};
// The general sub-tab, then "Sub-Samples" (up to 4 sub-samples) or one per sub-sample: the numbers
// already stored for the test, else 1 to the test's count.
std::vector<SubTabPlan> Plan_Sub_Tabs(int sample, const SampleTestRow& t);
// The sub-tab opened first: 0 when the test has test-level fields or no sub-samples, else 1.
int First_Sub_Sample(int testId, int subCount);
// Whether the test has per-sub-sample fields ("T").
bool Test_Has_Sub_Sample_Fields(int testId);

// The status a test takes when its tab is shown below kTestInWorkBelow.
void Set_Test_In_Work(int sample, int testId, int inWorkStatus);

// A stored measurement.
struct StoredMsr {
    int subSample = 0, fieldId = 0, msrType = 0;
    double result = 0;
    std::array<double, 4> results{};
    QString text;
};
// The test's measurements of one sub-sample, by field id.
std::vector<StoredMsr> Read_Stored_Msr(int sample, int testId, int subSample);

// One measurement as the form stores it.
struct MsrRow {
    int subSample = 0, fieldId = 0, msrType = 0;
    double result = 0;
    std::array<double, 4> results{};
    QString text;
};
// Writes the remark and replaces the test's measurements with the rows, in one transaction.
void Store_Test_Measurements(int sample, int testId, const QString& remark, DateTime smtTime,
                             const std::vector<MsrRow>& rows);

// A value for a workbook cell at a row offset.
struct CellWrite {
    QString address;
    int offset = 0;
    QVariant value;
};
// The tests of the sample's chain, in the order they were created.
std::vector<int> Chain_Test_Ids(int sample, int mainTestId);
// The cells the stored measurements of a chain test write into the shown test's workbook; false when
// the chain test has no measurement to write (the caller then writes the shown test's controls).
// shownDefault gives the default of a field of the shown test (sub-tab position, field id), which
// stands for a stored 0 of the shown test.
bool Chain_Test_Cells(int sample, int chainTest, int shownMaxSubSmpl, bool chainTestIsShown,
                      const std::function<double(int, int)>& shownDefault, std::vector<CellWrite>& cells);
// Whether the test has results stored for the sample.
bool Test_Has_Results(int sample, int testId);

// What the workbook is asked to run: the path and macro joined by "!", cut after the last "\".
QString Macro_Call_Text(const QString& path, const QString& macroName);
// Runs the test's end macro in the open workbook: only when the workbook lies in the trusted
// workbook folder; otherwise the test and the macro are logged and nothing runs. False when nothing
// ran.
bool Run_End_Macro(TExcelSheet& sheet, int testId, const QString& path, const QString& macroName);

// Ends any editing the user left open in the workbook. Ok when no workbook is open.
SpreadsheetCalculator::Status Excel_Select_A1(const TExcelSheet& sheet);

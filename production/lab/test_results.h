#pragma once
// Closing the work on one test of a sample ("Save to Result"), after its measurements are stored:
// its results read from the workbook (or a configured table) and judged against its limits,
// its fail value and "measured" status, the follow-up tests its definition chains to it, the chain
// marked done once nothing applicable is left, the test type's batch operation, and the sample marked
// for the head-office export again.
//
// Each step's rows commit together; the workbook is read and written before or after, never inside a
// transaction. What a step leaves stays when a later one stops: results read before an unreadable
// cell are stored, and the export mark is set even when the results are not.

#include "production/lab/test_entry.h"

#include <QString>
#include <QStringList>

// Value table of the test types (line = TDF_TYPE).
inline constexpr int kTestTypes = 3331;
// Zones of a judged result: 1..3 inside that range of the limits, 4 outside all, 0 not judged.
inline constexpr int kZoneNotJudged = 0;
// A text result.
inline constexpr int kResultText = 4;

struct ResultsOutcome {
    bool ok = true;     // false: a result cell could not be read
    QString unreadable; // its position
    int stored = 0;     // result rows stored
};
// Replaces the test's result rows (XQ_SAMPLE_RESULT) with those read now; the zone of each goes into
// its fail cell. A result that cannot be read ends the reading: those before it are stored.
ResultsOutcome Save_Test_Results(int sample, int testId, DateTime smtTime, const QString& file,
                                 TExcelApp& app, TExcelSheet& sheet);

// The test's fail value: its fail cell read as an integer, else its fail table's field, else 0.
int Test_Fail_Value(int sample, const SampleTestRow& t, const TExcelSheet& sheet);
// SMT_FAIL and the measured status.
void Save_Test_Fail(int sample, int testId, int fail, int msrStatus);

// The follow-up tests of the current one, and which of them the form opens next.
struct FollowUpState {
    bool isNextTest = false; // the form's Is_Next_Test: set once, by the first follow-up due at once
    int nextTestId = 0;
};
struct FollowUpOutcome {
    int created = 0, rescheduled = 0;
    bool noneApplied = true;
    bool chainComplete = false; // checked when none applied
};
// Creates or reschedules the follow-ups of t whose item masks match the item; when none applies, the
// chain is checked. The workbook gives the sub-sample numbers of a follow-up with a sub-sample list.
FollowUpOutcome Save_Next_Tests(int sample, const QString& itemCode, const SampleTestRow& t,
                                const TExcelSheet& sheet, FollowUpState& state);

// Whether every follow-up of the chain's tests that applies to the item has been judged. judged: the
// chain's tests with a fail value. A definition that leads back to a test seen before ends the check.
bool Is_Chain_Complete(int testId, const QString& itemCode, const QList<int>& judged);
// When the chain of mainTestId is complete, every test of it takes its done status; true then.
bool Update_Chain_Done_Status(int sample, int mainTestId, const QString& itemCode);

// The batch operation of the test type run after a save (value table 3331, BATCH_OPER_ON_SAVE); 0
// none. A missing line or field is reported by the value-table reader.
int Batch_Operation_On_Save(int testType);
// Runs it with the sample and the test as its parameters; its failure is logged, never raised.
void Run_Test_Batch_Operation(int operation, int sample, int testId);

// SMP_STATUS lowered by 1000000: the sample waits for the head-office export again.
void Mark_Sample_For_Export(int sample);

// "Save to Result" after the measurements: results; when they are all read, the end macro, fail value
// and status, follow-ups and the batch operation; then, when exportSetting is 1 or more, the export
// mark. messages: what the user is told, in order (untranslated texts are translated here).
struct SaveToResultOutcome {
    bool resultsSaved = false;
    QStringList messages;
};
SaveToResultOutcome Save_Test_To_Result(int sample, const QString& itemCode, const SampleTestRow& t,
                                        const QString& file, TExcelApp& app, TExcelSheet& sheet,
                                        FollowUpState& state, int exportSetting);

/*
 * Turns the workbook of one finished test into stored results, a fail value and follow-up tests.
 * Save_Test_To_Result sets the order: results first, then the end macro, then the fail value, then
 * the follow-ups, because the chain check counts a test as judged by its stored SMT_FAIL.
 * Definitions are linked through TDF_PREV_TEST: Save_Next_Tests goes one link on from the current
 * test, while the chain check walks the links from the main test. The caller's FollowUpState
 * carries out the first follow-up that is due at once.
 */
#include "production/lab/test_results.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/dispatchers.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "production/lab/qcs_calc_routines.h"
#include "production/lab/sample_entry.h"
#include "reports/exchange/ascii_run.h"

#include <QSet>
#include <cmath>

namespace {

// Rows of a sub-sample list are read until a 0; a sheet that never gives one stops here.
constexpr int kMaxListedSubSamples = 1000;

// Trimmed, so a position column holding only blanks counts as empty in the isEmpty tests below.
QString str(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString().trimmed();
}
int num(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QLatin1String(name)).AsInteger());
}

// A cell read as an integer: 0 when it holds no number.
int cellInt(const TExcelSheet& sheet, const QString& address, int offset) {
    double v = 0;
    // A blank or text cell is logged and not treated as an error, so callers cannot tell it from a
    // real 0.
    if (!Excel_Cell_Float(Get_Excel_Cell(sheet, address, offset), &v)) {
        Write_Log(
            QStringLiteral("Workbook cell %1 (+%2) holds no number; taken as 0").arg(address).arg(offset));
        return 0;
    }
    // Rounds instead of cutting off: a formula that yields 2.9999999 gives 3, not 2.
    return int(std::llround(v));
}

// Times are stored to the millisecond: equal when they agree to it.
bool sameTime(double a, double b) {
    // Times are days as doubles, and a day has 86,400,000 ms. A calculation error of 1e-10 day is
    // under 0.01 ms, so it does not make a stored time look changed and cause a needless
    // reschedule.
    return std::llround(a * 86400000.0) == std::llround(b * 86400000.0);
}

// True at the first mask that fits. A test without mask rows fits no item, so it is neither
// created as a follow-up nor waited for in the chain check.
bool masksMatch(int testId, const QString& itemCode) {
    auto q = Open_Sql(QStringLiteral("SELECT TID_ITEM_CODE FROM XQ_TEST_ITEM_DEF WHERE TID_TEST_ID = :t "
                                     "ORDER BY TID_TEST_ID, TID_ITEM_CODE"),
                      {{"t", testId}});
    for (; !q->Eof(); q->Next())
        if (Mask_Match(q->Fields(0).AsString().trimmed(), itemCode))
            return true;
    return false;
}

// One follow-up as its definition gives it. The delay is in days, since it is added to the sample
// time. The member order matters: followUpDefs fills the struct by position.
struct FollowUpDef {
    int id = 0, type = 0, maxSub = 0, defStatus = 0;
    double delay = 0;
    QString posSubList;
};

// Reads the whole list before returning, so callers can run further queries for each definition.
// The order by TDF_ID also decides which follow-up counts as the first one due at once.
std::vector<FollowUpDef> followUpDefs(int testId) {
    std::vector<FollowUpDef> defs;
    auto q = Open_Sql(QStringLiteral("SELECT * FROM XQ_TESTS_DEF WHERE TDF_PREV_TEST = :t ORDER BY TDF_ID"),
                      {{"t", testId}});
    for (; !q->Eof(); q->Next())
        defs.push_back({num(*q, "TDF_ID"), num(*q, "TDF_TYPE"), num(*q, "TDF_MAX_SUB_SMPL"),
                        num(*q, "TDF_DEF_STATUS"), q->FieldByName(QStringLiteral("TDF_DELAY")).AsFloat(),
                        str(*q, "TDF_EXCEL_POS_SUB_LIST")});
    return defs;
}

// The result is flat, two entries per field, so callers must step by 2. Save_Next_Tests asks for
// "T" to get the fields repeated per sub-sample and for "F" to get those stored once.
QList<int> fieldIds(int testId, const char* multiple) {
    QList<int> ids;
    auto q = Open_Sql(
        QStringLiteral("SELECT MDF_FLD_ID, MDF_FLD_MSR_TYPE FROM XQ_MSR_DEF WHERE MDF_TEST_ID = :t AND "
                       "MDF_MULTIPLE = :m ORDER BY MDF_FLD_ID"),
        {{"t", testId}, {"m", QString::fromLatin1(multiple)}});
    for (; !q->Eof(); q->Next())
        ids << int(q->Fields(0).AsInteger()) << int(q->Fields(1).AsInteger());
    return ids; // id, measurement type, id, ...
}

// The sub-sample numbers of a new follow-up: listed in the current workbook from its list position
// down to the first 0, else those of the current test's stored measurements.
QList<int> followUpSubSamples(int sample, int currentTest, const FollowUpDef& f, const TExcelSheet& sheet) {
    QList<int> numbers;
    if (!f.posSubList.isEmpty()) {
        for (int k = 0; k < kMaxListedSubSamples; ++k) {
            const int c = cellInt(sheet, f.posSubList, k);
            // A cell without a number also reads as 0, so a blank cell ends the list: 3, 5, blank
            // gives 3 and 5.
            if (c == 0)
                break;
            numbers << c;
        }
        // Returned even when empty: a definition with a list position does not fall back to the
        // stored measurements.
        return numbers;
    }
    // Sub-sample 0 holds the general measurements and is left out. The grouping gives each number
    // once, although a sub-sample has a row for each of its fields.
    auto q = Open_Sql(QStringLiteral("SELECT SMM_SUB_SAMPLE FROM XQ_SAMPLE_MSR WHERE SMM_NUMBER = :n AND "
                                     "SMM_TEST_ID = :t AND SMM_SUB_SAMPLE > 0 GROUP BY SMM_SUB_SAMPLE "
                                     "ORDER BY SMM_SUB_SAMPLE"),
                      {{"n", sample}, {"t", currentTest}});
    for (; !q->Eof(); q->Next())
        numbers << int(q->Fields(0).AsInteger());
    return numbers;
}

// Writes a placeholder row for a measurement still to be taken. It opens no transaction of its own
// and relies on the caller's, so that the rows appear together with their test row.
void insertEmptyMsr(int sample, int testId, int subSample, int fieldId, int msrType, DateTime when,
                    DateTime now, int user) {
    Insert_Sql_Row(QStringLiteral("XQ_SAMPLE_MSR"), {{QStringLiteral("SMM_NUMBER"), sample},
                                                     {QStringLiteral("SMM_TEST_ID"), testId},
                                                     {QStringLiteral("SMM_SUB_SAMPLE"), subSample},
                                                     {QStringLiteral("SMM_MSR_FLD_ID"), fieldId},
                                                     {QStringLiteral("SMM_MEASUREMENT_TYPE"), msrType},
                                                     {QStringLiteral("SMM_DATETIME"), when.days()},
                                                     {QStringLiteral("SMM_ENTRY_DATETIME"), now.days()},
                                                     {QStringLiteral("SMM_EMPLOYEE"), user},
                                                     {QStringLiteral("SMM_RESULT"), 0.0},
                                                     {QStringLiteral("SMM_RESULT_1"), 0.0},
                                                     {QStringLiteral("SMM_RESULT_2"), 0.0},
                                                     {QStringLiteral("SMM_RESULT_3"), 0.0},
                                                     {QStringLiteral("SMM_RESULT_4"), 0.0},
                                                     {QStringLiteral("SMM_RESULT_STR"), QString()}});
}

// Walks the follow-ups depth first and stops at the first one that applies but is not judged. With
// 10 leading to 20 and 20 to 30, judged 20 is entered and 30 is then looked at: it blocks the
// chain if its masks fit the item, otherwise it is passed over together with whatever follows it.
// The set is shared by the whole walk; skipping a test met on another road loses nothing, as an
// open one there would already have returned false.
bool chainComplete(int testId, const QString& itemCode, const QList<int>& judged, QSet<int>& seen) {
    for (const FollowUpDef& f : followUpDefs(testId)) {
        if (seen.contains(f.id))
            continue; // a definition that leads back: nothing new to wait for on this road
        seen.insert(f.id);
        // A judged test is followed without asking for its masks: it was done for this sample, so
        // its follow-ups count.
        if (judged.contains(f.id)) {
            if (!chainComplete(f.id, itemCode, judged, seen))
                return false;
        } else if (masksMatch(f.id, itemCode)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Works in two phases: definitions are read and judged one by one into rows, then the rows replace
// the stored ones. No transaction is open while the workbook is in use.
ResultsOutcome Save_Test_Results(int sample, int testId, DateTime smtTime, const QString& file,
                                 TExcelApp& app, TExcelSheet& sheet) {
    ResultsOutcome out;
    // Columns shared by all rows. The entry time is taken once, so the results of one save carry
    // the same stamp.
    SqlRow base{{QStringLiteral("SMR_NUMBER"), sample},
                {QStringLiteral("SMR_TEST_ID"), testId},
                {QStringLiteral("SMR_DATETIME"), smtTime.days()},
                {QStringLiteral("SMR_ENTRY_DATETIME"), Now().days()},
                {QStringLiteral("SMR_EMPLOYEE"), appContext().login.userId}};
    std::vector<SqlRow> rows;
    auto q =
        Open_Sql(QStringLiteral("SELECT * FROM XQ_RESULT_DEF WHERE RDF_TEST_ID = :t ORDER BY RDF_FLD_ID"),
                 {{"t", testId}});
    for (; !q->Eof(); q->Next()) {
        const int kind = num(*q, "RDF_FLD_TYPE");
        const int resultId = num(*q, "RDF_FLD_ID");
        const QString pos = str(*q, "RDF_EXCEL_POS");
        double value = 0;
        QString text;
        bool readable = true;
        // The source depends on the definition: text comes from its cell, other kinds from a
        // configured table if one is named, else from their cell. A result with neither table nor
        // position keeps value 0 and counts as readable.
        if (kind == kResultText) {
            if (!pos.isEmpty()) {
                const TExcelCell c = Get_Excel_Cell(sheet, pos, 0);
                // Fifteen significant digits keep a number such as 0.1 from being stored as
                // 0.10000000000000001.
                text = c.kind == TExcelCell::Number ? QString::number(c.value.toDouble(), 'g', 15)
                                                    : c.value.toString();
            }
        } else if (const int table = num(*q, "RDF_TBL_NO"); table != 0) {
            const QVariant v = Get_Param_Value(sample, testId, str(*q, "RDF_RET_FLD_NAME"), table, 0);
            value = v.toDouble(&readable);
        } else if (!pos.isEmpty()) {
            readable = Excel_Cell_Float(Get_Excel_Cell(sheet, pos, 0), &value);
        }
        if (!readable) {
            out.ok = false;
            out.unreadable = pos;
            // Leaves only the loop. The replacement below still runs, so the old rows of this
            // result and of those after it are removed without new ones.
            break;
        }
        SpecRanges spec;
        // Only kinds up to 2 are judged against limits; the others go on with an empty SpecRanges.
        if (kind <= 2)
            spec = Get_Spec_Ranges(testId, resultId, true, sample, value);
        if (!spec.found)
            spec = SpecRanges{};
        const int zone = spec.found ? spec.zone : kZoneNotJudged;
        // The zone is written even when it is 0, so a zone left in the cell by an earlier save
        // does not remain.
        if (const QString failPos = str(*q, "RDF_EXCEL_POS_FAIL"); !failPos.isEmpty())
            Put_Excel_Cell(file, app, sheet, zone, 0, failPos);
        SqlRow row = base;
        // A result without limits still gets its row, marked by zone 0, an empty spec item and
        // version -1. Text is cut to 100 characters, and its numeric column holds 0.
        row << qMakePair(QStringLiteral("SMR_RESULT_ID"), QVariant(resultId))
            << qMakePair(QStringLiteral("SMR_RESULT_TYPE"), QVariant(num(*q, "RDF_RESULT_TYPE")))
            << qMakePair(QStringLiteral("SMR_RESULT"), QVariant(kind == kResultText ? 0.0 : value))
            << qMakePair(QStringLiteral("SMR_RESULT_STR"), QVariant(text.left(100)))
            << qMakePair(QStringLiteral("SMR_OPTIMUM"), QVariant(spec.found ? spec.optimum : 0.0))
            << qMakePair(QStringLiteral("SMR_FAIL"), QVariant(zone))
            << qMakePair(QStringLiteral("SMR_SPEC_ITEM"), QVariant(spec.found ? spec.mask : QString()))
            << qMakePair(QStringLiteral("SMR_SPEC_VER"), QVariant(spec.found ? spec.version : -1));
        rows.push_back(std::move(row));
    }
    // Delete and inserts belong together, so the test is not left without results between them. If
    // the test has no result definitions, the delete still runs and stored is 0.
    DbTransaction tx;
    Exec_Sql(QStringLiteral("DELETE FROM XQ_SAMPLE_RESULT WHERE SMR_NUMBER = :n AND SMR_TEST_ID = :t"),
             {{"n", sample}, {"t", testId}});
    for (const SqlRow& row : rows)
        Insert_Sql_Row(QStringLiteral("XQ_SAMPLE_RESULT"), row);
    tx.commit();
    out.stored = int(rows.size());
    return out;
}

// The cell wins over the table when both are configured. The fallback 0 also counts as judged,
// because the chain check accepts every SMT_FAIL above -1.
int Test_Fail_Value(int sample, const SampleTestRow& t, const TExcelSheet& sheet) {
    if (!t.posFail.isEmpty())
        return cellInt(sheet, t.posFail, 0);
    if (t.failTbl != 0)
        return Get_Param_Value(sample, t.testId, t.failFldName, t.failTbl, 0).toInt();
    return 0;
}

// Must run before Save_Next_Tests: until SMT_FAIL leaves the -1 that a new follow-up starts with,
// the chain check takes the test as still open.
void Save_Test_Fail(int sample, int testId, int fail, int msrStatus) {
    Update_Sql_Row(QStringLiteral("XQ_SAMPLE_TESTS"),
                   {{QStringLiteral("SMT_FAIL"), fail}, {QStringLiteral("SMT_STATUS"), msrStatus}},
                   {{QStringLiteral("SMT_NUMBER"), sample}, {QStringLiteral("SMT_TEST_ID"), testId}});
}

FollowUpOutcome Save_Next_Tests(int sample, const QString& itemCode, const SampleTestRow& t,
                                const TExcelSheet& sheet, FollowUpState& state) {
    FollowUpOutcome out;
    // What is to be done for one follow-up. The sub-samples are filled only when the test does not
    // exist yet.
    struct Plan {
        FollowUpDef def;
        bool exists = false;
        bool reschedule = false;
        QList<int> subSamples;
    };
    std::vector<Plan> plans;
    // Everything is read first (the workbook among it); the rows are then written together.
    for (const FollowUpDef& f : followUpDefs(t.testId)) {
        if (!masksMatch(f.id, itemCode))
            continue;
        // Cleared as soon as a follow-up fits the item, even if it exists and needs no change; the
        // chain is then not checked in this call.
        out.noneApplied = false;
        // Only the first hit is kept, also across calls with the same state. With delays 2, 0, 0
        // for tests 12, 15, 18, the next test is 15.
        if (!state.isNextTest && f.delay == 0) {
            state.nextTestId = f.id;
            state.isNextTest = true;
        }
        Plan p{f};
        const double due = t.sampleTime.days() + f.delay;
        auto q =
            Open_Sql(QStringLiteral("SELECT SMT_REQ_DATETIME FROM XQ_SAMPLE_TESTS WHERE SMT_NUMBER = :n AND "
                                    "SMT_TEST_ID = :t"),
                     {{"n", sample}, {"t", f.id}});
        // An existing follow-up keeps its measurements and status; at most its requested time
        // moves. A sample time of 45000.5 with delay 1.25 makes it due at 45001.75.
        if (!q->Eof()) {
            p.exists = true;
            p.reschedule = !sameTime(q->Fields(0).AsFloat(), due);
        } else {
            p.subSamples = followUpSubSamples(sample, t.testId, f, sheet);
        }
        plans.push_back(std::move(p));
    }
    if (!plans.empty()) {
        const DateTime now = Now();
        const int user = appContext().login.userId;
        DbTransaction tx;
        for (const Plan& p : plans) {
            const double due = t.sampleTime.days() + p.def.delay;
            if (p.exists) {
                if (p.reschedule) {
                    Update_Sql_Row(
                        QStringLiteral("XQ_SAMPLE_TESTS"), {{QStringLiteral("SMT_REQ_DATETIME"), due}},
                        {{QStringLiteral("SMT_NUMBER"), sample}, {QStringLiteral("SMT_TEST_ID"), p.def.id}});
                    ++out.rescheduled;
                }
                continue;
            }
            // The test has no row yet, but measurements under its number may be left over. They go
            // first, so the empty rows do not end up beside them.
            Exec_Sql(QStringLiteral("DELETE FROM XQ_SAMPLE_MSR WHERE SMM_NUMBER = :n AND SMM_TEST_ID = :t"),
                     {{"n", sample}, {"t", p.def.id}});
            const QList<int> perSub = fieldIds(p.def.id, "T");
            // One row per sub-sample and field: sub-samples 1 and 2 with three "T" fields give 6
            // rows, and one "F" field adds a seventh under sub-sample 0.
            for (int sub : p.subSamples)
                for (int i = 0; i + 1 < perSub.size(); i += 2)
                    insertEmptyMsr(sample, p.def.id, sub, perSub[i], perSub[i + 1], t.sampleTime, now, user);
            const QList<int> general = fieldIds(p.def.id, "F");
            for (int i = 0; i + 1 < general.size(); i += 2)
                insertEmptyMsr(sample, p.def.id, 0, general[i], general[i + 1], t.sampleTime, now, user);
            int subCount = 0;
            // The sub-samples found are counted when the follow-up's maximum lies outside 1 to
            // kCombinedSubSamplesMax or it has its own list: maximum 0 with three sub-samples
            // gives 3. Otherwise the current test's count is taken over, provided its own maximum
            // is within that range; if not, the count stays 0.
            if (p.def.maxSub <= 0 || p.def.maxSub > kCombinedSubSamplesMax || !p.def.posSubList.isEmpty())
                subCount = int(p.subSamples.size());
            else if (t.maxSubSmpl >= 1 && t.maxSubSmpl <= kCombinedSubSamplesMax)
                subCount = std::max(t.subCount, 0);
            // The main test is inherited, which keeps the new test in the same chain. SMT_FAIL -1
            // marks it as not judged, and only the requested time includes the delay.
            Insert_Sql_Row(QStringLiteral("XQ_SAMPLE_TESTS"),
                           {{QStringLiteral("SMT_NUMBER"), sample},
                            {QStringLiteral("SMT_TEST_ID"), p.def.id},
                            {QStringLiteral("SMT_MAIN_TEST_ID"), t.mainTestId},
                            {QStringLiteral("SMT_TEST_TYPE"), p.def.type},
                            {QStringLiteral("SMT_TEST_REMARK"), QString()},
                            {QStringLiteral("SMT_DATETIME"), t.sampleTime.days()},
                            {QStringLiteral("SMT_ENTRY_DATETIME"), now.days()},
                            {QStringLiteral("SMT_EMPLOYEE"), user},
                            {QStringLiteral("SMT_SUB_COUNT"), subCount},
                            {QStringLiteral("SMT_STATUS"), p.def.defStatus},
                            {QStringLiteral("SMT_REQ_DATETIME"), due},
                            {QStringLiteral("SMT_FAIL"), -1}});
            ++out.created;
        }
        tx.commit();
    }
    // Reached with no transaction open here; the chain update starts its own.
    if (out.noneApplied)
        out.chainComplete = Update_Chain_Done_Status(sample, t.mainTestId, itemCode);
    return out;
}

// The starting test counts as seen, so a definition leading back to it is not waited for. Whether
// it is judged itself is not checked.
bool Is_Chain_Complete(int testId, const QString& itemCode, const QList<int>& judged) {
    QSet<int> seen{testId};
    return chainComplete(testId, itemCode, judged, seen);
}

bool Update_Chain_Done_Status(int sample, int mainTestId, const QString& itemCode) {
    QList<int> judged;
    auto q = Open_Sql(QStringLiteral("SELECT SMT_TEST_ID FROM XQ_SAMPLE_TESTS WHERE SMT_NUMBER = :n AND "
                                     "SMT_MAIN_TEST_ID = :m AND SMT_FAIL > -1 ORDER BY SMT_TEST_ID"),
                      {{"n", sample}, {"m", mainTestId}});
    for (; !q->Eof(); q->Next())
        judged << int(q->Fields(0).AsInteger());
    // An incomplete chain is left as it is; no status has been touched yet.
    if (!Is_Chain_Complete(mainTestId, itemCode, judged))
        return false;
    // Each test takes the done status of its own definition, so statuses within a chain may
    // differ. The join passes over a test whose definition no longer exists.
    auto chain = Open_Sql(
        QStringLiteral("SELECT SMT_TEST_ID, TDF_DONE_STATUS FROM XQ_SAMPLE_TESTS JOIN XQ_TESTS_DEF ON "
                       "SMT_TEST_ID = TDF_ID WHERE SMT_NUMBER = :n AND SMT_MAIN_TEST_ID = :m "
                       "ORDER BY SMT_TEST_ID"),
        {{"n", sample}, {"m", mainTestId}});
    DbTransaction tx;
    for (; !chain->Eof(); chain->Next())
        Update_Sql_Row(QStringLiteral("XQ_SAMPLE_TESTS"),
                       {{QStringLiteral("SMT_STATUS"), chain->Fields(1).AsInteger()}},
                       {{QStringLiteral("SMT_NUMBER"), sample},
                        {QStringLiteral("SMT_TEST_ID"), chain->Fields(0).AsInteger()}});
    tx.commit();
    return true;
}

int Batch_Operation_On_Save(int testType) {
    int operation = 0;
    // A failed lookup and a negative entry both come out as 0, so callers need only test for more
    // than 0.
    if (!Get_Val_Fld_Int(kTestTypes, testType, QStringLiteral("BATCH_OPER_ON_SAVE"), operation))
        return 0;
    return std::max(operation, 0);
}

// In Save_Test_To_Result the results and follow-ups are already committed at this point. An
// exception passing through would cost the user the success message and the sample its export
// mark.
void Run_Test_Batch_Operation(int operation, int sample, int testId) {
    try {
        Run_Exchange_Operation(operation, {QString::number(sample), QString::number(testId)});
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Batch operation %1 after the results of sample %2 test %3 failed: %4")
                      .arg(operation)
                      .arg(sample)
                      .arg(testId)
                      .arg(QString::fromLocal8Bit(e.what())));
    }
}

// The mark is added to the status, not put in its place, so the former status can still be worked
// out. Without COALESCE an empty status would stay NULL, since NULL plus a number is NULL.
void Mark_Sample_For_Export(int sample) {
    Exec_Sql(QStringLiteral(
                 "UPDATE XQ_SAMPLES SET SMP_STATUS = COALESCE(SMP_STATUS, 0) + :d WHERE SMP_NUMBER = :n"),
             {{"d", kSampleExportMark}, {"n", sample}});
}

SaveToResultOutcome Save_Test_To_Result(int sample, const QString& itemCode, const SampleTestRow& t,
                                        const QString& file, TExcelApp& app, TExcelSheet& sheet,
                                        FollowUpState& state, int exportSetting) {
    SaveToResultOutcome out;
    const ResultsOutcome results = Save_Test_Results(sample, t.testId, t.sampleTime, file, app, sheet);
    // Without complete results there is no fail value and no follow-up; the test keeps its
    // previous status.
    if (!results.ok) {
        out.messages << Translate_Word(QStringLiteral("Fields are Empty!,POS:")) + results.unreadable;
    } else {
        out.resultsSaved = true;
        // Runs before the fail value is read, so whatever the macro leaves in the fail cell is
        // what gets stored.
        if (sheet.isOpen())
            Run_End_Macro(sheet, t.testId, file, t.macroName);
        Save_Test_Fail(sample, t.testId, Test_Fail_Value(sample, t, sheet), t.msrStatus);
        Save_Next_Tests(sample, itemCode, t, sheet, state);
        if (const int operation = Batch_Operation_On_Save(t.type); operation > 0)
            Run_Test_Batch_Operation(operation, sample, t.testId);
        out.messages << Translate_Word(
            QStringLiteral("Results of Test No %1 - %2 Saved Successfully!").arg(t.testId).arg(t.desc));
    }
    // Stands outside the branch on purpose of the rule that the mark does not depend on the
    // results being complete.
    if (exportSetting >= 1)
        Mark_Sample_For_Export(sample);
    return out;
}

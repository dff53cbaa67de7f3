/*
 * Carries a sample's tests between the database and their Excel workbooks. The requested tests are
 * read joined with their definitions, and those rows decide what is listed, what may be saved and
 * which sub-tabs appear. Stored measurements are read by sub-sample but replaced for a whole test
 * at once, then turned into cell writes for the shown test's workbook, for that test and the
 * others of its chain. The end macro runs in a workbook that is already open. Nothing is cached
 * here, so each read sees the current rows.
 */
#include "production/lab/test_entry.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "platform/paths.h"

#include <QDir>
#include <QList>

namespace {

// Trims, so a column holding only blanks counts as empty in the isEmpty checks made on the result.
QString str(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString().trimmed();
}
int num(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QLatin1String(name)).AsInteger());
}

// Counts the field definitions of a test that carry one MDF_MULTIPLE mark: "F" for test-level
// fields, "T" for fields repeated per sub-sample. The tab choice and the row offsets in
// Chain_Test_Cells both rest on these counts.
int countDefs(int testId, const char* multiple) {
    auto q = Open_Sql(
        QStringLiteral("SELECT COUNT(*) FROM XQ_MSR_DEF WHERE MDF_TEST_ID = :t AND MDF_MULTIPLE = :m"),
        {{"t", testId}, {"m", QString::fromLatin1(multiple)}});
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

} // namespace

std::vector<SampleTestRow> Read_Sample_Tests(int sample) {
    std::vector<SampleTestRow> rows;
    // The inner join leaves out a requested test whose definition row does not exist.
    auto q =
        Open_Sql(QStringLiteral("SELECT * FROM XQ_SAMPLE_TESTS JOIN XQ_TESTS_DEF ON SMT_TEST_ID = TDF_ID "
                                "WHERE SMT_NUMBER = :n ORDER BY SMT_TEST_ID"),
                 {{"n", sample}});
    for (; !q->Eof(); q->Next()) {
        SampleTestRow t;
        t.testId = num(*q, "SMT_TEST_ID");
        t.mainTestId = num(*q, "SMT_MAIN_TEST_ID");
        t.type = num(*q, "TDF_TYPE");
        t.maxSubSmpl = num(*q, "TDF_MAX_SUB_SMPL");
        t.subCount = num(*q, "SMT_SUB_COUNT");
        t.status = num(*q, "SMT_STATUS");
        // Null is kept as -1, so that a row without a value is not taken for one that stores 0.
        t.fail = q->FieldByName(QStringLiteral("SMT_FAIL")).IsNull() ? -1 : num(*q, "SMT_FAIL");
        t.defStatus = num(*q, "TDF_DEF_STATUS");
        t.inWorkStatus = num(*q, "TDF_IN_WORK_STATUS");
        t.msrStatus = num(*q, "TDF_MSR_STATUS");
        t.doneStatus = num(*q, "TDF_DONE_STATUS");
        t.failTbl = num(*q, "TDF_FAIL_TBL");
        t.desc = str(*q, "TDF_DESC");
        t.remark = str(*q, "SMT_TEST_REMARK");
        t.excelFName = str(*q, "TDF_EXCEL_FNAME");
        t.macroName = str(*q, "TDF_MACRO_ON_END");
        t.posSubList = str(*q, "TDF_EXCEL_POS_SUB_LIST");
        t.posFail = str(*q, "TDF_EXCEL_POS_FAIL");
        t.paramPos = str(*q, "TDF_EXCEL_PARAM_POS");
        t.failFldName = str(*q, "TDF_FAIL_FLD_NAME");
        t.sampleTime = q->FieldByName(QStringLiteral("SMT_DATETIME")).AsDateTime();
        t.reqTime = q->FieldByName(QStringLiteral("SMT_REQ_DATETIME")).AsDateTime();
        rows.push_back(std::move(t));
    }
    return rows;
}

bool Sample_Test_Is_Listed(const SampleTestRow& t, DateTime now) {
    return t.status != t.doneStatus && now.days() > t.reqTime.days();
}

// The due check includes the requested moment itself, while Sample_Test_Is_Listed needs a strictly
// later time. The status is the one read at opening, so moving the test to in work meanwhile does
// not change the answer.
bool Sample_Test_Can_Save(int statusAtShow, DateTime reqTime, DateTime now) {
    return statusAtShow <= kTestLastSavableStatus && reqTime.days() <= now.days();
}

QString Test_Excel_Dir() {
    const QString dir = ini::qcs::excelDir();

    return dir.size() <= 4 ? QString() : dir;
}

QString Test_Workbook_Path(const QString& excelDir, const QString& fileName) {
    if (fileName.trimmed().size() < 5)
        return {};
    // The two parts are joined without a separator, so excelDir has to end with one.
    return Local_Path(excelDir + fileName.trimmed());
}

std::vector<SubTabPlan> Plan_Sub_Tabs(int sample, const SampleTestRow& t) {
    std::vector<SubTabPlan> tabs{{0, 0, -1, QStringLiteral("General")}};
    if (t.subCount < 1)
        return tabs;
    // The layout follows the maximum in the definition, not the requested count. With a maximum of
    // 4 and a count of 3 there is one combined tab for 3 sub-samples; with a maximum of 6 and the
    // same count, the tabs are separate.
    if (t.maxSubSmpl <= kCombinedSubSamplesMax) {
        tabs.push_back({1, 1, t.subCount, QStringLiteral("Sub-Samples")});
        return tabs;
    }
    QList<int> numbers;
    auto q = Open_Sql(QStringLiteral("SELECT SMM_SUB_SAMPLE FROM XQ_SAMPLE_MSR WHERE SMM_NUMBER = :n AND "
                                     "SMM_TEST_ID = :t AND SMM_SUB_SAMPLE > 0 GROUP BY SMM_SUB_SAMPLE "
                                     "ORDER BY SMM_SUB_SAMPLE"),
                      {{"n", sample}, {"t", t.testId}});
    for (; !q->Eof(); q->Next())
        numbers << int(q->Fields(0).AsInteger());
    // Stored numbers win over the count: a test with stored sub-samples 2 and 5 and a count of 3
    // gets tabs 2 and 5, so that existing measurements keep their numbers. The run from 1 to the
    // count serves a test with nothing stored yet.
    if (numbers.isEmpty())
        for (int i = 1; i <= t.subCount; ++i)
            numbers << i;
    for (int n : numbers)
        tabs.push_back({n, n, -1, QStringLiteral("Sub-Sample#%1").arg(n)});
    return tabs;
}

int First_Sub_Sample(int testId, int subCount) {
    if (subCount < 1)
        return 0;
    return countDefs(testId, "F") > 0 ? 0 : 1;
}

bool Test_Has_Sub_Sample_Fields(int testId) {
    return countDefs(testId, "T") > 0;
}

// Writes the status unconditionally; the comparison with kTestInWorkBelow has to be made before
// the call, or a finished test would be set back.
void Set_Test_In_Work(int sample, int testId, int inWorkStatus) {
    Update_Sql_Row(QStringLiteral("XQ_SAMPLE_TESTS"), {{QStringLiteral("SMT_STATUS"), inWorkStatus}},
                   {{QStringLiteral("SMT_NUMBER"), sample}, {QStringLiteral("SMT_TEST_ID"), testId}});
}

std::vector<StoredMsr> Read_Stored_Msr(int sample, int testId, int subSample) {
    std::vector<StoredMsr> rows;
    auto q =
        Open_Sql(QStringLiteral("SELECT * FROM XQ_SAMPLE_MSR WHERE SMM_NUMBER = :n AND SMM_TEST_ID = :t AND "
                                "SMM_SUB_SAMPLE = :s ORDER BY SMM_MSR_FLD_ID"),
                 {{"n", sample}, {"t", testId}, {"s", subSample}});
    for (; !q->Eof(); q->Next()) {
        StoredMsr m;
        m.subSample = subSample;
        m.fieldId = num(*q, "SMM_MSR_FLD_ID");
        m.msrType = num(*q, "SMM_MEASUREMENT_TYPE");
        m.result = q->FieldByName(QStringLiteral("SMM_RESULT")).AsFloat();
        // Array index 0 to 3 corresponds to columns SMM_RESULT_1 to SMM_RESULT_4.
        for (int i = 0; i < 4; ++i)
            m.results[size_t(i)] = q->FieldByName(QStringLiteral("SMM_RESULT_%1").arg(i + 1)).AsFloat();
        // Read without str(), so leading and trailing spaces of a stored text survive.
        m.text = q->FieldByName(QStringLiteral("SMM_RESULT_STR")).AsString();
        rows.push_back(std::move(m));
    }
    return rows;
}

void Store_Test_Measurements(int sample, int testId, const QString& remark, DateTime smtTime,
                             const std::vector<MsrRow>& rows) {
    // Taken once before the loop, so all rows of one save share the same entry time. SMM_DATETIME
    // holds the caller's smtTime instead.
    const DateTime now = Now();
    const int user = appContext().login.userId;
    DbTransaction tx;
    Update_Sql_Row(QStringLiteral("XQ_SAMPLE_TESTS"), {{QStringLiteral("SMT_TEST_REMARK"), remark.left(250)}},
                   {{QStringLiteral("SMT_NUMBER"), sample}, {QStringLiteral("SMT_TEST_ID"), testId}});
    // The delete covers all sub-samples of the test, so rows must hold the measurements of every
    // sub-tab, not just the edited one. An empty list clears the test. It has to run before the
    // inserts, which would otherwise be deleted again.
    Exec_Sql(QStringLiteral("DELETE FROM XQ_SAMPLE_MSR WHERE SMM_NUMBER = :n AND SMM_TEST_ID = :t"),
             {{"n", sample}, {"t", testId}});
    for (const MsrRow& r : rows)
        Insert_Sql_Row(QStringLiteral("XQ_SAMPLE_MSR"),
                       {{QStringLiteral("SMM_NUMBER"), sample},
                        {QStringLiteral("SMM_TEST_ID"), testId},
                        {QStringLiteral("SMM_SUB_SAMPLE"), r.subSample},
                        {QStringLiteral("SMM_MSR_FLD_ID"), r.fieldId},
                        {QStringLiteral("SMM_MEASUREMENT_TYPE"), r.msrType},
                        {QStringLiteral("SMM_DATETIME"), smtTime.days()},
                        {QStringLiteral("SMM_ENTRY_DATETIME"), now.days()},
                        {QStringLiteral("SMM_EMPLOYEE"), user},
                        {QStringLiteral("SMM_RESULT"), r.result},
                        {QStringLiteral("SMM_RESULT_1"), r.results[0]},
                        {QStringLiteral("SMM_RESULT_2"), r.results[1]},
                        {QStringLiteral("SMM_RESULT_3"), r.results[2]},
                        {QStringLiteral("SMM_RESULT_4"), r.results[3]},
                        {QStringLiteral("SMM_RESULT_STR"), r.text.left(100)}});
    tx.commit();
}

// The test id settles the order of tests entered at the same time, which keeps the sequence stable
// between calls.
std::vector<int> Chain_Test_Ids(int sample, int mainTestId) {
    std::vector<int> ids;
    auto q = Open_Sql(QStringLiteral("SELECT SMT_TEST_ID FROM XQ_SAMPLE_TESTS WHERE SMT_NUMBER = :n AND "
                                     "SMT_MAIN_TEST_ID = :m ORDER BY SMT_ENTRY_DATETIME, SMT_TEST_ID"),
                      {{"n", sample}, {"m", mainTestId}});
    for (; !q->Eof(); q->Next())
        ids.push_back(int(q->Fields(0).AsInteger()));
    return ids;
}

// Walks the stored rows in sub-sample and field order and uses one of two layouts. In the combined
// one, the row of sub-sample 1 carries up to four values; in the other, each row carries one value
// and its position gives the offset. The result tells whether usable rows were found, not whether
// cells were filled: a row without an input address still makes it true.
bool Chain_Test_Cells(int sample, int chainTest, int shownMaxSubSmpl, bool chainTestIsShown,
                      const std::function<double(int, int)>& shownDefault, std::vector<CellWrite>& cells) {
    cells.clear();
    auto q = Open_Sql(
        QStringLiteral("SELECT SMM_SUB_SAMPLE, SMM_MSR_FLD_ID, SMM_RESULT, SMM_RESULT_1, SMM_RESULT_2, "
                       "SMM_RESULT_3, SMM_RESULT_4, SMM_RESULT_STR, MDF_FLD_TYPE, MDF_EXCEL_POS_INPUT "
                       "FROM XQ_SAMPLE_MSR JOIN XQ_MSR_DEF ON SMM_TEST_ID = MDF_TEST_ID AND "
                       "SMM_MSR_FLD_ID = MDF_FLD_ID WHERE SMM_NUMBER = :n AND SMM_TEST_ID = :t "
                       "ORDER BY SMM_SUB_SAMPLE, SMM_MSR_FLD_ID"),
        {{"n", sample}, {"t", chainTest}});
    // Taken from the shown test, not the chain test, because the cells go into the shown test's
    // workbook.
    const bool combined = shownMaxSubSmpl > 0 && shownMaxSubSmpl <= kCombinedSubSamplesMax;
    // Rows are counted whether or not they have an input cell, so each sub-sample keeps its own row of
    // the sheet when one of its fields is not written.
    const int nT = std::max(countDefs(chainTest, "T"), 1);
    const int nF = countDefs(chainTest, "F");
    bool any = false;
    int n = 0;
    for (; !q->Eof(); q->Next()) {
        const int sub = num(*q, "SMM_SUB_SAMPLE");
        const QString input = str(*q, "MDF_EXCEL_POS_INPUT");
        // Field type 4 is text and takes its value from SMM_RESULT_STR; other types use the
        // numeric columns.
        const bool text = num(*q, "MDF_FLD_TYPE") == 4;
        ++n;
        if (combined) {
            if (sub == 0) {
                any = true;
                if (!input.isEmpty())
                    cells.push_back(
                        {input, 0,
                         text ? QVariant(q->FieldByName(QStringLiteral("SMM_RESULT_STR")).AsString())
                              : QVariant(q->FieldByName(QStringLiteral("SMM_RESULT")).AsFloat())});
            } else if (sub == 1) {
                any = true;
                // One input address serves four sub-samples: SMM_RESULT_1 goes to offset 0 and
                // SMM_RESULT_4 to offset 3. Zeros are written too.
                if (!input.isEmpty())
                    for (int i = 0; i < 4; ++i)
                        cells.push_back(
                            {input, i, q->FieldByName(QStringLiteral("SMM_RESULT_%1").arg(i + 1)).AsFloat()});
            }
            continue;
        }
        any = true;
        if (input.isEmpty())
            continue;
        // n counts rows from 1, and the test-level rows sort first as sub-sample 0. With nF 2 and
        // nT 3, rows 3 to 5 get offset 0 and rows 6 to 8 get offset 1. This relies on each defined
        // field having its stored row; a missing one would shift those after it.
        const int offset = (n - 1 - nF) / nT;
        if (text) {
            cells.push_back({input, offset, q->FieldByName(QStringLiteral("SMM_RESULT_STR")).AsString()});
            continue;
        }
        double v = q->FieldByName(QStringLiteral("SMM_RESULT")).AsFloat();
        // A stored 0 may stand for a field left blank, so a positive default replaces it: 0 with a
        // default of 2.5 writes 2.5, while a default of 0 or less leaves the 0. An empty
        // shownDefault is tested first because calling it would throw.
        if (chainTestIsShown && v == 0 && shownDefault) {
            const double def = shownDefault(sub, num(*q, "SMM_MSR_FLD_ID"));
            if (def > 0)
                v = def;
        }
        cells.push_back({input, offset, v});
    }
    return any;
}

bool Test_Has_Results(int sample, int testId) {
    return !Open_Sql(QStringLiteral("SELECT SMR_RESULT_ID FROM XQ_SAMPLE_RESULT WHERE SMR_NUMBER = :n AND "
                                    "SMR_TEST_ID = :t"),
                     {{"n", sample}, {"t", testId}})
                ->Eof();
}

QString Macro_Call_Text(const QString& path, const QString& macroName) {
    const QString call = path + u'!' + macroName;
    // Both separators are searched and the later one wins, so C:\Lab\cube.xls with macro EndTest
    // gives cube.xls!EndTest.
    const qsizetype cut = std::max(call.lastIndexOf(u'\\'), call.lastIndexOf(u'/'));
    return cut < 0 ? call : call.mid(cut + 1);
}

bool Run_End_Macro(TExcelSheet& sheet, int testId, const QString& path, const QString& macroName) {
    // The open check comes first because sheet.app is used further down.
    if (!sheet.isOpen() || path.isEmpty() || macroName.trimmed().isEmpty())
        return false;
    // This text is used for the log lines; runMacro gets the bare macro name.
    const QString call = Macro_Call_Text(path, macroName.trimmed());
    // Must stay ahead of runMacro: a macro is code stored in the workbook, and the folder check
    // decides whether it may run.
    if (!Workbook_Is_Trusted(sheet.file)) {
        Write_Log(QStringLiteral("Test %1: end macro %2 not run, the workbook is not in the trusted folder")
                      .arg(testId)
                      .arg(call));
        return false;
    }
    const SpreadsheetCalculator::Status s = sheet.app->runMacro(macroName.trimmed());
    if (s != SpreadsheetCalculator::Status::Ok) {
        Write_Log(
            QStringLiteral("Test %1: end macro %2 failed: %3").arg(testId).arg(call, sheet.app->lastError()));
        return false;
    }
    return true;
}

SpreadsheetCalculator::Status Excel_Select_A1(const TExcelSheet& sheet) {
    if (!sheet.isOpen())
        return SpreadsheetCalculator::Status::Ok;
    SpreadsheetCalculator::Cell cell;
    // Reads cell A1 and drops the value; the caller gets just the status of the read, including a
    // failure.
    return sheet.app->read(1, 1, &cell);
}

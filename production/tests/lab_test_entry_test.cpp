// Entering a sample's tests, on both database kinds, over a scripted workbook calculator: which tests
// and sub-tabs the form lists and lets save, what a shown test writes into its workbook and reads
// back, what a save stores, and what "Save to Result" makes of it: results and their zones, the fail
// value, follow-up tests, the chain done, the export mark, the end macro.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/tests/form_stand_ins.h"
#include "production/forms/lab/frm_tests_entry.h"
#include "production/lab/excel_manage.h"
#include "production/lab/sample_entry.h"
#include "production/lab/test_entry.h"
#include "production/lab/test_results.h"
#include "production/tests/scripted_calc.h"
#include "reports/exchange/ascii_run.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace lab_test_entry_test {

// Times here are day numbers with the time of day as the fraction, so 46000.5 is noon. The clock
// stands at 46001.5, exactly one day after the sample, which makes a test due at kNow - 1 due at
// the sample's own time.
constexpr int kSample = 500;
constexpr double kSampleTime = 46000.5;
constexpr double kNow = 46001.5;

// Tests seed definition and sample rows through the helpers, then either open the form or call the
// production functions with the app and sheet kept here. What reached the workbook is checked
// through calc, what was stored through SQL. The protected helpers write rows straight into the
// tables, so a wrong combination of arguments is not caught before the code under test reads it.
class LabEntry : public ScreenEngine, public FormStandIns {
protected:
    // The order matters: the translation file must exist before settings() puts its path into the
    // definition file, and that file must be written before Load_General_Settings reads it. User 7
    // and the fixed clock are what later checks on employee columns and due times rest on.
    void SetUp() override {
        ScreenEngine::SetUp();
        tran = writeFile("ENG.txt", "OK==OK\n");
        writeFile("wb/slump.xlsx", "workbook");
        writeFile("wb/cubes.xlsx", "workbook");
        settings();
        Load_General_Settings("tranfile");
        appContext().login.userId = 7;
        clock->set(DateTime(kNow).toQDateTime());
        // Ownership of the calculator passes to the caller, and calc keeps a bare pointer to the
        // latest one. It is null until a workbook is first opened and valid only while the
        // receiver keeps the object. The prepare hook runs before the calculator is handed over,
        // so its formulas are in place before the first cell is written.
        Set_Calculator_Factory([this] {
            auto c = std::make_unique<ScriptedCalc>();
            calc = c.get();
            if (prepare)
                prepare(*c);
            ++made;
            return c;
        });
        // Operations are recorded instead of run, as "operation:first,second". Operation 44 for
        // sample 500 and test 1 becomes "44:500,1".
        Set_Ascii_Operation_Runner([this](int op, const QVariantList& params) {
            operations << QStringLiteral("%1:%2").arg(op).arg(params.value(0).toString() + "," +
                                                              params.value(1).toString());
        });
        // The starting status of 3 is the base for the export mark: checks further down expect 3 -
        // 1000000 after one save to result and 3 - 2000000 after two.
        Insert_Row("XQ_SAMPLES",
                   {"SMP_NUMBER", "SMP_ITEM_CODE", "SMP_MFG_PLANT", "SMP_MFG_PROD_UNIT", "SMP_DATETIME",
                    "SMP_STATUS"},
                   {kSample, "B30-12", 2, 1, kSampleTime, 3});
    }
    // The sheet is let go before the application it was opened through. Both hooks capture this
    // fixture, so they must be removed before it is destroyed, or a later call would reach a dead
    // object.
    void TearDown() override {
        sheet = {};
        app.reset();
        Set_Calculator_Factory(nullptr);
        Set_Ascii_Operation_Runner(nullptr);
        ScreenEngine::TearDown();
    }
    // The extra text goes at the end of the file, directly after EXCEL_DIR. A bare key such as
    // TRUST_WORKBOOKS=T therefore falls into [XJT_QCS], while a key of another section has to
    // bring its own header, as "[Concrete]\n..." does.
    void settings(const QByteArray& more = {}) {
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n[XJT_QCS]\nEXCEL_DIR=" +
                                               path("wb").toUtf8() + "/\n" + more);
    }

    // A test definition: statuses 5 requested, 7 in work, 20 measured, 90 done.
    void testDef(int id, int prev = 0, double delay = 0, const QString& mask = "B30-??", int maxSub = 0,
                 const QString& workbook = "slump.xlsx", const QString& subList = {}) {
        // A prev of 0 makes the test the start of a chain; otherwise it names the test this one
        // follows. The delay is in days: 28 gives a follow-up due at kSampleTime + 28.
        Insert_Row(
            "XQ_TESTS_DEF",
            {"TDF_ID", "TDF_DESC", "TDF_TYPE", "TDF_MAX_SUB_SMPL", "TDF_DEF_STATUS", "TDF_IN_WORK_STATUS",
             "TDF_MSR_STATUS", "TDF_DONE_STATUS", "TDF_DELAY", "TDF_PREV_TEST", "TDF_EXCEL_FNAME",
             "TDF_EXCEL_POS_SUB_LIST"},
            {id, QStringLiteral("Test %1").arg(id), 1, maxSub, 5, 7, 20, 90, delay, prev, workbook, subList});
        if (!mask.isEmpty())
            Insert_Row("XQ_TEST_ITEM_DEF", {"TID_TEST_ID", "TID_ITEM_CODE", "TID_DEF"}, {id, mask, 0});
    }
    // With main left at 0 the test heads its own chain. A fail of -1 means not yet judged, and
    // entry is the creation time, which decides the order in which the tests of a chain are
    // written into the workbook.
    void sampleTest(int test, int status = 5, double req = kSampleTime, int subCount = 0, int main = 0,
                    int fail = -1, double entry = kSampleTime) {
        Insert_Row("XQ_SAMPLE_TESTS",
                   {"SMT_NUMBER", "SMT_TEST_ID", "SMT_MAIN_TEST_ID", "SMT_TEST_TYPE", "SMT_DATETIME",
                    "SMT_ENTRY_DATETIME", "SMT_SUB_COUNT", "SMT_STATUS", "SMT_REQ_DATETIME", "SMT_FAIL"},
                   {kSample, test, main ? main : test, 1, kSampleTime, entry, subCount, status, req, fail});
    }
    // Tests fill this by position, so a new member belongs at the end. A multiple of "F" puts the
    // field on the General tab and "T" repeats it per sub-sample. The types used here are 1 for an
    // integer, 2 for a real, 4 for text and 8 for a check box.
    struct Fld {
        int id;
        const char* multiple = "F";
        int type = 2;
        const char* input = "";
        const char* check = "";
        double min = 0, max = 0;
        const char* def = "";
        const char* inputFlag = "T";
        double defVal = 0;
    };
    // MDF_CHECK is set to T only when a check cell is given, so a test that wants limits checked
    // without such a cell must update the column itself. The measurement type is 100 plus the
    // field id, which lets a stored row be traced back to its field: field 3 gives 103.
    void msrDef(int test, const Fld& f) {
        Insert_Row("XQ_MSR_DEF", {"MDF_TEST_ID",          "MDF_FLD_ID",          "MDF_MULTIPLE",
                                  "MDF_FLD_TYPE",         "MDF_FLD_ORDER",       "MDF_FLD_LABEL",
                                  "MDF_FLD_POS_TOP",      "MDF_FLD_POS_LEFT",    "MDF_FLD_HEIGHT",
                                  "MDF_FLD_LENGTH",       "MDF_INPUT",           "MDF_CHECK",
                                  "MDF_EXCEL_POS_INPUT",  "MDF_EXCEL_POS_CHECK", "MDF_EXCEL_POS_DEF_VAL",
                                  "MDF_FLD_RANGE_MIN",    "MDF_FLD_RANGE_MAX",   "MDF_DEF_VAL",
                                  "MDF_FLD_MSR_TYPE",     "MDF_FLD_COLOR",       "MDF_FLD_LBL_POS_TOP",
                                  "MDF_FLD_LBL_POS_LEFT", "MDF_FLD_LBL_HEIGHT",  "MDF_FLD_LBL_LENGTH"},
                   {test,
                    f.id,
                    f.multiple,
                    f.type,
                    f.id,
                    QStringLiteral("F%1").arg(f.id),
                    10 + 30 * f.id,
                    140,
                    21,
                    80,
                    f.inputFlag,
                    *f.check ? "T" : "F",
                    f.input,
                    f.check,
                    f.def,
                    f.min,
                    f.max,
                    f.defVal,
                    100 + f.id,
                    0xFFFFFF,
                    12 + 30 * f.id,
                    10,
                    17,
                    120});
    }
    // Sub-sample 0 holds the general fields; the numbered sub-samples start at 1.
    void storedMsr(int test, int sub, int fld, double result, const QString& text = {},
                   std::array<double, 4> results = {}) {
        Insert_Row("XQ_SAMPLE_MSR",
                   {"SMM_NUMBER", "SMM_TEST_ID", "SMM_SUB_SAMPLE", "SMM_MSR_FLD_ID", "SMM_RESULT",
                    "SMM_RESULT_STR", "SMM_RESULT_1", "SMM_RESULT_2", "SMM_RESULT_3", "SMM_RESULT_4"},
                   {kSample, test, sub, fld, result, text, results[0], results[1], results[2], results[3]});
    }
    // The kind is the type of the value read from pos. failPos names the cell that receives the
    // judged zone, and when it is empty none is named.
    void resultDef(int test, int fld, int kind, const QString& pos, const QString& failPos = {}) {
        Insert_Row("XQ_RESULT_DEF",
                   {"RDF_TEST_ID", "RDF_FLD_ID", "RDF_RESULT_TYPE", "RDF_FLD_TYPE", "RDF_EXCEL_POS",
                    "RDF_TBL_NO", "RDF_EXCEL_POS_FAIL"},
                   {test, fld, 3, kind, pos, 0, failPos});
    }
    void spec(int test, int result, QVariantList ranges) {
        // Versions 0 and 4 of the limits set; 4 is in force.
        if (count(QStringLiteral("SELECT COUNT(*) FROM XQ_SPEC_VERS WHERE SVR_TEST_ID = %1").arg(test)) == 0)
            for (int ver : {0, 4})
                Insert_Row("XQ_SPEC_VERS",
                           {"SVR_TEST_ID", "SVR_SPEC_CODE", "SVR_PLANT", "SVR_BU", "SVR_ITEM", "SVR_VER",
                            "SVR_ACTIVE_DATE"},
                           {test, 0, 0, 0, "B30-??", ver, 45000 + ver});
        // The ranges must be six numbers, three pairs of minimum and maximum matching the last six
        // columns. A second call for the same test adds only this row, since the versions are
        // already there. Their active dates, 45000 and 45004, both lie before the sample's
        // 46000.5.
        QVariantList v{test, 0, 0, 0, "B30-??", 4, result, 6.5};
        v += ranges;
        Insert_Row("XQ_SPEC_DEF",
                   {"SDF_TEST_ID", "SDF_SPEC_CODE", "SDF_PLANT", "SDF_BATCH_UNIT", "SDF_ITEM_CODE", "SDF_VER",
                    "SDF_RESULT_ID", "SDF_OPTIMUM", "SDF_RANGE_MIN_1", "SDF_RANGE_MAX_1", "SDF_RANGE_MIN_2",
                    "SDF_RANGE_MAX_2", "SDF_RANGE_MIN_3", "SDF_RANGE_MAX_3"},
                   v);
    }
    // The row is read afresh on each call, so it carries the status and fail value that earlier
    // steps stored. A missing test marks the run as failed but still returns an empty row, and the
    // caller goes on.
    SampleTestRow row(int test) {
        for (const SampleTestRow& r : Read_Sample_Tests(kSample))
            if (r.testId == test)
                return r;
        ADD_FAILURE() << "no test " << test;
        return {};
    }
    // Besides real counts this reads any single integer, such as a status or a result id: it takes
    // the one value the query yields. A null value converts to 0.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int status(int test) {
        return count(QStringLiteral(
                         "SELECT SMT_STATUS FROM XQ_SAMPLE_TESTS WHERE SMT_NUMBER = %1 AND SMT_TEST_ID = %2")
                         .arg(kSample)
                         .arg(test));
    }
    // Opening the workbook goes through the factory set in SetUp, and that is what fills calc.
    // Cells can be scripted only after this call. A failed ASSERT returns from this helper alone,
    // not from the test that called it.
    void openBook(const QString& name = "slump.xlsx") {
        ASSERT_TRUE(Open_Excel_File(app, sheet, path("wb/" + name)));
    }
    // Sample, item and chosen test have to be set before show(), because showing the form is what
    // loads and lists the tests.
    std::unique_ptr<TFrm_Test_Entry> openForm(int chosen) {
        auto f = std::make_unique<TFrm_Test_Entry>();
        f->Sample = kSample;
        f->Item_Code = "B30-12";
        f->Chosen_Test = chosen;
        f->show();
        return f;
    }
    // Hidden tabs are left out by default, because a General tab without fields stays in the
    // widget at index 0 and is merely made invisible. That keeps a tab's index equal to its index
    // in Sub_Tests.
    static QStringList captions(QTabWidget* w, bool visibleOnly = true) {
        QStringList c;
        for (int i = 0; i < w->count(); ++i)
            if (!visibleOnly || w->isTabVisible(i))
                c << w->tabText(i);
        return c;
    }

    QString tran;
    ScriptedCalc* calc = nullptr;
    // Has to be assigned before the workbook is opened; a calculator that already exists is not
    // prepared again.
    std::function<void(ScriptedCalc&)> prepare;
    int made = 0;
    QStringList operations;
    // For tests that call the production functions directly; a form opened by openForm does not
    // use this pair.
    TExcelApp app;
    TExcelSheet sheet;
};
SOVRANE_DB_TEST(LabEntry);

// ---- Tabs and statuses ----

TEST_P(LabEntry, OnlyOpenDueTestsAreListedAndOnlyThoseUpToStatus100CanBeSaved) {
    // Four tests, each with one field, differ only in status and due time, so those two alone
    // explain which tabs appear.
    for (int t : {1, 2, 3, 4})
        testDef(t);
    for (int t : {1, 2, 3, 4})
        msrDef(t, {1});
    sampleTest(1, 90);              // done
    sampleTest(2, 5, kNow + 1);     // not yet due
    sampleTest(3, 101, kNow - 0.5); // listed, not savable
    sampleTest(4, 5, kNow - 0.5);   // open
    // The chosen test 3 becomes tab 0, since tests 1 and 2 get no tab at all. Its status of 101
    // lies above the limit of 100, so both save buttons start disabled and must come on again when
    // the form moves to test 4.
    auto f = openForm(3);
    EXPECT_EQ(captions(f->Pg_Tests), (QStringList{"3 - Test 3", "4 - Test 4"}));
    EXPECT_EQ(f->Pg_Tests->currentIndex(), 0);
    EXPECT_FALSE(f->Btn_Save->isEnabled());
    EXPECT_FALSE(f->Btn_Save_To_Result->isEnabled());
    f->Btn_RightClick();
    EXPECT_EQ(f->Pg_Tests->currentIndex(), 1);
    EXPECT_TRUE(f->Btn_Save->isEnabled());
    EXPECT_TRUE(f->Btn_Save_To_Result->isEnabled());
    f->Btn_LeftClick();
    EXPECT_EQ(f->Pg_Tests->currentIndex(), 0);
}

// Two kinds of empty are told apart: a sample whose tests are all done or not yet due opens
// silently, while a sample without a single test row gives a message. Saving is disabled either
// way.
TEST_P(LabEntry, ASampleWithNothingOpenShowsAnEmptyFormWithoutAMessage) {
    testDef(1);
    testDef(2);
    msrDef(1, {1});
    msrDef(2, {1});
    sampleTest(1, 90);
    sampleTest(2, 5, kNow + 2);
    auto f = openForm(1);
    EXPECT_EQ(f->Pg_Tests->count(), 0);
    EXPECT_FALSE(f->Btn_Save->isEnabled());
    EXPECT_FALSE(f->Btn_Save_To_Result->isEnabled());
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    f.reset();

    // This second sample gets no XQ_SAMPLE_TESTS rows, which is the case that brings the message.
    Insert_Row("XQ_SAMPLES", {"SMP_NUMBER", "SMP_ITEM_CODE"}, {kSample + 1, "B30-12"});
    auto none = std::make_unique<TFrm_Test_Entry>();
    none->Sample = kSample + 1;
    none->show();
    EXPECT_EQ(sink->messages, QStringList{"Tests List For The Sample Is Empty!"});
    EXPECT_FALSE(none->Btn_Save->isEnabled());
}

// The table and the form's own object part here: opening writes 7 to the table while Smt_Status
// stays at the 5 that was read. Code that decides by Smt_Status therefore sees the status from
// before the opening.
TEST_P(LabEntry, AnOpenedTestIsWrittenInWorkButKeepsItsStatusUntilTheFormOpensAgain) {
    testDef(1);
    msrDef(1, {1});
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    EXPECT_EQ(status(1), 7);
    EXPECT_EQ(f->Tests_List[0]->Smt_Status, 5);
    // Showing the tab again must not bring the stored 7 into the object either; only a newly
    // opened form reads it.
    f->Test_TabSheetShow(0);
    EXPECT_EQ(f->Tests_List[0]->Smt_Status, 5);
    exec("UPDATE XQ_SAMPLE_TESTS SET SMT_STATUS = 15");
    f.reset();
    auto again = openForm(1);
    EXPECT_EQ(again->Tests_List[0]->Smt_Status, 15);
    EXPECT_EQ(status(1), 15) << "in work is written below 10 only";
}

TEST_P(LabEntry, SubTabsFollowTheSubSampleCountAndTheStoredSubSamples) {
    struct Case {
        int maxSub, subCount;
        std::vector<int> stored;
        QStringList tabs;
    };
    // Up to a maximum of 4, the sub-samples share one tab that carries their number. Above that
    // each gets its own tab: the stored sub-samples decide if there are any, so 2 and 5 win over a
    // count of 3, and otherwise the count gives 1 to 3. A count of 0 leaves General alone.
    const Case cases[] = {
        {4, 3, {}, {"General", "Sub-Samples"}},
        {6, 3, {2, 5}, {"General", "Sub-Sample#2", "Sub-Sample#5"}},
        {6, 3, {}, {"General", "Sub-Sample#1", "Sub-Sample#2", "Sub-Sample#3"}},
        {6, 0, {}, {"General"}},
    };
    int test = 10;
    for (const Case& c : cases) {
        ++test;
        SCOPED_TRACE(test);
        testDef(test, 0, 0, "B30-??", c.maxSub);
        msrDef(test, {1, "F"});
        // Field 2 is the per-sub-sample field, and the stored rows below are written for it; field
        // 1 gives the General tab something to show.
        msrDef(test, {2, "T"});
        sampleTest(test, 5, kNow - 1, c.subCount);
        for (int s : c.stored)
            storedMsr(test, s, 2, 1.5);
        auto f = openForm(test);
        const int index = int(f->Tests_List.size()) - 1;
        ASSERT_EQ(f->Tests_List[size_t(index)]->TDF_ID, test);
        EXPECT_EQ(captions(f->Tests_List[size_t(index)]->Pg_Sub_tests), c.tabs);
        if (c.maxSub <= 4 && c.subCount > 0)
            EXPECT_EQ(f->Tests_List[size_t(index)]->Sub_Tests[1]->No_Of_Sub_Smpl, c.subCount);
        // Marking the test done takes it off the list, so the form of the next round does not show
        // it and the last entry is again the test just added.
        exec(QStringLiteral("UPDATE XQ_SAMPLE_TESTS SET SMT_STATUS = 90 WHERE SMT_TEST_ID = %1").arg(test));
    }
}

// Two fallbacks on opening: with no general field the form goes to the first sub-sample, and with
// a choice that is not listed it goes to the first listed test.
TEST_P(LabEntry, ATestWithoutGeneralFieldsOpensOnItsFirstSubSampleAndAnUnlistedChoiceOnTheFirstTest) {
    testDef(1);
    msrDef(1, {1, "F"});
    testDef(2, 0, 0, "B30-??", 6);
    msrDef(2, {1, "T"});
    sampleTest(1, 5, kNow - 1);
    sampleTest(2, 5, kNow - 1, 2);
    testDef(3);
    msrDef(3, {1, "F"});
    sampleTest(3, 90); // done: not listed

    auto f = openForm(2);
    // The reference points into the form, so it must not be used after f.reset().
    TXq_Ts_Test_Obj& t = *f->Tests_List[1];
    EXPECT_EQ(f->Pg_Tests->currentIndex(), 1);
    EXPECT_EQ(t.First_Sub_Sample, 1);
    EXPECT_FALSE(t.Pg_Sub_tests->isTabVisible(0));
    EXPECT_EQ(t.Pg_Sub_tests->currentIndex(), 1);
    EXPECT_EQ(f->Active_Sub_Index, 1);
    f.reset();

    auto other = openForm(3);
    EXPECT_EQ(other->Pg_Tests->currentIndex(), 0);
    EXPECT_EQ(other->Active_Test_Index, 0);
    EXPECT_EQ(captions(other->Tests_List[0]->Pg_Sub_tests), QStringList{"General"});
}

// ---- The workbook of a shown test ----

TEST_P(LabEntry, ACheckCellIsReadOnItsOwnRowOnGeneralAndLowerOnLaterSubSamples) {
    // Input B5 and check C5 are the cells of sub-sample 1, and each later sub-sample sits one row
    // lower, so sub-sample 3 uses row 5 + 3 - 1 = 7. The general field stays on its own row 2.
    testDef(1, 0, 0, "B30-??", 6);
    msrDef(1, {1, "F", 2, "B2", "C2", 0, 10});
    msrDef(1, {2, "T", 2, "B5", "C5", 0, 10});
    sampleTest(1, 5, kNow - 1, 3);
    // Cells are keyed by row and column, so {r, 3} is column C, computed from column B. An input
    // not yet written counts as 0.
    prepare = [](ScriptedCalc& c) {
        // The check doubles the input on every row.
        for (int r = 1; r < 12; ++r)
            c.formulas[{r, 3}] = [r](const ScriptedCalc::Cells& cells) {
                const auto it = cells.find({r, 2});
                return QVariant(it == cells.end() ? 0.0 : it->second.toDouble() * 2);
            };
    };
    auto f = openForm(1);
    TXq_Ts_Test_Obj& t = *f->Tests_List[0];
    struct Case {
        int sub;
        const char* typed;
        int row;
        bool passes;
    };
    // The limits 0 to 10 apply to the check cell, not to the typed value: 4 gives 8 and passes, 6
    // gives 12 and fails. Typing 5.5 on sub-sample 3 gives 11 and fails, although 5.5 itself lies
    // within the limits.
    for (const Case& c :
         {Case{0, "4", 2, true}, Case{0, "6", 2, false}, Case{3, "4", 7, true}, Case{3, "5.5", 7, false}}) {
        SCOPED_TRACE(c.sub * 100 + c.row);
        sink->messages.clear();
        // The flag is put back by hand because a failed exit leaves it false, and no save comes
        // between these cases to restore it.
        f->Fld_Exit_Ok_Flag = true;
        t.Pg_Sub_tests->setCurrentIndex(c.sub);
        TMDF_FLD_OBJ& fld = t.Sub_Tests[size_t(c.sub)]->Msr_Lst[0];
        fld.The_Edit->setText(c.typed);
        f->FldExit(fld.The_Edit);
        EXPECT_DOUBLE_EQ(calc->at(c.row, 2).toDouble(), QString(c.typed).toDouble());
        EXPECT_EQ(f->Fld_Exit_Ok_Flag, c.passes);
        EXPECT_EQ(sink->messages.isEmpty(), c.passes);
    }
}

// Zero is recognised by value, not by its text: "0" and "00" both take the 42 from D2. An empty
// field stays empty and a 7 is kept.
TEST_P(LabEntry, AZeroIntegerFieldTakesItsDefaultCellOnEnterAnEmptyOneDoesNot) {
    testDef(1);
    msrDef(1, {1, "F", 1, "B2", "", 0, 0, "D2"});
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    // Set after the form is open, which is enough because the default cell is read when the field
    // is entered.
    calc->cells[{2, 4}] = 42.0;
    TMDF_FLD_OBJ& fld = f->Tests_List[0]->Sub_Tests[0]->Msr_Lst[0];
    for (const auto& [typed, shown] :
         std::vector<std::pair<QString, QString>>{{"0", "42"}, {"00", "42"}, {"", ""}, {"7", "7"}}) {
        fld.The_Edit->setText(typed);
        f->FldEnter(fld.The_Edit);
        EXPECT_EQ(fld.The_Edit->text(), shown) << typed.toStdString();
    }
}

TEST_P(LabEntry, ARealOutOfItsLimitsStopsTheNextSaveOnly) {
    // Without a workbook name there is no file to look for, so the message list holds nothing but
    // the range check's own message.
    testDef(1, 0, 0, "B30-??", 0, "");
    msrDef(1, {1, "F", 2, "", "", 5, 6});
    // msrDef leaves checking off when there is no check cell. Switched on here, the limits 5 to 6
    // apply to the typed number itself; it must happen before the form reads the definitions.
    Exec_Sql("UPDATE XQ_MSR_DEF SET MDF_CHECK = 'T'");
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    TMDF_FLD_OBJ& fld = f->Tests_List[0]->Sub_Tests[0]->Msr_Lst[0];
    // A save first runs the exit check of the field named in Last_Field, as if the user had just
    // left it.
    f->Last_Field = fld.The_Edit;
    fld.The_Edit->setText("5.5");
    f->Btn_SaveClick();
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(scalar("SELECT SMM_RESULT FROM XQ_SAMPLE_MSR").toDouble(), 5.5);

    fld.The_Edit->setText("6.01");
    f->FldExit(fld.The_Edit);
    EXPECT_EQ(sink->messages, QStringList{"Value Out Of Range"});
    EXPECT_FALSE(f->Fld_Exit_Ok_Flag);
    fld.The_Edit->setText("5.9");
    // With no last field the save does not check 5.9 again, so what stops it is purely the flag
    // left false by 6.01. The stopped save sets the flag back to true, and the next click stores
    // 5.9.
    f->Last_Field = nullptr;
    f->Btn_SaveClick();
    EXPECT_EQ(scalar("SELECT SMM_RESULT FROM XQ_SAMPLE_MSR").toDouble(), 5.5)
        << "the failed check stops this save";
    EXPECT_TRUE(f->Fld_Exit_Ok_Flag);
    f->Btn_SaveClick();
    EXPECT_EQ(scalar("SELECT SMM_RESULT FROM XQ_SAMPLE_MSR").toDouble(), 5.9);
}

// Field 2 has no input cell, so leaving both boxes must produce exactly one write, to B2. Clearing
// the box is written too, as 0, so the workbook does not keep an old 1.
TEST_P(LabEntry, ACheckBoxWritesOnlyWithAnInputCell) {
    testDef(1);
    msrDef(1, {1, "F", 8, "B2"});
    msrDef(1, {2, "F", 8, ""});
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    auto& fields = f->Tests_List[0]->Sub_Tests[0]->Msr_Lst;
    for (bool on : {true, false}) {
        calc->writes.clear();
        for (TMDF_FLD_OBJ& fld : fields) {
            fld.The_CheckBox->setChecked(on);
            f->FldExit(fld.The_CheckBox);
        }
        ASSERT_EQ(calc->writes.size(), 1);
        EXPECT_EQ(calc->writes[0].first, std::make_pair(2, 2));
        EXPECT_EQ(calc->writes[0].second.toInt(), on ? 1 : 0);
    }
}

TEST_P(LabEntry, ShowingTheThirdTestOfAChainWritesAllThreeInCreationOrder) {
    testDef(1);
    testDef(2, 1, 0);
    testDef(3, 2, 0);
    // The pointer comes from a temporary byte array that lives until this call ends. That is long
    // enough because msrDef uses the field at once; a stored Fld would be left with a dangling
    // pointer.
    for (int t : {1, 2, 3})
        msrDef(t, {1, "F", 2, QStringLiteral("B%1").arg(t).toLatin1().constData()});
    Exec_Sql("UPDATE XQ_TESTS_DEF SET TDF_MACRO_ON_END = 'Module1.Done'");
    // The creation times run 1, 3, 2, at offsets of 0, 0.1 and 0.2 days, against the order of the
    // ids. Values 11, 22 and 33 belong to tests 1, 2 and 3, so writes of 11, 33, 22 can come only
    // from sorting by creation time.
    sampleTest(1, 20, kNow - 1, 0, 1, 0, kSampleTime);
    sampleTest(2, 20, kNow - 1, 0, 1, 0, kSampleTime + 0.2);
    sampleTest(3, 5, kNow - 1, 0, 1, -1, kSampleTime + 0.1);
    storedMsr(1, 0, 1, 11);
    storedMsr(2, 0, 1, 22);
    storedMsr(3, 0, 1, 33);
    // The macro name is set on all three definitions, but this gives only test 1 a result row, so
    // the macro must run once and not three times.
    Insert_Row("XQ_SAMPLE_RESULT", {"SMR_NUMBER", "SMR_TEST_ID", "SMR_RESULT_ID"}, {kSample, 1, 1});
    // Without this setting the end macro would be refused. It has to be in the file before the
    // form opens, because the macro runs while the test is being shown.
    settings("TRUST_WORKBOOKS=T\n");
    auto f = openForm(3);
    ASSERT_TRUE(calc);
    QList<double> written;
    for (const auto& w : calc->writes)
        written << w.second.toDouble();
    EXPECT_EQ(written, (QList<double>{11, 33, 22})) << "by creation time";
    EXPECT_EQ(calc->macros, QStringList{"Module1.Done"}) << "only test 1 has results and is listed";
}

TEST_P(LabEntry, ASaveStoresEachFieldsOwnKindAndReplacesTheRowsBefore) {
    testDef(1);
    msrDef(1, {1, "F", 4});
    msrDef(1, {2, "F", 4});
    msrDef(1, {3, "F", 2});
    msrDef(1, {4, "F", 2, "", "", 0, 0, "", "F"}); // neither typed nor defaulted: not stored
    sampleTest(1, 5, kNow - 1);
    // Field 9 is not defined for the test. This row has to be gone after the save, which shows
    // that the old rows are deleted and not just overwritten field by field.
    storedMsr(1, 0, 9, 1);
    auto f = openForm(1);
    auto& fields = f->Tests_List[0]->Sub_Tests[0]->Msr_Lst;
    fields[0].The_Edit->setText("cloudy");
    // The same text goes into a text field and a real field. Field 2 must store it as a string
    // with a result of 0, field 3 as the number 12.5 with an empty string.
    fields[1].The_Edit->setText("12.5");
    fields[2].The_Edit->setText("12.5");
    f->edt_remark->setText("second cube cracked");
    f->Btn_SaveClick();
    auto q =
        Open_Sql("SELECT SMM_MSR_FLD_ID, SMM_RESULT, SMM_RESULT_STR, SMM_MEASUREMENT_TYPE, SMM_EMPLOYEE, "
                 "SMM_DATETIME FROM XQ_SAMPLE_MSR ORDER BY SMM_MSR_FLD_ID");
    struct Row {
        int id;
        double result;
        const char* text;
    };
    for (const Row& r : {Row{1, 0, "cloudy"}, Row{2, 0, "12.5"}, Row{3, 12.5, ""}}) {
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->Fields(0).AsInteger(), r.id);
        EXPECT_EQ(q->Fields(1).AsFloat(), r.result);
        EXPECT_EQ(q->Fields(2).AsString(), r.text);
        EXPECT_EQ(q->Fields(3).AsInteger(), 100 + r.id);
        EXPECT_EQ(q->Fields(4).AsInteger(), 7);
        // The measurement carries the time of the sample's test, not the clock's 46001.5.
        EXPECT_EQ(q->Fields(5).AsFloat(), kSampleTime);
        q->Next();
    }
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(scalar("SELECT SMT_TEST_REMARK FROM XQ_SAMPLE_TESTS").toString(), "second cube cracked");
}

TEST_P(LabEntry, ViewExcelShowsAndHidesTheWorkbook) {
    testDef(1);
    msrDef(1, {1});
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    ASSERT_TRUE(f->Btn_View_Excel->isEnabled());
    f->Btn_View_ExcelClick();
    EXPECT_TRUE(calc->visible);
    f->Btn_View_ExcelClick();
    EXPECT_FALSE(calc->visible);
}

// A missing workbook does not block the entry: the measured values can still be saved, only the
// view is off. The middle of the message is not compared, since it holds a path that differs per
// run.
TEST_P(LabEntry, AMissingWorkbookIsToldAndViewExcelDisabled) {
    testDef(1, 0, 0, "B30-??", 0, "Missing.xlsx");
    msrDef(1, {1});
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("Excel File ")) << sink->messages[0].toStdString();
    EXPECT_TRUE(sink->messages[0].endsWith(" does not exist!"));
    EXPECT_FALSE(f->Btn_View_Excel->isEnabled());
    EXPECT_TRUE(f->Btn_Save->isEnabled());
}

// SetUp writes the file in small letters while the definition names it in capitals. The path
// handed to the calculator must carry the name as it is on disk.
TEST_P(LabEntry, TheWorkbookIsFoundWithoutRegardToCase) {
    testDef(1, 0, 0, "B30-??", 0, "SLUMP.XLSX");
    msrDef(1, {1});
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    ASSERT_TRUE(calc);
    EXPECT_TRUE(calc->opened.value(0).endsWith("slump.xlsx"));
}

// A picture of the form on a test with sub-samples, for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder.
TEST_P(LabEntry, Picture) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    testDef(1, 0, 0, "B30-??", 4);
    testDef(2);
    msrDef(1, {1, "F", 2});
    msrDef(1, {2, "F", 4});
    msrDef(1, {3, "T", 2});
    msrDef(2, {1, "F", 1});
    sampleTest(1, 5, kNow - 1, 3);
    sampleTest(2, 5, kNow - 1);
    storedMsr(1, 0, 1, 2.35);
    storedMsr(1, 0, 2, 0, "plastic");
    auto f = openForm(1);
    f->resize(900, 600);
    // Runs the event loop for a moment, so the resize and layout are processed before the form is
    // grabbed.
    QTest::qWait(100);
    EXPECT_TRUE(f->grab().save(QDir(dir).filePath(QStringLiteral("test_entry.png"))));
}

// ---- Results ----

TEST_P(LabEntry, ResultsAreJudgedIntoZonesAndTheZoneGoesToTheFailCell) {
    testDef(1);
    sampleTest(1, 7);
    resultDef(1, 1, 2, "B10", "C10");
    resultDef(1, 2, 2, "B11", "C11");
    resultDef(1, 3, 2, "B12", "C12");
    resultDef(1, 4, kResultText, "B13", "C13");
    // The pairs widen outwards: 5 to 7, 4 to 8, 0 to 10. A value of 7.5 leaves the first but fits
    // the second and gets zone 2; 12 fits none of the three and gets zone 4.
    spec(1, 1, {5, 7, 4, 8, 0, 10});
    spec(1, 2, {5, 7, 4, 8, 0, 10});
    openBook();
    calc->cells[{10, 2}] = 7.5;
    calc->cells[{11, 2}] = 12.0;
    calc->cells[{12, 2}] = 3.0; // no limits for result 3
    calc->cells[{13, 2}] = QStringLiteral("honeycombed");
    const ResultsOutcome r = Save_Test_Results(kSample, 1, DateTime(kSampleTime), sheet.file, app, sheet);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.stored, 4);
    struct Want {
        int id, zone, version;
        double value, optimum;
        const char* text;
        const char* mask;
    };
    auto q =
        Open_Sql("SELECT SMR_RESULT_ID, SMR_FAIL, SMR_SPEC_VER, SMR_RESULT, SMR_OPTIMUM, SMR_RESULT_STR, "
                 "SMR_SPEC_ITEM, SMR_EMPLOYEE, SMR_DATETIME FROM XQ_SAMPLE_RESULT ORDER BY SMR_RESULT_ID");
    // Results 3 and 4 have no limits. They get zone 0, version -1, optimum 0 and an empty item
    // mask, so "not judged" stays distinct from version 0, which is a real version here.
    for (const Want& w : {Want{1, 2, 4, 7.5, 6.5, "", "B30-??"}, Want{2, 4, 4, 12, 6.5, "", "B30-??"},
                          Want{3, 0, -1, 3, 0, "", ""}, Want{4, 0, -1, 0, 0, "honeycombed", ""}}) {
        SCOPED_TRACE(w.id);
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->Fields(0).AsInteger(), w.id);
        EXPECT_EQ(q->Fields(1).AsInteger(), w.zone);
        EXPECT_EQ(q->Fields(2).AsInteger(), w.version);
        EXPECT_EQ(q->Fields(3).AsFloat(), w.value);
        EXPECT_EQ(q->Fields(4).AsFloat(), w.optimum);
        EXPECT_EQ(q->Fields(5).AsString(), w.text);
        EXPECT_EQ(q->Fields(6).AsString(), w.mask);
        EXPECT_EQ(q->Fields(7).AsInteger(), 7);
        EXPECT_EQ(q->Fields(8).AsFloat(), kSampleTime);
        // Result n is read from row 9 + n of column B, and its zone is written beside it in column
        // C.
        EXPECT_EQ(calc->at(9 + w.id, 3).toInt(), w.zone) << "the zone in the fail cell";
        q->Next();
    }
}

// The results are not stored as one unit. The old result 9 is deleted, result 1 is stored, the
// error text in B11 stops the run, and result 3 is not reached, which leaves one row with id 1.
// The fail value, status and follow-ups are skipped, but the sample is still marked for export.
TEST_P(LabEntry, AnUnreadableResultKeepsTheOnesBeforeItAndStopsTheRestButNotTheExportMark) {
    testDef(1, 0, 0, "B30-??");
    // This follow-up would apply at once, with the same item mask and no delay, so its absence
    // afterwards is due to the failed results.
    testDef(2, 1, 0);
    sampleTest(1, 7);
    resultDef(1, 1, 2, "B10");
    resultDef(1, 2, 2, "B11");
    resultDef(1, 3, 2, "B12");
    Insert_Row("XQ_SAMPLE_RESULT", {"SMR_NUMBER", "SMR_TEST_ID", "SMR_RESULT_ID", "SMR_RESULT"},
               {kSample, 1, 9, 1.0});
    openBook();
    calc->cells[{10, 2}] = 30.0;
    calc->cells[{11, 2}] = QStringLiteral("#DIV/0!");
    calc->cells[{12, 2}] = 31.0;
    FollowUpState state;
    const SaveToResultOutcome out =
        Save_Test_To_Result(kSample, "B30-12", row(1), sheet.file, app, sheet, state, 1);
    EXPECT_FALSE(out.resultsSaved);
    EXPECT_EQ(out.messages, QStringList{"Fields are Empty!,POS:B11"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_RESULT"), 1);
    EXPECT_EQ(count("SELECT SMR_RESULT_ID FROM XQ_SAMPLE_RESULT"), 1);
    EXPECT_EQ(status(1), 7) << "no fail value, no status";
    EXPECT_EQ(count("SELECT SMT_FAIL FROM XQ_SAMPLE_TESTS WHERE SMT_TEST_ID = 1"), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_TESTS"), 1) << "no follow-up";
    EXPECT_EQ(count("SELECT SMP_STATUS FROM XQ_SAMPLES"), 3 - 1000000);
}

TEST_P(LabEntry, ASaveToResultRecordsTheFailValueRunsTheTypesOperationAndMarksTheSampleEachTime) {
    testDef(1, 0, 0, "B30-??");
    // The operation is looked up by the definition's type 9; sampleTest writes 1 into
    // SMT_TEST_TYPE, for which no operation is set up here. E1, row 1 and column 5, is where the
    // fail value is read.
    Exec_Sql("UPDATE XQ_TESTS_DEF SET TDF_TYPE = 9, TDF_EXCEL_POS_FAIL = 'E1'");
    Put_Value_Line(kTestTypes, 9, "Admixture tests", {{"BATCH_OPER_ON_SAVE", 44}});
    sampleTest(1, 7);
    resultDef(1, 1, 2, "B10");
    openBook();
    calc->cells[{10, 2}] = 30.0;
    calc->cells[{1, 5}] = 2.0;
    // Saving twice shows what repeats: each save runs the operation again and takes another
    // 1000000 off the sample status. The row is read anew each time because the first save changes
    // its status.
    for (int save = 1; save <= 2; ++save) {
        FollowUpState state;
        const SaveToResultOutcome out =
            Save_Test_To_Result(kSample, "B30-12", row(1), sheet.file, app, sheet, state, 1);
        EXPECT_EQ(out.messages, QStringList{"Results of Test No 1 - Test 1 Saved Successfully!"});
        EXPECT_EQ(count("SELECT SMP_STATUS FROM XQ_SAMPLES"), 3 - 1000000 * save);
    }
    EXPECT_EQ(count("SELECT SMT_FAIL FROM XQ_SAMPLE_TESTS"), 2);
    EXPECT_EQ(operations, (QStringList{"44:500,1", "44:500,1"}));
    EXPECT_EQ(status(1), 90) << "measured, then done: the test has no follow-up";
}

TEST_P(LabEntry, SaveToResultFromTheFormStopsAtAFailedCheckYetMarksTheSampleAndNamesTheNextTest) {
    // The text opens its own section, because settings() would otherwise leave the key inside
    // [XJT_QCS].
    settings("[Concrete]\nSAMPLE_XML_E=1\n");
    testDef(1);
    testDef(2, 1, 0);
    // Input and result share the cell B2, so the stored result of 5.5 proves the whole path: from
    // the edit into the workbook and back out into XQ_SAMPLE_RESULT.
    msrDef(1, {1, "F", 2, "B2", "", 5, 6});
    Exec_Sql("UPDATE XQ_MSR_DEF SET MDF_CHECK = 'T'");
    msrDef(2, {1, "F", 2});
    resultDef(1, 1, 2, "B2");
    sampleTest(1, 5, kNow - 1);
    auto f = openForm(1);
    TMDF_FLD_OBJ& fld = f->Tests_List[0]->Sub_Tests[0]->Msr_Lst[0];
    f->Last_Field = fld.The_Edit;
    fld.The_Edit->setText("9");
    f->Btn_Save_To_ResultClick();
    EXPECT_EQ(sink->messages, QStringList{"Value Out Of Range"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_MSR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_RESULT"), 0);
    EXPECT_EQ(count("SELECT SMP_STATUS FROM XQ_SAMPLES"), 3 - 1000000) << "marked all the same";
    EXPECT_FALSE(f->Is_Next_Test);

    sink->messages.clear();
    // The failed click leaves nothing to reset by hand: once the field holds a value from 5 to 6,
    // the next click goes through.
    fld.The_Edit->setText("5.5");
    f->Btn_Save_To_ResultClick();
    EXPECT_EQ(sink->messages, QStringList{"Results of Test No 1 - Test 1 Saved Successfully!"});
    EXPECT_EQ(scalar("SELECT SMR_RESULT FROM XQ_SAMPLE_RESULT").toDouble(), 5.5)
        << "read back from the workbook";
    EXPECT_EQ(count("SELECT SMP_STATUS FROM XQ_SAMPLES"), 3 - 2000000);
    EXPECT_TRUE(f->Is_Next_Test);
    EXPECT_EQ(f->Next_Test_Id, 2);
    // Measured but not done: follow-up test 2 is still open, so the chain keeps test 1 at 20
    // instead of 90.
    EXPECT_EQ(status(1), 20);
}

// ---- Follow-ups and chains ----

TEST_P(LabEntry, FollowUpsThatApplyAreCreatedOnceAndTheFirstDueAtOnceOpensNext) {
    // For item B30-12 the masks of tests 2, 3 and 5 fit and that of test 4 does not, hence three
    // created. Tests 2 and 3 are both due at once, and the first of them is the one to open next.
    testDef(1, 0, 0, "B30-??", 4);
    msrDef(1, {1, "T", 2});
    testDef(2, 1, 0, "B30-1?", 4);
    msrDef(2, {1, "F", 2});
    msrDef(2, {2, "T", 2});
    testDef(3, 1, 0, "B3????");
    msrDef(3, {1, "F", 4});
    testDef(4, 1, 7, "K50-??"); // another item
    testDef(5, 1, 28, "B30-12");
    sampleTest(1, 7, kSampleTime, 3);
    storedMsr(1, 1, 1, 30, {}, {29, 30, 31, 0});
    openBook();
    FollowUpState state;
    FollowUpOutcome out = Save_Next_Tests(kSample, "B30-12", row(1), sheet, state);
    EXPECT_TRUE(state.isNextTest);
    EXPECT_EQ(state.nextTestId, 2);
    EXPECT_EQ(out.created, 3);
    EXPECT_FALSE(out.noneApplied);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_TESTS WHERE SMT_TEST_ID = 4"), 0);
    auto q = Open_Sql(
        "SELECT SMT_TEST_ID, SMT_MAIN_TEST_ID, SMT_STATUS, SMT_FAIL, SMT_REQ_DATETIME, SMT_SUB_COUNT, "
        "SMT_EMPLOYEE FROM XQ_SAMPLE_TESTS WHERE SMT_TEST_ID > 1 ORDER BY SMT_TEST_ID");
    struct Want {
        int id;
        double due;
        int subs;
    };
    // The due time counts from 46000.5, not from the clock, so test 5 is due at 46028.5. Test 2
    // allows sub-samples and takes over the count of 3; tests 3 and 5 have a maximum of 0 and get
    // 1.
    for (const Want& w : {Want{2, kSampleTime, 3}, Want{3, kSampleTime, 1}, Want{5, kSampleTime + 28, 1}}) {
        SCOPED_TRACE(w.id);
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->Fields(0).AsInteger(), w.id);
        EXPECT_EQ(q->Fields(1).AsInteger(), 1);
        EXPECT_EQ(q->Fields(2).AsInteger(), 5);
        EXPECT_EQ(q->Fields(3).AsInteger(), -1);
        EXPECT_DOUBLE_EQ(q->Fields(4).AsFloat(), w.due);
        EXPECT_EQ(q->Fields(5).AsInteger(), w.subs);
        EXPECT_EQ(q->Fields(6).AsInteger(), 7);
        q->Next();
    }
    // Test 2 takes test 1's sub-sample 1 for its per-sub-sample field, and its general field.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_MSR WHERE SMM_TEST_ID = 2 AND SMM_SUB_SAMPLE = 1 AND "
                    "SMM_MSR_FLD_ID = 2"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_MSR WHERE SMM_TEST_ID = 2 AND SMM_SUB_SAMPLE = 0 AND "
                    "SMM_MSR_FLD_ID = 1"),
              1);

    // Again with the due times unchanged: nothing is written; a moved one is rescheduled.
    exec("UPDATE XQ_SAMPLE_TESTS SET SMT_REQ_DATETIME = 1 WHERE SMT_TEST_ID = 5");
    // Kept to show that a repeated call adds no second set of measurement rows for follow-ups that
    // already exist.
    const int before = count("SELECT COUNT(*) FROM XQ_SAMPLE_MSR");
    out = Save_Next_Tests(kSample, "B30-12", row(1), sheet, state);
    EXPECT_EQ(out.created, 0);
    EXPECT_EQ(out.rescheduled, 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT SMT_REQ_DATETIME FROM XQ_SAMPLE_TESTS WHERE SMT_TEST_ID = 5").toDouble(),
                     kSampleTime + 28);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_MSR"), before);
    // The time was put right by the call before, so a third call finds nothing to move.
    out = Save_Next_Tests(kSample, "B30-12", row(1), sheet, state);
    EXPECT_EQ(out.rescheduled, 0);
}

TEST_P(LabEntry, TheSubSamplesOfAFollowUpAreListedInTheWorkbookDownToTheFirstZero) {
    testDef(1);
    // Column AB is number 28, so the list starts at {4, 28} and runs downwards. It reads 3 and 5
    // and stops at the 0 in row 6; the 9 in row 7 is not taken. The numbers are the sub-samples'
    // own, not positions, so the count is 2 while the rows are stored under 3 and 5.
    testDef(2, 1, 2, "B30-??", 6, "slump.xlsx", "AB4");
    msrDef(2, {1, "T", 2});
    msrDef(2, {2, "T", 2});
    sampleTest(1, 7);
    openBook();
    calc->cells[{4, 28}] = 3.0;
    calc->cells[{5, 28}] = 5.0;
    calc->cells[{6, 28}] = 0.0;
    calc->cells[{7, 28}] = 9.0;
    FollowUpState state;
    Save_Next_Tests(kSample, "B30-12", row(1), sheet, state);
    // Due at 46002.5, one day after the clock.
    EXPECT_FALSE(state.isNextTest) << "due in 2 days";
    EXPECT_EQ(count("SELECT SMT_SUB_COUNT FROM XQ_SAMPLE_TESTS WHERE SMT_TEST_ID = 2"), 2);
    auto q = Open_Sql(
        "SELECT SMM_SUB_SAMPLE, SMM_MSR_FLD_ID FROM XQ_SAMPLE_MSR ORDER BY SMM_SUB_SAMPLE, SMM_MSR_FLD_ID");
    QStringList rows;
    for (; !q->Eof(); q->Next())
        rows << QStringLiteral("%1/%2").arg(q->Fields(0).AsInteger()).arg(q->Fields(1).AsInteger());
    EXPECT_EQ(rows, (QStringList{"3/1", "3/2", "5/1", "5/2"}));
}

TEST_P(LabEntry, AChainIsDoneOnlyOnceEveryApplicableFollowUpIsJudged) {
    testDef(1);
    testDef(12, 1, 0);
    testDef(13, 1, 0, "K50-??"); // never applies to this item
    sampleTest(1, 7);
    openBook();
    FollowUpState state;
    // Judges test 1 with fail value 0 and status 20, which is what a save to result does before it
    // looks for follow-ups.
    Save_Test_Fail(kSample, 1, 0, 20);
    Save_Next_Tests(kSample, "B30-12", row(1), sheet, state);
    EXPECT_EQ(status(1), 20);
    EXPECT_EQ(status(12), 5);
    EXPECT_FALSE(Update_Chain_Done_Status(kSample, 1, "B30-12")) << "12 not yet judged";

    // Judging test 12 closes the last gap. No definition follows 12, so the call finds none to
    // create, sees the chain complete and moves both tests to 90, not just the one it was called
    // for.
    Save_Test_Fail(kSample, 12, 0, 20);
    const FollowUpOutcome out = Save_Next_Tests(kSample, "B30-12", row(12), sheet, state);
    EXPECT_TRUE(out.noneApplied);
    EXPECT_TRUE(out.chainComplete);
    EXPECT_EQ(status(1), 90);
    EXPECT_EQ(status(12), 90);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XQ_SAMPLE_TESTS WHERE SMT_TEST_ID = 13"), 0);
}

// Each test names the other as its predecessor, so a check that simply followed the chain would
// not end. The set lists the judged tests: with both in it the chain is complete, without test 2
// it is not.
TEST_P(LabEntry, ADefinitionCycleEndsTheChainCheck) {
    testDef(1, 2);
    testDef(2, 1);
    EXPECT_TRUE(Is_Chain_Complete(1, "B30-12", {1, 2}));
    EXPECT_FALSE(Is_Chain_Complete(1, "B30-12", {1}));
}

// ---- The end macro ----

TEST_P(LabEntry, TheEndMacroRunsOnlyFromTheTrustedWorkbookFolder) {
    // The call text uses the bare file name, with the folder cut off at the backslashes, followed
    // by "!" and the macro name.
    EXPECT_EQ(Macro_Call_Text("C:\\Lab\\Books\\slump.xlsm", "Module1.Done"), "slump.xlsm!Module1.Done");
    openBook();
    calc->macroBodies["Done"] = [](ScriptedCalc::Cells& cells) { cells[{1, 1}] = 99.0; };
    // The workbook lies in the configured folder, but without TRUST_WORKBOOKS the macro must be
    // refused before it reaches the calculator.
    EXPECT_FALSE(Run_End_Macro(sheet, 1, sheet.file, "Done"));
    EXPECT_TRUE(calc->macros.isEmpty());
    // The setting takes effect on the next call, without opening the workbook again.
    settings("TRUST_WORKBOOKS=T\n");
    EXPECT_TRUE(Run_End_Macro(sheet, 1, sheet.file, "Done"));
    EXPECT_EQ(calc->at(1, 1).toDouble(), 99.0);
}

} // namespace lab_test_entry_test

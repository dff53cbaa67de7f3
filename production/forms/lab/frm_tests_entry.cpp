/*
 * Runs a dialog in which the measurements of one sample are entered, checked through a spreadsheet
 * and stored. FormShow turns each listed test row into a tab and a Tests_List entry, kept in the
 * same order so that one index serves both. Opening a tab loads stored values into the fields and
 * then fills the workbook. Leaving a field writes its value, reads back a check cell and judges
 * the range; the save handlers collect the fields afterwards. Active_Test_Index and
 * Active_Sub_Index tell the focus handlers where they are, while Activate_Tabsheet_Show_Event,
 * After_show and m_closing silence events during building and teardown.
 */
#include "production/forms/lab/frm_tests_entry.h"

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "production/forms/lab/frm_msr_subsample_entry.h"
#include "production/forms/lab/msr_fields_builder.h"
#include "production/lab/qcs_calc_routines.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

QString tr_(const char* text) {
    return Translate_Word(QString::fromUtf8(text));
}

// Zero or a negative maximum counts as not combined. For a combined test the fields also carry the
// separate values Result1 to Result4, which FldExit sends to the workbook in place of the edit's
// text.
bool combinedSubSamples(const TXq_Ts_Test_Obj& t) {
    return t.Max_Sub_Smpl > 0 && t.Max_Sub_Smpl <= kCombinedSubSamplesMax;
}

// An edit's text as the integer 0 ("0", "00"); an empty text is not.
bool readsAsZero(const QString& text) {
    bool ok = false;
    // The integer parse rejects "0.0" as well as an empty text, so neither makes a field due for
    // its default.
    const int v = text.trimmed().toInt(&ok);
    return ok && v == 0;
}

// The 'g' format drops trailing zeros, so 2.50 is shown as "2.5" and 0 as "0", a form that
// readsAsZero recognises when the field is entered.
QString numberText(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

// Builds just the fixed frame. The test tabs wait for FormShow, because Sample and the other
// inputs are set on the finished object and are not known here.
TFrm_Test_Entry::TFrm_Test_Entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Test_Entry"));
    setWindowTitle(QStringLiteral("Tests Operations"));
    smpl_export_tbl = ini::concrete::sampleXmlE();

    auto* header = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Tests Operations For Sample No."), this);
    caption->setObjectName(QStringLiteral("Lbl_Header"));
    Lb_Sample_No = Make_Named<QLabel>(this, "Lb_Sample_No");
    header->addWidget(caption);
    header->addWidget(Lb_Sample_No);
    header->addStretch(1);

    Pg_Tests = Make_Named<QTabWidget>(this, "Pg_Tests");

    auto* remark = new QHBoxLayout;
    auto* remarkLabel = new QLabel(QStringLiteral("Test Remark"), this);
    remarkLabel->setObjectName(QStringLiteral("Lbl_Remark"));
    edt_remark = Make_Named<QLineEdit>(this, "edt_remark");
    edt_remark->setMaxLength(250);
    remark->addWidget(remarkLabel);
    remark->addWidget(edt_remark, 1);

    BTN_EXIT = Make_Named_Button(this, "BTN_EXIT", "Exit");
    Btn_Save = Make_Named_Button(this, "Btn_Save", "Save");
    Btn_Save_To_Result = Make_Named_Button(this, "Btn_Save_To_Result", "Save to Result");
    Btn_View_Excel = Make_Named_Button(this, "Btn_View_Excel", "View Excel");
    Btn_Left = Make_Named_Captioned<TXQ_PIC_BTN>(this, "Btn_Left", QStringLiteral("\u25C0"));
    Btn_Right = Make_Named_Captioned<TXQ_PIC_BTN>(this, "Btn_Right", QStringLiteral("\u25B6"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Left);
    buttons->addWidget(Btn_Right);
    buttons->addStretch(1);
    buttons->addWidget(Btn_View_Excel);
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Save_To_Result);
    buttons->addWidget(BTN_EXIT);

    StatusBar1 = Make_Status_Bar1(this);
    auto* main = new QVBoxLayout(this);
    main->addLayout(header);
    main->addWidget(Pg_Tests, 1);
    main->addLayout(remark);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);
    resize(800, 600);

    Timer1 = new QTimer(this);
    // The timer is created idle; FormShow starts it with a 6000 ms interval and done stops it.
    connect(Timer1, &QTimer::timeout, this, [this] { Form_Activated(this); });

    Guarded_Clicks<TFrm_Test_Entry>(
        this, {{BTN_EXIT, "TFrm_Test_Entry.BTN_EXITClick", &TFrm_Test_Entry::BTN_EXITClick},
               {Btn_Save, "TFrm_Test_Entry.Btn_SaveClick", &TFrm_Test_Entry::Btn_SaveClick},
               {Btn_Save_To_Result, "TFrm_Test_Entry.Btn_Save_To_ResultClick",
                &TFrm_Test_Entry::Btn_Save_To_ResultClick},
               {Btn_View_Excel, "TFrm_Test_Entry.Btn_View_ExcelClick", &TFrm_Test_Entry::Btn_View_ExcelClick},
               {Btn_Left, "TFrm_Test_Entry.Btn_LeftClick", &TFrm_Test_Entry::Btn_LeftClick},
               {Btn_Right, "TFrm_Test_Entry.Btn_RightClick", &TFrm_Test_Entry::Btn_RightClick}});
    // Qt also emits this signal when the first tab is added and when tabs are switched from code,
    // so Test_TabSheetShow checks Activate_Tabsheet_Show_Event before it does anything.
    connect(Pg_Tests, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("TFrm_Test_Entry.Test_TabSheetShow", [this, index] { Test_TabSheetShow(index); });
    });
}

TFrm_Test_Entry::~TFrm_Test_Entry() {
    // The field controls go first, while the objects their focus handlers look at still exist.
    m_closing = true;
    // Deleting a page changes the current tab and can emit currentChanged; with the flag down the
    // handler returns before it touches a half-emptied list.
    Activate_Tabsheet_Show_Event = false;
    After_show = false;
    for (auto& t : Tests_List)
        delete t->Ts;
    // Releases the field lists once the pages are gone, because the controls point into those
    // lists.
    Tests_List.clear();
    forgetWorkbook();
}

void TFrm_Test_Entry::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    // A dialog gets further show events, for instance after being restored. The flag is set before
    // FormShow runs so that a nested show event cannot build the tabs twice.
    m_shown = true;
    guarded("TFrm_Test_Entry.FormShow", [this] { FormShow(); });
}

// The exit button arrives here through reject(), as does the Escape key. The flags are changed
// before the workbook is closed and the base class hides the dialog, since hiding moves the focus.
void TFrm_Test_Entry::done(int r) {
    // The workbook is a calculator only: whatever was written into it is dropped with it. Fields
    // losing the focus as the form goes neither write nor judge.
    m_closing = true;
    Activate_Tabsheet_Show_Event = false;
    After_show = false;
    Timer1->stop();
    forgetWorkbook();
    StartedForm<QDialog>::done(r);
}

// Closes the sheet while the application object is still held, then clears the handle and releases
// the application. It can run twice in a row, from done and again from the destructor, the second
// time on an empty handle.
void TFrm_Test_Entry::forgetWorkbook() {
    Close_Excel_File(XlSheet);
    XlSheet = {};
    XlApp.reset();
}

// The result is also the tab index in Pg_Tests, since buildTest appends a tab and a list entry
// together and unwanted tabs are hidden, not removed. A test that is not listed gives -1.
int TFrm_Test_Entry::testIndexOf(int testId) const {
    for (size_t i = 0; i < Tests_List.size(); ++i)
        if (Tests_List[i]->TDF_ID == testId)
            return int(i);
    return -1;
}

// Copies the row into a new record, creates its page with one scroll area per planned sub-tab, and
// appends both. The field controls are not made here; FormShow adds them to each Sb later.
void TFrm_Test_Entry::buildTest(const SampleTestRow& row, const QString& excelDir) {
    auto t = std::make_unique<TXq_Ts_Test_Obj>();
    t->Row = row;
    t->TDF_ID = row.testId;
    t->Test_Remark = row.remark;
    t->Tdf_type = row.type;
    t->Main_Tdf_id = row.mainTestId;
    t->Max_Sub_Smpl = row.maxSubSmpl;
    t->Excel_FName = Test_Workbook_Path(excelDir, row.excelFName);
    t->Macro_Name = row.macroName;
    t->Excel_Pos_Sub_List = row.posSubList;
    t->Excel_Pos_Fail = row.posFail;
    t->Excel_Param_Pos = row.paramPos;
    t->Fail_Tbl = row.failTbl;
    t->Fail_Fld_Name = row.failFldName;
    t->Done_status = row.doneStatus;
    t->Smt_Status = row.status;
    t->Sample_DateTime = row.sampleTime;
    t->Req_DateTime = row.reqTime;
    // This position decides which sub-tab is opened first, and a value of 1 also hides sub-tab 0
    // in Test_TabSheetShow.
    t->First_Sub_Sample = First_Sub_Sample(row.testId, row.subCount);

    t->Ts = new QWidget;
    t->Ts->setObjectName(QStringLiteral("Ts_Test_%1").arg(row.testId));
    t->Ts->setProperty("tag", row.testId);
    auto* layout = new QVBoxLayout(t->Ts);
    t->Pg_Sub_tests = new QTabWidget(t->Ts);
    t->Pg_Sub_tests->setObjectName(QStringLiteral("Pg_Sub_Tests_%1").arg(row.testId));
    layout->addWidget(t->Pg_Sub_tests);
    for (const SubTabPlan& plan : Plan_Sub_Tabs(Sample, row)) {
        auto sub = std::make_unique<TXq_Ts_Sub_Test_Obj>();
        sub->Key = plan.key;
        sub->Sub_TDF_ID = row.testId;
        sub->Sub_Test_Id = plan.subTestId;
        sub->No_Of_Sub_Smpl = plan.subSampleCount;
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("Ts_Sub_Test_%1_%2").arg(row.testId).arg(plan.key));
        // Combines both numbers into one: test 12 with key 3 gives 1203. The tags stay distinct as
        // long as the keys are below 100.
        scroll->setProperty("tag", row.testId * 100 + plan.key);
        sub->Sb = new QWidget;
        sub->Sb->setObjectName(QStringLiteral("Sb_%1_%2").arg(row.testId).arg(plan.key));
        sub->Sb->setMinimumSize(700, 400);
        scroll->setWidget(sub->Sb);
        sub->Ts_Sub_Test = scroll;
        // A positive key with a negative count stands for one single sub-sample, so key 2 with
        // count -1 is captioned "Sub-Sample#2". The other tabs take the caption from the plan.
        const QString tabCaption = plan.key > 0 && plan.subSampleCount < 0
                                       ? tr_("Sub-Sample") + QStringLiteral("#%1").arg(plan.key)
                                       : Translate_Word(plan.caption);
        t->Pg_Sub_tests->addTab(scroll, tabCaption);
        t->Sub_Tests.push_back(std::move(sub));
    }
    Pg_Tests->addTab(t->Ts, QStringLiteral("%1 - %2").arg(row.testId).arg(row.desc));
    TXq_Ts_Test_Obj* raw = t.get();
    // The raw pointer stays valid when the unique_ptr is moved into the list, because the object
    // itself does not move. The index is looked up when the signal arrives, as the test has no
    // place in the list yet.
    connect(raw->Pg_Sub_tests, &QTabWidget::currentChanged, this, [this, raw](int subIndex) {
        guarded("TFrm_Test_Entry.Sub_Test_TabSheetShow", [this, raw, subIndex] {
            const int index = testIndexOf(raw->TDF_ID);
            if (index >= 0)
                Sub_Test_TabSheetShow(index, subIndex);
        });
    });
    Tests_List.push_back(std::move(t));
}

// Builds everything in a fixed order: the pages, then their fields, then the hiding of unneeded
// tabs, and last the opening of the chosen test. When the sample has no tests it returns early, so
// the timer stays stopped and After_show stays false.
void TFrm_Test_Entry::FormShow() {
    Lb_Sample_No->setText(QString::number(Sample));
    const QString excelDir = Test_Excel_Dir();
    const std::vector<SampleTestRow> rows = Read_Sample_Tests(Sample);
    if (rows.empty()) {
        Show_Msg(tr_("Tests List For The Sample Is Empty!"));
        Btn_Save->setEnabled(false);
        Btn_Save_To_Result->setEnabled(false);
        return;
    }
    // The time is taken once so that all rows are filtered against the same moment.
    const DateTime now = Now();
    for (const SampleTestRow& row : rows)
        if (Sample_Test_Is_Listed(row, now))
            buildTest(row, excelDir);
    Set_Form_Location(this, QStringLiteral("M"));

    // The first test is opened if Chosen_Test is not among the listed ones.
    int chosen = 0;
    const auto enter = [this](QObject* s) {
        guarded("TFrm_Test_Entry.FldEnter", [this, s] { FldEnter(s); });
    };
    const auto exit = [this](QObject* s) { guarded("TFrm_Test_Entry.FldExit", [this, s] { FldExit(s); }); };
    for (size_t i = 0; i < Tests_List.size(); ++i) {
        TXq_Ts_Test_Obj& t = *Tests_List[i];
        for (size_t q = 0; q < t.Sub_Tests.size(); ++q) {
            TXq_Ts_Sub_Test_Obj& sub = *t.Sub_Tests[q];
            // The list has to be complete before the controls are built, as they point into it;
            // adding or removing elements later could leave them pointing at freed memory. The
            // second argument is the sub-tab's position, not its Sub_Test_Id.
            Load_Msr_Fields(t.TDF_ID, int(q), sub.Msr_Lst);
            Build_Msr_Fields(t.TDF_ID, sub.Msr_Lst, enter, exit, sub.Sb);
            // Built after the form is shown: children of a shown widget stay hidden until told.
            for (QWidget* w : sub.Sb->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                w->show();
        }
        if (t.TDF_ID == Chosen_Test)
            chosen = int(i);
    }
    // Tabs are hidden instead of removed to keep their indexes equal to those of Tests_List and
    // Sub_Tests. The inner loop starts at 1, so a test without sub-sample fields keeps its sub-tab
    // 0.
    for (size_t i = 0; i < Tests_List.size(); ++i) {
        TXq_Ts_Test_Obj& t = *Tests_List[i];
        if (!Test_Has_Shown_Fields(t.TDF_ID))
            Pg_Tests->setTabVisible(int(i), false);
        else if (!Test_Has_Sub_Sample_Fields(t.TDF_ID))
            for (int q = 1; q < t.Pg_Sub_tests->count(); ++q)
                t.Pg_Sub_tests->setTabVisible(q, false);
    }
    if (Tests_List.empty()) {
        Btn_Save->setEnabled(false);
        Btn_Save_To_Result->setEnabled(false);
    } else {
        // The switch is made while the flag is still down, and the handler is then called by hand.
        // Relying on the signal would fail for index 0, which is normally current already and so
        // emits nothing.
        Pg_Tests->setCurrentIndex(chosen);
        Activate_Tabsheet_Show_Event = true;
        Test_TabSheetShow(chosen);
    }
    Timer1->start(6000);
    // Until this point FldEnter ignores focus changes, so building and opening the first tab fills
    // in no defaults.
    After_show = true;
}

void TFrm_Test_Entry::Sub_Test_TabSheetShow(int testIndex, int subIndex) {
    if (!Activate_Tabsheet_Show_Event || testIndex < 0 || testIndex >= int(Tests_List.size()))
        return;
    TXq_Ts_Test_Obj& t = *Tests_List[size_t(testIndex)];
    if (subIndex < 0 || subIndex >= int(t.Sub_Tests.size()))
        return;
    // Both indexes must be set before the focus moves, because FldEnter resolves the focused
    // control through them in activeField.
    Active_Test_Index = testIndex;
    Active_Sub_Index = subIndex;
    Focus_First_Msr_Field(t.Sub_Tests[size_t(subIndex)]->Msr_Lst);
}

// Reloads the stored measurements on each visit, so an entry that was not saved gives way to the
// stored value where one exists. It then prepares the workbook and finishes with the status, the
// buttons and the first sub-tab.
void TFrm_Test_Entry::Test_TabSheetShow(int index) {
    if (!Activate_Tabsheet_Show_Event || index < 0 || index >= int(Tests_List.size()))
        return;
    TXq_Ts_Test_Obj& t = *Tests_List[size_t(index)];
    Active_Test_Index = index;
    for (auto& sub : t.Sub_Tests)
        Do_Show_Msr_If_Exist(t, *sub);
    if (t.First_Sub_Sample == 1)
        t.Pg_Sub_tests->setTabVisible(0, false);

    // A path shorter than five characters counts as having no workbook; a bare ".xls", for
    // example, has four. A workbook left open by the previous tab is then closed.
    if (t.Excel_FName.size() < 5) {
        Btn_View_Excel->setEnabled(false);
        if (XlApp)
            forgetWorkbook();
    } else if (QFileInfo::exists(t.Excel_FName)) {
        Btn_View_Excel->setEnabled(true);
        if (!Open_Excel_File(XlApp, XlSheet, t.Excel_FName))
            return;
        // The parameters go in first because writeChainValues may run macros, which then find that
        // area already filled.
        writeParameterArea(t);
        writeChainValues(t);
    } else {
        Show_Msg(tr_("Excel File ") + t.Excel_FName + tr_(" does not exist!"));
        Btn_View_Excel->setEnabled(false);
    }
    statusAndButtons(t);
}

void TFrm_Test_Entry::statusAndButtons(TXq_Ts_Test_Obj& t) {
    // Smt_Status in the record keeps the value read at the start, so the save check below works
    // with that earlier status.
    if (t.Smt_Status < kTestInWorkBelow)
        Set_Test_In_Work(Sample, t.TDF_ID, t.Row.inWorkStatus);
    const bool canSave = Sample_Test_Can_Save(t.Smt_Status, t.Req_DateTime, Now());
    Btn_Save->setEnabled(canSave);
    Btn_Save_To_Result->setEnabled(canSave);
    // Clamps the position to the last sub-tab: position 3 with two sub-tabs gives 1. Without any
    // sub-tab the result is -1 and nothing is selected.
    const int first = std::min(t.First_Sub_Sample, t.Pg_Sub_tests->count() - 1);
    if (first >= 0) {
        // Selecting a tab that is already current emits no signal, so the handler is called
        // directly in that case to set the active indexes and the focus.
        if (t.Pg_Sub_tests->currentIndex() == first)
            Sub_Test_TabSheetShow(Active_Test_Index, first);
        else
            t.Pg_Sub_tests->setCurrentIndex(first);
    }
    edt_remark->setText(t.Test_Remark);
}

bool TFrm_Test_Entry::put(const TXq_Ts_Test_Obj& t, const QVariant& value, int offset,
                          const QString& address) {
    return Put_Excel_Cell(t.Excel_FName, XlApp, XlSheet, value, offset, address);
}

// Writes the current record of the query, each field as a pair: the name at the plain address and
// the value at the same address with a "+" in front. The third field uses offset 2, so by default
// it goes to "Y1" and "+Y1". A missing query, one of another type or one at its end writes
// nothing.
void TFrm_Test_Entry::writeParameterArea(const TXq_Ts_Test_Obj& t) {
    auto* q = qobject_cast<TQZRZQQuery*>(QRY_test_params);
    if (!q || q->Eof())
        return;
    const QString pos = t.Excel_Param_Pos.isEmpty() ? QStringLiteral("Y1") : t.Excel_Param_Pos;
    for (int k = 0; k < q->FieldCount(); ++k) {
        put(t, q->Fields(k).FieldName(), k, pos);
        put(t, q->Fields(k).Value(), k, QStringLiteral("+") + pos);
    }
}

// Goes through the tests that share this main test, in the order Chain_Test_Ids returns them, and
// puts their values into the open workbook. If Chain_Test_Cells declines, the values shown in the
// active test's fields are written instead.
void TFrm_Test_Entry::writeChainValues(TXq_Ts_Test_Obj& t) {
    // Supplies the configured default of a field, not the text in its control. An unknown position
    // or field yields 0.
    const auto shownDefault = [&t](int subPosition, int fieldId) {
        if (subPosition < 0 || subPosition >= int(t.Sub_Tests.size()))
            return 0.0;
        const TMDF_FLD_OBJ* f = Find_Msr_Field(t.Sub_Tests[size_t(subPosition)]->Msr_Lst, fieldId);
        return f ? f->DEF_VAL : 0.0;
    };
    for (int chainTest : Chain_Test_Ids(Sample, t.Main_Tdf_id)) {
        std::vector<CellWrite> cells;
        if (Chain_Test_Cells(Sample, chainTest, t.Max_Sub_Smpl, chainTest == t.TDF_ID, shownDefault, cells)) {
            for (const CellWrite& c : cells)
                put(t, c.value, c.offset, c.address);
        } else {
            Do_Show_Active_Test_MSR_Excel(t);
        }
        // A macro runs just for a chain test that has a tab here and already has results, and
        // after that test's cells are written.
        const int listed = testIndexOf(chainTest);
        if (listed >= 0 && Test_Has_Results(Sample, chainTest))
            Do_Macro(listed);
    }
}

// Spreads the stored rows over the controls by field id. Rows without a matching field are
// skipped, and fields without a stored row keep what they show.
void TFrm_Test_Entry::Do_Show_Msr_If_Exist(TXq_Ts_Test_Obj& t, TXq_Ts_Sub_Test_Obj& sub) {
    for (const StoredMsr& m : Read_Stored_Msr(Sample, t.TDF_ID, sub.Sub_Test_Id)) {
        TMDF_FLD_OBJ* f = Find_Msr_Field(sub.Msr_Lst, m.fieldId);
        if (!f)
            continue;
        switch (f->FLD_TYPE) {
        case kMsrInteger:
        case kMsrReal:
            // A stored 0 gives way to a positive default: with a default of 7.5, a stored 0 is
            // shown as 7.5 and a stored 2 as 2.
            if (f->The_Edit)
                f->The_Edit->setText(numberText(f->DEF_VAL > 0 && m.result == 0 ? f->DEF_VAL : m.result));
            break;
        case kMsrDate:
            if (f->The_Dt)
                f->The_Dt->setDateTime(DateTime(m.result).toQDateTime());
            break;
        case kMsrText:
            if (f->The_Edit)
                f->The_Edit->setText(m.text);
            break;
        case kMsrLookup:
            if (f->The_Select) {
                // The code is stored as a number, so it is cut to an integer before display;
                // Do_Tran has to follow because it works from the new text.
                f->The_Select->setText(QString::number(qint64(m.result)));
                f->The_Select->Do_Tran(f->The_Select);
            }
            break;
        case kMsrCheckBox:
            if (f->The_CheckBox)
                f->The_CheckBox->setChecked(m.result > 0);
            break;
        case kMsrDateTime:
            if (f->The_OmDt)
                f->The_OmDt->setdateandtime(DateTime(m.result));
            break;
        default:
            break;
        }
        // These values have no control of their own on the tab. They are kept in the field so that
        // FldExit can write them to the workbook and a save can store them again.
        if (combinedSubSamples(t)) {
            f->Result = m.result;
            f->Result1 = m.results[0];
            f->Result2 = m.results[1];
            f->Result3 = m.results[2];
            f->Result4 = m.results[3];
        }
    }
}

void TFrm_Test_Entry::Do_Show_Active_Test_MSR_Excel(TXq_Ts_Test_Obj& t) {
    for (size_t q = 0; q < t.Sub_Tests.size(); ++q) {
        TXq_Ts_Sub_Test_Obj& sub = *t.Sub_Tests[q];
        // The offset counts from the first sub-sample: sub-tab 1 gives 0 and sub-tab 3 gives 2,
        // the same p - 1 that FldExit uses.
        const int row = int(q) - 1;
        for (TMDF_FLD_OBJ& f : sub.Msr_Lst) {
            if (f.EXCEL_POS_INPUT.isEmpty())
                continue;
            if (f.The_Select) {
                const QString code = f.The_Select->text().trimmed();
                // A field with string codes keeps its text; otherwise the code is sent as an
                // integer, and text that is no number becomes 0.
                put(t, f.The_Select->Sel_Str_Code ? QVariant(code) : QVariant(code.toInt()), row,
                    f.EXCEL_POS_INPUT);
            } else if (f.The_Edit && (f.FLD_TYPE == kMsrInteger || f.FLD_TYPE == kMsrReal)) {
                const QString text = f.The_Edit->text();
                const QVariant v = f.FLD_TYPE == kMsrInteger ? QVariant(text.trimmed().toInt())
                                                             : QVariant(Str_To_Float_Def(text, 0));
                // One shown value stands for all the sub-samples here, so it is repeated: with
                // three sub-samples it goes to offsets 0, 1 and 2. A count of -1 writes nothing.
                if (combinedSubSamples(t) && sub.Sub_Test_Id == 1) {
                    for (int k = 0; k < sub.No_Of_Sub_Smpl; ++k)
                        put(t, v, k, f.EXCEL_POS_INPUT);
                } else {
                    put(t, v, row, f.EXCEL_POS_INPUT);
                }
            } else if (f.The_Edit && f.FLD_TYPE == kMsrText) {
                put(t, f.The_Edit->text(), 0, f.EXCEL_POS_INPUT);
            } else if (f.The_Dt) {
                put(t, f.The_Dt->dateTime(), row, f.EXCEL_POS_INPUT);
            } else if (f.The_OmDt) {
                put(t, f.The_OmDt->Date_And_Time.toQDateTime(), row, f.EXCEL_POS_INPUT);
            } else if (f.The_CheckBox) {
                put(t, f.The_CheckBox->isChecked() ? 1 : 0, 0, f.EXCEL_POS_INPUT);
            }
        }
    }
}

// Finds the field through the control's "tag" property and the active indexes. The two output
// pointers are set on success alone, so callers must test the result before using them.
TMDF_FLD_OBJ* TFrm_Test_Entry::activeField(QObject* control, TXq_Ts_Test_Obj** test,
                                           TXq_Ts_Sub_Test_Obj** sub) {
    if (!control || Active_Test_Index < 0 || Active_Test_Index >= int(Tests_List.size()))
        return nullptr;
    TXq_Ts_Test_Obj& t = *Tests_List[size_t(Active_Test_Index)];
    if (Active_Sub_Index < 0 || Active_Sub_Index >= int(t.Sub_Tests.size()))
        return nullptr;
    TXq_Ts_Sub_Test_Obj& s = *t.Sub_Tests[size_t(Active_Sub_Index)];
    TMDF_FLD_OBJ* f = Find_Msr_Field(s.Msr_Lst, control->property("tag").toInt());
    // A matching id is not enough, since another sub-tab can hold a field with the same id; the
    // control itself must be the one that belongs to this field.
    if (!f || Msr_Field_Control(*f) != control)
        return nullptr; // a control of another sub-tab or test
    *test = &t;
    *sub = &s;
    return f;
}

// A default cell in the workbook takes precedence over the parameter table. Once such a cell is
// configured the table is not consulted, and a cell holding neither number nor text leaves the
// edit as it is. With anyKind the table value is used as text, whatever the field type.
void TFrm_Test_Entry::fillDefault(TXq_Ts_Test_Obj& t, TMDF_FLD_OBJ& f, QLineEdit* edit, bool anyKind) {
    if (!f.EXCEL_POS_Def.isEmpty()) {
        const TExcelCell c = Get_Excel_Cell(XlSheet, f.EXCEL_POS_Def, 0);
        if (c.kind == TExcelCell::Number)
            edit->setText(numberText(c.value.toDouble()));
        else if (c.kind == TExcelCell::Text)
            edit->setText(c.value.toString());
        return;
    }
    if (f.DEF_VAL_TBL <= 0)
        return;
    const QVariant v = Get_Param_Value(Sample, t.TDF_ID, f.Def_Val_Fld_Name, f.DEF_VAL_TBL, 0);
    if (anyKind)
        edit->setText(v.toString());
    else if (f.FLD_TYPE == kMsrInteger)
        edit->setText(QString::number(qint64(v.toDouble())));
    else if (f.FLD_TYPE == kMsrReal)
        edit->setText(numberText(v.toDouble()));
}

void TFrm_Test_Entry::FldEnter(QObject* sender) {
    if (!After_show || m_closing)
        return;
    TXq_Ts_Test_Obj* t = nullptr;
    TXq_Ts_Sub_Test_Obj* sub = nullptr;
    TMDF_FLD_OBJ* f = activeField(sender, &t, &sub);
    // Remembered even when the control belongs to no active field, because a save runs the exit
    // checks for the last control entered.
    if (auto* w = qobject_cast<QWidget*>(sender))
        Last_Field = w;
    if (!f)
        return;
    if (f->The_Select) {
        if (combinedSubSamples(*t))
            return;
        const QString text = f->The_Select->text().trimmed();
        bool positive = false;
        // String codes are due just when they read as 0. Number codes are due whenever they are
        // not positive, so an empty text, "abc", "0" and "-1" all qualify while "7" does not.
        const bool due =
            f->The_Select->Sel_Str_Code ? readsAsZero(text) : !(text.toInt(&positive) > 0 && positive);
        if (due) {
            fillDefault(*t, *f, f->The_Select, true);
            f->The_Select->Do_Tran(f->The_Select);
        }
        return;
    }
    if (!f->The_Edit)
        return;
    // On this sub-tab one field stands for several sub-samples, so the entry goes through a
    // separate routine instead of the plain default, and just for input fields or those with a
    // default cell.
    if (combinedSubSamples(*t) && Active_Sub_Index == 1) {
        if (f->INPUT == QLatin1String("T") || !f->EXCEL_POS_Def.isEmpty())
            Enter_Sub_Sample_Field(*f, f->The_Edit, sub->No_Of_Sub_Smpl, Sample, t->TDF_ID, t->Excel_FName,
                                   XlApp, XlSheet);
        return;
    }
    if (readsAsZero(f->The_Edit->text()))
        fillDefault(*t, *f, f->The_Edit, false);
}

// Both limits are inclusive: a range of 5 to 10 accepts 5 and 10. NaN fails every comparison,
// which is how callers force a rejection. The lowered flag makes Do_Save_Active_Test_Msr refuse,
// and the save handlers raise it again.
bool TFrm_Test_Entry::judge(double value, const TMDF_FLD_OBJ& f, QWidget* control) {
    if (value >= f.RANGE_MIN && value <= f.RANGE_MAX)
        return true;
    Show_Msg(tr_("Value Out Of Range"));
    Fld_Exit_Ok_Flag = false;
    if (control)
        control->setFocus();
    return false;
}

// Handles one field by its kind. The value is written first and the check cell read afterwards,
// since the cell may be calculated from that input; the order cannot be swapped. Without a check
// cell or an open sheet, the entered value itself is judged.
void TFrm_Test_Entry::FldExit(QObject* sender) {
    if (m_closing)
        return;
    TXq_Ts_Test_Obj* t = nullptr;
    TXq_Ts_Sub_Test_Obj* sub = nullptr;
    TMDF_FLD_OBJ* f = activeField(sender, &t, &sub);
    if (!f)
        return;
    const int p = Active_Sub_Index;
    const bool canWrite = !f->EXCEL_POS_INPUT.isEmpty() && XlSheet.isOpen();
    const bool checked = f->CHECK == QLatin1String("T");
    const bool checkCell = !f->EXCEL_POS_CHECK.isEmpty() && XlSheet.isOpen();
    // A check cell that holds no number fails the check: an unreadable sheet never passes a value.
    const auto checkValue = [&](bool integer, double* v) {
        if (!Excel_Cell_Float(Get_Excel_Cell(XlSheet, f->EXCEL_POS_CHECK, p - 1), v))
            return false;
        // Integer fields are judged on the whole part, so a check cell of 7.9 counts as 7.
        if (integer)
            *v = std::trunc(*v);
        return true;
    };
    QWidget* control = Msr_Field_Control(*f);

    if (f->The_Select) {
        // A code that cannot be translated is neither written nor judged.
        if (!f->The_Select->Do_Tran(f->The_Select))
            return;
        const QString code = f->The_Select->text().trimmed();
        if (canWrite)
            put(*t, f->The_Select->Sel_Str_Code ? QVariant(code) : QVariant(code.toInt()), p - 1,
                f->EXCEL_POS_INPUT);
        if (checked) {
            double v = code.toInt();
            if (checkCell && !checkValue(true, &v))
                v = std::numeric_limits<double>::quiet_NaN();
            judge(v, *f, control);
        }
        return;
    }
    // Sends the four separate values to offsets 0 to 3, not the text of the edit. The first failed
    // write returns the focus and leaves the rest unwritten, and this branch makes no range check.
    if (f->The_Edit && combinedSubSamples(*t) && p == 1) {
        if (!canWrite)
            return;
        const double values[4] = {f->Result1, f->Result2, f->Result3, f->Result4};
        for (int k = 0; k < 4; ++k)
            if (!put(*t, values[k], k, f->EXCEL_POS_INPUT)) {
                control->setFocus();
                return;
            }
        return;
    }
    if (f->The_Edit && (f->FLD_TYPE == kMsrInteger || f->FLD_TYPE == kMsrReal)) {
        const bool integer = f->FLD_TYPE == kMsrInteger;
        const QString text = f->The_Edit->text();
        const double typed = integer ? double(text.trimmed().toInt()) : Str_To_Float_Def(text, 0);
        if (canWrite &&
            !put(*t, integer ? QVariant(int(typed)) : QVariant(typed), p - 1, f->EXCEL_POS_INPUT)) {
            // After a failed write the check cell would still reflect the previous input, so the
            // method stops before judging.
            control->setFocus();
            return;
        }
        if (checked) {
            double v = typed;
            if (checkCell && t->Excel_FName.size() >= 4 && !checkValue(integer, &v))
                v = std::numeric_limits<double>::quiet_NaN();
            judge(v, *f, control);
        }
        return;
    }
    if (f->The_Edit && f->FLD_TYPE == kMsrText) {
        if (canWrite)
            put(*t, f->The_Edit->text(), p - 1, f->EXCEL_POS_INPUT);
        return;
    }
    if (f->The_Dt || f->The_OmDt) {
        const DateTime when =
            f->The_Dt ? DateTime::fromQDateTime(f->The_Dt->dateTime()) : f->The_OmDt->Date_And_Time;
        if (canWrite)
            put(*t, when.toQDateTime(), p - 1, f->EXCEL_POS_INPUT);
        if (checked) {
            // Dates are compared as a number of days, so the range limits of such a field must be
            // in the same unit.
            double v = when.days();
            if (checkCell && !checkValue(false, &v))
                v = std::numeric_limits<double>::quiet_NaN();
            judge(v, *f, control);
        }
        return;
    }
    if (f->The_CheckBox && canWrite)
        put(*t, f->The_CheckBox->isChecked() ? 1 : 0, p - 1, f->EXCEL_POS_INPUT);
}

// Gathers the fields of all sub-tabs of the active test, not just the visible one, and stores them
// in one call together with the remark held in the record.
bool TFrm_Test_Entry::Do_Save_Active_Test_Msr() {
    // Pressing a button need not have moved the focus in a way that ran the checks, so they are
    // run here for the last field entered.
    if (Last_Field)
        FldExit(Last_Field);
    if (!Fld_Exit_Ok_Flag)
        return false;
    if (Active_Test_Index < 0 || Active_Test_Index >= int(Tests_List.size()))
        return false;
    TXq_Ts_Test_Obj& t = *Tests_List[size_t(Active_Test_Index)];
    std::vector<MsrRow> rows;
    for (auto& sub : t.Sub_Tests)
        for (TMDF_FLD_OBJ& f : sub->Msr_Lst) {
            if (f.FLD_TYPE < 1 || !Msr_Field_Control(f))
                continue;
            // Fields that are neither marked for input nor given a default cell are left out of
            // the stored rows.
            if (f.INPUT != QLatin1String("T") && f.EXCEL_POS_Def.isEmpty())
                continue;
            MsrRow r;
            r.subSample = sub->Sub_Test_Id;
            r.fieldId = f.FLD_Id;
            r.msrType = f.FLD_MSR_Type;
            if (f.The_Select)
                r.result = Str_To_Float_Def(f.The_Select->text(), 0);
            else if (f.The_Edit && f.FLD_TYPE == kMsrText)
                r.text = f.The_Edit->text();
            else if (f.The_Edit)
                r.result = Str_To_Float_Def(f.The_Edit->text(), 0);
            else if (f.The_Dt)
                r.result = DateTime::fromQDateTime(f.The_Dt->dateTime()).days();
            else if (f.The_OmDt)
                r.result = f.The_OmDt->Date_And_Time.days();
            else if (f.The_CheckBox)
                r.result = f.The_CheckBox->isChecked() ? 1 : 0;
            r.results = {f.Result1, f.Result2, f.Result3, f.Result4};
            rows.push_back(std::move(r));
        }
    Store_Test_Measurements(Sample, t.TDF_ID, t.Test_Remark, t.Sample_DateTime, rows);
    return true;
}

// The path and macro name come from the given test, whereas the sheet is whichever one is open.
// Nothing runs without an open sheet, a path and a macro name.
void TFrm_Test_Entry::Do_Macro(int testIndex) {
    if (testIndex < 0 || testIndex >= int(Tests_List.size()) || !XlSheet.isOpen())
        return;
    const TXq_Ts_Test_Obj& t = *Tests_List[size_t(testIndex)];
    if (t.Excel_FName.isEmpty() || t.Macro_Name.isEmpty())
        return;
    Run_End_Macro(XlSheet, t.TDF_ID, t.Excel_FName, t.Macro_Name);
}

void TFrm_Test_Entry::Btn_SaveClick() {
    if (Active_Test_Index < 0 || Active_Test_Index >= int(Tests_List.size()))
        return;
    TXq_Ts_Test_Obj& t = *Tests_List[size_t(Active_Test_Index)];
    // A busy workbook brings up a message but does not stop the save, since the measurements are
    // taken from the controls.
    if (t.Excel_FName.size() > 4 && Excel_Select_A1(XlSheet) == SpreadsheetCalculator::Status::Busy)
        Show_Msg(tr_("Excel File is in Operation!"));
    // Must come before the save, which stores the remark from the record and not from the edit.
    t.Test_Remark = edt_remark->text();
    Do_Save_Active_Test_Msr();
    // Raised again after the save has looked at it, so a rejected value blocks this attempt and
    // not the following ones.
    Fld_Exit_Ok_Flag = true;
}

void TFrm_Test_Entry::Btn_Save_To_ResultClick() {
    if (Active_Test_Index < 0 || Active_Test_Index >= int(Tests_List.size()))
        return;
    TXq_Ts_Test_Obj& t = *Tests_List[size_t(Active_Test_Index)];
    // Unlike a plain save this one stops when the workbook is busy, because the results are taken
    // from it.
    if (Excel_Select_A1(XlSheet) == SpreadsheetCalculator::Status::Busy) {
        Show_Msg(tr_("Excel File is Used by another application!"));
        return;
    }
    t.Test_Remark = edt_remark->text();
    Do_Save_Active_Test_Msr();
    // No result is made from a rejected value, yet the sample is still marked for export when
    // smpl_export_tbl is 1 or more.
    if (!Fld_Exit_Ok_Flag) {
        Fld_Exit_Ok_Flag = true;
        if (smpl_export_tbl >= 1)
            Mark_Sample_For_Export(Sample);
        return;
    }
    // The follow-up state goes in with its present values and is copied back below, where the
    // opener can read it after the dialog ends.
    FollowUpState state{Is_Next_Test, Next_Test_Id};
    const SaveToResultOutcome out =
        Save_Test_To_Result(Sample, Item_Code, t.Row, t.Excel_FName, XlApp, XlSheet, state, smpl_export_tbl);
    Is_Next_Test = state.isNextTest;
    Next_Test_Id = state.nextTestId;
    for (const QString& m : out.messages)
        Show_Msg(m);
}

void TFrm_Test_Entry::Btn_View_ExcelClick() {
    using S = SpreadsheetCalculator::Status;
    const S s = Excel_Select_A1(XlSheet);
    if (s == S::Busy) {
        Show_Msg(tr_("Excel File is in Operation!"));
        return;
    }
    // When the application has gone or no sheet is open, the old handles are dropped before a new
    // workbook is opened and shown. Otherwise the button switches the window between visible and
    // hidden.
    if (s == S::Gone || !XlSheet.isOpen()) {
        forgetWorkbook();
        if (Active_Test_Index < 0 || Active_Test_Index >= int(Tests_List.size()))
            return;
        if (Open_Excel_File(XlApp, XlSheet, Tests_List[size_t(Active_Test_Index)]->Excel_FName))
            Show_Excel(XlSheet, true);
        return;
    }
    Show_Excel(XlSheet, !XlSheet.app->isVisible());
}

// A busy workbook keeps the dialog open, as leaving would have to close that workbook. If the
// application has gone, its handles are cleared before reject() leads on to done.
void TFrm_Test_Entry::BTN_EXITClick() {
    using S = SpreadsheetCalculator::Status;
    const S s = Excel_Select_A1(XlSheet);
    if (s == S::Busy) {
        Show_Msg(tr_("Excel File is in Operation!"));
        return;
    }
    if (s == S::Gone)
        forgetWorkbook();
    reject();
}

// Moves to the nearest visible tab on the left without wrapping round: from tab 2 with tab 1
// hidden it goes to tab 0. The change of tab then triggers Test_TabSheetShow through the signal.
void TFrm_Test_Entry::Btn_LeftClick() {
    for (int i = Pg_Tests->currentIndex() - 1; i >= 0; --i)
        if (Pg_Tests->isTabVisible(i)) {
            Pg_Tests->setCurrentIndex(i);
            return;
        }
}

// Mirrors Btn_LeftClick towards the last tab; when no visible tab follows, the current one stays.
void TFrm_Test_Entry::Btn_RightClick() {
    for (int i = Pg_Tests->currentIndex() + 1; i < Pg_Tests->count(); ++i)
        if (Pg_Tests->isTabVisible(i)) {
            Pg_Tests->setCurrentIndex(i);
            return;
        }
}

/*
 * Lets the user browse a list of limit curves and edit one of them as a grid of cells, four rows
 * (maximum, minimum, optimum, weight) by one column per sieve. The open query's current row
 * decides which curve is meant: moving in the list runs loadCurrentRow, and switching to the
 * Modify tab reads that curve again and fills the cells. New_Mode is the shared switch that cuts
 * this link while a new curve is typed, so it has to be set before the tab changes and cleared
 * before the list is reloaded. Saving and deleting both end in Open_List, which builds the query,
 * model and list afresh.
 */
#include "production/forms/grading/frm_grading_types_entry.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "production/forms/grading/frm_grades_graph.h"
#include "production/grading/grading_data.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/ctrl_grid_builder.h"
#include "screens/forms/grids/grid_builder.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// This row order is shared by Grades_List, kDefaults and the row arrays in showCurveCells and
// Btn_OkClick. Reordering one without the others would show or save values under the wrong limit.
const char* const kRowWords[4] = {"Max", "Min", "Opt", "Wgt"};
// Starting text of a new curve's cells, by row: the widest band from 0 to 100, with the optimum in
// the middle.
const char* const kDefaults[4] = {"100", "0", "50", "100"};

// A whole number of 0 or more, else -1.
int wholeNumber(const QString& text) {
    // Blank text, letters and negative numbers all give -1, while " 12 " gives 12 because of the
    // trim.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 ? v : -1;
}

// A place given from the left, taken from the right when the installation reads right to left.
QRect placed(int containerWidth, QRect r) {
    // Mirrors the left edge and keeps the size. In a panel 348 wide, a box at left 8 and 75 wide
    // moves to 348 - 8 - 75 = 265.
    if (Installation_Direction() == Qt::RightToLeft)
        r.moveLeft(containerWidth - r.left() - r.width());
    return r;
}

} // namespace

TFrm_Grading_Types_Entry::TFrm_Grading_Types_Entry(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Grading_Types_Entry"));
    setWindowTitle(Translated_Caption("Grading Curves Definition"));
    GRD_SPEC_View_Tbl = Grading_View_Table(ini::concrete::grdSpecViewTbl, "GRD_SPEC_View_Tbl");
    m_query = std::make_unique<TQZRZQQuery>();

    PageControl1 = Make_Named<QTabWidget>(this, "PageControl1");
    Ts_View = new QWidget(PageControl1);
    Ts_Modify = new QWidget(PageControl1);
    PageControl1->addTab(Ts_View, Translated_Caption("View"));
    PageControl1->addTab(Ts_Modify, Translated_Caption("Modify"));

    Make_Grid_Panel(Ts_View, "Dbg_List", Pn_List, Dbg_List, Pn_List_Bottom);
    auto* viewLay = new QVBoxLayout(Ts_View);
    viewLay->addWidget(Pn_List, 1);

    Edt_Code = Make_Named_Edit(Ts_Modify, "Edt_Code");
    // The code is the key of a saved curve, so it can be typed only between Btn_NewClick and the
    // save or cancel that ends the new curve.
    Edt_Code->setReadOnly(true);
    Edt_Description = Make_Named_Edit(Ts_Modify, "Edt_Description");
    Edt_Grade_Type = Make_Named_Edit(Ts_Modify, "Edt_Grade_Type");
    Edt_Grade_Type_Desc = Make_Named_Edit(Ts_Modify, "Edt_Grade_Type_Desc");
    Edt_Grade_Type_Desc->setReadOnly(true);
    auto* head = new QFormLayout;
    head->addRow(Translated_Caption("Code"), Edt_Code);
    head->addRow(Translated_Caption("Description"), Edt_Description);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(Edt_Grade_Type);
    typeRow->addWidget(Edt_Grade_Type_Desc, 1);
    head->addRow(Translated_Caption("Grading Type"), typeRow);
    // The cells lie where the grid building puts them; no layout manages them.
    Sb_Grades = Make_Named<QScrollArea>(Ts_Modify, "Sb_Grades");
    // Created without a parent because setWidget hands it to the scroll area. The area doesn't
    // resize its widget by default, so Build_Grade_Edits must size the panel itself for the scroll
    // bars to fit.
    Pn_Grades = new QWidget;
    Pn_Grades->setObjectName(QStringLiteral("Pn_Grades"));
    Sb_Grades->setWidget(Pn_Grades);
    Btn_Ok = Make_Named_Button(Ts_Modify, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(Ts_Modify, "Btn_Cancel", "Cancel");
    auto* modifyLay = new QVBoxLayout(Ts_Modify);
    modifyLay->addLayout(head);
    modifyLay->addWidget(Sb_Grades, 1);
    modifyLay->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));

    Btn_Graph = Make_Named_Button(this, "Btn_Graph", "Graph");
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1, 1);
    main->addLayout(Button_Row({Btn_Graph, Btn_New, Btn_Delete}));
    resize(900, 480);

    // Connected after the tabs are added and the buttons made: adding the first tab already emits
    // currentChanged, and tabChanged uses those buttons.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        guarded("TFrm_Grading_Types_Entry.PageControl1Change", [this, i] { tabChanged(i); });
    });
    connect(Edt_Grade_Type, &QLineEdit::editingFinished, this, [this] {
        guarded("TFrm_Grading_Types_Entry.Edt_Grade_TypeExit", [this] { Edt_Grade_TypeExit(); });
    });
    Guarded_Clicks<TFrm_Grading_Types_Entry>(
        this,
        {{Btn_New, "TFrm_Grading_Types_Entry.Btn_NewClick", &TFrm_Grading_Types_Entry::Btn_NewClick},
         {Btn_Cancel, "TFrm_Grading_Types_Entry.Btn_CancelClick", &TFrm_Grading_Types_Entry::Btn_CancelClick},
         {Btn_Delete, "TFrm_Grading_Types_Entry.Btn_DeleteClick", &TFrm_Grading_Types_Entry::Btn_DeleteClick},
         {Btn_Graph, "TFrm_Grading_Types_Entry.Btn_GraphClick", &TFrm_Grading_Types_Entry::Btn_GraphClick}});
    // Connected apart from the table above because Btn_OkClick returns a bool, which a click has
    // no use for.
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Grading_Types_Entry.Btn_OkClick", [this] { Btn_OkClick(); }); });
}

// The scroll handler captures this form, so it is dropped before the members go; a scroll raised
// while the query closes could otherwise call into a form being torn down.
TFrm_Grading_Types_Entry::~TFrm_Grading_Types_Entry() {
    if (m_query)
        m_query->AfterScroll = nullptr;
}

void TFrm_Grading_Types_Entry::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A show event can come more than once in a dialog's life. Only the first opens the list, so a
    // later one keeps the user's row and tab.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Grading_Types_Entry.FormShow", [this] {
        PageControl1->setCurrentWidget(Ts_View);
        Open_List();
    });
}

// Qt looks at the delete attribute after the close event has been accepted, so setting it here is
// early enough. Without the flag the form outlives its closing and stays with its owner.
void TFrm_Grading_Types_Entry::closeEvent(QCloseEvent* e) {
    if (Free_on_close)
        setAttribute(Qt::WA_DeleteOnClose);
    StartedForm<QDialog>::closeEvent(e);
}

// Rebuilds everything the list stands on, in a fixed order: the handler is silenced first so the
// teardown can't load fields, then the model goes before the query it points to. The bottom panel
// is replaced too, so the builder starts with an empty one.
void TFrm_Grading_Types_Entry::Open_List(int code) {
    m_query->AfterScroll = nullptr;
    delete m_model;
    m_model = nullptr;
    m_query = std::make_unique<TQZRZQQuery>();
    delete Pn_List_Bottom;
    Pn_List_Bottom = new QWidget(Pn_List);
    Pn_List->layout()->addWidget(Pn_List_Bottom);
    m_model = new QueryTableModel(m_query.get(), this);
    QVariantList values;
    TQZRZQQuery* q = m_query.get();
    // The view's grid kind decides: a panel per row (a control grid) or a plain grid.
    const bool ctrlGrid = Is_Ctrl_Grid_Tbl(GRD_SPEC_View_Tbl);
    Dbg_List->setVisible(!ctrlGrid);
    Pn_List_Bottom->setVisible(!ctrlGrid);
    // The control grid is made once, on the first need, and afterwards only shown or hidden. It
    // goes in at position 0 to stay above the bottom panel.
    if (ctrlGrid && !Ctg_List) {
        Ctg_List = Make_Named<TDBCtrlGrid>(Pn_List, "Ctg_List");
        static_cast<QBoxLayout*>(Pn_List->layout())->insertWidget(0, Ctg_List, 1);
    }
    if (Ctg_List)
        Ctg_List->setVisible(ctrlGrid);
    const bool built = ctrlGrid
                           ? Build_CtrlGrid_Sql_API(Ctg_List, Pn_List, q, false, windowTitle(), QString(),
                                                    values, GRD_SPEC_View_Tbl, false, m_model)
                           : Build_GrID_Sql_API(Dbg_List, Pn_List, Pn_List_Bottom, true, false, windowTitle(),
                                                QString(), values, GRD_SPEC_View_Tbl, false, m_model, q);
    if (built) {
        if (!ctrlGrid)
            Follow_Grid_Row(Dbg_List, q, m_model);
        // Walks the rows until the wanted code is current. With no code given, the search is
        // skipped.
        if (code > 0)
            for (q->First(); !q->Eof(); q->Next())
                if (int(q->FieldByName(QStringLiteral("GRS_CODE")).AsInteger()) == code)
                    break;
        // The search ran off the end, as when the code is not in the view, so the first row
        // becomes current instead.
        if (q->Eof() && !q->IsEmpty())
            q->First();
        // Set only after the positioning, so the rows passed in the search don't each read a
        // curve. The single call below then loads the row that was settled on.
        q->AfterScroll = [this](TQZRZQQuery&) { loadCurrentRow(); };
    }
    loadCurrentRow();
}

// Gives 0 when there is no current row, but a row may also carry code 0. Callers that must tell
// these apart check the query as well.
int TFrm_Grading_Types_Entry::Current_Code() const {
    if (!m_query || !m_query->Active() || m_query->IsEmpty())
        return 0;
    return int(m_query->FieldByName(QStringLiteral("GRS_CODE")).AsInteger());
}

// Copies the current row's curve into the fields and resets the New and Delete buttons. It does
// nothing in New_Mode, so moving in the list can't overwrite what is being typed.
void TFrm_Grading_Types_Entry::loadCurrentRow() {
    if (New_Mode)
        return;
    Btn_New->setEnabled(true);
    Btn_Delete->setText(Translated_Caption("Delete"));
    Btn_Delete->setEnabled(true);
    GradeCurve curve;
    const int code = Current_Code();
    if (code == 0 && !(m_query->Active() && !m_query->IsEmpty())) {
        Edt_Code->clear();
        Edt_Description->clear();
        for (const TGrade_Edit_Obj& g : Grades_List)
            g.Edit->clear();
        return;
    }
    Read_Grade_Curve(code, curve);
    Edt_Code->setText(QString::number(code));
    Edt_Description->setText(curve.description);
    Edt_Grade_Type->setText(QString::number(curve.gradeType));
    QString name;
    Get_Val_Desc(kGradingTypes, curve.gradeType, name);
    Edt_Grade_Type_Desc->setText(name);
    // The cells are filled only while they can be seen; otherwise tabChanged fills them when the
    // user turns to Modify.
    if (PageControl1->currentWidget() == Ts_Modify)
        showCurveCells();
}

// Builds one box and edit per limit and sieve. Types that share a sieve table share the same
// cells, so the early return keeps them with their text; callers must set the values themselves.
// Global_screens_Tbl starts at -1 so that the first call builds.
void TFrm_Grading_Types_Entry::Build_Grade_Edits(int gradeType) {
    const int table = Grading_Screens_Tbl(gradeType);
    if (table == Global_screens_Tbl)
        return;
    Sb_Grades->hide();
    Global_screens_Tbl = table;
    const std::vector<Sieve> sieves = Read_Sieves(table);
    Global_No_Edits_In_Line = int(sieves.size());
    // Deleting the box deletes the edit inside it, its child, so the list must be emptied before
    // anything reads its pointers again.
    for (const TGrade_Edit_Obj& g : Grades_List)
        delete g.Box;
    Grades_List.clear();
    // Each column takes 83 pixels, a 75 wide box and a gap of 8. Four sieves give 16 + 83 * 4 =
    // 348, and no sieves still give the width of one column.
    const int width = 16 + 83 * std::max(1, Global_No_Edits_In_Line);
    Pn_Grades->resize(width, 45 + 58 * 4);
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < Global_No_Edits_In_Line; ++i) {
            auto* box = new QGroupBox(Translated_Caption(kRowWords[r]) + ' ' +
                                          QString::number(sieves[size_t(i)].size) + ' ',
                                      Pn_Grades);
            box->setObjectName(QStringLiteral("Gb_Grade_%1_%2").arg(r).arg(i));
            box->setGeometry(placed(width, QRect(8 + 83 * i, 45 + 58 * r, 75, 50)));
            auto* e = new QLineEdit(box);
            e->setObjectName(QStringLiteral("Edt_Grade_%1_%2").arg(r).arg(i));
            e->setGeometry(placed(75, QRect(8, 16, 35, 21)));
            // Qt keeps a child added to an already visible parent hidden until it is shown
            // explicitly.
            box->show();
            Grades_List << TGrade_Edit_Obj{sieves[size_t(i)].line, box, e};
        }
    Sb_Grades->show();
}

// Fills the cells from the stored curve, building the grid for that curve's own type first. If the
// curve can't be read, the cells stay as they are.
void TFrm_Grading_Types_Entry::showCurveCells() {
    GradeCurve curve;
    if (!Read_Grade_Curve(Current_Code(), curve))
        return;
    Build_Grade_Edits(curve.gradeType);
    const GradeValues* rows[4] = {&curve.max, &curve.min, &curve.opt, &curve.wgt};
    const int n = Global_No_Edits_In_Line;
    for (int k = 0; k < Grades_List.size(); ++k) {
        // The row comes from the cell's place in the list, the value's index from its sieve
        // position. With 5 sieves, cell 12 is in row 12 / 5 = 2, the optimum. Positions outside
        // the curve's arrays are skipped.
        const int pos = Grades_List[k].Code;
        if (pos >= 0 && pos < kMaxSieves)
            Grades_List[k].Edit->setText(QString::number((*rows[k / std::max(1, n)])[size_t(pos)]));
    }
}

// Graph, New and Delete act on the listed row, so they are off on Modify. During New_Mode the
// cells are not reloaded, so a look at the list and back keeps the typed values.
void TFrm_Grading_Types_Entry::tabChanged(int index) {
    const bool modify = PageControl1->widget(index) == Ts_Modify;
    if (modify && !New_Mode)
        showCurveCells();
    Btn_Graph->setEnabled(!modify);
    Btn_New->setEnabled(!modify && !New_Mode);
    Btn_Delete->setEnabled(!modify);
    if (New_Mode && modify)
        Btn_Delete->setEnabled(true); // discards the new curve
}

void TFrm_Grading_Types_Entry::Edt_Grade_TypeExit() {
    int type = wholeNumber(Edt_Grade_Type->text());
    if (type < 0) {
        type = 0;
        Edt_Grade_Type->setText(QStringLiteral("0"));
    }
    QString name;
    if (!Get_Val_Desc(kGradingTypes, type, name))
        return;
    Edt_Grade_Type_Desc->setText(name);
    Build_Grade_Edits(type);
    if (New_Mode) {
        // At least 1, so the division below is valid for a type without sieves. With 4 sieves,
        // cell 9 is in row 9 / 4 = 2 and gets "50".
        const int n = std::max(1, Global_No_Edits_In_Line);
        for (int k = 0; k < Grades_List.size(); ++k)
            Grades_List[k].Edit->setText(QString::fromLatin1(kDefaults[k / n]));
    } else {
        showCurveCells();
    }
}

void TFrm_Grading_Types_Entry::Btn_NewClick() {
    // Set before the tab changes, because tabChanged would otherwise fill the cells from the
    // listed curve. That same call turns Delete back on as the way to discard.
    New_Mode = true;
    Edt_Code->setReadOnly(false);
    Edt_Code->clear();
    Edt_Description->clear();
    for (const TGrade_Edit_Obj& g : Grades_List)
        g.Edit->clear();
    Btn_Delete->setEnabled(false);
    Btn_New->setEnabled(false);
    PageControl1->setCurrentWidget(Ts_Modify);
    Edt_Code->setFocus();
}

// Sorts the cell texts into four lists by row and leaves the checks to Save_Grade_Curve. When it
// refuses, New_Mode and the typed text stay, so the user can correct and press OK again.
bool TFrm_Grading_Types_Entry::Btn_OkClick() {
    const int type = std::max(0, wholeNumber(Edt_Grade_Type->text()));
    CurveCells cells;
    const int n = Global_No_Edits_In_Line;
    QStringList* rows[4] = {&cells.max, &cells.min, &cells.opt, &cells.wgt};
    // The test of n keeps the division from running with zero columns; the four lists are then
    // empty.
    for (int k = 0; k < Grades_List.size() && n > 0; ++k)
        *rows[k / n] << Grades_List[k].Edit->text();
    const int existing = New_Mode ? 0 : Current_Code();
    switch (Save_Grade_Curve(New_Mode, Edt_Code->text(), existing, Edt_Description->text(), type, cells)) {
    case CurveSave::InvalidCode:
        Show_Msg(Translated_Caption("Invalid Code"));
        return false;
    case CurveSave::CodeExists:
        Show_Msg(Translated_Caption("Code Allready Exists"));
        return false;
    case CurveSave::NoSieves:
        Show_Msg(Translated_Caption("The Grading Type Has No Sieves"));
        return false;
    case CurveSave::Saved:
        break;
    }
    const int code = New_Mode ? Edt_Code->text().trimmed().toInt() : existing;
    // Cleared before the list is reopened, since loadCurrentRow would return at once in New_Mode.
    // The code was taken above because it depends on the mode.
    New_Mode = false;
    Edt_Code->setReadOnly(true);
    Open_List(code);
    PageControl1->setCurrentWidget(Ts_View);
    return true;
}

void TFrm_Grading_Types_Entry::Btn_CancelClick() {
    // Cleared first so that loadCurrentRow runs and puts the listed curve back over the typed
    // text.
    New_Mode = false;
    Edt_Code->setReadOnly(true);
    loadCurrentRow();
    PageControl1->setCurrentWidget(Ts_View);
}

void TFrm_Grading_Types_Entry::Btn_DeleteClick() {
    if (New_Mode) {
        Btn_CancelClick();
        return;
    }
    const int code = Current_Code();
    // Code 0 alone is not proof of an empty list, so the query is asked too; a curve stored under
    // 0 can still be deleted.
    if (code == 0 && !(m_query->Active() && !m_query->IsEmpty()))
        return;
    if (appContext().sink().ask(Translated_Caption("Are You Sure ?"), MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    Delete_Grade_Curve(code);
    Open_List();
}

// Charts the curve as stored, read anew by its code, not the text in the cells. The point count is
// capped at kMaxSieves, the size of the curve's arrays.
void TFrm_Grading_Types_Entry::Btn_GraphClick() {
    GradeCurve curve;
    if (!Read_Grade_Curve(Current_Code(), curve))
        return;
    const int table = Grading_Screens_Tbl(curve.gradeType);
    const int n = int(Read_Sieves(table).size());
    TFrm_Grades_Graph g(this);
    for (int i = 0; i < n && i < kMaxSieves; ++i) {
        g.Lst_Min << TChart_Info_Obj{curve.min[size_t(i)], i};
        g.Lst_Max << TChart_Info_Obj{curve.max[size_t(i)], i};
        g.Lst_Opt << TChart_Info_Obj{curve.opt[size_t(i)], i};
    }
    g.Show_Test_REsults = false;
    g.show_Max = g.Show_Min = g.Show_Opt = true;
    g.Grade_Tbl = table;
    g.exec();
}

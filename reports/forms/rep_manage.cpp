/*
 * Lists the report definitions stored for one screen object and lets the user edit, design, print
 * or export them. Report_Manage or Report_Manage_Stg sets the data source, FormShow reads the
 * user's right and opens the list, and then the window runs modally. The current record of
 * QRY_SELECT_REP fills the edits and decides which buttons are enabled, through Show_Current_Row.
 * New_Mode switches two buttons between Update/Delete and Add/Undo. After a change is stored,
 * openList reads the list again. A single instance is kept, made once the database is connected.
 */
#include "reports/forms/rep_manage.h"

#include "core/app/dm_qzr.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_datasets.h"
#include "core/forms/modal.h"
#include "core/records/excel_export.h"
#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "platform/paths.h"
#include "platform/xlsx_workbook.h"
#include "reports/forms/decision.h"
#include "reports/printing/report_host.h"
#include "reports/printing/report_manage.h"
#include "reports/printing/report_print.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The one window of the program: made by Rep_Manage_Form at first need, and set back to null by
// the destructor.
Tfrm_rep_Manage* g_form = nullptr;

QPushButton* button(QWidget* owner, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* edit(QWidget* owner, const char* name) {
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A cell that was never filled has no item in a QTableWidget and counts as empty text.
QString gridText(QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Opens the file dialog on double-click of the path.
class PathEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QLineEdit::mouseDoubleClickEvent(e);
        if (onDoubleClick)
            guarded("Edt_Excel_File_Path.DblClick", onDoubleClick);
    }
};

// The list's columns, titled in words.
QList<GridColumn> definitionColumns() {
    // Only the first entry spells out std::pair; it fixes the element type, from which the shorter
    // entries are then built.
    QList<GridColumn> columns;
    for (const auto& [field, title] : {std::pair{"REP_TYPE", "Type"},
                                       {"REP_OBJ_NO", "Object"},
                                       {"REP_NO", "Number"},
                                       {"REP_DESC", "Description"},
                                       {"REP_NAME", "Report"},
                                       {"REP_EXCEL_FNAME", "Printer or File"},
                                       {"REP_START_ROW", "Start Row"},
                                       {"REP_START_COL", "Start Column"},
                                       {"REP_RES_GROUP", "Group"},
                                       {"GROUP_NAME", "Group Name"}})
        columns.append({QLatin1String(field), Translate_Word(QLatin1String(title))});
    return columns;
}

} // namespace

// The order of the steps matters: the grid's model needs the query, the button states need the
// buttons, and layOut places the widgets that the build methods have created. The list itself
// stays closed until FormShow.
Tfrm_rep_Manage::Tfrm_rep_Manage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_rep_Manage"));
    setWindowTitle(QStringLiteral("Report Management"));
    QRY_SELECT_REP = new TQZRZQQuery(this);
    QRY_SELECT_REP->setObjectName(QStringLiteral("QRY_SELECT_REP"));
    // Every move to another record refills the edits. Show_Current_Row returns at once while the
    // query is closed, so the handler can be set before the edits exist.
    QRY_SELECT_REP->AfterScroll = [this](TQZRZQQuery&) { Show_Current_Row(); };

    buildGrid();
    buildFields();
    ProgressBar->hide();
    buildButtons();
    layOut();
    resize(900, 520);

    // Nobody has logged in yet: the right is asked again at every showing.
    Manag_Athorization = User_Has_Right(QStringLiteral("REP_MANAGE"));
    Bt_New->setEnabled(Manag_Athorization);
    for (QPushButton* b : {Bt_Add, Bt_Delete, Bt_Design, Bt_Decision, Bt_Excel, Bt_Print})
        b->setEnabled(false);
    setExcelState(QStringLiteral("disabled"));
    // The first form start-up of the program: it loads the settings and the dictionary.
    Open_Form_Datasets(this);
}

void Tfrm_rep_Manage::buildGrid() {
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    m_model = new QueryTableModel(QRY_SELECT_REP, this);
    m_model->setColumns(definitionColumns());
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection model is fetched after setModel, because setModel gives the view a new one and
    // a connection to the old would never fire.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                guarded("Grid.Scroll", [&] {
                    // Grid rows count from 0 and records from 1, so row 0 is record 1. When the
                    // query already stands on that record nothing is moved, which stops the
                    // selection made by openList from causing another scroll.
                    if (current.isValid() && QRY_SELECT_REP->Active() &&
                        QRY_SELECT_REP->RecNo() != current.row() + 1)
                        QRY_SELECT_REP->setRecNo(current.row() + 1);
                });
            });
}

void Tfrm_rep_Manage::buildFields() {
    Edt_Description = edit(this, "Edt_Description");
    Edt_Name = edit(this, "Edt_Name");
    auto* path = new PathEdit(this);
    path->setObjectName(QStringLiteral("Edt_Excel_File_Path"));
    path->onDoubleClick = [this] { Edt_Excel_File_PathDblClick(); };
    Edt_Excel_File_Path = path;
    // A text change paints Img_Excel, which is created only further down in this method, so no
    // path may be set before that.
    connect(Edt_Excel_File_Path, &QLineEdit::textChanged, this, [this] { pathChanged(); });
    Edt_From_Row = edit(this, "Edt_From_Row");
    Edt_From_Row->setText(QStringLiteral("1"));
    Edt_From_Col = edit(this, "Edt_From_Col");
    Edt_From_Col->setText(QStringLiteral("1"));
    Edt_dest = edit(this, "Edt_dest");

    SELECT_GROUP = new TSlctAdo(this);
    SELECT_GROUP->setObjectName(QStringLiteral("SELECT_GROUP"));
    Lb_Group = new QLabel(QStringLiteral("(Empty)"), this);
    Lb_Group->setObjectName(QStringLiteral("Lb_Group"));
    SELECT_GROUP->DLabel = Lb_Group;
    SELECT_GROUP->EMPTY_SELECT = QStringLiteral("(Empty)");
    // The name column is given the alias GROUP_NAME, the name that Sel_Desc_FNAME uses below. The
    // condition already present is the reason why Loc_Sql starts with AND.
    SELECT_GROUP->Sel_Sql = {
        QStringLiteral("Select GROUPID as CODE ,GROUPNAME as GROUP_NAME FRom XQGROUPS WHERE GROUPID>-1")};
    SELECT_GROUP->Loc_Sql = QStringLiteral("AND GROUPID=");
    SELECT_GROUP->Sel_Code_FNAME = QStringLiteral("CODE");
    SELECT_GROUP->Sel_Desc_FNAME = QStringLiteral("GROUP_NAME");
    SELECT_GROUP->OnDblClick = [this](QObject* sender) {
        SELECT_GROUP->Do_Select(sender);
        SELECT_GROUP->Do_Tran(sender);
    };
    // Leaving the field looks up a group number typed by hand, just as a selection by double-click
    // does.
    SELECT_GROUP->OnExit = [this](QObject* sender) { SELECT_GROUP->Do_Tran(sender); };

    Img_Excel = new QLabel(this);
    Img_Excel->setObjectName(QStringLiteral("Img_Excel"));
    Img_Excel->setFixedSize(16, 16);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 0 to 0 makes Qt show a moving busy bar, as the export reports no progress in
    // steps.
    ProgressBar->setRange(0, 0);
}

void Tfrm_rep_Manage::buildButtons() {
    Bt_New = button(this, "Bt_New", QStringLiteral("New"));
    // This caption and that of Bt_Delete change with the mode: setButtonsShowMode sets Update and
    // Delete, Bt_NewClick sets Add and Undo.
    Bt_Add = button(this, "Bt_Add", QStringLiteral("Update"));
    Bt_Delete = button(this, "Bt_Delete", QStringLiteral("Delete"));
    Bt_Design = button(this, "Bt_Design", QStringLiteral("Design"));
    Bt_Print = button(this, "Bt_Print", QStringLiteral("Print"));
    Bt_Print_Pdf = button(this, "Bt_Print_Pdf", QStringLiteral("Print PDF"));
    Bt_Decision = button(this, "Bt_Decision", QStringLiteral("Decision"));
    Bt_Excel = button(this, "Bt_Excel", QStringLiteral("Excel"));
    Bt_Export_Excel = button(this, "Bt_Export_Excel", QStringLiteral("Export to Excel"));
    Bt_Exit = button(this, "Bt_Exit", QStringLiteral("Exit"));
    // Pairs each button with its handler, so that all of them are connected and guarded in the
    // same way in the loop below. Bt_Exit is connected separately because it only closes the
    // window.
    const std::pair<QPushButton*, void (Tfrm_rep_Manage::*)()> clicks[] = {
        {Bt_New, &Tfrm_rep_Manage::Bt_NewClick},
        {Bt_Add, &Tfrm_rep_Manage::Bt_AddClick},
        {Bt_Delete, &Tfrm_rep_Manage::Bt_DeleteClick},
        {Bt_Design, &Tfrm_rep_Manage::Bt_DesignClick},
        {Bt_Print, &Tfrm_rep_Manage::Bt_PrintClick},
        {Bt_Print_Pdf, &Tfrm_rep_Manage::Bt_PrintPdfClick},
        {Bt_Decision, &Tfrm_rep_Manage::Bt_DecisionClick},
        {Bt_Excel, &Tfrm_rep_Manage::Bt_ExcelClick},
        {Bt_Export_Excel, &Tfrm_rep_Manage::Bt_ExportExcelClick},
    };
    // The lambda copies the button and the handler pointer, since the array is gone when a click
    // arrives. The button's object name serves as the name passed to guarded.
    for (const auto& [b, slot] : clicks)
        connect(b, &QPushButton::clicked, this, [this, slot = slot, b = b] {
            guarded(b->objectName().toLatin1().constData(), [&] { (this->*slot)(); });
        });
    connect(Bt_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Four columns hold two pairs of label and field. Start row and start column share a line, while
// the long fields span the remaining three columns.
void Tfrm_rep_Manage::layOut() {
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
    fields->addWidget(Edt_Description, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Name"), this), 1, 0);
    fields->addWidget(Edt_Name, 1, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("File Name and Path"), this), 2, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Edt_Excel_File_Path, 1);
    pathRow->addWidget(Img_Excel);
    fields->addLayout(pathRow, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral(" Start Row "), this), 3, 0);
    fields->addWidget(Edt_From_Row, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral(" Start Column "), this), 3, 2);
    fields->addWidget(Edt_From_Col, 3, 3);
    fields->addWidget(new QLabel(QStringLiteral("Group"), this), 4, 0);
    fields->addWidget(SELECT_GROUP, 4, 1);
    fields->addWidget(Lb_Group, 4, 2, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Printer"), this), 5, 0);
    fields->addWidget(Edt_dest, 5, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Bt_New, Bt_Add, Bt_Delete, Bt_Design, Bt_Print, Bt_Print_Pdf, Bt_Decision,
                           Bt_Excel, Bt_Export_Excel, Bt_Exit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(fields);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
}

// Without this, Rep_Manage_Form would hand out a pointer to a deleted window.
Tfrm_rep_Manage::~Tfrm_rep_Manage() {
    if (g_form == this)
        g_form = nullptr;
}

// The state is also kept as a property of the label, so it can be read without looking at the
// colour. A state other than green or red is painted gray.
void Tfrm_rep_Manage::setExcelState(const QString& state) {
    Img_Excel->setProperty("state", state);
    QPixmap p(16, 16);
    p.fill(state == QLatin1String("green") ? Qt::green
                                           : (state == QLatin1String("red") ? Qt::red : Qt::lightGray));
    Img_Excel->setPixmap(p);
}

// Green means only that a path is entered; whether the file exists is not looked at.
void Tfrm_rep_Manage::pathChanged() {
    setExcelState(Edt_Excel_File_Path->text().trimmed().isEmpty() ? QStringLiteral("disabled")
                                                                  : QStringLiteral("green"));
}

// Mind the order of the parameters: the detail query comes before the main one. Both are borrowed
// and must live as long as the window is shown. Clearing Stg_Desc_Sql makes runReport take the way
// for ordinary queries.
void Tfrm_rep_Manage::Report_Manage(const QString& type, int objNo, TQZRZQQuery* detQry,
                                    TQZRZQQuery* mainQry) {
    Rep_Type = type;
    Rep_Obj_No = objNo;
    Rep_Qry = mainQry;
    Rep_Qry_det = detQry;
    Rep_Stg = nullptr;
    Stg_Desc_Sql.clear();
    FormShow();
    Show_Modal(this);
}

// Shows the definitions of type "S" for a grid, which is first turned into a query. A non-empty
// descText makes runReport take the string-grid way; with an empty one the built query is printed
// like an ordinary one.
void Tfrm_rep_Manage::Report_Manage_Stg(int objNo, QTableWidget* grid, const QString& descText) {
    Rep_Type = QStringLiteral("S");
    Rep_Obj_No = objNo;
    Rep_Stg = grid;
    Rep_Qry_det = nullptr;
    Build_Rep_Qry_from_Stg(grid);
    Stg_Desc_Sql = descText;
    FormShow();
    Show_Modal(this);
}

// Makes a grid look like a query: one row in XQ_STRING_GRID is read per grid line under a key made
// from the present time, and the cells are added as calculated fields. The table therefore
// supplies only the line numbers, while the texts come straight from the grid. A null grid leaves
// Rep_Qry null.
void Tfrm_rep_Manage::Build_Rep_Qry_from_Stg(QTableWidget* grid) {
    // Cleared before the reset, since it may still point at the query that is about to be deleted.
    Rep_Qry = nullptr;
    m_stgQry.reset();
    m_stgLabels.clear();
    if (!grid)
        return;
    const int key = String_Grid_Key(Now());
    Fill_String_Grid_Rows(key, grid->rowCount());
    auto q = std::make_unique<TQZRZQQuery>();
    q->setSqlText(QStringLiteral("Select * from XQ_STRING_GRID WHERE USER_NO=") + QString::number(key) +
                  QStringLiteral(" ORDER BY LINE_NO"));
    const int columns = grid->columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString name = QStringLiteral("Col_") + QString::number(c);
        q->addCalcField(name, FieldType::String, 50);
        // Row 0 is taken as the heading row; the header item is used only where that cell is
        // empty.
        QString label = gridText(grid, 0, c);
        if (label.isEmpty() && grid->horizontalHeaderItem(c))
            label = grid->horizontalHeaderItem(c)->text();
        // Labels are stored under upper-case names: column 0 is added as "Col_0" and its label is
        // found under "COL_0".
        m_stgLabels.insert(name.toUpper(), label);
    }
    // The grid belongs to the caller and may be deleted while the query lives. The QPointer then
    // turns null and the calculated fields are left unset.
    QPointer<QTableWidget> source = grid;
    q->OnCalcFields = [source, columns](TQZRZQQuery& qry) {
        if (!source)
            return;
        const int line = int(qry.FieldByName(QStringLiteral("LINE_NO")).AsInteger());
        // LINE_NO is used directly as the grid's row index. Texts are cut to 50 characters, the
        // size the fields were declared with.
        for (int c = 0; c < columns; ++c)
            qry.FieldByName(QStringLiteral("COL_") + QString::number(c))
                .setAsString(gridText(source, line, c).left(50));
    };
    // The fields and the handler have to be in place before the query opens, so that the first
    // record is calculated as well.
    q->Open();
    // The member now owns the query and Rep_Qry only points to it, so it must not be deleted
    // through Rep_Qry.
    m_stgQry = std::move(q);
    Rep_Qry = m_stgQry.get();
}

// Brings the window back to a known state, as the same instance is shown again for other objects.
void Tfrm_rep_Manage::FormShow() {
    // The user logged in now, not the one (none) at the program's start.
    Manag_Athorization = User_Has_Right(QStringLiteral("REP_MANAGE"));
    // Done before the single buttons are set, so that their states below have the last word.
    Enable_Panel(this, true);
    New_Mode = false;
    setButtonsShowMode();
    setWindowTitle(Translate_Word(QStringLiteral("Report Management")));
    // Only tables get their own title; if no description row is found, the general one stays.
    if (Rep_Type == QLatin1String("T")) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("SELECT TABLEDESCRIPTION FROM XQTBLDEF WHERE TABLEID = :T"));
        q.ParamByName(QStringLiteral("T")).setAsInteger(Rep_Obj_No);
        q.Open();
        if (!q.Eof())
            setWindowTitle(Translate_Word(QStringLiteral("Report Management for :")) +
                           q.FieldByName(QStringLiteral("TABLEDESCRIPTION")).AsString());
    }
    Bt_New->setEnabled(Manag_Athorization);
    openList();
    // With nothing to show, the window goes straight to entering a first definition.
    if (QRY_SELECT_REP->IsEmpty())
        Bt_NewClick();
}

// Reads the definitions of the current type and object. Afterwards the first one is shown, not the
// one that was edited before.
void Tfrm_rep_Manage::openList() {
    Open_Rep_Def_List(*QRY_SELECT_REP, Rep_Type, Rep_Obj_No);
    const bool any = !QRY_SELECT_REP->IsEmpty();
    Bt_Print->setEnabled(any);
    Bt_Print_Pdf->setEnabled(any);
    Bt_Decision->setEnabled(any);
    // Off for an empty list; otherwise Show_Current_Row sets it again by the user's right.
    Bt_Design->setEnabled(false);
    if (any) {
        QRY_SELECT_REP->First();
        Show_Current_Row();
        // The query already stands on record 1, so the selection handler moves nothing.
        Grid->selectRow(0);
    }
}

void Tfrm_rep_Manage::setButtonsShowMode() {
    Bt_Add->setText(Translate_Word(QStringLiteral("Update")));
    Bt_Delete->setText(Translate_Word(QStringLiteral("Delete")));
}

// Copies the current record into the edits and sets the buttons by the user's right to it. It runs
// on scrolling, after the list is opened and when a new entry is undone.
void Tfrm_rep_Manage::Show_Current_Row() {
    if (!QRY_SELECT_REP->Active() || QRY_SELECT_REP->IsEmpty())
        return;
    const RepDefRow r = Rep_Def_From(*QRY_SELECT_REP);
    // Update and delete use this remembered number, so they act on the definition the edits were
    // filled from.
    m_shownRepNo = r.REP_NO;
    Edt_Description->setText(r.REP_DESC);
    Edt_Name->setText(r.REP_NAME);
    Edt_Excel_File_Path->setText(r.REP_EXCEL_FNAME);
    // The printer is derived from the same field that holds the file name. Bt_AddClick does not
    // store this edit; it only serves runReport.
    Edt_dest->setText(Rep_Dest_Printer(r.REP_EXCEL_FNAME));
    Edt_From_Row->setText(QString::number(r.REP_START_ROW));
    Edt_From_Col->setText(QString::number(r.REP_START_COL));
    SELECT_GROUP->setText(QString::number(r.REP_RES_GROUP));
    // The text was set by code, so the look-up that normally follows on leaving the field is
    // called here to refresh the label.
    SELECT_GROUP->Do_Tran(SELECT_GROUP);
    // Group 0 means no group, and the general right is enough. For a definition of group 5 the
    // user needs that right and must also belong to group 5.
    Enable_Btn =
        r.REP_RES_GROUP == 0 ? Manag_Athorization : Manag_Athorization && Is_User_In_Group(r.REP_RES_GROUP);
    Bt_New->setEnabled(Manag_Athorization);
    Bt_Add->setEnabled(Enable_Btn);
    Bt_Delete->setEnabled(Enable_Btn);
    Bt_Design->setEnabled(Enable_Btn);
    // More than three characters are needed: "C:\" leaves the button off, "a.xlsx" turns it on.
    Bt_Excel->setEnabled(r.REP_EXCEL_FNAME.trimmed().size() > 3);
}

// Sets the values a new definition starts with: row 1, column 1 and group 0. The group label is
// passed in, as no look-up is run for it.
void Tfrm_rep_Manage::emptyEdits(const QString& groupLabel) {
    Edt_Description->clear();
    Edt_Name->clear();
    Edt_Excel_File_Path->clear();
    Edt_From_Row->setText(QStringLiteral("1"));
    Edt_From_Col->setText(QStringLiteral("1"));
    SELECT_GROUP->setText(QStringLiteral("0"));
    Lb_Group->setText(groupLabel);
}

void Tfrm_rep_Manage::Bt_NewClick() {
    // A second call would wipe what the user has already typed, so it is ignored.
    if (New_Mode)
        return;
    New_Mode = true;
    Bt_Add->setText(Translate_Word(QStringLiteral("Add")));
    Bt_Delete->setText(Translate_Word(QStringLiteral("Undo")));
    // A screen without definitions enters new mode for everybody; only the right may store one.
    Bt_Add->setEnabled(Manag_Athorization);
    Bt_Delete->setEnabled(true);
    Bt_New->setEnabled(false);
    emptyEdits(QStringLiteral("(Empty)"));
}

// Stores the edits as a new definition in new mode and as a change of the shown one otherwise.
// After a refused input or a database error it returns early, so the typed values and the mode
// stay as they were.
void Tfrm_rep_Manage::Bt_AddClick() {
    RepDefRow row;
    row.REP_TYPE = Rep_Type;
    row.REP_OBJ_NO = Rep_Obj_No;
    row.REP_DESC = Edt_Description->text().trimmed();
    row.REP_NAME = Edt_Name->text().trimmed();
    row.REP_EXCEL_FNAME = Edt_Excel_File_Path->text().trimmed();
    const auto startRow = Rep_Whole_Number(Edt_From_Row->text());
    const auto startCol = Rep_Whole_Number(Edt_From_Col->text());
    const auto group = Rep_Whole_Number(SELECT_GROUP->text());
    // The description is what the list shows and what a table report finds the definition by.
    if (row.REP_DESC.isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please Fill All Necessary Detailes !")) + QLatin1Char('\n') +
                 Translate_Word(QStringLiteral("Description")));
        Edt_Description->setFocus();
        return;
    }
    try {
        if (New_Mode) {
            // In new mode unreadable numbers are replaced by the starting values: "abc" as start
            // row is stored as 1. An update refuses them instead, so that a stored value is not
            // overwritten by a default.
            row.REP_START_ROW = startRow.value_or(1);
            row.REP_START_COL = startCol.value_or(1);
            row.REP_RES_GROUP = group.value_or(0);
            Insert_Rep_Def(row);
            // Reached only when the insert succeeded; after a DbError the window is still in new
            // mode and the user can try again.
            New_Mode = false;
            Bt_New->setEnabled(Enable_Btn);
            Bt_Delete->setEnabled(Enable_Btn);
            setButtonsShowMode();
        } else {
            if (!startRow || !startCol || !group) {
                Show_Msg(Translate_Word(
                    QStringLiteral("Start row, start column and group must be whole numbers")));
                return;
            }
            row.REP_NO = m_shownRepNo;
            row.REP_START_ROW = *startRow;
            row.REP_START_COL = *startCol;
            row.REP_RES_GROUP = *group;
            Update_Rep_Def(row);
        }
    } catch (const DbError& e) {
        Show_Msg(User_Error_Text(e));
        return;
    }
    openList();
}

// In new mode this button is Undo and touches no stored data. Otherwise it deletes the shown
// definition after a confirmation, for which Cancel is the preset answer.
void Tfrm_rep_Manage::Bt_DeleteClick() {
    if (New_Mode) {
        // The window stays in new mode: a following "Add" stores a new definition.
        if (QRY_SELECT_REP->IsEmpty())
            emptyEdits(Translate_Word(QStringLiteral("Empty")));
        else
            Show_Current_Row();
        return;
    }
    if (appContext().sink().ask(Translate_Word(QStringLiteral("DELETE Report definitions ?!")),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    try {
        // A definition is identified by type, object and number together.
        Delete_Rep_Def(Rep_Type, Rep_Obj_No, m_shownRepNo);
    } catch (const DbError& e) {
        Show_Msg(User_Error_Text(e));
        return;
    }
    openList();
    New_Mode = false;
    if (!QRY_SELECT_REP->IsEmpty()) {
        Bt_Delete->setEnabled(Enable_Btn);
        setButtonsShowMode();
    } else {
        Bt_Delete->setEnabled(false);
        Bt_New->setEnabled(Manag_Athorization);
        // The last definition is gone, so the window goes to new mode as it does when FormShow
        // finds an empty list.
        Bt_NewClick();
    }
}

// The report's name, number and description come from the stored record, so edits take effect only
// after Update. The printer is the exception and is taken as typed. Bt_DesignClick passes 0 copies
// and mode 3, Bt_PrintClick 1 copy and mode 2.
void Tfrm_rep_Manage::runReport(int copies, int mode) {
    if (QRY_SELECT_REP->IsEmpty())
        return;
    const RepDefRow r = Rep_Def_From(*QRY_SELECT_REP);
    if (!Stg_Desc_Sql.isEmpty())
        Run_Rave_Report_Stg(Rep_Qry, Stg_Desc_Sql, r.REP_NAME, Edt_dest->text().trimmed(), copies, mode,
                            r.REP_NO, Rep_Obj_No, Rep_Type, r.REP_DESC);
    else
        Run_Rave_Report(Rep_Qry, Rep_Qry_det, r.REP_NAME, Edt_dest->text().trimmed(), copies, mode, r.REP_NO,
                        Rep_Obj_No, Rep_Type, r.REP_DESC);
}

void Tfrm_rep_Manage::Bt_DesignClick() {
    runReport(0, 3);
}

void Tfrm_rep_Manage::Bt_PrintClick() {
    runReport(1, 2);
}

void Tfrm_rep_Manage::Bt_PrintPdfClick() {
    // The flag is shared state of the printing code. It is set for this one run and cleared after
    // it, so that the next print goes its usual way.
    Report_Print_State().Print_To_Pdf_Once = true;
    Bt_PrintClick();
    Report_Print_State().Print_To_Pdf_Once = false;
}

void Tfrm_rep_Manage::Bt_DecisionClick() {
    if (!Rep_Qry)
        return;
    TFrm_Decision decision(this);
    // The decision window gets a query of its own with the same SQL, which leaves the position in
    // Rep_Qry alone. A negative database number, such as -1, is replaced by 0.
    decision.Qry_desicion->setDatabaseNumber(Rep_Qry->DatabaseNumber() < 0 ? 0 : Rep_Qry->DatabaseNumber());
    decision.Qry_desicion->setSqlText(Rep_Qry->sqlText());
    decision.labels = m_stgLabels;
    Show_Modal(&decision);
}

// Exports the main query to the path in the edit, whether or not that path has been stored in the
// definition.
void Tfrm_rep_Manage::Bt_ExcelClick() {
    const QString path = Edt_Excel_File_Path->text().trimmed();
    if (!Rep_Qry || path.isEmpty())
        return;
    if (Workbook_Is_Opened(path)) {
        Show_Msg(path + Translate_Word(QStringLiteral(" is opened. Please close it and try again!")));
        return;
    }
    XlsxWorkbook book;
    // A path that cannot be created ends here with its own message, before the window is switched
    // off. The export below is given the path, not this object.
    if (!book.create(path)) {
        Show_Msg(book.errorString());
        return;
    }
    // Red and a disabled window mark the running export; both are undone once QRY_TO_EXCEL
    // returns.
    setExcelState(QStringLiteral("red"));
    Enable_Panel(this, false);
    ProgressBar->show();
    const QString description = Get_Sql_Rep_Desc(Rep_Qry->sqlText());
    // An empty or unreadable start position counts as 1.
    QRY_TO_EXCEL(*Rep_Qry, path, description, Rep_Whole_Number(Edt_From_Row->text()).value_or(1),
                 Rep_Whole_Number(Edt_From_Col->text()).value_or(1));
    setExcelState(QStringLiteral("green"));
    Enable_Panel(this, true);
    ProgressBar->hide();
}

void Tfrm_rep_Manage::Bt_ExportExcelClick() {
    QFileDialog dialog(this, Translate_Word(QStringLiteral("Save Excel File")), User_Documents_Folder(),
                       QStringLiteral("Excel Workbook (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("Save_Excel_Dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(Excel_File_Proposal(Edt_Description->text(), Now().toQDateTime().date()));
    if (Show_Modal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The ending is always made .xlsx: "sales.xls" becomes "sales.xlsx", and "sales.may.xls"
        // becomes "sales.may.xlsx".
        const QFileInfo chosen(dialog.selectedFiles().first());
        Edt_Excel_File_Path->setText(chosen.absolutePath() + u'/' + chosen.completeBaseName() +
                                     QStringLiteral(".xlsx"));
        // Reads the path back from the edit, so the text has to be set first.
        Bt_ExcelClick();
    }
    // The window closes afterwards, also when the dialog was cancelled.
    reject();
}

// Starts in the folder of the present path with that file selected. The choice only changes the
// edit; Update has to be pressed to store it.
void Tfrm_rep_Manage::Edt_Excel_File_PathDblClick() {
    const QString current = Edt_Excel_File_Path->text().trimmed();
    QFileDialog dialog(this, QString(), current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                       QStringLiteral("Excel Workbook (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("Excel_Path_Dialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (Show_Modal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edt_Excel_File_Path->setText(dialog.selectedFiles().first());
}

// Returns null while the database is not open, since the constructor already loads data; callers
// must check the result.
Tfrm_rep_Manage* Rep_Manage_Form() {
    if (!g_form) {
        const TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
        if (!db || !db->Connections_are_open)
            return nullptr;
        g_form = new Tfrm_rep_Manage();
    }
    return g_form;
}

// The window is created without a parent, so nothing else deletes it. A call without a window does
// no harm.
void Free_Rep_Manage_Form() {
    delete g_form;
    g_form = nullptr;
}

void Install_Rep_Manage_Step() {
    // Creates the window as a step of connecting and ties its end to that of the data module. If
    // no window could be made, there is nothing to tie.
    TDM_QZR::Add_Connected_Step([](TDM_QZR& dm) {
        if (Rep_Manage_Form())
            QObject::connect(&dm, &QObject::destroyed, [] { Free_Rep_Manage_Form(); });
    });
}

#include "moc_rep_manage.cpp"

/*
 * Shows the rows of one user table in a window and lets the user open, add, change or delete them
 * as far as rights allow. The first show runs Build_View, which reads the definition, settles the
 * rights and fills the grid from a query (MyQry) or, for a TranTable, from value lines (m_lines).
 * ValuesMode tells which of the two is in use, and saving, rereading and printing follow it. A
 * row's details are built on Pn2, with their sub-table grids kept in Refresh_List; Back_To_Grid
 * takes them down. The timer rereads the visible side.
 */
#include "reports/forms/view_tbl.h"

#include "core/db/db_connection.h"
#include "core/db/debug_query.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "reports/forms/exec_sql.h"
#include "reports/forms/get_tbl_params.h"
#include "reports/printing/report_manage.h"
#include "reports/tables/table_report.h"
#include "screens/data/data_modules.h"
#include "screens/data/detail_keys.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/controls/record_panel.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/dialogs/column_entry.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/ctrl_grid_builder.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/grids/value_list_screen.h"
#include "screens/forms/records/frm_data.h"
#include "screens/forms/records/sort_group_entry.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"
#include "screens/query/table_totals.h"
#include "screens/records/record_panel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds between timer ticks. A table's refresh rate counts these ticks, so a rate of 5
// rereads about every 30 seconds.
constexpr int kTick = 6000;

QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

QWidget* namedPanel(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

bool isServerProgram() {
    return appContext().program == ProgramKind::Pellux;
}

// The integer a column of the row holds; 0 when the column is not named or not there.
int rowInt(TQZRZQQuery* q, const QString& field) {
    // A definition may name no branch or number field; the callers then pass on 0 instead of
    // failing on a missing column.
    const QString name = field.trimmed();
    if (!q || name.isEmpty() || !q->Active() || q->IsEmpty() || q->fieldIndex(name) < 0)
        return 0;
    return int(q->FieldByName(name).AsInteger());
}

// Whether the value line still stands in XQVALUES.
bool valueLineExists(int tableId, int lineId) {
    // Asked just before a line is deleted or updated: the grid's rows come from an earlier read,
    // and the line may have gone since.
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT LINEID FROM XQVALUES WHERE TABLEID = :T AND LINEID = :L"));
    q.ParamByName(QStringLiteral("T")).setAsInteger(tableId);
    q.ParamByName(QStringLiteral("L")).setAsInteger(lineId);
    q.Open();
    return !q.IsEmpty();
}

// Whether the object type has trailer data: an input definition with MAIN_CODE 0.
bool hasTrailerData(int objectType) {
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("SELECT OBJECT_TYPE_9001 FROM XQ_OBJ_INPUT_DEF WHERE OBJECT_TYPE_9001 = :O AND "
                       "MAIN_CODE = 0"));
    q.ParamByName(QStringLiteral("O")).setAsInteger(objectType);
    q.Open();
    return !q.IsEmpty();
}

bool asksUser(const QString& question, int buttons, int yes) {
    // True only for exactly the wanted button; with another answer the caller leaves the record
    // alone.
    return appContext().sink().ask(Translate_Word(question), buttons, MessageSink::Cancel) == yes;
}

} // namespace

// Builds an empty frame only. The opener sets the table number, parameters and place after
// construction, so nothing here may read the definition; that waits for the first show.
TFrm_View_Tbl::TFrm_View_Tbl(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_View_Tbl"));
    setWindowTitle(QStringLiteral("View Table"));
    setAttribute(Qt::WA_DeleteOnClose);
    MyQry = std::make_unique<TQZRZQQuery>();

    Pn1 = namedPanel(this, "Pn1");
    DBGrid1 = new QTableView(Pn1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Pn3 = namedPanel(Pn1, "Pn3");
    Pn3->setMinimumHeight(40);
    auto* gridLayout = new QVBoxLayout(Pn1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(DBGrid1, 1);
    gridLayout->addWidget(Pn3);

    Pn2 = namedPanel(this, "Pn2");
    Pn2->setMinimumHeight(200);
    MyPage = new QTabWidget(this);
    MyPage->setObjectName(QStringLiteral("MyPage"));

    buildGridButtons();
    buildRightButtons();

    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pn1, 1);
    layout->addWidget(Pn2, 1);
    layout->addWidget(MyPage);
    layout->addWidget(Pn_Buttons);
    layout->addWidget(StatusBar1);
    // The window starts on its grid side; the detail panel, its pages and its Update and Cancel
    // buttons appear when a row is opened.
    Pn2->hide();
    MyPage->hide();
    pn_det->hide();

    wireButtons();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTick);
    connect(Timer1, &QTimer::timeout, this,
            [this] { guardedTick("Timer1Timer", [this] { Timer1Timer(); }); });

    // The starting width, against which the first resize works out its factor.
    Old_Width = width();
    // One dialog, owned by the window, serves both the first question for parameters and the
    // "Params" button.
    Frm_Get_Tbl_Params = new TFrm_Get_Tbl_Params(this);
}

// Makes three sets of buttons side by side: for database tables, for value lines and for SQL or
// batch tables. Dimentions_Of_Form hides all three, and the build of the grid then shows the one
// that fits.
void TFrm_View_Tbl::buildGridButtons() {
    Pn_Buttons = namedPanel(this, "Pn_Buttons");
    Pn_Buttons->setFixedHeight(40);
    Pn_Grid = namedPanel(Pn_Buttons, "Pn_Grid");
    Pn_Db_Grid = namedPanel(Pn_Grid, "Pn_Db_Grid");
    Bt_Db_Details = Make_Named_Button(Pn_Db_Grid, "Bt_Db_Details", "Details");
    Bt_Db_Sort = Make_Named_Button(Pn_Db_Grid, "Bt_Db_Sort", "Sort");
    Bt_Db_Data = Make_Named_Button(Pn_Db_Grid, "Bt_Db_Data", "Data");
    Bt_Db_New = Make_Named_Button(Pn_Db_Grid, "Bt_Db_New", "New");
    Bt_Db_Delete = Make_Named_Button(Pn_Db_Grid, "Bt_Db_Delete", "Delete");
    Pn_Db_Grid->setLayout(Button_Row({Bt_Db_Details, Bt_Db_Sort, Bt_Db_Data, Bt_Db_New, Bt_Db_Delete}));
    Pn_Tran_Grid = namedPanel(Pn_Grid, "Pn_Tran_Grid");
    Bt_Tran_Details = Make_Named_Button(Pn_Tran_Grid, "Bt_Tran_Details", "Details");
    Bt_Tran_New = Make_Named_Button(Pn_Tran_Grid, "Bt_Tran_New", "New");
    Bt_Tran_Delete = Make_Named_Button(Pn_Tran_Grid, "Bt_Tran_Delete", "Delete");
    Pn_Tran_Grid->setLayout(Button_Row({Bt_Tran_Details, Bt_Tran_New, Bt_Tran_Delete}));
    Pn_Sql_Grid = namedPanel(Pn_Grid, "Pn_Sql_Grid");
    Bt_Sql_Details = Make_Named_Button(Pn_Sql_Grid, "Bt_Sql_Details", "Details");
    Bt_Sql_Close = Make_Named_Button(Pn_Sql_Grid, "Bt_Sql_Close", "Close");
    Bt_Batch = Make_Named_Button(Pn_Sql_Grid, "Bt_Batch", "Batch");
    Cb_Print_Sub_Tables = new QCheckBox(QStringLiteral("Print Sub Tables"), Pn_Sql_Grid);
    Cb_Print_Sub_Tables->setObjectName(QStringLiteral("Cb_Print_Sub_Tables"));
    Cb_Print_Sub_Tables->setToolTip(
        QStringLiteral("Set to print detail tables , clear to view  details table"));
    btn_view_sub_tbl = Make_Named_Button(Pn_Sql_Grid, "btn_view_sub_tbl", "St");
    {
        auto* row = Button_Row({Bt_Sql_Details, Bt_Sql_Close, Bt_Batch});
        row->addWidget(Cb_Print_Sub_Tables);
        row->addWidget(btn_view_sub_tbl);
        Pn_Sql_Grid->setLayout(row);
    }
    auto* gridButtons = new QHBoxLayout(Pn_Grid);
    gridButtons->setContentsMargins(0, 0, 0, 0);
    gridButtons->addWidget(Pn_Db_Grid);
    gridButtons->addWidget(Pn_Tran_Grid);
    gridButtons->addWidget(Pn_Sql_Grid);
    gridButtons->addStretch(1);
}

// The two panels made here take turns: pn_det with Update and Cancel while a record is open,
// pn_right_btns_grid while the grid is shown.
void TFrm_View_Tbl::buildRightButtons() {
    pn_det = namedPanel(Pn_Buttons, "pn_det");
    Bt_Det_Confirm = Make_Named_Button(pn_det, "Bt_Det_Confirm", "Update");
    Bt_Det_Cancel = Make_Named_Button(pn_det, "Bt_Det_Cancel", "Cancel");
    pn_det->setLayout(Button_Row({Bt_Det_Confirm, Bt_Det_Cancel}));

    pn_right_btns_grid = namedPanel(Pn_Buttons, "pn_right_btns_grid");
    Bt_Exit = Make_Named_Button(pn_right_btns_grid, "Bt_Exit", "Exit");
    omprint1 = new Txqprint(pn_right_btns_grid);
    omprint1->setObjectName(QStringLiteral("omprint1"));
    omprint1->setText(QStringLiteral("Print"));
    OMQBF1 = new TXQQBF(pn_right_btns_grid);
    OMQBF1->setObjectName(QStringLiteral("OMQBF1"));
    OMQBF1->setText(QStringLiteral("QBF"));
    Btn_Get_Params = Make_Named_Button(pn_right_btns_grid, "Btn_Get_Params", "Params");
    pn_right_btns_grid->setLayout(Button_Row({Btn_Get_Params, OMQBF1, omprint1, Bt_Exit}));

    auto* bar = new QHBoxLayout(Pn_Buttons);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(Pn_Grid, 1);
    bar->addWidget(pn_det);
    bar->addWidget(pn_right_btns_grid);
}

void TFrm_View_Tbl::wireButtons() {
    // The lambda keeps "where" as a bare pointer, so pass only a string literal or other text that
    // outlives the window.
    const auto on = [this](QPushButton* b, const char* where, void (TFrm_View_Tbl::*slot)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, slot] { guarded(where, [&] { (this->*slot)(); }); });
    };
    on(Bt_Db_Details, "Bt_Db_DetailsClick", &TFrm_View_Tbl::Bt_Db_DetailsClick);
    on(Bt_Db_Sort, "Bt_Db_SortClick", &TFrm_View_Tbl::Bt_Db_SortClick);
    on(Bt_Db_Data, "Bt_Db_DataClick", &TFrm_View_Tbl::Bt_Db_DataClick);
    on(Bt_Db_New, "Bt_Db_NewClick", &TFrm_View_Tbl::Bt_Db_NewClick);
    on(Bt_Db_Delete, "Bt_Db_DeleteClick", &TFrm_View_Tbl::Bt_Db_DeleteClick);
    on(Bt_Tran_Details, "Bt_Tran_DetailsClick", &TFrm_View_Tbl::Bt_Tran_DetailsClick);
    on(Bt_Tran_New, "Bt_Tran_NewClick", &TFrm_View_Tbl::Bt_Tran_NewClick);
    on(Bt_Tran_Delete, "Bt_Tran_DeleteClick", &TFrm_View_Tbl::Bt_Tran_DeleteClick);
    on(Bt_Sql_Details, "Bt_Sql_DetailsClick", &TFrm_View_Tbl::Bt_Sql_DetailsClick);
    on(Bt_Sql_Close, "Bt_Sql_CloseClick", &TFrm_View_Tbl::Bt_Sql_CloseClick);
    on(Bt_Batch, "Bt_BatchClick", &TFrm_View_Tbl::Bt_BatchClick);
    on(Bt_Det_Confirm, "Bt_Det_ConfirmClick", &TFrm_View_Tbl::Bt_Det_ConfirmClick);
    on(Bt_Det_Cancel, "Bt_Det_CancelClick", &TFrm_View_Tbl::Bt_Det_CancelClick);
    on(Btn_Get_Params, "Btn_Get_ParamsClick", &TFrm_View_Tbl::Btn_Get_ParamsClick);
    on(btn_view_sub_tbl, "btn_view_sub_tblClick", &TFrm_View_Tbl::btn_view_sub_tblClick);
    on(Bt_Exit, "Bt_ExitClick", &TFrm_View_Tbl::Do_Exit);
    // The print button prints the sub-tables of every row when asked to, else the grid's report.
    omprint1->disconnect(SIGNAL(clicked(bool)));
    on(omprint1, "omprint1Click", &TFrm_View_Tbl::omprint1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this] { guarded("DBGrid1DblClick", [this] { DBGrid1DblClick(); }); });
}

// Each model is deleted before the query it reads is closed, first for the sub-grids and then for
// the main grid. Free_Refresh_List has often run already on closing; with an empty list it does
// nothing.
TFrm_View_Tbl::~TFrm_View_Tbl() {
    Free_Refresh_List();
    Free_Info_List(Infolist);
    Free_Info_List(InfolistLd);
    if (DBGrid1)
        DBGrid1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    if (My_dtl_qry)
        Close_Tbl_Qry(*My_dtl_qry);
    if (MyQry)
        Close_Tbl_Qry(*MyQry);
}

TQZRZQQuery* TFrm_View_Tbl::Grid_Query() const {
    // Can be null, so callers that use the result test it first.
    return ValuesMode ? m_lines.get() : MyQry.get();
}

void TFrm_View_Tbl::showEvent(QShowEvent* event) {
    StartedForm<QDialog>::showEvent(event);
    // Only the first show builds the view; showing the window again keeps the rows and the state
    // it has.
    if (m_built)
        return;
    m_built = true;
    Build_Success = Build_View();
    btn_view_sub_tbl->setVisible(Current_User_Id() <= 0);
    // A window that could not be built is not closed inside its own show event. The short interval
    // makes the first tick come after about 10 ms, and Timer1Timer closes it then.
    if (!Build_Success)
        Timer1->setInterval(10);
    Timer1->start();
}

void TFrm_View_Tbl::closeEvent(QCloseEvent* event) {
    // The timer stops first, so that no tick rereads the sub-grids once they are being taken down.
    Timer1->stop();
    Free_Refresh_List();
    StartedForm<QDialog>::closeEvent(event);
}

void TFrm_View_Tbl::resizeEvent(QResizeEvent* event) {
    StartedForm<QDialog>::resizeEvent(event);
    // The factor is relative to the previous width, not the first one: going from 800 to 1000
    // gives 1.25, then back to 800 gives 0.8. A previous width of 0 gives 1.0 instead of a
    // division by zero.
    Resize_Factor = Old_Width == 0 ? 1.0 : double(width()) / Old_Width;
    Old_Width = width();
}

void TFrm_View_Tbl::Dimentions_Of_Form() {
    Pn_Buttons->setFixedHeight(40);
    Pn1->show();
    Pn_Db_Grid->hide();
    Pn_Tran_Grid->hide();
    Pn_Sql_Grid->hide();
    pn_det->hide();
    // One value other than 0 is enough for the given place to count, and then all four are used.
    // The maximized state is cleared first, as the window would otherwise keep filling the screen.
    if (Special_Top != 0 || Special_Left != 0 || Special_Width != 0 || Special_Height != 0) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        move(Special_Left, Special_Top);
        resize(Special_Width, Special_Height);
    } else {
        // A place that cannot be read is only logged; the window still opens where it stands.
        try {
            Set_Form_Location(this, QStringLiteral("M"));
        } catch (const std::exception& e) {
            Write_Log(QStringLiteral("Window place of ") + objectName() + QStringLiteral(": ") +
                      QString::fromUtf8(e.what()));
        }
    }
}

void TFrm_View_Tbl::Enable_Rights_Design() {
    const TblDef& d = QryTblDef;
    // With Security_set the opener's switches can only narrow the rights: a switch that is off
    // takes the right away even from a member of the group, and one that is on gives nothing to a
    // user outside it.
    if (Security_set) {
        Enable_Design = do_Enable_Design && Is_User_In_Group(d.TBD_DESIGN_GRP);
        Enable_Modify = do_Enable_Modify && Is_User_In_Group(d.TBD_RT_MODIFY_GRP);
        Enable_Add = Do_Enable_Add && Is_User_In_Group(d.TBD_RT_ADD_GRP);
        Enable_Delete = Do_Enable_Delete && Is_User_In_Group(d.TBD_RT_DELETE_GRP);
    } else {
        Enable_Design = Is_User_In_Group(d.TBD_DESIGN_GRP);
        Enable_Modify = Is_User_In_Group(d.TBD_RT_MODIFY_GRP);
        Enable_Add = Is_User_In_Group(d.TBD_RT_ADD_GRP);
        Enable_Delete = Is_User_In_Group(d.TBD_RT_DELETE_GRP);
    }
}

// Leaves only Exit in use. It runs when Build_View fails, in the short time until the timer closes
// the window.
void TFrm_View_Tbl::Do_Hide_All_Panels() {
    Pn1->hide();
    Pn2->hide();
    Pn3->hide();
    MyPage->hide();
    Pn_Db_Grid->setEnabled(false);
    Pn_Sql_Grid->setEnabled(false);
    OMQBF1->setEnabled(false);
    omprint1->setEnabled(false);
    Btn_Get_Params->setEnabled(false);
    Bt_Exit->setEnabled(true);
}

// False when the definition cannot be read, the user is not in the view group, the type is none of
// those handled here, or the grid did not open. In each case the panels are hidden and the caller
// has the window closed.
bool TFrm_View_Tbl::Build_View() {
    Dimentions_Of_Form();
    if (!Read_Tbl_Def(Tbl_Def_No, QryTblDef)) {
        Do_Hide_All_Panels();
        return false;
    }
    // Must come before the grid is built: Build_Grid takes Enable_Modify away again for SQL and
    // batch tables, and both builders set their New and Delete buttons from these rights.
    Enable_Rights_Design();
    View_type = QryTblDef.TABLETYPE.trimmed().toUpper();
    Bt_Batch->setVisible(View_type == QLatin1String("BATCH"));
    setWindowTitle(QryTblDef.TABLEDESCRIPTION);
    Refresh_Rate = QryTblDef.TBL_REFRESH_RATE;
    Tbl_Dtls_no = QryTblDef.DETAILS_DEF_TABLE_ID;
    // A KINDID below 0 is no database number. With -7, Tbl_build_no becomes 7, for which the
    // totals are written later, and db_Id keeps the value it had.
    if (QryTblDef.KINDID < 0) {
        Tbl_build_no = -QryTblDef.KINDID;
    } else {
        Tbl_build_no = 0;
        db_Id = QryTblDef.KINDID;
    }
    Free_Refresh_List();
    ValuesMode = false;
    Free_Child_Ctrls(Pn2);
    Free_Child_Ctrls(Pn3);

    bool ok = false;
    const TableType type = QryTblDef.type();
    if (type == TableType::TranTable) {
        if (Is_User_In_Group(QryTblDef.TBD_RT_VIEW_GRP)) {
            Build_Tran_View();
            ok = true;
        }
    } else if (type == TableType::DbTable || type == TableType::SqlTable || type == TableType::Batch) {
        // The rows of a table are shown only to the members of its view group, as its value lines are.
        if (Is_User_In_Group(QryTblDef.TBD_RT_VIEW_GRP))
            ok = Build_Grid(type != TableType::DbTable);
    }
    if (!ok)
        Do_Hide_All_Panels();
    return ok;
}

// Settles Var_Arr before the table's SQL is built. Values handed over in Received_Var_Array win
// and are taken without a question. True also means that there is nothing to ask; false, when the
// SQL cannot be loaded or the dialog is not accepted, ends the build of the grid.
bool TFrm_View_Tbl::Settle_Params() {
    if (!Received_Var_Array.isEmpty()) {
        Var_Arr = Received_Var_Array;
        return true;
    }
    // Get_View_Params: only a table whose SQL has placeholders and definitions of them asks.
    TQZRZQQuery probe;
    if (!Load_Tbl_Sql_To_Qry(Tbl_Def_No, probe))
        return false;
    const QString sql = probe.sqlText();
    if (!sql.contains(QLatin1String("[&")))
        return true;
    // The number of values needed. With a count of 3, the values (4, 7) bring up the dialog and
    // (4, 7, 9) do not. Only the last needed value is tested for being set.
    int count = 0;
    TTbl_Sql_Info_Obj* info = Tbl_Sql_Info(Tbl_Def_No);
    // A count below 0 in the info means not counted yet. The counted number is stored there, so
    // that the next opening of the table needs no query for it.
    if (info && info->No_of_Params >= 0) {
        count = info->No_of_Params;
    } else {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral(" Select count(TBP_TBL_NO) NO_OF_PARAMS from XQ_TBL_PARAM Where TBP_TBL_NO=:T"));
        q.ParamByName(QStringLiteral("T")).setAsInteger(Tbl_Def_No);
        q.Open();
        count = q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
        if (info)
            info->No_of_Params = count;
    }
    // An element left unassigned (a trailing comma of the item list) is no value.
    if (count <= 0 || (Var_Arr.size() >= count && Var_Arr[count - 1].isValid()))
        return true;
    // Ask_View_Params: the window's own dialog, with the values there are.
    Frm_Get_Tbl_Params->TblDEfId = Tbl_Def_No;
    Frm_Get_Tbl_Params->SqlText = sql;
    Frm_Get_Tbl_Params->start_vars = Var_Arr;
    Frm_Get_Tbl_Params->result_vars = Var_Arr;
    Frm_Get_Tbl_Params->Db_id = probe.DatabaseNumber();
    Frm_Get_Tbl_Params->FormShow();
    if (Show_Modal(Frm_Get_Tbl_Params) != QDialog::Accepted)
        return false;
    Var_Arr = Frm_Get_Tbl_Params->result_vars;
    return true;
}

// sqlType is true for SQL and batch tables. False leaves the caller to hide the panels, so the
// steps up to the opened query may stop at any point.
bool TFrm_View_Tbl::Build_Grid(bool sqlType) {
    if (sqlType) {
        // Takes back what Enable_Rights_Design gave: the Update button on the detail panel is
        // enabled from this flag, and the rows of such a table are only read.
        Enable_Modify = false;
        Pn_Sql_Grid->show();
    } else {
        Pn_Db_Grid->show();
        Bt_Db_Data->setVisible(hasTrailerData(QryTblDef.OBJECTTYPE));
    }
    // The grid lets go of the old model before the query under it goes.
    DBGrid1->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    if (MyQry)
        Close_Tbl_Qry(*MyQry);
    MyQry = std::make_unique<TQZRZQQuery>();
    MyQry->setDatabaseNumber(db_Id);
    // Only a database table's rows are changed through this query: New, Update and Delete call
    // Insert, Post and Delete on it.
    MyQry->RequestLive = !sqlType;
    m_model = new QueryTableModel(MyQry.get(), this);
    if (!Settle_Params())
        return false;
    // The object type's grid kind decides: a panel per row (a control grid, no bottom panel) or a grid.
    const bool ctrlGrid = Is_Ctrl_Grid_Tbl(Tbl_Def_No);
    DBGrid1->setVisible(!ctrlGrid);
    Pn3->setVisible(!ctrlGrid);
    // The control grid is made the first time it is needed and kept. It goes in at place 0, above
    // Pn3; the cast relies on the constructor having given Pn1 a box layout.
    if (ctrlGrid && !DBCtrlGrid1) {
        DBCtrlGrid1 = new TDBCtrlGrid(Pn1);
        DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
        static_cast<QBoxLayout*>(Pn1->layout())->insertWidget(0, DBCtrlGrid1, 1);
    }
    if (DBCtrlGrid1)
        DBCtrlGrid1->setVisible(ctrlGrid);
    // Extra conditions, like the range bypass below, are passed on only for SQL and batch tables.
    const QString conditions = sqlType ? FinalConditions : QString();
    const bool built = ctrlGrid ? Build_CtrlGrid_Sql_API(DBCtrlGrid1, Pn1, MyQry.get(), Qbf_Before, QString(),
                                                         conditions, Var_Arr, Tbl_Def_No, false, m_model)
                                : Build_GrID_Sql_API(DBGrid1, Pn1, Pn3, sqlType && Bypass_Range_Selection,
                                                     Qbf_Before, QString(), conditions, Var_Arr, Tbl_Def_No,
                                                     false, m_model, MyQry.get());
    // Both are tested, because the steps below read rows and need an open query.
    if (!built || !MyQry->Active())
        return false;
    // A batch table also comes here with sqlType set, but has no totals or details built.
    if (sqlType && View_type == QLatin1String("SQL TABLE"))
        Build_Totals_And_Details();
    TQZRZQQuery* q = MyQry.get();
    if (!ctrlGrid) {
        Connect_Btn_Click_events(Pn3);
        Follow_Grid_Row(DBGrid1, q, m_model);
    }
    // Comes after Build_Totals_And_Details, which creates My_dtl_qry; a table without a detail
    // table hands over null here.
    omprint1->XQ_REP_QRY = q;
    omprint1->XQ_REP_QRY_DET = My_dtl_qry.get();
    omprint1->XQ_REP_TYPE = QStringLiteral("T");
    omprint1->XQ_REP_OBJ_NO = Tbl_Def_No;
    OMQBF1->XQ_QBF_QRY = q;
    OMQBF1->XQ_QBF_QRY_DET = My_dtl_qry.get();
    OMQBF1->XQ_QBF_TYPE = QStringLiteral("T");
    OMQBF1->XQ_QBF_OBJ_NO = Tbl_Def_No;
    if (!sqlType) {
        Bt_Db_New->setEnabled(Enable_Add);
        Bt_Db_Delete->setEnabled(Enable_Delete);
    }
    return true;
}

void TFrm_View_Tbl::Build_Totals_And_Details() {
    if (Tbl_build_no > 0) {
        // The main query was opened before the totals were written, so it is closed and opened
        // again to read them.
        Write_Total_Res(Tbl_build_no, Var_Arr);
        MyQry->Close();
        MyQry->Open();
    }
    if (Tbl_Dtls_no <= 0)
        return;
    TblDef detail;
    if (!Read_Tbl_Def(Tbl_Dtls_no, detail))
        return;
    My_dtl_qry = std::make_unique<TQZRZQQuery>();
    My_dtl_qry->setDatabaseNumber(detail.KINDID);
    // When the detail SQL cannot be built the query stays closed; btn_view_sub_tblClick tests for
    // that.
    if (BuildSqlTable(*My_dtl_qry, Tbl_Dtls_no, false, FinalConditions, Var_Arr))
        My_dtl_qry->Open();
}

// The counterpart of Build_Grid for value lines. It returns nothing, as the view right is tested
// by the caller, and it sets ValuesMode, which sends the later steps to m_lines instead of MyQry.
void TFrm_View_Tbl::Build_Tran_View() {
    Pn2->hide();
    ValuesMode = true;
    Pn_Tran_Grid->show();
    m_tranGridKind = Get_Tran_Grid_Kind(Tbl_Def_No);
    m_tranDetailKind = Get_Tran_Detail_Kind(Tbl_Def_No);
    // The old model reads the old m_lines, so it is taken from the grid and deleted before that
    // query is replaced.
    DBGrid1->setModel(nullptr);
    delete m_model;
    m_lines = std::make_unique<TQZRZQQuery>();
    m_lines->setSqlText(Tran_Lines_Sql(Tbl_Def_No));
    m_model = new QueryTableModel(m_lines.get(), this);
    DBGrid1->setModel(m_model);
    Layout_Screen(m_tranGridKind, Pn1, Pn3, DBGrid1);
    // The columns are set up while the query is still closed, Reopen_Tran_Lines opens it, and the
    // grid is arranged last. Build_Pn_Tbl_Grid keeps the same order.
    const TranGridPlaces places = Build_Tran_Grid_Columns(m_tranGridKind, m_lines.get(), Pn3);
    Reopen_Tran_Lines(-1);
    Arrange_Grid_Columns(DBGrid1, m_model, m_lines.get(), places.shown, places.columns);
    Show_Panels_And_Ctrl(Pn1, Pn3, DBGrid1);
    Sync_Check_Radio_Ctrls(Pn3);
    Enable_Data_Ctrls(Pn3, false);
    Connect_Btn_Click_events(Pn3);
    TQZRZQQuery* q = m_lines.get();
    Follow_Grid_Row(DBGrid1, q, m_model);
    omprint1->XQ_REP_QRY = q;
    omprint1->XQ_REP_TYPE = QStringLiteral("T");
    omprint1->XQ_REP_OBJ_NO = Tbl_Def_No;
    OMQBF1->XQ_QBF_QRY = q;
    OMQBF1->XQ_QBF_TYPE = QStringLiteral("T");
    OMQBF1->XQ_QBF_OBJ_NO = Tbl_Def_No;
    Bt_Tran_New->setEnabled(Enable_Add);
    Bt_Tran_Delete->setEnabled(Enable_Delete);
}

// Reads the lines again and goes to the given line; -1 asks for no special line.
void TFrm_View_Tbl::Reopen_Tran_Lines(int lineId) {
    m_lines->Close();
    m_lines->Open();
    if (lineId >= 0)
        m_lines->Locate(QStringLiteral("LINEID"), {lineId});
    // RecNo counts from 1 and grid rows from 0: record 4 is row 3. An empty table has no row to
    // select.
    if (!m_lines->IsEmpty())
        DBGrid1->selectRow(m_lines->RecNo() - 1);
}

// The current row is not kept. A caller that wants it back must locate it afterwards, as
// Bt_Det_ConfirmClick does with the saved key.
void TFrm_View_Tbl::Reopen_Main() {
    MyQry->Close();
    MyQry->Open();
}

// Only buttons whose names hold a kind and a field number are connected. Each call adds a new
// connection, so a second call for the same buttons would run each click twice; call it once after
// the panel's buttons are built.
void TFrm_View_Tbl::Connect_Btn_Click_events(QWidget* panel) {
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
        int kind = 0, field = 0;
        if (!Sub_Tbl_Btn_Numbers(b->objectName(), kind, field))
            continue;
        connect(b, &QPushButton::clicked, this,
                [this, b] { guarded("Tbl_Btn_Click", [this, b] { Tbl_Btn_Click(b); }); });
    }
}

void TFrm_View_Tbl::Timer1Timer() {
    // A failed build ends here, outside the show event, on the shortened first tick.
    if (!Build_Success) {
        Timer1->stop();
        close();
        return;
    }
    // A screen that reads itself again every few seconds waits while the database does not answer.
    if (View_type != QLatin1String("SQL TABLE") && Database_Answers()) {
        // The main rows are reread only while the grid is on view. With a record open on Pn2 a
        // reread would close the query under its controls and lose an insert or edit in progress.
        if (Pn1->isVisible() && Refresh_Rate > 0) {
            ++Refresh_Counter;
            pn_right_btns_grid->hide();
            if (Refresh_Counter >= Refresh_Rate) {
                Refresh_Counter = 0;
                if (ValuesMode)
                    Reopen_Tran_Lines(-1);
                else
                    Reopen_Main();
            }
        }
        // Each sub-grid counts its own ticks: rates of 2 and 5 reread on every second and every
        // fifth tick. A rate of 0 is never reread.
        if (Pn2->isVisible())
            for (auto& sub : Refresh_List)
                if (sub->rate > 0 && ++sub->counter >= sub->rate) {
                    sub->counter = 0;
                    sub->query->Close();
                    sub->query->Open();
                }
    }
    Form_Activated(this);
}

void TFrm_View_Tbl::Show_Detail_Buttons(bool update) {
    Pn_Grid->hide();
    pn_det->show();
    // Without the right to modify, only Update is disabled; Cancel stays as the way back to the
    // grid.
    Bt_Det_Confirm->setEnabled(update);
}

// Takes the sub-grids down from the last to the first. Within an entry the grids drop the model,
// the model is deleted, and only then is the query closed. The reference "last" is dead after
// pop_back.
void TFrm_View_Tbl::Free_Refresh_List() {
    while (!Refresh_List.empty()) {
        std::unique_ptr<SubPanel>& last = Refresh_List.back();
        if (last->panel)
            for (QTableView* grid : last->panel->findChildren<QTableView*>())
                grid->setModel(nullptr);
        delete last->model;
        if (last->query)
            Close_Tbl_Qry(*last->query);
        Refresh_List.pop_back();
    }
}

// Puts a grid and a bottom panel into each sub-table panel found below the given one, with a query
// and model of their own. A panel whose table definition cannot be read stays empty. For a query
// table, Fields_To_Params works out the parameters from MyQry, so its current row must be the one
// being shown.
void TFrm_View_Tbl::Build_Pn_Tbl_Grid(QWidget* panel) {
    for (TPn_Tbl* pn : panel->findChildren<TPn_Tbl*>()) {
        TblDef sub;
        if (!Read_Tbl_Def(pn->Information.Tableid, sub))
            continue;
        auto entry = std::make_unique<SubPanel>();
        entry->panel = pn;
        entry->query = std::make_unique<TQZRZQQuery>();
        auto* grid = new QTableView(pn);
        grid->setObjectName(QStringLiteral("DBGrid_Sub"));
        auto* bottom = new QWidget(pn);
        bottom->setObjectName(QStringLiteral("Pn_Sub_Bottom"));
        if (!pn->layout()) {
            auto* lay = new QVBoxLayout(pn);
            lay->setContentsMargins(0, 0, 0, 0);
        }
        pn->layout()->addWidget(grid);
        pn->layout()->addWidget(bottom);
        entry->model = new QueryTableModel(entry->query.get(), this);
        if (sub.type() == TableType::TranTable) {
            entry->query->setSqlText(Tran_Lines_Sql(sub.TABLEID));
            const TranGridPlaces places =
                Build_Tran_Grid_Columns(Get_Tran_Grid_Kind(sub.TABLEID), entry->query.get(), bottom);
            entry->query->Open();
            grid->setModel(entry->model);
            Arrange_Grid_Columns(grid, entry->model, entry->query.get(), places.shown, places.columns);
        } else {
            QVariantList values;
            Fields_To_Params(pn->Information.Vars, Tbl_Def_No, *MyQry, values);
            // A KINDID below 0 is not a database number, so such a sub-table is read from database
            // 0.
            entry->query->setDatabaseNumber(sub.KINDID < 0 ? 0 : sub.KINDID);
            if (!Build_GrID_Sql_API(grid, pn, bottom, true, false, QString(), QString(), values, sub.TABLEID,
                                    false, entry->model, entry->query.get()))
                continue;
            entry->rate = sub.TBL_REFRESH_RATE;
        }
        Connect_Btn_Click_events(bottom);
        // From here on the timer may reread this grid, and Free_Refresh_List takes it down.
        Refresh_List.push_back(std::move(entry));
    }
}

// The panel is built anew for each opened row: the old controls go, the new ones are built on
// MyQry, and the sub-grids follow. Enabling comes last, so that it reaches the controls just made.
void TFrm_View_Tbl::Bt_Db_DetailsClick() {
    Pn1->hide();
    Pn2->show();
    pn_right_btns_grid->hide();
    // Confirm passes this flag on when it sets counters and keys; false stands for a record that
    // already exists.
    NewMode = false;
    if (View_type == QLatin1String("DB TABLE")) {
        SqlMode = false;
        Free_Child_Ctrls(Pn2);
        Build_Details_Panel(MyQry.get(), Pn2, Tbl_Def_No, MyPage);
        if (Pn2->isVisible()) {
            Sync_Date_Pickers(Pn2);
            Sync_Check_Radio_Ctrls(Pn2);
            Build_Pn_Tbl_Grid(Pn2);
            for (int i = 0; i < MyPage->count(); ++i)
                Build_Pn_Tbl_Grid(MyPage->widget(i));
        }
    }
    Show_Detail_Buttons(Enable_Modify);
    Enable_Data_Ctrls(Pn2, Enable_Modify);
    Focus_First_Edit_Ctrl(Pn2);
}

void TFrm_View_Tbl::Bt_Db_NewClick() {
    // The button is disabled without the right as well; the test here covers a call by another
    // way.
    if (!Enable_Add)
        return;
    pn_right_btns_grid->hide();
    NewMode = true;
    if (View_type != QLatin1String("DB TABLE"))
        return;
    Pn1->hide();
    Pn2->show();
    Free_Child_Ctrls(Pn2);
    Build_Details_Panel(MyQry.get(), Pn2, Tbl_Def_No, MyPage);
    // The defaults need the record that Insert starts, so they follow it. The date pickers and
    // check boxes are synced after the defaults, so that they show them. The record stays pending
    // until Update posts it or Cancel drops it.
    MyQry->Insert();
    Set_New_Rec_Defaults(Tbl_Def_No, *MyQry);
    Set_Default_Values(Var_Arr);
    Sync_Date_Pickers(Pn2);
    Sync_Check_Radio_Ctrls(Pn2);
    Show_Detail_Buttons(true);
    Enable_Data_Ctrls(Pn2, true);
    Focus_First_Edit_Ctrl(Pn2);
}

void TFrm_View_Tbl::Bt_Db_DeleteClick() {
    if (!Enable_Delete || !MyQry->Active() || MyQry->IsEmpty())
        return;
    if (!asksUser(QStringLiteral("Delete The Record?!"), MessageSink::Yes | MessageSink::Cancel,
                  MessageSink::Yes))
        return;
    MyQry->Delete();
}

void TFrm_View_Tbl::Bt_Db_SortClick() {
    auto* form = new TFRM_SORT_GROUP_ENTRY_OBJ;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->OBJ_TYPE = QryTblDef.OBJECTTYPE;
    // The branch and number come from the current row, so the entry window opens for that object.
    // A field the definition does not name is passed as 0.
    form->Obj_BRANCH = rowInt(MyQry.get(), QryTblDef.OBJECT_BRANCH_FIELD);
    form->Obj_Number = rowInt(MyQry.get(), QryTblDef.OBJECT_NUMBER_FIELD);
    form->show();
}

void TFrm_View_Tbl::Bt_Db_DataClick() {
    if (View_type != QLatin1String("DB TABLE"))
        return;
    // Not modal: the window stays open beside this one and deletes itself on closing.
    auto* form = new TFRM_DATA;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Tbl_View_ID = Tbl_Def_No;
    form->Obj_TYPE = QryTblDef.OBJECTTYPE;
    form->Obj_BRANCH = rowInt(MyQry.get(), QryTblDef.OBJECT_BRANCH_FIELD);
    form->Obj_number = rowInt(MyQry.get(), QryTblDef.OBJECT_NUMBER_FIELD);
    form->show();
}

void TFrm_View_Tbl::Bt_Tran_DetailsClick() {
    if (!m_lines || m_lines->IsEmpty())
        return;
    Pn1->hide();
    Pn2->show();
    pn_right_btns_grid->hide();
    NewMode = false;
    // Kept for Update: the entries are packed onto this record, and the line is found under its
    // old number even when the user has typed another one.
    OldDATA = m_lines->FieldByName(QStringLiteral("DATA")).AsStringAscii();
    Old_Line_Id = int(m_lines->FieldByName(QStringLiteral("LINEID")).AsInteger());
    Show_Detail_Buttons(Enable_Modify);
    Free_Info_List(Infolist);
    Free_Info_List(InfolistLd);
    Free_Child_Ctrls(Pn2);
    // A line with empty data gets a new packed record, so the panel has a record to read its
    // fields from.
    Build_Tran_Line_Panel(Pn2, m_tranDetailKind, QryTblDef.LANG_DIRECTION.trimmed(),
                          {Old_Line_Id, m_lines->FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                           OldDATA.isEmpty() ? New_Packed_Record() : OldDATA},
                          false, InfolistLd, Infolist);
    Sync_Date_Pickers(Pn2);
    Sync_Check_Radio_Ctrls(Pn2);
    Build_Pn_Tbl_Grid(Pn2);
}

void TFrm_View_Tbl::Bt_Tran_NewClick() {
    if (!Enable_Add)
        return;
    NewMode = true;
    pn_right_btns_grid->hide();
    // Empty old data makes Update start from a new packed record, so nothing of a line opened
    // earlier gets into the new one.
    OldDATA.clear();
    Pn1->hide();
    int next = 1;
    for (m_lines->First(); !m_lines->Eof(); m_lines->Next())
        next = std::max(next, int(m_lines->FieldByName(QStringLiteral("LINEID")).AsInteger()) + 1);
    Free_Info_List(Infolist);
    Free_Info_List(InfolistLd);
    Free_Child_Ctrls(Pn2);
    Build_Tran_Line_Panel(Pn2, m_tranDetailKind, QryTblDef.LANG_DIRECTION.trimmed(),
                          {next, QString(), New_Packed_Record()}, false, InfolistLd, Infolist);
    Pn2->show();
    Show_Detail_Buttons(true);
}

void TFrm_View_Tbl::Bt_Tran_DeleteClick() {
    if (!Enable_Delete || !m_lines || m_lines->IsEmpty())
        return;
    if (!asksUser(QStringLiteral("Delete The Record?!"), MessageSink::Yes | MessageSink::Cancel,
                  MessageSink::Yes))
        return;
    const int lineId = int(m_lines->FieldByName(QStringLiteral("LINEID")).AsInteger());
    // The question may have stood open for a while, so the line is looked up again before it is
    // deleted.
    if (!valueLineExists(Tbl_Def_No, lineId)) {
        Show_Msg(tr_("Can Not Find The Record !"));
        return;
    }
    Delete_Values_Line(Tbl_Def_No, lineId);
    Reopen_Tran_Lines(-1);
}

void TFrm_View_Tbl::Bt_Sql_DetailsClick() {
    Pn1->hide();
    pn_right_btns_grid->hide();
    NewMode = false;
    if (View_type == QLatin1String("SQL TABLE")) {
        SqlMode = true;
        Free_Child_Ctrls(Pn2);
        Build_Details_Panel(MyQry.get(), Pn2, Tbl_Def_No, MyPage);
        Pn2->show();
        Sync_Date_Pickers(Pn2);
        Sync_Check_Radio_Ctrls(Pn2);
        // The rows of an SQL table are only shown, so the controls are locked. Update is off too,
        // as Build_Grid has cleared Enable_Modify, and Cancel leads back.
        Enable_Data_Ctrls(Pn2, false);
        Build_Pn_Tbl_Grid(Pn2);
    } else {
        Pn2->show();
    }
    Show_Detail_Buttons(Enable_Modify);
}

void TFrm_View_Tbl::Bt_Sql_CloseClick() {
    Pn1->hide();
    Pn2->hide();
    Free_Child_Ctrls(Pn2);
    close();
}

void TFrm_View_Tbl::Bt_BatchClick() {
    if (MyQry && MyQry->Active())
        Exec_Batch_Tbl_Rows(*MyQry, Tbl_Def_No);
}

void TFrm_View_Tbl::Back_To_Grid() {
    // Shown only here: a refused Update keeps the bar as it was, so that Cancel does not slide under
    // the pointer where Update stood.
    pn_right_btns_grid->show();
    Pn2->hide();
    MyPage->hide();
    Pn1->show();
    // A control grid has no bottom panel, so Pn3 stays hidden for it.
    if (!Is_Ctrl_Grid_Tbl(Tbl_Def_No))
        Pn3->show();
    // removeTab only takes the page out of the tab widget and does not delete it, so each page is
    // deleted by hand. The first page is taken until none is left, as the others move up.
    while (MyPage->count() > 0) {
        QWidget* page = MyPage->widget(0);
        MyPage->removeTab(0);
        delete page;
    }
    pn_det->hide();
    Pn_Grid->show();
    Free_Info_List(Infolist);
    Free_Info_List(InfolistLd);
    Free_Child_Ctrls(Pn2);
}

// Saves the open record and returns to the grid. The checks that refuse an entry return before
// Back_To_Grid, so the panel keeps what was typed. Value lines are packed and written by their own
// statements, database rows are posted through MyQry, and for other tables the panel is just
// closed.
void TFrm_View_Tbl::Bt_Det_ConfirmClick() {
    // An entry its column cannot hold keeps the record on the panel, to be put right.
    if (!ValuesMode && View_type == QLatin1String("DB TABLE") &&
        !(Check_Entry_Fields(Pn2) && Check_Entry_Fields(MyPage)))
        return;
    if (ValuesMode) {
        // A new line is not looked up, as it is not stored yet.
        if (!NewMode && !valueLineExists(Tbl_Def_No, Old_Line_Id)) {
            Show_Msg(tr_("Record Not Found"));
            Free_Refresh_List();
            return;
        }
        if (!Check_Info_List_Key(InfolistLd))
            return;
        Take_Entry_Values(InfolistLd);
        Take_Entry_Values(Infolist);
        // Works on a copy: when packing is refused, OldDATA is unchanged for the next try.
        QString record = OldDATA.isEmpty() ? New_Packed_Record() : OldDATA;
        if (!Pack_Info_List_To_Data(record, Infolist))
            return;
        // The first leading entry is the line number, the second, where there is one, the
        // description.
        const QStringList code = {InfolistLd[0]->text.trimmed(),
                                  InfolistLd.size() > 1 ? InfolistLd[1]->text : QString()};
        if (code[0].isEmpty()) {
            Report_Field_Check(QStringLiteral("InvalID Integer DATA...!..!!..!!!"));
            return;
        }
        if (NewMode)
            Insert_Values_Line(Tbl_Def_No, code, record);
        else
            Update_Values_Line(Tbl_Def_No, Old_Line_Id, code, record);
        Free_Refresh_List();
        Back_To_Grid();
        // Goes to the number just saved and not to Old_Line_Id, so a renumbered line is selected
        // under its new number.
        Reopen_Tran_Lines(code[0].toInt());
        return;
    }
    if (View_type == QLatin1String("DB TABLE")) {
        QString keyList;
        QVariant keyValues;
        // The keys are collected before the query is reopened, as they are the only way back to
        // the saved row afterwards.
        Set_Counters_And_Get_Keys(Get_Detail_Kind(QryTblDef.OBJECTTYPE), *MyQry, NewMode, keyList, keyValues);
        // A new record is already in insert state from Bt_Db_NewClick; only a record that is
        // merely being browsed has to be put into edit state before Post.
        if (MyQry->state() == TQZRZQQuery::State::Browse)
            MyQry->Edit();
        MyQry->Post();
        // The sub-grids go first, because Back_To_Grid deletes the panels they stand on.
        Free_Refresh_List();
        Back_To_Grid();
        Sync_Date_Pickers(Pn3);
        Sync_Check_Radio_Ctrls(Pn3);
        Enable_Data_Ctrls(Pn3, false);
        Reopen_Main();
        // A key of several columns comes as a list and is used as it is; a single value such as 12
        // is wrapped into a list of one.
        if (!keyList.isEmpty())
            MyQry->Locate(keyList, keyValues.canConvert<QVariantList>() &&
                                           keyValues.typeId() == QMetaType::QVariantList
                                       ? keyValues.toList()
                                       : QVariantList{keyValues});
        return;
    }
    Free_Refresh_List();
    Back_To_Grid();
}

void TFrm_View_Tbl::Bt_Det_CancelClick() {
    pn_det->hide();
    Pn_Grid->show();
    pn_right_btns_grid->show();
    // Drops a pending insert or edit. A value line has nothing to undo, since its entries are
    // written only by Update.
    if (!ValuesMode && MyQry && MyQry->state() != TQZRZQQuery::State::Browse)
        MyQry->Cancel();
    Back_To_Grid();
    Free_Refresh_List();
}

void TFrm_View_Tbl::Tbl_Btn_Click(QPushButton* button) {
    if (Cb_Print_Sub_Tables->isChecked()) {
        // With "Print Sub Tables" ticked, a click marks the sub-table instead of opening it:
        // "Stock" becomes "X Stock", and the next click makes it "Stock" again. omprint1Click
        // finds the marked ones by this prefix, so the caption carries the state.
        const QString caption = button->text();
        button->setText(caption.startsWith(QLatin1String("X ")) ? caption.mid(2)
                                                                : QStringLiteral("X ") + caption);
        return;
    }
    int kind = 0, field = 0;
    if (Sub_Tbl_Btn_Numbers(button->objectName(), kind, field))
        Exec_Sub_Tbl_Btn(kind, field, Tbl_Def_No, Grid_Query());
}

void TFrm_View_Tbl::omprint1Click() {
    if (!Cb_Print_Sub_Tables->isChecked()) {
        // The print button's own action, called by hand because its click now leads here.
        omprint1->XQ_Print_Click(omprint1);
        return;
    }
    TQZRZQQuery* q = Grid_Query();
    if (!q || !q->Active())
        return;
    // The marked sub-tables, in the panel's order.
    QList<KindFieldDef> marked;
    for (QPushButton* b : Pn3->findChildren<QPushButton*>()) {
        int kind = 0, field = 0;
        if (!b->text().startsWith(QLatin1String("X ")) || !Sub_Tbl_Btn_Numbers(b->objectName(), kind, field))
            continue;
        for (const KindFieldDef& d : Read_Kind_Field_Defs(kind, false))
            if (d.FIELDID == field)
                marked << d;
    }
    // Prints each marked sub-table once for each row: 3 rows with 2 marks give 6 reports. The
    // parameters are worked out inside the loop, as they depend on the current row. The walk
    // leaves the query behind its last row.
    for (q->First(); !q->Eof(); q->Next())
        for (const KindFieldDef& d : marked) {
            QVariantList values;
            Fields_To_Params(d.LOOKUP_SQL_1, Tbl_Def_No, *q, values);
            Prepare_And_Execute_Table_Report(
                d.SELECTID, 0, Rep_Def_Name(QStringLiteral("T"), d.SELECTID, d.REPORTP), values);
        }
}

void TFrm_View_Tbl::Btn_Get_ParamsClick() {
    TTbl_Sql_Info_Obj* info = Tbl_Sql_Info(Tbl_Def_No);
    // Value lines have no SQL of their own to put parameters into.
    if (!info || ValuesMode)
        return;
    Frm_Get_Tbl_Params->TblDEfId = Tbl_Def_No;
    Frm_Get_Tbl_Params->SqlText = info->SqlText;
    Frm_Get_Tbl_Params->start_vars = QVariantList();
    Frm_Get_Tbl_Params->result_vars = Var_Arr;
    Frm_Get_Tbl_Params->Db_id = MyQry->DatabaseNumber();
    Frm_Get_Tbl_Params->FormShow();
    if (Show_Modal(Frm_Get_Tbl_Params) != QDialog::Accepted)
        return;
    const QVariantList values = Frm_Get_Tbl_Params->result_vars;
    // Written before the main query is opened again, so that it reads the totals for the new
    // values.
    if (Tbl_build_no > 0)
        Write_Total_Res(Tbl_build_no, values);
    MyQry->Close();
    // The statement is built again from the stored SQL text and not from the query's current one,
    // in which the earlier values already stand. The extra conditions are added with no values of
    // their own.
    const QString sql =
        Put_Sql_Params(Expand_Sql_Macros(info->SqlText), values) + Put_Sql_Params(FinalConditions, {});
    MyQry->setSqlText(sql);
    // Set before the opening, so later steps that use the parameters, such as defaults for a new
    // record, work with the new values.
    Var_Arr = values;
    try {
        MyQry->Open();
    } catch (const std::exception&) {
        // The error is not passed on; the user sees the statement instead, and the query stays
        // closed.
        Show_Msg(Masked_Tbl_Sql(Tbl_Def_No, values, sql));
    }
}

void TFrm_View_Tbl::btn_view_sub_tblClick() {
    if (!My_dtl_qry || !My_dtl_qry->Active())
        return;
    // The mode is 0 only while the query is being shown and is put back afterwards.
    const int mode = Debug_Mode();
    Set_Debug_Mode(0);
    Show_Debug_Qry(My_dtl_qry.get());
    Set_Debug_Mode(mode);
}

void TFrm_View_Tbl::DBGrid1DblClick() {
    TQZRZQQuery* q = Grid_Query();
    if (!q || !q->Active() || q->IsEmpty())
        return;
    // Only the button set of the table's kind is visible, so it tells which details to open. Going
    // through click() keeps a disabled button without effect.
    if (Pn_Db_Grid->isVisible())
        Bt_Db_Details->click();
    else if (Pn_Sql_Grid->isVisible())
        Bt_Sql_Details->click();
    else if (Pn_Tran_Grid->isVisible())
        Bt_Tran_Details->click();
}

void TFrm_View_Tbl::Do_Exit() {
    // Timer and sub-grids are dealt with on the first call only; a later call just closes.
    // closeEvent repeats both steps, which does no harm to a stopped timer and an empty list.
    if (m_exited) {
        close();
        return;
    }
    m_exited = true;
    Timer1->stop();
    Free_Refresh_List();
    close();
}

// --- the sub-table action

bool Sub_Tbl_Btn_Numbers(const QString& name, int& kindId, int& fieldId) {
    return Sub_Table_Button_Numbers(name, kindId, fieldId);
}

void Exec_Sub_Tbl_Btn(int kindId, int fieldId, int viewTable, TQZRZQQuery* query) {
    KindFieldDef def;
    bool found = false;
    // The search runs to the end, so with two definitions for the same field the last one is used.
    for (const KindFieldDef& d : Read_Kind_Field_Defs(kindId, false))
        if (d.FIELDID == fieldId) {
            def = d;
            found = true;
        }
    TblDef sub;
    if (!found || !Read_Tbl_Def(def.SELECTID, sub)) {
        Write_Log(QStringLiteral("Sub-table of kind ") + QString::number(kindId) + QStringLiteral(" field ") +
                  QString::number(fieldId) + QStringLiteral(" is not defined"));
        return;
    }
    QVariantList values;
    // Without a current row no values are passed; a table that needs some then asks for them in
    // Settle_Params.
    if (query && query->Active() && !query->IsEmpty())
        Fields_To_Params(def.LOOKUP_SQL_1, viewTable, *query, values);
    if (sub.type() != TableType::ExecSql) {
        auto* view = new TFrm_View_Tbl;
        view->Tbl_Def_No = def.SELECTID;
        view->db_Id = sub.KINDID;
        view->Qbf_Before = false;
        view->Var_Arr = values;
        // When all four are 0 the new window takes its usual place instead, see
        // Dimentions_Of_Form.
        view->Special_Top = def.SELECTTOP;
        view->Special_Left = def.SELECTLEFT;
        view->Special_Height = def.SELECTHEIGHT;
        view->Special_Width = def.SELECTWIDTH;
        // The server program never waits on a window.
        if (isServerProgram()) {
            view->show();
            return;
        }
        // The window deletes itself on closing, which may happen while Show_Modal still runs. The
        // QPointer turns null in that case, so it is not deleted a second time.
        QPointer<TFrm_View_Tbl> held(view);
        Show_Modal(view);
        if (held)
            held->deleteLater();
        return;
    }
    // A statement table has no rows to show, so it is run with the row's values instead of getting
    // a window.
    Exec_Sql_Table_Asked(sub, values);
}

void Register_View_Tbl_Form() {
    Register_Form(QStringLiteral("TFrm_View_Tbl"), [](QWidget* owner) { return new TFrm_View_Tbl(owner); });
}

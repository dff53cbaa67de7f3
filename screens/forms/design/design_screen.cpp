/*
 * Runs the designer window: it builds a live working copy of a table's grid, control grid, value
 * list or detail form, lets the user arrange it, and stores or drops the result. A grid or values
 * design is opened first; the details design is entered from it and returns to it. The flags
 * m_values, m_ctrlGrid and m_details say what is on screen, and Designed_Boxes turns them into the
 * scroll boxes that dragging, aligning and saving share. Both confirm commands save through
 * writeDesign, which stages all changes before posting them. Install_Designer hooks the window and
 * its click dialog into the program.
 */
#include "screens/forms/design/design_screen.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/modal.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/values/definition_reads.h"
#include "core/values/definitions.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/design/design_dialogs.h"
#include "screens/forms/design/design_writers.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/ctrl_grid_builder.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/grids/value_list_screen.h"
#include "screens/query/screen_registry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A snap step of the ini; a step is never below 1.
int iniStep(const IniInt& setting) {
    return qMax(1, setting());
}

bool designsGrid(TableType t) {
    return t == TableType::DbTable || t == TableType::SqlTable || t == TableType::Batch;
}
// The grid kind shows its table as a control grid.
bool isCtrlGrid(int gridKind) {
    // Kind_Layout_Value takes no kind, so the kind has to be loaded first. As a side effect
    // dm_Kind is left standing on gridKind.
    dm_Kind()->ExecQryKind(gridKind);
    return Kind_Layout_Value("GRD_PANEL_HEIGHT") > 0;
}
// Differs from designsGrid in two types: a TranTable has values but no grid to design, a DbTable a
// grid but no values. SqlTable and Batch offer both.
bool designsValues(TableType t) {
    return t == TableType::TranTable || t == TableType::SqlTable || t == TableType::Batch;
}

// A closed or empty definition query gives an empty string, so no field is read where there is no
// row.
QString currentTableText(const char* column) {
    TQZRZQQuery& t = *Dm_Values()->QryTblDef;
    return t.Active() && !t.IsEmpty() ? t.FieldByName(QString::fromLatin1(column)).AsString() : QString();
}

// The container of a detail page's controls.
QWidget* pageBox(QTabWidget* pages, int i) {
    // A page without a scroll area gives null, and Designed_Boxes leaves it out.
    auto* scroll = pages->widget(i)->findChild<QScrollArea*>();
    return scroll ? scroll->widget() : nullptr;
}
} // namespace

TFrmDesignScreen::TFrmDesignScreen(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FrmDesignScreen"));
    setWindowTitle(QStringLiteral("Design Screen"));
    BtDesign = Make_Named_Button(this, "BtDesign", "Design Table/SQL");
    BtDesignValues = Make_Named_Button(this, "BtDesignValues", "Design Values");
    BtConfirmGrIDDesign = Make_Named_Button(this, "BtConfirmGrIDDesign", "Confirm Grid Design");
    BtCancelGrIDDesign = Make_Named_Button(this, "BtCancelGrIDDesign", "Cancel Design Grid");
    BtDesignDetails = Make_Named_Button(this, "BtDesignDetails", "Design Update/Details");
    BtConfirmDetailsDesign = Make_Named_Button(this, "BtConfirmDetailsDesign", "Confirm Details Design");
    BtCancelDesignUpdate = Make_Named_Button(this, "BtCancelDesignUpdate", "Cancel Design Update/Details");
    BtDragResize = Make_Named_Button(this, "BtDragResize", "Drag Mode");
    Bt_Allign = Make_Named_Button(this, "Bt_Allign", "Align");
    BTN_EXIT = Make_Named_Button(this, "BTN_EXIT", "Exit");
    UD_V_Grid = new QSpinBox(this);
    UD_H_GRID = new QSpinBox(this);
    Lb_V_Grid = new QLabel(this);
    lb_H_Grid = new QLabel(this);
    // The range is set before the signals are connected. It lifts a new box from 0 to 1, so a step
    // of 0 can never reach the alignment.
    for (QSpinBox* s : {UD_V_Grid, UD_H_GRID})
        s->setRange(1, 200);
    UD_V_Grid->setObjectName(QStringLiteral("UD_V_Grid"));
    UD_H_GRID->setObjectName(QStringLiteral("UD_H_GRID"));
    connect(UD_V_Grid, &QSpinBox::valueChanged, this, [this](int v) {
        Vertical_Grid = v;
        Lb_V_Grid->setText(QString::number(v));
    });
    connect(UD_H_GRID, &QSpinBox::valueChanged, this, [this](int v) {
        Horizontal_Grid = v;
        lb_H_Grid->setText(QString::number(v));
    });

    auto* mainPanel = new QWidget(this);
    mainPanel->setObjectName(QStringLiteral("Main_Panel"));
    Pn1 = new QWidget(mainPanel);
    Pn1->setObjectName(QStringLiteral("Pn1"));
    Pn3 = new QWidget(mainPanel);
    Pn3->setObjectName(QStringLiteral("Pn3"));
    Pn2 = new QWidget(mainPanel);
    Pn2->setObjectName(QStringLiteral("Pn2"));
    MyPage = new QTabWidget(Pn2);
    MyPage->setObjectName(QStringLiteral("MyPage"));
    MyCtrlGrid_To_Design = new QWidget(this);
    // Open_Design_Dialog recognises this panel by its object name, ignoring case. Under another
    // name it would be treated as an ordinary control.
    MyCtrlGrid_To_Design->setObjectName(QStringLiteral("MyCtrlGrid_To_Design"));
    // The panel waits here as a hidden child of the dialog. A control grid design borrows it into
    // Pn1, and releaseCtrlGrid brings it back.
    MyCtrlGrid_To_Design->hide();
    Hook_Design_Double_Click(MyCtrlGrid_To_Design);
    for (QWidget* p : {Pn1, Pn2})
        Set_Ctrl_Align(p, KindAlign::Client);

    auto* commands = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             BtDesign, BtDesignValues, BtDesignDetails, BtConfirmGrIDDesign, BtCancelGrIDDesign,
             BtConfirmDetailsDesign, BtCancelDesignUpdate, BtDragResize, UD_H_GRID, lb_H_Grid, UD_V_Grid,
             Lb_V_Grid, Bt_Allign, BTN_EXIT})
        commands->addWidget(w);
    Qbf_design = new TXQQBF(this);
    Qbf_design->setObjectName(QStringLiteral("Qbf_design"));
    Qbf_design->hide();
    commands->addWidget(Qbf_design);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(mainPanel, 1);
    layout->addWidget(Make_Status_Bar1(this));
    mainPanel->setMinimumSize(640, 480);

    connect(BtDesign, &QPushButton::clicked, this, &TFrmDesignScreen::BtDesignClick);
    connect(BtDesignValues, &QPushButton::clicked, this, &TFrmDesignScreen::BtDesignValuesClick);
    connect(BtConfirmGrIDDesign, &QPushButton::clicked, this, &TFrmDesignScreen::BtConfirmGrIDDesignClick);
    connect(BtCancelGrIDDesign, &QPushButton::clicked, this, &TFrmDesignScreen::BtCancelGrIDDesignClick);
    connect(BtDesignDetails, &QPushButton::clicked, this, &TFrmDesignScreen::BtDesignDetailsClick);
    connect(BtConfirmDetailsDesign, &QPushButton::clicked, this,
            &TFrmDesignScreen::BtConfirmDetailsDesignClick);
    connect(BtCancelDesignUpdate, &QPushButton::clicked, this, &TFrmDesignScreen::BtCancelDesignUpdateClick);
    connect(BtDragResize, &QPushButton::clicked, this, &TFrmDesignScreen::BtDragResizeClick);
    connect(Bt_Allign, &QPushButton::clicked, this, &TFrmDesignScreen::Bt_AllignClick);
    connect(BTN_EXIT, &QPushButton::clicked, this, &QDialog::reject);
}

// The grid design is taken down by hand because m_query is a member and would be destroyed before
// Qt deletes the child widgets, leaving the model and the grid with a query that is gone.
TFrmDesignScreen::~TFrmDesignScreen() {
    Free_Info_List(m_code);
    Free_Info_List(m_data);
    clearGridDesign();
}

// Loads the table's definition anew and refreshes m_type, which gridButtons uses to decide which
// designs are on offer.
void TFrmDesignScreen::readTableType() {
    Dm_Values()->ExecQryTblDef_ToDesign(TheTABLEID);
    m_type = Table_Type_Of(currentTableText("TABLETYPE"));
}

void TFrmDesignScreen::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    UD_H_GRID->setValue(iniStep(ini::general::horizontalGrid));
    UD_V_Grid->setValue(iniStep(ini::general::verticalGrid));
    // Set directly as well as through valueChanged, which is silent when the value does not
    // change: a new box already stands at 1, so a stored step of 1 sends no signal. Reading the
    // box back also applies its range, so a stored 500 becomes 200.
    Horizontal_Grid = UD_H_GRID->value();
    Vertical_Grid = UD_V_Grid->value();
    lb_H_Grid->setText(QString::number(Horizontal_Grid));
    Lb_V_Grid->setText(QString::number(Vertical_Grid));
    m_dragMode = true;
    m_details = false;
    BtDragResize->setText(QStringLiteral("Drag Mode"));
    gridButtons(false);
    detailsButtons(false);
    for (QWidget* p : {Pn1, Pn2, Pn3})
        p->hide();
    readTableType();
    // Repeated because the first call ran before the table type was read.
    gridButtons(false);
    // More than five characters is the same limit as the "at least 6" used further down. With such
    // a statement the grid design starts at once; otherwise the window waits for a command.
    if (Sql_text_for_design.size() > 5)
        BtDesignClick();
}

bool TFrmDesignScreen::event(QEvent* e) {
    // Also happens when a dialog opened over this window closes, so the definition is read again
    // in the middle of a design too.
    if (e->type() == QEvent::WindowActivate) {
        readTableType();
        Show_Debug_Qry(Dm_Values()->QryTblDef);
        // Between designs the commands follow the table's type as now read.
        if (!m_query && !m_details)
            gridButtons(false);
    }
    return StartedForm<QDialog>::event(e);
}

// With designing false the two design commands follow m_type: for a TranTable only "Design Values"
// is enabled. With true they are locked, and the commands that work on an open design are enabled
// instead.
void TFrmDesignScreen::gridButtons(bool designing) {
    BtDesign->setEnabled(!designing && designsGrid(m_type));
    BtDesignValues->setEnabled(!designing && designsValues(m_type));
    BtDesignDetails->setEnabled(designing);
    BtConfirmGrIDDesign->setEnabled(designing);
    BtCancelGrIDDesign->setEnabled(designing);
    BtDragResize->setEnabled(designing);
    for (QWidget* w : std::initializer_list<QWidget*>{Bt_Allign, UD_H_GRID, UD_V_Grid})
        w->setEnabled(designing);
}

// Leaving the mode hides its two buttons but does not enable the five it locked; a caller
// returning to the grid must call gridButtons afterwards. Drag mode and alignment are not touched,
// so they stay usable in a details design.
void TFrmDesignScreen::detailsButtons(bool designing) {
    BtConfirmDetailsDesign->setVisible(designing);
    BtConfirmDetailsDesign->setEnabled(designing);
    BtCancelDesignUpdate->setVisible(designing);
    if (designing)
        for (QPushButton* b :
             {BtDesignDetails, BtConfirmGrIDDesign, BtCancelGrIDDesign, BtDesign, BtDesignValues})
            b->setEnabled(false);
}

// The panel is reused by the next design, so it goes back to the dialog and only the scroll box in
// its row panel is deleted, along with the controls in it. With no control grid open there is no
// box to delete.
void TFrmDesignScreen::releaseCtrlGrid() {
    m_ctrlGrid = false;
    MyCtrlGrid_To_Design->hide();
    MyCtrlGrid_To_Design->setParent(this);
    delete Design_Scroll_Box(Ctrl_Grid_Row_Panel(MyCtrlGrid_To_Design));
}

// The order matters: the registration is released while the query still exists, the view lets go
// of the model before the model is deleted, and the query goes last because the model reads
// through it. The pointers are reset, so it can be called when no design is open.
void TFrmDesignScreen::clearGridDesign() {
    releaseCtrlGrid();
    if (m_query)
        Free_Tbl_Object(*m_query);
    if (DesignGrid)
        DesignGrid->setModel(nullptr);
    Free_Child_Ctrls(Pn3);
    delete DesignGrid;
    DesignGrid = nullptr;
    delete m_source;
    m_source = nullptr;
    m_query.reset();
}

// m_details is tested first because a details design lies over a grid design that is still open:
// m_ctrlGrid can be true at the same time, and its box must not be touched then.
QList<QWidget*> TFrmDesignScreen::Designed_Boxes() const {
    QList<QWidget*> boxes;
    if (m_details) {
        if (QWidget* b = Design_Scroll_Box(Pn2))
            boxes << b;
        for (int i = 0; i < MyPage->count(); ++i)
            if (QWidget* b = pageBox(MyPage, i))
                boxes << b;
    } else if (m_ctrlGrid) {
        if (QWidget* b = Design_Scroll_Box(Ctrl_Grid_Row_Panel(MyCtrlGrid_To_Design)))
            boxes << b;
    } else if (QWidget* b = Design_Scroll_Box(Pn3)) {
        boxes << b;
    }
    return boxes;
}

// Takes down whatever design is open before building the new one. The type is read again after
// Filter_Queries, so the decision does not rest on the m_type of an earlier activation.
void TFrmDesignScreen::BtDesignClick() {
    m_details = false;
    m_values = false;
    endDetailsDesign();
    clearGridDesign();
    Dm_Values()->Filter_Queries(TheTABLEID);
    const TableType type = Table_Type_Of(currentTableText("TABLETYPE"));
    if (!designsGrid(type))
        return;
    m_query = std::make_unique<TQZRZQQuery>();
    // A Db_Id of 0 or below means database number 0.
    m_query->setDatabaseNumber(Db_Id > 0 ? Db_Id : 0);
    // Anything shorter than six characters counts as no statement given.
    const bool sqlGiven = Sql_text_for_design.size() >= 6;
    bool keepSql = sqlGiven;
    if (type == TableType::DbTable) {
        // A database table always ends up with a statement, either the given one or a Select over
        // its TABLENAME. The other types begin with an empty query and keepSql false when none was
        // given.
        keepSql = true;
        m_query->setSqlText(sqlGiven ? Sql_text_for_design
                                     : QStringLiteral("Select * From ") + currentTableText("TABLENAME"));
    } else {
        m_query->setSqlText(sqlGiven ? Sql_text_for_design : QString());
    }
    m_source = new QueryTableModel(m_query.get(), this);
    // A negative kind skips both builds and ends in the failure branch below.
    m_gridKind = Current_Grid_Kind();
    bool ok = m_gridKind >= 0;
    if (ok && isCtrlGrid(m_gridKind)) {
        // Shown as a control grid: its panel stands for the grid, its row panel for one row.
        ScreenBuildState& state = screenBuildState();
        // This state is shared with the "Size & Color" dialog and the confirm command. It is
        // cleared before the build so that settings of an earlier design cannot be saved with this
        // one.
        state.grdColorTbl = 0;
        state.grdColorFld.clear();
        state.grdPanelHeight = 0;
        // Set before the build, because Designed_Boxes needs it to find the row panel's box; on
        // failure releaseCtrlGrid takes it back.
        m_ctrlGrid = true;
        Layout_Form_Panel(Pn1);
        MyCtrlGrid_To_Design->setParent(Pn1);
        Layout_Ctrl_Grid_Design(MyCtrlGrid_To_Design);
        QVariantList values;
        ok = Build_Ctrl_Grid_Design(MyCtrlGrid_To_Design, m_gridKind, QString(), values,
                                    type == TableType::DbTable, TheTABLEID, m_source, m_query.get());
        if (ok) {
            for (QWidget* b : Designed_Boxes())
                Set_Design_Drag(b, m_dragMode ? DesignDrag::Move : DesignDrag::Size);
            Show_Panel_And_Ctrl(Pn1, MyCtrlGrid_To_Design);
        }
    } else if (ok) {
        DesignGrid = new QTableView(Pn1);
        DesignGrid->setObjectName(QStringLiteral("DesignGrid"));
        Layout_Screen(m_gridKind, Pn1, Pn3, DesignGrid);
        // Made before the columns are built, since Build_Grid_Columns receives this box.
        QWidget* box = Make_Design_Scroll_Box(Pn3, true);
        QVariantList values;
        ok = Build_Grid_Columns(DesignGrid, Pn1, box, true, QString(), values, keepSql, TheTABLEID, m_source,
                                m_query.get(), m_gridKind);
        if (ok) {
            openDesignQuery();
            designGridReady(box);
        }
    }
    // An SQL table's rows can be narrowed while its grid is designed.
    Qbf_design->setVisible(type == TableType::SqlTable || type == TableType::Batch);
    Qbf_design->XQ_QBF_QRY = m_query.get();
    Qbf_design->XQ_QBF_TYPE = QStringLiteral("T");
    Qbf_design->XQ_QBF_OBJ_NO = TheTABLEID;
    // The borrowed control grid panel is returned before the panels are hidden, and the early
    // return keeps the confirm commands from being enabled for a design that was not built.
    if (!ok) {
        releaseCtrlGrid();
        for (QWidget* p : {Pn1, Pn2, Pn3})
            p->hide();
        BTN_EXIT->setEnabled(true);
        return;
    }
    gridButtons(true);
}

// Only a DbError is turned into a message and let pass; any other exception reaches the caller.
void TFrmDesignScreen::openDesignQuery() {
    try {
        m_query->Open();
    } catch (const DbError& e) {
        // The layout can be designed over an empty grid.
        Show_Msg(QStringLiteral("Message :") + QString::fromUtf8(e.what()));
    }
}

// The last step shared by the grid and the values design. The connections belong to DesignGrid,
// which clearGridDesign deletes, so a new design does not collect old ones.
void TFrmDesignScreen::designGridReady(QWidget* box) {
    DesignGrid->horizontalHeader()->setSectionsMovable(true);
    connect(DesignGrid, &QTableView::doubleClicked, this, [this] { Open_Design_Dialog(DesignGrid); });
    connect(DesignGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Open_Column_Title_Dialog(DesignGrid, column); });
    Set_Design_Drag(box, m_dragMode ? DesignDrag::Move : DesignDrag::Size);
    Show_Panels_And_Ctrl(Pn1, Pn3, DesignGrid);
}

// Follows the same path as BtDesignClick, but over the table's value lines. m_values stays set so
// that the details and confirm commands later take their value list branch.
void TFrmDesignScreen::BtDesignValuesClick() {
    m_details = false;
    m_values = true;
    endDetailsDesign();
    clearGridDesign();
    Dm_Values()->Filter_Queries(TheTABLEID);
    if (!designsValues(Table_Type_Of(currentTableText("TABLETYPE"))))
        return;
    m_query = std::make_unique<TQZRZQQuery>();
    m_query->setSqlText(Tran_Lines_Sql(TheTABLEID));
    m_source = new QueryTableModel(m_query.get(), this);
    m_gridKind = Get_Tran_Grid_Kind(TheTABLEID);
    DesignGrid = new QTableView(Pn1);
    DesignGrid->setObjectName(QStringLiteral("DesignGrid"));
    DesignGrid->setModel(m_source);
    Layout_Screen(m_gridKind, Pn1, Pn3, DesignGrid);
    QWidget* box = Make_Design_Scroll_Box(Pn3, true);
    const TranGridPlaces places = Build_Tran_Grid_Columns(m_gridKind, m_query.get(), box);
    openDesignQuery();
    // Follows the opening of the query and applies the places that Build_Tran_Grid_Columns
    // returned before it.
    Arrange_Grid_Columns(DesignGrid, m_source, m_query.get(), places.shown, places.columns);
    designGridReady(box);
    gridButtons(true);
}

// Saves a design as a whole or not at all. The callback fetches its tables through DM_TABLES(), so
// the module is registered before the callback runs; if none exists, one is made for this call
// alone.
bool TFrmDesignScreen::writeDesign(const std::function<void()>& stageAll) {
    std::unique_ptr<TDM_TABLES> own;
    TDM_TABLES* tables = DM_TABLES();
    if (!tables) {
        own = std::make_unique<TDM_TABLES>();
        tables = own.get();
    }
    // Drops anything an earlier attempt left staged, so that it cannot be posted with this design.
    tables->Cancel_Design();
    QString error;
    try {
        Set_DM_TABLES(tables);
        stageAll();
        // Reached only when everything was staged. If the third of four panels throws, the first
        // two are dropped with it.
        tables->Post_Design();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        tables->Cancel_Design();
    }
    // The module made for this call is destroyed on return, so the global pointer must not go on
    // pointing at it.
    if (own)
        Set_DM_TABLES(nullptr);
    if (!error.isEmpty()) {
        // The transaction has ended: nothing of the design was written.
        Show_Msg(QStringLiteral("not Post or filter:") + error);
        return false;
    }
    return true;
}

void TFrmDesignScreen::BtConfirmGrIDDesignClick() {
    const bool ok = writeDesign([this] {
        TDM_TABLES& t = *DM_TABLES();
        // A control grid has no separate controls panel, hence the nullptr where the other
        // branches pass Pn3. Its colour and height settings come from the shared state that the
        // dialog changed.
        if (m_ctrlGrid) {
            for (QWidget* b : Designed_Boxes())
                Save_Design_Panel(b, t);
            const ScreenBuildState& state = screenBuildState();
            const CtrlGridSettings settings{state.grdColorTbl, state.grdColorFld, state.grdPanelHeight};
            Save_Grid_Layout(m_gridKind, MyCtrlGrid_To_Design, Pn1, nullptr, t, &settings);
            return;
        }
        if (QWidget* box = Design_Scroll_Box(Pn3))
            Save_Design_Panel(box, t);
        if (m_values) {
            Save_Tran_Grid_Layout(m_gridKind, DesignGrid, Pn1, Pn3, t);
            return;
        }
        // Just an ordinary grid stores its columns in a step of their own; the other two branches
        // have returned by now.
        Save_Grid_Columns(m_gridKind, DesignGrid, t);
        Save_Grid_Layout(m_gridKind, DesignGrid, Pn1, Pn3, t);
    });
    // After a failed save the design stays open with all its changes, so the user can try again or
    // cancel.
    if (!ok)
        return;
    // May only happen after the save, because the writers read the live controls that this
    // deletes.
    clearGridDesign();
    Pn1->hide();
    Pn3->hide();
    gridButtons(false);
    // A design opened with a given statement was asked for by a caller, so the window closes as
    // accepted and skips the refresh below.
    if (Sql_text_for_design.size() >= 6) {
        accept();
        return;
    }
    if (Tdm_Kind* kinds = dm_Kind())
        kinds->RefreshQryKind();
}

// Dropping the working copy is enough, since a design is not written before it is confirmed.
void TFrmDesignScreen::BtCancelGrIDDesignClick() {
    clearGridDesign();
    Pn1->hide();
    Pn3->hide();
    gridButtons(false);
}

void TFrmDesignScreen::BtDesignDetailsClick() {
    if (m_values) {
        if (!m_query)
            return;
        // The line the design grid stands on, or a new one when the table has none.
        TranLine line{1, QString(), New_Packed_Record()};
        if (m_query->Active() && !m_query->IsEmpty()) {
            // Rows count from 0 and records from 1: row 4 in the grid is record 5. Without a
            // current cell the first record is taken.
            const QModelIndex current = DesignGrid ? DesignGrid->currentIndex() : QModelIndex();
            m_query->setRecNo(current.isValid() ? current.row() + 1 : 1);
            line = {int(m_query->FieldByName(QStringLiteral("LINEID")).AsInteger()),
                    m_query->FieldByName(QStringLiteral("DESCRIPTION")).AsString(),
                    m_query->FieldByName(QStringLiteral("DATA")).AsStringAscii()};
        }
        m_detailKind = Get_Tran_Detail_Kind(TheTABLEID);
        m_details = true;
        Pn1->hide();
        Pn3->hide();
        TblDef table;
        Read_Tbl_Def(TheTABLEID, table);
        Build_Tran_Line_Panel(Pn2, m_detailKind, table.LANG_DIRECTION.trimmed(), line, true, m_code, m_data);
        // m_details is already true here, so these are the boxes of the details form and not those
        // of the hidden grid.
        for (QWidget* b : Designed_Boxes())
            Set_Design_Drag(b, m_dragMode ? DesignDrag::Move : DesignDrag::Size);
        detailsButtons(true);
        return;
    }
    TQZRZQQuery& obj = *Dm_Values()->QryObjDef;
    m_detailKind = 0;
    // Stops at the first matching object with a kind other than 0; a match whose kind is 0 is
    // passed over. The cursor has then moved one row past the match, so obj must not be read for
    // it afterwards.
    for (obj.First(); !obj.Eof() && !m_detailKind; obj.Next())
        if (obj.FieldByName(QStringLiteral("MAIN_CODE")).AsInteger() == 2 &&
            obj.FieldByName(QStringLiteral("DATA_TYPE")).AsInteger() == 0)
            m_detailKind = int(obj.FieldByName(QStringLiteral("DATA_INPUT_DEF_CODE_D")).AsInteger());
    // With no detail kind nothing has been hidden yet, and the grid design simply stays on screen.
    if (!m_detailKind || !m_query)
        return;
    m_details = true;
    Pn1->hide();
    Pn3->hide();
    dm_Kind()->ExecQryKind(m_detailKind);
    Pn2->show();
    QWidget* box = Make_Design_Scroll_Box(Pn2, false);
    Build_Kind_Ctrls(m_detailKind, m_query.get(), true, false, box);
    const int objectType = int(Dm_Values()->QryTblDef->FieldByName(QStringLiteral("OBJECTTYPE")).AsInteger());
    Build_Detail_Pages(objectType, m_query.get(), MyPage, true, false, true, m_detailKind, Pn2);
    // The scroll box was created in Pn2 after MyPage and would otherwise lie on top of it.
    MyPage->raise();
    for (QWidget* b : Designed_Boxes())
        Set_Design_Drag(b, m_dragMode ? DesignDrag::Move : DesignDrag::Size);
    detailsButtons(true);
}

// Can be called with no details design open, as both design commands do. It does not reset
// m_details or show the grid again; that is left to the caller.
void TFrmDesignScreen::endDetailsDesign() {
    Pn2->hide();
    MyPage->hide();
    while (MyPage->count() > 0) {
        QWidget* page = MyPage->widget(MyPage->count() - 1);
        // removeTab only takes the page out of the page control and does not delete it, so the
        // page is deleted by hand. Going from the end keeps the remaining indexes valid.
        MyPage->removeTab(MyPage->count() - 1);
        delete page;
    }
    Free_Info_List(m_code);
    Free_Info_List(m_data);
    if (QWidget* box = Design_Scroll_Box(Pn2))
        delete box;
    detailsButtons(false);
}

void TFrmDesignScreen::BtConfirmDetailsDesignClick() {
    const bool ok = writeDesign([this] {
        TDM_TABLES& t = *DM_TABLES();
        for (QWidget* b : Designed_Boxes())
            Save_Design_Panel(b, t);
        if (m_values)
            Save_Tran_Form_Layout(m_detailKind, Pn2, t);
        else
            Save_Details_Layout(m_detailKind, Pn2, MyPage, t);
    });
    if (!ok)
        return;
    // The save is done, so cancelling now just means closing the form and going back to the grid
    // design. Called any earlier, it would delete the controls the save reads.
    BtCancelDesignUpdateClick();
    if (Tdm_Kind* kinds = dm_Kind())
        kinds->RefreshQryKind();
}

// Returns to the grid design that was only hidden, with its unsaved changes intact.
// gridButtons(true) is needed to enable what detailsButtons(true) had locked.
void TFrmDesignScreen::BtCancelDesignUpdateClick() {
    endDetailsDesign();
    m_details = false;
    Pn1->show();
    Pn3->show();
    gridButtons(true);
}

// The caption names the mode in force, not the one a click leads to. The mode also applies to
// designs opened later, which read m_dragMode when they are built.
void TFrmDesignScreen::BtDragResizeClick() {
    m_dragMode = !m_dragMode;
    BtDragResize->setText(m_dragMode ? QStringLiteral("Drag Mode") : QStringLiteral("Resize Mode"));
    for (QWidget* b : Designed_Boxes())
        Set_Design_Drag(b, m_dragMode ? DesignDrag::Move : DesignDrag::Size);
}

// Takes the steps straight from the spin boxes, so a step changed a moment ago applies at once to
// every box on screen.
void TFrmDesignScreen::Bt_AllignClick() {
    for (QWidget* b : Designed_Boxes())
        Snap_Design_Panel(b, UD_H_GRID->value(), UD_V_Grid->value());
}

void Install_Designer() {
    Design_Click_Hook() = Open_Design_Dialog;
    Design_Screen_Hook() = [](int tableId, int kind, const QString& sql) {
        // Registered for as long as the window lives, so writeDesign finds it and does not make
        // its own. The inner block destroys the form first, then the global pointer is cleared,
        // and the module itself goes last.
        TDM_TABLES tables;
        Set_DM_TABLES(&tables);
        {
            TFrmDesignScreen form;
            form.TheTABLEID = tableId;
            // The second hook argument becomes the database number of the design's query.
            form.Db_Id = kind;
            form.Sql_text_for_design = sql;
            Show_Modal(&form);
        }
        Set_DM_TABLES(nullptr);
    };
}

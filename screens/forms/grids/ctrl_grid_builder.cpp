/*
 * Turns a table's grid kind into a control grid, or into the design mock-up of one. At run time
 * Build_CtrlGrid_Sql_API finds the kind, places the grid, has Build_Ctrl_Grid register the query
 * and fill the row panel, and opens the query last. In design, Layout_Ctrl_Grid_Design makes the
 * row panel that Build_Ctrl_Grid_Design then looks up and fills. The layout functions work from
 * the kind last loaded through dm_Kind(), so the right kind has to be current before they run. The
 * query's Tag links the data source and the widgets to the registration.
 */
#include "screens/forms/grids/ctrl_grid_builder.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/error_words.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "screens/data/data_modules.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/query/calc_fields.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

namespace {
void tagAll(int tag, QueryTableModel* dataSource, TDBCtrlGrid* grid) {
    Set_Object_Tag(dataSource, tag);
    Set_Object_Tag(grid, tag);
}

// A build registers the query anew, with the grid kind's row colour rule.
TTblObject& registerCtrlGrid(TQZRZQQuery* query, int tableId, int gridKind, QueryTableModel* dataSource) {
    // The old registration goes first, so a rebuild for another table or kind starts from a new
    // entry.
    Free_Tbl_Object(*query);
    TTblObject& entry = Register_Tbl_Qry(*query, tableId);
    entry.Grd_KindId = gridKind;
    Tdm_Kind* kinds = dm_Kind();
    kinds->ExecQryKind(gridKind);
    // Without a row for the kind, the entry keeps the colour values it had from its registration.
    if (!kinds->QryKind->IsEmpty()) {
        entry.Color_Fld = kinds->QryKind->FieldByName(QStringLiteral("GRD_COLOR_FLD")).AsString().trimmed();
        entry.Color_Tbl = int(kinds->QryKind->FieldByName(QStringLiteral("GRD_COLOR_TBL")).AsInteger());
    }
    // Has to follow the block above, as it judges the colour field just stored.
    entry.Color_Fld_Is_boolean = Is_Bool_Field(entry.Color_Fld, gridKind);
    entry.DataCtrl_Obj.Dts = dataSource;
    return entry;
}
} // namespace

QWidget* Ctrl_Grid_Row_Panel(QWidget* ctrlGridPanel) {
    // A "Row_Panel" nested deeper in the panel is not taken; a null panel gives null.
    return ctrlGridPanel
               ? ctrlGridPanel->findChild<QWidget*>(QStringLiteral("Row_Panel"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void Layout_Ctrl_Grid_Design(QWidget* ctrlGridPanel) {
    QWidget* row = Ctrl_Grid_Row_Panel(ctrlGridPanel);
    if (!row) {
        // Made only once: a repeated layout finds this panel again by its name. The grid panel
        // owns it as its parent.
        row = new QWidget(ctrlGridPanel);
        row->setObjectName(QStringLiteral("Row_Panel"));
    }
    Place_By_Grid_Numbers(ctrlGridPanel, 0);
    ctrlGridPanel->setVisible(true);
    // The width is that of the panel after its placing above. A kind height of 0 or less still
    // gives a row 1 pixel high.
    row->resize(ctrlGridPanel->width(), qMax(1, Kind_Layout_Value("GRD_PANEL_HEIGHT")));
    Set_Ctrl_Align(row, KindAlign::Top);
    row->show();
}

bool Build_Ctrl_Grid_Design(QWidget* ctrlGridPanel, int gridKind, const QString& extraText,
                            QVariantList& values, bool keepSql, int tableId, QueryTableModel* dataSource,
                            TQZRZQQuery* query) {
    registerCtrlGrid(query, tableId, gridKind, dataSource);
    // Null if the layout has not made the row yet; the query is then still registered and built,
    // but no controls are placed.
    QWidget* row = Ctrl_Grid_Row_Panel(ctrlGridPanel);
    // The panels carry the number too: the design dialogs find the grid kind by it.
    const auto tagAll = [&](int tag) {
        for (QObject* o : std::initializer_list<QObject*>{dataSource, ctrlGridPanel, row})
            if (o)
                Set_Object_Tag(o, tag);
    };
    tagAll(query->Tag);
    query->Close();
    if (!BuildSqlTable(*query, tableId, keepSql, extraText, values)) {
        // The tags go back to 0 along with the registration, so that no panel carries the number
        // of an entry taken back.
        Rollback_Tbl_Registration(*query);
        tagAll(0);
        return false;
    }
    Tdm_Kind* kinds = dm_Kind();
    // Loaded again after the SQL build, so the settings below come from this kind's row whatever
    // the build left current.
    kinds->ExecQryKind(gridKind);
    ScreenBuildState& state = screenBuildState();
    if (!kinds->QryKind->IsEmpty()) {
        state.grdColorTbl = int(kinds->QryKind->FieldByName(QStringLiteral("GRD_COLOR_TBL")).AsInteger());
        state.grdColorFld = kinds->QryKind->FieldByName(QStringLiteral("GRD_COLOR_FLD")).AsString().trimmed();
        state.grdPanelHeight =
            int(kinds->QryKind->FieldByName(QStringLiteral("GRD_PANEL_HEIGHT")).AsInteger());
    }
    if (row) {
        QWidget* box = Make_Design_Scroll_Box(row, true);
        Build_Kind_Ctrls(gridKind, query, true, false, box);
    }
    return true;
}

void Layout_Ctrl_Grid(TDBCtrlGrid* grid, QWidget* panel) {
    if (panel && grid->parentWidget() != panel)
        grid->setParent(panel);
    Place_By_Grid_Numbers(grid, 5);
    // Qt hides a widget that gets a new parent, so it has to be shown again here.
    grid->setVisible(true);
    if (const int panelHeight = Kind_Layout_Value("GRD_PANEL_HEIGHT"); panelHeight > 0) {
        grid->setPanelHeight(panelHeight);
        // Whole panels only: a grid 430 high with panels of 100 gets 4 rows, and 30 pixels stay
        // over.
        grid->setRowCount(grid->height() / panelHeight);
    }
}

bool Build_Ctrl_Grid(TDBCtrlGrid* grid, QWidget* /*panel*/, int gridKind, const QString& extraText,
                     QVariantList& values, bool keepSql, int tableId, QueryTableModel* dataSource,
                     TQZRZQQuery* query) {
    TTblObject& entry = registerCtrlGrid(query, tableId, gridKind, dataSource);
    entry.DataCtrl_Obj.DbCtrlGrid = grid;
    tagAll(query->Tag, dataSource, grid);
    query->Close();
    grid->setDataSet(query);
    if (!BuildSqlTable(*query, tableId, keepSql, extraText, values)) {
        Rollback_Tbl_Registration(*query);
        tagAll(0, dataSource, grid);
        return false;
    }
    // The controls of the previous build go only once the new SQL is built; a failed build leaves
    // them on the row panel.
    Free_Child_Ctrls(grid->Panel());
    Build_Kind_Ctrls(gridKind, query, false, false, grid->Panel());
    grid->setAutoFillBackground(true);
    // The handler keeps the host pointer found now, so the host has to live as long as the grid
    // paints its panels.
    if (TFrmManagScreen* host = FrmManagScreen())
        grid->OnPaintPanel = [host](TDBCtrlGrid& g, int index, QPainter& painter) {
            host->MyDBCtrlGridPaintPanel(g, index, painter);
        };
    return true;
}

bool Build_CtrlGrid_Sql_API(TDBCtrlGrid* grid, QWidget* panel, TQZRZQQuery* query, bool useQbf,
                            const QString& description, const QString& extraText, QVariantList& values,
                            int tableId, bool keepSql, QueryTableModel* dataSource) {
    // A negative kind has already been reported to the user by Start_Screen_Build.
    const int gridKind = Start_Screen_Build(tableId);
    if (gridKind < 0)
        return false;
    // Laid out before the controls are made, so that a right-to-left row mirrors over its final width.
    dm_Kind()->ExecQryKind(gridKind);
    Layout_Form_Panel(panel);
    Layout_Ctrl_Grid(grid, panel);
    if (!Build_Ctrl_Grid(grid, panel, gridKind, extraText, values, keepSql, tableId, dataSource, query))
        return false;
    query->setSqlText(query->sqlText() + QStringLiteral("/*O_") + description + QStringLiteral("_O*/"));
    Show_Panel_And_Ctrl(panel, grid);
    // The range dialog narrows the query when confirmed; the build goes on either way.
    if (useQbf && Has_Table_Qbf(tableId) && Qbf_Range_Step())
        Qbf_Range_Step()(*query, tableId, false);
    try {
        query->Open();
    } catch (const std::exception& e) {
        // The statement goes to the log; the user reads which table failed and why.
        Write_Log(QStringLiteral("Table #") + QString::number(tableId) + QStringLiteral(", Sql Error on:") +
                      query->sqlText(),
                  QStringLiteral("DebugSQL"));
        Show_Msg(QStringLiteral("Table #") + QString::number(tableId) + QStringLiteral(", Message :") +
                 User_Error_Text(e));
        return false;
    }
    Apply_Screen_Direction({panel, grid});
    // Build_Kind_Ctrls has synchronised these controls once, but with the query still closed; this
    // repeats it with the query open.
    Sync_Check_Radio_Ctrls(grid->Panel());
    return true;
}

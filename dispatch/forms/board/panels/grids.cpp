#include "dispatch/forms/board/panels/grids.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/ctrl_grid_builder.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/grid_row_link.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTableView>

namespace {

void clearChildren(QWidget* panel) {
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
}

} // namespace

BoardGrids::BoardGrids(QWidget* board) : m_board(board) {}

bool BoardGrids::buildPair(int tableId, const QVariantList& values, const BoardGridPair& pair) {
    QTableView* grid = pair.grid;
    // The shadow is built first, so that it carries the statement and the fields of the view; it is
    // closed until the first refresh opens it.
    QVariantList shadowValues = values;
    QueryTableModel shadowSource(pair.shadow);
    Build_GrID_Sql_API(grid, pair.topPanel, pair.bottomPanel, true, false, QString(), QString(), shadowValues,
                       tableId, false, &shadowSource, pair.shadow);
    if (pair.bottomPanel)
        clearChildren(pair.bottomPanel);
    pair.shadow->Close();
    grid->setModel(nullptr);
    if (TTblObject* entry = Find_Tbl_Object(pair.shadow->Tag))
        entry->DataCtrl_Obj.Dts = nullptr;

    Free_Tbl_Qry(pair.visible);
    pair.visible = new TQZRZQQuery(m_board);
    pair.isCtrlGrid = Is_Ctrl_Grid_Tbl(tableId);
    QVariantList visibleValues = values;
    QObject::disconnect(grid, &QTableView::doubleClicked, m_board, nullptr);
    const bool built = pair.isCtrlGrid ? buildCtrlGrid(tableId, visibleValues, pair)
                                       : buildPlainGrid(tableId, visibleValues, pair);
    // The builders place the panels and grids by the definition's numbers; on the board its own
    // layouts place them, and a definition's alignment would lay the grid over the panels around it.
    for (QWidget* w :
         {pair.topPanel, pair.bottomPanel, static_cast<QWidget*>(grid), static_cast<QWidget*>(pair.ctrlGrid)})
        if (w)
            Set_Ctrl_Align(w, KindAlign::None);
    for (QWidget* w : {pair.topPanel->parentWidget(), pair.topPanel})
        if (w && w->layout())
            w->layout()->invalidate();
    return built;
}

bool BoardGrids::buildPlainGrid(int tableId, QVariantList& values, const BoardGridPair& pair) {
    QTableView* grid = pair.grid;
    if (pair.ctrlGrid)
        pair.ctrlGrid->hide();
    grid->show();
    auto* source = new QueryTableModel(pair.visible, grid);
    const bool built = Build_GrID_Sql_API(grid, pair.topPanel, pair.bottomPanel, true, false, QString(),
                                          QString(), values, tableId, false, source, pair.visible);
    Link_Grid_Row(grid);
    if (pair.dblClick)
        QObject::connect(grid, &QTableView::doubleClicked, m_board,
                         [click = pair.dblClick] { guarded("GRIDDblClick", click); });
    return built;
}

bool BoardGrids::buildCtrlGrid(int tableId, QVariantList& values, const BoardGridPair& pair) {
    QTableView* grid = pair.grid;
    grid->hide();
    if (pair.bottomPanel)
        pair.bottomPanel->hide();
    if (!pair.ctrlGrid) {
        pair.ctrlGrid = new TDBCtrlGrid(pair.topPanel);
        pair.ctrlGrid->setObjectName(QString::fromLatin1(pair.ctrlGridName));
    }
    TDBCtrlGrid* ctrl = pair.ctrlGrid;
    m_ctrlGridDblClick.insert(ctrl, pair.dblClick);
    auto* source = new QueryTableModel(pair.visible, ctrl);
    const bool built = Build_CtrlGrid_Sql_API(ctrl, pair.topPanel, pair.visible, false, QString(), QString(),
                                              values, tableId, false, source);
    if (auto* layout = qobject_cast<QBoxLayout*>(pair.topPanel->layout());
        layout && layout->indexOf(ctrl) < 0)
        layout->insertWidget(0, ctrl, 1);
    ctrl->show();
    // The current row stands out in the highlight colour; the row colours of the view paint over it.
    ctrl->OnPaintPanel = [rowColours = ctrl->OnPaintPanel](TDBCtrlGrid& g, int index, QPainter& painter) {
        if (index >= 0 && index == g.PanelIndex())
            painter.fillRect(QRect(0, 0, g.PanelWidth(), g.PanelHeight()),
                             g.palette().color(QPalette::Highlight));
        if (rowColours)
            rowColours(g, index, painter);
    };
    watchCtrlGrid(ctrl);
    return built;
}

void BoardGrids::watchCtrlGrid(TDBCtrlGrid* grid) {
    grid->installEventFilter(m_board);
    grid->Panel()->installEventFilter(m_board);
    for (QWidget* w : grid->Panel()->findChildren<QWidget*>())
        w->installEventFilter(m_board);
}

void BoardGrids::exchange(const BoardGridPair& pair) {
    if (pair.isCtrlGrid && pair.ctrlGrid)
        exchangeCtrl(pair.visible, pair.shadow, pair.ctrlGrid);
    else
        exchangePlain(pair.visible, pair.shadow, pair.grid);
}

void BoardGrids::exchangePlain(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, QTableView* grid) {
    auto* oldSource = qobject_cast<QueryTableModel*>(grid->model());
    // The grid keeps its columns, their titles, widths and hidden ones.
    QList<int> widths;
    QList<bool> hidden;
    for (int c = 0; oldSource && c < oldSource->columnCount(); ++c) {
        widths << grid->columnWidth(c);
        hidden << grid->isColumnHidden(c);
    }
    std::swap(visible, shadow);
    auto* source = new QueryTableModel(visible, grid);
    if (oldSource) {
        source->setColumns(oldSource->columns());
        for (int c = 0; c < oldSource->columnCount(); ++c)
            source->setHeaderData(c, Qt::Horizontal, oldSource->headerData(c, Qt::Horizontal));
    }
    grid->setUpdatesEnabled(false);
    grid->setModel(source);
    for (int c = 0; c < widths.size(); ++c) {
        grid->setColumnWidth(c, widths[c]);
        grid->setColumnHidden(c, hidden[c]);
    }
    grid->setUpdatesEnabled(true);
    delete oldSource;
    Link_Grid_Row(grid);
    // The screen registry follows the grid to its new query.
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        entry->DataCtrl_Obj.Dts = source;
        entry->DataCtrl_Obj.DbGrid = grid;
    }
    if (TTblObject* entry = Find_Tbl_Object(shadow->Tag))
        entry->DataCtrl_Obj.Dts = nullptr;
    visible->AfterScroll = std::move(shadow->AfterScroll);
    shadow->AfterScroll = nullptr;
}

void BoardGrids::exchangeCtrl(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, TDBCtrlGrid* grid) {
    // What the panel grid's build registered with its query (grid kind, row colour rule) follows the
    // grid to the other query of the pair.
    int kind = 0, colorTbl = 0;
    QString colorFld;
    bool colorIsBool = false;
    QPointer<QObject> oldSource;
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        kind = entry->Grd_KindId;
        colorTbl = entry->Color_Tbl;
        colorFld = entry->Color_Fld;
        colorIsBool = entry->Color_Fld_Is_boolean;
        oldSource = entry->DataCtrl_Obj.Dts;
        entry->DataCtrl_Obj.Dts = nullptr;
        entry->DataCtrl_Obj.DbCtrlGrid = nullptr;
    }
    std::swap(visible, shadow);
    grid->setUpdatesEnabled(false);
    // The row panel's controls are bound to their query: they are made again over the new one, and the
    // old query leaves the screen with none, so the worker never reaches a control. The screen being
    // built elsewhere keeps what it has recorded.
    const ScreenBuildState kept = screenBuildState();
    Free_Child_Ctrls(grid->Panel());
    auto* source = new QueryTableModel(visible, grid);
    if (TTblObject* entry = Find_Tbl_Object(visible->Tag)) {
        entry->Grd_KindId = kind;
        entry->Color_Tbl = colorTbl;
        entry->Color_Fld = colorFld;
        entry->Color_Fld_Is_boolean = colorIsBool;
        entry->DataCtrl_Obj.Dts = source;
        entry->DataCtrl_Obj.DbCtrlGrid = grid;
    }
    Set_Object_Tag(grid, visible->Tag);
    Set_Object_Tag(source, visible->Tag);
    Build_Kind_Ctrls(kind, visible, false, false, grid->Panel());
    screenBuildState() = kept;
    grid->setDataSet(visible);
    Sync_Check_Radio_Ctrls(grid->Panel());
    grid->setUpdatesEnabled(true);
    delete oldSource.data();
    watchCtrlGrid(grid);
    visible->AfterScroll = std::move(shadow->AfterScroll);
    shadow->AfterScroll = nullptr;
}

QAction* Add_Board_Popup_Item(QObject* board, QMenu* menu, const char* name, const QString& text,
                              std::function<void()> run) {
    QAction* a = menu->addAction(Translate_Word(text));
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, board, [name, run] { guarded(name, run); });
    return a;
}

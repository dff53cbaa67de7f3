/*
 * Shows companies, plants, units and terminals as a tree, and beside it either a grid of silos or
 * the detail panel of one record. Selecting a node runs Do_Enter, which closes the open views and
 * opens what the node's kind calls for; the buttons then act on the query left open. Node_TYPE_Str
 * gives a node's kind, while its record number is read back from its caption, so both must be
 * right for a node to work. Grid and details share Myquery, MyDSource and TheTblDefNo, so the
 * views are closed before the query is replaced.
 */
#include "masterdata/forms/plants/plant_tree_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/values/definition_reads.h"
#include "masterdata/forms/plants/tree_dialogs.h"
#include "masterdata/plants/plant_tree.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/dialogs/column_entry.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/records/frm_data.h"
#include "screens/query/table_sql.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

TXQ_PIC_BTN* picButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new TXQ_PIC_BTN(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(caption));
    return b;
}

// Sets the node itself and then, by recursion, everything below it, so a collapsed branch does not
// spring back open in full when it is next expanded.
void setExpandedAll(QTreeWidgetItem* node, bool expanded) {
    node->setExpanded(expanded);
    for (int i = 0; i < node->childCount(); ++i)
        setExpandedAll(node->child(i), expanded);
}

// The number lives only in the caption built by Tree_Node_Caption; changing a record node's text
// changes which record it stands for. A null node gives 0, which lets callers pass a parent
// without checking it.
int captionNumber(const QTreeWidgetItem* node) {
    return node ? Tree_Node_Number(node->text(0)) : 0;
}

// The plant above a folder inside a unit or terminal: node -> unit or terminal -> its folder -> plant.
int plantAbove(const QTreeWidgetItem* node) {
    // From a unit's Details node the steps are the unit, the units folder, then the plant, whose
    // caption gives the number. A missing level ends in 0, but node itself must not be null.
    const QTreeWidgetItem* p = node->parent();
    p = p ? p->parent() : nullptr;
    return captionNumber(p ? p->parent() : nullptr);
}

// Any answer other than Yes counts as a refusal. The question is translated here, so callers pass
// the untranslated text.
bool yes(const QString& question) {
    return appContext().sink().ask(Translate_Word(question), MessageSink::Yes | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Yes;
}

} // namespace

// Builds the widgets once, hides the views and fills the tree last, when the buttons, panels and
// query that a node selection works on already exist.
TFrm_Tree::TFrm_Tree(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Tree"));
    setWindowTitle(QStringLiteral("System Tree"));
    // Closing the window destroys the form, which is why the grid and the query are released in
    // the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);

    TvMainTree = Make_Named<QTreeWidget>(this, "TvMainTree");
    TvMainTree->setHeaderHidden(true);
    TvMainTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TvMainTree->setContextMenuPolicy(Qt::CustomContextMenu);
    TvMainTree->installEventFilter(this);
    PMRightClick = Make_Named<QMenu>(this, "PMRightClick");
    MnNew = PMRightClick->addAction(QStringLiteral("New"));
    MnNew->setObjectName(QStringLiteral("MnNew"));
    MnDelete = PMRightClick->addAction(QStringLiteral("Delete"));
    MnDelete->setObjectName(QStringLiteral("MnDelete"));
    // Nothing is selected yet; Do_Enter sets this again for each node it is given.
    MnDelete->setEnabled(false);

    MyPanel = Make_Named<QWidget>(this, "MyPanel");
    MyAddPanel = Make_Named<QWidget>(MyPanel, "MyAddPanel");
    // The grid exists only while silos are listed: showSiloGrid makes it and closeGridView deletes
    // it.
    MyGrid = nullptr;
    MyDetPanel = Make_Named<QWidget>(this, "MyDetPanel");
    MyDetPanel->setMinimumSize(420, 300);
    // The screen engine puts the pages on the detail panel.
    MyPage = Make_Named<QTabWidget>(MyDetPanel, "MyPage");

    btn_exit = picButton(this, "btn_exit", "Exit");
    btupdate = picButton(this, "btupdate", "Update");
    btclose = picButton(this, "btclose", "Close");
    btnew = picButton(this, "btnew", "New");
    Btdata = picButton(this, "Btdata", "Data");
    bt_del = picButton(this, "bt_del", "Delete");
    btn_geo_fences = picButton(this, "btn_geo_fences", "Geo Fences");
    btconfirm = picButton(this, "btconfirm", "Confirm");
    Btcancel = picButton(this, "Btcancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);

    auto* views = new QVBoxLayout;
    views->addWidget(MyPanel, 1);
    views->addWidget(MyDetPanel, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(TvMainTree, 1);
    body->addLayout(views, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {btupdate, btclose, btnew, Btdata, bt_del, btn_geo_fences, btconfirm, Btcancel, btn_exit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    lay->addWidget(StatusBar1);
    resize(900, 600);

    btn_exit->OnClick = [this](QObject*) { close(); };
    btupdate->OnClick = [this](QObject*) { updateClick(); };
    btclose->OnClick = [this](QObject*) { closeClick(); };
    btnew->OnClick = [this](QObject*) { Insert_New_Node(TvMainTree->currentItem()); };
    Btdata->OnClick = [this](QObject*) { dataClick(); };
    bt_del->OnClick = [this](QObject*) { deleteSiloClick(); };
    btn_geo_fences->OnClick = [this](QObject*) { geoFencesClick(); };
    // A double click on the picture opens the geo-fences as a click does.
    btn_geo_fences->OnDblClick = [this](QObject*) { geoFencesClick(); };
    // The form's event filter is what turns a left double click on this button into the OnDblClick
    // call.
    btn_geo_fences->installEventFilter(this);
    btconfirm->OnClick = [this](QObject*) { confirmClick(); };
    Btcancel->OnClick = [this](QObject*) { cancelClick(); };
    connect(MnNew, &QAction::triggered, this, [this] {
        guarded("TFrm_Tree.New1Click", [this] { Insert_New_Node(TvMainTree->currentItem()); });
    });
    connect(MnDelete, &QAction::triggered, this, [this] {
        guarded("TFrm_Tree.Delete1Click", [this] { Delete_Tree_Node(TvMainTree->currentItem()); });
    });
    // An item view reports the position in viewport coordinates, so it is mapped through the
    // viewport and not through the tree widget.
    connect(TvMainTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PMRightClick->popup(TvMainTree->viewport()->mapToGlobal(pos)); });
    // Fires for mouse, keyboard and setCurrentItem alike, so a node made current in code opens its
    // view too. The item is null when the tree is left without a current one.
    connect(TvMainTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        guarded("TFrm_Tree.TvMainTreeChange", [this, current] {
            if (current)
                Do_Enter(current, false);
        });
    });

    MyPanel->hide();
    MyAddPanel->hide();
    MyDetPanel->hide();
    MyPage->hide();
    btn_geo_fences->hide();
    enableButtons(false, false, false);
    Myquery = new TQZRZQQuery(this);
    MyDSource = new QueryTableModel(Myquery, this);
    guarded("TFrm_Tree.FormCreate", [this] {
        Set_Form_Location(this, QStringLiteral("M"));
        Create_Tree();
    });
}

// The grid goes first, so no view is still reading the model when the query under it is closed.
// The query and the model are children of the form, which deletes them afterwards.
TFrm_Tree::~TFrm_Tree() {
    guarded("TFrm_Tree.FormClose", [this] {
        delete MyGrid;
        MyGrid = nullptr;
        if (Myquery)
            Close_Tbl_Qry(*Myquery);
    });
}

// A node without an entry gives -1 instead of a default value that could be taken for a real kind.
int TFrm_Tree::Node_Kind(const QTreeWidgetItem* node) const {
    return Node_TYPE_Str.value(node, -1);
}

// Every node has to be made here, because this is where its kind is recorded; without that entry
// it could not be opened, extended or deleted by kind. A null parent makes a top-level node.
QTreeWidgetItem* TFrm_Tree::addNode(QTreeWidgetItem* parent, const QString& caption, int kind) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TvMainTree);
    node->setText(0, caption);
    const QStyle::StandardPixmap icon = kind == TreeKind::Root  ? QStyle::SP_ComputerIcon
                                        : Is_Details_Kind(kind) ? QStyle::SP_FileIcon
                                                                : QStyle::SP_DirIcon;
    node->setIcon(0, style()->standardIcon(icon));
    Node_TYPE_Str.insert(node, kind);
    return node;
}

// Needs the Companies folder to be the root's first child. The order of the two children is relied
// on as well: Create_Tree takes child 1 as the folder for the plants.
QTreeWidgetItem* TFrm_Tree::addCompany(int number, const QString& name) {
    QTreeWidgetItem* companies = RootNode->child(0);
    QTreeWidgetItem* company = addNode(companies, Tree_Node_Caption(number, name), TreeKind::Company);
    addNode(company, Translate_Word(QStringLiteral("Details")), TreeKind::CompanyDetails);
    addNode(company, Translate_Word(QStringLiteral("Branches")), TreeKind::Plants);
    return company;
}

// The child order is fixed: Details 0, terminals 1, units 2, physical silos 3. Create_Tree picks
// the folders by these positions, so a folder put in between would send units or terminals to the
// wrong place. justAdded only selects the word looked up for the silo folder; its kind is the same
// either way.
QTreeWidgetItem* TFrm_Tree::addPlant(QTreeWidgetItem* plantsFolder, int number, const QString& name,
                                     bool justAdded) {
    QTreeWidgetItem* plant = addNode(plantsFolder, Tree_Node_Caption(number, name), TreeKind::Plant);
    addNode(plant, Translate_Word(QStringLiteral("Details")), TreeKind::PlantDetails);
    addNode(plant, Translate_Word(QStringLiteral("BATCH_TERMINALS")), TreeKind::Terminals);
    addNode(plant, Translate_Word(QStringLiteral("BATCH_UNITS")), TreeKind::Units);
    addNode(plant,
            Translate_Word(justAdded ? QStringLiteral("Phiscal_Silos") : QStringLiteral("Phisical_Silos")),
            TreeKind::PhisSilos);
    return plant;
}

// The silos of a unit get a folder but no nodes of their own; they are listed in the grid when the
// folder is selected. justAdded changes only the folder's caption.
QTreeWidgetItem* TFrm_Tree::addUnit(QTreeWidgetItem* unitsFolder, int number, const QString& name,
                                    bool justAdded) {
    QTreeWidgetItem* unit = addNode(unitsFolder, Tree_Node_Caption(number, name), TreeKind::Unit);
    addNode(unit, Translate_Word(QStringLiteral("Details")), TreeKind::UnitDetails);
    addNode(
        unit,
        Translate_Word(justAdded ? QStringLiteral("Batch_Unit_Silos") : QStringLiteral("BATCH_UNIT_SILOS")),
        TreeKind::BuSilos);
    return unit;
}

QTreeWidgetItem* TFrm_Tree::addTerminal(QTreeWidgetItem* terminalsFolder, int number, const QString& name) {
    QTreeWidgetItem* terminal = addNode(terminalsFolder, Tree_Node_Caption(number, name), TreeKind::Terminal);
    addNode(terminal, Translate_Word(QStringLiteral("Details")), TreeKind::TerminalDetails);
    return terminal;
}

// Expects an empty tree and fills it from the top down, since each level is read by the number of
// the one above. Units and terminals are read by plant number alone, so a plant number has to be
// unique across companies. Silos are not read here but when their folder is selected.
void TFrm_Tree::Create_Tree() {
    RootNode = addNode(nullptr, QStringLiteral("Root"), TreeKind::Root);
    addNode(RootNode, Translate_Word(QStringLiteral("Companies")), TreeKind::Companies);
    for (const TreeRow& company : Read_Tree_Companies()) {
        QTreeWidgetItem* plants = addCompany(company.number, company.name)->child(1);
        for (const TreeRow& plant : Read_Tree_Plants(company.number)) {
            QTreeWidgetItem* node = addPlant(plants, plant.number, plant.name, false);
            for (const TreeRow& unit : Read_Tree_Batch_Units(plant.number))
                addUnit(node->child(2), unit.number, unit.name, false);
            for (const TreeRow& terminal : Read_Tree_Batch_Terminals(plant.number))
                addTerminal(node->child(1), terminal.number, terminal.name);
        }
    }
}

// Gives the number of the node directly above. On the units folder of plant 12 that is 12; on the
// Details of unit 4 it is 4. A null or top-level node gives 0.
int TFrm_Tree::Find_Parent_Code(const QTreeWidgetItem* node) const {
    return node ? captionNumber(node->parent()) : 0;
}

// Handles the double click on the geo-fences button and the tree's keys. Key releases are passed
// on to the base class after they are handled, while a left double click stops here.
bool TFrm_Tree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btn_geo_fences && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The filter sees the event before the button does, so the enabled state has to be checked
        // here.
        if (btn_geo_fences->OnDblClick && btn_geo_fences->isEnabled())
            guarded("TFrm_Tree.btn_geo_fencesDblClick",
                    [this] { btn_geo_fences->OnDblClick(btn_geo_fences); });
        // Consumed even if the handler did not run, because a Qt button otherwise treats a double
        // click as one more press.
        return true;
    }
    if (watched == TvMainTree && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift must be the only modifier: Ctrl+Shift+Enter acts like plain Enter.
        const bool shiftAlone = key->modifiers() == Qt::ShiftModifier;
        guarded("TFrm_Tree.TvMainTreeKeyUp", [&] {
            QTreeWidgetItem* node = TvMainTree->currentItem();
            if (!node)
                return;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Works on the node that is already current, so Enter reloads its view, which
                // selecting it again would not do.
                Do_Enter(node, shiftAlone);
                break;
            case Qt::Key_Escape:
                if (shiftAlone)
                    setExpandedAll(node, false);
                else
                    node->setExpanded(false);
                break;
            case Qt::Key_Insert:
                Insert_New_Node(node);
                break;
            default:
                break;
            }
        });
    }
    return StartedForm<QWidget>::eventFilter(watched, event);
}

// Switches three groups: the row buttons, the Confirm and Cancel pair, and Close. Data and Exit
// are left as they are.
void TFrm_Tree::enableButtons(bool gridButtons, bool editButtons, bool close) {
    for (QPushButton* b : {btupdate, bt_del, btnew})
        b->setEnabled(gridButtons);
    btconfirm->setEnabled(editButtons);
    Btcancel->setEnabled(editButtons);
    btclose->setEnabled(close);
}

// Starts the next table with a fresh query, so no SQL text or fields of the last one remain. The
// model is deleted before the query it reads. Both pointers change, so the views must be closed
// first and nothing may keep the old ones.
void TFrm_Tree::newQuery() {
    if (Myquery)
        Close_Tbl_Qry(*Myquery);
    delete MyDSource;
    delete Myquery;
    Myquery = new TQZRZQQuery(this);
    MyDSource = new QueryTableModel(Myquery, this);
}

// Can be called with no grid open, as deleting a null pointer does nothing. It leaves Myquery
// open; newQuery or the destructor closes it.
void TFrm_Tree::closeGridView() {
    There_Is_GrID = false;
    m_gridKind = -1;
    for (QPushButton* b : {btupdate, bt_del, btnew, btclose})
        b->setEnabled(false);
    MyPanel->hide();
    MyAddPanel->hide();
    Free_Child_Ctrls(MyAddPanel);
    delete MyGrid;
    MyGrid = nullptr;
}

// Serves both ways of leaving the details. With a grid behind them the row buttons come back on,
// otherwise they go off.
void TFrm_Tree::closeDetailView() {
    btconfirm->setEnabled(false);
    Btcancel->setEnabled(false);
    btclose->setEnabled(false);
    for (QPushButton* b : {btupdate, bt_del, btnew})
        b->setEnabled(There_Is_GrID);
    MyDetPanel->hide();
    // Removing a tab does not delete its page in Qt, so each page is deleted here. Taking index 0
    // until the count is 0 avoids skipping pages as the rest move up.
    while (MyPage->count() > 0) {
        QWidget* page = MyPage->widget(0);
        MyPage->removeTab(0);
        delete page;
    }
    MyPage->hide();
    // The page control outlives the panel's controls.
    MyPage->setParent(this);
    Free_Child_Ctrls(MyDetPanel);
    MyPage->setParent(MyDetPanel);
    MyPage->hide();
}

// The grid goes first: it clears There_Is_GrID, and closeDetailView then leaves the row buttons
// disabled.
void TFrm_Tree::closeViews() {
    closeGridView();
    closeDetailView();
}

// Decides by the node's kind what appears beside the tree. Each branch closes the views before
// anything replaces the query. recursive counts only for nodes without a view, where it expands
// the whole branch instead of one level.
void TFrm_Tree::Do_Enter(QTreeWidgetItem* node, bool recursive) {
    // Hidden for every node; only the plant details branch shows it again.
    btn_geo_fences->hide();
    const int kind = Node_Kind(node);
    MnDelete->setEnabled(Is_Deletable_Kind(kind));
    switch (kind) {
    case TreeKind::PhisSilos: {
        closeViews();
        const int plant = Find_Parent_Code(node);
        m_gridPlant = plant;
        // The condition is appended to the table's own SQL, hence the leading AND. For plant 12 it
        // reads " AND PHS_PLANT = 12 order by PHS_NUM".
        showSiloGrid(kind, Tree_View_Tbl(ini::concrete::phisSilosViewTbl),
                     QStringLiteral(" AND PHS_PLANT = %1 order by PHS_NUM").arg(plant));
        break;
    }
    case TreeKind::BuSilos: {
        closeViews();
        // The folder's parent is the unit, and plantAbove climbs on to the plant. Unit 4 of plant
        // 12 gives " AND BUS_BU_NUMBER = 4 AND BUS_PLANT = 12 order by BUS_NUM".
        m_gridUnit = Find_Parent_Code(node);
        m_gridPlant = plantAbove(node);
        showSiloGrid(kind, Tree_View_Tbl(ini::concrete::buSilosViewTbl),
                     QStringLiteral(" AND BUS_BU_NUMBER = %1 AND BUS_PLANT = %2 order by BUS_NUM")
                         .arg(m_gridUnit)
                         .arg(m_gridPlant));
        break;
    }
    case TreeKind::CompanyDetails:
        closeViews();
        showDetails(Tree_View_Tbl(ini::general::companiesViewTbl),
                    QStringLiteral(" AND B_P_NUM = %1 AND B_P_IS_COMPANY = 'T'").arg(Find_Parent_Code(node)));
        break;
    case TreeKind::PlantDetails: {
        closeViews();
        const int plant = Find_Parent_Code(node);
        showDetails(Tree_View_Tbl(ini::general::branchsViewTbl),
                    QStringLiteral(" AND B_P_NUM = %1").arg(plant));
        // The button carries the plant number until geoFencesClick reads it.
        btn_geo_fences->setProperty("Plant", plant);
        btn_geo_fences->show();
        break;
    }
    // A unit is looked up by its number and its plant together, so the number alone does not
    // identify it; terminals work the same way.
    case TreeKind::UnitDetails:
        closeViews();
        showDetails(Tree_View_Tbl(ini::concrete::batchUnitsViewTbl),
                    QStringLiteral(" AND BTU_NUMBER = %1 AND BTU_PLANT = %2")
                        .arg(Find_Parent_Code(node))
                        .arg(plantAbove(node)));
        break;
    case TreeKind::TerminalDetails:
        closeViews();
        showDetails(Tree_View_Tbl(ini::concrete::batchTermViewTbl),
                    QStringLiteral(" AND BTT_NUMBER = %1 AND BTT_PLANT = %2")
                        .arg(Find_Parent_Code(node))
                        .arg(plantAbove(node)));
        break;
    default:
        closeViews();
        if (recursive)
            setExpandedAll(node, true);
        else
            node->setExpanded(true);
        break;
    }
}

// Call it only after closeViews, as newQuery deletes the model a grid would still be using. If the
// build fails, There_Is_GrID stays false and the panels stay hidden, and the next closeGridView
// removes the unused grid.
void TFrm_Tree::showSiloGrid(int kind, int tableId, const QString& condition) {
    TheTblDefNo = tableId;
    newQuery();
    MyGrid = Make_Named<QTableView>(MyPanel, "MyGrid");
    MyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QVariantList values{-1};
    // Set before the builder gets the query, because Update later edits rows through this same
    // query.
    Myquery->RequestLive = true;
    if (!Build_GrID_Sql_API(MyGrid, MyPanel, MyAddPanel, true, false, QString(), condition, values, tableId,
                            false, MyDSource, Myquery))
        return;
    There_Is_GrID = true;
    m_gridKind = kind;
    btconfirm->setEnabled(false);
    Btcancel->setEnabled(false);
    for (QPushButton* b : {btupdate, bt_del, btnew})
        b->setEnabled(true);
    // A button the builder put on the panel names the field definition it runs: ..._<kind>X<field>.
    static const QRegularExpression subTable(QStringLiteral("_(\\d+)X(\\d+)$"));
    // A name ending in "_12X7" gives kind 12 and field 7. Buttons whose names do not end this way
    // are left unconnected.
    for (QPushButton* b : MyAddPanel->findChildren<QPushButton*>()) {
        const QRegularExpressionMatch m = subTable.match(b->objectName());
        if (!m.hasMatch())
            continue;
        const int kindId = m.captured(1).toInt(), fieldId = m.captured(2).toInt();
        // The two ids are copied because they are gone after this pass of the loop; TheTblDefNo
        // and Myquery are read at the time of the click.
        connect(b, &QPushButton::clicked, this, [this, kindId, fieldId] {
            guarded("TFrm_Tree.SubTableClick",
                    [&] { Report_Service().Exec_Sub_Tbl_Btn(kindId, fieldId, TheTblDefNo, Myquery); });
        });
    }
    // Keeps the query on the row selected in the grid, since Update, Delete and Data all read the
    // query's current record. Rows count from 0 and records from 1, so row 0 is record 1. It has
    // to follow the build, because a view has no selection model until a model is set on it.
    connect(MyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && Myquery->Active())
                    Myquery->setRecNo(current.row() + 1);
            });
    MyPanel->show();
    MyAddPanel->show();
}

// Shows a single record, with Confirm and Cancel on and Close off, as there is no grid to go back
// to. If the table cannot be opened, those buttons go off again and the user sees its number.
void TFrm_Tree::showDetails(int tableId, const QString& condition) {
    enableButtons(false, true, false);
    newQuery();
    TheTblDefNo = tableId;
    if (Load_Tbl_Sql_To_Qry(tableId, *Myquery))
        Myquery->setSqlText(Add_Sql_Condition(Myquery->sqlText(), condition));
    if (!Open_Tbl_With_Details(Myquery, MyDSource, MyDetPanel, false, tableId, true, MyPage)) {
        enableButtons(false, false, false);
        Show_Msg(QStringLiteral("Table #") + QString::number(tableId) + QStringLiteral(", Table not found"));
        return;
    }
    Sync_Check_Radio_Ctrls(MyDetPanel);
    for (int i = 0; i < MyPage->count(); ++i)
        Sync_Check_Radio_Ctrls(MyPage->widget(i));
    MyDetPanel->show();
    MyDetPanel->setFocus();
}

// Inserts and deletes are written outside this query, so it is run again to show them. Without a
// grid it does nothing.
void TFrm_Tree::reopenGrid() {
    if (!There_Is_GrID)
        return;
    Myquery->Close();
    Myquery->Open();
}

// Shared by the New button, the menu and the Insert key. The node is the folder that receives the
// new record, and its kind decides the dialog and the table. A unit's silos are added as a range
// of codes in one go, the other kinds one at a time.
void TFrm_Tree::Insert_New_Node(QTreeWidgetItem* node) {
    if (!node)
        return;
    const int kind = Node_Kind(node);
    if (kind == TreeKind::BuSilos) {
        TFrm_Wize_New dialog(this);
        dialog.Pumps_Picture = false;
        dialog.Get_Description = true;
        if (Show_Modal(&dialog) != QDialog::Accepted)
            return;
        Insert_Tree_Bu_Silo_Range(plantAbove(node), Find_Parent_Code(node), dialog.FromCode, dialog.ToCode,
                                  dialog.NewDESCRIPTION);
        reopenGrid();
        return;
    }
    // New on a company's details opens nothing: the node stands for no list of its own.
    if (kind != TreeKind::Companies && kind != TreeKind::Plants && kind != TreeKind::Units &&
        kind != TreeKind::Terminals && kind != TreeKind::PhisSilos)
        return;
    TFrm_New_Tree_Item dialog(this);
    dialog.AnotherKeyPart = false;
    dialog.SelectAnotherKeyPart = false;
    // On the Plants folder this is the company's number; on the units, terminals and physical
    // silos folders it is the plant's.
    const int parentCode = Find_Parent_Code(node);
    // A code that is taken opens the dialog again on what was typed, until a code is written or the
    // user cancels.
    while (Show_Modal(&dialog) == QDialog::Accepted) {
        const int code = dialog.NewCode;
        const QString name = dialog.NewNAME;
        // Inside this switch, continue goes back to the while condition and shows the dialog
        // again, while break leads to the return below. A new case must keep to that, or a refused
        // code would close the dialog.
        switch (kind) {
        case TreeKind::Companies:
            if (!Insert_Tree_Company(code, name))
                continue;
            // Making the new node current runs Do_Enter on it, which closes the open views and
            // expands it. New units and terminals leave the selection where it was.
            TvMainTree->setCurrentItem(addCompany(code, name));
            break;
        case TreeKind::Plants:
            if (!Insert_Tree_Plant(parentCode, code, name))
                continue;
            TvMainTree->setCurrentItem(addPlant(node, code, name, true));
            break;
        case TreeKind::Units:
            if (!Insert_Tree_Batch_Unit(parentCode, code, name))
                continue;
            addUnit(node, code, name, true);
            break;
        case TreeKind::Terminals:
            if (!Insert_Tree_Batch_Terminal(parentCode, code, name))
                continue;
            addTerminal(node, code, name);
            break;
        case TreeKind::PhisSilos:
            if (!Insert_Tree_Phis_Silo(parentCode, code, name))
                continue;
            // A physical silo has no node of its own, so only the grid needs refreshing.
            reopenGrid();
            break;
        default:
            break;
        }
        return;
    }
}

// Deleting a tree item also deletes its children, so the entries of the whole branch go, or the
// map would keep pointers to freed nodes.
void TFrm_Tree::forgetNodes(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        forgetNodes(node->child(i));
    Node_TYPE_Str.remove(node);
}

// Asks first, then deletes the records, and only after that the nodes. Kinds other than these four
// are ignored; silos are deleted from the grid by deleteSiloClick.
void TFrm_Tree::Delete_Tree_Node(QTreeWidgetItem* node) {
    if (!node)
        return;
    const int kind = Node_Kind(node);
    const int number = captionNumber(node);
    switch (kind) {
    case TreeKind::Company:
        if (!yes(QStringLiteral("Delete The Company And All Sub Tree Items ?")))
            return;
        Delete_Tree_Company(number);
        break;
    case TreeKind::Plant:
        if (!yes(QStringLiteral("Delete The Branch And All Sub Tree Items ?")))
            return;
        Delete_Tree_Plant(number);
        break;
    case TreeKind::Unit:
        if (!yes(QStringLiteral("Delete The BATCH UNIT And All Sub Tree Items ?")))
            return;
        // The node's parent is the units folder, and the number above that folder is the plant's:
        // for unit 4 of plant 12 the call gets 12 and 4.
        Delete_Tree_Batch_Unit(Find_Parent_Code(node->parent()), number);
        break;
    case TreeKind::Terminal:
        if (!yes(QStringLiteral("Delete The BATCH Terminal And All Sub Tree Items ?")))
            return;
        Delete_Tree_Batch_Terminal(Find_Parent_Code(node->parent()), number);
        break;
    default:
        return;
    }
    // The views may show rows of the sub-tree just deleted.
    closeViews();
    // Has to come before the delete, as it walks the children and uses the node pointers as keys.
    forgetNodes(node);
    delete node;
}

// Opens the grid's current row in the detail panel on the same query. The grid is only hidden and
// There_Is_GrID stays true, so Close can bring it back.
void TFrm_Tree::updateClick() {
    if (!There_Is_GrID || !Myquery->Active())
        return;
    enableButtons(false, true, true);
    MyPanel->hide();
    MyAddPanel->hide();
    Build_Details_Panel(Myquery, MyDetPanel, TheTblDefNo, MyPage);
    Sync_Check_Radio_Ctrls(MyDetPanel);
    MyDetPanel->show();
    MyDetPanel->setFocus();
}

// The panels are shown again only when the details were opened from a grid.
void TFrm_Tree::closeClick() {
    closeDetailView();
    if (There_Is_GrID) {
        MyPanel->show();
        MyAddPanel->show();
    }
}

// Nothing is posted while the entry check fails. The panel stays open after a post, so further
// changes can be confirmed.
void TFrm_Tree::confirmClick() {
    if (!Myquery->Active() || !Check_Entry_Fields(MyDetPanel))
        return;
    // Post needs a query in an edit or insert state, so a query that is only browsing is put into
    // edit first.
    if (Myquery->state() == TQZRZQQuery::State::Browse)
        Myquery->Edit();
    Myquery->Post();
}

// Drops the unposted changes but leaves the panel open.
void TFrm_Tree::cancelClick() {
    if (Myquery->Active())
        Myquery->Cancel();
}

// Takes the key from the grid's current row and not from the tree, so an empty grid has nothing to
// delete.
void TFrm_Tree::deleteSiloClick() {
    if (!There_Is_GrID || !Myquery->Active() || Myquery->IsEmpty())
        return;
    // Only the two silo folders open a grid, so whatever is not physical here is a unit's silo.
    // Its key has three parts, plant, unit and number, against two for a physical silo.
    if (m_gridKind == TreeKind::PhisSilos) {
        if (!yes(QStringLiteral("Delete The Phisical Silo ?")))
            return;
        Delete_Tree_Phis_Silo(int(Myquery->FieldByName(QStringLiteral("PHS_PLANT")).AsInteger()),
                              int(Myquery->FieldByName(QStringLiteral("PHS_NUM")).AsInteger()));
    } else {
        if (!yes(QStringLiteral("Delete The Logical Silo ?")))
            return;
        Delete_Tree_Bu_Silo(int(Myquery->FieldByName(QStringLiteral("BUS_PLANT")).AsInteger()),
                            int(Myquery->FieldByName(QStringLiteral("BUS_BU_NUMBER")).AsInteger()),
                            int(Myquery->FieldByName(QStringLiteral("BUS_NUM")).AsInteger()));
    }
    reopenGrid();
}

// Works from a grid row as well as from a detail record. The table's definition names the fields
// that hold the branch and the number.
void TFrm_Tree::dataClick() {
    if (!Myquery->Active() || TheTblDefNo == 0)
        return;
    TblDef def;
    if (!Read_Tbl_Def(TheTblDefNo, def))
        return;
    // A definition may leave a field name blank; the value is then 0 and no field is looked up.
    const auto rowValue = [this](const QString& field) {
        return field.trimmed().isEmpty() ? 0 : int(Myquery->FieldByName(field.trimmed()).AsInteger());
    };
    auto* form = new TFRM_DATA;
    form->Tbl_View_ID = def.TABLEID;
    form->Obj_TYPE = def.OBJECTTYPE;
    form->Obj_BRANCH = rowValue(def.OBJECT_BRANCH_FIELD);
    form->Obj_number = rowValue(def.OBJECT_NUMBER_FIELD);
    form->show();
}

// The plant comes from the button's property, which Do_Enter sets just before showing the button.
// The other three keys are passed as 0.
void TFrm_Tree::geoFencesClick() {
    Open_Form(QStringLiteral("Tfrm_geo_fences_def"),
              {{QStringLiteral("Gof_Site_NUMBER"), btn_geo_fences->property("Plant").toInt()},
               {QStringLiteral("Gof_walkin_num"), 0},
               {QStringLiteral("Gof_ACCOUNT_NO"), 0},
               {QStringLiteral("Gof_DEST_NUM"), 0}},
              true, this);
}

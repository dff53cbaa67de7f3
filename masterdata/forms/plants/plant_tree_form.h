#pragma once
// The system tree: companies, their plants, and in every plant its batch terminals, batch units and
// physical silos, with each unit's silos. Selecting a node shows its detail panel or its silo grid,
// built by the screen engine from the view tables the ini names; New and Delete change the rows and
// the tree in place (the tree is built once, when the form opens).

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QHash>
#include <QWidget>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

class TFrm_Tree : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Tree(QWidget* parent = nullptr);
    ~TFrm_Tree() override;

    QTreeWidget* TvMainTree;
    QMenu* PMRightClick;
    QAction* MnNew;
    QAction* MnDelete;
    QWidget* MyPanel;    // the silo grid
    QWidget* MyAddPanel; // the grid's button panel
    QTableView* MyGrid;
    QWidget* MyDetPanel; // the detail panel
    QTabWidget* MyPage;  // its further pages
    TXQ_PIC_BTN *btn_exit, *btupdate, *btclose, *btnew, *Btdata, *bt_del, *btn_geo_fences, *btconfirm,
        *Btcancel;
    QStatusBar* StatusBar1;

    TQZRZQQuery* Myquery = nullptr;
    QueryTableModel* MyDSource = nullptr;
    bool There_Is_GrID = false;
    int TheTblDefNo = 0;
    QTreeWidgetItem* RootNode = nullptr;

    // The kind of every node (TreeKind); -1 for an item the tree does not know.
    int Node_Kind(const QTreeWidgetItem* node) const;
    void Create_Tree();
    void Do_Enter(QTreeWidgetItem* node, bool recursive);
    // The number of the node's parent, from its caption; 0 for the root.
    int Find_Parent_Code(const QTreeWidgetItem* node) const;
    void Insert_New_Node(QTreeWidgetItem* node);
    void Delete_Tree_Node(QTreeWidgetItem* node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& caption, int kind);
    QTreeWidgetItem* addCompany(int number, const QString& name);
    QTreeWidgetItem* addPlant(QTreeWidgetItem* plantsFolder, int number, const QString& name, bool justAdded);
    QTreeWidgetItem* addUnit(QTreeWidgetItem* unitsFolder, int number, const QString& name, bool justAdded);
    QTreeWidgetItem* addTerminal(QTreeWidgetItem* terminalsFolder, int number, const QString& name);
    void forgetNodes(QTreeWidgetItem* node);

    void newQuery();
    void closeGridView();
    void closeDetailView();
    void closeViews();
    void showSiloGrid(int kind, int tableId, const QString& condition);
    void showDetails(int tableId, const QString& condition);
    void reopenGrid();
    void enableButtons(bool gridButtons, bool editButtons, bool close);

    void updateClick();
    void closeClick();
    void dataClick();
    void deleteSiloClick();
    void geoFencesClick();
    void confirmClick();
    void cancelClick();

    QHash<const QTreeWidgetItem*, int> Node_TYPE_Str;
    int m_gridKind = -1; // the folder kind whose silo grid is shown
    int m_gridPlant = 0, m_gridUnit = 0;
};

#pragma once
// The order form's remarks tab. It owns its grid and editors and the order's remarks manager, which
// keeps the remarks in memory; the save writes them with the order.
#include <QStringList>
#include <QWidget>
#include <memory>

class CusOrderState;
class QTableWidget;
class RemarksColorDelegate;
class RemarksTableGrid;
class TRemarks_grid_manager;
namespace Ui {
class CusOrderRemarksTab;
}

class CusOrderRemarksTab : public QWidget {
    Q_OBJECT
public:
    explicit CusOrderRemarksTab(QWidget* parent = nullptr);
    ~CusOrderRemarksTab() override;
    // The grid, its colouring, the pickers and the wiring; called once by the form's constructor.
    void setup(const CusOrderState& state);
    // The destination chooser shows when the order's remark destinations (their value table, from the
    // settings) have lines; the form calls it when it shows.
    void showDestinations();

    // The order's remarks as edited, written with the order.
    TRemarks_grid_manager& manager() const { return *rem_grid_manager; }
    // Writes the remarks under the order's key, inside the caller's transaction.
    void Save_Order_Remarks();
    // What the user typed in the tab's editors, for the form's unsaved changes; the grid is a list the
    // tab loads and writes on its own, no part of them.
    QStringList editorValues() const;
    // The grid's colouring, which marks the remarks with destinations.
    RemarksColorDelegate* delegate() const { return m_delegate; }

    void ts_order_remarksShow();
    void STG_ORDER_REMARKSSelectCell(int row);
    void btn_new_ord_remarkClick();
    void btn_add_order_remarkClick();
    void btn_del_ord_remarkClick();
    void edt_order_remarkExit();

private:
    std::unique_ptr<TRemarks_grid_manager> rem_grid_manager;
    int new_remark_mode = 0; // 1: a new remark is being typed
    int ORDER_REMARK_DIRECTION = 3224;
    bool remarkDestinationsShown() const;
    void remarkEditorsFromRow(int row);
    std::unique_ptr<Ui::CusOrderRemarksTab> ui;
    const CusOrderState* f = nullptr;
    RemarksColorDelegate* m_delegate = nullptr;
    std::unique_ptr<RemarksTableGrid> m_grid; // the remarks manager's view of the tab's grid
};

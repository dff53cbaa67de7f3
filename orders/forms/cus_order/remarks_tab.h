#pragma once
// The order form's remarks tab. It owns its grid and editors. The remarks are kept by the order's
// remarks manager (in the order's state) and written with the order; this tab only shows and edits
// them.
#include <QWidget>
#include <memory>

class CusOrderState;
class QTableWidget;
class RemarksColorDelegate;
class RemarksTableGrid;
namespace Ui {
class CusOrderRemarksTab;
}

class CusOrderRemarksTab : public QWidget {
    Q_OBJECT
public:
    explicit CusOrderRemarksTab(QWidget* parent = nullptr);
    ~CusOrderRemarksTab() override;
    // The grid, its colouring, the pickers and the wiring; called once by the form's constructor.
    void setup(CusOrderState& state);
    // The destination chooser shows when the order's remark destinations (their value table) have
    // lines; the form calls it when it shows.
    void showDestinations();
    // The grid, which is no part of the order's unsaved changes.
    QTableWidget* grid() const;
    // The grid's colouring, which marks the remarks with destinations.
    RemarksColorDelegate* delegate() const { return m_delegate; }

    void ts_order_remarksShow();
    void STG_ORDER_REMARKSSelectCell(int row);
    void btn_new_ord_remarkClick();
    void btn_add_order_remarkClick();
    void btn_del_ord_remarkClick();
    void edt_order_remarkExit();

private:
    bool remarkDestinationsShown() const;
    void remarkEditorsFromRow(int row);
    std::unique_ptr<Ui::CusOrderRemarksTab> ui;
    CusOrderState* f = nullptr;
    RemarksColorDelegate* m_delegate = nullptr;
    std::unique_ptr<RemarksTableGrid> m_grid; // the remarks manager's view of the tab's grid
};

#pragma once
// The order form's timing-notes and remarks tabs. Timing notes are written at once, one transaction
// each, so they exist for stored orders only. Remarks are kept by the form's remarks manager and
// written with the order; this tab only shows and edits them.

#include "orders/details/order_timing.h"

#include <QList>
#include <memory>

class RemarksColorDelegate;
class RemarksTableGrid;
class CusOrderState;
class QDialog;
namespace Ui {
class Tfrm_Cus_Order;
}

class CusOrderTimingTab {
public:
    CusOrderTimingTab(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner);

    void LoadOrderTimingToGrid();
    void DisplayOrderTimingRow(int row);
    void StringGrid1SelectCell(int row);
    void btn_timing_newClick();
    void btn_timing_SaveClick();
    void btn_timing_deleteClick();

private:
    int currentTimingId() const;
    OrderTimingNote timingNoteFromEdits() const;

    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner;                     // the form: the parent of what this part opens
    QList<OrderTimingNote> m_timingNotes; // the rows of the timing grid, row r is note r - 1
};

class CusOrderRemarksTab {
public:
    // delegate: the grid's colouring, which marks the remarks with destinations.
    CusOrderRemarksTab(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner,
                       RemarksColorDelegate* delegate);
    ~CusOrderRemarksTab();

    void ts_order_remarksShow();
    void STG_ORDER_REMARKSSelectCell(int row);
    void btn_new_ord_remarkClick();
    void btn_add_order_remarkClick();
    void btn_del_ord_remarkClick();
    void edt_order_remarkExit();

private:
    bool remarkDestinationsShown() const;
    void remarkEditorsFromRow(int row);

    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner; // the form: the parent of what this part opens
    RemarksColorDelegate* m_delegate;
    std::unique_ptr<RemarksTableGrid> m_grid; // the remarks manager's view of the tab's grid
};

#pragma once
// The order form's operations tab. It owns its grid and editors and edits the order's operations in
// memory (the save writes them with the order): the grid shows the list with row 0 as titles, and the
// editors below it show the current row or a new one being typed. The tab keeps the list and its
// "new row" flag; the form's load fills the list through it and the save reads it.
#include "core/types/datetime.h"
#include "orders/details/order_operations.h"

#include <QWidget>
#include <functional>
#include <memory>

class CusOrderState;
namespace Ui {
class CusOrderOperationsTab;
}

class CusOrderOperationsTab : public QWidget {
    Q_OBJECT
public:
    explicit CusOrderOperationsTab(QWidget* parent = nullptr);
    ~CusOrderOperationsTab() override;
    // The picker, the grid and the wiring; called once by the form's constructor. orderStart: the
    // order's start as entered, which a new operation's proposed due time follows.
    void setup(const CusOrderState& state, std::function<DateTime()> orderStart);

    // The order's operations as edited, and whether a new row is being typed.
    const OrderOperationList& list() const { return Order_Operations; }
    bool newRow() const { return New_ORDER_Oper; }
    // The list's rows given as a load would give them (tests).
    void setRows(const QList<OrderOperationLine>& rows) { Order_Operations.setRows(rows); }
    // The stored order's operations, or none for a new order.
    void load(int plant, int number);
    void loadNewOrder();
    // The grid refilled from the list.
    void fillGrid();
    // The buttons set to match the permission, the mode and the current row.
    void setButtons();

    void Ts_ORDER_OPERShow();
    void Stg_Order_OperClick();
    void Btn_Order_Oper_NewClick();
    void Btn_Order_Oper_AddClick();
    void Btn_Order_Oper_DeleteClick();
    void Select_Order_Oper_TypeExit();

signals:
    // The list's mode or current row changed: every list tab's buttons are set again.
    void listButtonsDue();

private:
    OrderOperationList Order_Operations;
    bool New_ORDER_Oper = false;
    std::unique_ptr<Ui::CusOrderOperationsTab> ui;
    const CusOrderState* f = nullptr;
    std::function<DateTime()> m_orderStart;
};

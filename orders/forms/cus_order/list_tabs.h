#pragma once
// The order form's list tabs: the operations and the item, transport and technical additions. Each
// tab edits its in-memory list on the form (the save writes them with the order); a grid shows the
// list with row 0 as titles, and the editors below it show the current row or a new one being typed.
// The tab owns no state of its own beyond the widgets' wiring: the lists and their "new row" flags
// stay on the form, where the load and the save find them.

#include "orders/details/order_additions.h"

#include <QObject>
#include <functional>

class QAbstractButton;
class QLineEdit;
class CusOrderState;
class QDialog;
namespace Ui {
class Tfrm_Cus_Order;
}

class CusOrderListTabs : public QObject {
public:
    CusOrderListTabs(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner);

    // The pickers, the grids and the buttons' wiring; called once by the form's constructor.
    void setup();
    // Every list's grid refilled from its list, and the buttons set to match.
    void fillGrids();

    // The operations tab.
    void Ts_ORDER_OPERShow();
    void Stg_Order_OperClick();
    void Btn_Order_Oper_NewClick();
    void Btn_Order_Oper_AddClick();
    void Btn_Order_Oper_DeleteClick();
    void Select_Order_Oper_TypeExit();

    // The addition tabs, one kind each.
    void additionTabShow(OrderAdditionKind kind);
    void additionClick(OrderAdditionKind kind);
    void additionNew(OrderAdditionKind kind);
    void additionAdd(OrderAdditionKind kind);
    void additionDelete(OrderAdditionKind kind);
    void additionCodeExit(OrderAdditionKind kind);
    void additionItemExit(OrderAdditionKind kind);
    void additionItemPick(OrderAdditionKind kind);
    // Leaving a quantity edit of an addition tab: false (and a message) when it is no number.
    bool Edt_Add_QntExit(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AdditionTab;
    AdditionTab additionTab(OrderAdditionKind kind);
    void click(QAbstractButton* button, const char* where, std::function<void()> run);
    void connectListTabs();
    void connectAdditionGrids();
    void fillOperationsGrid();
    void fillAdditionsGrid(OrderAdditionKind kind);
    void setListButtons();

    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner; // the form: the parent of what this part opens
};

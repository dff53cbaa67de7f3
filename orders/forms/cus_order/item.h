#pragma once
// The order form's item part: the item and its customer alias, the quantities, the usage that may
// choose the item, the batch book and its "Mix", the customer's other orders, and "Plan", which tries
// the order as entered in the day's concrete plan.
// Its controls are still the form's (the main page's .ui), reached through the form's generated Ui.
#include "orders/forms/cus_order/parts.h"

#include <QObject>

class CusOrderCustomer;
class CusOrderDispatch;
class QDialog;
namespace Ui {
class Tfrm_Cus_Order;
}

class CusOrderItem : public QObject {
    Q_OBJECT
public:
    // customer: the part whose choice (regular or walk-in), code and name the item reads; dispatch: the
    // panel whose dispatcher and plant "Plan" reads and sets.
    CusOrderItem(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner,
                 const CusOrderCustomer& customer, CusOrderDispatch& dispatch);

    void Edt_Item_IdExit();
    void Edt_QuantityChange();
    void Edt_Item_IdDblClick();
    void lbl_aliasClick();
    void edt_schdld_qntExit();
    void slct_elementExit();
    void Select_Batch_BookExit();
    void btn_show_mixClick();
    void btn_view_other_ordersClick();
    // "Plan": the order as entered, tried in the day's concrete plan.
    void Btn_PlanClick();

signals:
    // "Plan" moved the order to another dispatcher and plant: the site's distance is read again.
    void siteDistanceDue();

private:
    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner; // the form: the parent of what this part opens
    const CusOrderCustomer& m_customer;
    CusOrderDispatch& m_dispatch;
};

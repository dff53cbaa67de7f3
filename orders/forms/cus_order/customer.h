#pragma once
// The order form's customer part: a regular customer or a walk-in, found by code or by ID, its
// check (status, credit, allowed plants) and default contract, and the contact person on the order.
// Its controls are still the form's (the main page's .ui), reached through the form's generated Ui.
#include "orders/forms/cus_order/parts.h"

class QDialog;
namespace Ui {
class Tfrm_Cus_Order;
}

class CusOrderCustomer {
public:
    CusOrderCustomer(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner);

    void setCustomerNotFound();
    // The customer check: 0 ok, 1 credit exceeded, 9 status not OK, 10 customer not found.
    int check_cust_data();
    int checkRegularCustomer(bool parsed, int code);
    int checkWalkinCustomer(int number);
    void Set_Default_Contract();
    void focusCustomerEdit();
    void Rad_RegClick();
    void Rad_WiClick();
    void rg_searchmodeClick();
    void Edt_Cus_CodeEnter();
    void Edt_Cus_NAMEEnter();
    void Edt_Cus_CodeChange();
    void Edt_Cus_CodeExit();
    void Sbtn_SearchClick();
    // A key pressed in the customer code or ID edit: the configured select key runs the search.
    bool Select_KeyDown(int key);
    void Select_Walkin_BranchExit();
    void edt_contact_personDblClick();
    void edt_contact_personChange();

private:
    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner; // the form: the parent of what this part opens
};

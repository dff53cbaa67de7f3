#pragma once
// The order form's customer part: a regular customer or a walk-in, found by code or by ID, its
// check (status, credit, allowed plants) and default contract, and the contact person on the order.
// It is the main page's customer group and owns its controls (its own .ui); the site's and the
// contract's controls it still sets are the form's, reached through the form's generated Ui. The
// site, item and "Ok" parts read the customer through its named members.
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>

class QDialog;
class QLineEdit;
struct OrderRow;
namespace Ui {
class CusOrderCustomer;
class Tfrm_Cus_Order;
} // namespace Ui

class CusOrderCustomer : public QGroupBox {
    Q_OBJECT
public:
    explicit CusOrderCustomer(QWidget* parent = nullptr);
    ~CusOrderCustomer() override;
    // The pickers and the wiring; called once by the form's constructor. page: the form's controls this
    // part still sets (the site's, the contract's); owner: the form, the parent of what this part opens.
    void setup(CusOrderState& state, Ui::Tfrm_Cus_Order* page, QDialog* owner);

    // What the other parts read of the customer group.
    bool regular() const;
    bool walkin() const;
    int code() const; // the code as entered (a walk-in's number), 0 for none
    QString name() const;
    int walkinBranch() const; // the walk-in branch as entered, 0 for none
    // The edits a failed "Ok" check puts the focus on: the one the customer is searched by, the code
    // and the name.
    QLineEdit* searchEdit() const;
    QLineEdit* codeEdit() const;
    QLineEdit* nameEdit() const;

    // The search mode the settings ask for: -1 hides the choice, 1 searches by ID, else by code.
    void showSearchMode(int search);
    // A regular customer, chosen as a new order starts.
    void chooseRegular();
    // A stored order's customer (or walk-in) shown and checked.
    void loadCustomer(const OrderRow& o);
    // An account chosen by its site: its code and ID shown, each checked as when it is left.
    void takeAccount(int account);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CusOrderCustomer> ui;
    CusOrderState* f = nullptr;
    Ui::Tfrm_Cus_Order* page = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
};

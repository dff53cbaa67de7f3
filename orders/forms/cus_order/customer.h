#pragma once
// The order form's customer part: a regular customer or a walk-in, found by code or by ID, its
// check (status, credit, allowed plants) and default contract, and the contact person on the order.
// It is the main page's customer group and owns its controls (its own .ui). What its steps do to the
// site group and the contract it says by signals the form connects to the site part's members, run at
// once where the step stood. The site, item and "Ok" parts read the customer through its named members.
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>

class QDialog;
class QLineEdit;
struct OrderRow;
namespace Ui {
class CusOrderCustomer;
}

class CusOrderCustomer : public QGroupBox {
    Q_OBJECT
public:
    explicit CusOrderCustomer(QWidget* parent = nullptr);
    ~CusOrderCustomer() override;
    // The pickers and the wiring; called once by the form's constructor. owner: the form, the parent of
    // what this part opens.
    void setup(CusOrderState& state, QDialog* owner);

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

signals:
    // What the customer's steps do to the site group (the site part's members of like names).
    void destinationsDue(int account, int site); // a stored order's regular customer shown
    void noCustomerSiteDue();                    // no customer found: a new site is typed
    void siteFieldsEditableDue(bool editable);
    void customerContractDue(); // the customer checked: its contract is the default
    void customerSitesDue(int walkinBranch, int account, bool activeOnly);
    void destinationLockDue();               // a walk-in's sites have no destinations
    void storedSiteDue(bool fieldsEditable); // a walk-in's site is picked from its stored sites
    void walkinSiteDropDue();                // the walk-in not found: its site is typed
    void newWalkinSiteDue();                 // a new walk-in, typed in with its site
    void newSiteDue();                       // no regular customer: a new site is typed
    void siteCodesClearDue();
    void siteCodesOpenDue();
    void siteFocusDue();
    void siteCodesResetDue(); // the code changed: site and destination start again

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CusOrderCustomer> ui;
    CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
};

#pragma once
// The order form's customer part: a regular customer or a walk-in, found by code or by ID, its
// check (status, credit, allowed plants) and default contract, and the account that pays for the order.
// It is the main page's customer group: it owns its controls (its own .ui) and keeps the customer's
// values, which only its own steps write (and the few named setters below, which the tests use). It
// says by signals what happened to the customer (found, not found, its code cleared or changed); the
// form connects them to the site part, which decides what that means for the site group, at once where
// the step stood. The site, item and "Ok" parts read the customer through its getters; "Ok" asks it for
// the account that pays and puts the focus on a field at fault through focus().
#include "orders/entry/order_customer.h"
#include "orders/forms/cus_order/parts.h"

#include <QGroupBox>
#include <memory>
#include <optional>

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
    void setup(const CusOrderState& state, QDialog* owner);

    // The customer's values, written by this part's steps only.
    int account() const { return COR_CUST_CODE; } // the account the order is booked to
    int walkinCustomer() const { return COR_WALKIN_BRANCH; }
    int defaultContract() const { return Cor_Customer_Contract; }
    int status() const { return Customer_Status; }
    int defaultOrderStatus() const { return def_Order_Status; }
    int newSiteType() const { return Def_site_type; }
    int newSiteStatus() const { return def_site_status; }
    QString allowedPlants() const { return Cust_allowed_plants; }
    int contractModify() const { return CST_MODIFY_CONTRACT; }
    // What a test sets as a step would: the walk-in number a save gave, the plants the account's sites
    // allow, the account's rule on changing contracts.
    void setWalkinCustomer(int number) { COR_WALKIN_BRANCH = number; }
    void setAllowedPlants(const QString& plants) { Cust_allowed_plants = plants; }
    void setContractModify(int modify) { CST_MODIFY_CONTRACT = modify; }

    // What the other parts read of the customer group.
    bool regular() const;
    bool walkin() const;
    int code() const;         // the code as entered (a walk-in's number), 0 for none
    QString codeText() const; // the code as typed
    QString name() const;
    int walkinBranch() const; // the walk-in branch as entered, 0 for none
    int searchValue() const;  // the code or ID the customer is searched by, as entered; 0 for none
    // The fields a failed "Ok" check puts the focus on.
    enum class Field { Search, Code, Name };
    void focus(Field field) const;

    // The search mode the settings ask for: -1 hides the choice, 1 searches by ID, else by code.
    void showSearchMode(int search);
    // A regular customer, chosen as a new order starts.
    void chooseRegular();
    // A stored order's customer (or walk-in) shown and checked.
    void loadCustomer(const OrderRow& o);
    // An account chosen by its site: its code and ID shown, each checked as when it is left.
    void takeAccount(int account);
    // The saved order's walk-in number.
    void takeSaved(const OrderRow& o);

    // What "Ok" asks of the customer. The walk-in number the order is saved with: none for a regular
    // customer or a new walk-in typed in.
    void settleWalkinBranch(bool newWalkin);
    // The account that pays: a walk-in's branch account (taken when none is set yet), with its status and
    // a new site's defaults, or the regular customer's. account: none when it is not found.
    struct PayingAccount {
        std::optional<OrderAccount> account;
        std::optional<int> priceList; // a walk-in branch's price list, when the branch is known
        double creditLimit = 0;       // a walk-in's; a regular customer's credit is checked by its exposure
        bool priceAllowed = false;    // a price may be typed over the contract's
    };
    PayingAccount payingAccount();
    // The regular customer's account read again for the credit check, its status kept; none when missing.
    std::optional<OrderAccount> refreshedAccount();
    // The customer's fields of the order row as saved: the account and the walk-in.
    void fillOrderRow(OrderRow& o) const;

    void setCustomerNotFound();
    // The customer check: 0 ok, 1 credit exceeded, 9 status not OK, 10 customer not found.
    int check_cust_data();
    int checkRegularCustomer(bool parsed, int code);
    int checkWalkinCustomer(int number);
    void focusCustomerEdit() const;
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
    // What happened to the customer, for the site group to follow (the form connects the site part).
    void customerNotFound();                          // a regular customer's code found no account
    void walkinEntered();                             // a walk-in customer is checked
    void walkinLookedUp(bool found);                  // the walk-in's number was looked up
    void accountKnown(int walkinBranch, int account); // the account whose sites and contracts apply
    void customerChecked();                           // the check is done, the default contract known
    void codeCleared();                               // the code was left empty: a new customer is typed
    void codeAccepted();                              // the code was checked and may be ordered for
    void nameSkipped();                               // the name is not typed here: the focus moves on
    void codeEdited();                                // the code changed on the shown form

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int COR_CUST_CODE = 0;         // the account the order is booked to (a walk-in's branch account)
    int COR_WALKIN_BRANCH = 0;     // the walk-in customer's number, 0 for a regular customer
    int Cor_Customer_Contract = 0; // the customer's default contract (a walk-in's branch price list)
    int Customer_Status = 0;
    int def_Order_Status = 0;
    int Def_site_type = 0; // a new site's type and status, from the customer's type
    int def_site_status = 0;
    QString Cust_allowed_plants;
    bool walkin_found = false;
    int CST_MODIFY_CONTRACT = 0;
    QString Old_Customer = QStringLiteral("~~"); // the code as last loaded or cleared

    std::unique_ptr<Ui::CusOrderCustomer> ui;
    const CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
};

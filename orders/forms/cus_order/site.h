#pragma once
// The order form's site part: the site, destination, project and contract of the order, the city
// and mirror site of a walk-in site, its distances, the contact on the site, and the masters (walk-in
// customer, site, destination, distance) typed on the order and created by the save inside its
// transaction. It is the main page's site group and owns its controls (its own .ui); the contract
// panel, which stands apart in the form's layout, is the site part's too (a .ui of its own, handed to
// the part by the form). It reads the customer and the dispatcher panel through their named members
// and the order's start through the function the form hands it. What the customer's steps do to the
// site group are members here, run by the form on the customer's signals; what the site's steps do to
// the form's own buttons and truck features it says by signals. The item and "Ok" parts and the
// form's load read the group through its named members.

#include "core/types/datetime.h"
#include "orders/entry/order_masters.h"
#include "orders/entry/order_site.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderState;
class QDialog;
class QLineEdit;
class QPlainTextEdit;
class TSlctAdo;
namespace Ui {
class CusOrderContract;
class CusOrderSite;
} // namespace Ui

// The contract panel: the contract the order is priced under and its price. Its handlers are the
// site part's.
class CusOrderContract : public QWidget {
    Q_OBJECT
public:
    explicit CusOrderContract(QWidget* parent = nullptr);
    ~CusOrderContract() override;
    Ui::CusOrderContract& controls() const { return *ui; }

private:
    std::unique_ptr<Ui::CusOrderContract> ui;
};

class CusOrderSite : public QGroupBox {
    Q_OBJECT
public:
    explicit CusOrderSite(QWidget* parent = nullptr);
    ~CusOrderSite() override;
    // The pickers and the wiring; called once by the form's constructor. contract: the contract panel;
    // owner: the form, the parent of what this part opens; customer: the part whose choice (regular or
    // walk-in), name and walk-in branch the site reads; dispatch: the panel whose required plant the
    // site reads and whose agent a stored site sets; orderStart: the start the distance is read for.
    void setup(CusOrderState& state, CusOrderContract* contract, QDialog* owner,
               const CusOrderCustomer& customer, CusOrderDispatch& dispatch,
               std::function<DateTime()> orderStart);
    // What the other parts read of the group, and the edits a failed "Ok" check puts the focus on.
    TSlctAdo* siteEdit() const;
    QLineEdit* siteDescEdit() const;
    TSlctAdo* destinationEdit() const;
    QLineEdit* destDescEdit() const;
    TSlctAdo* mirrorEdit() const;
    QLineEdit* tripTimeEdit() const;
    QLineEdit* maxLoadEdit() const;
    QLineEdit* contactEdit() const;
    QLineEdit* phone1Edit() const;
    QLineEdit* phone2Edit() const;
    TSlctAdo* contractEdit() const;
    QLineEdit* priceEdit() const;

    // What the customer's steps do to the site group.
    void listDestinations(int account, int site); // a stored order's regular customer shown
    void showNoCustomer();                        // no customer found: a new site is typed
    void takeCustomerContract();                  // the customer checked: its contract is the default
    // The customer's sites (only the active ones when asked) and contracts to pick from.
    void listCustomerSites(int walkinBranch, int account, bool activeOnly);
    void lockDestination();                     // a walk-in's sites have no destinations
    void chooseStoredSite(bool fieldsEditable); // a walk-in's site is picked from its stored sites
    void dropWalkinSite();                      // the walk-in not found: its site is typed
    void typeNewWalkinSite();                   // a new walk-in, typed in with its site
    void typeNewSite();                         // no regular customer: a new site is typed
    void clearSiteCodes();
    void openSiteCodes();
    void focusSite();
    void resetSiteCodes(); // the customer's code changed: site and destination start again

    // The fields of a site typed on the order: editable for a new site, shown only for a stored one.
    void setSiteFieldsEditable(bool editable);
    void applyContractRights(ContractRights rights);
    void showCity(int code, const QString& storedName);
    bool translateMirror();
    // 10 not found, 1 found but not active, 0 found and active.
    int Load_Site_Data(int walkin, int account, int site);
    // 10 not found, 0 found.
    int Load_Dest_Data(int walkin, int account, int destination, int site);
    void setSiteFoundFields(bool found);
    void Set_Default_Contract();
    void Select_SiteExit();
    void Select_SiteDblClick();
    void Select_SiteChange();
    void edt_site_descExit();
    void select_destEnter();
    void select_destExit();
    void slct_projectExit();
    void Select_ContractExit();
    void btn_site_infoClick();
    void Sel_CITY_CODEEnter();
    void Sel_CITY_CODEExit();
    void Slct_Miror_siteEnter();
    void Slct_Miror_siteExit();
    void Refresh_Site_Distance();
    void edt_Default_dist_custExit();
    void Edt_Max_load_sizeExit();
    void btn_distancesClick();
    void btn_dist_directionsClick();
    void edt_contact_personDblClick();
    void edt_contact_personChange();
    NewMastersInput newMastersInput() const;
    int Create_Walkin_Customer(int number);
    int Create_New_Site();
    int Create_New_Destination();
    void Insert_Site_Distance();

signals:
    // An account was chosen by its site: the customer part shows and checks it.
    void accountChosen(int account);
    // The mirror site's distances ("Distances") and the site's directions may be opened, or not.
    void distancesShown(bool shown);
    void directionsShown(bool shown);
    // A stored site chosen for a new order: the truck features it asks for are ticked.
    void truckFeaturesFound(const QList<int>& features);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupPickers();
    void connectHandlers();

    std::unique_ptr<Ui::CusOrderSite> ui;
    Ui::CusOrderContract* ctr = nullptr;
    CusOrderContract* m_contract = nullptr;
    CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
    const CusOrderCustomer* m_customer = nullptr;
    CusOrderDispatch* m_dispatch = nullptr;
    std::function<DateTime()> m_orderStart;
};

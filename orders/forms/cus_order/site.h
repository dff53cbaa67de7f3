#pragma once
// The order form's site part: the site, destination, project and contract of the order, the city
// and mirror site of a walk-in site, its distances, the contact on the site, and the masters (walk-in
// customer, site, destination, distance) typed on the order and created by the save inside its
// transaction. It is the main page's site group: it owns its controls (its own .ui) and keeps the site's
// and the contract's values, which only its own steps write (and the few named setters below, which the
// tests use). The contract panel, which stands apart in the form's layout, is the site part's too (a .ui
// of its own, handed to the part by the form). It reads the customer and the dispatcher panel through
// their getters, and the order's start through the function the form hands it. The form connects what
// happens to the customer (its signals) to the steps below that decide what it means for the site
// group; what the site's steps do to the customer, the dispatcher panel, the form's own buttons and
// truck features it says by signals. The form's load hands it the stored order (load), the item part
// reads its entry, and "Ok" reads its entry and values, asks it for the contract and the reference rule
// of a new site, and puts the focus on a field at fault through focus().

#include "core/types/datetime.h"
#include "orders/entry/order_masters.h"
#include "orders/entry/order_site.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderState;
class QDialog;
struct OrderRow;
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

private:
    friend class CusOrderSite; // the panel's controls are the site part's
    std::unique_ptr<Ui::CusOrderContract> ui;
};

class CusOrderSite : public QGroupBox {
    Q_OBJECT
public:
    explicit CusOrderSite(QWidget* parent = nullptr);
    ~CusOrderSite() override;
    // The pickers and the wiring; called once by the form's constructor. contract: the contract panel;
    // owner: the form, the parent of what this part opens; customer: the part whose choice (regular or
    // walk-in), name and walk-in branch the site reads; dispatch: the panel whose required plant and
    // agent the site reads; orderStart: the start the distance is read for.
    void setup(const CusOrderState& state, CusOrderContract* contract, QDialog* owner,
               const CusOrderCustomer& customer, const CusOrderDispatch& dispatch,
               std::function<DateTime()> orderStart);

    // The site's and the contract's values, written by this part's steps only.
    int siteNumber() const { return COR_SITE_number; }
    int destinationNumber() const { return COR_DEST_NUMBER; }
    int defaultContract() const { return COR_site_contract; } // the site's contract, else the customer's
    int pricedContract() const { return COR_CALC_CONTRACT; }  // the contract the order is priced under
    bool siteActive() const { return site_active; }
    bool siteDistanceExists() const { return site_distance_exists; }
    int distanceCode() const { return site_default_dist_code; } // the site's named distance
    // -1 none loaded, 0 typed, 1 the site's default, else chosen.
    int contactPersonCode() const { return cor_contact_person_code; }
    int cityMirrorSite() const { return city_def_mirror_site; } // the walk-in city's mirror site
    // What a test sets as a step would: the site number a save gave, the contact as typed, the
    // settings' block on changing the contract.
    void setSiteNumber(int site) { COR_SITE_number = site; }
    void setContactPersonCode(int code) { cor_contact_person_code = code; }
    void setContractChangeBlock(int block) { BLOCK_MODIFY_CONTRACT = block; }

    // The group as entered, for "Ok", the save and the item's picker and "Plan".
    struct Entry {
        int site = 0;             // the site code as entered
        bool siteEnabled = false; // the site may be entered at all
        QString siteDescription;
        int destination = 0;
        QString destDescription;
        int mirror = 0;
        QString tripTime;
        QString maxLoad;
        QString contact, phone1, phone2;
        int contract = 0; // as entered on the contract panel
        QString price;
    };
    Entry entry() const;
    // The fields a failed "Ok" check puts the focus on.
    enum class Field { Site, Contract, Price };
    void focus(Field field) const;

    // The show and the load. The site statuses that count as active, from their value table.
    void loadActiveStatuses();
    // The contract and price locked when the settings block their change.
    void lockBlockedContract();
    // The group as the show leaves it: the site's fields only shown, a new order's mirror site and trip
    // time open; the mirror sites' list as designed is kept.
    void startShown();
    void loadNewOrder();
    void load(const OrderRow& o);
    // The contact typed on the stored order, when it has one.
    void loadOrderContact(int plant, int number);
    // The saved order's site, destination and contract.
    void takeSaved(const OrderRow& o);

    // What "Ok" asks of the group. A new site is priced under the default contract.
    void dropOrderContract();
    // Whether the order needs a reference: a new site's type decides (and is kept), else the site's.
    bool referenceRequired(bool newSite, int newSiteType);
    // A walk-in's branch price list is the contract when none is chosen; none found: no contract.
    void takeWalkinPriceList(std::optional<int> priceList);
    // The site's fields of the order row as saved: site, destination, contract and largest load.
    void fillOrderRow(OrderRow& o) const;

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

    // What the customer's steps mean for the site group, run at once where the step stood (the form
    // connects the customer's signals to them).
    void followNoCustomer();                               // no customer found: a new site is typed
    void lockDestination();                                // a walk-in's sites have no destinations
    void followWalkinLookup(bool found);                   // its stored sites, or its site typed
    void listCustomerSites(int walkinBranch, int account); // the sites and contracts to pick from
    void takeCustomerContract(); // the customer checked: its contract is the default
    void takeClearedCode();      // the customer's code left empty
    void openSiteCodes();
    void resetSiteCodes(); // the customer's code changed: site and destination start again

signals:
    // An account was chosen by its site: the customer part shows and checks it.
    void accountChosen(int account);
    // A stored site names its agent: the dispatcher panel shows it.
    void agentFound(int agent);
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
    void listDestinations(int account, int site); // a stored order's regular customer shown
    void showNoCustomer();
    void chooseStoredSite(bool fieldsEditable); // a walk-in's site is picked from its stored sites
    void dropWalkinSite();                      // the walk-in not found: its site is typed
    void typeNewWalkinSite();                   // a new walk-in, typed in with its site
    void typeNewSite();                         // no regular customer: a new site is typed
    void clearSiteCodes();

    int COR_SITE_number = 0;
    int COR_DEST_NUMBER = 0;
    int COR_CONTRACT = 0;      // the order's own contract, typed over the default; 0: the default stands
    int COR_site_contract = 0; // the default: the site's contract, else the customer's
    int COR_CALC_CONTRACT = 0; // the contract the order is shown and priced under
    bool Flag_Force_Contract_Change = false;
    int BLOCK_MODIFY_CONTRACT = 0;
    bool site_found = false;
    bool dest_found = false;
    bool site_active = false;
    bool site_distance_exists = false;
    int site_default_dist_code = 0;
    double cor_dest_max_size = 0;
    double cor_site_max_size = 0;
    bool must_enter_ref = false;
    int cor_contact_person_code = -1; // -1 none loaded, 0 typed, 1 the site's default, else chosen
    QString Active_site_status_sql;
    int city_def_mirror_site = 0;
    QStringList slct_mirror_site_sel_sql; // the mirror-site pick list as designed
    int Site_change_group = 0;

    std::unique_ptr<Ui::CusOrderSite> ui;
    Ui::CusOrderContract* ctr = nullptr;
    CusOrderContract* m_contract = nullptr;
    const CusOrderState* f = nullptr;
    QDialog* m_owner = nullptr; // the form: the parent of what this part opens
    const CusOrderCustomer* m_customer = nullptr;
    const CusOrderDispatch* m_dispatch = nullptr;
    std::function<DateTime()> m_orderStart;
};

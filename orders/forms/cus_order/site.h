#pragma once
// The order form's site part: the site, destination, project and contract of the order, the city
// and mirror site of a walk-in site, its distances, and the masters (walk-in customer, site,
// destination, distance) typed on the order and created by the save inside its transaction.
// Its controls are still the form's (the main page's .ui), reached through the form's generated Ui.

#include "orders/entry/order_masters.h"
#include "orders/entry/order_site.h"

#include <QObject>
#include <QString>

class CusOrderCustomer;
class CusOrderDispatch;
class CusOrderItem;
class CusOrderState;
class QDialog;
namespace Ui {
class Tfrm_Cus_Order;
}

class CusOrderSite : public QObject {
    Q_OBJECT
public:
    // customer: the part whose choice (regular or walk-in), name and walk-in branch the site reads;
    // dispatch: the panel whose required plant the site reads and whose agent a stored site sets;
    // item: the group whose start the distance is read for.
    CusOrderSite(CusOrderState& state, Ui::Tfrm_Cus_Order* ui, QDialog* owner,
                 const CusOrderCustomer& customer, CusOrderDispatch& dispatch, const CusOrderItem& item);

    void applyContractRights(ContractRights rights);
    void showCity(int code, const QString& storedName);
    bool translateMirror();
    // 10 not found, 1 found but not active, 0 found and active.
    int Load_Site_Data(int walkin, int account, int site);
    // 10 not found, 0 found.
    int Load_Dest_Data(int walkin, int account, int destination, int site);
    void setSiteFoundFields(bool found);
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
    void btn_distancesClick();
    void btn_dist_directionsClick();
    NewMastersInput newMastersInput() const;
    int Create_Walkin_Customer(int number);
    int Create_New_Site();
    int Create_New_Destination();
    void Insert_Site_Distance();

signals:
    // The site or contract changed: the customer's default contract is chosen again.
    void defaultContractDue();
    // An account was chosen by its site: the customer part shows and checks it.
    void accountChosen(int account);

private:
    CusOrderState& f;
    Ui::Tfrm_Cus_Order* ui;
    QDialog* m_owner; // the form: the parent of what this part opens
    const CusOrderCustomer& m_customer;
    CusOrderDispatch& m_dispatch;
    const CusOrderItem& m_item;
};

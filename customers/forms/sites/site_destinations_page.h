#pragma once
// The Destinations page of the job-site screen: the further delivery points of the site under the
// list's cursor, with their address, distances, trip time, maximum load and status, New / Add /
// Update / Delete, and the distance and hot-spot dialogs of a destination.

#include "customers/sites/sites.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QString>
#include <QWidget>
#include <functional>

// What the page reads of the site screen it sits on.
struct DestinationSiteView {
    std::function<SiteOwner()> owner;
    std::function<int()> listedSite; // the SITE_NUMBER of the list's current row, 0 when empty
    std::function<bool()> listEmpty, newSite, mayModify;
    // The site's fields as shown: contract, number, zone, maximum load, city code and name.
    std::function<QString()> contract, number, zone, maxLoad, cityCode, cityName;
    std::function<int()> state; // the chosen state line, -1 when none
};

class TSiteDestinationsPage : public QWidget {
    Q_OBJECT
public:
    TSiteDestinationsPage(DestinationSiteView site, QWidget* parent);

    bool New_Mode_destination = false;

    QTableView* DBGrid_dest;
    TQZRZQQuery* QRY_DEST;
    QTabWidget* pgc_dest;
    TSlctAdo *slct_dest_zone, *slct_dest_mirror_site, *slct_dest_cust_dist, *slct_dest_carr_dist,
        *sel_city_code_dest, *slct_dest_status;
    QLabel *lbl_dest_zone, *lbl_dest_mirror_site, *lbl_dest_cust_dist, *lbl_dest_carr_dist, *lbl_city_dest,
        *lbl_dest_status;
    QLineEdit *edt_dest_trip_time, *edt_dest_address, *edt_dest_loc_code, *edt_city_name_dest, *edt_dest_id,
        *edt_dest_desc, *edt_dest_phone_1, *edt_dest_phone_2, *edt_dest_fax, *edt_dest_max_load,
        *edt_dest_wash_out;
    QPushButton *btn_dest_new, *btn_dest_add, *btn_dest_delete, *btn_dest_distances, *btn_dest_hot_spots;

    // Reloads the site's destinations; onShow when the page itself is being shown.
    void Reload(bool onShow);
    void New();
    void Add();
    void Delete();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDestination();
    void reopenOn(int destination);
    void clearFields();
    void mirrorLeft();
    void cityLeft();
    void dialog(const char* className, const char* branch, const char* account, const char* site,
                const char* dest);
    bool listEmpty() const;
    int listedSite() const;
    DestinationSiteView m_site;
    QueryTableModel* m_model = nullptr;
};

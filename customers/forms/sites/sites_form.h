#pragma once
// The job-site screen of an account customer, a walk-in customer or the mirror sites: the list of the
// owner's sites (a fixed grid, or the view table CONCRETE/JOB_SITES_VIEW_TBL or MIRROR_SITES_VIEW_TBL),
// the site's details, New / Add / Update / Delete, the dialogs opened for the current site and the
// Destinations page. The opener sets the public fields before showing it.
//
// The save and the deletion are the site routines' (customers/sites/sites.h); this screen gathers the
// fields, shows the messages they return once their transaction has ended, and moves the list.

#include "customers/sites/sites.h"
#include "screens/forms/dialogs/list_record_form.h"

#include <QStringList>
#include <array>
#include <optional>

struct SiteEditors;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;
class TQZRZQQuery;
class TSiteDestinationsPage;
class TSlctAdo;
class TXQQBF;
class Txqprint;

class TFRM_SITES : public TListRecordForm {
    Q_OBJECT
    Q_PROPERTY(int Site_Acc MEMBER Site_Acc)
    Q_PROPERTY(int Walkin_Cust MEMBER Walkin_Cust)
    Q_PROPERTY(int Site_Br MEMBER Site_Br)
    Q_PROPERTY(QString Site_Acc_NAME MEMBER Site_Acc_NAME)
    Q_PROPERTY(QString Walkin_Name MEMBER Walkin_Name)
    Q_PROPERTY(int site_number MEMBER site_number)
    Q_PROPERTY(int Site_contract_prm MEMBER Site_contract_prm)
    Q_PROPERTY(int Site_CST_ADD_SITE MEMBER Site_CST_ADD_SITE)
    Q_PROPERTY(bool Free_On_Close MEMBER Free_On_Close)
public:
    explicit TFRM_SITES(QWidget* parent = nullptr);

    // Set by the opener.
    int Site_Acc = 0, Walkin_Cust = 0, Site_Br = 0;
    QString Site_Acc_NAME, Walkin_Name;
    int site_number = 0, Site_contract_prm = 0, Site_CST_ADD_SITE = 1;
    bool Free_On_Close = true;

    // State.
    bool destinations_allowed = false;
    bool Dest_0_exist = false;
    std::optional<QStringList> Truck_Features;
    int Sites_view_tbl = 0;
    int Pgc_Base_height = 0;
    SiteDefaults defaults;

    QGroupBox *gb_account, *gb_walkin, *gb_contract;
    QLabel *lbl_acc_num, *lbl_acc_name, *lbl_walkin_num, *lbl_walkin_name;
    QTableView* DBGrid_sites;
    TQZRZQQuery* QRY_SITES;
    QTabWidget* Pgc_details;
    QWidget *Tsh_details, *Tsh_address;
    TSiteDestinationsPage* Tsh_destinations;
    QLineEdit *Edt_site_number, *Edt_description, *Edt_address, *Edt_city_name, *Edt_zip, *Edt_pob,
        *Edt_phone1, *Edt_phone2, *Edt_fax, *Edt_trip_time, *Edt_location_code, *Edt_gps_n, *Edt_gps_w,
        *Edt_max_load, *Edt_wash_out, *Edt_customer_id;
    QLabel *lbl_gps_n, *lbl_gps_w;
    QComboBox* CBSLCT_STATE;
    TSlctAdo *Sel_contract, *Sel_zone, *Sel_vat_code, *Sel_agent, *slct_project, *Sel_CITY_CODE, *Sel_type,
        *Sel_status, *Sel_dist_cust, *Sel_dist_carr, *Slct_Miror_site;
    QLabel *Lbl_contract, *Lbl_zone, *Lbl_vat_code, *Lbl_agent, *Lbl_project, *Lbl_city, *Lbl_type,
        *Lbl_status, *Lbl_dist_cust, *Lbl_dist_carr, *Lbl_mirror, *Lbl_project_title, *Lbl_mirror_title;
    QCheckBox *Cbx_allow_destinations, *Cbx_split_trip_time;
    QPushButton *btn_distances, *btn_hot_spots, *btn_contact_persons, *btn_contacts, *btn_tax_exemptions,
        *btn_create, *btn_truck_features, *btn_select, *btn_close;
    TXQQBF* btn_qbf;
    Txqprint* btn_print;

    void Distances();
    void Hot_Spots();
    void Truck_Features_Click();
    void Create_Walkin_Contract();

    // The site of the list's current row; 0 when the list is empty.
    int Current_Site() const { return Current_Key(); }
    SiteOwner Owner() const { return {Walkin_Cust, Site_Acc}; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearRecord() override;
    void newStarted() override;
    RecordSave saveRecord() override;
    void saveRefused(const RecordSave& refused) override;
    void recordStored(bool inserted) override;
    void afterStore(bool inserted) override;
    void showRecord() override;
    void browseStarted() override;
    QString deleteRefusal(int site) override;
    bool confirmDelete(int site) override;
    void deleteRecord(int site) override;
    void afterDelete() override;

private:
    void buildHeader();
    void buildDetailsTab();
    void buildAddressTab();
    void buildDestinationsTab();
    void buildButtons();
    void layOut(QWidget* gridPanel);
    void connectButtons();
    void connectFields();
    void openList();
    void fitPages();
    void cityLeft();
    void mirrorLeft();
    void distanceLeft(TSlctAdo* picker);
    void projectLeft();
    void setDistanceFieldsEnabled(bool enabled);
    void contactsDialog(const char* className);
    // A dialog of the current site, given the names of its walk-in, account, site and destination fields.
    void siteDialog(const char* className, const std::array<const char*, 4>& keyFields);
    SiteEditors editors() const;
    SiteFields typedFields() const;
    bool m_shown = false;
};

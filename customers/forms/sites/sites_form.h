#pragma once
// The job-site screen of an account customer, a walk-in customer or the mirror sites: the list of the
// owner's sites (a fixed grid, or the view table CONCRETE/JOB_SITES_VIEW_TBL or MIRROR_SITES_VIEW_TBL),
// the site's details, New / Add / Update / Delete, the dialogs opened for the current site and the
// Destinations page. The opener sets the public fields before showing it.
//
// The save and the deletion are the site routines' (customers/sites/sites.h); this screen gathers the
// fields, shows the messages they return once their transaction has ended, and moves the list.

#include "customers/forms/sites/site_panel_form.h"
#include "customers/sites/sites.h"
#include "screens/forms/controls/forms_fwd.h"

#include <array>

class TSiteDestinationsPage;

class TFRM_SITES : public TSitePanelForm {
    Q_OBJECT
    Q_PROPERTY(int Site_Acc MEMBER Site_Acc)
    Q_PROPERTY(int Walkin_Cust MEMBER Walkin_Cust)
    Q_PROPERTY(int Site_Br MEMBER Site_Br)
    Q_PROPERTY(QString Site_Acc_NAME MEMBER Site_Acc_NAME)
    Q_PROPERTY(QString Walkin_Name MEMBER Walkin_Name)
    Q_PROPERTY(int site_number MEMBER site_number)
    Q_PROPERTY(int Site_contract_prm MEMBER Site_contract_prm)
    Q_PROPERTY(int Site_CST_ADD_SITE MEMBER Site_CST_ADD_SITE)
public:
    explicit TFRM_SITES(QWidget* parent = nullptr);

    // Set by the opener.
    int Site_Acc = 0, Walkin_Cust = 0, Site_Br = 0;
    QString Site_Acc_NAME, Walkin_Name;
    int site_number = 0, Site_contract_prm = 0, Site_CST_ADD_SITE = 1;

    // State.
    bool destinations_allowed = false;
    bool Dest_0_exist = false;
    int Sites_view_tbl = 0;
    int Pgc_Base_height = 0;
    SiteDefaults defaults;

    QGroupBox *gb_account, *gb_walkin, *gb_contract;
    QLabel *lbl_acc_num, *lbl_acc_name, *lbl_walkin_num, *lbl_walkin_name;
    QTableView* DBGrid_sites;
    TQZRZQQuery* QRY_SITES;
    TSiteDestinationsPage* Tsh_destinations;
    QLineEdit* Edt_customer_id;
    TSlctAdo *Sel_contract, *slct_project;
    QLabel *Lbl_contract, *Lbl_project, *Lbl_project_title;
    QCheckBox *Cbx_allow_destinations, *Cbx_split_trip_time;
    QPushButton *btn_distances, *btn_hot_spots, *btn_create;

    void Distances();
    void Hot_Spots();
    void Truck_Features_Click() override;
    void Create_Walkin_Contract();

    // The site of the list's current row; 0 when the list is empty.
    int Current_Site() const { return Current_Key(); }
    SiteOwner Owner() const { return {Walkin_Cust, Site_Acc}; }

protected:
    void firstShown() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearRecord() override;
    void newStarted() override;
    RecordSave saveRecord() override;
    void afterStore(bool inserted) override;
    void showRecord() override;
    void browseStarted() override;
    QString deleteRefusal(int site) override;
    void deleteRecord(int site) override;
    void afterDelete() override;
    // The Distances button goes with the distance fields.
    void setDistanceFieldsEnabled(bool enabled) override;
    void contactsDialog(const char* className) override;
    void taxExemptions() override;

private:
    void buildHeader();
    void buildDetailsTab();
    void buildDestinationsTab();
    void buildButtons();
    void layOut(QWidget* gridPanel);
    void connectButtons();
    void connectFields();
    void openList();
    void fitPages();
    void projectLeft();
    // A dialog of the current site, given the names of its walk-in, account, site and destination fields.
    void siteDialog(const char* className, const std::array<const char*, 4>& keyFields);
    SiteFields typedFields() const;
};

#pragma once
// The projects screen: the list of all projects (a fixed grid, or the view table
// CONCRETE/PROJECTS_VIEW_TBL), the project's details with its customer, New / Add / Update /
// Delete, and the contact, tax-exemption and truck-feature dialogs of the current project.
//
// The save and the deletion are the project routines' (customers/sites/projects.h); this screen gathers the
// fields, shows the messages they return once their transaction has ended, and moves the list.

#include "screens/forms/dialogs/list_record_form.h"

#include <QStringList>
#include <optional>

struct SiteEditors;
struct SiteFields;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TQZRZQQuery;
class TSlctAdo;
class TXQQBF;
class Txqprint;

class TFRM_Projects : public TListRecordForm {
    Q_OBJECT
    Q_PROPERTY(bool Free_On_Close MEMBER Free_On_Close)
public:
    explicit TFRM_Projects(QWidget* parent = nullptr);

    bool Free_On_Close = true;

    // State.
    bool can_create_new_project = false;
    std::optional<QStringList> Truck_Features;
    int Projects_view_tbl = 0;

    QGroupBox *gb_customer, *gb_project;
    QLineEdit* Edt_cust_code;
    QLabel* Lbl_cust_name;
    QTableView* DBGrid_projects;
    TQZRZQQuery* QRY_PROJECTS;
    QTabWidget* Pgc_details;
    QWidget *Tsh_details, *Tsh_address;
    QLineEdit *Edt_site_number, *Edt_description, *Edt_address, *Edt_city_name, *Edt_zip, *Edt_pob,
        *Edt_phone1, *Edt_phone2, *Edt_fax, *Edt_trip_time, *Edt_location_code, *Edt_gps_n, *Edt_gps_w,
        *Edt_max_load, *Edt_wash_out;
    QComboBox* CBSLCT_STATE;
    TSlctAdo *Sel_zone, *Sel_vat_code, *Sel_agent, *Sel_CITY_CODE, *Sel_type, *Sel_status, *Sel_dist_cust,
        *Sel_dist_carr, *Slct_Miror_site;
    QLabel *Lbl_zone, *Lbl_vat_code, *Lbl_agent, *Lbl_city, *Lbl_type, *Lbl_status, *Lbl_dist_cust,
        *Lbl_dist_carr, *Lbl_mirror;
    QPushButton *btn_contact_persons, *btn_contacts, *btn_truck_features, *btn_tax_exemptions, *btn_select,
        *btn_close;
    TXQQBF* btn_qbf;
    Txqprint* btn_print;

    void Truck_Features_Click();
    // The account picker over the customer code; the code field shows the chosen account.
    void Select_Customer();

    // The project of the list's current row; 0 when the list is empty.
    int Current_Project() const { return Current_Key(); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearRecord() override;
    void newStarted() override;
    RecordSave saveRecord() override;
    void saveRefused(const RecordSave& refused) override;
    void recordStored(bool inserted) override;
    void showRecord() override;
    void newCancelled() override;
    QString deleteRefusal(int project) override;
    bool confirmDelete(int project) override;
    void deleteRecord(int project) override;

private:
    void buildDetailsTab();
    void buildAddressTab();
    void buildButtons();
    void layOut(QWidget* gridPanel);
    void connectFields();
    void openList();
    void showCustomer(int account);
    void customerLeft();
    void cityLeft();
    void mirrorLeft();
    void distanceLeft(TSlctAdo* picker);
    void setDistanceFieldsEnabled(bool enabled);
    void contactsDialog(const char* className);
    SiteEditors editors() const;
    SiteFields typedFields() const;
    bool m_shown = false;
};

#pragma once
// The list-and-record screen over job-site rows that the job-site and project screens are: both show a
// row in the same editors (number and description, zone, tax code, agent, type and status, load,
// phones, and the Address and Distances page), read them back into the same fields, and run the same
// leave steps on the city, the mirror site and the distances. Each screen lays out its own Details
// page around these editors, in the order Tab walks them.

#include "screens/forms/controls/forms_fwd.h"
#include "screens/forms/dialogs/list_record_form.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

struct SiteFields;
class QFormLayout;

class TSitePanelForm : public TListRecordForm {
    Q_OBJECT
    Q_PROPERTY(bool Free_On_Close MEMBER Free_On_Close)
public:
    bool Free_On_Close = true;

    // The truck features ticked since the row was shown, stored with the next save.
    std::optional<QStringList> Truck_Features;

    QTabWidget* Pgc_details = nullptr;
    QWidget *Tsh_details = nullptr, *Tsh_address = nullptr;
    QLineEdit *Edt_site_number = nullptr, *Edt_description = nullptr, *Edt_address = nullptr,
              *Edt_city_name = nullptr, *Edt_zip = nullptr, *Edt_pob = nullptr, *Edt_phone1 = nullptr,
              *Edt_phone2 = nullptr, *Edt_fax = nullptr, *Edt_trip_time = nullptr,
              *Edt_location_code = nullptr, *Edt_gps_n = nullptr, *Edt_gps_w = nullptr,
              *Edt_max_load = nullptr, *Edt_wash_out = nullptr;
    QComboBox* CBSLCT_STATE = nullptr;
    TSlctAdo *Sel_zone = nullptr, *Sel_vat_code = nullptr, *Sel_agent = nullptr, *Sel_CITY_CODE = nullptr,
             *Sel_type = nullptr, *Sel_status = nullptr, *Sel_dist_cust = nullptr, *Sel_dist_carr = nullptr,
             *Slct_Miror_site = nullptr;
    QLabel *Lbl_zone = nullptr, *Lbl_vat_code = nullptr, *Lbl_agent = nullptr, *Lbl_city = nullptr,
           *Lbl_type = nullptr, *Lbl_status = nullptr, *Lbl_dist_cust = nullptr, *Lbl_dist_carr = nullptr,
           *Lbl_mirror = nullptr, *Lbl_mirror_title = nullptr, *lbl_gps_n = nullptr, *lbl_gps_w = nullptr;
    QPushButton *btn_contact_persons = nullptr, *btn_contacts = nullptr, *btn_truck_features = nullptr,
                *btn_tax_exemptions = nullptr, *btn_select = nullptr, *btn_close = nullptr;
    TXQQBF* btn_qbf = nullptr;
    Txqprint* btn_print = nullptr;

    // The truck features dialog over the record's stored features.
    virtual void Truck_Features_Click() = 0;

protected:
    // screen: the class name the guarded steps are reported under (screen.FormShow, ...).
    TSitePanelForm(QWidget* parent, const char* screen, const char* queryName);

    // The page control with its Details and Address pages, not yet added.
    void makePages();
    // The number and the description, children of parent.
    void makeKeyEditors(QWidget* parent);
    // On the Details page, each row added as it is made: zone, tax code, agent, type and status with
    // the screen's captions; the maximum load and the wash out; the phones and the fax.
    void addCodePickers(QFormLayout* details, const QString& zoneCaption, const QString& typeCaption,
                        const QString& statusCaption);
    void addLoadEditors(QFormLayout* details);
    void addPhoneEditors(QFormLayout* details);
    // The Address and Distances page; the mirror site's row under its caption, the coordinates hidden
    // unless shown.
    void buildAddressTab(const QString& mirrorCaption, bool coordinatesShown);
    // The pickers' double clicks (the screen's own pickers too), names and leave steps, and the
    // filter on the address, the city name and the trip time.
    void connectSitePanel(std::initializer_list<TSlctAdo*> ownPickers);
    // The contact persons and contacts buttons, made in that order.
    void makeContactButtons();
    // The hidden "Select", the closing button, the hidden query and print buttons, and the status bar.
    void makeClosingButtons(const char* closeCaption);
    // The clicks of the truck features, contact persons, contacts and tax exemptions buttons, each
    // guarded as screen.<button>Click; the closing button closes.
    void connectSiteButtons();
    // The contact dialog (its class) of the listed record; nothing while a new one is typed.
    virtual void contactsDialog(const char* className) = 0;
    virtual void taxExemptions() = 0;

    // Opens the list: without a view table the statement in the grid, showing the columns (field and
    // title) in that order; else the view table's grid over its parameters, nothing more when that
    // fails. The query and print buttons follow the view table, the panel follows the list, and the
    // first row is shown.
    void openSiteList(int viewTable, const QString& sql,
                      std::initializer_list<std::pair<const char*, const char*>> columns,
                      const QVariantList& viewParams, const char* followWhere);
    // Shows the row: the shared columns, then the screen's own (own), then the distances and the mirror
    // site through their leave steps.
    void showSiteRow(TQZRZQQuery& row, const std::function<void(TQZRZQQuery&)>& own);
    // The editors' texts into the fields they share.
    void readSiteFields(SiteFields& f) const;
    // A new record: the state of GENERAL/DEF_CSTATE_CODE; no zone; after the screen's own clearing,
    // no city mirror, the distances open to entry, the city name free and no features ticked.
    void showDefaultState();
    void clearZone();
    void openSitePanel();

    // The distances and the trip time take entries only while no mirror site decides them.
    virtual void setDistanceFieldsEnabled(bool enabled);
    // Leaving a distance picker: its line named.
    virtual void distanceLeft(TSlctAdo* picker);
    // Leaving the city code: a listed city names and locks the city name, gives its tax code when it
    // has one, and its mirror site.
    void cityLeft();
    // Leaving the mirror site: a chosen one is named and decides the distances; none reads "Not
    // Selected" and leaves them to enter.
    void mirrorLeft();

    // The address and the city name are cut to their length on leaving; a locked city name passes the
    // focus to the zip.
    void sitePanelEvent(QObject* watched, QEvent* event);

    // The first show runs firstShown, guarded as screen.FormShow.
    void showEvent(QShowEvent* e) override;
    virtual void firstShown() = 0;
    void closeEvent(QCloseEvent* e) override;
    void saveRefused(const RecordSave& refused) override;
    void recordStored(bool inserted) override;
    bool confirmDelete(int key) override;

    bool m_shown = false;

private:
    QByteArray m_screen;
};

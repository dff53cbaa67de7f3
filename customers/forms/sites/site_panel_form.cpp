/*
 * Builds the editors of a job-site screen, moves a row's columns into them and their texts back
 * out, and keeps the fields that depend on each other in step. The make, add and build methods
 * fill the member pointers that connectSitePanel and connectSiteButtons then use, so building must
 * come before connecting. openSiteList loads the list and shows its first row. Leaving the city
 * can set the city name, the tax code and the mirror site, and a mirror site in turn closes the
 * distance fields. Showing a row runs the mirror and distance steps but not the city's, so stored
 * values are not replaced by the city's own.
 */
#include "customers/forms/sites/site_panel_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/sites/sites.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// Numbers of value tables, except kTextMax, which is the length limit in characters of the
// description, the city name and the address.
constexpr int kCities = 4, kZones = 5, kTaxCodes = 2, kAgents = 107, kSiteTypes = 3209, kSiteStatuses = 3210,
              kTextMax = 50;

// Gives -1 when the box has no choice, the value Limit_City_Picker takes as no state.
int chosenState(const QComboBox* states) {
    return states->currentIndex() >= 0 ? states->currentData().toInt() : -1;
}

} // namespace

TSitePanelForm::TSitePanelForm(QWidget* parent, const char* screen, const char* queryName)
    : TListRecordForm(parent, queryName, "SITE_NUMBER"), m_screen(screen) {
    setLockWhileNew(true);
}

void TSitePanelForm::makePages() {
    Pgc_details = Make_Named<QTabWidget>(this, "Pgc_details");
    Tsh_details = Make_Named<QWidget>(Pgc_details, "Tsh_details");
    Tsh_address = Make_Named<QWidget>(Pgc_details, "Tsh_address");
}

void TSitePanelForm::makeKeyEditors(QWidget* parent) {
    Edt_site_number = Named_Edit(parent, "Edt_site_number");
    Edt_description = Named_Edit(parent, "Edt_description", kTextMax);
}

void TSitePanelForm::addCodePickers(QFormLayout* details, const QString& zoneCaption,
                                    const QString& typeCaption, const QString& statusCaption) {
    // The first two fields are references to the member pointers, so the loop below fills the
    // members themselves and not copies of them.
    const struct {
        TSlctAdo*& picker;
        QLabel*& label;
        const char *pickerName, *labelName;
        int table;
        QString caption;
    } pickers[] = {
        {Sel_zone, Lbl_zone, "Sel_zone", "Lbl_zone", kZones, zoneCaption},
        {Sel_vat_code, Lbl_vat_code, "Sel_vat_code", "Lbl_vat_code", kTaxCodes, QStringLiteral("Tax Code")},
        {Sel_agent, Lbl_agent, "Sel_agent", "Lbl_agent", kAgents, QStringLiteral("Agent")},
        {Sel_type, Lbl_type, "Sel_type", "Lbl_type", kSiteTypes, typeCaption},
        {Sel_status, Lbl_status, "Sel_status", "Lbl_status", kSiteStatuses, statusCaption},
    };
    for (const auto& p : pickers) {
        // The label is made before the picker because the picker is handed it as the place for its
        // description.
        p.label = Named_Label(Tsh_details, p.labelName);
        p.picker = Make_Value_Picker(Tsh_details, p.pickerName, p.table, p.label);
        details->addRow(p.caption, With_Label(p.picker, p.label));
    }
}

// showSiteRow and readSiteFields do not touch Edt_wash_out, so a screen that uses it has to fill
// it and read it back in its own steps.
void TSitePanelForm::addLoadEditors(QFormLayout* details) {
    Edt_max_load = Named_Edit(Tsh_details, "Edt_max_load");
    details->addRow(QStringLiteral("Max. Load"), Edt_max_load);
    Edt_wash_out = Named_Edit(Tsh_details, "Edt_wash_out");
    details->addRow(QStringLiteral("Wash Out (sec)"), Edt_wash_out);
}

void TSitePanelForm::addPhoneEditors(QFormLayout* details) {
    Edt_phone1 = Named_Edit(Tsh_details, "Edt_phone1", 15);
    details->addRow(QStringLiteral("Phone 1"), Edt_phone1);
    Edt_phone2 = Named_Edit(Tsh_details, "Edt_phone2", 15);
    details->addRow(QStringLiteral("Phone 2"), Edt_phone2);
    Edt_fax = Named_Edit(Tsh_details, "Edt_fax", 15);
    details->addRow(QStringLiteral("Fax"), Edt_fax);
}

void TSitePanelForm::buildAddressTab(const QString& mirrorCaption, bool coordinatesShown) {
    // Qt tabs through widgets in the order they are made unless told otherwise, so this sequence
    // sets the Tab path; the rows added further down only place the widgets.
    CBSLCT_STATE = Make_Named<QComboBox>(Tsh_address, "CBSLCT_STATE");
    Lbl_city = Named_Label(Tsh_address, "Lbl_city");
    Sel_CITY_CODE = Make_Value_Picker(Tsh_address, "Sel_CITY_CODE", kCities, Lbl_city);
    Edt_city_name = Named_Edit(Tsh_address, "Edt_city_name", kTextMax);
    Edt_address = Named_Edit(Tsh_address, "Edt_address", kTextMax);
    Edt_zip = Named_Edit(Tsh_address, "Edt_zip", 10);
    Edt_pob = Named_Edit(Tsh_address, "Edt_pob", 10);
    Lbl_mirror = Named_Label(Tsh_address, "Lbl_mirror");
    Lbl_mirror_title = Named_Label(Tsh_address, "Lbl_mirror_title", mirrorCaption);
    Slct_Miror_site = Make_Mirror_Picker(Tsh_address, "Slct_Miror_site", Lbl_mirror);
    Lbl_dist_cust = Named_Label(Tsh_address, "Lbl_dist_cust");
    Sel_dist_cust =
        Make_Distance_Picker(Tsh_address, "Sel_dist_cust", Lbl_dist_cust, QStringLiteral("Distance Units"));
    Lbl_dist_carr = Named_Label(Tsh_address, "Lbl_dist_carr");
    Sel_dist_carr =
        Make_Distance_Picker(Tsh_address, "Sel_dist_carr", Lbl_dist_carr, QStringLiteral("Distance Units"));
    Edt_trip_time = Named_Edit(Tsh_address, "Edt_trip_time");
    Edt_location_code = Named_Edit(Tsh_address, "Edt_location_code");
    Edt_gps_n = Named_Edit(Tsh_address, "Edt_gps_n");
    Edt_gps_w = Named_Edit(Tsh_address, "Edt_gps_w");
    lbl_gps_n = Named_Label(Tsh_address, "lbl_gps_n", QStringLiteral("North"));
    lbl_gps_w = Named_Label(Tsh_address, "lbl_gps_w", QStringLiteral("East"));
    auto* address = new QFormLayout(Tsh_address);
    address->addRow(QStringLiteral("State"), CBSLCT_STATE);
    address->addRow(QStringLiteral("City"), With_Label(Sel_CITY_CODE, Lbl_city));
    address->addRow(QStringLiteral("City Name"), Edt_city_name);
    address->addRow(QStringLiteral("Address"), Edt_address);
    address->addRow(QStringLiteral("Zip"), Edt_zip);
    address->addRow(QStringLiteral("P.O.B."), Edt_pob);
    address->addRow(Lbl_mirror_title, With_Label(Slct_Miror_site, Lbl_mirror));
    address->addRow(QStringLiteral("Customer Distance"), With_Label(Sel_dist_cust, Lbl_dist_cust));
    address->addRow(QStringLiteral("Carrier Distance"), With_Label(Sel_dist_carr, Lbl_dist_carr));
    address->addRow(QStringLiteral("Trip Time"), Edt_trip_time);
    address->addRow(QStringLiteral("Location Code"), Edt_location_code);
    address->addRow(lbl_gps_n, Edt_gps_n);
    address->addRow(lbl_gps_w, Edt_gps_w);
    // The hidden editors are still filled by showSiteRow and read by readSiteFields, so
    // coordinates the screen does not show are carried along with the record.
    if (!coordinatesShown)
        for (QWidget* w : {static_cast<QWidget*>(Edt_gps_n), static_cast<QWidget*>(Edt_gps_w),
                           static_cast<QWidget*>(lbl_gps_n), static_cast<QWidget*>(lbl_gps_w)})
            w->setVisible(false);
}

void TSitePanelForm::connectSitePanel(std::initializer_list<TSlctAdo*> ownPickers) {
    // The picker pointer is captured by value, because the handler outlives both the loop and this
    // method.
    auto listed = [](TSlctAdo* p) { p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); }; };
    for (TSlctAdo* p : ownPickers)
        listed(p);
    for (TSlctAdo* p : {Sel_zone, Sel_vat_code, Sel_agent, Sel_type, Sel_status, Sel_CITY_CODE,
                        Slct_Miror_site, Sel_dist_cust, Sel_dist_carr})
        listed(p);
    // Leaving one of these only names the chosen line. The city, the mirror site and the distances
    // affect other fields and get their own steps below.
    for (TSlctAdo* p : {Sel_zone, Sel_vat_code, Sel_agent, Sel_type, Sel_status})
        p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    // The state can change between two visits to the city, so the range is worked out on each
    // entry and not once when the screen is built.
    Sel_CITY_CODE->OnEnter = [this](QObject*) {
        Limit_City_Picker(Sel_CITY_CODE, chosenState(CBSLCT_STATE));
        // A name locked by an earlier city takes no focus, and Tab picks its next stop before
        // cityLeft has run. Making the name reachable here lets the cursor land in it if the new
        // city leaves it free; if it is locked, sitePanelEvent moves the focus on to the zip.
        Edt_city_name->setFocusPolicy(Qt::StrongFocus);
    };
    Sel_CITY_CODE->OnExit = [this](QObject*) { cityLeft(); };
    Slct_Miror_site->OnEnter = [this](QObject*) {
        Limit_Mirror_Picker(Slct_Miror_site, Field_Number(Sel_CITY_CODE->text()));
    };
    Slct_Miror_site->OnExit = [this](QObject*) { mirrorLeft(); };
    for (TSlctAdo* p : {Sel_dist_cust, Sel_dist_carr})
        p->OnExit = [this, p](QObject*) { distanceLeft(p); };
    // sitePanelEvent is not an eventFilter itself, so the screen's filter has to pass events on to
    // it for the length cut and the focus move to happen. It does nothing for the trip time.
    for (QLineEdit* e : {Edt_address, Edt_city_name, Edt_trip_time})
        e->installEventFilter(this);
}

void TSitePanelForm::makeContactButtons() {
    btn_contact_persons = Make_Named_Button(this, "btn_contact_persons", "Contact Persons");
    btn_contacts = Make_Named_Button(this, "btn_contacts", "Contacts");
}

void TSitePanelForm::makeClosingButtons(const char* closeCaption) {
    Make_List_Closing_Buttons(this, closeCaption, btn_select, btn_close, btn_qbf, btn_print);
    makeStatusBar();
}

// The truck features and tax exemptions buttons are not made by this class's methods, so the
// screen must make them first, along with the contact and closing buttons: the loop reads
// objectName() from each pointer.
void TSitePanelForm::connectSiteButtons() {
    const std::pair<QPushButton*, std::function<void()>> clicks[] = {
        {btn_truck_features, [this] { Truck_Features_Click(); }},
        {btn_contact_persons, [this] { contactsDialog("TFrm_Contact_Persons"); }},
        {btn_contacts, [this] { contactsDialog("TFrm_Contacts"); }},
        {btn_tax_exemptions, [this] { taxExemptions(); }},
    };
    for (const auto& click : clicks) {
        // On a screen named Demo, btn_contacts is reported as Demo.btn_contactsClick. The lambda
        // keeps its own copy of the text, so constData() stays valid for as long as the connection
        // lives.
        const QByteArray where = m_screen + '.' + click.first->objectName().toLatin1() + "Click";
        connect(click.first, &QPushButton::clicked, this,
                [where, step = click.second] { guarded(where.constData(), step); });
    }
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
}

void TSitePanelForm::openSiteList(int viewTable, const QString& sql,
                                  std::initializer_list<std::pair<const char*, const char*>> columns,
                                  const QVariantList& viewParams, const char* followWhere) {
    if (viewTable <= 0) {
        m_list->setSqlText(sql);
        m_list->Open();
        // Places count from 1: the size is read before the new entry is added, so three columns
        // get 1, 2 and 3.
        std::vector<GridPlace> shown;
        for (const auto& [field, title] : columns)
            shown.push_back(
                {int(shown.size()) + 1, QLatin1String(field), Translate_Word(QLatin1String(title)), 0});
        Arrange_Grid_Columns(m_grid, m_model, m_list, shown, int(shown.size()));
        Bind_View_Buttons(btn_qbf, btn_print, m_list, 0);
    } else {
        if (!Build_View_Grid(m_grid, m_grid->parentWidget(), viewTable, viewParams, m_model, m_list))
            return;
        Bind_View_Buttons(btn_qbf, btn_print, m_list, viewTable);
    }
    followList(followWhere);
    // An empty list leaves the editors as they are, since there is no row to select or show.
    if (!List_Empty()) {
        m_grid->setCurrentIndex(m_model->index(0, 0));
        showRecord();
    }
}

void TSitePanelForm::showSiteRow(TQZRZQQuery& row, const std::function<void(TQZRZQQuery&)>& own) {
    auto text = [&row](const char* column) { return row.FieldByName(QLatin1String(column)).AsString(); };
    auto number = [&row](const char* column) {
        return QString::number(row.FieldByName(QLatin1String(column)).AsInteger());
    };
    Edt_site_number->setText(number("SITE_NUMBER"));
    Edt_description->setText(text("SITE_DESCRIPTION"));
    Edt_address->setText(text("SITE_ADDRESS"));
    const std::pair<TSlctAdo*, const char*> pickers[] = {
        {Sel_zone, "SITE_ZONE"},           {Sel_vat_code, "SITE_VAT_CODE"}, {Sel_agent, "SITE_AGENT"},
        {Sel_CITY_CODE, "SITE_CITY_CODE"}, {Sel_type, "SITE_TYPE"},         {Sel_status, "SITE_STATUS"},
    };
    // The city is only named here. Running cityLeft instead would overwrite the row's stored city
    // name, and could replace its tax code and mirror site with the city's.
    for (const auto& [picker, column] : pickers) {
        picker->setText(number(column));
        picker->Do_Tran(picker);
    }
    // findData gives -1 for a state that is not in the box, and setCurrentIndex(-1) then leaves
    // the box without a choice.
    CBSLCT_STATE->setCurrentIndex(
        CBSLCT_STATE->findData(int(row.FieldByName(QStringLiteral("SITE_CSTATE_CODE")).AsInteger())));
    Edt_city_name->setText(text("SITE_CITY_NAME"));
    Sel_dist_cust->setText(number("SITE_DEFAULT_DIST_CUST"));
    Sel_dist_carr->setText(number("SITE_DEFAULT_DIST_CARR"));
    Edt_trip_time->setText(number("SITE_DEFAULT_TRIP_TIME"));
    Edt_location_code->setText(number("SITE_LOCATION_CODE"));
    Edt_gps_n->setText(number("SITE_GPS_N"));
    Edt_gps_w->setText(number("SITE_GPS_W"));
    Edt_zip->setText(text("SITE_ZIP"));
    Edt_pob->setText(text("SITE_POB"));
    Edt_phone1->setText(text("SITE_PHONE1"));
    Edt_phone2->setText(text("SITE_PHONE2"));
    Edt_fax->setText(text("SITE_FAX"));
    Slct_Miror_site->setText(number("SITE_MIRROR"));
    Edt_max_load->setText(Load_Size_Text(row.FieldByName(QStringLiteral("SITE_MAX_LOAD_SIZE")).AsInteger()));
    // The screen's own columns go in before the leave steps, so an override of distanceLeft or
    // setDistanceFieldsEnabled already finds them filled.
    own(row);
    distanceLeft(Sel_dist_cust);
    distanceLeft(Sel_dist_carr);
    // Features ticked for the row shown before must not be stored with this one.
    Truck_Features.reset();
    // Works from the mirror number set above, so it has to come after it. It names the mirror site
    // and opens or closes the distance fields for this row.
    mirrorLeft();
}

// The texts are handed over as typed, without a check or conversion. The state is the exception:
// it goes as a number, 0 when the box has no choice.
void TSitePanelForm::readSiteFields(SiteFields& f) const {
    f.number = Edt_site_number->text();
    f.description = Edt_description->text();
    f.address = Edt_address->text();
    f.cityCode = Sel_CITY_CODE->text();
    f.cityName = Edt_city_name->text();
    f.zip = Edt_zip->text();
    f.pob = Edt_pob->text();
    f.phone1 = Edt_phone1->text();
    f.phone2 = Edt_phone2->text();
    f.fax = Edt_fax->text();
    f.zone = Sel_zone->text();
    f.type = Sel_type->text();
    f.status = Sel_status->text();
    f.distCust = Sel_dist_cust->text();
    f.distCarr = Sel_dist_carr->text();
    f.tripTime = Edt_trip_time->text();
    f.locationCode = Edt_location_code->text();
    f.gpsN = Edt_gps_n->text();
    f.gpsW = Edt_gps_w->text();
    f.mirror = Slct_Miror_site->text();
    f.vatCode = Sel_vat_code->text();
    f.agent = Sel_agent->text();
    f.maxLoad = Edt_max_load->text();
    f.stateCode = CBSLCT_STATE->currentIndex() >= 0 ? CBSLCT_STATE->currentData().toInt() : 0;
}

void TSitePanelForm::showDefaultState() {
    const int state = ini::general::defCstateCode();
    // The state box must have been filled by now, or findData finds nothing and no default is
    // chosen.
    CBSLCT_STATE->setCurrentIndex(CBSLCT_STATE->findData(state));
}

void TSitePanelForm::clearZone() {
    Sel_zone->setText(QStringLiteral("0"));
    // The label is written directly with the picker's own text for no choice, so code 0 needs no
    // lookup.
    Lbl_zone->setText(Sel_zone->EMPTY_SELECT);
}

void TSitePanelForm::openSitePanel() {
    // Left set, the mark of the former record's city would keep Limit_Mirror_Picker from limiting
    // the list to the new record's city. The name is that of kCityMirror in site_form_parts.cpp.
    Slct_Miror_site->setProperty("cityMirror", 0);
    setDistanceFieldsEnabled(true);
    Set_Locked(Edt_city_name, false);
    Truck_Features.reset();
}

void TSitePanelForm::setDistanceFieldsEnabled(bool enabled) {
    // Only typing is blocked. Unlike Set_Locked this leaves the focus policy alone, so the closed
    // fields can still be entered and their leave steps still run.
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(Sel_dist_cust), static_cast<QLineEdit*>(Sel_dist_carr), Edt_trip_time})
        edit->setReadOnly(!enabled);
}

// showSiteRow calls this for both distances as well, so an override also runs each time a row is
// shown, not just when the user leaves the field.
void TSitePanelForm::distanceLeft(TSlctAdo* picker) {
    picker->Do_Tran(picker);
}

void TSitePanelForm::cityLeft() {
    const int city = Field_Number(Sel_CITY_CODE->text());
    // Without a city the name can be typed freely. Its present text stays; just the label is
    // cleared.
    if (city <= 0) {
        Lbl_city->clear();
        Set_Locked(Edt_city_name, false);
        return;
    }
    // A code the lookup does not find also leaves the name free, and the tax code and mirror site
    // stay as they are.
    if (!Sel_CITY_CODE->Do_Tran(Sel_CITY_CODE)) {
        Set_Locked(Edt_city_name, false);
        return;
    }
    Set_Locked(Edt_city_name, true);
    // Do_Tran has just put the city's description in the label, so the name is taken from there
    // and replaces one typed earlier.
    Edt_city_name->setText(Lbl_city->text());
    int tax = 0;
    Get_Val_Fld_Int(kCities, city, QStringLiteral("VAT_CODE"), tax);
    // A city whose tax code is 0 does not clear the picker; the tax code chosen before stays.
    if (tax > 0) {
        Sel_vat_code->setText(QString::number(tax));
        Sel_vat_code->Do_Tran(Sel_vat_code);
    }
    // The user has not been in the mirror picker, so its leave step is run by hand to name the
    // site and close the distance fields.
    if (Take_City_Mirror(Slct_Miror_site, city))
        mirrorLeft();
}

// Runs when the user leaves the picker, when a city fills it and when a row is shown, so in each
// case the distance fields follow the number now in it. 0 means no mirror site.
void TSitePanelForm::mirrorLeft() {
    if (Field_Number(Slct_Miror_site->text()) != 0) {
        Slct_Miror_site->Do_Tran(Slct_Miror_site);
        setDistanceFieldsEnabled(false);
        return;
    }
    Lbl_mirror->setText(Translate_Word(QStringLiteral("Not Selected")));
    setDistanceFieldsEnabled(true);
}

void TSitePanelForm::sitePanelEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == Edt_address || watched == Edt_city_name)) {
        auto* e = static_cast<QLineEdit*>(watched);
        // Both edits are made with this same limit, and a text of exactly 50 characters is left
        // alone.
        if (e->text().size() > kTextMax)
            e->setText(e->text().left(kTextMax));
    } else if (event->type() == QEvent::FocusIn && watched == Edt_city_name && Edt_city_name->isReadOnly()) {
        Edt_zip->setFocus();
    }
}

void TSitePanelForm::showEvent(QShowEvent* e) {
    TListRecordForm::showEvent(e);
    // Qt sends a show event each time the screen appears, for instance after it was hidden, but
    // the list must be opened just once.
    if (m_shown)
        return;
    // Set before firstShown runs, so a second show event that arrives meanwhile does not start it
    // again. It also means a failed first show is not repeated.
    m_shown = true;
    guarded((m_screen + ".FormShow").constData(), [this] { firstShown(); });
}

// Qt looks at the delete attribute after the close event has been accepted, so setting it here
// deletes nothing if the base class refuses the close.
void TSitePanelForm::closeEvent(QCloseEvent* e) {
    // A modal screen belongs to its opener, which deletes it after reading it back.
    if (Free_On_Close && !isModal())
        setAttribute(Qt::WA_DeleteOnClose);
    TListRecordForm::closeEvent(e);
}

// Without clearKey the editors keep what was typed, so the user can correct it and save again.
void TSitePanelForm::saveRefused(const RecordSave& refused) {
    if (refused.clearKey) {
        Edt_site_number->clear();
        Edt_site_number->setFocus();
    }
}

// A new record's number can be typed until it is stored. From then on it identifies an existing
// row, so it is locked; an update leaves the lock as it was.
void TSitePanelForm::recordStored(bool inserted) {
    if (inserted)
        Set_Locked(Edt_site_number, true);
}

// The question does not name the record, so the key goes unused. Cancel is the default answer, and
// anything but Yes keeps the record.
bool TSitePanelForm::confirmDelete(int) {
    return appContext().sink().ask(Translate_Word(QStringLiteral("Delete The Record ?!")),
                                   MessageSink::Yes | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Yes;
}

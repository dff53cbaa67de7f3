/*
 * Lists the further destinations of one site and edits the one under the list's cursor. The site's
 * own key and fields are read through the callbacks in m_site at the moment they are needed, so
 * the page holds no copy that could go stale. A move in the list raises QRY_DEST's AfterScroll,
 * which reads the full row into the fields; Add passes the fields as text to Save_Destination and
 * then reopens the list on the saved number. New_Mode_destination ties the methods together: it
 * decides whether Add inserts or updates, whether Delete undoes or deletes, and whether a scroll
 * may refill the fields. The constructor gives the query no text, so Reload has to run before the
 * list can show anything.
 */
#include "customers/forms/sites/site_destinations_page.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/sites/site_destinations.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Limit in characters for the description, address and city name; eventFilter also applies it to
// the last two when they lose focus.
constexpr int kTextMax = 50;

} // namespace

// The view is moved into m_site, so the callbacks live as long as the page. Whatever they refer to
// must still exist whenever the page calls them.
TSiteDestinationsPage::TSiteDestinationsPage(DestinationSiteView site, QWidget* parent)
    : QWidget(parent), m_site(std::move(site)) {
    setObjectName(QStringLiteral("Tsh_destinations"));
    QRY_DEST = Make_Named<TQZRZQQuery>(this, "QRY_DEST");
    // Reload uses m_model without a null check, so the grid has to be made before the first
    // Reload.
    DBGrid_dest = Make_Record_Grid(this, QRY_DEST, m_model);
    DBGrid_dest->setObjectName(QStringLiteral("DBGrid_dest"));

    pgc_dest = Make_Named<QTabWidget>(this, "pgc_dest");
    auto* address = Make_Named<QWidget>(pgc_dest, "tsh_dest_address");
    auto* general = Make_Named<QWidget>(pgc_dest, "tsh_dest_general");
    pgc_dest->addTab(address, QStringLiteral("Address and Distances"));
    pgc_dest->addTab(general, QStringLiteral("General Info."));

    // Each label is created before its picker, because the picker is given the label at
    // construction. cityLeft depends on this pairing when it takes the city's name from
    // lbl_city_dest.
    lbl_dest_zone = Named_Label(address, "lbl_dest_zone");
    slct_dest_zone = Make_Value_Picker(address, "slct_dest_zone", 5, lbl_dest_zone);
    lbl_dest_mirror_site = Named_Label(address, "lbl_dest_mirror_site");
    slct_dest_mirror_site = Make_Mirror_Picker(address, "slct_dest_mirror_site", lbl_dest_mirror_site);
    lbl_dest_cust_dist = Named_Label(address, "lbl_dest_cust_dist");
    slct_dest_cust_dist = Make_Distance_Picker(address, "slct_dest_cust_dist", lbl_dest_cust_dist,
                                               QStringLiteral("Distance Units"));
    lbl_dest_carr_dist = Named_Label(address, "lbl_dest_carr_dist");
    slct_dest_carr_dist = Make_Distance_Picker(address, "slct_dest_carr_dist", lbl_dest_carr_dist,
                                               QStringLiteral("Distance Units"));
    edt_dest_trip_time = Named_Edit(address, "edt_dest_trip_time");
    edt_dest_address = Named_Edit(address, "edt_dest_address", kTextMax);
    edt_dest_loc_code = Named_Edit(address, "edt_dest_loc_code");
    lbl_city_dest = Named_Label(address, "lbl_city_dest");
    sel_city_code_dest = Make_Value_Picker(address, "sel_city_code_dest", 4, lbl_city_dest);
    edt_city_name_dest = Named_Edit(address, "edt_city_name_dest", kTextMax);
    auto* a = new QFormLayout(address);
    a->addRow(QStringLiteral("Zone"), With_Label(slct_dest_zone, lbl_dest_zone));
    a->addRow(QStringLiteral("Mirror Site"), With_Label(slct_dest_mirror_site, lbl_dest_mirror_site));
    a->addRow(QStringLiteral("Customer Distance"), With_Label(slct_dest_cust_dist, lbl_dest_cust_dist));
    a->addRow(QStringLiteral("Carrier Distance"), With_Label(slct_dest_carr_dist, lbl_dest_carr_dist));
    a->addRow(QStringLiteral("Trip Time"), edt_dest_trip_time);
    a->addRow(QStringLiteral("Address"), edt_dest_address);
    a->addRow(QStringLiteral("Location Code"), edt_dest_loc_code);
    a->addRow(QStringLiteral("City"), With_Label(sel_city_code_dest, lbl_city_dest));
    a->addRow(QStringLiteral("City Name"), edt_city_name_dest);

    edt_dest_id = Named_Edit(general, "edt_dest_id");
    edt_dest_desc = Named_Edit(general, "edt_dest_desc", kTextMax);
    edt_dest_phone_1 = Named_Edit(general, "edt_dest_phone_1", 15);
    edt_dest_phone_2 = Named_Edit(general, "edt_dest_phone_2", 15);
    edt_dest_fax = Named_Edit(general, "edt_dest_fax", 15);
    edt_dest_max_load = Named_Edit(general, "edt_dest_max_load");
    edt_dest_wash_out = Named_Edit(general, "edt_dest_wash_out");
    lbl_dest_status = Named_Label(general, "lbl_dest_status");
    slct_dest_status = Make_Value_Picker(general, "slct_dest_status", 3213, lbl_dest_status);
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Destination"), edt_dest_id);
    g->addRow(QStringLiteral("Description"), edt_dest_desc);
    g->addRow(QStringLiteral("Phone 1"), edt_dest_phone_1);
    g->addRow(QStringLiteral("Phone 2"), edt_dest_phone_2);
    g->addRow(QStringLiteral("Fax"), edt_dest_fax);
    g->addRow(QStringLiteral("Max. Load"), edt_dest_max_load);
    g->addRow(QStringLiteral("Wash Out (sec)"), edt_dest_wash_out);
    g->addRow(QStringLiteral("Status"), With_Label(slct_dest_status, lbl_dest_status));

    btn_dest_new = Make_Named_Button(this, "btn_dest_new", "New");
    btn_dest_add = Make_Named_Button(this, "btn_dest_add", "Add");
    btn_dest_delete = Make_Named_Button(this, "btn_dest_delete", "Delete");
    btn_dest_distances = Make_Named_Button(this, "btn_dest_distances", "Distances");
    btn_dest_hot_spots = Make_Named_Button(this, "btn_dest_hot_spots", "Hot Spots");
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(DBGrid_dest, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(pgc_dest);
    right->addLayout(
        Button_Row({btn_dest_new, btn_dest_add, btn_dest_delete, btn_dest_distances, btn_dest_hot_spots}));
    lay->addLayout(right, 2);

    connect(btn_dest_new, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SITES.btn_dest_newClick", [this] { New(); }); });
    connect(btn_dest_add, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SITES.btn_dest_addClick", [this] { Add(); }); });
    connect(btn_dest_delete, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SITES.btn_dest_deleteClick", [this] { Delete(); }); });
    // This button and the next pass the same four key values through dialog(); only the parameter
    // names differ, as each form expects its own.
    connect(btn_dest_distances, &QPushButton::clicked, this, [this] {
        guarded("TFRM_SITES.btn_dest_distancesClick", [this] {
            dialog("Tfrm_Site_Distance", "SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER",
                   "SITE_DEST_NUM");
        });
    });
    connect(btn_dest_hot_spots, &QPushButton::clicked, this, [this] {
        guarded("TFRM_SITES.btn_dest_hot_spotsClick", [this] {
            dialog("Tfrm_geo_fences_def", "Gof_walkin_num", "Gof_ACCOUNT_NO", "Gof_Site_NUMBER",
                   "Gof_DEST_NUM");
        });
    });

    // The handlers copy the picker pointer. A reference to p would dangle as soon as the loop
    // ends, long before a double click arrives.
    for (TSlctAdo* p : {slct_dest_zone, slct_dest_mirror_site, slct_dest_cust_dist, slct_dest_carr_dist,
                        sel_city_code_dest, slct_dest_status})
        p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    // The mirror site and city pickers are left out here because leaving them has further effects;
    // they get mirrorLeft and cityLeft below.
    for (TSlctAdo* p : {slct_dest_zone, slct_dest_status, slct_dest_cust_dist, slct_dest_carr_dist})
        p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
    // While a mirror site locks the distances, entering either picker sends the focus on to the
    // address. Testing the customer distance alone is enough, because mirrorLeft always locks and
    // unlocks both together.
    for (TSlctAdo* p : {slct_dest_cust_dist, slct_dest_carr_dist})
        p->OnEnter = [this](QObject*) {
            if (slct_dest_cust_dist->isReadOnly())
                edt_dest_address->setFocus();
        };
    // The state is asked for on each entry, so a state changed on the site after this page was
    // built still narrows the cities.
    sel_city_code_dest->OnEnter = [this](QObject*) { Limit_City_Picker(sel_city_code_dest, m_site.state()); };
    sel_city_code_dest->OnExit = [this](QObject*) { cityLeft(); };
    slct_dest_mirror_site->OnEnter = [this](QObject*) {
        Limit_Mirror_Picker(slct_dest_mirror_site, Field_Number(sel_city_code_dest->text()));
        slct_dest_cust_dist->setEnabled(true);
    };
    slct_dest_mirror_site->OnExit = [this](QObject*) { mirrorLeft(); };
    // eventFilter casts the watched object to QLineEdit without checking it, so the filter may be
    // installed on line edits only.
    for (QLineEdit* e : {edt_dest_address, edt_city_name_dest})
        e->installEventFilter(this);
    // During New mode a move in the list must not fill the fields, or it would overwrite the
    // destination being typed.
    QRY_DEST->AfterScroll = [this](TQZRZQQuery&) {
        if (!New_Mode_destination)
            guarded("TFRM_SITES.QRY_DESTAfterScroll", [this] { showDestination(); });
    };
}

// Active is tested first, so a query that was never opened counts as empty and IsEmpty is not
// asked of it.
bool TSiteDestinationsPage::listEmpty() const {
    return !QRY_DEST->Active() || QRY_DEST->IsEmpty();
}

int TSiteDestinationsPage::listedSite() const {
    return m_site.listedSite();
}

// Rebuilds the list for the site's current key and shows its first destination, or blanks the
// fields when there is none. Without a listed site there is no key to query by, so it returns
// before touching the query, the mode or the fields. onShow additionally resets the tab and may
// start a new entry.
void TSiteDestinationsPage::Reload(bool onShow) {
    if (m_site.listEmpty())
        return;
    // Must be false before the call of New() further down, which does nothing while the flag is
    // set.
    New_Mode_destination = false;
    // Only numbers from 1 up are listed; a row stored with destination number 0 stays out of this
    // page.
    QRY_DEST->setSqlText(
        QStringLiteral("select DEST_NUMBER, DEST_DESCRIPTION from XQ_SITE_DESTINATIONS where "
                       "DEST_WALKIN_NUM = %1 and DEST_NUMBER > 0 and DEST_ACCOUNT_NUM = %2 and "
                       "DEST_SITE_NUM = %3 order by DEST_NUMBER")
            .arg(m_site.owner().walkin)
            .arg(m_site.owner().account)
            .arg(listedSite()));
    QRY_DEST->Close();
    QRY_DEST->Open();
    Arrange_Grid_Columns(
        DBGrid_dest, m_model, QRY_DEST,
        {{1, QStringLiteral("DEST_NUMBER"), Translate_Word(QStringLiteral("Id")), 0},
         {2, QStringLiteral("DEST_DESCRIPTION"), Translate_Word(QStringLiteral("Description")), 0}},
        2);
    if (!listEmpty()) {
        DBGrid_dest->setCurrentIndex(m_model->index(0, 0));
        // Called directly, so the fields are filled even if setting the grid's current index
        // raises no AfterScroll.
        showDestination();
    } else {
        clearFields();
    }
    if (onShow) {
        pgc_dest->setCurrentIndex(0);
        // A saved site without destinations goes straight to entering its first one, and New()
        // then moves from tab 0 to the general tab. A site that is itself still new has no stored
        // row to attach a destination to, so it is left alone.
        if (!m_site.newSite() && listEmpty())
            New();
        else if (!listEmpty())
            btn_dest_add->setText(Translate_Word(QStringLiteral("Update")));
    } else if (!listEmpty()) {
        btn_dest_add->setText(Translate_Word(QStringLiteral("Update")));
    }
}

// Reads the row again by its full key of walk-in, account, site and destination, because the
// list's query carries only the number and description. If the row is no longer found, the fields
// keep what they showed.
void TSiteDestinationsPage::showDestination() {
    if (listEmpty())
        return;
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = :B and "
                                "DEST_ACCOUNT_NUM = :A and DEST_SITE_NUM = :S and DEST_NUMBER = :D"),
                 {{"B", m_site.owner().walkin},
                  {"A", m_site.owner().account},
                  {"S", listedSite()},
                  {"D", QRY_DEST->FieldByName(QStringLiteral("DEST_NUMBER")).AsInteger()}});
    if (q->IsEmpty())
        return;
    auto text = [&q](const char* column) { return q->FieldByName(QLatin1String(column)).AsString(); };
    auto number = [&q](const char* column) {
        return QString::number(q->FieldByName(QLatin1String(column)).AsInteger());
    };
    edt_dest_id->setText(number("DEST_NUMBER"));
    edt_dest_desc->setText(text("DEST_DESCRIPTION"));
    edt_dest_phone_1->setText(text("DEST_PHONE1"));
    edt_dest_phone_2->setText(text("DEST_PHONE2"));
    edt_dest_address->setText(text("DEST_ADDRESS"));
    edt_dest_fax->setText(text("DEST_FAX"));
    edt_dest_max_load->setText(
        Load_Size_Text(q->FieldByName(QStringLiteral("DEST_MAX_LOAD_SIZE")).AsInteger()));
    edt_dest_wash_out->setText(number("DEST_WASHOUT_TIME"));
    const std::pair<TSlctAdo*, const char*> pickers[] = {{sel_city_code_dest, "DEST_CITY_CODE"},
                                                         {slct_dest_status, "DEST_STATUS"},
                                                         {slct_dest_zone, "DEST_ZONE"}};
    for (const auto& [picker, column] : pickers) {
        picker->setText(number(column));
        // Setting the text from code causes no focus change, so the OnExit translation does not
        // run by itself and the label would still describe the previous row.
        picker->Do_Tran(picker);
    }
    // Comes from the row and not from the city's label, so a name typed by hand for an unlisted
    // city is shown as it was stored.
    edt_city_name_dest->setText(text("DEST_CITY_NAME"));
    edt_dest_loc_code->setText(number("DEST_LOCATION_CODE"));
    slct_dest_mirror_site->setText(number("DEST_MIRROR_SITE"));
    // Brings the Distances button and the read-only state of the distance fields in line with this
    // row's mirror site. The values set below still arrive when the fields are locked, since
    // read-only stops typing but not setText.
    mirrorLeft();
    slct_dest_cust_dist->setText(number("DEST_DEFAULT_DIST_CUST"));
    slct_dest_cust_dist->Do_Tran(slct_dest_cust_dist);
    slct_dest_carr_dist->setText(number("DEST_DEFAULT_DIST_CARR"));
    slct_dest_carr_dist->Do_Tran(slct_dest_carr_dist);
    edt_dest_trip_time->setText(number("DEST_DEFAULT_TRIP_TIME"));
}

// The pickers are line edits too, so the recursive search empties them along with the plain
// fields. The labels are named one by one, because a search for QLabel would also find the
// captions that the form layouts create and wipe them.
void TSiteDestinationsPage::clearFields() {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    for (QLabel* l : {lbl_dest_zone, lbl_dest_mirror_site, lbl_dest_cust_dist, lbl_dest_carr_dist,
                      lbl_city_dest, lbl_dest_status})
        l->clear();
}

// Starts a new destination with a proposed number and defaults taken from the site. It does
// nothing when New mode is already on, so a second click neither draws another number nor clears
// what was typed.
void TSiteDestinationsPage::New() {
    if (m_site.newSite() || New_Mode_destination || m_site.listEmpty())
        return;
    btn_dest_add->setText(Translate_Word(QStringLiteral("Add")));
    btn_dest_add->setEnabled(true);
    // Set before the fields are cleared and filled, so that from here on a scroll of the list
    // leaves them alone.
    New_Mode_destination = true;
    clearFields();
    edt_dest_id->setText(QString::number(Next_Destination_Number(m_site.owner(), listedSite())));
    // The proposed number may be overtyped while the row does not exist yet. Add locks the field
    // again after saving, because the number is part of the row's key.
    edt_dest_id->setReadOnly(false);
    pgc_dest->setCurrentIndex(1);
    for (TSlctAdo* p :
         {slct_dest_status, slct_dest_zone, slct_dest_mirror_site, slct_dest_cust_dist, slct_dest_carr_dist})
        p->Do_Tran(p);
    slct_dest_mirror_site->setProperty("cityMirror", 0);
    // These defaults are the site's fields as currently shown on its screen, so changes there that
    // are not yet saved carry over as well.
    edt_dest_max_load->setText(m_site.maxLoad());
    sel_city_code_dest->setText(m_site.cityCode());
    sel_city_code_dest->Do_Tran(sel_city_code_dest);
    edt_city_name_dest->setText(m_site.cityName());
    // The Delete button serves as Undo in New mode. With an empty list there is no earlier row to
    // return to, so it is disabled.
    btn_dest_delete->setText(Translate_Word(QStringLiteral("Undo")));
    btn_dest_delete->setEnabled(!listEmpty());
    edt_dest_desc->setFocus();
}

// Inserts or updates, depending on New mode. A message ends an insert with everything typed still
// in place, so the user can correct it and press Add again; after an update the message is shown
// and the row is then read back from the table.
void TSiteDestinationsPage::Add() {
    // Carries the site number twice: as shown in the site's field, and as the key of the list's
    // current row.
    const DestinationSite site{m_site.owner(), m_site.contract(), m_site.number(),
                               m_site.zone(),  listedSite(),      m_site.listEmpty()};
    DestinationFields f;
    f.number = edt_dest_id->text();
    f.description = edt_dest_desc->text();
    f.address = edt_dest_address->text();
    f.cityCode = sel_city_code_dest->text();
    f.cityName = edt_city_name_dest->text();
    f.phone1 = edt_dest_phone_1->text();
    f.phone2 = edt_dest_phone_2->text();
    f.fax = edt_dest_fax->text();
    f.status = slct_dest_status->text();
    f.zone = slct_dest_zone->text();
    f.distCust = slct_dest_cust_dist->text();
    f.distCarr = slct_dest_carr_dist->text();
    f.tripTime = edt_dest_trip_time->text();
    f.mirror = slct_dest_mirror_site->text();
    f.locationCode = edt_dest_loc_code->text();
    f.maxLoad = edt_dest_max_load->text();
    f.washOut = edt_dest_wash_out->text();
    // Taken once before the save, so every later branch judges the same mode even though the flag
    // is reset further down.
    const bool inserting = New_Mode_destination;
    const SiteSaveOutcome out = Save_Destination(site, f, inserting, m_site.mayModify());
    if (!out.message.isEmpty()) {
        Show_Msg(Translate_Word(out.message));
        // The save can reject the number itself; the field is then emptied and focused, ready for
        // another one.
        if (out.clearNumber) {
            edt_dest_id->clear();
            edt_dest_id->setFocus();
        }
        if (inserting)
            return;
    }
    // An insert can also end unwritten without a message. New mode then stays on, because there is
    // no row to reopen the list on.
    if (inserting && !out.written)
        return;
    // Taken from the saved fields, not from the list: after an insert the list has not been
    // reopened yet and does not contain the new number.
    const int destination = Field_Number(f.number);
    New_Mode_destination = false;
    btn_dest_new->setEnabled(true);
    btn_dest_add->setText(Translate_Word(QStringLiteral("Update")));
    btn_dest_delete->setText(Translate_Word(QStringLiteral("Delete")));
    btn_dest_delete->setEnabled(true);
    edt_dest_id->setReadOnly(true);
    reopenOn(destination);
}

// Used after a save and after a deletion. In the second case the number may be gone, and the
// fields then show whichever row is current after reopening.
void TSiteDestinationsPage::reopenOn(int destination) {
    Reopen_On(DBGrid_dest, QRY_DEST, QStringLiteral("DEST_NUMBER"), {destination});
    if (!listEmpty())
        showDestination();
}

// In New mode this is Undo: nothing is deleted, and the row under the list's cursor is shown again
// in place of the abandoned entry.
void TSiteDestinationsPage::Delete() {
    if (New_Mode_destination) {
        New_Mode_destination = false;
        btn_dest_delete->setText(Translate_Word(QStringLiteral("Delete")));
        btn_dest_new->setEnabled(true);
        btn_dest_add->setText(Translate_Word(QStringLiteral("Update")));
        showDestination();
        return;
    }
    if (listEmpty())
        return;
    const int destination = int(QRY_DEST->FieldByName(QStringLiteral("DEST_NUMBER")).AsInteger());
    Delete_Destination(m_site.owner(), listedSite(), destination);
    // Cleared before reopening, because reopenOn fills the fields only when rows remain; after the
    // last deletion they have to stay blank.
    clearFields();
    reopenOn(destination);
    New_Mode_destination = false;
    btn_dest_new->setEnabled(true);
    // With no destination left there is nothing to update, so the button stays off until New()
    // enables it for an insert.
    btn_dest_add->setEnabled(!listEmpty());
    if (!listEmpty())
        btn_dest_add->setText(Translate_Word(QStringLiteral("Update")));
}

// Opens a form on the current destination, using the parameter names that form expects. In New
// mode it is refused, because the entry has no stored row and the list's cursor still stands on a
// different destination.
void TSiteDestinationsPage::dialog(const char* className, const char* branch, const char* account,
                                   const char* site, const char* dest) {
    if (listEmpty() || New_Mode_destination)
        return;
    const int destination = int(QRY_DEST->FieldByName(QStringLiteral("DEST_NUMBER")).AsInteger());
    Open_Form(QLatin1String(className),
              {{QLatin1String(branch), m_site.owner().walkin},
               {QLatin1String(account), m_site.owner().account},
               {QLatin1String(site), listedSite()},
               {QLatin1String(dest), destination}},
              true, this);
    // The form's result is not looked at, so the destination is marked each time a dialog was
    // opened, whether or not anything was changed in it.
    Mark_Destination_For_Export(m_site.owner(), listedSite(), destination);
}

// A mirror number other than 0 locks the distances and trip time and disables the Distances
// button. For example, 12 is translated and locks them, while 0 shows "Not Selected" and unlocks
// them. It also runs after a row is shown and after a city brings its own mirror site, not only on
// leaving the picker.
void TSiteDestinationsPage::mirrorLeft() {
    const bool mirrored = Field_Number(slct_dest_mirror_site->text()) != 0;
    if (mirrored)
        slct_dest_mirror_site->Do_Tran(slct_dest_mirror_site);
    else
        lbl_dest_mirror_site->setText(Translate_Word(QStringLiteral("Not Selected")));
    btn_dest_distances->setEnabled(!mirrored);
    // The casts give the list a single element type; mixing TSlctAdo and QLineEdit pointers would
    // not compile.
    for (QLineEdit* e : {static_cast<QLineEdit*>(slct_dest_cust_dist),
                         static_cast<QLineEdit*>(slct_dest_carr_dist), edt_dest_trip_time})
        e->setReadOnly(mirrored);
}

// A positive code that translates fixes the city name to the listed one and makes it read-only.
// Any other code leaves the name as it is and open for typing.
void TSiteDestinationsPage::cityLeft() {
    const int city = Field_Number(sel_city_code_dest->text());
    const bool listed = city > 0 && sel_city_code_dest->Do_Tran(sel_city_code_dest);
    edt_city_name_dest->setReadOnly(listed);
    if (!listed)
        return;
    // Relies on the Do_Tran above having just put this city's name into the label.
    edt_city_name_dest->setText(lbl_city_dest->text());
    // The destination's city does not change its tax code.
    if (Take_City_Mirror(slct_dest_mirror_site, city))
        mirrorLeft();
}

// Cuts an overlong text when the field loses focus: of 53 characters the first 50 stay. The event
// is still passed on, so the edit's normal focus handling takes place.
bool TSiteDestinationsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* e = static_cast<QLineEdit*>(watched);
        if (e->text().size() > kTextMax)
            e->setText(e->text().left(kTextMax));
    }
    return QWidget::eventFilter(watched, event);
}

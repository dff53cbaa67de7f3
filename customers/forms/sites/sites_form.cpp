/*
 * Lists the sites of one customer or walk-in customer above a tabbed panel for the current one,
 * and adds, changes and deletes sites through that panel. The constructor builds the widgets;
 * firstShown then chooses job or mirror mode from Site_Acc, loads the defaults and opens the list,
 * so the caller's parameters must be set before it runs. showRecord fills the panel from a fresh
 * read of the row, clearRecord and newStarted prepare it for a new site, and saveRecord packs the
 * typed values into one request. New_Mode, destinations_allowed and Dest_0_exist carry state
 * between these steps.
 */
#include "customers/forms/sites/sites_form.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/site_destinations_page.h"
#include "customers/forms/sites/site_form_parts.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// CONCRETE/SYSTEM_ALLOWS_DESTINATIONS: false when not set; a value that is no boolean is reported.
bool systemAllowsDestinations() {
    // A key that is not set reads as "*".
    const QString value = ini::concrete::systemAllowsDestinations.text().trimmed();
    // Unset and blank values return before reported() is reached, so a missing key counts as a
    // plain no and causes no report.
    if (value.isEmpty() || value == QLatin1String("*"))
        return false;
    return ini::concrete::systemAllowsDestinations.reported();
}

} // namespace

TFRM_SITES::TFRM_SITES(QWidget* parent) : TSitePanelForm(parent, "TFRM_SITES", "QRY_SITES") {
    setObjectName(QStringLiteral("FRM_SITES"));
    setWindowTitle(QStringLiteral("Sites"));
    destinations_allowed = systemAllowsDestinations();
    QRY_SITES = m_list;

    buildHeader();
    QWidget* gridPanel = makeListGrid("pnl_grid", "DBGrid_sites");
    DBGrid_sites = m_grid;

    // The order matters from here on. The tab builders need the pages as parents, layOut needs the
    // finished buttons, and the connect steps come last because they use widgets made by the
    // builders before them.
    makePages();
    buildDetailsTab();
    buildAddressTab(QStringLiteral("Mirror Site"), false);
    buildDestinationsTab();
    Pgc_details->addTab(Tsh_details, QStringLiteral("Details"));
    Pgc_details->addTab(Tsh_address, QStringLiteral("Address and Distances"));
    Pgc_details->addTab(Tsh_destinations, QStringLiteral("Destinations"));

    buildButtons();
    layOut(gridPanel);
    connectButtons();
    connectFields();
}

void TFRM_SITES::buildHeader() {
    gb_account = new QGroupBox(QStringLiteral("Customer"), this);
    gb_account->setObjectName(QStringLiteral("gb_account"));
    lbl_acc_num = Named_Label(gb_account, "lbl_acc_num");
    lbl_acc_name = Named_Label(gb_account, "lbl_acc_name");
    (new QHBoxLayout(gb_account))->addLayout(With_Label(lbl_acc_num, lbl_acc_name));
    gb_walkin = new QGroupBox(QStringLiteral("Walk-in Customer"), this);
    gb_walkin->setObjectName(QStringLiteral("gb_walkin"));
    lbl_walkin_num = Named_Label(gb_walkin, "lbl_walkin_num");
    lbl_walkin_name = Named_Label(gb_walkin, "lbl_walkin_name");
    (new QHBoxLayout(gb_walkin))->addLayout(With_Label(lbl_walkin_num, lbl_walkin_name));
}

void TFRM_SITES::buildDetailsTab() {
    auto* details = new QFormLayout(Tsh_details);
    makeKeyEditors(Tsh_details);
    details->addRow(QStringLiteral("Site Number"), Edt_site_number);
    details->addRow(QStringLiteral("Site Description"), Edt_description);
    Lbl_contract = Named_Label(Tsh_details, "Lbl_contract");
    Sel_contract = Make_Value_Picker(Tsh_details, "Sel_contract", 0, Lbl_contract);
    // This first query finds only contracts of customer 0; firstShown replaces it for job sites.
    // The parentheses keep the "or" together, so that an added " and CTR_NUMBER = 5" applies to
    // both alternatives and not just to the second.
    Sel_contract->Sel_Sql = {QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where "
                                            "(CTR_CUSTOMER = 0 or CTR_CUSTOMER = 0)")};
    Sel_contract->Loc_Sql = QStringLiteral(" and CTR_NUMBER = ");
    Sel_contract->Sel_Code_FNAME = QStringLiteral("CTR_NUMBER");
    Sel_contract->Sel_Desc_FNAME = QStringLiteral("CTR_DESCRIPTION");
    gb_contract = new QGroupBox(QStringLiteral("Contract"), Tsh_details);
    gb_contract->setObjectName(QStringLiteral("gb_contract"));
    (new QHBoxLayout(gb_contract))->addLayout(With_Label(Sel_contract, Lbl_contract));
    details->addRow(gb_contract);
    addCodePickers(details, QStringLiteral("Site Zone"), QStringLiteral("Site Type"),
                   QStringLiteral("Site Status"));
    Lbl_project = Named_Label(Tsh_details, "Lbl_project");
    Lbl_project_title = Named_Label(Tsh_details, "Lbl_project_title", QStringLiteral("Project"));
    slct_project = Make_Value_Picker(Tsh_details, "slct_project", 0, Lbl_project);
    // Projects are picked from the same table as the sites, where SITE_ACC_BRANCH = -1 sets them
    // apart. Rows whose zone is zero, negative or null are not offered.
    slct_project->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from ") +
                             Site_Row_Shape().table() +
                             QStringLiteral(" where SITE_ACC_BRANCH = -1 and SITE_ZONE > 0")};
    slct_project->Loc_Sql = QStringLiteral(" and SITE_NUMBER = ");
    slct_project->Sel_Code_FNAME = QStringLiteral("SITE_NUMBER");
    slct_project->Sel_Desc_FNAME = QStringLiteral("SITE_DESCRIPTION");
    details->addRow(Lbl_project_title, With_Label(slct_project, Lbl_project));
    addLoadEditors(details);
    Edt_customer_id = Named_Edit(Tsh_details, "Edt_customer_id", 15);
    details->addRow(QStringLiteral("Customer's Code"), Edt_customer_id);
    addPhoneEditors(details);
    Cbx_allow_destinations = new QCheckBox(QStringLiteral("Allow destinations"), Tsh_details);
    Cbx_allow_destinations->setObjectName(QStringLiteral("Cbx_allow_destinations"));
    details->addRow(Cbx_allow_destinations);
    Cbx_split_trip_time =
        new QCheckBox(QStringLiteral("Store Trip time history for each destination"), Tsh_details);
    Cbx_split_trip_time->setObjectName(QStringLiteral("Cbx_split_trip_time"));
    details->addRow(Cbx_split_trip_time);
}

void TFRM_SITES::buildDestinationsTab() {
    // The page gets functions instead of values, so each call sees the form as it is at that
    // moment, including text typed but not yet saved. They capture the form itself and must not be
    // called once it is gone.
    DestinationSiteView view;
    view.owner = [this] { return Owner(); };
    view.listedSite = [this] { return Current_Site(); };
    view.listEmpty = [this] { return List_Empty(); };
    view.newSite = [this] { return New_Mode; };
    view.mayModify = [this] { return defaults.mayModify; };
    view.contract = [this] { return Sel_contract->text(); };
    view.number = [this] { return Edt_site_number->text(); };
    view.zone = [this] { return Sel_zone->text(); };
    view.maxLoad = [this] { return Edt_max_load->text(); };
    view.cityCode = [this] { return Sel_CITY_CODE->text(); };
    view.cityName = [this] { return Edt_city_name->text(); };
    // With nothing selected, currentData() is invalid and toInt() would give 0, which could not be
    // told from a state whose code is 0. The -1 keeps the two apart.
    view.state = [this] {
        return CBSLCT_STATE->currentIndex() >= 0 ? CBSLCT_STATE->currentData().toInt() : -1;
    };
    Tsh_destinations = new TSiteDestinationsPage(std::move(view), Pgc_details);
}

void TFRM_SITES::buildButtons() {
    makeRecordButtons("Update", "TFRM_SITES.btn_newClick", "TFRM_SITES.btn_addClick",
                      "TFRM_SITES.btn_deleteClick");
    btn_distances = Make_Named_Button(this, "btn_distances", "Distances");
    btn_hot_spots = Make_Named_Button(this, "btn_hot_spots", "Hot Spots");
    makeContactButtons();
    btn_tax_exemptions = Make_Named_Button(this, "btn_tax_exemptions", "Tax Exemptions");
    btn_create = Make_Named_Button(this, "btn_create", "Create");
    btn_truck_features = Make_Named_Button(this, "btn_truck_features", "Truck Features");
    makeClosingButtons("Close");
}

void TFRM_SITES::layOut(QWidget* gridPanel) {
    auto* header = new QHBoxLayout;
    header->addWidget(gb_account, 1);
    header->addWidget(gb_walkin, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(header);
    lay->addWidget(gridPanel, 1);
    lay->addWidget(Pgc_details);
    lay->addLayout(Button_Row({btn_new, btn_add, btn_delete, btn_distances, btn_hot_spots, btn_truck_features,
                               btn_create, btn_tax_exemptions}));
    lay->addLayout(
        Button_Row({btn_contact_persons, btn_contacts, btn_qbf, btn_print, btn_select, btn_close}));
    lay->addWidget(StatusBar1);
}

void TFRM_SITES::connectButtons() {
    // Each click handler runs inside guarded under its own label. The slot holds copies of the
    // label pointer and the member pointer, because the parameters are gone by the time a click
    // arrives; the label must therefore be a string literal or live as long as the button.
    auto on = [this](QPushButton* b, const char* where, void (TFRM_SITES::*step)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, step] { guarded(where, [this, step] { (this->*step)(); }); });
    };
    on(btn_distances, "TFRM_SITES.btn_distancesClick", &TFRM_SITES::Distances);
    on(btn_hot_spots, "TFRM_SITES.btn_hot_spotsClick", &TFRM_SITES::Hot_Spots);
    on(btn_create, "TFRM_SITES.btn_createClick", &TFRM_SITES::Create_Walkin_Contract);
    connectSiteButtons();
    // In new mode the tab is left alone: newStarted hides it and then sets this box, and without
    // the New_Mode test that tick could bring the tab back.
    connect(Cbx_allow_destinations, &QCheckBox::toggled, this, [this](bool on) {
        Cbx_split_trip_time->setVisible(on);
        if (!New_Mode && destinations_allowed)
            Pgc_details->setTabVisible(Pgc_details->indexOf(Tsh_destinations), on);
    });
    // Destinations are loaded when their tab comes to the front. Moving to another site while the
    // tab is already in front sends no currentChanged, which is why showRecord does its own reload
    // in that case.
    connect(Pgc_details, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pgc_details->widget(index) == Tsh_destinations)
            guarded("TFRM_SITES.Tsh_destinationsShow", [this] { Tsh_destinations->Reload(true); });
    });
}

void TFRM_SITES::connectFields() {
    connectSitePanel({Sel_contract, slct_project});
    // When Do_Tran does not accept the typed contract, the field falls back to 0, so the rejected
    // text is not left for typedFields to pick up.
    Sel_contract->OnExit = [this](QObject* sender) {
        if (!Sel_contract->Do_Tran(sender))
            Sel_contract->setText(QStringLiteral("0"));
    };
    // Assigning OnEnter replaces the earlier handler, so that one is copied first and called from
    // the new one. It must already be installed at this point, and calling it through the member
    // instead of the copy would make the handler call itself without end.
    const auto limitMirror = Slct_Miror_site->OnEnter;
    Slct_Miror_site->OnEnter = [this, limitMirror](QObject* sender) {
        limitMirror(sender);
        Sel_dist_cust->setEnabled(true);
    };
    // While Sel_dist_cust is read-only, entering either distance picker sends the focus on to the
    // VAT code. eventFilter does the same for a read-only trip time, so the user does not stop in
    // locked fields.
    for (TSlctAdo* p : {Sel_dist_cust, Sel_dist_carr})
        p->OnEnter = [this](QObject*) {
            if (Sel_dist_cust->isReadOnly())
                Sel_vat_code->setFocus();
        };
    slct_project->OnExit = [this](QObject*) { projectLeft(); };
}

void TFRM_SITES::firstShown() {
    btn_new->setEnabled(Site_CST_ADD_SITE == 1);
    Fill_State_Choices(CBSLCT_STATE);
    // Measured before mirror mode hides the contract and project widgets, since hidden widgets
    // drop out of a layout's size hint. fitPages later uses this height as its lower bound.
    Pgc_Base_height = Pgc_details->sizeHint().height();

    // Site_Acc alone decides the mode: zero or less means mirror sites. These have no customer, so
    // the customer, contract, project and contact widgets disappear, and destinations are off
    // whatever the setting says.
    const bool mirror = Site_Acc <= 0;
    Sites_view_tbl = mirror ? ini::concrete::mirrorSitesViewTbl() : ini::concrete::jobSitesViewTbl();
    if (mirror) {
        setWindowTitle(Translate_Word(QStringLiteral("Mirror Sites")));
        for (QWidget* w : std::initializer_list<QWidget*>{gb_account, gb_walkin, gb_contract, Slct_Miror_site,
                                                          Lbl_mirror, Lbl_mirror_title, slct_project,
                                                          Lbl_project, Lbl_project_title, btn_truck_features,
                                                          btn_hot_spots, btn_contact_persons, btn_contacts})
            w->setVisible(false);
        destinations_allowed = false;
    } else {
        setWindowTitle(Translate_Word(QStringLiteral("Job Sites")));
        // For customer 1200 this offers the contracts of 1200 and those stored under customer 0.
        // It has to be in place before a record is shown, because showRecord runs Do_Tran on this
        // picker.
        Sel_contract->Sel_Sql = {QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where "
                                                "(CTR_CUSTOMER = %1 or CTR_CUSTOMER = 0)")
                                     .arg(Site_Acc)};
        gb_walkin->setVisible(Walkin_Cust > 0);
        lbl_walkin_num->setText(QString::number(Walkin_Cust));
        lbl_walkin_name->setText(Walkin_Name);
        lbl_acc_num->setText(QString::number(Site_Acc));
        lbl_acc_name->setText(Site_Acc_NAME);
        destinations_allowed = systemAllowsDestinations();
        // A contract given by the caller locks the field, and openList then lists only the sites
        // of that contract, so list and field stay in step.
        Set_Locked(Sel_contract, Site_contract_prm > 0);
    }
    // The tab starts hidden and appears only once showRecord meets a site that allows
    // destinations, or the user ticks the box on an existing site.
    Pgc_details->setTabVisible(Pgc_details->indexOf(Tsh_destinations), false);
    Cbx_allow_destinations->setVisible(destinations_allowed);
    btn_create->setVisible(Walkin_Cust > 0);

    // Needed before the list opens and before New is called below: clearRecord takes type and
    // status from these defaults, and newStarted takes contract, tax code and agent.
    defaults = Load_Site_Defaults(Site_Acc, Site_contract_prm, Site_Br);
    openList();
    if (!List_Empty())
        btn_add->setText(Translate_Word(QStringLiteral("Update")));
    Pgc_details->setCurrentWidget(Tsh_details);
    New_Mode = false;
    btn_select->setVisible(false);
    // With an empty list and the right to add, the form goes straight into a new site. This has to
    // stay behind the reset of New_Mode, which would otherwise cancel the mode just started.
    if (Site_CST_ADD_SITE == 1 && List_Empty())
        New();
}

void TFRM_SITES::openList() {
    // Each condition begins with " and ", so none, one or both can follow the fixed part of the
    // where clause. Contract 12 and site 7 give " and SITE_CONTRACT = 12 and SITE_NUMBER = 7".
    QString conditions;
    if (Site_contract_prm > 0)
        conditions += QStringLiteral(" and SITE_CONTRACT = %1").arg(Site_contract_prm);
    if (site_number > 0)
        conditions += QStringLiteral(" and SITE_NUMBER = %1").arg(site_number);
    // The placeholders are filled by number, not by position: the walk-in number goes to
    // SITE_ACC_BRANCH, the account to SITE_ACCOUNT_NO, the conditions directly behind -99, and the
    // table name into %4. Rows with a SITE_XMT_STATUS of -99 or lower are left out; a null status
    // counts as 0 and stays in the list.
    openSiteList(
        Sites_view_tbl,
        QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION, SITE_CONTRACT, SITE_ZONE, case when "
                       "trim(SITE_ALLOWS_DESTINATIONS) = 'T' then 'X' else ' ' end as DESTINATIONS, "
                       "SITE_CREATION_DATE, SITE_LAST_MODIF_DATE from %4 where SITE_ACC_BRANCH = "
                       "%1 and SITE_ACCOUNT_NO = %2 and coalesce(SITE_XMT_STATUS, 0) > -99%3 order by "
                       "SITE_NUMBER")
            .arg(Walkin_Cust)
            .arg(Site_Acc)
            .arg(conditions, Site_Row_Shape().table()),
        {{"SITE_NUMBER", "Site Number"},
         {"SITE_DESCRIPTION", "Site Description"},
         {"SITE_CONTRACT", "Contract"},
         {"SITE_ZONE", "Site Zone"},
         {"DESTINATIONS", "Destinations"},
         {"SITE_CREATION_DATE", "Create "},
         {"SITE_LAST_MODIF_DATE", "Modified"}},
        {QString::number(Site_Acc), QString::number(Walkin_Cust), conditions},
        "TFRM_SITES.QRY_SITESAfterScroll");
}

void TFRM_SITES::showRecord() {
    // In new mode the panel holds typed values that have no row yet, and filling it from the
    // current list row would overwrite them.
    if (List_Empty() || New_Mode)
        return;
    // Every column: the panel shows columns the site row has no member for (post box, phones, fax).
    const auto q = Open_Sql(
        QStringLiteral("select * from ") + Site_Row_Shape().table() +
            QStringLiteral(" where SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = :A and SITE_NUMBER = :S"),
        {{"B", Walkin_Cust}, {"A", Site_Acc}, {"S", Current_Site()}});
    // The list may still name a row that has since gone from the table; the panel then keeps its
    // present contents.
    if (q->IsEmpty())
        return;
    auto text = [&q](const char* column) { return q->FieldByName(QLatin1String(column)).AsString(); };
    showSiteRow(*q, [this](TQZRZQQuery& row) {
        const std::pair<TSlctAdo*, const char*> sitePickers[] = {{Sel_contract, "SITE_CONTRACT"},
                                                                 {slct_project, "SITE_PROJECT_NUM"}};
        for (const auto& [picker, column] : sitePickers) {
            picker->setText(QString::number(row.FieldByName(QLatin1String(column)).AsInteger()));
            picker->Do_Tran(picker);
        }
        Edt_customer_id->setText(row.FieldByName(QStringLiteral("SITE_CUSTOMER_ID")).AsString());
    });
    // The box takes the stored value even where it is about to be hidden, so typedFields still
    // passes that value on when the site is saved.
    const bool allows = text("SITE_ALLOWS_DESTINATIONS").trimmed() == QLatin1String("T");
    Cbx_allow_destinations->setChecked(allows);
    const int destinationsTab = Pgc_details->indexOf(Tsh_destinations);
    // Visibility is set here although the toggled handler does it too. setChecked sends toggled
    // only when the state changes, so after newStarted has ticked the box and hidden the tab, a
    // stored site that allows destinations would leave the tab hidden.
    if (destinations_allowed) {
        Cbx_allow_destinations->setVisible(true);
        Pgc_details->setTabVisible(destinationsTab, allows);
        Cbx_split_trip_time->setVisible(allows);
        Cbx_split_trip_time->setChecked(text("SITE_SPLIT_TRIP_TIME_CALC").trimmed() == QLatin1String("T"));
    } else {
        Cbx_allow_destinations->setVisible(false);
        Cbx_split_trip_time->setVisible(false);
        Cbx_split_trip_time->setChecked(false);
        Pgc_details->setTabVisible(destinationsTab, false);
    }
    int washOut = 0;
    // The wash-out belongs to the default destination and comes back through the pointer. An empty
    // field means there is no such destination, while "0" means there is one with a wash-out of 0.
    // saveRecord passes Dest_0_exist on.
    Dest_0_exist = Site_Default_Destination(Owner(), Current_Site(), &washOut);
    Edt_wash_out->setText(Dest_0_exist ? QString::number(washOut) : QString());
    if (Pgc_details->currentWidget() == Tsh_destinations)
        Tsh_destinations->Reload(false);
}

void TFRM_SITES::clearRecord() {
    const bool walkin = Walkin_Cust > 0;
    btn_create->setVisible(walkin);
    // For a walk-in customer the number is locked, so the proposal from Next_Site_Number further
    // down stands as it is.
    Set_Locked(Edt_site_number, walkin);
    // findChildren searches the whole form, so the parent test limits the clearing to the panel's
    // own fields and spares edits on the destinations page. gb_contract is tested as well because
    // its layout becomes the owner of the contract picker, although the picker was created on
    // Tsh_details.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->parentWidget() == Tsh_details || e->parentWidget() == Tsh_address ||
            e->parentWidget() == gb_contract)
            e->clear();
    // The number and the defaults must follow the loop above, which would otherwise empty them
    // again.
    Edt_site_number->setText(QString::number(Next_Site_Number(Owner())));
    showDefaultState();
    Sel_type->setText(QString::number(defaults.siteType));
    Sel_type->Do_Tran(Sel_type);
    Sel_status->setText(QString::number(defaults.siteStatus));
    Sel_status->Do_Tran(Sel_status);
    clearZone();
    for (QLabel* l : {Lbl_city, Lbl_dist_cust, Lbl_dist_carr, Lbl_project, Lbl_mirror, Lbl_contract,
                      Lbl_vat_code, Lbl_agent})
        l->clear();
    openSitePanel();
}

void TFRM_SITES::newStarted() {
    Pgc_details->setTabVisible(Pgc_details->indexOf(Tsh_destinations), false);
    // A new site starts with destinations ticked wherever they are allowed, while the tab itself
    // stays hidden until showRecord reads a stored site.
    Cbx_allow_destinations->setChecked(destinations_allowed);
    Cbx_split_trip_time->setChecked(false);
    Cbx_split_trip_time->setVisible(Cbx_allow_destinations->isChecked());
    // Mirror sites belong to no customer, so the contract, tax code and agent defaults are skipped
    // for them.
    if (Site_Acc > 0) {
        Sel_contract->setText(QString::number(defaults.defaultContract));
        Sel_contract->Do_Tran(Sel_contract);
        Sel_vat_code->setText(QString::number(defaults.taxCode));
        Sel_vat_code->Do_Tran(Sel_vat_code);
        Sel_agent->setText(QString::number(defaults.agent));
        Sel_agent->Do_Tran(Sel_agent);
    }
    Pgc_details->setCurrentWidget(Tsh_details);
    Edt_description->setFocus();
}

// Hands the texts on as typed, with no conversion here, so an empty wash-out reaches Save_Site as
// empty and not as 0.
SiteFields TFRM_SITES::typedFields() const {
    SiteFields f;
    readSiteFields(f);
    f.contract = Sel_contract->text();
    f.washOut = Edt_wash_out->text();
    f.project = slct_project->text();
    f.customerId = Edt_customer_id->text();
    f.allowsDestinations = Cbx_allow_destinations->isChecked();
    f.splitTripTime = Cbx_split_trip_time->isChecked();
    return f;
}

TListRecordForm::RecordSave TFRM_SITES::saveRecord() {
    SiteSaveRequest r;
    r.owner = Owner();
    r.ownerName = Walkin_Cust > 0 ? Walkin_Name : Site_Acc_NAME;
    r.fields = typedFields();
    r.newMode = New_Mode;
    r.currentSite = Current_Site();
    r.defaultDestExists = Dest_0_exist;
    r.truckFeatures = Truck_Features;
    const SiteSaveOutcome out = Save_Site(r, defaults);
    // A new site is reported under the number typed for it, an existing one under the number of
    // its list row, whatever the number field says.
    return {out.message, out.written, New_Mode ? Field_Number(r.fields.number) : r.currentSite,
            out.clearNumber};
}

void TFRM_SITES::afterStore(bool inserted) {
    // The contract field is hidden for mirror sites, so only an update of a job site sends the
    // focus there.
    if (!inserted && Site_Acc > 0)
        Sel_contract->setFocus();
}

void TFRM_SITES::browseStarted() {
    // The same test as in firstShown: 1 permits adding, and any other value keeps the button
    // disabled.
    btn_new->setEnabled(Site_CST_ADD_SITE == 1);
}

QString TFRM_SITES::deleteRefusal(int site) {
    return Site_Delete_Refusal(Owner(), site, defaults);
}

void TFRM_SITES::deleteRecord(int site) {
    Delete_Job_Site(Owner(), site);
}

void TFRM_SITES::afterDelete() {
    // isVisible is false for mirror sites and also while another tab is in front, so the focus
    // moves only when the field can be seen.
    if (gb_contract->isVisible())
        Sel_contract->setFocus();
}

// The dialogs name their key fields differently, but the order of keyFields is fixed: walk-in
// number, account, site, destination. The destination passed is always 0.
void TFRM_SITES::siteDialog(const char* className, const std::array<const char*, 4>& keyFields) {
    if (List_Empty() || New_Mode)
        return;
    // Remembered before the dialog opens, so that the export mark goes to the site the dialog was
    // opened for, even if the current row has changed by then.
    const int site = Current_Site();
    Open_Form(QLatin1String(className),
              {{QLatin1String(keyFields[0]), Walkin_Cust},
               {QLatin1String(keyFields[1]), Site_Acc},
               {QLatin1String(keyFields[2]), site},
               {QLatin1String(keyFields[3]), 0}},
              true, this);
    // Whatever the dialog did, the plant program is to take the site again.
    Mark_Site_For_Export(Owner(), site);
}

void TFRM_SITES::Distances() {
    siteDialog("Tfrm_Site_Distance", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEST_NUM"});
}

void TFRM_SITES::Hot_Spots() {
    siteDialog("Tfrm_geo_fences_def",
               {"Gof_walkin_num", "Gof_ACCOUNT_NO", "Gof_Site_NUMBER", "Gof_DEST_NUM"});
}

void TFRM_SITES::contactsDialog(const char* className) {
    if (List_Empty() || New_Mode)
        return;
    const int site = Current_Site();
    const QString who = Walkin_Cust > 0 ? Translate_Word(QStringLiteral("COD Customer:")) +
                                              QString::number(Walkin_Cust) + QLatin1Char(',') + Walkin_Name
                                        : Translate_Word(QStringLiteral("Customer:")) +
                                              QString::number(Site_Acc) + QLatin1Char(',') + Site_Acc_NAME;
    // One field carries both kinds of customer, told apart by the sign: walk-in customer 45 goes
    // out as -45, account 1200 as 1200. The walk-in customer wins when both are set, just as in
    // the heading text.
    Open_Form(
        QLatin1String(className),
        {{QStringLiteral("CUST_CODE"), Walkin_Cust > 0 ? -Walkin_Cust : Site_Acc},
         {QStringLiteral("SITE_CODE"), site},
         {QStringLiteral("Pn_Top"), who + QLatin1Char(' ') + Translate_Word(QStringLiteral("Site:")) +
                                        QString::number(site) + QLatin1Char(',') + Edt_description->text()}},
        true, this);
}

void TFRM_SITES::taxExemptions() {
    Open_Site_Tax_Exemptions(this, Sel_vat_code->text(), Site_Acc, Walkin_Cust, Current_Site(), Site_Acc_NAME,
                             Walkin_Name, Edt_description->text());
}

void TFRM_SITES::Truck_Features_Click() {
    if (List_Empty() || New_Mode)
        return;
    // Whatever this leaves in Truck_Features goes into the next save request, since saveRecord
    // copies the member.
    Pick_Site_Truck_Features(this, Walkin_Cust, Site_Acc, Field_Number(Edt_site_number->text()),
                             Truck_Features);
}

void TFRM_SITES::Create_Walkin_Contract() {
    // Read once, so that the start and end dates fall in the same month even around midnight. A
    // contract created on the 10th of a 30-day month runs from the 10th to the 30th.
    const QDate today = Now().toQDateTime().date();
    const OpenedForm editor =
        Open_Form(QStringLiteral("TFrm_Xq_Contracts_Update"),
                  {{QStringLiteral("Tag"), 0},
                   {QStringLiteral("New_Walkin_Contract"), true},
                   {QStringLiteral("Caption"), Translate_Word(QStringLiteral("New Walkin Contract"))},
                   {QStringLiteral("Customer"), Site_Acc},
                   {QStringLiteral("Contract_Customers"), Site_Acc},
                   {QStringLiteral("SltContract"), Sel_contract->text()},
                   {QStringLiteral("Contract_Number"), Walkin_Contract_Number(defaults, Walkin_Cust)},
                   {QStringLiteral("Branch"), Site_Br},
                   {QStringLiteral("Active_Version"), 0},
                   {QStringLiteral("Active_Date"), today},
                   {QStringLiteral("End_Date"), QDate(today.year(), today.month(), today.daysInMonth())}},
                  true, this);
    // A missing entry converts to 0 just like an explicit 0, so when the editor reports no new
    // contract the one already chosen stays.
    const int contract = editor.fields.value(QStringLiteral("Last_New_Contract")).toInt();
    if (contract != 0) {
        Sel_contract->setText(QString::number(contract));
        Sel_contract->Do_Tran(Sel_contract);
    }
}

void TFRM_SITES::setDistanceFieldsEnabled(bool enabled) {
    // The button belongs to this form, so it is switched here together with the fields the base
    // class looks after.
    btn_distances->setEnabled(enabled);
    TSitePanelForm::setDistanceFieldsEnabled(enabled);
}

void TFRM_SITES::projectLeft() {
    // An empty or zero project, or one that Do_Tran does not accept, leaves the site's fields
    // untouched. Otherwise the project's values replace whatever was typed in them.
    if (Field_Number(slct_project->text()) == 0 || !slct_project->Do_Tran(slct_project))
        return;
    const std::optional<SiteRow> project = Read_Project(Field_Number(slct_project->text()));
    if (!project)
        return;
    // The distances show as whole numbers, rounded as the editors take them.
    auto number = [](qint64 value) { return QString::number(value); };
    // findData gives -1 for a state that is not in the list, which leaves the box without a
    // selection.
    CBSLCT_STATE->setCurrentIndex(CBSLCT_STATE->findData(project->stateCode));
    Sel_CITY_CODE->setText(number(project->cityCode));
    // Setting a text from code does not count as leaving the field, so the leave step is called by
    // hand. It runs before the name, address and zip are set, so the project's own values are the
    // ones that remain.
    cityLeft();
    Edt_city_name->setText(project->cityName);
    Edt_address->setText(project->address);
    Edt_zip->setText(project->zip);
    Sel_zone->setText(number(project->zone));
    Sel_zone->Do_Tran(Sel_zone);
    // qRound64 rounds halves away from zero, so 12.5 shows as 13 and 12.4 as 12. Both distances
    // are filled in before either leave step runs.
    Sel_dist_cust->setText(number(qRound64(project->defaultDistCust)));
    Sel_dist_carr->setText(number(qRound64(project->defaultDistCarr)));
    distanceLeft(Sel_dist_cust);
    distanceLeft(Sel_dist_carr);
    Edt_trip_time->setText(number(project->defaultTripTime));
    Edt_location_code->setText(number(project->locationCode));
    Slct_Miror_site->setText(number(project->mirror));
    mirrorLeft();
}

bool TFRM_SITES::eventFilter(QObject* watched, QEvent* event) {
    // The panel's handler sees each event first, but its result does not decide the outcome.
    // Moving the focus below does not swallow the event either; StartedForm's filter has the last
    // word.
    sitePanelEvent(watched, event);
    if (event->type() == QEvent::FocusIn && watched == Edt_trip_time && Edt_trip_time->isReadOnly())
        Sel_vat_code->setFocus();
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFRM_SITES::fitPages() {
    // A grid at least 200 pixels high leaves the pages at their base height; a lower one lets them
    // grow to half the height of the grid's parent. With a base of 300, a parent of 700 gives 350,
    // while a parent of 400 gives 200, which is raised to 300. A height of 0 sets no limit.
    const int height =
        DBGrid_sites->height() >= 200 ? Pgc_Base_height : DBGrid_sites->parentWidget()->height() / 2;
    if (height > 0)
        Pgc_details->setMaximumHeight(std::max(height, Pgc_Base_height));
}

void TFRM_SITES::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    // Resize events can arrive before the first show, when Pgc_Base_height has not been measured
    // yet.
    if (m_shown)
        fitPages();
}

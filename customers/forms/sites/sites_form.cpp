#include "customers/forms/sites/sites_form.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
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

constexpr int kStates = 3, kCities = 4, kZones = 5, kTaxCodes = 2, kAgents = 107, kSiteTypes = 3209,
              kSiteStatuses = 3210, kTextMax = 50;

// CONCRETE/SYSTEM_ALLOWS_DESTINATIONS: false when not set; a value that is no boolean is reported.
bool systemAllowsDestinations() {
    // A key that is not set reads as "*".
    const QString value = ini::concrete::systemAllowsDestinations.text().trimmed();
    if (value.isEmpty() || value == QLatin1String("*"))
        return false;
    return ini::concrete::systemAllowsDestinations.reported();
}

} // namespace

TFRM_SITES::TFRM_SITES(QWidget* parent) : TListRecordForm(parent, "QRY_SITES", "SITE_NUMBER") {
    setObjectName(QStringLiteral("FRM_SITES"));
    setWindowTitle(QStringLiteral("Sites"));
    destinations_allowed = systemAllowsDestinations();
    QRY_SITES = m_list;
    setLockWhileNew(true);

    buildHeader();
    QWidget* gridPanel = makeListGrid("pnl_grid", "DBGrid_sites");
    DBGrid_sites = m_grid;

    Pgc_details = new QTabWidget(this);
    Pgc_details->setObjectName(QStringLiteral("Pgc_details"));
    Tsh_details = new QWidget(Pgc_details);
    Tsh_details->setObjectName(QStringLiteral("Tsh_details"));
    Tsh_address = new QWidget(Pgc_details);
    Tsh_address->setObjectName(QStringLiteral("Tsh_address"));
    buildDetailsTab();
    buildAddressTab();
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
    Edt_site_number = Named_Edit(Tsh_details, "Edt_site_number");
    Edt_description = Named_Edit(Tsh_details, "Edt_description", kTextMax);
    Lbl_contract = Named_Label(Tsh_details, "Lbl_contract");
    Sel_contract = Make_Value_Picker(Tsh_details, "Sel_contract", 0, Lbl_contract);
    Sel_contract->Sel_Sql = {QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where "
                                            "(CTR_CUSTOMER = 0 or CTR_CUSTOMER = 0)")};
    Sel_contract->Loc_Sql = QStringLiteral(" and CTR_NUMBER = ");
    Sel_contract->Sel_Code_FNAME = QStringLiteral("CTR_NUMBER");
    Sel_contract->Sel_Desc_FNAME = QStringLiteral("CTR_DESCRIPTION");
    gb_contract = new QGroupBox(QStringLiteral("Contract"), Tsh_details);
    gb_contract->setObjectName(QStringLiteral("gb_contract"));
    (new QHBoxLayout(gb_contract))->addLayout(With_Label(Sel_contract, Lbl_contract));
    Lbl_zone = Named_Label(Tsh_details, "Lbl_zone");
    Sel_zone = Make_Value_Picker(Tsh_details, "Sel_zone", kZones, Lbl_zone);
    Lbl_vat_code = Named_Label(Tsh_details, "Lbl_vat_code");
    Sel_vat_code = Make_Value_Picker(Tsh_details, "Sel_vat_code", kTaxCodes, Lbl_vat_code);
    Lbl_agent = Named_Label(Tsh_details, "Lbl_agent");
    Sel_agent = Make_Value_Picker(Tsh_details, "Sel_agent", kAgents, Lbl_agent);
    Lbl_type = Named_Label(Tsh_details, "Lbl_type");
    Sel_type = Make_Value_Picker(Tsh_details, "Sel_type", kSiteTypes, Lbl_type);
    Lbl_status = Named_Label(Tsh_details, "Lbl_status");
    Sel_status = Make_Value_Picker(Tsh_details, "Sel_status", kSiteStatuses, Lbl_status);
    Lbl_project = Named_Label(Tsh_details, "Lbl_project");
    Lbl_project_title = Named_Label(Tsh_details, "Lbl_project_title", QStringLiteral("Project"));
    slct_project = Make_Value_Picker(Tsh_details, "slct_project", 0, Lbl_project);
    slct_project->Sel_Sql = {QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from XQ_SITES where "
                                            "SITE_ACC_BRANCH = -1 and SITE_ZONE > 0")};
    slct_project->Loc_Sql = QStringLiteral(" and SITE_NUMBER = ");
    slct_project->Sel_Code_FNAME = QStringLiteral("SITE_NUMBER");
    slct_project->Sel_Desc_FNAME = QStringLiteral("SITE_DESCRIPTION");
    Edt_max_load = Named_Edit(Tsh_details, "Edt_max_load");
    Edt_wash_out = Named_Edit(Tsh_details, "Edt_wash_out");
    Edt_customer_id = Named_Edit(Tsh_details, "Edt_customer_id", 15);
    Edt_phone1 = Named_Edit(Tsh_details, "Edt_phone1", 15);
    Edt_phone2 = Named_Edit(Tsh_details, "Edt_phone2", 15);
    Edt_fax = Named_Edit(Tsh_details, "Edt_fax", 15);
    Cbx_allow_destinations = new QCheckBox(QStringLiteral("Allow destinations"), Tsh_details);
    Cbx_allow_destinations->setObjectName(QStringLiteral("Cbx_allow_destinations"));
    Cbx_split_trip_time =
        new QCheckBox(QStringLiteral("Store Trip time history for each destination"), Tsh_details);
    Cbx_split_trip_time->setObjectName(QStringLiteral("Cbx_split_trip_time"));
    auto* details = new QFormLayout(Tsh_details);
    details->addRow(QStringLiteral("Site Number"), Edt_site_number);
    details->addRow(QStringLiteral("Site Description"), Edt_description);
    details->addRow(gb_contract);
    details->addRow(QStringLiteral("Site Zone"), With_Label(Sel_zone, Lbl_zone));
    details->addRow(QStringLiteral("Tax Code"), With_Label(Sel_vat_code, Lbl_vat_code));
    details->addRow(QStringLiteral("Agent"), With_Label(Sel_agent, Lbl_agent));
    details->addRow(QStringLiteral("Site Type"), With_Label(Sel_type, Lbl_type));
    details->addRow(QStringLiteral("Site Status"), With_Label(Sel_status, Lbl_status));
    details->addRow(Lbl_project_title, With_Label(slct_project, Lbl_project));
    details->addRow(QStringLiteral("Max. Load"), Edt_max_load);
    details->addRow(QStringLiteral("Wash Out (sec)"), Edt_wash_out);
    details->addRow(QStringLiteral("Customer's Code"), Edt_customer_id);
    details->addRow(QStringLiteral("Phone 1"), Edt_phone1);
    details->addRow(QStringLiteral("Phone 2"), Edt_phone2);
    details->addRow(QStringLiteral("Fax"), Edt_fax);
    details->addRow(Cbx_allow_destinations);
    details->addRow(Cbx_split_trip_time);
}

void TFRM_SITES::buildAddressTab() {
    CBSLCT_STATE = new QComboBox(Tsh_address);
    CBSLCT_STATE->setObjectName(QStringLiteral("CBSLCT_STATE"));
    Lbl_city = Named_Label(Tsh_address, "Lbl_city");
    Sel_CITY_CODE = Make_Value_Picker(Tsh_address, "Sel_CITY_CODE", kCities, Lbl_city);
    Edt_city_name = Named_Edit(Tsh_address, "Edt_city_name", kTextMax);
    Edt_address = Named_Edit(Tsh_address, "Edt_address", kTextMax);
    Edt_zip = Named_Edit(Tsh_address, "Edt_zip", 10);
    Edt_pob = Named_Edit(Tsh_address, "Edt_pob", 10);
    Lbl_mirror = Named_Label(Tsh_address, "Lbl_mirror");
    Lbl_mirror_title = Named_Label(Tsh_address, "Lbl_mirror_title", QStringLiteral("Mirror Site"));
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
    for (QWidget* w : {static_cast<QWidget*>(Edt_gps_n), static_cast<QWidget*>(Edt_gps_w),
                       static_cast<QWidget*>(lbl_gps_n), static_cast<QWidget*>(lbl_gps_w)})
        w->setVisible(false);
}

void TFRM_SITES::buildDestinationsTab() {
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
    btn_contact_persons = Make_Named_Button(this, "btn_contact_persons", "Contact Persons");
    btn_contacts = Make_Named_Button(this, "btn_contacts", "Contacts");
    btn_tax_exemptions = Make_Named_Button(this, "btn_tax_exemptions", "Tax Exemptions");
    btn_create = Make_Named_Button(this, "btn_create", "Create");
    btn_truck_features = Make_Named_Button(this, "btn_truck_features", "Truck Features");
    Make_List_Closing_Buttons(this, "Close", btn_select, btn_close, btn_qbf, btn_print);
    makeStatusBar();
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
    auto on = [this](QPushButton* b, const char* where, void (TFRM_SITES::*step)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, step] { guarded(where, [this, step] { (this->*step)(); }); });
    };
    on(btn_distances, "TFRM_SITES.btn_distancesClick", &TFRM_SITES::Distances);
    on(btn_hot_spots, "TFRM_SITES.btn_hot_spotsClick", &TFRM_SITES::Hot_Spots);
    on(btn_truck_features, "TFRM_SITES.btn_truck_featuresClick", &TFRM_SITES::Truck_Features_Click);
    on(btn_create, "TFRM_SITES.btn_createClick", &TFRM_SITES::Create_Walkin_Contract);
    connect(btn_contact_persons, &QPushButton::clicked, this, [this] {
        guarded("TFRM_SITES.btn_contact_personsClick", [this] { contactsDialog("TFrm_Contact_Persons"); });
    });
    connect(btn_contacts, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SITES.btn_contactsClick", [this] { contactsDialog("TFrm_Contacts"); }); });
    connect(btn_tax_exemptions, &QPushButton::clicked, this, [this] {
        guarded("TFRM_SITES.btn_tax_exemptionsClick", [this] {
            Open_Site_Tax_Exemptions(this, Sel_vat_code->text(), Site_Acc, Walkin_Cust, Current_Site(),
                                     Site_Acc_NAME, Walkin_Name, Edt_description->text());
        });
    });
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
    connect(Cbx_allow_destinations, &QCheckBox::toggled, this, [this](bool on) {
        Cbx_split_trip_time->setVisible(on);
        if (!New_Mode && destinations_allowed)
            Pgc_details->setTabVisible(Pgc_details->indexOf(Tsh_destinations), on);
    });
    connect(Pgc_details, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pgc_details->widget(index) == Tsh_destinations)
            guarded("TFRM_SITES.Tsh_destinationsShow", [this] { Tsh_destinations->Reload(true); });
    });
}

void TFRM_SITES::connectFields() {
    Connect_Site_Pickers(editors(),
                         {Sel_contract, Sel_zone, Sel_vat_code, Sel_agent, Sel_type, Sel_status, slct_project,
                          Sel_CITY_CODE, Slct_Miror_site, Sel_dist_cust, Sel_dist_carr},
                         {Sel_zone, Sel_vat_code, Sel_agent, Sel_type, Sel_status});
    Sel_contract->OnExit = [this](QObject* sender) {
        if (!Sel_contract->Do_Tran(sender))
            Sel_contract->setText(QStringLiteral("0"));
    };
    Sel_CITY_CODE->OnExit = [this](QObject*) { cityLeft(); };
    Slct_Miror_site->OnEnter = [this](QObject*) {
        Limit_Mirror_Picker(Slct_Miror_site, Field_Number(Sel_CITY_CODE->text()));
        Sel_dist_cust->setEnabled(true);
    };
    Slct_Miror_site->OnExit = [this](QObject*) { mirrorLeft(); };
    for (TSlctAdo* p : {Sel_dist_cust, Sel_dist_carr}) {
        p->OnExit = [this, p](QObject*) { distanceLeft(p); };
        p->OnEnter = [this](QObject*) {
            if (Sel_dist_cust->isReadOnly())
                Sel_vat_code->setFocus();
        };
    }
    slct_project->OnExit = [this](QObject*) { projectLeft(); };
    for (QLineEdit* e : {Edt_address, Edt_city_name, Edt_trip_time})
        e->installEventFilter(this);
}

void TFRM_SITES::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFRM_SITES.FormShow", [this] {
        btn_new->setEnabled(Site_CST_ADD_SITE == 1);
        Fill_State_Choices(CBSLCT_STATE);
        Pgc_Base_height = Pgc_details->sizeHint().height();

        const bool mirror = Site_Acc <= 0;
        Sites_view_tbl = Get_INI_Int(
            QStringLiteral("CONCRETE"),
            mirror ? QStringLiteral("MIRROR_SITES_VIEW_TBL") : QStringLiteral("JOB_SITES_VIEW_TBL"), 0, true);
        if (mirror) {
            setWindowTitle(Translate_Word(QStringLiteral("Mirror Sites")));
            for (QWidget* w : std::initializer_list<QWidget*>{
                     gb_account, gb_walkin, gb_contract, Slct_Miror_site, Lbl_mirror, Lbl_mirror_title,
                     slct_project, Lbl_project, Lbl_project_title, btn_truck_features, btn_hot_spots,
                     btn_contact_persons, btn_contacts})
                w->setVisible(false);
            destinations_allowed = false;
        } else {
            setWindowTitle(Translate_Word(QStringLiteral("Job Sites")));
            Sel_contract->Sel_Sql = {
                QStringLiteral("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where "
                               "(CTR_CUSTOMER = %1 or CTR_CUSTOMER = 0)")
                    .arg(Site_Acc)};
            gb_walkin->setVisible(Walkin_Cust > 0);
            lbl_walkin_num->setText(QString::number(Walkin_Cust));
            lbl_walkin_name->setText(Walkin_Name);
            lbl_acc_num->setText(QString::number(Site_Acc));
            lbl_acc_name->setText(Site_Acc_NAME);
            destinations_allowed = systemAllowsDestinations();
            Set_Locked(Sel_contract, Site_contract_prm > 0);
        }
        Pgc_details->setTabVisible(Pgc_details->indexOf(Tsh_destinations), false);
        Cbx_allow_destinations->setVisible(destinations_allowed);
        btn_create->setVisible(Walkin_Cust > 0);

        defaults = Load_Site_Defaults(Site_Acc, Site_contract_prm, Site_Br);
        openList();
        if (!List_Empty())
            btn_add->setText(Translate_Word(QStringLiteral("Update")));
        Pgc_details->setCurrentWidget(Tsh_details);
        New_Mode = false;
        btn_select->setVisible(false);
        if (Site_CST_ADD_SITE == 1 && List_Empty())
            New();
    });
}

void TFRM_SITES::openList() {
    QString conditions;
    if (Site_contract_prm > 0)
        conditions += QStringLiteral(" and SITE_CONTRACT = %1").arg(Site_contract_prm);
    if (site_number > 0)
        conditions += QStringLiteral(" and SITE_NUMBER = %1").arg(site_number);
    if (Sites_view_tbl <= 0) {
        QRY_SITES->setSqlText(
            QStringLiteral(
                "select SITE_NUMBER, SITE_DESCRIPTION, SITE_CONTRACT, SITE_ZONE, case when "
                "trim(SITE_ALLOWS_DESTINATIONS) = 'T' then 'X' else ' ' end as DESTINATIONS, "
                "SITE_CREATION_DATE, SITE_LAST_MODIF_DATE from XQ_SITES where SITE_ACC_BRANCH = %1 and "
                "SITE_ACCOUNT_NO = %2 and coalesce(SITE_XMT_STATUS, 0) > -99%3 order by SITE_NUMBER")
                .arg(Walkin_Cust)
                .arg(Site_Acc)
                .arg(conditions));
        QRY_SITES->Open();
        Arrange_Grid_Columns(
            DBGrid_sites, m_model, QRY_SITES,
            {{1, QStringLiteral("SITE_NUMBER"), Translate_Word(QStringLiteral("Site Number")), 0},
             {2, QStringLiteral("SITE_DESCRIPTION"), Translate_Word(QStringLiteral("Site Description")), 0},
             {3, QStringLiteral("SITE_CONTRACT"), Translate_Word(QStringLiteral("Contract")), 0},
             {4, QStringLiteral("SITE_ZONE"), Translate_Word(QStringLiteral("Site Zone")), 0},
             {5, QStringLiteral("DESTINATIONS"), Translate_Word(QStringLiteral("Destinations")), 0},
             {6, QStringLiteral("SITE_CREATION_DATE"), Translate_Word(QStringLiteral("Create ")), 0},
             {7, QStringLiteral("SITE_LAST_MODIF_DATE"), Translate_Word(QStringLiteral("Modified")), 0}},
            7);
        Bind_View_Buttons(btn_qbf, btn_print, QRY_SITES, 0);
    } else {
        if (!Build_View_Grid(DBGrid_sites, DBGrid_sites->parentWidget(), Sites_view_tbl,
                             {QString::number(Site_Acc), QString::number(Walkin_Cust), conditions}, m_model,
                             QRY_SITES))
            return;
        Bind_View_Buttons(btn_qbf, btn_print, QRY_SITES, Sites_view_tbl);
    }
    followList("TFRM_SITES.QRY_SITESAfterScroll");
    if (!List_Empty()) {
        DBGrid_sites->setCurrentIndex(m_model->index(0, 0));
        showRecord();
    }
}

void TFRM_SITES::showRecord() {
    if (List_Empty() || New_Mode)
        return;
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_SITES where SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = :A "
                                "and SITE_NUMBER = :S"),
                 {{"B", Walkin_Cust}, {"A", Site_Acc}, {"S", Current_Site()}});
    if (q->IsEmpty())
        return;
    auto text = [&q](const char* column) { return q->FieldByName(QLatin1String(column)).AsString(); };
    Show_Site_Row(editors(), *q);
    const std::pair<TSlctAdo*, const char*> sitePickers[] = {{Sel_contract, "SITE_CONTRACT"},
                                                             {slct_project, "SITE_PROJECT_NUM"}};
    for (const auto& [picker, column] : sitePickers) {
        picker->setText(QString::number(q->FieldByName(QLatin1String(column)).AsInteger()));
        picker->Do_Tran(picker);
    }
    Edt_customer_id->setText(text("SITE_CUSTOMER_ID"));
    distanceLeft(Sel_dist_cust);
    distanceLeft(Sel_dist_carr);
    Truck_Features.reset();
    mirrorLeft();
    const bool allows = text("SITE_ALLOWS_DESTINATIONS").trimmed() == QLatin1String("T");
    Cbx_allow_destinations->setChecked(allows);
    const int destinationsTab = Pgc_details->indexOf(Tsh_destinations);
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
    Dest_0_exist = Site_Default_Destination(Owner(), Current_Site(), &washOut);
    Edt_wash_out->setText(Dest_0_exist ? QString::number(washOut) : QString());
    if (Pgc_details->currentWidget() == Tsh_destinations)
        Tsh_destinations->Reload(false);
}

void TFRM_SITES::clearRecord() {
    const bool walkin = Walkin_Cust > 0;
    btn_create->setVisible(walkin);
    Set_Locked(Edt_site_number, walkin);
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->parentWidget() == Tsh_details || e->parentWidget() == Tsh_address ||
            e->parentWidget() == gb_contract)
            e->clear();
    Edt_site_number->setText(QString::number(Next_Site_Number(Owner())));
    const int state = Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("DEF_CSTATE_CODE"), 0, true);
    CBSLCT_STATE->setCurrentIndex(CBSLCT_STATE->findData(state));
    Sel_type->setText(QString::number(defaults.siteType));
    Sel_type->Do_Tran(Sel_type);
    Sel_status->setText(QString::number(defaults.siteStatus));
    Sel_status->Do_Tran(Sel_status);
    Sel_zone->setText(QStringLiteral("0"));
    Lbl_zone->setText(Sel_zone->EMPTY_SELECT);
    for (QLabel* l : {Lbl_city, Lbl_dist_cust, Lbl_dist_carr, Lbl_project, Lbl_mirror, Lbl_contract,
                      Lbl_vat_code, Lbl_agent})
        l->clear();
    Slct_Miror_site->setProperty("cityMirror", 0);
    setDistanceFieldsEnabled(true);
    Set_Locked(Edt_city_name, false);
    Truck_Features.reset();
}

void TFRM_SITES::newStarted() {
    Pgc_details->setTabVisible(Pgc_details->indexOf(Tsh_destinations), false);
    Cbx_allow_destinations->setChecked(destinations_allowed);
    Cbx_split_trip_time->setChecked(false);
    Cbx_split_trip_time->setVisible(Cbx_allow_destinations->isChecked());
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

SiteEditors TFRM_SITES::editors() const {
    return {Edt_site_number,   Edt_description, Edt_address,   Edt_city_name,  Edt_zip,
            Edt_pob,           Edt_phone1,      Edt_phone2,    Edt_fax,        Edt_trip_time,
            Edt_location_code, Edt_gps_n,       Edt_gps_w,     Edt_max_load,   CBSLCT_STATE,
            Sel_zone,          Sel_vat_code,    Sel_agent,     Sel_CITY_CODE,  Sel_type,
            Sel_status,        Sel_dist_cust,   Sel_dist_carr, Slct_Miror_site};
}

SiteFields TFRM_SITES::typedFields() const {
    SiteFields f;
    Read_Site_Editors(editors(), f);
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
    return {out.message, out.written, New_Mode ? Field_Number(r.fields.number) : r.currentSite,
            out.clearNumber};
}

void TFRM_SITES::saveRefused(const RecordSave& refused) {
    if (refused.clearKey) {
        Edt_site_number->clear();
        Edt_site_number->setFocus();
    }
}

void TFRM_SITES::recordStored(bool inserted) {
    if (inserted)
        Set_Locked(Edt_site_number, true);
}

void TFRM_SITES::afterStore(bool inserted) {
    if (!inserted && Site_Acc > 0)
        Sel_contract->setFocus();
}

void TFRM_SITES::browseStarted() {
    btn_new->setEnabled(Site_CST_ADD_SITE == 1);
}

QString TFRM_SITES::deleteRefusal(int site) {
    return Site_Delete_Refusal(Owner(), site, defaults);
}

bool TFRM_SITES::confirmDelete(int) {
    return appContext().sink().ask(Translate_Word(QStringLiteral("Delete The Record ?!")),
                                   MessageSink::Yes | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Yes;
}

void TFRM_SITES::deleteRecord(int site) {
    Delete_Job_Site(Owner(), site);
}

void TFRM_SITES::afterDelete() {
    if (gb_contract->isVisible())
        Sel_contract->setFocus();
}

void TFRM_SITES::siteDialog(const char* className, const std::array<const char*, 4>& keyFields) {
    if (List_Empty() || New_Mode)
        return;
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
    Open_Form(
        QLatin1String(className),
        {{QStringLiteral("CUST_CODE"), Walkin_Cust > 0 ? -Walkin_Cust : Site_Acc},
         {QStringLiteral("SITE_CODE"), site},
         {QStringLiteral("Pn_Top"), who + QLatin1Char(' ') + Translate_Word(QStringLiteral("Site:")) +
                                        QString::number(site) + QLatin1Char(',') + Edt_description->text()}},
        true, this);
}

void TFRM_SITES::Truck_Features_Click() {
    if (List_Empty() || New_Mode)
        return;
    Pick_Site_Truck_Features(this, Walkin_Cust, Site_Acc, Field_Number(Edt_site_number->text()),
                             Truck_Features);
}

void TFRM_SITES::Create_Walkin_Contract() {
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
    const int contract = editor.fields.value(QStringLiteral("Last_New_Contract")).toInt();
    if (contract != 0) {
        Sel_contract->setText(QString::number(contract));
        Sel_contract->Do_Tran(Sel_contract);
    }
}

void TFRM_SITES::setDistanceFieldsEnabled(bool enabled) {
    btn_distances->setEnabled(enabled);
    Set_Distances_Editable(editors(), enabled);
}

void TFRM_SITES::mirrorLeft() {
    setDistanceFieldsEnabled(Mirror_Site_Left(Slct_Miror_site, Lbl_mirror));
}

void TFRM_SITES::distanceLeft(TSlctAdo* picker) {
    picker->Do_Tran(picker);
}

void TFRM_SITES::cityLeft() {
    if (Site_City_Left(editors(), Lbl_city))
        mirrorLeft();
}

void TFRM_SITES::projectLeft() {
    if (Field_Number(slct_project->text()) == 0 || !slct_project->Do_Tran(slct_project))
        return;
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_SITES where SITE_ACC_BRANCH = -1 and SITE_NUMBER = :S"),
                 {{"S", Field_Number(slct_project->text())}});
    if (q->IsEmpty())
        return;
    auto number = [&q](const char* column) {
        return QString::number(q->FieldByName(QLatin1String(column)).AsInteger());
    };
    CBSLCT_STATE->setCurrentIndex(
        CBSLCT_STATE->findData(int(q->FieldByName(QStringLiteral("SITE_CSTATE_CODE")).AsInteger())));
    Sel_CITY_CODE->setText(number("SITE_CITY_CODE"));
    cityLeft();
    Edt_city_name->setText(q->FieldByName(QStringLiteral("SITE_CITY_NAME")).AsString());
    Edt_address->setText(q->FieldByName(QStringLiteral("SITE_ADDRESS")).AsString());
    Edt_zip->setText(q->FieldByName(QStringLiteral("SITE_ZIP")).AsString());
    Sel_zone->setText(number("SITE_ZONE"));
    Sel_zone->Do_Tran(Sel_zone);
    Sel_dist_cust->setText(number("SITE_DEFAULT_DIST_CUST"));
    Sel_dist_carr->setText(number("SITE_DEFAULT_DIST_CARR"));
    distanceLeft(Sel_dist_cust);
    distanceLeft(Sel_dist_carr);
    Edt_trip_time->setText(number("SITE_DEFAULT_TRIP_TIME"));
    Edt_location_code->setText(number("SITE_LOCATION_CODE"));
    Slct_Miror_site->setText(number("SITE_MIRROR"));
    mirrorLeft();
}

bool TFRM_SITES::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == Edt_address || watched == Edt_city_name)) {
        auto* e = static_cast<QLineEdit*>(watched);
        if (e->text().size() > kTextMax)
            e->setText(e->text().left(kTextMax));
    } else if (event->type() == QEvent::FocusIn && watched == Edt_trip_time && Edt_trip_time->isReadOnly()) {
        Sel_vat_code->setFocus();
    } else if (event->type() == QEvent::FocusIn && watched == Edt_city_name && Edt_city_name->isReadOnly()) {
        Edt_zip->setFocus();
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFRM_SITES::fitPages() {
    const int height =
        DBGrid_sites->height() >= 200 ? Pgc_Base_height : DBGrid_sites->parentWidget()->height() / 2;
    if (height > 0)
        Pgc_details->setMaximumHeight(std::max(height, Pgc_Base_height));
}

void TFRM_SITES::resizeEvent(QResizeEvent* e) {
    StartedForm<QDialog>::resizeEvent(e);
    if (m_shown)
        fitPages();
}

void TFRM_SITES::closeEvent(QCloseEvent* e) {
    // A modal screen belongs to its opener, which deletes it after reading it back.
    if (Free_On_Close && !isModal())
        setAttribute(Qt::WA_DeleteOnClose);
    StartedForm<QDialog>::closeEvent(e);
}

#include "customers/forms/sites/projects_form.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/leave_check.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/sites/projects.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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
              kSiteStatuses = 3210, kProjectStatuses = 3215, kTextMax = 50;

QString valueDescription(int table, int line) {
    QString text;
    Get_Val_Desc(table, line, text);
    return text;
}

} // namespace

TFRM_Projects::TFRM_Projects(QWidget* parent) : TListRecordForm(parent, "QRY_PROJECTS", "SITE_NUMBER") {
    setObjectName(QStringLiteral("FRM_Projects"));
    setWindowTitle(QStringLiteral("Projects"));
    QRY_PROJECTS = m_list;
    setLockWhileNew(true);

    gb_customer = new QGroupBox(QStringLiteral("Customer"), this);
    gb_customer->setObjectName(QStringLiteral("gb_customer"));
    Edt_cust_code = Named_Edit(gb_customer, "Edt_cust_code");
    // Typed only through the account picker; a click still lets the select key open it.
    Edt_cust_code->setReadOnly(true);
    Edt_cust_code->setFocusPolicy(Qt::ClickFocus);
    Lbl_cust_name = Named_Label(gb_customer, "Lbl_cust_name");
    (new QHBoxLayout(gb_customer))->addLayout(With_Label(Edt_cust_code, Lbl_cust_name));

    QWidget* gridPanel = makeListGrid("pnl_grid", "DBGrid_projects");
    DBGrid_projects = m_grid;

    Pgc_details = new QTabWidget(this);
    Pgc_details->setObjectName(QStringLiteral("Pgc_details"));
    Tsh_details = new QWidget(Pgc_details);
    Tsh_details->setObjectName(QStringLiteral("Tsh_details"));
    Tsh_address = new QWidget(Pgc_details);
    Tsh_address->setObjectName(QStringLiteral("Tsh_address"));
    buildDetailsTab();
    buildAddressTab();
    Pgc_details->addTab(Tsh_details, QStringLiteral("Details"));
    Pgc_details->addTab(Tsh_address, QStringLiteral("Address and Distances"));
    buildButtons();
    layOut(gridPanel);
    connectFields();

    Projects_view_tbl = Get_INI_Int(QStringLiteral("CONCRETE"), QStringLiteral("PROJECTS_VIEW_TBL"), 0, true);
    can_create_new_project = User_Has_Right(QStringLiteral("NEW_PROJECT"));
}

void TFRM_Projects::buildDetailsTab() {
    gb_project = new QGroupBox(QStringLiteral("Project Code and Description"), Tsh_details);
    gb_project->setObjectName(QStringLiteral("gb_project"));
    Edt_site_number = Named_Edit(gb_project, "Edt_site_number");
    Edt_description = Named_Edit(gb_project, "Edt_description", kTextMax);
    auto* project = new QHBoxLayout(gb_project);
    project->addWidget(Edt_site_number);
    project->addWidget(Edt_description, 1);
    Lbl_zone = Named_Label(Tsh_details, "Lbl_zone");
    Sel_zone = Make_Value_Picker(Tsh_details, "Sel_zone", kZones, Lbl_zone);
    Sel_zone->setToolTip(QStringLiteral("The Project Zone for Plant Selection, 0 for Non Active Projects"));
    Lbl_vat_code = Named_Label(Tsh_details, "Lbl_vat_code");
    Sel_vat_code = Make_Value_Picker(Tsh_details, "Sel_vat_code", kTaxCodes, Lbl_vat_code);
    Lbl_agent = Named_Label(Tsh_details, "Lbl_agent");
    Sel_agent = Make_Value_Picker(Tsh_details, "Sel_agent", kAgents, Lbl_agent);
    Lbl_type = Named_Label(Tsh_details, "Lbl_type");
    Sel_type = Make_Value_Picker(Tsh_details, "Sel_type", kSiteTypes, Lbl_type);
    Lbl_status = Named_Label(Tsh_details, "Lbl_status");
    Sel_status = Make_Value_Picker(Tsh_details, "Sel_status", kSiteStatuses, Lbl_status);
    Edt_max_load = Named_Edit(Tsh_details, "Edt_max_load");
    Edt_wash_out = Named_Edit(Tsh_details, "Edt_wash_out");
    Edt_phone1 = Named_Edit(Tsh_details, "Edt_phone1", 15);
    Edt_phone2 = Named_Edit(Tsh_details, "Edt_phone2", 15);
    Edt_fax = Named_Edit(Tsh_details, "Edt_fax", 15);
    auto* details = new QFormLayout(Tsh_details);
    details->addRow(gb_project);
    details->addRow(QStringLiteral("Project Zone"), With_Label(Sel_zone, Lbl_zone));
    details->addRow(QStringLiteral("Tax Code"), With_Label(Sel_vat_code, Lbl_vat_code));
    details->addRow(QStringLiteral("Agent"), With_Label(Sel_agent, Lbl_agent));
    details->addRow(QStringLiteral("Project Type"), With_Label(Sel_type, Lbl_type));
    details->addRow(QStringLiteral("Project Status"), With_Label(Sel_status, Lbl_status));
    details->addRow(QStringLiteral("Max. Load"), Edt_max_load);
    details->addRow(QStringLiteral("Wash Out (sec)"), Edt_wash_out);
    details->addRow(QStringLiteral("Phone 1"), Edt_phone1);
    details->addRow(QStringLiteral("Phone 2"), Edt_phone2);
    details->addRow(QStringLiteral("Fax"), Edt_fax);
}

void TFRM_Projects::buildAddressTab() {
    CBSLCT_STATE = new QComboBox(Tsh_address);
    CBSLCT_STATE->setObjectName(QStringLiteral("CBSLCT_STATE"));
    Lbl_city = Named_Label(Tsh_address, "Lbl_city");
    Sel_CITY_CODE = Make_Value_Picker(Tsh_address, "Sel_CITY_CODE", kCities, Lbl_city);
    Edt_city_name = Named_Edit(Tsh_address, "Edt_city_name", kTextMax);
    Edt_address = Named_Edit(Tsh_address, "Edt_address", kTextMax);
    Edt_zip = Named_Edit(Tsh_address, "Edt_zip", 10);
    Edt_pob = Named_Edit(Tsh_address, "Edt_pob", 10);
    Lbl_mirror = Named_Label(Tsh_address, "Lbl_mirror");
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
    auto* address = new QFormLayout(Tsh_address);
    address->addRow(QStringLiteral("State"), CBSLCT_STATE);
    address->addRow(QStringLiteral("City"), With_Label(Sel_CITY_CODE, Lbl_city));
    address->addRow(QStringLiteral("City Name"), Edt_city_name);
    address->addRow(QStringLiteral("Address"), Edt_address);
    address->addRow(QStringLiteral("Zip"), Edt_zip);
    address->addRow(QStringLiteral("P.O.B."), Edt_pob);
    address->addRow(QStringLiteral("Miror Site "), With_Label(Slct_Miror_site, Lbl_mirror));
    address->addRow(QStringLiteral("Customer Distance"), With_Label(Sel_dist_cust, Lbl_dist_cust));
    address->addRow(QStringLiteral("Carrier Distance"), With_Label(Sel_dist_carr, Lbl_dist_carr));
    address->addRow(QStringLiteral("Trip Time"), Edt_trip_time);
    address->addRow(QStringLiteral("Location Code"), Edt_location_code);
    address->addRow(QStringLiteral("North"), Edt_gps_n);
    address->addRow(QStringLiteral("East"), Edt_gps_w);
}

void TFRM_Projects::buildButtons() {
    makeRecordButtons("Add", "TFRM_Projects.btn_newClick", "TFRM_Projects.btn_addClick",
                      "TFRM_Projects.btn_deleteClick");
    btn_contact_persons = Make_Named_Button(this, "btn_contact_persons", "Contact Persons");
    btn_contacts = Make_Named_Button(this, "btn_contacts", "Contacts");
    btn_truck_features = Make_Named_Button(this, "btn_truck_features", "Truck Features");
    btn_tax_exemptions = Make_Named_Button(this, "btn_tax_exemptions", "Tax Exemptions");
    Make_List_Closing_Buttons(this, "Exit", btn_select, btn_close, btn_qbf, btn_print);
    makeStatusBar();

    connect(btn_truck_features, &QPushButton::clicked, this,
            [this] { guarded("TFRM_Projects.btn_truck_featuresClick", [this] { Truck_Features_Click(); }); });
    connect(btn_contact_persons, &QPushButton::clicked, this, [this] {
        guarded("TFRM_Projects.btn_contact_personsClick", [this] { contactsDialog("TFrm_Contact_Persons"); });
    });
    connect(btn_contacts, &QPushButton::clicked, this, [this] {
        guarded("TFRM_Projects.btn_contactsClick", [this] { contactsDialog("TFrm_Contacts"); });
    });
    connect(btn_tax_exemptions, &QPushButton::clicked, this, [this] {
        guarded("TFRM_Projects.btn_tax_exemptionsClick", [this] {
            Open_Site_Tax_Exemptions(this, Sel_vat_code->text(), -1, -1, Current_Project(),
                                     Lbl_cust_name->text(), QString(), Edt_description->text());
        });
    });
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
}

void TFRM_Projects::layOut(QWidget* gridPanel) {
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gb_customer);
    lay->addWidget(gridPanel, 1);
    lay->addWidget(Pgc_details);
    lay->addLayout(Button_Row({btn_new, btn_add, btn_delete, btn_truck_features, btn_tax_exemptions}));
    lay->addLayout(
        Button_Row({btn_contact_persons, btn_contacts, btn_qbf, btn_print, btn_select, btn_close}));
    lay->addWidget(StatusBar1);
}

void TFRM_Projects::connectFields() {
    Connect_Site_Pickers(editors(),
                         {Sel_zone, Sel_vat_code, Sel_agent, Sel_type, Sel_status, Sel_CITY_CODE,
                          Slct_Miror_site, Sel_dist_cust, Sel_dist_carr},
                         {Sel_zone, Sel_vat_code, Sel_agent, Sel_type, Sel_status});
    Sel_CITY_CODE->OnExit = [this](QObject*) { cityLeft(); };
    Slct_Miror_site->OnEnter = [this](QObject*) {
        Limit_Mirror_Picker(Slct_Miror_site, Field_Number(Sel_CITY_CODE->text()));
    };
    Slct_Miror_site->OnExit = [this](QObject*) { mirrorLeft(); };
    for (TSlctAdo* p : {Sel_dist_cust, Sel_dist_carr})
        p->OnExit = [this, p](QObject*) { distanceLeft(p); };
    for (QLineEdit* e : {static_cast<QLineEdit*>(Sel_dist_cust), static_cast<QLineEdit*>(Sel_dist_carr),
                         Edt_trip_time, Edt_address, Edt_city_name, Edt_cust_code})
        e->installEventFilter(this);
}

void TFRM_Projects::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFRM_Projects.FormShow", [this] {
        setWindowTitle(Translate_Word(QStringLiteral("Projects")));
        Fill_State_Choices(CBSLCT_STATE);
        openList();
        btn_add->setText(Translate_Word(List_Empty() ? QStringLiteral("Add") : QStringLiteral("Update")));
        Pgc_details->setCurrentWidget(Tsh_address);
        New_Mode = false;
        if (List_Empty())
            New();
    });
}

void TFRM_Projects::openList() {
    if (Projects_view_tbl <= 0) {
        QRY_PROJECTS->setSqlText(QStringLiteral(
            "select SITE_NUMBER, SITE_DESCRIPTION, SITE_ZONE, SITE_CREATION_DATE, "
            "SITE_LAST_MODIF_DATE, SITE_ACCOUNT_NO from XQ_SITES where SITE_ACC_BRANCH = -1 and "
            "coalesce(SITE_XMT_STATUS, 0) > -99 order by SITE_NUMBER"));
        QRY_PROJECTS->Open();
        Arrange_Grid_Columns(
            DBGrid_projects, m_model, QRY_PROJECTS,
            {{1, QStringLiteral("SITE_NUMBER"), Translate_Word(QStringLiteral("Project #")), 0},
             {2, QStringLiteral("SITE_DESCRIPTION"), Translate_Word(QStringLiteral("Project Description")),
              0},
             {3, QStringLiteral("SITE_ZONE"), Translate_Word(QStringLiteral("Project Zone")), 0},
             {4, QStringLiteral("SITE_CREATION_DATE"), Translate_Word(QStringLiteral("Create ")), 0},
             {5, QStringLiteral("SITE_LAST_MODIF_DATE"), Translate_Word(QStringLiteral("Modified")), 0}},
            5);
        Bind_View_Buttons(btn_qbf, btn_print, QRY_PROJECTS, 0);
    } else {
        if (!Build_View_Grid(DBGrid_projects, DBGrid_projects->parentWidget(), Projects_view_tbl, {}, m_model,
                             QRY_PROJECTS))
            return;
        Bind_View_Buttons(btn_qbf, btn_print, QRY_PROJECTS, Projects_view_tbl);
    }
    followList("TFRM_Projects.QRY_PROJECTSAfterScroll");
    if (!List_Empty()) {
        DBGrid_projects->setCurrentIndex(m_model->index(0, 0));
        showRecord();
    }
}

void TFRM_Projects::showCustomer(int account) {
    Edt_cust_code->setText(QString::number(account));
    if (account < 1) {
        Lbl_cust_name->setText(Translate_Word(QStringLiteral("Empty")));
        return;
    }
    const std::optional<QString> name = Project_Customer_Name(account);
    if (name) {
        Lbl_cust_name->setText(*name);
    } else {
        Edt_cust_code->setText(QStringLiteral("0"));
        Lbl_cust_name->setText(Translate_Word(QStringLiteral("Empty")));
    }
}

void TFRM_Projects::customerLeft() {
    const int account = Field_Number(Edt_cust_code->text());
    showCustomer(account < 1 ? 0 : account);
}

void TFRM_Projects::showRecord() {
    if (List_Empty() || New_Mode)
        return;
    const auto q =
        Open_Sql(QStringLiteral("select * from XQ_SITES where SITE_ACC_BRANCH = -1 and SITE_NUMBER = :S"),
                 {{"S", Current_Project()}});
    if (q->IsEmpty())
        return;
    Show_Site_Row(editors(), *q);
    showCustomer(int(q->FieldByName(QStringLiteral("SITE_ACCOUNT_NO")).AsInteger()));
    distanceLeft(Sel_dist_cust);
    distanceLeft(Sel_dist_carr);
    Truck_Features.reset();
    mirrorLeft();
}

void TFRM_Projects::clearRecord() {
    Set_Locked(Edt_site_number, false);
    Edt_site_number->setText(QString::number(Next_Project_Number()));
    for (QLineEdit* e :
         {Edt_description, Edt_address, Edt_zip, Edt_pob, Edt_phone1, Edt_phone2, Edt_fax,
          static_cast<QLineEdit*>(Sel_CITY_CODE), Edt_city_name, static_cast<QLineEdit*>(Sel_dist_cust),
          static_cast<QLineEdit*>(Sel_dist_carr), Edt_trip_time, Edt_gps_n, Edt_gps_w, Edt_location_code,
          static_cast<QLineEdit*>(Slct_Miror_site), Edt_cust_code, Edt_max_load, Edt_wash_out})
        e->clear();
    const int state = Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("DEF_CSTATE_CODE"), 0, true);
    CBSLCT_STATE->setCurrentIndex(CBSLCT_STATE->findData(state));
    Sel_type->setText(QStringLiteral("0"));
    Lbl_type->setText(valueDescription(kSiteTypes, 0));
    // The picker lists the site statuses; a new project's status reads the project statuses' line.
    Sel_status->setText(QStringLiteral("0"));
    Lbl_status->setText(valueDescription(kProjectStatuses, 0));
    Sel_zone->setText(QStringLiteral("0"));
    Lbl_zone->setText(Sel_zone->EMPTY_SELECT);
    for (QLabel* l : {Lbl_city, Lbl_dist_cust, Lbl_dist_carr, Lbl_mirror, Lbl_cust_name})
        l->clear();
    Sel_vat_code->setText(QStringLiteral("0"));
    Sel_vat_code->Do_Tran(Sel_vat_code);
    Sel_agent->setText(QStringLiteral("0"));
    Sel_agent->Do_Tran(Sel_agent);
    Slct_Miror_site->setProperty("cityMirror", 0);
    setDistanceFieldsEnabled(true);
    Set_Locked(Edt_city_name, false);
    Truck_Features.reset();
}

void TFRM_Projects::newStarted() {
    Edt_description->setFocus();
}

SiteEditors TFRM_Projects::editors() const {
    return {Edt_site_number,   Edt_description, Edt_address,   Edt_city_name,  Edt_zip,
            Edt_pob,           Edt_phone1,      Edt_phone2,    Edt_fax,        Edt_trip_time,
            Edt_location_code, Edt_gps_n,       Edt_gps_w,     Edt_max_load,   CBSLCT_STATE,
            Sel_zone,          Sel_vat_code,    Sel_agent,     Sel_CITY_CODE,  Sel_type,
            Sel_status,        Sel_dist_cust,   Sel_dist_carr, Slct_Miror_site};
}

SiteFields TFRM_Projects::typedFields() const {
    SiteFields f;
    Read_Site_Editors(editors(), f);
    return f;
}

TListRecordForm::RecordSave TFRM_Projects::saveRecord() {
    ProjectSaveRequest r;
    r.fields = typedFields();
    r.customer = Edt_cust_code->text();
    r.newMode = New_Mode;
    r.currentProject = Current_Project();
    r.mayCreate = can_create_new_project;
    r.truckFeatures = Truck_Features;
    const SiteSaveOutcome out = Save_Project(r);
    return {out.message, out.written, New_Mode ? Field_Number(r.fields.number) : r.currentProject,
            out.clearNumber};
}

void TFRM_Projects::saveRefused(const RecordSave& refused) {
    if (refused.clearKey) {
        Edt_site_number->clear();
        Edt_site_number->setFocus();
    }
}

void TFRM_Projects::recordStored(bool inserted) {
    if (inserted)
        Set_Locked(Edt_site_number, true);
}

void TFRM_Projects::newCancelled() {
    Set_Locked(Edt_site_number, true);
}

QString TFRM_Projects::deleteRefusal(int project) {
    return Project_Delete_Refusal(project);
}

bool TFRM_Projects::confirmDelete(int) {
    return appContext().sink().ask(Translate_Word(QStringLiteral("Delete The Record ?!")),
                                   MessageSink::Yes | MessageSink::Cancel,
                                   MessageSink::Cancel) == MessageSink::Yes;
}

void TFRM_Projects::deleteRecord(int project) {
    Delete_Project(int(QRY_PROJECTS->FieldByName(QStringLiteral("SITE_ACCOUNT_NO")).AsInteger()), project);
}

void TFRM_Projects::contactsDialog(const char* className) {
    if (List_Empty() || New_Mode)
        return;
    const int project = Current_Project();
    Open_Form(QLatin1String(className),
              {{QStringLiteral("CUST_CODE"), -1},
               {QStringLiteral("SITE_CODE"), project},
               {QStringLiteral("Pn_Top"),
                Translate_Word(QStringLiteral("Customer:")) + Edt_cust_code->text() + QLatin1Char(',') +
                    Lbl_cust_name->text() + QLatin1Char(' ') + Translate_Word(QStringLiteral("Project:")) +
                    QString::number(project) + QLatin1Char(',') + Edt_description->text()}},
              true, this);
}

void TFRM_Projects::Truck_Features_Click() {
    if (List_Empty() || New_Mode)
        return;
    Pick_Site_Truck_Features(this, -1, -1, Field_Number(Edt_site_number->text()), Truck_Features);
}

void TFRM_Projects::Select_Customer() {
    const OpenedForm picker =
        Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                  {{QStringLiteral("Obj_TYPE"), 1},
                   {QStringLiteral("Locate_Account"), std::max(0, Field_Number(Edt_cust_code->text()))}},
                  true, this);
    if (!picker.available)
        return;
    Edt_cust_code->setText(QString::number(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
    customerLeft();
}

void TFRM_Projects::setDistanceFieldsEnabled(bool enabled) {
    Set_Distances_Editable(editors(), enabled);
}

void TFRM_Projects::mirrorLeft() {
    setDistanceFieldsEnabled(Mirror_Site_Left(Slct_Miror_site, Lbl_mirror));
}

void TFRM_Projects::distanceLeft(TSlctAdo* picker) {
    // Unlike a site's, a project's distance without a named line always reads as units, 0 too.
    if (!picker->Do_Tran(picker))
        (picker == Sel_dist_cust ? Lbl_dist_cust : Lbl_dist_carr)
            ->setText(Translate_Word(QStringLiteral("Distance Units")));
}

void TFRM_Projects::cityLeft() {
    if (Site_City_Left(editors(), Lbl_city))
        mirrorLeft();
}

bool TFRM_Projects::eventFilter(QObject* watched, QEvent* event) {
    const bool distanceOrTrip =
        watched == Sel_dist_cust || watched == Sel_dist_carr || watched == Edt_trip_time;
    if (event->type() == QEvent::FocusOut && (watched == Edt_address || watched == Edt_city_name)) {
        auto* e = static_cast<QLineEdit*>(watched);
        if (e->text().size() > kTextMax)
            e->setText(e->text().left(kTextMax));
    } else if (event->type() == QEvent::FocusIn && distanceOrTrip) {
        // The three follow the customer distance: editable only while no mirror site decides them.
        setDistanceFieldsEnabled(!Sel_dist_cust->isReadOnly());
        if (static_cast<QLineEdit*>(watched)->isReadOnly())
            Sel_vat_code->setFocus();
    } else if (event->type() == QEvent::FocusIn && watched == Edt_city_name && Edt_city_name->isReadOnly()) {
        Edt_zip->setFocus();
    } else if (event->type() == QEvent::FocusOut && watched == Edt_cust_code &&
               !Leaving_Form(Edt_cust_code)) {
        guarded("TFRM_Projects.Edt_cust_codeExit", [this] { customerLeft(); });
    } else if (watched == Edt_cust_code && (event->type() == QEvent::MouseButtonDblClick ||
                                            (event->type() == QEvent::KeyRelease &&
                                             Is_Select_Key(static_cast<QKeyEvent*>(event)->key())))) {
        guarded("TFRM_Projects.Edt_cust_codeDblClick", [this] { Select_Customer(); });
        return true;
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

void TFRM_Projects::closeEvent(QCloseEvent* e) {
    // A modal screen belongs to its opener, which deletes it after reading it back.
    if (Free_On_Close && !isModal())
        setAttribute(Qt::WA_DeleteOnClose);
    StartedForm<QDialog>::closeEvent(e);
}

/*
 * Edits projects, which are the rows of the site table with SITE_ACC_BRANCH = -1, as a list with a
 * record panel below it. firstShown opens the list and starts a new project when it is empty.
 * showRecord reads the current project into the panel, clearRecord fills the panel with a new
 * project's defaults, and saveRecord gathers the fields for Save_Project. New_Mode separates the
 * two cases: while it is set, list lines do not overwrite the panel, and the contact and truck
 * feature dialogs stay closed.
 */
#include "customers/forms/sites/projects_form.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/leave_check.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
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

constexpr int kSiteTypes = 3209, kProjectStatuses = 3215;

QString valueDescription(int table, int line) {
    QString text;
    Get_Val_Desc(table, line, text);
    return text;
}

} // namespace

TFRM_Projects::TFRM_Projects(QWidget* parent) : TSitePanelForm(parent, "TFRM_Projects", "QRY_PROJECTS") {
    setObjectName(QStringLiteral("FRM_Projects"));
    setWindowTitle(QStringLiteral("Projects"));
    // Another name for the base form's list query, not a second query; deleteRecord reads the
    // account from its current row.
    QRY_PROJECTS = m_list;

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

    makePages();
    buildDetailsTab();
    buildAddressTab(QStringLiteral("Miror Site "), true);
    Pgc_details->addTab(Tsh_details, QStringLiteral("Details"));
    Pgc_details->addTab(Tsh_address, QStringLiteral("Address and Distances"));
    // The order counts: layOut places the buttons made here, and connectFields installs event
    // filters on editors that must exist by then.
    buildButtons();
    layOut(gridPanel);
    connectFields();

    // Both are read once for the life of the form. The view table is used when the list opens, and
    // the right goes to Save_Project with each save.
    Projects_view_tbl = ini::concrete::projectsViewTbl();
    can_create_new_project = User_Has_Right(QStringLiteral("NEW_PROJECT"));
}

void TFRM_Projects::buildDetailsTab() {
    auto* details = new QFormLayout(Tsh_details);
    gb_project = new QGroupBox(QStringLiteral("Project Code and Description"), Tsh_details);
    gb_project->setObjectName(QStringLiteral("gb_project"));
    makeKeyEditors(gb_project);
    auto* project = new QHBoxLayout(gb_project);
    project->addWidget(Edt_site_number);
    project->addWidget(Edt_description, 1);
    details->addRow(gb_project);
    addCodePickers(details, QStringLiteral("Project Zone"), QStringLiteral("Project Type"),
                   QStringLiteral("Project Status"));
    Sel_zone->setToolTip(QStringLiteral("The Project Zone for Plant Selection, 0 for Non Active Projects"));
    addLoadEditors(details);
    addPhoneEditors(details);
}

void TFRM_Projects::buildButtons() {
    makeRecordButtons("Add", "TFRM_Projects.btn_newClick", "TFRM_Projects.btn_addClick",
                      "TFRM_Projects.btn_deleteClick");
    makeContactButtons();
    btn_truck_features = Make_Named_Button(this, "btn_truck_features", "Truck Features");
    btn_tax_exemptions = Make_Named_Button(this, "btn_tax_exemptions", "Tax Exemptions");
    makeClosingButtons("Exit");
    connectSiteButtons();
}

void TFRM_Projects::taxExemptions() {
    Open_Site_Tax_Exemptions(this, Sel_vat_code->text(), -1, -1, Current_Project(), Lbl_cust_name->text(),
                             QString(), Edt_description->text());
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
    connectSitePanel({});
    // eventFilter receives events only from objects it is installed on; for the customer code it
    // opens the picker and looks the name up again on leaving. The casts give the list a single
    // element type.
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(Sel_dist_cust), static_cast<QLineEdit*>(Sel_dist_carr), Edt_cust_code})
        e->installEventFilter(this);
}

void TFRM_Projects::firstShown() {
    setWindowTitle(Translate_Word(QStringLiteral("Projects")));
    Fill_State_Choices(CBSLCT_STATE);
    // Must come before the List_Empty() tests below, which choose the button's caption and decide
    // whether a new project is started.
    openList();
    btn_add->setText(Translate_Word(List_Empty() ? QStringLiteral("Add") : QStringLiteral("Update")));
    Pgc_details->setCurrentWidget(Tsh_address);
    // Reset before New(), so the form begins in browse mode unless the list is empty and there is
    // no record to show.
    New_Mode = false;
    if (List_Empty())
        New();
}

// Lists projects whose SITE_XMT_STATUS is above -99. A null status counts as 0 and is listed;
// without the coalesce the comparison would drop such rows, while a status of -99 or lower stays
// out. SITE_ACCOUNT_NO has no column title here but must stay in the select, because deleteRecord
// reads it from the list.
void TFRM_Projects::openList() {
    openSiteList(
        Projects_view_tbl,
        QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION, SITE_ZONE, SITE_CREATION_DATE, "
                       "SITE_LAST_MODIF_DATE, SITE_ACCOUNT_NO from ") +
            Site_Row_Shape().table() +
            QStringLiteral(
                " where SITE_ACC_BRANCH = -1 and coalesce(SITE_XMT_STATUS, 0) > -99 order by SITE_NUMBER"),
        {{"SITE_NUMBER", "Project #"},
         {"SITE_DESCRIPTION", "Project Description"},
         {"SITE_ZONE", "Project Zone"},
         {"SITE_CREATION_DATE", "Create "},
         {"SITE_LAST_MODIF_DATE", "Modified"}},
        {}, "TFRM_Projects.QRY_PROJECTSAfterScroll");
}

// Shows an account's number and name together. An account below 1 is shown as given with the name
// "Empty". A number for which no customer is found is replaced by 0, so that saveRecord, which
// takes the customer from this edit's text, does not send an unknown account.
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
    // Brings anything below 1 to 0 first, since showCustomer would otherwise leave a negative
    // number in the edit.
    showCustomer(account < 1 ? 0 : account);
}

void TFRM_Projects::showRecord() {
    // The New_Mode test keeps a move in the list from overwriting a new project that is being
    // typed.
    if (List_Empty() || New_Mode)
        return;
    // Every column: the panel shows columns the site row has no member for (post box, phones, fax).
    const auto q = Open_Sql(QStringLiteral("select * from ") + Site_Row_Shape().table() +
                                QStringLiteral(" where SITE_ACC_BRANCH = -1 and SITE_NUMBER = :S"),
                            {{"S", Current_Project()}});
    // The row can be gone although the list still shows it; the panel then keeps what it had.
    if (q->IsEmpty())
        return;
    // The site fields are filled by the shared panel code; the callback adds the customer, taken
    // from the same row.
    showSiteRow(*q, [this](TQZRZQQuery& row) {
        showCustomer(int(row.FieldByName(QStringLiteral("SITE_ACCOUNT_NO")).AsInteger()));
    });
}

// Prepares the panel for a new project: the number is unlocked and proposed by
// Next_Project_Number, so the user can still change it. newCancelled locks it again.
void TFRM_Projects::clearRecord() {
    Set_Locked(Edt_site_number, false);
    Edt_site_number->setText(QString::number(Next_Project_Number()));
    // The clearing has to come before the defaults below, or it would wipe them. Edt_site_number
    // is not in the list because it has just received its number.
    for (QLineEdit* e :
         {Edt_description, Edt_address, Edt_zip, Edt_pob, Edt_phone1, Edt_phone2, Edt_fax,
          static_cast<QLineEdit*>(Sel_CITY_CODE), Edt_city_name, static_cast<QLineEdit*>(Sel_dist_cust),
          static_cast<QLineEdit*>(Sel_dist_carr), Edt_trip_time, Edt_gps_n, Edt_gps_w, Edt_location_code,
          static_cast<QLineEdit*>(Slct_Miror_site), Edt_cust_code, Edt_max_load, Edt_wash_out})
        e->clear();
    showDefaultState();
    Sel_type->setText(QStringLiteral("0"));
    Lbl_type->setText(valueDescription(kSiteTypes, 0));
    // The picker lists the site statuses; a new project's status reads the project statuses' line.
    Sel_status->setText(QStringLiteral("0"));
    Lbl_status->setText(valueDescription(kProjectStatuses, 0));
    clearZone();
    for (QLabel* l : {Lbl_city, Lbl_dist_cust, Lbl_dist_carr, Lbl_mirror, Lbl_cust_name})
        l->clear();
    Sel_vat_code->setText(QStringLiteral("0"));
    Sel_vat_code->Do_Tran(Sel_vat_code);
    Sel_agent->setText(QStringLiteral("0"));
    Sel_agent->Do_Tran(Sel_agent);
    openSitePanel();
}

void TFRM_Projects::newStarted() {
    Edt_description->setFocus();
}

// Collects the panel into one request and turns the outcome into what the base form expects. The
// truck features and the right to create projects travel with the fields, so the decision is made
// in Save_Project and not here.
TListRecordForm::RecordSave TFRM_Projects::saveRecord() {
    ProjectSaveRequest r;
    readSiteFields(r.fields);
    r.customer = Edt_cust_code->text();
    r.newMode = New_Mode;
    r.currentProject = Current_Project();
    r.mayCreate = can_create_new_project;
    r.truckFeatures = Truck_Features;
    const SiteSaveOutcome out = Save_Project(r);
    // The third value is the number of the project concerned: in new mode the one typed in the
    // panel, otherwise the list's current project.
    return {out.message, out.written, New_Mode ? Field_Number(r.fields.number) : r.currentProject,
            out.clearNumber};
}

void TFRM_Projects::newCancelled() {
    Set_Locked(Edt_site_number, true);
}

QString TFRM_Projects::deleteRefusal(int project) {
    return Project_Delete_Refusal(project);
}

void TFRM_Projects::deleteRecord(int project) {
    // The account comes from the list's current row and the number from the argument, so the list
    // must still stand on the project being deleted.
    Delete_Project(int(QRY_PROJECTS->FieldByName(QStringLiteral("SITE_ACCOUNT_NO")).AsInteger()), project);
}

// Opens the form named by className for a stored project. The contacts are keyed by CUST_CODE -1
// and the project number; the customer appears only in the heading text, such as
// "Customer:500,Name Project:12,Description" when untranslated.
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
    // Without a stored project there is no number to attach features to. The same Truck_Features
    // member goes into the next saveRecord.
    if (List_Empty() || New_Mode)
        return;
    Pick_Site_Truck_Features(this, -1, -1, Field_Number(Edt_site_number->text()), Truck_Features);
}

// Locate_Account works both ways: it carries the present account into the picker, with negative
// numbers raised to 0, and brings the chosen one back. If the picker form is not available the
// edit stays unchanged.
void TFRM_Projects::Select_Customer() {
    const OpenedForm picker =
        Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                  {{QStringLiteral("Obj_TYPE"), 1},
                   {QStringLiteral("Locate_Account"), std::max(0, Field_Number(Edt_cust_code->text()))}},
                  true, this);
    if (!picker.available)
        return;
    Edt_cust_code->setText(QString::number(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
    // Text set by code raises no focus event, so the name lookup that normally follows leaving the
    // edit is called here.
    customerLeft();
}

// When Do_Tran reports failure, the label beside the picker falls back to the general caption
// instead of keeping the text of an earlier code.
void TFRM_Projects::distanceLeft(TSlctAdo* picker) {
    if (!picker->Do_Tran(picker))
        (picker == Sel_dist_cust ? Lbl_dist_cust : Lbl_dist_carr)
            ->setText(Translate_Word(QStringLiteral("Distance Units")));
}

bool TFRM_Projects::eventFilter(QObject* watched, QEvent* event) {
    // Runs first and for every event, so the shared site panel sees those handled below as well.
    sitePanelEvent(watched, event);
    const bool distanceOrTrip =
        watched == Sel_dist_cust || watched == Sel_dist_carr || watched == Edt_trip_time;
    if (event->type() == QEvent::FocusIn && distanceOrTrip) {
        // The three follow the customer distance: editable only while no mirror site decides them.
        setDistanceFieldsEnabled(!Sel_dist_cust->isReadOnly());
        // Tested after the fields were enabled or disabled, so it sees their new state. A field
        // that is read-only passes the focus on to Sel_vat_code, and the user cannot stop in it.
        if (static_cast<QLineEdit*>(watched)->isReadOnly())
            Sel_vat_code->setFocus();
    } else if (event->type() == QEvent::FocusOut && watched == Edt_cust_code &&
               !Leaving_Form(Edt_cust_code)) {
        // Not reached when the focus is lost because the form is being left, which avoids a
        // customer lookup at that point.
        guarded("TFRM_Projects.Edt_cust_codeExit", [this] { customerLeft(); });
    } else if (watched == Edt_cust_code && (event->type() == QEvent::MouseButtonDblClick ||
                                            (event->type() == QEvent::KeyRelease &&
                                             Is_Select_Key(static_cast<QKeyEvent*>(event)->key())))) {
        // A double click or the release of a select key opens the picker although the edit is
        // read-only. Returning true ends the event here, so the edit does not handle it too.
        guarded("TFRM_Projects.Edt_cust_codeDblClick", [this] { Select_Customer(); });
        return true;
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

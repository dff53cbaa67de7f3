/*
 * Builds the controls of a quote's header and moves a QuoteHeader into and out of them. The
 * constructor makes the controls, arranges them in four boxes and then hooks up the enter, leave
 * and double-click handlers. Do_Clear_Detailes and Do_Extract_Detailes both go through fillHeader
 * and then settle which name fields may be typed in; readHeader is the way back. A registered
 * customer or a project brings its name and address with it, while code 0 leaves them to be typed.
 * The shared state f supplies the current quote and the edit mode, and holds the number reserved
 * for an unsaved prospect's contact persons.
 */
#include "customers/forms/quotes/quote_tabs/details_tab.h"
#include "customers/forms/quotes/quote_tabs/parts.h"

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/sites/site_rows.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QuoteTabs;

// The three make functions must run first: the header's control pointers have no initial value,
// and both the boxes and wireFields use them. The owner is not made the tab's parent here, only
// kept for the forms the tab opens.
QuoteDetailsTab::QuoteDetailsTab(QuotesState& state, QWidget* owner) : f(state), m_owner(owner) {
    setObjectName(QStringLiteral("Ts_Detailes"));
    Pn_Top_Detailes = Named_Label(this, "Pn_Top_Detailes");
    makeSiteControls();
    makeCustomerControls();
    makeGeneralControls();

    QWidget* project = projectBox();
    QWidget* mail = customerBox();
    QWidget* contact = contactBox();
    QWidget* general = generalBox();
    auto* grid = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(project);
    left->addWidget(contact);
    auto* right = new QVBoxLayout;
    right->addWidget(mail);
    right->addWidget(general);
    grid->addLayout(left);
    grid->addLayout(right);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Pn_Top_Detailes);
    l->addLayout(grid, 1);
    l->addLayout(Button_Row({Bt_OK, Bt_Cancel, Bt_Prev_Quote}));
    wireFields();
}

// The pickers' lists and translations, then the fields whose leaving does more.
void QuoteDetailsTab::wireFields() {
    // All ten pickers get the common wiring. The loop comes before the assignments below, so that
    // a handler set here replaces one wirePicker may have set, and not the other way round.
    for (TSlctAdo* p : {Select_Branch, select_qt_type, Select_Salesman, Select_Pay_Terms, select_curr,
                        slct_trans_cont, Select_Project, Select_Site_City, Select_Mail_City, Slct_Miror_site})
        wirePicker(p);
    Slct_Miror_site->OnExit = [this](QObject*) {
        // An empty or zero mirror site has no description to look up, so the translation runs only
        // for a positive number.
        if (Field_Number(Slct_Miror_site->text()) > 0)
            Slct_Miror_site->Do_Tran(Slct_Miror_site);
    };
    Select_Project->OnEnter = [this](QObject*) { Select_ProjectEnter(); };
    // The result is dropped here: a refused project has already been reported, and the focus has
    // been put back by the handler itself.
    Select_Project->OnExit = [this](QObject*) { Select_ProjectExit(); };
    Select_Site_City->OnEnter = [this](QObject*) { cityEnter(Select_Site_City, CBSLCT_STATE_Site); };
    Select_Site_City->OnExit = [this](QObject*) { cityExit(Select_Site_City, edt_site_city_name); };
    Select_Mail_City->OnEnter = [this](QObject*) { cityEnter(Select_Mail_City, CBSLCT_STATE_mail); };
    Select_Mail_City->OnExit = [this](QObject*) { cityExit(Select_Mail_City, edt_mail_city_name); };
    Edt_Cus_Code->OnEnter = [this](QObject*) { Edt_Cus_CodeEnter(); };
    Edt_Cus_Code->OnExit = [this](QObject*) { Edt_Cus_CodeExit(); };
    Edt_Cus_Code->OnDblClick = [this](QObject*) { Edt_Cus_CodeDblClick(); };
    Edt_Contact_Person_Code->OnDblClick = [this](QObject*) { Edt_Contact_Person_CodeDblClick(); };
}

void QuoteDetailsTab::prepare() {
    for (TCMBX_Select* c : {CBSLCT_STATE_Site, CBSLCT_STATE_mail})
        c->Prepare_for_selection(c);
}

void QuoteDetailsTab::makeSiteControls() {
    // The base query has to keep its where clause, because the fragment that picks out one site
    // starts with "and". The same holds for the transport contract query in makeGeneralControls.
    Select_Project = sqlPicker(this, "Select_Project",
                               str("select SITE_NUMBER, SITE_DESCRIPTION from ") + Site_Row_Shape().table() +
                                   str(" where SITE_ACC_BRANCH = -1 and SITE_ZONE > 0"),
                               " and SITE_NUMBER = ", "SITE_NUMBER", "SITE_DESCRIPTION");
    Edt_Site_Name = Named_Edit(this, "Edt_Site_Name", 50);
    edt_project_desc = Named_Edit(this, "edt_project_desc", 80);
    CBSLCT_STATE_Site = stateChooser(this, "CBSLCT_STATE_Site");
    Select_Site_City = valuePicker(this, "Select_Site_City", 4);
    edt_site_city_name = Named_Edit(this, "edt_site_city_name", 50);
    edt_site_zip = Named_Edit(this, "edt_site_zip", 15);
    Edt_Site_Address = Named_Edit(this, "Edt_Site_Address", 50);
    Slct_Miror_site = Make_Mirror_Picker(this, "Slct_Miror_site", new QLabel(this));
}

// The customer with its mail address, then its contact person.
void QuoteDetailsTab::makeCustomerControls() {
    Edt_Cus_Code = codeEdit(this, "Edt_Cus_Code");
    Edt_Cus_Name = Named_Edit(this, "Edt_Cus_Name", 50);
    CBSLCT_STATE_mail = stateChooser(this, "CBSLCT_STATE_mail");
    Select_Mail_City = valuePicker(this, "Select_Mail_City", 4);
    edt_mail_city_name = Named_Edit(this, "edt_mail_city_name", 50);
    Edt_Mail_Address = Named_Edit(this, "Edt_Mail_Address", 50);
    edt_zip = Named_Edit(this, "edt_zip", 15);

    Edt_Contact_Person_Code = codeEdit(this, "Edt_Contact_Person_Code");
    Edt_Contact_Person = Named_Edit(this, "Edt_Contact_Person", 50);
    edt_phone_1 = Named_Edit(this, "edt_phone_1", 15);
    edt_phone_2 = Named_Edit(this, "edt_phone_2", 15);
    edt_fax = Named_Edit(this, "edt_fax", 15);
    Edt_Email = Named_Edit(this, "Edt_Email", 50);
}

// The plant, type, terms and dates, and the tab's buttons.
void QuoteDetailsTab::makeGeneralControls() {
    Select_Branch = Make_Plant_Picker(this, "Select_Branch", new QLabel(this));
    select_qt_type = valuePicker(this, "select_qt_type", kQuoteTypes);
    Select_Salesman = valuePicker(this, "Select_Salesman", 107);
    Select_Pay_Terms = valuePicker(this, "Select_Pay_Terms", 106);
    select_curr = valuePicker(this, "select_curr", 1);
    slct_trans_cont =
        sqlPicker(this, "slct_trans_cont",
                  str("select TRC_NUMBER, TRC_DESCRIPTION from XQ_TRANS_CONT where TRC_NUMBER > -1"),
                  " and TRC_NUMBER = ", "TRC_NUMBER", "TRC_DESCRIPTION");
    Dt_Date = dateEdit(this, "Dt_Date");
    Dt_Valid_Until = dateEdit(this, "Dt_Valid_Until");
    dtp_start_date = dateEdit(this, "dtp_start_date");
    Dtp_end_date = dateEdit(this, "Dtp_end_date");
    Bt_OK = Make_Named_Button(this, "Bt_OK", "OK");
    Bt_Cancel = Make_Named_Button(this, "Bt_Cancel", "Cancel");
    Bt_Prev_Quote = Make_Named_Button(this, "Bt_Prev_Quote", "Previous Quote");
    // Starts hidden, and nothing in this class shows it again; that is left to the form that runs
    // the header cycle.
    Bt_Cancel->setVisible(false);
}

// Only arranges controls that already exist. Placing them in the group's form layout makes the
// group box their parent, so hiding or disabling the box covers them too.
QWidget* QuoteDetailsTab::projectBox() {
    auto* project = new QGroupBox(tr_("Project"), this);
    project->setObjectName(QStringLiteral("grp_project"));
    auto* p = new QFormLayout(project);
    p->addRow(tr_("Project"), pickerRow(Select_Project));
    p->addRow(tr_("Site"), Edt_Site_Name);
    p->addRow(tr_("Project Description"), edt_project_desc);
    p->addRow(tr_("State"), CBSLCT_STATE_Site);
    // No description label beside the picker: the city's name has its own field in the next row.
    p->addRow(tr_("City"), labelled(Select_Site_City, nullptr));
    p->addRow(tr_("City Name"), edt_site_city_name);
    p->addRow(tr_("Address"), Edt_Site_Address);
    p->addRow(tr_("Zip"), edt_site_zip);
    p->addRow(tr_("Mirror Site"), pickerRow(Slct_Miror_site));
    return project;
}

QWidget* QuoteDetailsTab::customerBox() {
    auto* mail = new QGroupBox(tr_("Customer"), this);
    mail->setObjectName(QStringLiteral("Grp_Mail_Address"));
    auto* m = new QFormLayout(mail);
    m->addRow(tr_("Customer"), Edt_Cus_Code);
    m->addRow(tr_("Name"), Edt_Cus_Name);
    m->addRow(tr_("State"), CBSLCT_STATE_mail);
    m->addRow(tr_("City"), labelled(Select_Mail_City, nullptr));
    m->addRow(tr_("City Name"), edt_mail_city_name);
    m->addRow(tr_("Address"), Edt_Mail_Address);
    m->addRow(tr_("Zip"), edt_zip);
    return mail;
}

QWidget* QuoteDetailsTab::contactBox() {
    auto* contact = new QGroupBox(tr_("Contact Person"), this);
    contact->setObjectName(QStringLiteral("Grp_Contact_Person"));
    auto* c = new QFormLayout(contact);
    c->addRow(tr_("Contact Person"), labelled(Edt_Contact_Person_Code, nullptr));
    c->addRow(tr_("Name"), Edt_Contact_Person);
    c->addRow(tr_("Phone"), edt_phone_1);
    c->addRow(tr_("Phone 2"), edt_phone_2);
    c->addRow(tr_("Fax"), edt_fax);
    c->addRow(tr_("E-mail"), Edt_Email);
    return contact;
}

QWidget* QuoteDetailsTab::generalBox() {
    auto* general = new QGroupBox(tr_("General"), this);
    general->setObjectName(QStringLiteral("Grp_general_info"));
    auto* g = new QFormLayout(general);
    g->addRow(tr_("Plant"), pickerRow(Select_Branch));
    g->addRow(tr_("Quote Type"), pickerRow(select_qt_type));
    g->addRow(tr_("Salesman"), pickerRow(Select_Salesman));
    g->addRow(tr_("Payment Terms"), pickerRow(Select_Pay_Terms));
    g->addRow(tr_("Currency"), pickerRow(select_curr));
    g->addRow(tr_("Transport Contract"), pickerRow(slct_trans_cont));
    g->addRow(tr_("Date"), Dt_Date);
    g->addRow(tr_("Valid Until"), Dt_Valid_Until);
    g->addRow(tr_("Period From"), dtp_start_date);
    g->addRow(tr_("Period To"), Dtp_end_date);
    return general;
}

// Writes values only. Whether the customer and site names can be edited, and m_siteFromProject,
// are left as they were, so a caller has to set them afterwards, as Do_Clear_Detailes and
// Do_Extract_Detailes do.
void QuoteDetailsTab::fillHeader(const QuoteHeader& h) {
    setCode(Select_Branch, h.branch);
    // Code "0" means no registered customer and is shown as an empty field. readHeader then gives
    // back an empty string, not "0", so code that compares the two must treat them alike.
    Edt_Cus_Code->setText(h.custCode == str("0") ? QString() : h.custCode);
    Edt_Cus_Name->setText(h.custName);
    Select_Project->setText(h.project);
    Edt_Site_Name->setText(h.siteName);
    edt_project_desc->setText(h.projectDesc);
    CBSLCT_STATE_Site->set_int_val(h.siteState);
    Select_Site_City->setText(h.siteCity);
    // The picker gets its city code first, since setCityName is handed the picker together with
    // the stored name.
    setCityName(Select_Site_City, edt_site_city_name, h.siteCityName);
    Edt_Site_Address->setText(h.siteAddress);
    edt_site_zip->setText(h.siteZip);
    setCode(Slct_Miror_site, h.mirrorSite);
    CBSLCT_STATE_mail->set_int_val(h.mailState);
    Select_Mail_City->setText(h.mailCity);
    setCityName(Select_Mail_City, edt_mail_city_name, h.mailCityName);
    Edt_Mail_Address->setText(h.mailAddress);
    edt_zip->setText(h.zip);
    edt_fax->setText(h.fax);
    Edt_Email->setText(h.email);
    edt_phone_1->setText(h.phone1);
    edt_phone_2->setText(h.phone2);
    Edt_Contact_Person_Code->setText(h.contactPersonCode);
    Edt_Contact_Person->setText(h.contactPerson);
    setCode(Select_Salesman, h.salesman);
    setCode(select_qt_type, h.type);
    setCode(Select_Pay_Terms, h.payTerms);
    setCode(select_curr, h.currency);
    setCode(slct_trans_cont, h.transContract);
    // The date controls take a day only, so a time of day in the header is dropped here and does
    // not come back through readHeader.
    Dt_Date->setDate(h.date.toQDateTime().date());
    Dt_Valid_Until->setDate(h.validUntil.toQDateTime().date());
    dtp_start_date->setDate(h.startDate.toQDateTime().date());
    Dtp_end_date->setDate(h.endDate.toQDateTime().date());
}

// The counterpart of fillHeader: a field added to one must be added to the other, or its value is
// lost between showing and saving. Codes are returned as they stand in the controls, without
// checks; those belong to the leave handlers.
QuoteHeader QuoteDetailsTab::readHeader() const {
    QuoteHeader h;
    h.branch = Select_Branch->text();
    h.custCode = Edt_Cus_Code->text();
    h.custName = Edt_Cus_Name->text();
    h.project = Select_Project->text();
    h.siteName = Edt_Site_Name->text();
    h.projectDesc = edt_project_desc->text();
    h.siteState = CBSLCT_STATE_Site->read_int_val();
    h.siteCity = Select_Site_City->text();
    h.siteCityName = edt_site_city_name->text();
    h.siteAddress = Edt_Site_Address->text();
    h.siteZip = edt_site_zip->text();
    h.mirrorSite = Slct_Miror_site->text();
    h.mailState = CBSLCT_STATE_mail->read_int_val();
    h.mailCity = Select_Mail_City->text();
    h.mailCityName = edt_mail_city_name->text();
    h.mailAddress = Edt_Mail_Address->text();
    h.zip = edt_zip->text();
    h.fax = edt_fax->text();
    h.email = Edt_Email->text();
    h.phone1 = edt_phone_1->text();
    h.phone2 = edt_phone_2->text();
    h.contactPersonCode = Edt_Contact_Person_Code->text();
    h.contactPerson = Edt_Contact_Person->text();
    h.salesman = Select_Salesman->text();
    h.type = select_qt_type->text();
    h.payTerms = Select_Pay_Terms->text();
    h.currency = select_curr->text();
    h.transContract = slct_trans_cont->text();
    h.date = DateTime::fromDate(Dt_Date->date());
    h.validUntil = DateTime::fromDate(Dt_Valid_Until->date());
    h.startDate = DateTime::fromDate(dtp_start_date->date());
    h.endDate = DateTime::fromDate(Dtp_end_date->date());
    return h;
}

void QuoteDetailsTab::resetStates() {
    CBSLCT_STATE_Site->set_int_val(Default_Quote_State());
    CBSLCT_STATE_mail->set_int_val(Default_Quote_State());
}

// Starts a blank entry from the defaults for today, then lifts the locks a previously shown
// customer or project may have left on the name fields.
void QuoteDetailsTab::Do_Clear_Detailes() {
    QuoteHeader h = Quote_Defaults(Today());
    fillHeader(h);
    // With a positive plant in the settings the picker is locked on the default just filled in;
    // with 0 or less the user may choose.
    Select_Branch->setEnabled(ini::concrete::plant() <= 0);
    Edt_Cus_Name->setEnabled(true);
    Edt_Site_Name->setReadOnly(false);
    Edt_Site_Name->setEnabled(true);
    m_siteFromProject = false;
    // Forgets the number reserved for the previous entry, so the next unsaved prospect reserves
    // its own and does not share contact persons with it.
    f.Qt_Id_public = 0;
}

bool QuoteDetailsTab::Do_Extract_Detailes() {
    // Without a header the function leaves before touching a control, so the tab still shows what
    // it showed before.
    const auto h = Load_Quote_Header(f.Current_Quote());
    if (!h)
        return false;
    fillHeader(*h);
    // Must precede the call below, which clears the contact person when the code differs from the
    // remembered one. If "12" were still remembered from the last quote and this one has "34", the
    // contact just loaded would be wiped.
    m_prevCustCode = Edt_Cus_Code->text();
    // Run for its effect: for a registered customer it replaces the name and mail address from the
    // quote with those of the account.
    Edt_Cus_CodeExit();
    // The name can be typed only for a prospect, whose code is 0 or less.
    Edt_Cus_Name->setEnabled(Field_Number(h->custCode) <= 0);
    // Do_Tran is tried only for a positive project number, and the site name is locked only if it
    // succeeds. Select_ProjectExit is not called, so the site address stays as stored in the
    // quote, unlike the customer's mail address.
    m_siteFromProject = Field_Number(h->project) > 0 && Select_Project->Do_Tran(Select_Project);
    Edt_Site_Name->setEnabled(!m_siteFromProject);
    Edt_Site_Name->setReadOnly(m_siteFromProject);
    return true;
}

// Edt_Cus_CodeExit compares against this value to see whether the customer really changed; passing
// through the field without a change keeps the contact person.
void QuoteDetailsTab::Edt_Cus_CodeEnter() {
    m_prevCustCode = Edt_Cus_Code->text();
}

// Checks the code, loads the account's data, then drops the contact person if the customer
// changed. Code 0 is accepted without a lookup and stands for a prospect; -1 and a number with no
// account are refused.
bool QuoteDetailsTab::Edt_Cus_CodeExit() {
    const int code = Field_Number(Edt_Cus_Code->text());
    bool accepted = true;
    if (code == -1) {
        Show_Msg(tr_("Invalid Value!"));
        accepted = false;
    } else if (code != 0) {
        const auto customer = Find_Quote_Customer(code);
        if (!customer) {
            Show_Msg(tr_("Customer not Found!"));
            accepted = false;
        } else {
            // A registered customer's name comes from the account, so it is filled in and locked.
            // The mail address is overwritten as well, including anything typed there before.
            Edt_Cus_Name->setText(customer->name);
            Edt_Cus_Name->setEnabled(false);
            CBSLCT_STATE_mail->set_int_val(customer->state);
            Edt_Mail_Address->setText(customer->street);
            Select_Mail_City->setText(QString::number(customer->city));
            setCityName(Select_Mail_City, edt_mail_city_name, edt_mail_city_name->text());
            edt_zip->setText(customer->zip);
        }
    }
    // The field is emptied before the comparison below, so a refused code counts as a change to no
    // customer: with "12" remembered, a failed "99" becomes empty, the contact person is cleared
    // and the name is opened.
    if (!accepted) {
        Edt_Cus_Code->clear();
        Edt_Cus_Code->setFocus();
    }
    // A contact person belongs to one customer and cannot be carried to another. Going from "12"
    // to "0" clears the person and unlocks the name, but the old name stays as a starting text.
    if (Edt_Cus_Code->text() != m_prevCustCode) {
        Edt_Contact_Person_Code->clear();
        Edt_Contact_Person->clear();
        if (Field_Number(Edt_Cus_Code->text()) == 0)
            Edt_Cus_Name->setEnabled(true);
    }
    return accepted;
}

void QuoteDetailsTab::Edt_Cus_CodeDblClick() {
    // Locate_Account works both ways: it passes in the present code for the list to start from and
    // is read back below as the chosen one.
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ACCOUNT"),
        {{str("Obj_TYPE"), 1}, {str("Locate_Account"), Field_Number(Edt_Cus_Code->text())}}, true, m_owner);
    const int chosen = o.fields.value(str("Locate_Account")).toInt();
    // Needs an available form, an accepted result and a positive number. In every other case,
    // cancelling included, the code is emptied and the focus returns to it.
    if (o.available && o.result == QDialog::Accepted && chosen > 0) {
        Edt_Cus_Code->setText(QString::number(chosen));
        // Setting the text does not count as leaving the field, so the handler is called directly
        // to load the account's name and address.
        Edt_Cus_CodeExit();
    } else {
        Edt_Cus_Code->clear();
        Edt_Cus_Code->setFocus();
    }
}

// Contact persons are kept either under a registered customer or, for a prospect, under a quote
// number. The code decides which key the contact persons screen is given; the name is required in
// both cases.
void QuoteDetailsTab::Edt_Contact_Person_CodeDblClick() {
    if (Edt_Cus_Name->text().isEmpty()) {
        Show_Msg(tr_("Customer is Missing!"));
        Edt_Cus_Code->setFocus();
        return;
    }
    const int customer = Field_Number(Edt_Cus_Code->text());
    FormFields presets{{str("From_Select"), true}};
    if (customer > 0) {
        presets.insert(str("CUST_CODE"), customer);
        presets.insert(str("SITE_CODE"), 0);
        presets.insert(str("Pn_Top"), tr_("Customer: ") + QString::number(customer) + QLatin1Char(',') +
                                          Edt_Cus_Name->text());
    } else {
        // Used as it stands only in mode "U", where the quote already has a number. In other modes
        // the list's current quote is a different one, so the reserved number replaces it below.
        int quote = f.Current_Quote();
        if (f.Update_Mode != str("U")) {
            // The persons of an unsaved prospect are kept under a number reserved for the entry.
            if (f.Qt_Id_public == 0)
                f.Qt_Id_public = Reserve_Quote_Number();
            // The number is held in the shared state, so a second double-click in the same entry
            // finds the persons added at the first.
            quote = f.Qt_Id_public;
        }
        presets.insert(str("QUOTE_ID"), quote);
        presets.insert(str("Pn_Top"), tr_("Quote: ") + QString::number(quote) + str("; ") +
                                          tr_("Customer: ") + Edt_Cus_Name->text());
    }
    const OpenedForm o = Open_Form(str("TFrm_Contact_Persons"), presets, true, m_owner);
    // Closing the screen without its OK button leaves the code and name as they were.
    if (o.available && o.fields.value(str("Is_Button_Ok")).toBool()) {
        Edt_Contact_Person_Code->setText(o.fields.value(str("Person_Code")).toString());
        Edt_Contact_Person->setText(o.fields.value(str("Person_Name")).toString());
    }
}

// Opens the site name while the project is being chosen; Select_ProjectExit locks it again if the
// project supplies the name.
void QuoteDetailsTab::Select_ProjectEnter() {
    Edt_Site_Name->setReadOnly(false);
    Edt_Site_Name->setEnabled(true);
}

// Has four outcomes: 0 means no project, text that is no number or -1 is refused, a number that
// cannot be translated is kept without a site name, and a known project fills in the site. Only
// the refusal returns false.
bool QuoteDetailsTab::Select_ProjectExit() {
    const QString text = Select_Project->text().trimmed();
    bool isNumber = false;
    const int project = text.toInt(&isNumber);
    // toInt also yields 0 for text it cannot read, so isNumber is what separates a typed "0" from
    // "abc".
    if (isNumber && project == 0) {
        // Only a name that came from a project is removed; one the user typed for a site without a
        // project survives.
        if (m_siteFromProject)
            Edt_Site_Name->clear();
        m_siteFromProject = false;
        CBSLCT_STATE_Site->set_int_val(Default_Quote_State());
        setCode(Slct_Miror_site, QString());
        Select_Site_City->clear();
        Edt_Site_Address->clear();
        return true;
    }
    if (!isNumber || project == -1) {
        Show_Msg(tr_("Invalid Value!"));
        Select_Project->clear();
        Edt_Site_Name->clear();
        Select_Project->setFocus();
        return false;
    }
    // The number stays in the field and the exit is accepted, but the name is emptied and left
    // open for typing.
    if (!Select_Project->Do_Tran(Select_Project)) {
        Edt_Site_Name->clear();
        m_siteFromProject = false;
        return true;
    }
    // Relies on the Do_Tran call above having put the project's description in the label; a picker
    // without a label gives an empty name.
    Edt_Site_Name->setText(Select_Project->DLabel ? Select_Project->DLabel->text() : QString());
    Edt_Site_Name->setReadOnly(true);
    m_siteFromProject = true;
    // If no address is found for the project, the address fields keep their present contents while
    // the name is still taken over.
    if (const auto a = Get_Site_Address(project)) {
        CBSLCT_STATE_Site->set_int_val(a->state);
        setCode(Slct_Miror_site, QString::number(a->mirror));
        Select_Site_City->setText(QString::number(a->city));
        setCityName(Select_Site_City, edt_site_city_name, a->cityName);
        Edt_Site_Address->setText(a->address);
        edt_site_zip->setText(a->zip);
    }
    return true;
}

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

QuoteDetailsTab::QuoteDetailsTab(QuotesState& state, QDialog* owner) : f(state), m_owner(owner) {}

void QuoteDetailsTab::build() {
    f.Ts_Detailes = new QWidget;
    f.Ts_Detailes->setObjectName(QStringLiteral("Ts_Detailes"));
    QWidget* t = f.Ts_Detailes;
    f.Pn_Top_Detailes = Named_Label(t, "Pn_Top_Detailes");
    makeSiteControls(t);
    makeCustomerControls(t);
    makeGeneralControls(t);

    QWidget* project = projectBox(t);
    QWidget* mail = customerBox(t);
    QWidget* contact = contactBox(t);
    QWidget* general = generalBox(t);
    auto* grid = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(project);
    left->addWidget(contact);
    auto* right = new QVBoxLayout;
    right->addWidget(mail);
    right->addWidget(general);
    grid->addLayout(left);
    grid->addLayout(right);
    auto* l = new QVBoxLayout(t);
    l->addWidget(f.Pn_Top_Detailes);
    l->addLayout(grid, 1);
    l->addLayout(Button_Row({f.Bt_OK, f.Bt_Cancel, f.Bt_Prev_Quote}));
}

void QuoteDetailsTab::makeSiteControls(QWidget* t) {
    f.Select_Project =
        sqlPicker(t, "Select_Project",
                  str("select SITE_NUMBER, SITE_DESCRIPTION from ") + Site_Row_Shape().table() +
                      str(" where SITE_ACC_BRANCH = -1 and SITE_ZONE > 0"),
                  " and SITE_NUMBER = ", "SITE_NUMBER", "SITE_DESCRIPTION");
    f.Edt_Site_Name = Named_Edit(t, "Edt_Site_Name", 50);
    f.edt_project_desc = Named_Edit(t, "edt_project_desc", 80);
    f.CBSLCT_STATE_Site = stateChooser(t, "CBSLCT_STATE_Site");
    f.Select_Site_City = valuePicker(t, "Select_Site_City", 4);
    f.edt_site_city_name = Named_Edit(t, "edt_site_city_name", 50);
    f.edt_site_zip = Named_Edit(t, "edt_site_zip", 15);
    f.Edt_Site_Address = Named_Edit(t, "Edt_Site_Address", 50);
    f.Slct_Miror_site = Make_Mirror_Picker(t, "Slct_Miror_site", new QLabel(t));
}

// The customer with its mail address, then its contact person.
void QuoteDetailsTab::makeCustomerControls(QWidget* t) {
    f.Edt_Cus_Code = codeEdit(t, "Edt_Cus_Code");
    f.Edt_Cus_Name = Named_Edit(t, "Edt_Cus_Name", 50);
    f.CBSLCT_STATE_mail = stateChooser(t, "CBSLCT_STATE_mail");
    f.Select_Mail_City = valuePicker(t, "Select_Mail_City", 4);
    f.edt_mail_city_name = Named_Edit(t, "edt_mail_city_name", 50);
    f.Edt_Mail_Address = Named_Edit(t, "Edt_Mail_Address", 50);
    f.edt_zip = Named_Edit(t, "edt_zip", 15);

    f.Edt_Contact_Person_Code = codeEdit(t, "Edt_Contact_Person_Code");
    f.Edt_Contact_Person = Named_Edit(t, "Edt_Contact_Person", 50);
    f.edt_phone_1 = Named_Edit(t, "edt_phone_1", 15);
    f.edt_phone_2 = Named_Edit(t, "edt_phone_2", 15);
    f.edt_fax = Named_Edit(t, "edt_fax", 15);
    f.Edt_Email = Named_Edit(t, "Edt_Email", 50);
}

// The plant, type, terms and dates, and the tab's buttons.
void QuoteDetailsTab::makeGeneralControls(QWidget* t) {
    f.Select_Branch = Make_Plant_Picker(t, "Select_Branch", new QLabel(t));
    f.select_qt_type = valuePicker(t, "select_qt_type", kQuoteTypes);
    f.Select_Salesman = valuePicker(t, "Select_Salesman", 107);
    f.Select_Pay_Terms = valuePicker(t, "Select_Pay_Terms", 106);
    f.select_curr = valuePicker(t, "select_curr", 1);
    f.slct_trans_cont =
        sqlPicker(t, "slct_trans_cont",
                  str("select TRC_NUMBER, TRC_DESCRIPTION from XQ_TRANS_CONT where TRC_NUMBER > -1"),
                  " and TRC_NUMBER = ", "TRC_NUMBER", "TRC_DESCRIPTION");
    f.Dt_Date = dateEdit(t, "Dt_Date");
    f.Dt_Valid_Until = dateEdit(t, "Dt_Valid_Until");
    f.dtp_start_date = dateEdit(t, "dtp_start_date");
    f.Dtp_end_date = dateEdit(t, "Dtp_end_date");
    f.Bt_OK = Make_Named_Button(t, "Bt_OK", "OK");
    f.Bt_Cancel = Make_Named_Button(t, "Bt_Cancel", "Cancel");
    f.Bt_Prev_Quote = Make_Named_Button(t, "Bt_Prev_Quote", "Previous Quote");
    f.Bt_Cancel->setVisible(false);
}

QWidget* QuoteDetailsTab::projectBox(QWidget* t) {
    auto* project = new QGroupBox(tr_("Project"), t);
    project->setObjectName(QStringLiteral("grp_project"));
    auto* p = new QFormLayout(project);
    p->addRow(tr_("Project"), pickerRow(f.Select_Project));
    p->addRow(tr_("Site"), f.Edt_Site_Name);
    p->addRow(tr_("Project Description"), f.edt_project_desc);
    p->addRow(tr_("State"), f.CBSLCT_STATE_Site);
    p->addRow(tr_("City"), labelled(f.Select_Site_City, nullptr));
    p->addRow(tr_("City Name"), f.edt_site_city_name);
    p->addRow(tr_("Address"), f.Edt_Site_Address);
    p->addRow(tr_("Zip"), f.edt_site_zip);
    p->addRow(tr_("Mirror Site"), pickerRow(f.Slct_Miror_site));
    return project;
}

QWidget* QuoteDetailsTab::customerBox(QWidget* t) {
    auto* mail = new QGroupBox(tr_("Customer"), t);
    mail->setObjectName(QStringLiteral("Grp_Mail_Address"));
    auto* m = new QFormLayout(mail);
    m->addRow(tr_("Customer"), f.Edt_Cus_Code);
    m->addRow(tr_("Name"), f.Edt_Cus_Name);
    m->addRow(tr_("State"), f.CBSLCT_STATE_mail);
    m->addRow(tr_("City"), labelled(f.Select_Mail_City, nullptr));
    m->addRow(tr_("City Name"), f.edt_mail_city_name);
    m->addRow(tr_("Address"), f.Edt_Mail_Address);
    m->addRow(tr_("Zip"), f.edt_zip);
    return mail;
}

QWidget* QuoteDetailsTab::contactBox(QWidget* t) {
    auto* contact = new QGroupBox(tr_("Contact Person"), t);
    contact->setObjectName(QStringLiteral("Grp_Contact_Person"));
    auto* c = new QFormLayout(contact);
    c->addRow(tr_("Contact Person"), labelled(f.Edt_Contact_Person_Code, nullptr));
    c->addRow(tr_("Name"), f.Edt_Contact_Person);
    c->addRow(tr_("Phone"), f.edt_phone_1);
    c->addRow(tr_("Phone 2"), f.edt_phone_2);
    c->addRow(tr_("Fax"), f.edt_fax);
    c->addRow(tr_("E-mail"), f.Edt_Email);
    return contact;
}

QWidget* QuoteDetailsTab::generalBox(QWidget* t) {
    auto* general = new QGroupBox(tr_("General"), t);
    general->setObjectName(QStringLiteral("Grp_general_info"));
    auto* g = new QFormLayout(general);
    g->addRow(tr_("Plant"), pickerRow(f.Select_Branch));
    g->addRow(tr_("Quote Type"), pickerRow(f.select_qt_type));
    g->addRow(tr_("Salesman"), pickerRow(f.Select_Salesman));
    g->addRow(tr_("Payment Terms"), pickerRow(f.Select_Pay_Terms));
    g->addRow(tr_("Currency"), pickerRow(f.select_curr));
    g->addRow(tr_("Transport Contract"), pickerRow(f.slct_trans_cont));
    g->addRow(tr_("Date"), f.Dt_Date);
    g->addRow(tr_("Valid Until"), f.Dt_Valid_Until);
    g->addRow(tr_("Period From"), f.dtp_start_date);
    g->addRow(tr_("Period To"), f.Dtp_end_date);
    return general;
}

void QuoteDetailsTab::fillHeader(const QuoteHeader& h) {
    setCode(f.Select_Branch, h.branch);
    f.Edt_Cus_Code->setText(h.custCode == str("0") ? QString() : h.custCode);
    f.Edt_Cus_Name->setText(h.custName);
    f.Select_Project->setText(h.project);
    f.Edt_Site_Name->setText(h.siteName);
    f.edt_project_desc->setText(h.projectDesc);
    f.CBSLCT_STATE_Site->set_int_val(h.siteState);
    f.Select_Site_City->setText(h.siteCity);
    setCityName(f.Select_Site_City, f.edt_site_city_name, h.siteCityName);
    f.Edt_Site_Address->setText(h.siteAddress);
    f.edt_site_zip->setText(h.siteZip);
    setCode(f.Slct_Miror_site, h.mirrorSite);
    f.CBSLCT_STATE_mail->set_int_val(h.mailState);
    f.Select_Mail_City->setText(h.mailCity);
    setCityName(f.Select_Mail_City, f.edt_mail_city_name, h.mailCityName);
    f.Edt_Mail_Address->setText(h.mailAddress);
    f.edt_zip->setText(h.zip);
    f.edt_fax->setText(h.fax);
    f.Edt_Email->setText(h.email);
    f.edt_phone_1->setText(h.phone1);
    f.edt_phone_2->setText(h.phone2);
    f.Edt_Contact_Person_Code->setText(h.contactPersonCode);
    f.Edt_Contact_Person->setText(h.contactPerson);
    setCode(f.Select_Salesman, h.salesman);
    setCode(f.select_qt_type, h.type);
    setCode(f.Select_Pay_Terms, h.payTerms);
    setCode(f.select_curr, h.currency);
    setCode(f.slct_trans_cont, h.transContract);
    f.Dt_Date->setDate(h.date.toQDateTime().date());
    f.Dt_Valid_Until->setDate(h.validUntil.toQDateTime().date());
    f.dtp_start_date->setDate(h.startDate.toQDateTime().date());
    f.Dtp_end_date->setDate(h.endDate.toQDateTime().date());
}

QuoteHeader QuoteDetailsTab::readHeader() const {
    QuoteHeader h;
    h.branch = f.Select_Branch->text();
    h.custCode = f.Edt_Cus_Code->text();
    h.custName = f.Edt_Cus_Name->text();
    h.project = f.Select_Project->text();
    h.siteName = f.Edt_Site_Name->text();
    h.projectDesc = f.edt_project_desc->text();
    h.siteState = f.CBSLCT_STATE_Site->read_int_val();
    h.siteCity = f.Select_Site_City->text();
    h.siteCityName = f.edt_site_city_name->text();
    h.siteAddress = f.Edt_Site_Address->text();
    h.siteZip = f.edt_site_zip->text();
    h.mirrorSite = f.Slct_Miror_site->text();
    h.mailState = f.CBSLCT_STATE_mail->read_int_val();
    h.mailCity = f.Select_Mail_City->text();
    h.mailCityName = f.edt_mail_city_name->text();
    h.mailAddress = f.Edt_Mail_Address->text();
    h.zip = f.edt_zip->text();
    h.fax = f.edt_fax->text();
    h.email = f.Edt_Email->text();
    h.phone1 = f.edt_phone_1->text();
    h.phone2 = f.edt_phone_2->text();
    h.contactPersonCode = f.Edt_Contact_Person_Code->text();
    h.contactPerson = f.Edt_Contact_Person->text();
    h.salesman = f.Select_Salesman->text();
    h.type = f.select_qt_type->text();
    h.payTerms = f.Select_Pay_Terms->text();
    h.currency = f.select_curr->text();
    h.transContract = f.slct_trans_cont->text();
    h.date = DateTime::fromDate(f.Dt_Date->date());
    h.validUntil = DateTime::fromDate(f.Dt_Valid_Until->date());
    h.startDate = DateTime::fromDate(f.dtp_start_date->date());
    h.endDate = DateTime::fromDate(f.Dtp_end_date->date());
    return h;
}

void QuoteDetailsTab::resetStates() {
    f.CBSLCT_STATE_Site->set_int_val(Default_Quote_State());
    f.CBSLCT_STATE_mail->set_int_val(Default_Quote_State());
}

void QuoteDetailsTab::Do_Clear_Detailes() {
    QuoteHeader h = Quote_Defaults(Today());
    fillHeader(h);
    f.Select_Branch->setEnabled(ini::concrete::plant() <= 0);
    f.Edt_Cus_Name->setEnabled(true);
    f.Edt_Site_Name->setReadOnly(false);
    f.Edt_Site_Name->setEnabled(true);
    m_siteFromProject = false;
    f.Qt_Id_public = 0;
}

void QuoteDetailsTab::Do_Extract_Detailes() {
    const auto h = Load_Quote_Header(f.Current_Quote());
    if (!h)
        return;
    fillHeader(*h);
    f.Prev_Cust_Code = f.Edt_Cus_Code->text();
    Edt_Cus_CodeExit();
    f.Edt_Cus_Name->setEnabled(Field_Number(h->custCode) <= 0);
    m_siteFromProject = Field_Number(h->project) > 0 && f.Select_Project->Do_Tran(f.Select_Project);
    f.Edt_Site_Name->setEnabled(!m_siteFromProject);
    f.Edt_Site_Name->setReadOnly(m_siteFromProject);
    f.Bt_Revise->setEnabled(f.quoteOpen());
}

void QuoteDetailsTab::Edt_Cus_CodeEnter() {
    f.Prev_Cust_Code = f.Edt_Cus_Code->text();
}

bool QuoteDetailsTab::Edt_Cus_CodeExit() {
    const int code = Field_Number(f.Edt_Cus_Code->text());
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
            f.Edt_Cus_Name->setText(customer->name);
            f.Edt_Cus_Name->setEnabled(false);
            f.CBSLCT_STATE_mail->set_int_val(customer->state);
            f.Edt_Mail_Address->setText(customer->street);
            f.Select_Mail_City->setText(QString::number(customer->city));
            setCityName(f.Select_Mail_City, f.edt_mail_city_name, f.edt_mail_city_name->text());
            f.edt_zip->setText(customer->zip);
        }
    }
    if (!accepted) {
        f.Edt_Cus_Code->clear();
        f.Edt_Cus_Code->setFocus();
    }
    if (f.Edt_Cus_Code->text() != f.Prev_Cust_Code) {
        f.Edt_Contact_Person_Code->clear();
        f.Edt_Contact_Person->clear();
        if (Field_Number(f.Edt_Cus_Code->text()) == 0)
            f.Edt_Cus_Name->setEnabled(true);
    }
    return accepted;
}

void QuoteDetailsTab::Edt_Cus_CodeDblClick() {
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ACCOUNT"),
        {{str("Obj_TYPE"), 1}, {str("Locate_Account"), Field_Number(f.Edt_Cus_Code->text())}}, true, m_owner);
    const int chosen = o.fields.value(str("Locate_Account")).toInt();
    if (o.available && o.result == QDialog::Accepted && chosen > 0) {
        f.Edt_Cus_Code->setText(QString::number(chosen));
        Edt_Cus_CodeExit();
    } else {
        f.Edt_Cus_Code->clear();
        f.Edt_Cus_Code->setFocus();
    }
}

void QuoteDetailsTab::Edt_Contact_Person_CodeDblClick() {
    if (f.Edt_Cus_Name->text().isEmpty()) {
        Show_Msg(tr_("Customer is Missing!"));
        f.Edt_Cus_Code->setFocus();
        return;
    }
    const int customer = Field_Number(f.Edt_Cus_Code->text());
    FormFields presets{{str("From_Select"), true}};
    if (customer > 0) {
        presets.insert(str("CUST_CODE"), customer);
        presets.insert(str("SITE_CODE"), 0);
        presets.insert(str("Pn_Top"), tr_("Customer: ") + QString::number(customer) + QLatin1Char(',') +
                                          f.Edt_Cus_Name->text());
    } else {
        int quote = f.Current_Quote();
        if (f.Update_Mode != str("U")) {
            // The persons of an unsaved prospect are kept under a number reserved for the entry.
            if (f.Qt_Id_public == 0)
                f.Qt_Id_public = Reserve_Quote_Number();
            quote = f.Qt_Id_public;
        }
        presets.insert(str("QUOTE_ID"), quote);
        presets.insert(str("Pn_Top"), tr_("Quote: ") + QString::number(quote) + str("; ") +
                                          tr_("Customer: ") + f.Edt_Cus_Name->text());
    }
    const OpenedForm o = Open_Form(str("TFrm_Contact_Persons"), presets, true, m_owner);
    if (o.available && o.fields.value(str("Is_Button_Ok")).toBool()) {
        f.Edt_Contact_Person_Code->setText(o.fields.value(str("Person_Code")).toString());
        f.Edt_Contact_Person->setText(o.fields.value(str("Person_Name")).toString());
    }
}

void QuoteDetailsTab::Select_ProjectEnter() {
    f.Edt_Site_Name->setReadOnly(false);
    f.Edt_Site_Name->setEnabled(true);
}

bool QuoteDetailsTab::Select_ProjectExit() {
    const QString text = f.Select_Project->text().trimmed();
    bool isNumber = false;
    const int project = text.toInt(&isNumber);
    if (isNumber && project == 0) {
        if (m_siteFromProject)
            f.Edt_Site_Name->clear();
        m_siteFromProject = false;
        f.CBSLCT_STATE_Site->set_int_val(Default_Quote_State());
        setCode(f.Slct_Miror_site, QString());
        f.Select_Site_City->clear();
        f.Edt_Site_Address->clear();
        return true;
    }
    if (!isNumber || project == -1) {
        Show_Msg(tr_("Invalid Value!"));
        f.Select_Project->clear();
        f.Edt_Site_Name->clear();
        f.Select_Project->setFocus();
        return false;
    }
    if (!f.Select_Project->Do_Tran(f.Select_Project)) {
        f.Edt_Site_Name->clear();
        m_siteFromProject = false;
        return true;
    }
    f.Edt_Site_Name->setText(f.Select_Project->DLabel ? f.Select_Project->DLabel->text() : QString());
    f.Edt_Site_Name->setReadOnly(true);
    m_siteFromProject = true;
    if (const auto a = Get_Site_Address(project)) {
        f.CBSLCT_STATE_Site->set_int_val(a->state);
        setCode(f.Slct_Miror_site, QString::number(a->mirror));
        f.Select_Site_City->setText(QString::number(a->city));
        setCityName(f.Select_Site_City, f.edt_site_city_name, a->cityName);
        f.Edt_Site_Address->setText(a->address);
        f.edt_site_zip->setText(a->zip);
    }
    return true;
}

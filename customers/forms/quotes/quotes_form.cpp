#include "customers/forms/quotes/quotes_form.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/types/date_routines.h"
#include "core/values/value_readers.h"
#include "customers/contracts/contract_editor.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/quote_info.h"
#include "customers/quotes/quote_lines.h"
#include "customers/quotes/quote_winner.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

QString tr_(const char* s) {
    return Translate_Word(QString::fromLatin1(s));
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

CodeEditBase* codeEdit(QWidget* parent, const char* name) {
    auto* e = new CodeEditBase(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

TCMBX_Select* stateChooser(QWidget* parent, const char* name) {
    auto* c = new TCMBX_Select(parent);
    c->setObjectName(QLatin1String(name));
    c->Sel_Sql = {QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3")};
    c->Sel_Code_FNAME = QStringLiteral("LINEID");
    c->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    return c;
}

TSlctAdo* sqlPicker(QWidget* parent, const char* name, const QString& sql, const char* locate,
                    const char* code, const char* desc) {
    auto* label = new QLabel(parent);
    TSlctAdo* p = Make_Value_Picker(parent, name, 0, label);
    p->Sel_Sql = {sql};
    p->Loc_Sql = QLatin1String(locate);
    p->Sel_Code_FNAME = QLatin1String(code);
    p->Sel_Desc_FNAME = QLatin1String(desc);
    return p;
}

TSlctAdo* valuePicker(QWidget* parent, const char* name, int table) {
    return Make_Value_Picker(parent, name, table, new QLabel(parent));
}

void wirePicker(TSlctAdo* p) {
    p->OnDblClick = [p](QObject* sender) { p->Do_Select(sender); };
    p->OnExit = [p](QObject* sender) { p->Do_Tran(sender); };
}

// A picker set to a code and its label translated.
void setCode(TSlctAdo* p, const QString& code) {
    p->setText(code);
    p->Do_Tran(p);
}

QWidget* labelled(QWidget* edit, QLabel* label) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    if (label)
        l->addWidget(label, 1);
    return w;
}

QWidget* pickerRow(TSlctAdo* p) {
    return labelled(p, p->DLabel.data());
}

// A tab of the screen: a caption label over a panel holding a record grid of the query. Returns the tab.
QWidget* gridTab(QWidget*& tab, const char* tabName, QLabel*& top, const char* topName, QWidget*& gridPanel,
                 QTableView*& grid, const char* gridName, TQZRZQQuery* query, QueryTableModel*& model) {
    tab = new QWidget;
    tab->setObjectName(QLatin1String(tabName));
    top = Named_Label(tab, topName);
    gridPanel = new QWidget(tab);
    grid = Make_Record_Grid(gridPanel, query, model);
    grid->setObjectName(QLatin1String(gridName));
    (new QVBoxLayout(gridPanel))->addWidget(grid);
    return tab;
}

} // namespace

TFrm_Quotes::TFrm_Quotes(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Quotes"));
    setWindowTitle(tr_("Quotes View"));
    Counter_plant_def = ini::general::counterPlantDef();
    Qry_Quotes = new TQZRZQQuery(this);
    Qry_Quote_Lines = new TQZRZQQuery(this);
    Qry_quote_cust = new TQZRZQQuery(this);
    qry_quote_trailer = new TQZRZQQuery(this);

    PageControl = Make_Named<QTabWidget>(this, "PageControl");
    buildQuotesTab();
    buildDetailsTab();
    buildLinesTab();
    buildCustomersTab();
    buildTrailersTab();

    PageControl->addTab(Ts_Quotes, tr_("Quotes"));
    PageControl->addTab(Ts_Detailes, tr_("Details"));
    PageControl->addTab(Ts_Quote_Lines, tr_("Quote Lines"));
    PageControl->addTab(Ts_Quote_customers, tr_("Customers"));
    PageControl->addTab(Ts_Quote_trailers, tr_("Additional Info."));
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl, 1);
    lay->addWidget(StatusBar1);

    // The reduction types in line order: a line stores the list's position.
    const auto types =
        Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
                 {{"T", kReductionTypes}});
    for (types->First(); !types->Eof(); types->Next())
        Cmb_Reduction_Type->addItem(types->Fields(0).AsString());
    Cmb_Reduction_Type->setCurrentIndex(Cmb_Reduction_Type->count() > 0 ? 0 : -1);
    connectAll();
}

TFrm_Quotes::~TFrm_Quotes() {
    for (TQZRZQQuery* q : {Qry_Quotes, Qry_Quote_Lines, Qry_quote_cust, qry_quote_trailer})
        guarded("TFrm_Quotes.FormClose", [q] {
            q->Close();
            Close_Tbl_Qry(*q);
        });
}

void TFrm_Quotes::buildQuotesTab() {
    Ts_Quotes = new QWidget;
    Ts_Quotes->setObjectName(QStringLiteral("Ts_Quotes"));
    pnl_quotes_grid = new QWidget(Ts_Quotes);
    DBG_Quotes = Make_Record_Grid(pnl_quotes_grid, Qry_Quotes, m_quotesModel);
    DBG_Quotes->setObjectName(QStringLiteral("DBG_Quotes"));
    (new QVBoxLayout(pnl_quotes_grid))->addWidget(DBG_Quotes);
    Bt_New = Make_Named_Button(Ts_Quotes, "Bt_New", "New");
    Bt_Update = Make_Named_Button(Ts_Quotes, "Bt_Update", "Update");
    Bt_Revise = Make_Named_Button(Ts_Quotes, "Bt_Revise", "Revise");
    pnl_status = Make_Named<QWidget>(Ts_Quotes, "pnl_status");
    Bt_Status = Make_Named_Button(pnl_status, "Bt_Status", "Change Status");
    auto* s = new QHBoxLayout(pnl_status);
    s->setContentsMargins(0, 0, 0, 0);
    s->addWidget(Bt_Status);
    XQQBF_Quotes = Make_Named_Captioned<TXQQBF>(Ts_Quotes, "XQQBF_Quotes", str("QBF"));
    xqprint_qoutes = Make_Named_Captioned<Txqprint>(Ts_Quotes, "xqprint_qoutes", tr_("Print"));
    Bt_Exit = Make_Named_Button(Ts_Quotes, "Bt_Exit", "Exit");
    auto* l = new QVBoxLayout(Ts_Quotes);
    l->addWidget(pnl_quotes_grid, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Bt_New, Bt_Update, Bt_Revise, pnl_status, XQQBF_Quotes,
                                                      xqprint_qoutes, Bt_Exit})
        buttons->addWidget(w);
    l->addLayout(buttons);
}

void TFrm_Quotes::buildDetailsTab() {
    Ts_Detailes = new QWidget;
    Ts_Detailes->setObjectName(QStringLiteral("Ts_Detailes"));
    QWidget* t = Ts_Detailes;
    Pn_Top_Detailes = Named_Label(t, "Pn_Top_Detailes");

    Select_Project = sqlPicker(t, "Select_Project",
                               str("select SITE_NUMBER, SITE_DESCRIPTION from ") + Site_Row_Shape().table() +
                                   str(" where SITE_ACC_BRANCH = -1 and SITE_ZONE > 0"),
                               " and SITE_NUMBER = ", "SITE_NUMBER", "SITE_DESCRIPTION");
    Edt_Site_Name = Named_Edit(t, "Edt_Site_Name", 50);
    edt_project_desc = Named_Edit(t, "edt_project_desc", 80);
    CBSLCT_STATE_Site = stateChooser(t, "CBSLCT_STATE_Site");
    Select_Site_City = valuePicker(t, "Select_Site_City", 4);
    edt_site_city_name = Named_Edit(t, "edt_site_city_name", 50);
    edt_site_zip = Named_Edit(t, "edt_site_zip", 15);
    Edt_Site_Address = Named_Edit(t, "Edt_Site_Address", 50);
    Slct_Miror_site = Make_Mirror_Picker(t, "Slct_Miror_site", new QLabel(t));

    Edt_Cus_Code = codeEdit(t, "Edt_Cus_Code");
    Edt_Cus_Name = Named_Edit(t, "Edt_Cus_Name", 50);
    CBSLCT_STATE_mail = stateChooser(t, "CBSLCT_STATE_mail");
    Select_Mail_City = valuePicker(t, "Select_Mail_City", 4);
    edt_mail_city_name = Named_Edit(t, "edt_mail_city_name", 50);
    Edt_Mail_Address = Named_Edit(t, "Edt_Mail_Address", 50);
    edt_zip = Named_Edit(t, "edt_zip", 15);

    Edt_Contact_Person_Code = codeEdit(t, "Edt_Contact_Person_Code");
    Edt_Contact_Person = Named_Edit(t, "Edt_Contact_Person", 50);
    edt_phone_1 = Named_Edit(t, "edt_phone_1", 15);
    edt_phone_2 = Named_Edit(t, "edt_phone_2", 15);
    edt_fax = Named_Edit(t, "edt_fax", 15);
    Edt_Email = Named_Edit(t, "Edt_Email", 50);

    Select_Branch = Make_Plant_Picker(t, "Select_Branch", new QLabel(t));
    select_qt_type = valuePicker(t, "select_qt_type", kQuoteTypes);
    Select_Salesman = valuePicker(t, "Select_Salesman", 107);
    Select_Pay_Terms = valuePicker(t, "Select_Pay_Terms", 106);
    select_curr = valuePicker(t, "select_curr", 1);
    slct_trans_cont =
        sqlPicker(t, "slct_trans_cont",
                  str("select TRC_NUMBER, TRC_DESCRIPTION from XQ_TRANS_CONT where TRC_NUMBER > -1"),
                  " and TRC_NUMBER = ", "TRC_NUMBER", "TRC_DESCRIPTION");
    Dt_Date = dateEdit(t, "Dt_Date");
    Dt_Valid_Until = dateEdit(t, "Dt_Valid_Until");
    dtp_start_date = dateEdit(t, "dtp_start_date");
    Dtp_end_date = dateEdit(t, "Dtp_end_date");
    Bt_OK = Make_Named_Button(t, "Bt_OK", "OK");
    Bt_Cancel = Make_Named_Button(t, "Bt_Cancel", "Cancel");
    Bt_Prev_Quote = Make_Named_Button(t, "Bt_Prev_Quote", "Previous Quote");
    Bt_Cancel->setVisible(false);

    auto* project = new QGroupBox(tr_("Project"), t);
    project->setObjectName(QStringLiteral("grp_project"));
    auto* p = new QFormLayout(project);
    p->addRow(tr_("Project"), pickerRow(Select_Project));
    p->addRow(tr_("Site"), Edt_Site_Name);
    p->addRow(tr_("Project Description"), edt_project_desc);
    p->addRow(tr_("State"), CBSLCT_STATE_Site);
    p->addRow(tr_("City"), labelled(Select_Site_City, nullptr));
    p->addRow(tr_("City Name"), edt_site_city_name);
    p->addRow(tr_("Address"), Edt_Site_Address);
    p->addRow(tr_("Zip"), edt_site_zip);
    p->addRow(tr_("Mirror Site"), pickerRow(Slct_Miror_site));

    auto* mail = new QGroupBox(tr_("Customer"), t);
    mail->setObjectName(QStringLiteral("Grp_Mail_Address"));
    auto* m = new QFormLayout(mail);
    m->addRow(tr_("Customer"), Edt_Cus_Code);
    m->addRow(tr_("Name"), Edt_Cus_Name);
    m->addRow(tr_("State"), CBSLCT_STATE_mail);
    m->addRow(tr_("City"), labelled(Select_Mail_City, nullptr));
    m->addRow(tr_("City Name"), edt_mail_city_name);
    m->addRow(tr_("Address"), Edt_Mail_Address);
    m->addRow(tr_("Zip"), edt_zip);

    auto* contact = new QGroupBox(tr_("Contact Person"), t);
    contact->setObjectName(QStringLiteral("Grp_Contact_Person"));
    auto* c = new QFormLayout(contact);
    c->addRow(tr_("Contact Person"), labelled(Edt_Contact_Person_Code, nullptr));
    c->addRow(tr_("Name"), Edt_Contact_Person);
    c->addRow(tr_("Phone"), edt_phone_1);
    c->addRow(tr_("Phone 2"), edt_phone_2);
    c->addRow(tr_("Fax"), edt_fax);
    c->addRow(tr_("E-mail"), Edt_Email);

    auto* general = new QGroupBox(tr_("General"), t);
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
    l->addWidget(Pn_Top_Detailes);
    l->addLayout(grid, 1);
    l->addLayout(Button_Row({Bt_OK, Bt_Cancel, Bt_Prev_Quote}));
}

void TFrm_Quotes::buildLinesTab() {
    QWidget* t = gridTab(Ts_Quote_Lines, "Ts_Quote_Lines", pnl_lines_top, "pnl_lines_top", pnl_lines_grid,
                         DBG_Quote_Lines, "DBG_Quote_Lines", Qry_Quote_Lines, m_linesModel);

    Pn_Branch_Item = Make_Named<QWidget>(t, "Pn_Branch_Item");
    Select_Branch_Lines =
        Make_Plant_Picker(Pn_Branch_Item, "Select_Branch_Lines", new QLabel(Pn_Branch_Item));
    Edt_Item_Id = codeEdit(Pn_Branch_Item, "Edt_Item_Id");
    Edt_Item = Named_Edit(Pn_Branch_Item, "Edt_Item");
    Edt_Item->setReadOnly(true);
    auto* bi = new QFormLayout(Pn_Branch_Item);
    bi->addRow(tr_("Plant"), pickerRow(Select_Branch_Lines));
    bi->addRow(tr_("Item"), labelled(Edt_Item_Id, nullptr));
    bi->addRow(QString(), Edt_Item);

    Cmb_Reduction_Type = Make_Named<QComboBox>(t, "Cmb_Reduction_Type");
    grp_item_price = new QGroupBox(tr_(" Item Price "), t);
    Edt_Item_Price = Named_Edit(grp_item_price, "Edt_Item_Price");
    (new QVBoxLayout(grp_item_price))->addWidget(Edt_Item_Price);
    grp_reduction = new QGroupBox(tr_(" Reduction "), t);
    Edt_Reduction = Named_Edit(grp_reduction, "Edt_Reduction");
    Select_Base_Contract =
        sqlPicker(grp_reduction, "Select_Base_Contract",
                  str("select CTR_NUMBER, CTR_DESCRIPTION from XQ_CONTRACTS where CTR_CUSTOMER = 0"),
                  " and CTR_NUMBER = ", "CTR_NUMBER", "CTR_DESCRIPTION");
    auto* r = new QFormLayout(grp_reduction);
    r->addRow(tr_("Reduction"), Edt_Reduction);
    r->addRow(tr_("Base Contract"), pickerRow(Select_Base_Contract));
    // The level fields have no editor here: they stay hidden and new lines get 0 in them.
    grp_levels = Make_Named<QGroupBox>(t, "grp_levels");
    Edt_Level1 = Named_Edit(grp_levels, "Edt_Level1");
    Edt_Level2 = Named_Edit(grp_levels, "Edt_Level2");
    Edt_Item_Price_1 = Named_Edit(grp_levels, "Edt_Item_Price_1");
    Edt_Reduction_1 = Named_Edit(grp_levels, "Edt_Reduction_1");
    Edt_Item_Price_2 = Named_Edit(grp_levels, "Edt_Item_Price_2");
    Edt_Reduction_2 = Named_Edit(grp_levels, "Edt_Reduction_2");
    auto* lv = new QFormLayout(grp_levels);
    lv->addRow(tr_("Qty (level1)"), Edt_Level1);
    lv->addRow(tr_("Qty (level2)"), Edt_Level2);
    lv->addRow(QString(), Edt_Item_Price_1);
    lv->addRow(QString(), Edt_Reduction_1);
    lv->addRow(QString(), Edt_Item_Price_2);
    lv->addRow(QString(), Edt_Reduction_2);
    grp_levels->setVisible(false);
    Select_Pay_Terms_Lines = valuePicker(t, "Select_Pay_Terms_Lines", 106);

    Grp_Buttons = Make_Named<QWidget>(t, "Grp_Buttons");
    Btn_New = Make_Named_Button(Grp_Buttons, "Btn_New", "New");
    Btn_ADD = Make_Named_Button(Grp_Buttons, "Btn_ADD", "Update");
    Btn_Delete = Make_Named_Button(Grp_Buttons, "Btn_Delete", "Delete");
    auto* gb = new QHBoxLayout(Grp_Buttons);
    gb->addWidget(Btn_New);
    gb->addWidget(Btn_ADD);
    gb->addWidget(Btn_Delete);
    xqprint_qoute_lines = Make_Named_Captioned<Txqprint>(t, "xqprint_qoute_lines", tr_("Print"));

    auto* editor = new QFormLayout;
    editor->addRow(tr_("Reduction Type"), Cmb_Reduction_Type);
    editor->addRow(grp_item_price);
    editor->addRow(grp_reduction);
    editor->addRow(grp_levels);
    editor->addRow(tr_("Payment Terms"), pickerRow(Select_Pay_Terms_Lines));
    auto* l = new QVBoxLayout(t);
    l->addWidget(pnl_lines_top);
    l->addWidget(pnl_lines_grid, 1);
    l->addWidget(Pn_Branch_Item);
    l->addLayout(editor);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Grp_Buttons);
    bottom->addWidget(xqprint_qoute_lines);
    bottom->addStretch(1);
    l->addLayout(bottom);
}

void TFrm_Quotes::buildCustomersTab() {
    QWidget* t = gridTab(Ts_Quote_customers, "Ts_Quote_customers", pnl_cust_top, "pnl_cust_top",
                         pnl_cust_grid, DBG_quote_cust, "DBG_quote_cust", Qry_quote_cust, m_custModel);

    lbl_quote_cust_num = Named_Label(t, "lbl_quote_cust_num");
    Edt_cust_code_quote_cust = codeEdit(t, "Edt_cust_code_quote_cust");
    edt_cust_name_quote_cust = Named_Edit(t, "edt_cust_name_quote_cust", 50);
    CMBX_mail_state_quote_cust = stateChooser(t, "CMBX_mail_state_quote_cust");
    slct_mail_city_quote_cust = valuePicker(t, "slct_mail_city_quote_cust", 4);
    Edt_mail_city_name_quote_cust = Named_Edit(t, "Edt_mail_city_name_quote_cust", 50);
    Edt_mail_address_quote_cust = Named_Edit(t, "Edt_mail_address_quote_cust", 50);
    medt_zip_quote_cust = Named_Edit(t, "medt_zip_quote_cust", 15);
    cbx_quote_cust_active = new QCheckBox(tr_("Active"), t);
    cbx_quote_cust_active->setObjectName(QStringLiteral("cbx_quote_cust_active"));
    edt_contact_person_code_cust = codeEdit(t, "edt_contact_person_code_cust");
    edt_contact_name_quote_cust = Named_Edit(t, "edt_contact_name_quote_cust", 50);
    pnl_contact_person_additional_details = new QWidget(t);
    pnl_contact_person_additional_details->setObjectName(
        QStringLiteral("pnl_contact_person_additional_details"));
    QWidget* extra = pnl_contact_person_additional_details;
    edt_phone_quote_cust_1 = Named_Edit(extra, "edt_phone_quote_cust_1", 15);
    edt_phone_quote_cust_2 = Named_Edit(extra, "edt_phone_quote_cust_2", 15);
    edt_quote_cust_fax = Named_Edit(extra, "edt_quote_cust_fax", 15);
    edt_email_quote_cust = Named_Edit(extra, "edt_email_quote_cust", 50);
    auto* x = new QFormLayout(extra);
    x->setContentsMargins(0, 0, 0, 0);
    x->addRow(tr_("Phone"), edt_phone_quote_cust_1);
    x->addRow(tr_("Phone 2"), edt_phone_quote_cust_2);
    x->addRow(tr_("Fax"), edt_quote_cust_fax);
    x->addRow(tr_("E-mail"), edt_email_quote_cust);

    auto* entry = new QFormLayout;
    entry->addRow(lbl_quote_cust_num, labelled(Edt_cust_code_quote_cust, nullptr));
    entry->addRow(tr_("Name"), edt_cust_name_quote_cust);
    entry->addRow(tr_("State"), CMBX_mail_state_quote_cust);
    entry->addRow(tr_("City"), labelled(slct_mail_city_quote_cust, nullptr));
    entry->addRow(tr_("City Name"), Edt_mail_city_name_quote_cust);
    entry->addRow(tr_("Address"), Edt_mail_address_quote_cust);
    entry->addRow(tr_("Zip"), medt_zip_quote_cust);
    entry->addRow(QString(), cbx_quote_cust_active);
    entry->addRow(tr_("Contact Person"), labelled(edt_contact_person_code_cust, nullptr));
    entry->addRow(tr_("Name"), edt_contact_name_quote_cust);
    entry->addRow(extra);

    pnl_quote_cust_Reg_btns = Make_Named<QWidget>(t, "pnl_quote_cust_Reg_btns");
    QWidget* r = pnl_quote_cust_Reg_btns;
    Bt_Contact_Persons = Make_Named_Button(r, "Bt_Contact_Persons", "Contact Persons");
    btn_new_quote_cust = Make_Named_Button(r, "btn_new_quote_cust", "New");
    Btn_add_quote_cust = Make_Named_Button(r, "Btn_add_quote_cust", "Add");
    Bt_Contacts = Make_Named_Button(r, "Bt_Contacts", "Contacts");
    Btn_Print = Make_Named_Button(r, "Btn_Print", "Print Quote Form");
    XQQBF_cust = Make_Named_Captioned<TXQQBF>(r, "XQQBF_cust", str("QBF"));
    xqprint_cust = Make_Named_Captioned<Txqprint>(r, "xqprint_cust", tr_("Print"));
    auto* rb = new QHBoxLayout(r);
    rb->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {Bt_Contact_Persons, btn_new_quote_cust, Btn_add_quote_cust, Bt_Contacts, Btn_Print,
                           static_cast<QPushButton*>(XQQBF_cust), static_cast<QPushButton*>(xqprint_cust)})
        rb->addWidget(b);
    rb->addStretch(1);
    pnl_set_winner_btn = Make_Named<QWidget>(t, "pnl_set_winner_btn");
    Btn_Set_winner = Make_Named_Button(pnl_set_winner_btn, "Btn_Set_winner", "Select As Winner");
    Btn_Set_winner->setToolTip(tr_("Click to Set this as the Winner aAnd To Create a Contract"));
    auto* wb = new QHBoxLayout(pnl_set_winner_btn);
    wb->setContentsMargins(0, 0, 0, 0);
    wb->addWidget(Btn_Set_winner);
    wb->addStretch(1);
    pnl_set_winner_btn->setVisible(false);

    auto* l = new QVBoxLayout(t);
    l->addWidget(pnl_cust_top);
    l->addWidget(pnl_cust_grid, 1);
    l->addLayout(entry);
    l->addWidget(pnl_quote_cust_Reg_btns);
    l->addWidget(pnl_set_winner_btn);
}

void TFrm_Quotes::buildTrailersTab() {
    QWidget* t =
        gridTab(Ts_Quote_trailers, "Ts_Quote_trailers", pnl_trailer_top, "pnl_trailer_top", pnl_trailer_grid,
                DBG_quote_trailer, "DBG_quote_trailer", qry_quote_trailer, m_trailerModel);
    Edt_trailer_remark = Named_Edit(t, "Edt_trailer_remark", 250);
    lbl_value_desc = Named_Label(t, "lbl_value_desc");
    edt_trailer_value = Named_Edit(t, "edt_trailer_value", 100);
    lbl_slct_trailer_value = Named_Label(t, "lbl_slct_trailer_value");
    slct_trailer_value = Make_Value_Picker(t, "slct_trailer_value", 0, lbl_slct_trailer_value);
    slct_trailer_value->Sel_Accept_Not_Found = true;
    cbx_trailer_value = Make_Named<QCheckBox>(t, "cbx_trailer_value");
    btn_update_trailer = Make_Named_Button(t, "btn_update_trailer", "Update");
    auto* l = new QVBoxLayout(t);
    l->addWidget(pnl_trailer_top);
    l->addWidget(pnl_trailer_grid, 1);
    auto* value = new QHBoxLayout;
    value->addWidget(lbl_value_desc);
    value->addWidget(edt_trailer_value);
    value->addWidget(slct_trailer_value);
    value->addWidget(lbl_slct_trailer_value, 1);
    value->addWidget(cbx_trailer_value);
    l->addLayout(value);
    auto* remark = new QHBoxLayout;
    remark->addWidget(new QLabel(tr_("Remark"), t));
    remark->addWidget(Edt_trailer_remark, 1);
    remark->addWidget(btn_update_trailer);
    l->addLayout(remark);
}

void TFrm_Quotes::connectAll() {
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    Guarded_Clicks<TFrm_Quotes>(
        this,
        {{Bt_New, "TFrm_Quotes.Bt_NewClick", &TFrm_Quotes::Bt_NewClick},
         {Bt_Update, "TFrm_Quotes.Bt_UpdateClick", &TFrm_Quotes::Bt_UpdateClick},
         {Bt_Revise, "TFrm_Quotes.Bt_ReviseClick", &TFrm_Quotes::Bt_ReviseClick},
         {Bt_Status, "TFrm_Quotes.Bt_StatusClick", &TFrm_Quotes::Bt_StatusClick},
         {Bt_Exit, "TFrm_Quotes.Bt_ExitClick", &TFrm_Quotes::Bt_ExitClick},
         {Bt_OK, "TFrm_Quotes.Bt_OKClick", &TFrm_Quotes::Bt_OKClick},
         {Bt_Cancel, "TFrm_Quotes.Bt_CancelClick", &TFrm_Quotes::Bt_CancelClick},
         {Bt_Prev_Quote, "TFrm_Quotes.Bt_Prev_QuoteClick", &TFrm_Quotes::Bt_Prev_QuoteClick},
         {Btn_New, "TFrm_Quotes.Btn_NewClick", &TFrm_Quotes::Btn_NewClick},
         {Btn_ADD, "TFrm_Quotes.Btn_ADDClick", &TFrm_Quotes::Btn_ADDClick},
         {Btn_Delete, "TFrm_Quotes.Btn_DeleteClick", &TFrm_Quotes::Btn_DeleteClick},
         {btn_update_trailer, "TFrm_Quotes.btn_update_trailerClick", &TFrm_Quotes::btn_update_trailerClick},
         {Bt_Contact_Persons, "TFrm_Quotes.Bt_Contact_PersonsClick", &TFrm_Quotes::Bt_Contact_PersonsClick},
         {btn_new_quote_cust, "TFrm_Quotes.btn_new_quote_custClick", &TFrm_Quotes::btn_new_quote_custClick},
         {Btn_add_quote_cust, "TFrm_Quotes.Btn_add_quote_custClick", &TFrm_Quotes::Btn_add_quote_custClick},
         {Bt_Contacts, "TFrm_Quotes.Bt_ContactsClick", &TFrm_Quotes::Bt_ContactsClick},
         {Btn_Print, "TFrm_Quotes.Btn_PrintClick", &TFrm_Quotes::Btn_PrintClick},
         {Btn_Set_winner, "TFrm_Quotes.Btn_Set_winnerClick", &TFrm_Quotes::Btn_Set_winnerClick}});

    for (TSlctAdo* p :
         {Select_Branch, select_qt_type, Select_Salesman, Select_Pay_Terms, select_curr, slct_trans_cont,
          Select_Branch_Lines, Select_Base_Contract, Select_Pay_Terms_Lines, slct_trailer_value,
          Select_Project, Select_Site_City, Select_Mail_City, Slct_Miror_site, slct_mail_city_quote_cust})
        wirePicker(p);
    slct_mail_city_quote_cust->OnEnter = [this](QObject*) {
        CityEnter(slct_mail_city_quote_cust, CMBX_mail_state_quote_cust);
    };
    slct_mail_city_quote_cust->OnExit = [this](QObject*) {
        CityExit(slct_mail_city_quote_cust, Edt_mail_city_name_quote_cust);
    };
    Edt_cust_code_quote_cust->OnEnter = [this](QObject*) { Edt_cust_code_quote_custEnter(); };
    Edt_cust_code_quote_cust->OnExit = [this](QObject*) { Edt_cust_code_quote_custExit(); };
    Edt_cust_code_quote_cust->OnDblClick = [this](QObject*) { Edt_cust_code_quote_custDblClick(); };
    edt_contact_person_code_cust->OnDblClick = [this](QObject*) { edt_contact_person_code_custDblClick(); };
    edt_contact_person_code_cust->OnExit = [this](QObject*) { edt_contact_person_code_custExit(); };
    Slct_Miror_site->OnExit = [this](QObject*) {
        if (Field_Number(Slct_Miror_site->text()) > 0)
            Slct_Miror_site->Do_Tran(Slct_Miror_site);
    };
    Select_Project->OnEnter = [this](QObject*) { Select_ProjectEnter(); };
    Select_Project->OnExit = [this](QObject*) { Select_ProjectExit(); };
    Select_Site_City->OnEnter = [this](QObject*) { CityEnter(Select_Site_City, CBSLCT_STATE_Site); };
    Select_Site_City->OnExit = [this](QObject*) { CityExit(Select_Site_City, edt_site_city_name); };
    Select_Mail_City->OnEnter = [this](QObject*) { CityEnter(Select_Mail_City, CBSLCT_STATE_mail); };
    Select_Mail_City->OnExit = [this](QObject*) { CityExit(Select_Mail_City, edt_mail_city_name); };
    Edt_Cus_Code->OnEnter = [this](QObject*) { Edt_Cus_CodeEnter(); };
    Edt_Cus_Code->OnExit = [this](QObject*) { Edt_Cus_CodeExit(); };
    Edt_Cus_Code->OnDblClick = [this](QObject*) {
        const OpenedForm o = Open_Form(
            str("TFRM_SELECT_ACCOUNT"),
            {{str("Obj_TYPE"), 1}, {str("Locate_Account"), Field_Number(Edt_Cus_Code->text())}}, true, this);
        const int chosen = o.fields.value(str("Locate_Account")).toInt();
        if (o.available && o.result == QDialog::Accepted && chosen > 0) {
            Edt_Cus_Code->setText(QString::number(chosen));
            Edt_Cus_CodeExit();
        } else {
            Edt_Cus_Code->clear();
            Edt_Cus_Code->setFocus();
        }
    };
    Edt_Contact_Person_Code->OnDblClick = [this](QObject*) { Edt_Contact_Person_CodeDblClick(); };
    Edt_Item_Id->OnDblClick = [this](QObject*) { Edt_Item_IdDblClick(); };
    Edt_Item_Id->OnExit = [this](QObject*) { Edt_Item_IdExit(); };
    connectGridScrolls();
    connect(Cmb_Reduction_Type, &QComboBox::currentIndexChanged, this, [this] { Show_Reduction_Fields(); });
}

// Each grid's row change runs its form's after-scroll step.
void TFrm_Quotes::connectGridScrolls() {
    // The grids' models stay for the form's life, so their selection models do too.
    const auto afterScroll = [this](QTableView* grid, const char* where, void (TFrm_Quotes::*slot)()) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, where, slot] { guarded(where, [this, slot] { (this->*slot)(); }); });
    };
    afterScroll(DBG_Quotes, "TFrm_Quotes.Qry_QuotesAfterScroll", &TFrm_Quotes::Qry_QuotesAfterScroll);
    afterScroll(DBG_Quote_Lines, "TFrm_Quotes.Qry_Quote_LinesAfterScroll",
                &TFrm_Quotes::Qry_Quote_LinesAfterScroll);
    afterScroll(DBG_quote_cust, "TFrm_Quotes.Qry_quote_custAfterScroll",
                &TFrm_Quotes::Qry_quote_custAfterScroll);
    afterScroll(DBG_quote_trailer, "TFrm_Quotes.qry_quote_trailerAfterScroll",
                &TFrm_Quotes::qry_quote_trailerAfterScroll);
}

// ---- the list ----

void TFrm_Quotes::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Quotes.FormShow", [this] {
        m_switching = true;
        setTabShown(Ts_Quotes, !From_Self);
        Quotes_View_TBL = ini::crm::quotesViewTbl();
        Quote_Lines_View_TBL = ini::crm::quoteLinesViewTbl();
        Quote_Cust_View_TBL = ini::crm::quoteCustViewTbl();
        Quote_Trailer_View_TBL = ini::crm::quoteTrailerViewTbl();
        if (Quotes_View_TBL == 0 || Quote_Lines_View_TBL == 0 || Quote_Cust_View_TBL == 0) {
            m_switching = false;
            Show_Msg(tr_("Quotes Management Module Not Installed"));
            close();
            return;
        }
        setTabShown(Ts_Quote_trailers, Quote_Trailer_View_TBL > 0);
        QVariantList none;
        if (!Build_GrID_Sql_API(DBG_Quotes, pnl_quotes_grid, nullptr, false, true, QString(), QString(), none,
                                Quotes_View_TBL, false, m_quotesModel, Qry_Quotes)) {
            m_switching = false;
            close();
            return;
        }
        XQQBF_Quotes->XQ_QBF_QRY = Qry_Quotes;
        XQQBF_Quotes->XQ_QBF_TYPE = str("T");
        XQQBF_Quotes->XQ_QBF_OBJ_NO = Quotes_View_TBL;
        xqprint_qoutes->XQ_REP_QRY = Qry_Quotes;
        xqprint_qoutes->XQ_REP_TYPE = str("T");
        xqprint_qoutes->XQ_REP_OBJ_NO = Quotes_View_TBL;
        xqprint_qoute_lines->XQ_REP_QRY = Qry_Quote_Lines;
        xqprint_qoute_lines->XQ_REP_TYPE = str("T");
        xqprint_qoute_lines->XQ_REP_OBJ_NO = Quote_Lines_View_TBL;
        XQQBF_cust->XQ_QBF_QRY = Qry_quote_cust;
        XQQBF_cust->XQ_QBF_TYPE = str("T");
        XQQBF_cust->XQ_QBF_OBJ_NO = Quote_Cust_View_TBL;
        xqprint_cust->XQ_REP_QRY = Qry_quote_cust;
        xqprint_cust->XQ_REP_TYPE = str("T");
        xqprint_cust->XQ_REP_OBJ_NO = Quote_Cust_View_TBL;
        setTabShown(Ts_Detailes, List_Has_Rows());
        setTabShown(Ts_Quote_Lines, List_Has_Rows());
        for (TCMBX_Select* c : {CBSLCT_STATE_Site, CBSLCT_STATE_mail, CMBX_mail_state_quote_cust})
            c->Prepare_for_selection(c);
        Quotes_In_Show = true;
        if (From_Self) {
            Bt_OK->setEnabled(false);
            Qry_Quotes->Locate(str("QT_ID"), {Prev_Quote_Public});
            Qry_QuotesAfterScroll();
            m_switching = false;
            activate(Ts_Detailes);
            Prev_Quote = Get_Prev_Quote(Prev_Quote_Public);
            Bt_Prev_Quote->setEnabled(Prev_Quote > 0);
        } else {
            m_switching = false;
            activate(Ts_Quotes);
            Qry_QuotesAfterScroll();
        }
    });
}

bool TFrm_Quotes::List_Has_Rows() const {
    return Qry_Quotes->Active() && !Qry_Quotes->IsEmpty();
}

int TFrm_Quotes::Current_Quote() const {
    return List_Has_Rows() ? int(Qry_Quotes->FieldByName(str("QT_ID")).AsInteger()) : 0;
}

bool TFrm_Quotes::quoteOpen() const {
    const auto s = Load_Quote_State(Current_Quote());
    return s && s->open();
}

int TFrm_Quotes::quoteStatus() const {
    const auto s = Load_Quote_State(Current_Quote());
    return s ? s->status : 0;
}

void TFrm_Quotes::Qry_QuotesAfterScroll() {
    Qt_Id_public = Current_Quote();
    Quote_cust_num_public = 0;
    Set_quote_to_active = false;
    pnl_status->setEnabled(List_Has_Rows() && quoteOpen());
}

bool TFrm_Quotes::tabShown(QWidget* tab) const {
    return PageControl->isTabVisible(PageControl->indexOf(tab));
}

void TFrm_Quotes::setTabShown(QWidget* tab, bool shown) {
    const bool was = m_switching;
    m_switching = true; // hiding the current tab moves to another; that is no user's choice
    PageControl->setTabVisible(PageControl->indexOf(tab), shown);
    m_switching = was;
}

void TFrm_Quotes::activate(QWidget* tab) {
    if (PageControl->currentWidget() == tab) {
        tabChanged(PageControl->indexOf(tab));
        return;
    }
    PageControl->setCurrentWidget(tab);
}

void TFrm_Quotes::tabChanged(int index) {
    if (m_switching || !Quotes_In_Show)
        return;
    QWidget* tab = PageControl->widget(index);
    if (tab != Ts_Detailes)
        With_Button = false;
    // The winner selection is offered only until another tab is shown.
    if (tab != Ts_Quote_customers)
        Set_quote_to_active = false;
    guarded("TFrm_Quotes.TabShow", [this, tab] {
        if (tab == Ts_Quotes)
            Qry_QuotesAfterScroll();
        else if (tab == Ts_Detailes)
            Ts_DetailesShow();
        else if (tab == Ts_Quote_Lines)
            Ts_Quote_LinesShow();
        else if (tab == Ts_Quote_customers)
            Ts_Quote_customersShow();
        else if (tab == Ts_Quote_trailers)
            Ts_Quote_trailersShow();
    });
}

void TFrm_Quotes::reopenQuotes(int quote) {
    Reopen_On(DBG_Quotes, Qry_Quotes, str("QT_ID"), {quote});
    Qry_QuotesAfterScroll();
}

// ---- the header ----

void TFrm_Quotes::fillHeader(const QuoteHeader& h) {
    setCode(Select_Branch, h.branch);
    Edt_Cus_Code->setText(h.custCode == str("0") ? QString() : h.custCode);
    Edt_Cus_Name->setText(h.custName);
    Select_Project->setText(h.project);
    Edt_Site_Name->setText(h.siteName);
    edt_project_desc->setText(h.projectDesc);
    CBSLCT_STATE_Site->set_int_val(h.siteState);
    Select_Site_City->setText(h.siteCity);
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
    Dt_Date->setDate(h.date.toQDateTime().date());
    Dt_Valid_Until->setDate(h.validUntil.toQDateTime().date());
    dtp_start_date->setDate(h.startDate.toQDateTime().date());
    Dtp_end_date->setDate(h.endDate.toQDateTime().date());
}

QuoteHeader TFrm_Quotes::readHeader() const {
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

// A city that translates names itself (read-only); otherwise the typed name stays editable.
void TFrm_Quotes::setCityName(TSlctAdo* city, QLineEdit* cityName, const QString& storedName) {
    if (Field_Number(city->text()) > 0 && city->Do_Tran(city)) {
        cityName->setText(city->DLabel ? city->DLabel->text() : storedName);
        cityName->setReadOnly(true);
    } else {
        cityName->setText(storedName);
        cityName->setReadOnly(false);
    }
}

void TFrm_Quotes::resetStates() {
    CBSLCT_STATE_Site->set_int_val(Default_Quote_State());
    CBSLCT_STATE_mail->set_int_val(Default_Quote_State());
}

void TFrm_Quotes::Do_Clear_Detailes() {
    QuoteHeader h = Quote_Defaults(Today());
    fillHeader(h);
    Select_Branch->setEnabled(ini::concrete::plant() <= 0);
    Edt_Cus_Name->setEnabled(true);
    Edt_Site_Name->setReadOnly(false);
    Edt_Site_Name->setEnabled(true);
    m_siteFromProject = false;
    Qt_Id_public = 0;
}

void TFrm_Quotes::Do_Extract_Detailes() {
    const auto h = Load_Quote_Header(Current_Quote());
    if (!h)
        return;
    fillHeader(*h);
    Prev_Cust_Code = Edt_Cus_Code->text();
    Edt_Cus_CodeExit();
    Edt_Cus_Name->setEnabled(Field_Number(h->custCode) <= 0);
    m_siteFromProject = Field_Number(h->project) > 0 && Select_Project->Do_Tran(Select_Project);
    Edt_Site_Name->setEnabled(!m_siteFromProject);
    Edt_Site_Name->setReadOnly(m_siteFromProject);
    Bt_Revise->setEnabled(quoteOpen());
}

void TFrm_Quotes::Do_New_Update_Revise() {
    With_Button = true;
    const bool browsing = Update_Mode == str("U");
    m_switching = true;
    setTabShown(Ts_Detailes, true);
    PageControl->setCurrentWidget(Ts_Detailes);
    setTabShown(Ts_Quotes, browsing);
    setTabShown(Ts_Quote_Lines, browsing);
    setTabShown(Ts_Quote_customers, browsing);
    setTabShown(Ts_Quote_trailers, browsing && Quote_Trailer_View_TBL > 0);
    m_switching = false;
    Ts_DetailesShow();
    if (!browsing)
        resetStates();
}

QString TFrm_Quotes::quoteCaption() const {
    if (From_Self)
        return windowTitle();
    if (Update_Mode == str("N"))
        return tr_("New Quote");
    return (Update_Mode == str("R") ? tr_("Revise Quote") : tr_("Update Quote")) + QLatin1Char(':') +
           QString::number(Update_Mode == str("R") ? Current_Quote() : Qt_Id_public);
}

void TFrm_Quotes::Ts_DetailesShow() {
    if (!Quotes_In_Show)
        return;
    if (List_Has_Rows())
        Do_Extract_Detailes();
    else
        Do_Clear_Detailes();
    if (!With_Button) {
        Qry_QuotesAfterScroll();
        Update_Mode = List_Has_Rows() ? str("U") : str("N");
    }
    if (Update_Mode == str("U")) {
        Bt_OK->setEnabled(!From_Self && quoteOpen());
        Prev_Quote = Get_Prev_Quote(Current_Quote());
        Bt_Prev_Quote->setEnabled(Prev_Quote > 0);
        Select_Branch->setReadOnly(Counter_plant_def == 2);
    } else {
        Bt_Prev_Quote->setEnabled(false);
        Select_Branch->setReadOnly(false);
    }
    if (From_Self)
        Edt_Contact_Person_Code->setEnabled(false);
    Pn_Top_Detailes->setText(quoteCaption());
    Prev_Cust_Code = Edt_Cus_Code->text();
}

void TFrm_Quotes::Bt_NewClick() {
    Update_Mode = str("N");
    Qt_Id_public = 0;
    Do_Clear_Detailes();
    Bt_Cancel->setVisible(true);
    Bt_OK->setEnabled(true);
    m_entryInProgress = true;
    Do_New_Update_Revise();
    // The selected quote's header was copied in; a new quote keeps no number of its own yet.
    Qt_Id_public = 0;
    Pn_Top_Detailes->setText(quoteCaption());
}

void TFrm_Quotes::Bt_UpdateClick() {
    if (!List_Has_Rows())
        return;
    Update_Mode = str("U");
    Do_New_Update_Revise();
}

void TFrm_Quotes::Bt_ReviseClick() {
    if (!List_Has_Rows())
        return;
    if (!May_Modify_Quote(quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    if (!quoteOpen())
        return;
    Update_Mode = str("R");
    Qt_Id_public = 0;
    Bt_Cancel->setVisible(true);
    Bt_OK->setEnabled(true);
    m_entryInProgress = true;
    Do_New_Update_Revise();
    Qt_Id_public = 0;
}

void TFrm_Quotes::Bt_OKClick() {
    QuoteOk ok;
    ok.mode = Update_Mode.isEmpty() ? QuoteMode::Update : Update_Mode.at(0).toLatin1();
    ok.header = readHeader();
    ok.selectedId = Current_Quote();
    ok.reserved = Update_Mode == str("U") ? 0 : Qt_Id_public;
    ok.counterPlantDef = Counter_plant_def;
    const QuoteOkResult r = Save_Quote(ok);
    if (!r.saved) {
        if (!r.error.isEmpty())
            Show_Msg(Translate_Word(r.error));
        return;
    }
    m_entryInProgress = false;
    Show_Msg(Translate_Word(r.report) + Translate_Word(str("Successfully Quote No ")) +
             QString::number(r.number));
    Update_Mode = str("U");
    Bt_Cancel->setVisible(false);
    reopenQuotes(r.number);
    m_switching = true;
    setTabShown(Ts_Quotes, true);
    setTabShown(Ts_Quote_Lines, true);
    m_switching = false;
    activate(Ts_Quote_Lines);
}

void TFrm_Quotes::Bt_CancelClick() {
    if (Update_Mode == str("N") && Qt_Id_public > 0)
        Delete_From_Contact_Persons(Qt_Id_public);
    m_entryInProgress = false;
    Update_Mode = str("U");
    Bt_Cancel->setVisible(false);
    m_switching = true;
    setTabShown(Ts_Quote_Lines, List_Has_Rows());
    setTabShown(Ts_Quotes, true);
    m_switching = false;
    activate(Ts_Quotes);
}

void TFrm_Quotes::Bt_ExitClick() {
    if (m_entryInProgress && Qt_Id_public > 0)
        Delete_From_Contact_Persons(Qt_Id_public);
    m_entryInProgress = false;
    close();
}

void TFrm_Quotes::Bt_StatusClick() {
    const auto state = Load_Quote_State(Current_Quote());
    if (!state)
        return;
    const QString refusal = Quote_Status_Refusal(*state);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    const int next = Get_Next_Status(kQuoteStatuses, state->status);
    if (Apply_Quote_Status(state->id, next)) {
        // A won status: the winner is chosen among the competitors, which then writes the status.
        Set_quote_to_active = true;
        next_status_global = next;
        activate(Ts_Quote_customers);
        return;
    }
    reopenQuotes(state->id);
}

void TFrm_Quotes::Bt_Prev_QuoteClick() {
    if (Prev_Quote <= 0)
        return;
    auto* view = new TFrm_Quotes(this);
    view->From_Self = true;
    view->Prev_Quote_Public = Prev_Quote;
    view->setWindowTitle(Translate_Word(str("Previous Quote Number ")) + QString::number(Prev_Quote));
    view->move(pos() + QPoint(25, 25));
    Show_Modal(view);
    delete view;
}

void TFrm_Quotes::Edt_Cus_CodeEnter() {
    Prev_Cust_Code = Edt_Cus_Code->text();
}

bool TFrm_Quotes::Edt_Cus_CodeExit() {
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
            Edt_Cus_Name->setText(customer->name);
            Edt_Cus_Name->setEnabled(false);
            CBSLCT_STATE_mail->set_int_val(customer->state);
            Edt_Mail_Address->setText(customer->street);
            Select_Mail_City->setText(QString::number(customer->city));
            setCityName(Select_Mail_City, edt_mail_city_name, edt_mail_city_name->text());
            edt_zip->setText(customer->zip);
        }
    }
    if (!accepted) {
        Edt_Cus_Code->clear();
        Edt_Cus_Code->setFocus();
    }
    if (Edt_Cus_Code->text() != Prev_Cust_Code) {
        Edt_Contact_Person_Code->clear();
        Edt_Contact_Person->clear();
        if (Field_Number(Edt_Cus_Code->text()) == 0)
            Edt_Cus_Name->setEnabled(true);
    }
    return accepted;
}

void TFrm_Quotes::Edt_Contact_Person_CodeDblClick() {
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
        int quote = Current_Quote();
        if (Update_Mode != str("U")) {
            // The persons of an unsaved prospect are kept under a number reserved for the entry.
            if (Qt_Id_public == 0)
                Qt_Id_public = Reserve_Quote_Number();
            quote = Qt_Id_public;
        }
        presets.insert(str("QUOTE_ID"), quote);
        presets.insert(str("Pn_Top"), tr_("Quote: ") + QString::number(quote) + str("; ") +
                                          tr_("Customer: ") + Edt_Cus_Name->text());
    }
    const OpenedForm o = Open_Form(str("TFrm_Contact_Persons"), presets, true, this);
    if (o.available && o.fields.value(str("Is_Button_Ok")).toBool()) {
        Edt_Contact_Person_Code->setText(o.fields.value(str("Person_Code")).toString());
        Edt_Contact_Person->setText(o.fields.value(str("Person_Name")).toString());
    }
}

void TFrm_Quotes::Select_ProjectEnter() {
    Edt_Site_Name->setReadOnly(false);
    Edt_Site_Name->setEnabled(true);
}

bool TFrm_Quotes::Select_ProjectExit() {
    const QString text = Select_Project->text().trimmed();
    bool isNumber = false;
    const int project = text.toInt(&isNumber);
    if (isNumber && project == 0) {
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
    if (!Select_Project->Do_Tran(Select_Project)) {
        Edt_Site_Name->clear();
        m_siteFromProject = false;
        return true;
    }
    Edt_Site_Name->setText(Select_Project->DLabel ? Select_Project->DLabel->text() : QString());
    Edt_Site_Name->setReadOnly(true);
    m_siteFromProject = true;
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

void TFrm_Quotes::CityEnter(TSlctAdo* city, TCMBX_Select* state) {
    city->Sel_Sql = {Quote_City_Sql(state->read_int_val())};
}

void TFrm_Quotes::CityExit(TSlctAdo* city, QLineEdit* cityName) {
    if (Field_Number(city->text()) <= 0 || !city->Do_Tran(city)) {
        // A name typed freely is saved with city code 0.
        city->clear();
        cityName->setReadOnly(false);
        return;
    }
    setCityName(city, cityName, cityName->text());
}

// ---- Quote Lines tab ----

// "Quote:" + number, then the customer and the project when the quote names them.
QString TFrm_Quotes::quoteTopCaption(int quote) const {
    const auto h = Load_Quote_Header(quote);
    QString caption = tr_("Quote:") + QString::number(quote);
    if (h) {
        const int customer = Field_Number(h->custCode);
        if (customer > 0 || !h->custName.isEmpty())
            caption += str("   ") + tr_("Customer:") +
                       (customer > 0 ? str(" ") + QString::number(customer) : QString()) +
                       (h->custName.isEmpty() ? QString() : str(" ") + h->custName);
        if (Field_Number(h->project) > 0 || !h->siteName.isEmpty())
            caption += str("   ") + tr_("Project:") + h->project + QLatin1Char(',') + h->siteName;
    }
    return caption;
}

void TFrm_Quotes::Ts_Quote_LinesShow() {
    if (!Quotes_In_Show)
        return;
    const int quote = Current_Quote();
    Qry_Quote_Lines->Close();
    Close_Tbl_Qry(*Qry_Quote_Lines);
    Build_View_Grid(DBG_Quote_Lines, pnl_lines_grid, Quote_Lines_View_TBL, {QString::number(quote)},
                    m_linesModel, Qry_Quote_Lines);
    const QString caption = quoteTopCaption(quote);
    pnl_lines_top->setText(caption);
    pnl_trailer_top->setText(caption);
    const bool noLines = Qry_Quote_Lines->IsEmpty();
    Pn_Branch_Item->setEnabled(noLines);
    const auto state = Load_Quote_State(quote);
    Grp_Buttons->setEnabled(state && state->forwardId == 0);
    Qry_Quote_LinesAfterScroll();
}

void TFrm_Quotes::lineCaptions(bool entering) {
    Btn_ADD->setText(entering ? tr_("Add") : tr_("Update"));
    Btn_Delete->setText(entering ? tr_("Undo") : tr_("Delete"));
}

void TFrm_Quotes::Qry_Quote_LinesAfterScroll() {
    if (!Qry_Quote_Lines->Active() || Qry_Quote_Lines->IsEmpty()) {
        Btn_NewClick();
        return;
    }
    const auto field = [this](const char* name) { return Qry_Quote_Lines->FieldByName(str(name)); };
    const auto line =
        Open_Sql(QStringLiteral("select * from XQ_QUOTE_LINES where QTL_ID = :Q and QTL_BRANCH = :B and "
                                "QTL_ITEM_CODE = :I"),
                 {{"Q", Current_Quote()},
                  {"B", field("QTL_BRANCH").AsInteger()},
                  {"I", field("QTL_ITEM_CODE").AsString()}});
    if (line->IsEmpty())
        return;
    const auto text = [&line](const char* name) { return line->FieldByName(str(name)).AsString(); };
    const auto number = [&line](const char* name) {
        return QString::number(line->FieldByName(str(name)).AsFloat());
    };
    setCode(Select_Branch_Lines, text("QTL_BRANCH"));
    Edt_Item_Id->setText(text("QTL_ITEM_CODE"));
    Edt_Item_IdExit();
    setCode(Select_Base_Contract, text("QTL_BASE_CONTRACT"));
    QString reduction;
    Get_Val_Desc(kReductionTypes, int(line->FieldByName(str("QTL_REDUCTION_TYPE")).AsInteger()), reduction);
    Cmb_Reduction_Type->setCurrentIndex(Cmb_Reduction_Type->findText(reduction));
    Edt_Reduction->setText(number("QTL_REDUCTION"));
    Edt_Item_Price->setText(number("QTL_ITEM_PRICE"));
    Edt_Level1->setText(text("QTL_LEVEL1"));
    Edt_Level2->setText(text("QTL_LEVEL2"));
    Edt_Item_Price_1->setText(number("QTL_ITEM_PRICE_1"));
    Edt_Reduction_1->setText(number("QTL_REDUCTION_1"));
    Edt_Item_Price_2->setText(number("QTL_ITEM_PRICE_2"));
    Edt_Reduction_2->setText(number("QTL_REDUCTION_2"));
    setCode(Select_Pay_Terms_Lines, text("QTL_PAY_TERMS"));
    Pn_Branch_Item->setEnabled(false);
    Show_Reduction_Fields();
    lineCaptions(false);
    New_Line = false;
}

void TFrm_Quotes::Do_Clear_Quote_Lines_Details() {
    for (TSlctAdo* p : {Select_Branch_Lines, Select_Base_Contract, Select_Pay_Terms_Lines})
        setCode(p, QString());
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edt_Item_Id), Edt_Item, Edt_Item_Price, Edt_Reduction,
                         Edt_Level1, Edt_Level2})
        e->clear();
    for (QLineEdit* e : {Edt_Item_Price_1, Edt_Reduction_1, Edt_Item_Price_2, Edt_Reduction_2})
        e->setText(str("0"));
    Cmb_Reduction_Type->setCurrentIndex(Cmb_Reduction_Type->count() > 0 ? 0 : -1);
    Pn_Branch_Item->setEnabled(true);
    New_Line = true;
}

void TFrm_Quotes::Btn_NewClick() {
    Do_Clear_Quote_Lines_Details();
    lineCaptions(true);
    Select_Branch_Lines->setFocus();
}

void TFrm_Quotes::Show_Reduction_Fields() {
    const bool ownPrice = Cmb_Reduction_Type->currentIndex() <= 0;
    grp_item_price->setVisible(ownPrice);
    grp_reduction->setVisible(!ownPrice);
}

void TFrm_Quotes::Edt_Item_IdDblClick() {
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ITEM"),
        {{str("ITEM_CODE"), str("0")}, {str("GROUP_CODE"), QString()}, {str("Unit_Code"), 0}}, true, this);
    const QString chosen = o.fields.value(str("ITEM_CODE")).toString();
    if (o.available && chosen != str("0") && !chosen.isEmpty())
        Edt_Item_Id->setText(chosen);
}

bool TFrm_Quotes::Edt_Item_IdExit() {
    if (Edt_Item_Id->text().trimmed().isEmpty()) {
        Edt_Item->clear();
        return true;
    }
    const QuoteItemCheck c = Check_Quote_Item(Edt_Item_Id->text());
    if (c.found && !c.noUnit) {
        Edt_Item->setText(c.description);
        return true;
    }
    if (c.noUnit)
        Show_Msg(tr_("Unit Code Not Defined !"));
    Edt_Item_Id->clear();
    Edt_Item->clear();
    Edt_Item_Id->setFocus();
    return false;
}

void TFrm_Quotes::Btn_ADDClick() {
    if (!May_Modify_Quote(quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    QuoteLine line;
    line.branch = Select_Branch_Lines->text();
    line.item = Edt_Item_Id->text();
    line.reductionType = std::max(0, Cmb_Reduction_Type->currentIndex());
    line.itemPrice = Edt_Item_Price->text();
    line.reduction = Edt_Reduction->text();
    line.baseContract = Select_Base_Contract->text();
    line.payTerms = Select_Pay_Terms_Lines->text();
    line.level1 = Edt_Level1->text();
    line.level2 = Edt_Level2->text();
    line.itemPrice1 = Edt_Item_Price_1->text();
    line.reduction1 = Edt_Reduction_1->text();
    line.itemPrice2 = Edt_Item_Price_2->text();
    line.reduction2 = Edt_Reduction_2->text();
    const int quote = Current_Quote();
    const QuoteLineCheck check = Check_Quote_Line(quote, line, New_Line);
    if (!check.ok()) {
        Show_Msg(Translate_Word(check.message));
        if (check.clearItem) {
            Edt_Item_Id->clear();
            Edt_Item->clear();
            Edt_Item_Id->setFocus();
        }
        return;
    }
    const int selectedBranch =
        Qry_Quote_Lines->IsEmpty() ? 0 : int(Qry_Quote_Lines->FieldByName(str("QTL_BRANCH")).AsInteger());
    Save_Quote_Line(quote, line, New_Line, selectedBranch);
    New_Line = false;
    lineCaptions(false);
    const auto h = Load_Quote_Header(quote);
    Reopen_On(DBG_Quote_Lines, Qry_Quote_Lines, str("QTL_ID;QTL_BRANCH;QTL_ITEM_CODE"),
              {quote, h ? Field_Number(h->branch) : 0, line.item.trimmed()});
    Pn_Branch_Item->setEnabled(false);
    Qry_Quote_LinesAfterScroll();
}

void TFrm_Quotes::Btn_DeleteClick() {
    if (!May_Modify_Quote(quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    if (New_Line) {
        lineCaptions(false);
        New_Line = false;
        if (!Qry_Quote_Lines->IsEmpty())
            Qry_Quote_LinesAfterScroll();
        return;
    }
    if (Qry_Quote_Lines->IsEmpty())
        return;
    if (appContext().sink().ask(tr_("Are You Sure ?!"), MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    const int quote = Current_Quote();
    const int branch = int(Qry_Quote_Lines->FieldByName(str("QTL_BRANCH")).AsInteger());
    const QString item = Qry_Quote_Lines->FieldByName(str("QTL_ITEM_CODE")).AsString();
    // The line before the deleted one is shown next; the first line has none and names itself.
    QString remembered = item;
    const int row = Qry_Quote_Lines->RecNo();
    if (row > 1) {
        Qry_Quote_Lines->setRecNo(row - 1);
        remembered = Qry_Quote_Lines->FieldByName(str("QTL_ITEM_CODE")).AsString();
    }
    Delete_Quote_Line(quote, branch, item);
    const auto h = Load_Quote_Header(quote);
    Reopen_On(DBG_Quote_Lines, Qry_Quote_Lines, str("QTL_ID;QTL_BRANCH;QTL_ITEM_CODE"),
              {quote, h ? Field_Number(h->branch) : 0, remembered});
    Qry_Quote_LinesAfterScroll();
}

// ---- Customers tab ----

void TFrm_Quotes::Ts_Quote_customersShow() {
    if (!Quotes_In_Show)
        return;
    const int quote = Current_Quote();
    Qry_quote_cust->Close();
    Close_Tbl_Qry(*Qry_quote_cust);
    Build_View_Grid(DBG_quote_cust, pnl_cust_grid, Quote_Cust_View_TBL, {QString::number(quote)}, m_custModel,
                    Qry_quote_cust);
    pnl_cust_top->setText(quoteTopCaption(quote));
    pnl_set_winner_btn->setVisible(Set_quote_to_active);
    pnl_quote_cust_Reg_btns->setVisible(!Set_quote_to_active);
    Qry_quote_custAfterScroll();
}

void TFrm_Quotes::Qry_quote_custAfterScroll() {
    const int number = Qry_quote_cust->Active() && !Qry_quote_cust->IsEmpty()
                           ? int(Qry_quote_cust->FieldByName(str("QTC_CUST_NUM")).AsInteger())
                           : 0;
    const auto c = number > 0 ? Load_Quote_Competitor(Current_Quote(), number) : std::nullopt;
    if (!c) {
        Quote_cust_num_public = 0;
        btn_new_quote_custClick();
        return;
    }
    Quote_cust_num_public = number;
    lbl_quote_cust_num->setText(QLatin1Char('(') + QString::number(number) + QLatin1Char(')'));
    fillCompetitor(*c);
    Btn_add_quote_cust->setText(tr_("Update"));
    new_line_quote_cust = false;
}

void TFrm_Quotes::fillCompetitor(const QuoteCompetitor& c) {
    const auto code = [](int value) { return value == 0 ? QString() : QString::number(value); };
    Edt_cust_code_quote_cust->setText(code(c.code));
    edt_cust_name_quote_cust->setText(c.name);
    setCompetitorNameLocked(c.code > 0);
    CMBX_mail_state_quote_cust->set_int_val(c.mailState);
    slct_mail_city_quote_cust->setText(code(c.mailCity));
    setCityName(slct_mail_city_quote_cust, Edt_mail_city_name_quote_cust, c.mailCityName);
    Edt_mail_address_quote_cust->setText(c.mailAddress);
    medt_zip_quote_cust->setText(c.mailZip);
    cbx_quote_cust_active->setChecked(c.active);
    edt_contact_person_code_cust->setText(code(c.contactCode));
    edt_contact_name_quote_cust->setText(c.contactName);
    edt_phone_quote_cust_1->setText(c.phone1);
    edt_phone_quote_cust_2->setText(c.phone2);
    edt_quote_cust_fax->setText(c.fax);
    edt_email_quote_cust->setText(c.email);
    pnl_contact_person_additional_details->setVisible(c.contactCode <= 0);
}

QuoteCompetitor TFrm_Quotes::readCompetitor() const {
    QuoteCompetitor c;
    c.code = Field_Number(Edt_cust_code_quote_cust->text());
    c.name = edt_cust_name_quote_cust->text();
    c.mailState = CMBX_mail_state_quote_cust->read_int_val();
    c.mailCity = Field_Number(slct_mail_city_quote_cust->text());
    c.mailCityName = Edt_mail_city_name_quote_cust->text();
    c.mailAddress = Edt_mail_address_quote_cust->text();
    c.mailZip = medt_zip_quote_cust->text();
    c.active = cbx_quote_cust_active->isChecked();
    c.contactCode = Field_Number(edt_contact_person_code_cust->text());
    c.contactName = edt_contact_name_quote_cust->text();
    c.phone1 = edt_phone_quote_cust_1->text();
    c.phone2 = edt_phone_quote_cust_2->text();
    c.fax = edt_quote_cust_fax->text();
    c.email = edt_email_quote_cust->text();
    return c;
}

void TFrm_Quotes::setCompetitorNameLocked(bool locked) {
    edt_cust_name_quote_cust->setReadOnly(locked);
    edt_cust_name_quote_cust->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void TFrm_Quotes::btn_new_quote_custClick() {
    Do_Clear_Quote_cust_Details();
}

void TFrm_Quotes::Do_Clear_Quote_cust_Details() {
    QuoteCompetitor empty;
    empty.mailState = Default_Quote_State();
    fillCompetitor(empty);
    lbl_quote_cust_num->clear();
    new_line_quote_cust = true;
    Btn_add_quote_cust->setText(tr_("Add"));
    Edt_cust_code_quote_cust->setFocus();
}

void TFrm_Quotes::Btn_add_quote_custClick() {
    const int quote = Current_Quote();
    if (quote <= 0)
        return; // no quote to compete for
    const CompetitorSave r =
        Save_Quote_Competitor(quote, new_line_quote_cust ? 0 : Quote_cust_num_public, readCompetitor());
    if (r.number == 0) {
        Show_Msg(Translate_Word(r.refusal));
        return;
    }
    Quote_cust_num_public = r.number;
    Reopen_On(DBG_quote_cust, Qry_quote_cust, str("QTC_ID;QTC_CUST_NUM"), {quote, r.number});
    Qry_quote_custAfterScroll();
}

void TFrm_Quotes::Edt_cust_code_quote_custEnter() {
    prev_quote_cust_code = Edt_cust_code_quote_cust->text();
}

void TFrm_Quotes::Edt_cust_code_quote_custDblClick() {
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ACCOUNT"),
        {{str("Obj_TYPE"), 1}, {str("Locate_Account"), Field_Number(Edt_cust_code_quote_cust->text())}}, true,
        this);
    const int chosen = o.fields.value(str("Locate_Account")).toInt();
    if (o.available && o.result == QDialog::Accepted && chosen > 0) {
        Edt_cust_code_quote_cust->setText(QString::number(chosen));
        if (Edt_cust_code_quote_custExit())
            CMBX_mail_state_quote_cust->setFocus();
    } else {
        Edt_cust_code_quote_cust->clear();
        Edt_cust_code_quote_cust->setFocus();
    }
}

bool TFrm_Quotes::Edt_cust_code_quote_custExit() {
    // Empty, "0" and text that is no number all stand for a prospect.
    int code = 0;
    if (!Is_Field_Number(Edt_cust_code_quote_cust->text(), &code))
        code = 0;
    if (code != 0) {
        const auto customer = Find_Quote_Customer(code);
        if (!customer) {
            Show_Msg(tr_("Customer not Found!"));
            Edt_cust_code_quote_cust->clear();
            Edt_cust_code_quote_cust->setFocus();
            return false;
        }
        edt_cust_name_quote_cust->setText(customer->name);
        setCompetitorNameLocked(true);
        CMBX_mail_state_quote_cust->set_int_val(customer->state);
        Edt_mail_address_quote_cust->setText(customer->street);
        slct_mail_city_quote_cust->setText(QString::number(customer->city));
        setCityName(slct_mail_city_quote_cust, Edt_mail_city_name_quote_cust, QString());
        medt_zip_quote_cust->setText(customer->zip);
    }
    if (Edt_cust_code_quote_cust->text() != prev_quote_cust_code) {
        edt_contact_person_code_cust->clear();
        edt_contact_name_quote_cust->clear();
        if (code == 0)
            setCompetitorNameLocked(false);
    }
    return true;
}

void TFrm_Quotes::edt_contact_person_code_custDblClick() {
    if (new_line_quote_cust || !Qry_quote_cust->Active() || Qry_quote_cust->IsEmpty()) {
        Show_Msg(tr_("Contact person can be "));
        return;
    }
    const int quote = Current_Quote();
    const int code = Field_Number(Edt_cust_code_quote_cust->text());
    const QString name = edt_cust_name_quote_cust->text();
    FormFields presets{{str("From_Select"), true}};
    if (code <= 0) {
        presets.insert(str("QUOTE_ID"), quote);
        presets.insert(str("SITE_CODE"), Quote_cust_num_public);
        presets.insert(str("Pn_Top"),
                       tr_("Quote:") + QString::number(quote) + str("; ") + tr_("Customer:") + name);
    } else {
        presets.insert(str("CUST_CODE"), code);
        presets.insert(str("SITE_CODE"), 0);
        presets.insert(str("Pn_Top"), tr_("Customer: ") + QString::number(code) + QLatin1Char(',') + name);
    }
    const OpenedForm o = Open_Form(str("TFrm_Contact_Persons"), presets, true, this);
    if (o.available && o.fields.value(str("Is_Button_Ok")).toBool()) {
        edt_contact_person_code_cust->setText(o.fields.value(str("Person_Code")).toString());
        edt_contact_name_quote_cust->setText(o.fields.value(str("Person_Name")).toString());
        edt_contact_person_code_custExit();
    }
}

void TFrm_Quotes::edt_contact_person_code_custExit() {
    pnl_contact_person_additional_details->setVisible(Field_Number(edt_contact_person_code_cust->text()) <=
                                                      0);
}

// The quote the contact screens open for; a revised quote answers with its newer number instead.
std::optional<QuoteParty> TFrm_Quotes::contactParty(int quote) {
    const auto party = Load_Quote_Party(quote);
    if (!party)
        return std::nullopt;
    if (const QString refusal = Revised_Quote_Refusal(*party); !refusal.isEmpty()) {
        Show_Msg(refusal);
        return std::nullopt;
    }
    return party;
}

// Opens a contact screen for the quote with the registered customer's code and site, then wins the
// quote when the screen says so, and stands the list on the quote again.
void TFrm_Quotes::openContacts(const char* className, const QuoteParty& party, FormFields presets,
                               const char* wonField, const char* statusField) {
    const int quote = Current_Quote();
    if (party.custCode >= 1) {
        presets.insert(str("CUST_CODE"), party.custCode);
        presets.insert(str("SITE_CODE"), party.siteCode);
    }
    const OpenedForm o = Open_Form(QLatin1String(className), presets, true, this);
    if (o.available && o.fields.value(QLatin1String(wonField)).toBool())
        contactWon(o.fields.value(QLatin1String(statusField)).toInt());
    reopenQuotes(quote);
}

void TFrm_Quotes::Bt_Contact_PersonsClick() {
    const int quote = Current_Quote();
    const auto party = contactParty(quote);
    if (!party)
        return;
    const QString caption =
        party->custCode >= 1
            ? tr_("Customer: ") + QString::number(party->custCode) + QLatin1Char(',') + party->custName +
                  Quote_Site_Caption(*party)
            : tr_("Quote: ") + QString::number(quote) + tr_("; Customer: ") + party->custName;
    openContacts("TFrm_Contact_Persons", *party,
                 {{str("QUOTE_ID"), quote}, {str("From_Quotes"), true}, {str("Pn_Top"), caption}}, "A_Value",
                 "N_Status");
}

void TFrm_Quotes::Bt_ContactsClick() {
    const int quote = Current_Quote();
    const auto party = contactParty(quote);
    if (!party)
        return;
    const QString caption = tr_("Quote: ") + QString::number(quote) + tr_("; Customer: ") +
                            (party->custCode >= 1 ? QString::number(party->custCode) + QLatin1Char(',') +
                                                        party->custName + Quote_Site_Caption(*party)
                                                  : party->custName);
    openContacts("TFrm_Contacts", *party,
                 {{str("REFERENCE_ID"), quote}, {str("CONTACT_TYPE"), 1}, {str("Pn_Top"), caption}},
                 "Active_value", "Next_Status");
}

// A contact entered for the quote moved it to a won status: the quote's own customer wins.
void TFrm_Quotes::contactWon(int status) {
    const auto party = Load_Quote_Party(Current_Quote());
    if (!party)
        return;
    Create_Contract_From_Quote(Quote_Winner_Account(party->custCode, party->custName), status);
}

void TFrm_Quotes::Btn_PrintClick() {
    Print_Quote_Form(Qt_Id_public, Quote_cust_num_public);
}

void TFrm_Quotes::Btn_Set_winnerClick() {
    const int quote = Current_Quote();
    // Without a stored competitor there is nobody to win (and no name to make an account of).
    const auto c =
        Quote_cust_num_public > 0 ? Load_Quote_Competitor(quote, Quote_cust_num_public) : std::nullopt;
    if (!c)
        return;
    if (!Create_Contract_From_Quote(Quote_Winner_Account(c->code, c->name), next_status_global))
        return;
    reopenQuotes(quote);
    activate(Ts_Quotes);
}

bool TFrm_Quotes::Create_Contract_From_Quote(int customer, int status) {
    const int quote = Current_Quote();
    const auto h = Load_Quote_Header(quote);
    if (!h)
        return false;
    const OpenedForm editor = Open_Form(str("TFrm_Xq_Contracts_Update"),
                                        {{str("Tag"), ContractEditorMode::FromQuote},
                                         {str("Qt_Id"), quote},
                                         {str("Caption"), tr_("New Contract")},
                                         {str("Customer"), customer},
                                         {str("Branch"), Field_Number(h->branch)},
                                         {str("Currency"), Field_Number(h->currency)},
                                         {str("Payment_Terms"), Field_Number(h->payTerms)},
                                         {str("Trans_Contract"), Field_Number(h->transContract)},
                                         {str("Active_Date"), Today().toQDateTime().date()},
                                         {str("End_Date"), End_Of_Month(Now()).toQDateTime().date()}},
                                        true, this);
    const int contract = editor.fields.value(str("Last_New_Contract")).toInt();
    if (!editor.available || contract == 0)
        return false;
    try {
        Record_Quote_Win({quote, customer, status, Quote_cust_num_public, contract});
    } catch (const DbError& e) {
        // Rolled back by now: the quote is still open and no site was changed; the contract stays.
        Show_Msg(tr_("The Quote was not Won: ") + User_Error_Text(e));
        return false;
    }
    return true;
}

// ---- Additional Info tab ----

void TFrm_Quotes::Ts_Quote_trailersShow() {
    if (!Quotes_In_Show)
        return;
    const int quote = Current_Quote();
    const auto h = Load_Quote_Header(quote);
    const int table = h ? Quote_Trailer_Table(Field_Number(h->type)) : 0;
    if (table <= 0) {
        Show_Msg(tr_("No Trailer Definition Found"));
        activate(Ts_Quotes);
        return;
    }
    Make_Quote_Trailers(quote, table);
    qry_quote_trailer->Close();
    Close_Tbl_Qry(*qry_quote_trailer);
    Build_View_Grid(DBG_quote_trailer, pnl_trailer_grid, Quote_Trailer_View_TBL, {QString::number(quote)},
                    m_trailerModel, qry_quote_trailer);
    qry_quote_trailerAfterScroll();
}

void TFrm_Quotes::qry_quote_trailerAfterScroll() {
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_value_desc, edt_trailer_value, slct_trailer_value,
                                                      lbl_slct_trailer_value, cbx_trailer_value})
        w->setVisible(false);
    if (!qry_quote_trailer->Active() || qry_quote_trailer->IsEmpty())
        return;
    const auto field = [this](const char* name) { return qry_quote_trailer->FieldByName(str(name)); };
    const int input = int(field("QTR_TR_INPUT_TYPE").AsInteger());
    const QString desc = field("QTR_TR_TYPE_DESC").AsString();
    const QString value = field("QTR_STR_VALUE").AsString();
    Edt_trailer_remark->setText(field("QTR_REMARK").AsString());
    Edt_trailer_remark->setProperty("Tag", input);
    switch (input) {
    case TrailerInput::Whole:
    case TrailerInput::Real:
    case TrailerInput::Text:
        lbl_value_desc->setText(desc);
        lbl_value_desc->setVisible(true);
        edt_trailer_value->setText(value);
        edt_trailer_value->setVisible(true);
        break;
    case TrailerInput::Code:
        lbl_value_desc->setText(desc);
        lbl_value_desc->setVisible(true);
        slct_trailer_value->Sel_Sql = {
            QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = %1")
                .arg(field("QTR_TR_SELECT_TBL").AsInteger())};
        setCode(slct_trailer_value, value);
        slct_trailer_value->setVisible(true);
        lbl_slct_trailer_value->setVisible(true);
        break;
    case TrailerInput::YesNo:
    case TrailerInput::YesNo2:
        cbx_trailer_value->setText(desc);
        cbx_trailer_value->setChecked(value.startsWith(QLatin1Char('T'), Qt::CaseInsensitive));
        cbx_trailer_value->setVisible(true);
        break;
    default:
        break;
    }
}

void TFrm_Quotes::btn_update_trailerClick() {
    if (!qry_quote_trailer->Active() || qry_quote_trailer->IsEmpty())
        return;
    const int input = Edt_trailer_remark->property("Tag").toInt();
    const int type = int(qry_quote_trailer->FieldByName(str("QTR_TR_TYPE")).AsInteger());
    const QString typed =
        input == TrailerInput::Code ? slct_trailer_value->text() : edt_trailer_value->text();
    Update_Quote_Trailer(Qt_Id_public, type, Edt_trailer_remark->text(),
                         Trailer_Value(input, typed, cbx_trailer_value->isChecked()));
    Reopen_On(DBG_quote_trailer, qry_quote_trailer, str("QTR_TR_TYPE"), {type});
    qry_quote_trailerAfterScroll();
}

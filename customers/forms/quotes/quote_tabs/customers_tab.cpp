/*
 * Runs a quote's tab of competing customers: a grid of stored competitors, an entry below it, and
 * the steps that turn a win into a contract. Ts_Quote_customersShow builds the grid for the
 * current quote, and Qry_quote_custAfterScroll loads the current row or starts a new entry.
 * Quote_cust_num_public and new_line_quote_cust say which competitor the entry stands for, and the
 * save goes by both. A win comes either from Btn_Set_winnerClick, after offerWinner has switched
 * the tab over, or from a contact screen through contactWon; both end in
 * Create_Contract_From_Quote.
 */
#include "customers/forms/quotes/quote_tabs/customers_tab.h"
#include "customers/forms/quotes/quote_tabs/parts.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "customers/contracts/contract_editor.h"
#include "customers/forms/sites/site_form_parts.h"
#include "customers/quotes/quote_winner.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace QuoteTabs;

// The query comes first because the grid is built on it, and wireControls last because it reaches
// into widgets that makeEntry and makeButtons create. The competitors are not read here; that
// waits for Ts_Quote_customersShow.
QuoteCustomersTab::QuoteCustomersTab(QuotesState& state, QWidget* owner) : f(state), m_owner(owner) {
    Qry_quote_cust = new TQZRZQQuery(this);
    gridTab(this, "Ts_Quote_customers", pnl_cust_top, "pnl_cust_top", pnl_cust_grid, DBG_quote_cust,
            "DBG_quote_cust", Qry_quote_cust, m_custModel);
    QFormLayout* entry = makeEntry();
    makeButtons();
    auto* l = new QVBoxLayout(this);
    l->addWidget(pnl_cust_top);
    l->addWidget(pnl_cust_grid, 1);
    l->addLayout(entry);
    l->addWidget(pnl_quote_cust_Reg_btns);
    l->addWidget(pnl_set_winner_btn);
    wireControls();
}

void QuoteCustomersTab::wireControls() {
    Guarded_Clicks<QuoteCustomersTab>(
        this, {{Bt_Contact_Persons, "TFrm_Quotes.Bt_Contact_PersonsClick",
                &QuoteCustomersTab::Bt_Contact_PersonsClick},
               {btn_new_quote_cust, "TFrm_Quotes.btn_new_quote_custClick",
                &QuoteCustomersTab::btn_new_quote_custClick},
               {Btn_add_quote_cust, "TFrm_Quotes.Btn_add_quote_custClick",
                &QuoteCustomersTab::Btn_add_quote_custClick},
               {Bt_Contacts, "TFrm_Quotes.Bt_ContactsClick", &QuoteCustomersTab::Bt_ContactsClick},
               {Btn_Print, "TFrm_Quotes.Btn_PrintClick", &QuoteCustomersTab::Btn_PrintClick},
               {Btn_Set_winner, "TFrm_Quotes.Btn_Set_winnerClick", &QuoteCustomersTab::Btn_Set_winnerClick}});
    wirePicker(slct_mail_city_quote_cust);
    slct_mail_city_quote_cust->OnEnter = [this](QObject*) {
        cityEnter(slct_mail_city_quote_cust, CMBX_mail_state_quote_cust);
    };
    slct_mail_city_quote_cust->OnExit = [this](QObject*) {
        cityExit(slct_mail_city_quote_cust, Edt_mail_city_name_quote_cust);
    };
    Edt_cust_code_quote_cust->OnEnter = [this](QObject*) { Edt_cust_code_quote_custEnter(); };
    Edt_cust_code_quote_cust->OnExit = [this](QObject*) { Edt_cust_code_quote_custExit(); };
    Edt_cust_code_quote_cust->OnDblClick = [this](QObject*) { Edt_cust_code_quote_custDblClick(); };
    edt_contact_person_code_cust->OnDblClick = [this](QObject*) { edt_contact_person_code_custDblClick(); };
    edt_contact_person_code_cust->OnExit = [this](QObject*) { edt_contact_person_code_custExit(); };
    onRowChange(DBG_quote_cust, this, "TFrm_Quotes.Qry_quote_custAfterScroll",
                [this] { Qry_quote_custAfterScroll(); });
}

// f.Quote_Cust_View_TBL is read here, so the state has to hold the view table before this is
// called.
void QuoteCustomersTab::prepare() {
    Bind_Print_Qbf(xqprint_cust, XQQBF_cust, Qry_quote_cust, "T", f.Quote_Cust_View_TBL);
    CMBX_mail_state_quote_cust->Prepare_for_selection(CMBX_mail_state_quote_cust);
}

// Only notes the offer. The buttons change at the next Ts_Quote_customersShow, and the status
// waits for Btn_Set_winnerClick, which passes it on with the contract.
void QuoteCustomersTab::offerWinner(int status) {
    Set_quote_to_active = true;
    next_status_global = status;
}

// The competitor's entry: its code and name, mail address, activity and contact person.
QFormLayout* QuoteCustomersTab::makeEntry() {
    // Also serves as the row label of the customer code, where the number of the stored competitor
    // appears, such as (3), or nothing for a new one.
    lbl_quote_cust_num = Named_Label(this, "lbl_quote_cust_num");
    Edt_cust_code_quote_cust = codeEdit(this, "Edt_cust_code_quote_cust");
    edt_cust_name_quote_cust = Named_Edit(this, "edt_cust_name_quote_cust", 50);
    CMBX_mail_state_quote_cust = stateChooser(this, "CMBX_mail_state_quote_cust");
    slct_mail_city_quote_cust = valuePicker(this, "slct_mail_city_quote_cust", 4);
    Edt_mail_city_name_quote_cust = Named_Edit(this, "Edt_mail_city_name_quote_cust", 50);
    Edt_mail_address_quote_cust = Named_Edit(this, "Edt_mail_address_quote_cust", 50);
    medt_zip_quote_cust = Named_Edit(this, "medt_zip_quote_cust", 15);
    cbx_quote_cust_active = new QCheckBox(tr_("Active"), this);
    cbx_quote_cust_active->setObjectName(QStringLiteral("cbx_quote_cust_active"));
    edt_contact_person_code_cust = codeEdit(this, "edt_contact_person_code_cust");
    edt_contact_name_quote_cust = Named_Edit(this, "edt_contact_name_quote_cust", 50);
    QWidget* extra = makeContactDetails();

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
    // Kept in a panel of its own that fills one form row, so the four fields show and hide
    // together.
    entry->addRow(extra);
    return entry;
}

// The phones, fax and mail of a contact typed in, shown while no contact person is chosen.
QWidget* QuoteCustomersTab::makeContactDetails() {
    pnl_contact_person_additional_details = new QWidget(this);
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
    return extra;
}

void QuoteCustomersTab::makeButtons() {
    pnl_quote_cust_Reg_btns = Make_Named<QWidget>(this, "pnl_quote_cust_Reg_btns");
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
    pnl_set_winner_btn = Make_Named<QWidget>(this, "pnl_set_winner_btn");
    Btn_Set_winner = Make_Named_Button(pnl_set_winner_btn, "Btn_Set_winner", "Select As Winner");
    Btn_Set_winner->setToolTip(tr_("Click to Set this as the Winner aAnd To Create a Contract"));
    auto* wb = new QHBoxLayout(pnl_set_winner_btn);
    wb->setContentsMargins(0, 0, 0, 0);
    wb->addWidget(Btn_Set_winner);
    wb->addStretch(1);
    pnl_set_winner_btn->setVisible(false);
}

void QuoteCustomersTab::Ts_Quote_customersShow() {
    if (!f.Quotes_In_Show)
        return;
    const int quote = f.Current_Quote();
    // The previous quote's query is closed and cleared before the grid is built with the new quote
    // number as its filter.
    Qry_quote_cust->Close();
    Close_Tbl_Qry(*Qry_quote_cust);
    Build_View_Grid(DBG_quote_cust, pnl_cust_grid, f.Quote_Cust_View_TBL, {QString::number(quote)},
                    m_custModel, Qry_quote_cust);
    pnl_cust_top->setText(quoteTopCaption(quote));
    // Exactly one of the two button rows is visible, so while a winner is being chosen competitors
    // can't be added or their contacts opened from the buttons.
    pnl_set_winner_btn->setVisible(Set_quote_to_active);
    pnl_quote_cust_Reg_btns->setVisible(!Set_quote_to_active);
    Qry_quote_custAfterScroll();
}

// Shows the competitor of the current grid row. The grid only supplies QTC_CUST_NUM; the record
// itself is read again by quote and number, so a row that can no longer be loaded is treated like
// an empty list and leads to a new entry.
void QuoteCustomersTab::Qry_quote_custAfterScroll() {
    const int number = Qry_quote_cust->Active() && !Qry_quote_cust->IsEmpty()
                           ? int(Qry_quote_cust->FieldByName(str("QTC_CUST_NUM")).AsInteger())
                           : 0;
    const auto c = number > 0 ? Load_Quote_Competitor(f.Current_Quote(), number) : std::nullopt;
    if (!c) {
        // Set to 0 first, so that printing and winning find no stored competitor behind the blank
        // entry.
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

// Puts a record, stored or blank, into the entry. readCompetitor has to cover the same members:
// one shown here but not read back would go into the next update with its default value.
void QuoteCustomersTab::fillCompetitor(const QuoteCompetitor& c) {
    const auto code = [](int value) { return value == 0 ? QString() : QString::number(value); };
    Edt_cust_code_quote_cust->setText(code(c.code));
    edt_cust_name_quote_cust->setText(c.name);
    // A code above 0 is a registered customer whose name comes from its account, so only a
    // prospect's name can be typed.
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

// Reads all fields whether or not they are visible, so phone, fax and mail go along even while the
// contact details are hidden.
QuoteCompetitor QuoteCustomersTab::readCompetitor() const {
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

// Dropping the focus policy as well makes Tab and the mouse pass over a locked name; read-only
// alone would still take the focus.
void QuoteCustomersTab::setCompetitorNameLocked(bool locked) {
    edt_cust_name_quote_cust->setReadOnly(locked);
    edt_cust_name_quote_cust->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void QuoteCustomersTab::btn_new_quote_custClick() {
    Do_Clear_Quote_cust_Details();
}

// Starts a new entry by way of a default record with only the state preset. Quote_cust_num_public
// is left alone: after New on competitor 3 it is still 3, and it is new_line_quote_cust that makes
// the save pass 0.
void QuoteCustomersTab::Do_Clear_Quote_cust_Details() {
    QuoteCompetitor empty;
    empty.mailState = Default_Quote_State();
    fillCompetitor(empty);
    lbl_quote_cust_num->clear();
    new_line_quote_cust = true;
    Btn_add_quote_cust->setText(tr_("Add"));
    Edt_cust_code_quote_cust->setFocus();
}

void QuoteCustomersTab::Btn_add_quote_custClick() {
    const int quote = f.Current_Quote();
    if (quote <= 0)
        return; // no quote to compete for
    // Number 0 asks for a new competitor, any other updates that one. The result is the number it
    // was stored under, or 0 for a refusal: a new entry sends 0 and may get back 4, after which
    // the entry is on 4 and the next save sends 4.
    const CompetitorSave r =
        Save_Quote_Competitor(quote, new_line_quote_cust ? 0 : Quote_cust_num_public, readCompetitor());
    if (r.number == 0) {
        Show_Msg(Translate_Word(r.refusal));
        return;
    }
    Quote_cust_num_public = r.number;
    // The key values stand in the order of the field names, quote and then competitor number, to
    // put the grid back on the saved row.
    Reopen_On(DBG_quote_cust, Qry_quote_cust, str("QTC_ID;QTC_CUST_NUM"), {quote, r.number});
    Qry_quote_custAfterScroll();
}

void QuoteCustomersTab::Edt_cust_code_quote_custEnter() {
    prev_quote_cust_code = Edt_cust_code_quote_cust->text();
}

void QuoteCustomersTab::Edt_cust_code_quote_custDblClick() {
    const OpenedForm o = Open_Form(
        str("TFRM_SELECT_ACCOUNT"),
        {{str("Obj_TYPE"), 1}, {str("Locate_Account"), Field_Number(Edt_cust_code_quote_cust->text())}}, true,
        m_owner);
    const int chosen = o.fields.value(str("Locate_Account")).toInt();
    // Accepted alone isn't enough; a code has to come back too. The exit handler is called by hand
    // because setText does not make the field lose focus, and its answer says whether the customer
    // was found and the cursor may move on.
    if (o.available && o.result == QDialog::Accepted && chosen > 0) {
        Edt_cust_code_quote_cust->setText(QString::number(chosen));
        if (Edt_cust_code_quote_custExit())
            CMBX_mail_state_quote_cust->setFocus();
    } else {
        // Without a choice the code is emptied, which makes the entry a prospect's. The exit
        // handler does the rest when the field is left: with "120" noted on entering and empty
        // text now, it clears the contact and frees the name.
        Edt_cust_code_quote_cust->clear();
        Edt_cust_code_quote_cust->setFocus();
    }
}

// Returns false only when a code was given and no customer has it, in which case the cursor is
// sent back to the field. A known customer's name, state and address replace those in the entry
// each time the field is left, including changes typed by hand, even if the code is the same.
bool QuoteCustomersTab::Edt_cust_code_quote_custExit() {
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
    // A contact person belongs to the customer, so a changed code drops it. Texts are compared,
    // not numbers, so going from 12 to 012 counts as a change. A prospect's name is unlocked but
    // keeps the text it had.
    if (Edt_cust_code_quote_cust->text() != prev_quote_cust_code) {
        edt_contact_person_code_cust->clear();
        edt_contact_name_quote_cust->clear();
        if (code == 0)
            setCompetitorNameLocked(false);
    }
    return true;
}

void QuoteCustomersTab::edt_contact_person_code_custDblClick() {
    // The entry must stand on a stored row, because a prospect's persons are looked up under the
    // quote and the competitor number, and a new entry has no number yet.
    if (new_line_quote_cust || !Qry_quote_cust->Active() || Qry_quote_cust->IsEmpty()) {
        Show_Msg(tr_("Contact person can be "));
        return;
    }
    const int quote = f.Current_Quote();
    const int code = Field_Number(Edt_cust_code_quote_cust->text());
    const QString name = edt_cust_name_quote_cust->text();
    FormFields presets{{str("From_Select"), true}};
    // For a prospect SITE_CODE carries the competitor number: competitor 2 of quote 500 opens with
    // QUOTE_ID 500 and SITE_CODE 2. A registered customer 77 opens with CUST_CODE 77 and SITE_CODE
    // 0.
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
    const OpenedForm o = Open_Form(str("TFrm_Contact_Persons"), presets, true, m_owner);
    if (o.available && o.fields.value(str("Is_Button_Ok")).toBool()) {
        edt_contact_person_code_cust->setText(o.fields.value(str("Person_Code")).toString());
        edt_contact_name_quote_cust->setText(o.fields.value(str("Person_Name")).toString());
        edt_contact_person_code_custExit();
    }
}

void QuoteCustomersTab::edt_contact_person_code_custExit() {
    pnl_contact_person_additional_details->setVisible(Field_Number(edt_contact_person_code_cust->text()) <=
                                                      0);
}

// The quote the contact screens open for; a revised quote answers with its newer number instead.
std::optional<QuoteParty> QuoteCustomersTab::contactParty(int quote) {
    // Both a quote that can't be loaded and a revised one give no party, so the callers simply
    // stop; only the revised one is explained with a message here.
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
void QuoteCustomersTab::openContacts(const char* className, const QuoteParty& party, FormFields presets,
                                     const char* wonField, const char* statusField) {
    // Noted before the screen opens, so that quoteChanged names the quote it was opened for even
    // if the current one has moved.
    const int quote = f.Current_Quote();
    if (party.custCode >= 1) {
        presets.insert(str("CUST_CODE"), party.custCode);
        presets.insert(str("SITE_CODE"), party.siteCode);
    }
    const OpenedForm o = Open_Form(QLatin1String(className), presets, true, m_owner);
    // The two screens name their results differently, hence the field names passed in. The win is
    // handled before quoteChanged goes out, so whatever listens finds the outcome already
    // recorded.
    if (o.available && o.fields.value(QLatin1String(wonField)).toBool())
        contactWon(o.fields.value(QLatin1String(statusField)).toInt());
    emit quoteChanged(quote);
}

void QuoteCustomersTab::Bt_Contact_PersonsClick() {
    const int quote = f.Current_Quote();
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

void QuoteCustomersTab::Bt_ContactsClick() {
    const int quote = f.Current_Quote();
    const auto party = contactParty(quote);
    if (!party)
        return;
    const QString caption = tr_("Quote: ") + QString::number(quote) + tr_("; Customer: ") +
                            (party->custCode >= 1 ? QString::number(party->custCode) + QLatin1Char(',') +
                                                        party->custName + Quote_Site_Caption(*party)
                                                  : party->custName);
    // Preset and result names have to match the properties of TFrm_Contacts. CONTACT_TYPE 1 makes
    // that dialog close itself once a contact has brought the quote to an active status.
    openContacts("TFrm_Contacts", *party,
                 {{str("REFERENCE_ID"), quote}, {str("CONTACT_TYPE"), 1}, {str("Pn_Top"), caption}},
                 "Active_value", "Next_Status");
}

// A contact entered for the quote moved it to a won status: the quote's own customer wins.
void QuoteCustomersTab::contactWon(int status) {
    // Loaded again, because the contact just entered may have changed the quote since contactParty
    // read it. The outcome below isn't checked: openContacts announces the quote either way.
    const auto party = Load_Quote_Party(f.Current_Quote());
    if (!party)
        return;
    Create_Contract_From_Quote(Quote_Winner_Account(party->custCode, party->custName), status);
}

void QuoteCustomersTab::Btn_PrintClick() {
    Print_Quote_Form(f.Qt_Id_public, Quote_cust_num_public);
}

void QuoteCustomersTab::Btn_Set_winnerClick() {
    const int quote = f.Current_Quote();
    // Without a stored competitor there is nobody to win (and no name to make an account of).
    const auto c =
        Quote_cust_num_public > 0 ? Load_Quote_Competitor(quote, Quote_cust_num_public) : std::nullopt;
    if (!c)
        return;
    // The winner's account is settled before the contract editor opens, because it is one of the
    // editor's presets. quoteWon goes out only after both the contract and the win are stored; a
    // cancelled editor or a failed record ends here.
    if (!Create_Contract_From_Quote(Quote_Winner_Account(c->code, c->name), next_status_global))
        return;
    emit quoteWon(quote);
}

// Opens the contract editor with the terms of the quote and records the win once a contract
// exists. True means both happened.
bool QuoteCustomersTab::Create_Contract_From_Quote(int customer, int status) {
    const int quote = f.Current_Quote();
    const auto h = Load_Quote_Header(quote);
    if (!h)
        return false;
    // The header's codes go through Field_Number to reach the editor as numbers. The contract is
    // proposed from today to the end of the current month: opened on 10 March, it runs from 10 to
    // 31 March.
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
                                        true, m_owner);
    const int contract = editor.fields.value(str("Last_New_Contract")).toInt();
    if (!editor.available || contract == 0)
        return false;
    try {
        // Has to come after the editor, since the win is stored with the new contract's number.
        Record_Quote_Win({quote, customer, status, Quote_cust_num_public, contract});
    } catch (const DbError& e) {
        // Rolled back by now: the quote is still open and no site was changed; the contract stays.
        Show_Msg(tr_("The Quote was not Won: ") + User_Error_Text(e));
        return false;
    }
    return true;
}

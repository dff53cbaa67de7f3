/*
 * Fills, checks and hands over the site side of an order: site, destination, city, mirror site,
 * distances, contact, contract and price. Leaving a code edit runs its exit step, which reads the
 * stored row, fills the edits and locks or opens them. The COR_ members hold the numbers and
 * contracts settled so far, which may differ from the texts in the edits. Signals pass on what a
 * loaded site means for other parts of the form. setup must run first, since the steps work
 * through the pointers it stores. The save takes its data through fillOrderRow and
 * newMastersInput.
 */
#include "orders/forms/cus_order/site.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/parts.h"

#include "core/app/app_load.h"
#include "core/dispatch/trip_times.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/orders/order_rows.h"
#include "core/runtime/guard.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "customers/accounts/walkin.h"
#include "customers/rows/site_rows.h"
#include "customers/sites/site_distance.h"
#include "engines/pricing/item_price.h"
#include "orders/entry/order_customer.h"
#include "orders/entry/order_save.h"
#include "orders/forms/value_picker.h"
#include "orders/rows/order_record.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"
#include "ui_contract.h"
#include "ui_site.h"

#include <QDialog>
#include <QEvent>

namespace {

// Value table numbers. kStates goes straight into the TABLEID condition on XQVALUES; the others
// are passed to the value helpers.
constexpr int kTaxCodes = 2, kStates = 3, kNamedDistances = 3211, kSiteStatuses = 3210;

// The contracts every customer may order under (a customer not chosen yet).
QStringList generalContractsSql() {
    return {QStringLiteral("Select CTR_NUMBER as CODE,CTR_DESCRIPTION as CONTRACT from ") +
            Contract_Row_Shape().table() + QStringLiteral("  WHERE CTR_CUSTOMER = 0 ")};
}

} // namespace

// The panel wires no handlers itself: CusOrderSite::setup borrows its ui and connects the contract
// edit there.
CusOrderContract::CusOrderContract(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::CusOrderContract>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

CusOrderContract::~CusOrderContract() = default;

CusOrderSite::CusOrderSite(QWidget* parent) : QGroupBox(parent), ui(std::make_unique<Ui::CusOrderSite>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

CusOrderSite::~CusOrderSite() = default;

// Keeps the addresses of the state, the contract panel, the customer and the dispatch without
// owning them, so they must outlive the use of this group. The handlers are connected last because
// they work through these pointers.
void CusOrderSite::setup(const CusOrderState& state, CusOrderContract* contract, QDialog* owner,
                         const CusOrderCustomer& customer, const CusOrderDispatch& dispatch,
                         std::function<DateTime()> orderStart) {
    f = &state;
    m_contract = contract;
    // Borrowed from the contract panel, which stays its owner; the pointer is good only as long as
    // that panel lives.
    ctr = contract->ui.get();
    m_owner = owner;
    m_customer = &customer;
    m_dispatch = &dispatch;
    m_orderStart = std::move(orderStart);
    BLOCK_MODIFY_CONTRACT = ini::general::blockModifyContract();
    // The fragment starts with AND, so the select it extends must already have a WHERE clause. The
    // same holds for the other pickers' fragments.
    ctr->Select_Contract->Loc_Sql = QStringLiteral(" AND CTR_NUMBER=");
    ctr->Select_Contract->Sel_Code_FNAME = QStringLiteral("CODE");
    ctr->Select_Contract->Sel_Desc_FNAME = QStringLiteral("CONTRACT");
    // Account 0 until a customer is known; listCustomerSites then puts in the list for the
    // account.
    ctr->Select_Contract->Sel_Sql = contractPickSql(0);
    setupPickers();
    connectHandlers();
}

void CusOrderSite::setupPickers() {
    pickList(ui->Select_Site, sitePickSql(0, 0), QStringLiteral(" AND SITE_NUMBER="), "CODE", "SITE");
    // No select yet, because destinations belong to one account and site. listDestinations,
    // Load_Site_Data or select_destEnter supply it once both are known.
    pickList(ui->select_dest, QString(), QStringLiteral(" AND DEST_NUMBER="), "CODE", "DESTINATION");
    pickList(ui->Sel_CITY_CODE, Walkin_City_Sql(-1), QStringLiteral(" AND LINEID="), "CODE", "CITY");
    // Mirror sites are the site rows stored under branch 0 and account 0, the same key
    // translateMirror reads. The select is also kept in a member as the base that
    // Slct_Miror_siteEnter narrows by city.
    slct_mirror_site_sel_sql = {QStringLiteral("Select SITE_NUMBER as CODE,SITE_DESCRIPTION as SITE FROM ") +
                                Site_Row_Shape().table() +
                                QStringLiteral(" WHERE SITE_ACC_BRANCH=0 AND SITE_ACCOUNT_NO=0")};
    pickList(ui->Slct_Miror_site, slct_mirror_site_sel_sql.first(), QStringLiteral(" AND SITE_NUMBER="),
             "CODE", "SITE");
    // Projects share the site table: they are the rows under branch -1 with a zone above 0.
    pickList(ui->slct_project,
             QStringLiteral("Select SITE_NUMBER as CODE,SITE_DESCRIPTION as PROJECT FROM ") +
                 Site_Row_Shape().table() + QStringLiteral(" WHERE SITE_ACC_BRANCH=-1 AND SITE_ZONE > 0"),
             QStringLiteral(" AND SITE_NUMBER="), "CODE", "PROJECT");
    Value_Picker(ui->edt_Default_dist_cust, ui->edt_Default_dist_cust_lbl, kNamedDistances);
    Value_Picker(ui->Slct_Vat_code, nullptr, kTaxCodes);
    // The select and both field names have to be in place before Prepare_for_selection is called
    // on the combo.
    ui->CBSLCT_STATE->Sel_Sql = {
        QStringLiteral("Select LINEID as CODE,DESCRIPTION from XQVALUES where TABLEID=") +
        QString::number(kStates)};
    ui->CBSLCT_STATE->Sel_Code_FNAME = QStringLiteral("CODE");
    ui->CBSLCT_STATE->Sel_Desc_FNAME = QStringLiteral("DESCRIPTION");
    ui->CBSLCT_STATE->Prepare_for_selection(ui->CBSLCT_STATE);
}

void CusOrderSite::connectHandlers() {
    // The handler keeps the step's name as a bare pointer, so callers must pass string literals,
    // which live as long as the program.
    const auto onExit = [](TSlctAdo* e, const char* where, std::function<void()> step) {
        e->OnExit = [where, step](QObject*) { guarded(where, step); };
    };
    const auto onEnter = [](TSlctAdo* e, const char* where, std::function<void()> step) {
        e->OnEnter = [where, step](QObject*) { guarded(where, step); };
    };
    // The contact edit's double click is caught through eventFilter, while the code edits have an
    // OnDblClick of their own.
    ui->edt_contact_person->installEventFilter(this);
    for (QLineEdit* e : {ui->edt_contact_person, ui->edt_phone_no_1, ui->Edt_phone_no_2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires when code sets a text, so filling these edits resets the
            // contact code to 0. Whoever fills them has to set cor_contact_person_code afterwards.
            guarded("Tfrm_Cus_Order.edt_contact_personChange", [this] { edt_contact_personChange(); });
        });
    onExit(ui->Select_Site, "Tfrm_Cus_Order.Select_SiteExit", [this] { Select_SiteExit(); });
    onExit(ui->select_dest, "Tfrm_Cus_Order.select_destExit", [this] { select_destExit(); });
    onEnter(ui->select_dest, "Tfrm_Cus_Order.select_destEnter", [this] { select_destEnter(); });
    onExit(ui->slct_project, "Tfrm_Cus_Order.slct_projectExit", [this] { slct_projectExit(); });
    onExit(ctr->Select_Contract, "Tfrm_Cus_Order.Select_ContractExit", [this] { Select_ContractExit(); });
    onEnter(ui->Sel_CITY_CODE, "Tfrm_Cus_Order.Sel_CITY_CODEEnter", [this] { Sel_CITY_CODEEnter(); });
    onExit(ui->Sel_CITY_CODE, "Tfrm_Cus_Order.Sel_CITY_CODEExit", [this] { Sel_CITY_CODEExit(); });
    onEnter(ui->Slct_Miror_site, "Tfrm_Cus_Order.Slct_Miror_siteEnter", [this] { Slct_Miror_siteEnter(); });
    onExit(ui->Slct_Miror_site, "Tfrm_Cus_Order.Slct_Miror_siteExit", [this] { Slct_Miror_siteExit(); });
    onExit(ui->edt_Default_dist_cust, "Tfrm_Cus_Order.edt_Default_dist_custExit",
           [this] { edt_Default_dist_custExit(); });
    // The tax code only needs translating, so it calls Do_Tran directly and has no step in this
    // class.
    ui->Slct_Vat_code->OnExit = [e = ui->Slct_Vat_code](QObject* sender) { e->Do_Tran(sender); };
    ui->Select_Site->OnChange = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_SiteChange", [this] { Select_SiteChange(); });
    };
    ui->Select_Site->OnDblClick = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_SiteDblClick", [this] { Select_SiteDblClick(); });
    };
    // Copies the handler assigned just above, so it must stay after it. Select_SiteDblClick finds
    // out from the focus which of the two edits was meant.
    ui->select_dest->OnDblClick = ui->Select_Site->OnDblClick;
    for (TSlctAdo* e : {ctr->Select_Contract, ui->Slct_Miror_site, ui->edt_Default_dist_cust,
                        ui->Slct_Vat_code, ui->slct_project, ui->Sel_CITY_CODE})
        e->OnDblClick = [e](QObject* sender) { e->Do_Select(sender); };
    // editingFinished comes on Return as well as on leaving the edit, so the step can run while
    // the focus is still there.
    connect(ui->edt_site_desc, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.edt_site_descExit", [this] { edt_site_descExit(); }); });
    connect(ui->Edt_Max_load_size, &QLineEdit::editingFinished, this,
            [this] { guarded("Tfrm_Cus_Order.Edt_Max_load_sizeExit", [this] { Edt_Max_load_sizeExit(); }); });
}

// A double click on the contact: the customer's (and site's) contact persons to choose from.
bool CusOrderSite::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == ui->edt_contact_person)
        guarded("Tfrm_Cus_Order.edt_contact_personDblClick", [this] { edt_contact_personDblClick(); });
    // The event goes on to the base class and is not swallowed, so the edit still handles its own
    // double click.
    return QGroupBox::eventFilter(watched, event);
}

// A snapshot of what stands in the edits now. Codes that are no number read as 0, while trip time,
// maximum load and price stay text for the caller to judge. The site is the one typed, not
// COR_SITE_number, which fillOrderRow uses.
CusOrderSite::Entry CusOrderSite::entry() const {
    Entry e;
    e.site = intOr(ui->Select_Site->text(), 0);
    e.siteEnabled = ui->Select_Site->isEnabled();
    e.siteDescription = ui->edt_site_desc->text();
    e.destination = intOr(ui->select_dest->text(), 0);
    e.destDescription = ui->edt_dest_desc->text();
    e.mirror = intOr(ui->Slct_Miror_site->text(), 0);
    e.tripTime = ui->Edt_Default_Trip_Time->text();
    e.maxLoad = ui->Edt_Max_load_size->text();
    e.contact = ui->edt_contact_person->text();
    e.phone1 = ui->edt_phone_no_1->text();
    e.phone2 = ui->Edt_phone_no_2->text();
    e.contract = intOr(ctr->Select_Contract->text(), 0);
    e.price = ctr->Edt_price->text();
    return e;
}

void CusOrderSite::focus(Field field) const {
    switch (field) {
    case Field::Site:
        ui->Select_Site->setFocus();
        break;
    case Field::Contract:
        ctr->Select_Contract->setFocus();
        break;
    case Field::Price:
        ctr->Edt_price->setFocus();
        break;
    }
}

// Covers the fields a stored site or destination fills. The site and destination codes, their
// descriptions and the contact are left out, because callers switch those separately: a new site,
// for instance, needs its description open. The state combo is handled apart, through its focus
// policy and enabled flag.
void CusOrderSite::setSiteFieldsEditable(bool editable) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->ed_address, ui->Sel_CITY_CODE, ui->Ed_city_Name, ui->Slct_Miror_site,
             ui->edt_Default_dist_cust, ui->Slct_Vat_code, ui->ed_zip, ui->slct_project,
             ui->Edt_Default_Trip_Time, ui->edt_actual_dist, ui->memo_dirving_directions})
        setEditable(w, editable);
    ui->CBSLCT_STATE->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    ui->CBSLCT_STATE->setEnabled(editable);
}

// ------------------------------------------------------------------------------------------------
// What the customer's steps mean for the site group

void CusOrderSite::followNoCustomer() {
    showNoCustomer();
    setSiteFieldsEditable(true);
}

// A walk-in customer that was found can pick among stored sites and still change the fields; one
// that was not found loses the site codes and gets the description to type in.
void CusOrderSite::followWalkinLookup(bool found) {
    found ? chooseStoredSite(true) : dropWalkinSite();
}

// Lists the destinations of one regular customer's site; DEST_WALKIN_NUM=0 keeps those of walk-in
// customers out.
void CusOrderSite::listDestinations(int account, int site) {
    ui->select_dest->Sel_Sql = {
        QStringLiteral(
            " Select DEST_NUMBER as CODE,DEST_DESCRIPTION as DESTINATION FROM XQ_SITE_DESTINATIONS  "
            "WHERE DEST_WALKIN_NUM=0 AND DEST_ACCOUNT_NUM =") +
        QString::number(account) + QStringLiteral(" and DEST_SITE_NUM = ") + QString::number(site)};
}

// Without a customer a site or destination number means nothing, so both codes are emptied and
// can't take the focus, while the descriptions stay open for typing. typeNewSite gives the focus
// back.
void CusOrderSite::showNoCustomer() {
    for (QLineEdit* code :
         {static_cast<QLineEdit*>(ui->Select_Site), static_cast<QLineEdit*>(ui->select_dest)}) {
        code->setFocusPolicy(Qt::NoFocus);
        code->clear();
    }
    for (QLineEdit* desc : {ui->edt_site_desc, ui->edt_dest_desc})
        setEditable(desc, true);
}

// The customer's contract becomes the default only while no site code is entered; with a site, the
// contract Load_Site_Data read from its row is kept. Set_Default_Contract then works out the
// contract to show.
void CusOrderSite::takeCustomerContract() {
    if (intOr(ui->Select_Site->text(), 0) == 0)
        COR_site_contract = m_customer->defaultContract();
    Set_Default_Contract();
}

// Points the site and contract pickers at one customer. For a regular customer the status filter
// is added: with statuses 1 and 4 active the select ends in " AND  ( SITE_STATUS = 1 or
// SITE_STATUS = 4)". loadActiveStatuses must have run before, since an empty filter lists sites of
// every status.
void CusOrderSite::listCustomerSites(int walkinBranch, int account) {
    const bool activeOnly = m_customer->regular();
    ui->Select_Site->Sel_Sql = {sitePickSql(walkinBranch, account) +
                                (!activeOnly || Active_site_status_sql.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" AND ") + Active_site_status_sql)};
    ctr->Select_Contract->Sel_Sql = contractPickSql(account);
}

void CusOrderSite::lockDestination() {
    setEditable(ui->select_dest, false);
    setEditable(ui->edt_dest_desc, false);
}

// The description is locked because it comes from the stored site. fieldsEditable decides about
// the address and the other site fields: open after a walk-in lookup, closed when an existing
// order's code is cleared.
void CusOrderSite::chooseStoredSite(bool fieldsEditable) {
    setEditable(ui->Select_Site, true);
    setSiteFieldsEditable(fieldsEditable);
    setEditable(ui->edt_site_desc, false);
}

// Closes the site code and empties both codes, but leaves the address fields as they are, unlike
// typeNewWalkinSite, which opens them and presets the state.
void CusOrderSite::dropWalkinSite() {
    setEditable(ui->Select_Site, false);
    setEditable(ui->edt_site_desc, true);
    ui->Select_Site->clear();
    ui->select_dest->clear();
}

void CusOrderSite::typeNewWalkinSite() {
    setEditable(ui->Select_Site, false);
    setEditable(ui->edt_site_desc, true);
    setSiteFieldsEditable(true);
    ui->CBSLCT_STATE->set_int_val(ini::general::defCstateCode());
}

// Takes back the NoFocus that showNoCustomer put on both codes and opens both descriptions.
void CusOrderSite::typeNewSite() {
    for (QWidget* w : {static_cast<QWidget*>(ui->Select_Site), static_cast<QWidget*>(ui->select_dest)})
        w->setFocusPolicy(Qt::StrongFocus);
    setEditable(ui->edt_site_desc, true);
    setEditable(ui->edt_dest_desc, true);
}

// Decides how a site can be entered once the customer's code is cleared. A regular customer types
// or picks freely. A walk-in has no destination; on a new order the site is typed in, on an
// existing one it is picked from the stored sites with its fields closed.
void CusOrderSite::takeClearedCode() {
    if (!m_customer->walkin()) {
        typeNewSite();
    } else {
        lockDestination();
        if (f->New_Order)
            typeNewWalkinSite();
        else
            chooseStoredSite(false);
    }
    clearSiteCodes();
}

// Empties the two texts only; COR_SITE_number and COR_DEST_NUMBER keep their values.
void CusOrderSite::clearSiteCodes() {
    ui->Select_Site->clear();
    ui->select_dest->clear();
}

void CusOrderSite::openSiteCodes() {
    setEditable(ui->Select_Site, true);
    setEditable(ui->select_dest, true);
}

// A code of "0" counts as no site, just as an empty edit does, because the steps read both as 0.
void CusOrderSite::resetSiteCodes() {
    ui->select_dest->setText(QStringLiteral("0"));
    ui->Select_Site->setText(QStringLiteral("0"));
    ui->edt_site_desc->clear();
    ui->edt_dest_desc->clear();
}

// ------------------------------------------------------------------------------------------------
// The site group's steps

void CusOrderSite::Set_Default_Contract() {
    // In the head office application the default does not come from the site. It is the order's
    // own contract, or, once Select_ContractExit has set the flag, whatever stands in the contract
    // edit.
    if (Is_Head_Office_App())
        COR_site_contract =
            Flag_Force_Contract_Change ? intOr(ctr->Select_Contract->text(), 0) : COR_CONTRACT;
    // With In_Show set on an order created like another one, the default found above replaces the
    // contract the order came with, so the two no longer differ.
    if (f->In_Show && f->create_like_option != 0)
        COR_CONTRACT = COR_site_contract;
    // The order's own contract (typed over the default, or stored with it) is the one shown, priced
    // and saved; without one the site's or the customer's stands in as the default.
    COR_CALC_CONTRACT = COR_CONTRACT > 0 ? COR_CONTRACT : COR_site_contract;
    ctr->Select_Contract->setText(QString::number(COR_CALC_CONTRACT));
    // The comparison is by value. With order contract 0 and site contract 7, contract 7 is shown
    // as "(Default)"; with 12 and 7, 12 is shown without the mark; with 7 and 7 the mark appears
    // although the order has a contract of its own.
    if (COR_CALC_CONTRACT == COR_site_contract)
        ctr->lbl_default_contract->setText(QStringLiteral("(") + Translated_Caption("Default") +
                                           QStringLiteral(")"));
    else
        ctr->lbl_default_contract->clear();
    ctr->Select_Contract->Do_Tran(ctr->Select_Contract);
}

// Only warns: the text stays as typed and the focus is not pulled back.
void CusOrderSite::Edt_Max_load_sizeExit() {
    const QString text = ui->Edt_Max_load_size->text().trimmed();
    double value = 0;
    // Empty means no maximum; the save decides on the rest.
    if (!text.isEmpty() && (!parseNumber(text, value) || value < 0))
        Show_Msg(Translated_Caption("Not a Valid Number"));
}

void CusOrderSite::edt_contact_personDblClick() {
    if (m_customer->code() <= 0)
        return;
    // The contact form opens with the customer, and with the site if one is entered, in its top
    // line.
    const int site = intOr(ui->Select_Site->text(), 0);
    QString top = Translated_Caption("Customer") + QStringLiteral(" : ") + m_customer->codeText() +
                  QLatin1Char(',') + m_customer->name();
    if (site > 0)
        top += QLatin1Char(',') + Translated_Caption("Site") + QStringLiteral(" : ") + QString::number(site) +
               QLatin1Char(',') + ui->edt_site_desc->text();
    // The field list works both ways: the values go in, and the form's answers are read back under
    // the same names. Is_Button_Ok starts as false, so closing the form without a choice leaves
    // the contact untouched. CUST_CODE carries the kind of customer in its sign: walk-in 25 goes
    // in as -25, regular account 25 as 25.
    const OpenedForm persons =
        Open_Form(QStringLiteral("TFrm_Contact_Persons"),
                  {{QStringLiteral("From_Select"), true},
                   {QStringLiteral("CUST_CODE"),
                    m_customer->walkin() ? -m_customer->walkinCustomer() : m_customer->account()},
                   {QStringLiteral("SITE_CODE"), site},
                   {QStringLiteral("Pn_Top"), top},
                   {QStringLiteral("Is_Button_Ok"), false},
                   {QStringLiteral("Person_Code"), 0},
                   {QStringLiteral("Person_Name"), QString()},
                   {QStringLiteral("Person_phone1"), QString()},
                   {QStringLiteral("Person_phone2"), QString()}},
                  true, m_owner);
    if (!persons.available || !persons.fields.value(QStringLiteral("Is_Button_Ok")).toBool())
        return;
    ui->edt_contact_person->setText(persons.fields.value(QStringLiteral("Person_Name")).toString());
    ui->edt_phone_no_1->setText(persons.fields.value(QStringLiteral("Person_phone1")).toString());
    ui->Edt_phone_no_2->setText(persons.fields.value(QStringLiteral("Person_phone2")).toString());
    // Set after the texts, whose change marks a typed contact.
    cor_contact_person_code = site > 0 ? persons.fields.value(QStringLiteral("Person_Code")).toInt() : 0;
}

// The contact code has three ranges here. Below 0 means no contact yet, so Load_Site_Data looks
// for the site's own; 0 is a contact typed by hand and above 0 one that was found, and
// Load_Site_Data replaces neither.
void CusOrderSite::edt_contact_personChange() {
    cor_contact_person_code = 0;
}

// Unchanged keeps whatever an earlier call set. Locked also empties the contract and price texts,
// so anything that fills them has to come later: Select_SiteExit calls Set_Default_Contract after
// Load_Site_Data, and load sets the price after it.
void CusOrderSite::applyContractRights(ContractRights rights) {
    switch (rights) {
    case ContractRights::Editable:
        setEditable(ctr->Select_Contract, true);
        setEditable(ctr->Edt_price, true);
        m_contract->setEnabled(true);
        break;
    case ContractRights::Unchanged:
        break;
    case ContractRights::Locked:
        setEditable(ctr->Select_Contract, false);
        setEditable(ctr->Edt_price, false);
        m_contract->setEnabled(false);
        ctr->Select_Contract->clear();
        ctr->Edt_price->clear();
        break;
    }
}

// With a code, the city's current name is shown, and the name stored on the row only if the city
// can't be read. Without a code, the stored name is all there is.
void CusOrderSite::showCity(int code, const QString& storedName) {
    if (code <= 0) {
        ui->Sel_CITY_CODE->clear();
        ui->Ed_city_Name->setText(storedName);
        return;
    }
    ui->Sel_CITY_CODE->setText(QString::number(code));
    const auto city = Read_City(code);
    ui->Ed_city_Name->setText(city ? city->name : storedName);
}

// Tells whether the mirror edit holds the number of a stored mirror site; it changes nothing. Its
// result drives distancesShown, so the mirror text must be set before the call.
bool CusOrderSite::translateMirror() {
    const int mirror = intOr(ui->Slct_Miror_site->text(), 0);
    return mirror > 0 && Read_Site({0, 0, mirror}).has_value();
}

// Returns 0 for a loaded site, 1 for a loaded site whose status is not active, and 10 when no row
// exists; callers test for a result above 9. When no row is found the edits keep their contents
// and only COR_SITE_number goes to 0.
int CusOrderSite::Load_Site_Data(int walkin, int account, int site) {
    const auto row = Read_Site({walkin, account, site});
    if (!row) {
        COR_SITE_number = 0;
        emit directionsShown(false);
        return 10;
    }
    emit directionsShown(true);
    // Set before the fields are filled because Refresh_Site_Distance, called further down, takes
    // the site from this member.
    COR_SITE_number = site;
    ui->edt_site_desc->setText(row->description);
    ui->ed_address->setText(row->address);
    ui->ed_zip->setText(row->zip);
    ui->Slct_Miror_site->setText(numberOrEmpty(row->mirror));
    ui->Slct_Vat_code->setText(numberOrEmpty(row->vatCode));
    ui->Slct_Vat_code->Do_Tran(ui->Slct_Vat_code);
    ui->CBSLCT_STATE->set_int_val(row->stateCode);
    showCity(row->cityCode, row->cityName);
    site_default_dist_code = int(row->defaultDistCust);
    ui->edt_Default_dist_cust->setText(QString::number(site_default_dist_code));
    // Setting the text does not count as leaving the edit, so the exit step is run by hand to
    // translate the code and update its label.
    edt_Default_dist_custExit();
    ui->slct_project->setText(numberOrEmpty(row->project));
    emit distancesShown(translateMirror());

    // A walk-in's site never has destinations of its own; a regular customer's when the site allows.
    const bool destinations = !m_customer->walkin() && row->allowsDestinations;
    if (destinations)
        ui->select_dest->Sel_Sql = {
            // The select is held in pieces that are joined without a separator, so each piece has
            // to bring its own spaces.
            QStringLiteral("Select DEST_NUMBER as CODE,DEST_DESCRIPTION as DESTINATION "),
            QStringLiteral(" FROM XQ_SITE_DESTINATIONS where DEST_WALKIN_NUM = 0"),
            QStringLiteral(" and DEST_ACCOUNT_NUM =  ") + QString::number(account) +
                QStringLiteral(" and DEST_SITE_NUM = ") + QString::number(site)};
    setEditable(ui->select_dest, destinations);
    setEditable(ui->edt_dest_desc, destinations);

    site_active = Site_Status_Active(row->status);
    // The site type decides which user group may change the contract and whether the order needs a
    // reference. must_enter_ref is kept for referenceRequired.
    const SiteTypeRules rules = Site_Type_Rules(row->type);
    Site_change_group = rules.changeGroup;
    must_enter_ref = rules.mustEnterRef;
    // May empty the contract edit. COR_site_contract, set next, is not shown until
    // Set_Default_Contract runs.
    applyContractRights(Contract_Rights(Is_User_In_Group(Site_change_group), BLOCK_MODIFY_CONTRACT,
                                        m_customer->contractModify()));
    COR_site_contract = row->contract;
    // Follows the read-only state that applyContractRights has just set, so it has to stay after
    // that call.
    ctr->Select_Contract->setFocusPolicy(ctr->Select_Contract->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    // With a plant known, the distance found for that plant replaces the customer distance taken
    // from the site row above.
    if (m_dispatch->requiredPlant() > 0)
        Refresh_Site_Distance();
    if (f->New_Order) {
        // The row holds hundredths: 1250 becomes 12.5. Only a new order takes the site's maximum
        // and agent; load sets the maximum stored with an existing order.
        cor_site_max_size = row->maxLoadSize / 100.0;
        ui->Edt_Max_load_size->setText(formatNumber(cor_site_max_size));
        emit agentFound(row->agent);
    }
    if (cor_contact_person_code < 0) {
        // Uses the sign convention of the contact form: a walk-in's number is passed as negative,
        // a regular account as it is.
        const auto contact = Read_Site_Contact(walkin > 0 ? -walkin : account, site);
        if (contact) {
            ui->edt_contact_person->setText(contact->name);
            ui->edt_phone_no_1->setText(contact->phone1);
            ui->Edt_phone_no_2->setText(contact->phone2);
        }
        // Must follow the texts, whose change has just reset the code to 0. 1 keeps the contact
        // when another site is loaded later; -1 lets the next site supply one.
        cor_contact_person_code = contact ? 1 : -1;
    }
    return site_active ? 0 : 1;
}

// Puts the destination's address, city, distance and mirror site over those of the site, so it
// must run after Load_Site_Data. Returns 0 when loaded and 10 when no row exists.
int CusOrderSite::Load_Dest_Data(int walkin, int account, int destination, int site) {
    // The key starts with the account and then the walk-in number, the reverse of the order
    // Read_Site takes.
    const auto row = Read_Destination({account, walkin, site, destination});
    if (!row) {
        COR_DEST_NUMBER = 0;
        return 10;
    }
    COR_DEST_NUMBER = destination;
    ui->ed_address->setText(row->address);
    ui->edt_dest_desc->setText(row->description);
    showCity(row->cityCode, row->cityName);
    site_default_dist_code = int(row->defaultDistCust);
    ui->edt_Default_dist_cust->setText(QString::number(site_default_dist_code));
    edt_Default_dist_custExit();
    ui->Slct_Miror_site->setText(numberOrEmpty(row->mirrorSite));
    emit distancesShown(translateMirror());
    cor_dest_max_size = row->maxLoadSize / 100.0;
    // Besides the text already shown, both maxima are passed in, so cor_dest_max_size is converted
    // from hundredths first: 800 becomes 8.
    ui->Edt_Max_load_size->setText(
        Load_Size_After_Destination(ui->Edt_Max_load_size->text(), cor_site_max_size, cor_dest_max_size));
    // Refresh_Site_Distance reads the destination from the edit and not from this method's
    // parameter, so callers set the text of select_dest before they call.
    if (m_dispatch->requiredPlant() > 0)
        Refresh_Site_Distance();
    return 0;
}

void CusOrderSite::setSiteFoundFields(bool found) {
    Q_UNUSED(found);
    // Focus and enabled state are derived from each edit's read-only flag, so setEditable has to
    // be called before this method.
    ui->edt_site_desc->setFocusPolicy(ui->edt_site_desc->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->select_dest), ui->edt_dest_desc}) {
        e->setEnabled(!e->isReadOnly());
        e->setFocusPolicy(e->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    }
}

// Three ways out. A stored site is loaded and its fields closed. An unknown code while In_Show is
// off only clears COR_SITE_number. Anything else, an empty code included, opens the fields for a
// new site.
void CusOrderSite::Select_SiteExit() {
    const int code = intOr(ui->Select_Site->text(), 0);
    const bool walkin = m_customer->walkin();
    if (code != 0) {
        // A negative code or a missing account is not looked up and counts as not found. The
        // walk-in number is part of the key only for a walk-in customer; otherwise it is 0.
        site_found =
            m_customer->account() > 0 && code > 0 &&
            Read_Site({walkin ? m_customer->walkinCustomer() : 0, m_customer->account(), code}).has_value();
        if (site_found) {
            emit directionsShown(true);
            if (f->New_Order) {
                try {
                    emit truckFeaturesFound(Site_Truck_Feature_Numbers(m_customer->walkinCustomer(),
                                                                       m_customer->account(), code));
                } catch (const DbError&) {
                    // The features are a preset only: the user ticks them by hand.
                }
            }
            COR_SITE_number = code;
            const int result =
                Load_Site_Data(walkin ? m_customer->walkinCustomer() : 0, m_customer->account(), code);
            // The row was found a moment ago, so a result above 9 means the second read no longer
            // found it.
            if (result > 9) {
                COR_SITE_number = 0;
                Show_Msg(Translated_Caption("Job Site not Found in DataBase"));
            } else {
                setEditable(ui->edt_site_desc, false);
                // Has to follow Load_Site_Data, which sets the site's contract and may have
                // emptied the contract edit. An inactive site is only reported below and stays
                // chosen.
                Set_Default_Contract();
                if (result == 1)
                    Show_Msg(Translated_Caption("Job Site not Active"));
            }
            setSiteFoundFields(true);
            setSiteFieldsEditable(false);
            setEditable(ui->edt_site_desc, false);
            return;
        }
        if (!f->In_Show) {
            COR_SITE_number = 0;
            return;
        }
    }
    // No site: a new one is typed in and created by the save.
    ui->select_dest->clear();
    setSiteFieldsEditable(true);
    setEditable(ui->edt_site_desc, true);
    ui->select_dest->setEnabled(false);
    ui->edt_dest_desc->setEnabled(false);
    // With no site to supply a contract, the customer's own is the default the next time
    // Set_Default_Contract runs. Without an account the picker offers the general contracts only.
    COR_site_contract = m_customer->defaultContract();
    if (m_customer->account() == 0)
        ctr->Select_Contract->Sel_Sql = generalContractsSql();
    ui->CBSLCT_STATE->set_int_val(ini::general::defCstateCode());
    COR_SITE_number = 0;
    emit directionsShown(false);
}

// Without an account the site is searched for across customers, and the choice brings its account
// along. With an account, the picker of the focused edit opens.
void CusOrderSite::Select_SiteDblClick() {
    if (!m_customer->walkin() && m_customer->account() <= 0) {
        COR_SITE_number = 0;
        const OpenedForm search = Open_Form(QStringLiteral("TFRM_SELECT_SITE"),
                                            {{QStringLiteral("Locate_Account"), m_customer->account()},
                                             {QStringLiteral("Locate_Site_num"), COR_SITE_number}},
                                            true, m_owner);
        const int account = search.fields.value(QStringLiteral("Locate_Account")).toInt();
        const int site = search.fields.value(QStringLiteral("Locate_Site_num")).toInt();
        if (!search.available || account <= 0 || site <= 0)
            return;
        // The account is announced before the site is filled in, because a site number only has a
        // meaning under its account.
        emit accountChosen(account);
        ui->Select_Site->setText(QString::number(site));
        return;
    }
    if (m_customer->account() > 0) {
        TSlctAdo* edit = ui->select_dest->hasFocus() ? ui->select_dest : ui->Select_Site;
        // A select of ten characters or fewer counts as none. That is the case after
        // select_destEnter has emptied it because no destination can be chosen.
        if (edit->Sel_Sql.join(QString()).trimmed().size() > 10)
            edit->Do_Select(edit);
    }
}

void CusOrderSite::Select_SiteChange() {
    // With In_Show set, a changed code no longer matches the description and destination next to
    // it, so they are emptied. While it is off, nothing is cleared here.
    if (!f->In_Show)
        return;
    ui->edt_site_desc->clear();
    ui->select_dest->clear();
    ui->edt_dest_desc->clear();
}

void CusOrderSite::edt_site_descExit() {
    // A new site has no row to take a type from, so the contract rights follow the type the
    // customer gives new sites. For a stored site, Load_Site_Data has already applied them.
    if (COR_SITE_number == 0)
        applyContractRights(Contract_Rights_Of_Type(m_customer->newSiteType(), BLOCK_MODIFY_CONTRACT,
                                                    m_customer->contractModify()));
}

// A read-only code passes the focus on to the description. Otherwise the list is rebuilt for the
// current account and site; DEST_NUMBER > 0 leaves out rows without a real number.
void CusOrderSite::select_destEnter() {
    if (ui->select_dest->isReadOnly()) {
        ui->edt_dest_desc->setFocus();
        return;
    }
    const int site = intOr(ui->Select_Site->text(), 0);
    if (!m_customer->walkin() && m_customer->account() > 0 && site > 0) {
        ui->edt_dest_desc->setEnabled(true);
        ui->edt_dest_desc->setFocusPolicy(Qt::StrongFocus);
        ui->select_dest->Sel_Sql = {
            QStringLiteral(
                " Select DEST_NUMBER as CODE,DEST_DESCRIPTION as DESTINATION FROM XQ_SITE_DESTINATIONS  "
                "WHERE DEST_WALKIN_NUM=0 AND DEST_ACCOUNT_NUM =") +
            QString::number(m_customer->account()) + QStringLiteral(" and DEST_SITE_NUM = ") +
            QString::number(site) + QStringLiteral(" and DEST_NUMBER > 0")};
    } else {
        // An empty select keeps Select_SiteDblClick from opening a list for a walk-in or for a
        // site not yet stored.
        ui->select_dest->Sel_Sql.clear();
        ui->edt_dest_desc->setEnabled(false);
    }
}

// A destination needs a regular customer with an account and a site number; without them the code
// is emptied. A known code is loaded and closes the fields, an unknown one opens them and moves
// the focus to the description.
void CusOrderSite::select_destExit() {
    if (ui->select_dest->isReadOnly()) {
        ui->select_dest->clear();
        return;
    }
    const int site = intOr(ui->Select_Site->text(), 0);
    if (m_customer->walkin() || site <= 0 || m_customer->account() <= 0) {
        ui->select_dest->clear();
        return;
    }
    ui->select_dest->setText(ui->select_dest->text().trimmed());
    const int code = intOr(ui->select_dest->text(), 0);
    if (code <= 0) {
        // A new destination, typed in and created by the save.
        setEditable(ui->edt_dest_desc, true);
        return;
    }
    // The walk-in part of the key is 0 because walk-in customers have already left this step
    // above.
    const auto row = Read_Destination({m_customer->account(), 0, site, code});
    dest_found = row.has_value();
    if (dest_found) {
        ui->edt_dest_desc->setText(row->description);
        setEditable(ui->edt_dest_desc, false);
        setSiteFieldsEditable(false);
        if (Load_Dest_Data(0, m_customer->account(), code, site) > 9 && f->In_Show)
            ui->select_dest->setFocus();
    } else {
        setEditable(ui->edt_dest_desc, true);
        setSiteFieldsEditable(true);
        ui->edt_dest_desc->setFocus();
    }
}

void CusOrderSite::slct_projectExit() {
    // A project serves as a template: its state, mirror site, city and address are copied into the
    // site's fields. A missing or unknown project leaves them alone.
    const int code = intOr(ui->slct_project->text(), 0);
    if (code <= 0)
        return;
    const auto project = Read_Project(code);
    if (!project)
        return;
    ui->CBSLCT_STATE->set_int_val(project->stateCode);
    ui->Slct_Miror_site->setText(numberOrEmpty(project->mirror));
    emit distancesShown(translateMirror());
    showCity(project->cityCode, project->cityName);
    // The name stored with the project wins over the city's current name, which showCity may just
    // have put there.
    ui->Ed_city_Name->setText(project->cityName);
    ui->ed_address->setText(project->address);
    ui->ed_zip->setText(project->zip);
}

void CusOrderSite::Select_ContractExit() {
    const int code = intOr(ctr->Select_Contract->text(), 0);
    // An empty or zero code drops the order's own contract, so the default stands in again. A code
    // counts as the order's own only if the user edited it, because setText resets the modified
    // flag. Passing through a shown default 7 leaves COR_CONTRACT at 0; typing a valid 12 makes it
    // 12; a code that doesn't translate leaves it as it was.
    if (code <= 0)
        COR_CONTRACT = 0;
    else if (ctr->Select_Contract->isModified() && ctr->Select_Contract->Do_Tran(ctr->Select_Contract))
        COR_CONTRACT = code;
    if (code > 0)
        ctr->lbl_default_contract->clear();
    // Set before the call because Set_Default_Contract reads the flag in the head office
    // application.
    Flag_Force_Contract_Change = true;
    Set_Default_Contract();
}

void CusOrderSite::btn_site_infoClick() {
    // Works from the stored site's number, so nothing opens for a site that is still being typed
    // in.
    if (COR_SITE_number <= 0)
        return;
    const bool walkin = m_customer->walkin() && m_customer->walkinCustomer() > 0;
    QWidget* form = Create_Form(QStringLiteral("TFRM_SITES"),
                                {{QStringLiteral("Walkin_Cust"), walkin ? m_customer->walkinCustomer() : 0},
                                 {QStringLiteral("Site_Acc"), m_customer->account()},
                                 {QStringLiteral("site_number"), COR_SITE_number},
                                 {QStringLiteral("Site_Acc_NAME"), m_customer->name()},
                                 {QStringLiteral("Free_On_Close"), true}},
                                m_owner);
    // Only a dialog can be shown modally. Any other form is deleted here, since this method owns
    // what Create_Form returned; deleting null does nothing.
    auto* dialog = qobject_cast<QDialog*>(form);
    if (!dialog) {
        delete form;
        return;
    }
    // Shown for the site's data only: no site is added or deleted from the order.
    for (const char* name : {"sbtn_new", "sbtn_delete"})
        if (auto* button = dialog->findChild<QWidget*>(QString::fromLatin1(name)))
            button->hide();
    Show_Modal(dialog);
    delete dialog;
}

void CusOrderSite::Sel_CITY_CODEEnter() {
    if (ui->Sel_CITY_CODE->isReadOnly())
        return;
    // Built on each entry because the cities offered depend on the state chosen at that moment.
    ui->Sel_CITY_CODE->Sel_Sql = {Walkin_City_Sql(ui->CBSLCT_STATE->read_int_val())};
    setEditable(ui->Ed_city_Name, true);
}

void CusOrderSite::Sel_CITY_CODEExit() {
    if (ui->Sel_CITY_CODE->isReadOnly())
        return;
    const int code = intOr(ui->Sel_CITY_CODE->text(), 0);
    std::optional<CityInfo> city;
    // The code must both translate and be readable as a city; otherwise the name stays open for
    // typing and the city has no mirror site.
    if (code > 0 && ui->Sel_CITY_CODE->Do_Tran(ui->Sel_CITY_CODE))
        city = Read_City(code);
    if (!city) {
        setEditable(ui->Ed_city_Name, true);
        city_def_mirror_site = 0;
        return;
    }
    // A city without a tax code leaves the one already entered.
    if (city->vatCode > 0) {
        ui->Slct_Vat_code->setText(QString::number(city->vatCode));
        ui->Slct_Vat_code->Do_Tran(ui->Slct_Vat_code);
    }
    ui->Ed_city_Name->setText(city->name);
    setEditable(ui->Ed_city_Name, false);
    // The mirror site is optional in the city data; the edit is replaced only when the city brings
    // a value.
    if (city->mirrorSite) {
        city_def_mirror_site = *city->mirrorSite;
        ui->Slct_Miror_site->setText(numberOrEmpty(city_def_mirror_site));
        emit distancesShown(translateMirror());
    }
}

void CusOrderSite::Slct_Miror_siteEnter() {
    // Starts from a copy of the base select each time, so the conditions of earlier cities don't
    // pile up. City 15 adds " and (SITE_CITY_CODE = 0 or SITE_CITY_CODE=15) ".
    QStringList sql = slct_mirror_site_sel_sql;
    const int city = intOr(ui->Sel_CITY_CODE->text(), 0);
    // Without a mirror site of its own the city narrows the list to its sites and those of no city.
    if (city_def_mirror_site == 0 && city > 0)
        sql << QStringLiteral(" and (SITE_CITY_CODE = 0 or SITE_CITY_CODE=") + QString::number(city) +
                   QStringLiteral(") ");
    ui->Slct_Miror_site->Sel_Sql = sql;
}

void CusOrderSite::Slct_Miror_siteExit() {
    if (!translateMirror()) {
        emit distancesShown(false);
        return;
    }
    emit distancesShown(true);
    // The trip time depends on the plant the load leaves from, so without a plant the time in the
    // edit is kept.
    if (m_dispatch->requiredPlant() > 0)
        ui->Edt_Default_Trip_Time->setText(QString::number(Mirror_Trip_Minutes(
            m_dispatch->requiredPlant(), intOr(ui->Slct_Miror_site->text(), 0), f->Req_DateTime)));
}

void CusOrderSite::Refresh_Site_Distance() {
    // Until the site is stored, the mirror site's trip time stands in for its own. Without a valid
    // mirror site there are no distances to show.
    if (m_customer->account() <= 0 || COR_SITE_number <= 0) {
        if (translateMirror()) {
            ui->Edt_Default_Trip_Time->setText(QString::number(Mirror_Trip_Minutes(
                m_dispatch->requiredPlant(), intOr(ui->Slct_Miror_site->text(), 0), f->Req_DateTime)));
            emit distancesShown(true);
        } else {
            emit distancesShown(false);
        }
        return;
    }
    const int plant = m_dispatch->requiredPlant();
    const int destination = intOr(ui->select_dest->text(), 0);
    const TripKey key{m_customer->walkinCustomer(), m_customer->account(), COR_SITE_number, destination};
    SiteDistance distance;
    // The order's start is asked for on each refresh, so a start changed after setup is taken into
    // account.
    Get_Site_Distance(plant, key, m_orderStart(), distance);
    ui->Edt_Default_Trip_Time->setText(QString::number(distance.tripMinutes));
    site_default_dist_code = int(distance.customerDistance);
    ui->edt_Default_dist_cust->setText(QString::number(site_default_dist_code));
    edt_Default_dist_custExit();
    ui->edt_actual_dist->setText(formatNumber(distance.actualDistance));
    // Directions are stored per plant; with no plant required, those of the local plant are read.
    const auto directions = Read_Driving_Directions(
        {m_customer->walkinCustomer(), m_customer->account(), COR_SITE_number, destination},
        plant > 0 ? plant : f->Local_Plant);
    // Goes to the save through newMastersInput.
    site_distance_exists = directions.has_value();
    if (!directions)
        return;
    QStringList lines;
    // Blank lines are dropped before joining: "A", "", "B" is shown as two lines.
    for (const QString& line : *directions)
        if (!line.trimmed().isEmpty())
            lines << line;
    ui->memo_dirving_directions->setPlainText(lines.join(QLatin1Char('\n')));
}

// Only a code that translates replaces site_default_dist_code; otherwise the member keeps its
// value and the label shows the general caption. Callers that fill the edit therefore set the
// member themselves first.
void CusOrderSite::edt_Default_dist_custExit() {
    if (ui->edt_Default_dist_cust->Do_Tran(ui->edt_Default_dist_cust))
        site_default_dist_code = intOr(ui->edt_Default_dist_cust->text(), 0);
    else
        ui->edt_Default_dist_cust_lbl->setText(Translated_Caption("Distance Units"));
}

void CusOrderSite::btn_distancesClick() {
    const int mirror = intOr(ui->Slct_Miror_site->text(), 0);
    if (mirror <= 0) {
        Show_Msg(Translated_Caption("Only for Mirror Sites"));
        return;
    }
    // Branch 0, account 0 and destination 0 are the key under which mirror sites are stored.
    Open_Form(QStringLiteral("Tfrm_Site_Distance"),
              {{QStringLiteral("SITE_ACC_BRANCH"), 0},
               {QStringLiteral("SITE_ACCOUNT_NO"), 0},
               {QStringLiteral("SITE_NUMBER"), mirror},
               {QStringLiteral("SITE_DEST_NUM"), 0}},
              true, m_owner);
}

void CusOrderSite::btn_dist_directionsClick() {
    const int site = intOr(ui->Select_Site->text(), 0);
    if (site <= 0) {
        Show_Msg(Translated_Caption("Only for Actual Sites"));
        return;
    }
    Open_Form(QStringLiteral("Tfrm_Site_Distance"),
              {{QStringLiteral("SITE_ACC_BRANCH"), m_customer->walkinCustomer()},
               {QStringLiteral("SITE_ACCOUNT_NO"), m_customer->account()},
               {QStringLiteral("SITE_NUMBER"), site},
               {QStringLiteral("SITE_DEST_NUM"), intOr(ui->select_dest->text(), 0)}},
              true, m_owner);
}

// Gathers the input shared by the methods below that create masters. Most values are raw texts
// from the edits. Site and destination come from the COR_ members, where 0 means that no stored
// one is chosen.
NewMastersInput CusOrderSite::newMastersInput() const {
    NewMastersInput in;
    in.walkin = m_customer->walkinCustomer();
    in.account = m_customer->account();
    in.site = COR_SITE_number;
    in.destination = COR_DEST_NUMBER;
    in.walkinBranch = m_customer->walkinBranch();
    in.customerName = m_customer->name();
    in.state = std::max(0, ui->CBSLCT_STATE->read_int_val()); // none chosen is stored as 0
    in.cityCode = ui->Sel_CITY_CODE->text();
    in.cityName = ui->Ed_city_Name->text();
    in.address = ui->ed_address->text();
    in.zip = ui->ed_zip->text();
    in.phone1 = ui->edt_phone_no_1->text();
    in.phone2 = ui->Edt_phone_no_2->text();
    in.siteCode = ui->Select_Site->text();
    in.siteDescription = ui->edt_site_desc->text();
    in.destDescription = ui->edt_dest_desc->text();
    in.contract = intOr(ctr->Select_Contract->text(), 0);
    in.customerContract = m_customer->defaultContract();
    in.distanceCode = site_default_dist_code;
    in.tripTime = ui->Edt_Default_Trip_Time->text();
    in.actualDistance = ui->edt_actual_dist->text();
    // An empty memo gives one empty line here, not an empty list.
    in.directions = ui->memo_dirving_directions->toPlainText().split(QLatin1Char('\n'));
    in.project = ui->slct_project->text();
    in.mirror = ui->Slct_Miror_site->text();
    in.vatCode = ui->Slct_Vat_code->text();
    in.agent = m_dispatch->agentText();
    in.maxLoad = ui->Edt_Max_load_size->text();
    in.siteType = m_customer->newSiteType();
    in.siteStatus = m_customer->newSiteStatus();
    in.contactName = ui->edt_contact_person->text();
    in.localPlant = f->Local_Plant;
    in.requestedPlant = m_dispatch->requiredPlant();
    in.siteDistanceExists = site_distance_exists;
    return in;
}

// ------------------------------------------------------------------------------------------------
// The show and the load

void CusOrderSite::loadActiveStatuses() {
    QStringList activeStatuses;
    for (const auto& [line, desc] : valueLines(kSiteStatuses)) {
        bool active = false;
        // A status counts as active only when its ACTIVE field could be read and is set. If none
        // qualifies the filter stays empty, which listCustomerSites takes as no restriction.
        if (Get_Val_Fld_Bool(kSiteStatuses, line, QStringLiteral("ACTIVE"), active) && active)
            activeStatuses << QStringLiteral("SITE_STATUS = ") + QString::number(line);
    }
    Active_site_status_sql =
        activeStatuses.isEmpty()
            ? QString()
            : QStringLiteral(" ( ") + activeStatuses.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

void CusOrderSite::lockBlockedContract() {
    // Only the value 1 closes the whole panel here; with other values the contract's state is left
    // as it is.
    if (BLOCK_MODIFY_CONTRACT != 1)
        return;
    ctr->Edt_price->setReadOnly(true);
    Enable_Panel(m_contract, false);
}

void CusOrderSite::startShown() {
    // Takes the picker's present select as the base for Slct_Miror_siteEnter, so it must run
    // before the first city condition is added.
    slct_mirror_site_sel_sql = ui->Slct_Miror_site->Sel_Sql;
    setSiteFieldsEditable(false);
    if (f->New_Order) {
        // Opened again after the general lock above, so the order of the two steps matters.
        setEditable(ui->Slct_Miror_site, true);
        setEditable(ui->Edt_Default_Trip_Time, true);
    }
}

void CusOrderSite::loadNewOrder() {
    ctr->Edt_price->clear();
    // A negative code lets the first site loaded bring its own contact.
    cor_contact_person_code = -1;
}

void CusOrderSite::load(const OrderRow& o) {
    if (o.walkinBranch < 1)
        listDestinations(o.customer, o.site);
    // Must be negative before Load_Site_Data, which then fills in the site's contact.
    // loadOrderContact can replace it with the one stored on the order.
    cor_contact_person_code = -1;
    COR_SITE_number = o.site;
    ui->Select_Site->setText(QString::number(o.site));
    Load_Site_Data(o.walkinBranch, o.customer, o.site);
    ui->select_dest->setText(QString::number(o.destination));
    // Load_Site_Data sets COR_SITE_number to 0 when the site has no row, so this test also covers
    // a missing site, not just an order without one.
    if (COR_SITE_number < 1 || o.walkinBranch > 0) {
        ui->select_dest->setEnabled(false);
        ui->edt_dest_desc->setEnabled(false);
    } else if (o.destination > 0) {
        Load_Dest_Data(o.walkinBranch, o.customer, o.destination, o.site);
    }
    // The order's number stands even when Load_Dest_Data found no row and set the member to 0.
    COR_DEST_NUMBER = o.destination;
    // Comes after Load_Site_Data because locked contract rights empty the price edit.
    ctr->Edt_price->setText(rounded(o.itemPrice, 0.01));
    COR_CONTRACT = o.contract;
    // Set last so that the order's own maximum replaces the one Load_Dest_Data may have shown; 0
    // means the order has none.
    if (o.maxLoadSize > 0)
        ui->Edt_Max_load_size->setText(formatNumber(Load_Size_From_Hundredths(o.maxLoadSize)));
}

void CusOrderSite::loadOrderContact(int plant, int number) {
    const auto contact = Read_Order_Contact(plant, number);
    if (!contact)
        return;
    ui->edt_contact_person->setText(contact->name);
    ui->edt_phone_no_1->setText(contact->phone1);
    ui->Edt_phone_no_2->setText(contact->phone2);
    // Set after the texts, whose change resets the code to 0.
    cor_contact_person_code = contact->type;
}

void CusOrderSite::takeSaved(const OrderRow& o) {
    // Takes over the numbers the save settled, so a later newMastersInput carries the stored site
    // and destination and not those of a new one.
    COR_SITE_number = o.site;
    COR_DEST_NUMBER = o.destination;
    COR_CONTRACT = o.contract;
}

// ------------------------------------------------------------------------------------------------
// What "Ok" asks of the group

void CusOrderSite::dropOrderContract() {
    // The edit and COR_CALC_CONTRACT keep their values until Set_Default_Contract runs again.
    COR_CONTRACT = 0;
}

bool CusOrderSite::referenceRequired(bool newSite, int newSiteType) {
    if (newSite) {
        bool must = false;
        // A new site has no row, so the rule is read from its type; if the field can't be read, no
        // reference is required. For a stored site the value from Load_Site_Data applies.
        Get_Val_Fld_Bool(CusOrderValues::kSiteTypes, newSiteType, QStringLiteral("MUST_REF_ON_ORDER"), must);
        must_enter_ref = must;
    }
    return must_enter_ref;
}

// Changes only the contract used for pricing, not COR_CONTRACT, which the order stores. With no
// price list it becomes 0; with list 5, a 0 becomes 5 and a 12 stays 12.
void CusOrderSite::takeWalkinPriceList(std::optional<int> priceList) {
    if (!priceList)
        COR_CALC_CONTRACT = 0;
    else if (COR_CALC_CONTRACT == 0)
        COR_CALC_CONTRACT = *priceList;
}

// The site comes from the member and the destination from the edit. An empty maximum is stored as
// 0.
void CusOrderSite::fillOrderRow(OrderRow& o) const {
    o.site = COR_SITE_number;
    o.destination = intOr(ui->select_dest->text(), 0);
    // The order's own contract, typed over the default; 0 when the site's or customer's default stands,
    // which the order then follows wherever it is priced.
    o.contract = COR_CONTRACT;
    // Back to the hundredths the row holds: "12.5" is stored as 1250.
    o.maxLoadSize = int(Load_Size_Hundredths(Str_To_Float_Def(ui->Edt_Max_load_size->text(), 0)));
}

// ------------------------------------------------------------------------------------------------
// The masters typed on the order, created by the save

int CusOrderSite::Create_Walkin_Customer(int number) {
    // The leading :: calls the free function of the same name, not this method; the methods below
    // do the same.
    return ::Create_Walkin_Customer(newMastersInput(), number);
}

int CusOrderSite::Create_New_Site() {
    // Kept in a local because the call can change distanceCode, which is read back afterwards. The
    // new number is only returned; COR_SITE_number follows in takeSaved.
    NewMastersInput in = newMastersInput();
    const int site = ::Create_New_Site(in);
    site_default_dist_code = in.distanceCode;
    // Marks the contact as a found one, so a later load of the site doesn't replace it.
    cor_contact_person_code = 1;
    return site;
}

int CusOrderSite::Create_New_Destination() {
    // Must be a local here too, for the distance code read back below; COR_DEST_NUMBER is not
    // changed by this method.
    NewMastersInput in = newMastersInput();
    const int destination = ::Create_New_Destination(in);
    site_default_dist_code = in.distanceCode;
    return destination;
}

void CusOrderSite::Insert_Site_Distance() {
    // Nothing is returned, but the distance code is still taken back, so the member agrees with
    // what the call left in the input.
    NewMastersInput in = newMastersInput();
    ::Insert_Site_Distance(in);
    site_default_dist_code = in.distanceCode;
}

/*
 * Finds, checks and keeps the customer of an order, either a regular account or a walk-in booked
 * to a branch's account. Typed codes and loaded orders both end in check_cust_data, which turns an
 * ID into a code and hands over to the regular or the walk-in check. Those store the account,
 * status, contract and site defaults in members that the getters, payingAccount and fillOrderRow
 * read later. Signals report the outcome, some from the middle of a step, so the order of
 * assignments and emits matters. The state's In_Show separates the user's typing from filling by
 * code.
 */
#include "orders/forms/cus_order/customer.h"
#include "core/forms/start_form.h"
#include "orders/forms/cus_order/parts.h"

#include "core/app/app_load.h"
#include "core/db/db_statements.h"
#include "core/dispatch/trip_times.h"
#include "core/forms/form_registry.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/values/value_readers.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/layout/font_file.h"
#include "ui_customer.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

using namespace CusOrderValues;

namespace {
// The value table in which payingAccount looks up the price override flag, with the account's
// customer type as the key.
constexpr int kCustomerTypes = 101;
}

CusOrderCustomer::CusOrderCustomer(QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui::CusOrderCustomer>()) {
    ui->setupUi(this);
    Mark_Form_Part(this);
}

// Defaulted here and not in the header, because the unique_ptr needs the complete Ui type, which
// the header only forward-declares.
CusOrderCustomer::~CusOrderCustomer() = default;

// Keeps the address of the state, not a copy, so the state must outlive this part. The handlers
// read it without a null check, so this has to run before a control can fire.
void CusOrderCustomer::setup(const CusOrderState& state, QDialog* owner) {
    f = &state;
    m_owner = owner;
    pickList(ui->Select_Walkin_Branch,
             QStringLiteral("Select B_P_NUM as CODE,B_P_NAME as PLANT from ") + Plant_Row_Shape().table(),
             QStringLiteral(" WHERE B_P_NUM="), "CODE", "PLANT");
    ui->Select_Walkin_Branch->DLabel = ui->lbl_walkin_branch;
    // Switching between the two kinds toggles both buttons, one off and one on. Acting on the "on"
    // side alone runs one handler for each switch. The signal also fires for setChecked from code,
    // so a load can run these handlers too.
    connect(ui->Rad_Reg, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded("Tfrm_Cus_Order.Rad_RegClick", [this] { Rad_RegClick(); });
    });
    connect(ui->Rad_Wi, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded("Tfrm_Cus_Order.Rad_WiClick", [this] { Rad_WiClick(); });
    });
    // One of the two mode buttons is enough to watch: it toggles on a change in either direction,
    // and rg_searchmodeClick reads which mode is now on.
    connect(ui->rg_searchmode_id, &QRadioButton::toggled, this,
            [this] { guarded("Tfrm_Cus_Order.rg_searchmodeClick", [this] { rg_searchmodeClick(); }); });
    // The code and ID edits share their handlers, and those go by the search mode, not by the
    // sender, to know which text counts.
    for (QLineEdit* e : {ui->Edt_Cus_Code, ui->Edt_Cus_ID_PC}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this,
                [this] { guarded("Tfrm_Cus_Order.Edt_Cus_CodeChange", [this] { Edt_Cus_CodeChange(); }); });
        connect(e, &QLineEdit::editingFinished, this,
                [this] { guarded("Tfrm_Cus_Order.Edt_Cus_CodeExit", [this] { Edt_Cus_CodeExit(); }); });
    }
    ui->Edt_Cus_NAME->installEventFilter(this);
    ui->Select_Walkin_Branch->OnExit = [this](QObject*) {
        guarded("Tfrm_Cus_Order.Select_Walkin_BranchExit", [this] { Select_Walkin_BranchExit(); });
    };
    ui->Select_Walkin_Branch->OnDblClick = [e = ui->Select_Walkin_Branch](QObject* sender) {
        e->Do_Select(sender);
    };
}

bool CusOrderCustomer::regular() const {
    return ui->Rad_Reg->isChecked();
}

bool CusOrderCustomer::walkin() const {
    return ui->Rad_Wi->isChecked();
}

int CusOrderCustomer::code() const {
    return intOr(ui->Edt_Cus_Code->text(), 0);
}

QString CusOrderCustomer::name() const {
    return ui->Edt_Cus_NAME->text();
}

int CusOrderCustomer::walkinBranch() const {
    return intOr(ui->Select_Walkin_Branch->text(), 0);
}

QString CusOrderCustomer::codeText() const {
    return ui->Edt_Cus_Code->text();
}

// Picks the edit by the search mode, as focusCustomerEdit and Edt_Cus_CodeExit do; the three must
// agree, or a failed check would put the focus on a hidden edit.
int CusOrderCustomer::searchValue() const {
    return intOr((ui->rg_searchmode_id->isChecked() ? ui->Edt_Cus_ID_PC : ui->Edt_Cus_Code)->text(), 0);
}

void CusOrderCustomer::focus(Field field) const {
    switch (field) {
    case Field::Search:
        focusCustomerEdit();
        break;
    case Field::Code:
        ui->Edt_Cus_Code->setFocus();
        break;
    case Field::Name:
        ui->Edt_Cus_NAME->setFocus();
        break;
    }
}

// Checking a button that was off runs rg_searchmodeClick through its signal, which swaps the
// visible edits and stores the mode. With -1 the group is hidden and the button that is on stays
// in force.
void CusOrderCustomer::showSearchMode(int search) {
    if (search == -1)
        ui->rg_searchmode->hide();
    else
        (search == 1 ? ui->rg_searchmode_id : ui->rg_searchmode_code)->setChecked(true);
}

// The step is called directly because setChecked sends no signal when the button is already on. If
// it was off, the step runs twice, and the second run repeats the same clearing and focus.
void CusOrderCustomer::chooseRegular() {
    ui->Rad_Reg->setChecked(true);
    Rad_RegClick();
}

// The ID is looked up from the argument, not from the code edit. In ID mode the first exit still
// searches by the previous ID and may rewrite the code edit; the second one then searches by the
// new ID and brings the code back in line.
void CusOrderCustomer::takeAccount(int account) {
    ui->Edt_Cus_Code->setText(QString::number(account));
    Edt_Cus_CodeExit();
    ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(account));
    Edt_Cus_CodeExit();
}

// The code and ID edits: focus, the select key and a double click; the name: focus.
bool CusOrderCustomer::eventFilter(QObject* watched, QEvent* event) {
    const bool customerEdit = watched == ui->Edt_Cus_Code || watched == ui->Edt_Cus_ID_PC;
    switch (event->type()) {
    // The event is not consumed here: it goes on to the base class and then to the edit, which
    // takes the focus as usual.
    case QEvent::FocusIn:
        if (customerEdit)
            guarded("Tfrm_Cus_Order.Edt_Cus_CodeEnter", [this] { Edt_Cus_CodeEnter(); });
        else if (watched == ui->Edt_Cus_NAME)
            guarded("Tfrm_Cus_Order.Edt_Cus_NAMEEnter", [this] { Edt_Cus_NAMEEnter(); });
        break;
    case QEvent::KeyPress:
        if (customerEdit) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            bool handled = false;
            guarded("Tfrm_Cus_Order.Select_KeyDown", [&] { handled = Select_KeyDown(key); });
            // Returning true keeps the select key from reaching the edit as input.
            if (handled)
                return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (customerEdit)
            guarded("Tfrm_Cus_Order.Sbtn_SearchClick", [this] { Sbtn_SearchClick(); });
        break;
    default:
        break;
    }
    return QGroupBox::eventFilter(watched, event);
}

// A walk-in number below 1 means a regular customer. The radio buttons come first because their
// handlers may clear the edits and set the branch, then the values are filled in, and the check
// runs last since it reads them.
void CusOrderCustomer::loadCustomer(const OrderRow& o) {
    if (o.walkinBranch < 1) {
        ui->Rad_Wi->setChecked(false);
        ui->Rad_Reg->setChecked(true);
        Rad_RegClick();
        COR_WALKIN_BRANCH = 0;
        // Set ahead of the check so that the stored account is in place if the check finds no
        // customer of its own to put there.
        COR_CUST_CODE = o.customer;
        ui->Edt_Cus_Code->setText(QString::number(o.customer));
        ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(o.customer));
        const auto account = Read_Order_Account(o.customer);
        // The name follows the code and the ID, because on a shown form a change of either one
        // clears it through Edt_Cus_CodeChange.
        ui->Edt_Cus_NAME->setText(account ? account->name : QString());
        ui->pnl_walkin_branch->hide();
        ui->lbl_cust_status->show();
    } else {
        ui->Rad_Reg->setChecked(false);
        ui->Rad_Wi->setChecked(true);
        ui->pnl_walkin_branch->show();
        ui->lbl_cust_status->hide();
        COR_WALKIN_BRANCH = o.walkinBranch;
        COR_CUST_CODE = o.customer;
        // For a walk-in the code edit holds the walk-in's number, not the account. An order with
        // customer 500 and walk-in 42 shows 42 here and keeps 500 in COR_CUST_CODE; as that is not
        // 0, checkWalkinCustomer does not replace it with the branch's account.
        ui->Edt_Cus_Code->setText(QString::number(o.walkinBranch));
        ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(o.walkinBranch));
        const auto q = Open_Sql(
            QStringLiteral("select BRANCH_NO, CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :N"),
            {{"N", o.walkinBranch}});
        // With no row for the walk-in the branch becomes 0, and the check below then reads the
        // defaults of the local plant instead.
        if (q->IsEmpty()) {
            ui->Select_Walkin_Branch->setText(QStringLiteral("0"));
            ui->lbl_walkin_branch->clear();
        } else {
            setTranslated(ui->Select_Walkin_Branch, QString::number(q->Fields(0).AsInteger()));
            ui->Edt_Cus_NAME->setText(q->Fields(1).AsString());
        }
    }
    Old_Customer = ui->Edt_Cus_Code->text();
    setEditable(ui->Edt_Cus_NAME, false);
    // The result is not needed here: the check shows its own "not found" messages and leaves its
    // findings in the members.
    check_cust_data();
}

void CusOrderCustomer::takeSaved(const OrderRow& o) {
    COR_WALKIN_BRANCH = o.walkinBranch;
}

// The result reaches the order row through fillOrderRow, so this has to come first. A walk-in with
// code 42 gives 42; a regular customer or a newly typed walk-in gives 0.
void CusOrderCustomer::settleWalkinBranch(bool newWalkin) {
    COR_WALKIN_BRANCH = regular() || newWalkin ? 0 : code();
}

// Not a plain read: for a walk-in it also updates the account, the status, the new site's defaults
// and the default order status kept here.
CusOrderCustomer::PayingAccount CusOrderCustomer::payingAccount() {
    PayingAccount paying;
    // A regular customer was settled by the check, so the account is just read again. A customer
    // type without the flag allows a typed price; an account that is not found leaves priceAllowed
    // false.
    if (!walkin()) {
        paying.account = Read_Order_Account(COR_CUST_CODE);
        if (paying.account)
            paying.priceAllowed =
                optionalFlag(kCustomerTypes, paying.account->customerType, "CAN_OVERRIDE_PRICE")
                    .value_or(true);
        return paying;
    }
    const BranchWalkinDefaults defaults = Read_Branch_Walkin_Defaults(walkinBranch());
    if (defaults.found) {
        // An account already set, such as a stored order's, is kept; the branch's account fills in
        // for 0 alone.
        if (COR_CUST_CODE == 0)
            COR_CUST_CODE = defaults.account;
        paying.priceList = defaults.priceList;
        paying.account = Read_Order_Account(COR_CUST_CODE);
    }
    // Reached for an unknown branch as well as for a missing account. Resetting to 0 lets the next
    // call take the account from the branch entered by then.
    if (!paying.account) {
        COR_CUST_CODE = 0;
        return paying;
    }
    Customer_Status = paying.account->status;
    New_Site_Defaults(paying.account->customerType, Def_site_type, def_site_status);
    paying.creditLimit = paying.account->creditLimit;
    def_Order_Status = Default_Order_Status(Customer_Status);
    paying.priceAllowed = true;
    return paying;
}

// Reads by the code edit, not by COR_CUST_CODE, so it suits a regular customer; a walk-in's edit
// holds another kind of number. A missing account leaves the last status standing.
std::optional<OrderAccount> CusOrderCustomer::refreshedAccount() {
    const auto account = Read_Order_Account(code());
    if (account)
        Customer_Status = account->status;
    return account;
}

void CusOrderCustomer::fillOrderRow(OrderRow& o) const {
    o.customer = COR_CUST_CODE;
    o.walkinBranch = COR_WALKIN_BRANCH;
}

// The code edit keeps its text so that the user can correct it. The signal goes out before the
// name and the account are reset, so a directly connected slot still sees the old ones, but no
// allowed plants.
void CusOrderCustomer::setCustomerNotFound() {
    Cust_allowed_plants.clear();
    emit customerNotFound();
    ui->Edt_Cus_ID_PC->clear();
    ui->Edt_Cus_NAME->clear();
    COR_CUST_CODE = 0;
}

int CusOrderCustomer::check_cust_data() {
    // Both checks below work by code, so an ID is turned into one first. An ID without a match
    // empties the code edit, which the regular check then reports as not found.
    if (ui->rg_searchmode_id->isChecked() && !ui->Edt_Cus_ID_PC->text().trimmed().isEmpty()) {
        try {
            const auto code = Customer_Code_By_ID_PC(ui->Edt_Cus_ID_PC->text());
            ui->Edt_Cus_Code->setText(code ? QString::number(*code) : QString());
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("check_cust_data ID_PC search error :") + e.text(), 0);
        }
    }
    int result = CustCheck::Ok;
    if (ui->Rad_Reg->isChecked()) {
        bool parsed = false;
        const int code = ui->Edt_Cus_Code->text().trimmed().toInt(&parsed);
        result = checkRegularCustomer(parsed, code);
        // Returns ahead of the contract step and of customerChecked, because setCustomerNotFound
        // has already sent its own signal. A walk-in that is not found goes on, as the branch's
        // account still applies to it.
        if (result == CustCheck::NotFound)
            return result;
    } else {
        result = checkWalkinCustomer(intOr(ui->Edt_Cus_Code->text(), 0));
    }
    // Fills in a contract where the check gave none, and just when the choice is clear: one
    // contract valid now is taken, while none or two leave 0.
    if (COR_CUST_CODE > 0 && Cor_Customer_Contract == 0) {
        const QList<int> valid = Customer_Contracts_Valid_At(COR_CUST_CODE, Now());
        if (valid.size() == 1)
            Cor_Customer_Contract = valid.first();
    }
    emit customerChecked();
    return result;
}

int CusOrderCustomer::checkRegularCustomer(bool parsed, int code) {
    std::optional<OrderAccount> account;
    try {
        // A code that is not a number is no customer's.
        if (parsed)
            account = Read_Order_Account(code);
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("check_cust_data code search error :") + e.text(), 0);
    }
    // A database error logged above also ends here, since the account is still empty.
    if (!account) {
        Show_Msg(Translated_Caption("Customer Not Found in DataBase"));
        setCustomerNotFound();
        return CustCheck::NotFound;
    }
    // Must come before the name is set: a changed ID runs Edt_Cus_CodeChange, which clears the
    // name on a shown form.
    ui->Edt_Cus_ID_PC->setText(account->idPc);
    CST_MODIFY_CONTRACT = account->modifyContract;
    Customer_Status = account->status;
    Cor_Customer_Contract = account->contract;
    ui->Edt_Cus_NAME->setText(account->name);
    setEditable(ui->Edt_Cus_NAME, false);
    // COR_CUST_CODE still holds the previous account at this point, so a slot has to use the
    // number passed to it and not account().
    emit accountKnown(0, code);
    // isVisible is false as long as the form itself is not on screen, so a check run before then
    // leaves the label's text and colour alone.
    if (ui->lbl_cust_status->isVisible()) {
        QString desc;
        Get_Val_Desc(kCustomerStatuses, Customer_Status, desc);
        ui->lbl_cust_status->setText(desc + QStringLiteral(", ") + account->remark);
        // The status's colour is a stored colour number, as every value table keeps its colours.
        int colour = 0;
        if (Get_Val_Fld_Int(kCustomerStatuses, Customer_Status, QStringLiteral("COLOR"), colour) &&
            colour != 0)
            ui->lbl_cust_status->setStyleSheet(QStringLiteral("color: %1").arg(Stored_Colour(colour).name()));
    }
    // The status comes first: a customer whose status is not OK gives StatusNotOk without a credit
    // check.
    const int result = !Cust_Status_OK(Customer_Status) ? CustCheck::StatusNotOk
                       : Check_Cust_Credit(code)        ? CustCheck::Ok
                                                        : CustCheck::CreditExceeded;
    def_Order_Status = Default_Order_Status(Customer_Status);
    New_Site_Defaults(account->customerType, Def_site_type, def_site_status);
    COR_CUST_CODE = code;
    COR_WALKIN_BRANCH = 0;
    // Emptied before the call so that the previous customer's plants cannot remain if nothing is
    // written.
    Cust_allowed_plants.clear();
    Get_Site_Plants(code, 0, 0, Cust_allowed_plants);
    return result;
}

// Looks the walk-in up by number and then takes account, price list and status from the branch.
// Number 0 stands for a walk-in still to be typed: no lookup and no message, but the result is
// NotFound all the same. Credit and status do not affect the result.
int CusOrderCustomer::checkWalkinCustomer(int number) {
    emit walkinEntered();
    walkin_found = false;
    if (number > 0) {
        std::optional<QString> name;
        try {
            name = Read_Walkin_Name(number);
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("check_cust_data code search error :") + e.text(), 0);
        }
        walkin_found = name.has_value();
        if (walkin_found) {
            ui->Edt_Cus_NAME->setText(*name);
        } else {
            Show_Msg(Translated_Caption("Walkin Customer Not Found"));
            ui->Edt_Cus_Code->clear();
            ui->Edt_Cus_ID_PC->clear();
            ui->Edt_Cus_NAME->clear();
        }
    }
    if (walkin_found) {
        COR_WALKIN_BRANCH = number;
        setEditable(ui->Edt_Cus_NAME, false);
        emit walkinLookedUp(true);
    } else {
        // An unknown walk-in may be entered as a new one, so its name is opened for typing.
        setEditable(ui->Edt_Cus_NAME, true);
        emit walkinLookedUp(false);
        ui->Edt_Cus_Code->clear();
        COR_WALKIN_BRANCH = 0;
    }
    // Branch 3 in the picker reads the defaults of branch 3; an empty or 0 picker reads those of
    // the local plant.
    const int walkinBranch = intOr(ui->Select_Walkin_Branch->text(), 0);
    const BranchWalkinDefaults branch =
        Read_Branch_Walkin_Defaults(walkinBranch != 0 ? walkinBranch : f->Local_Plant);
    if (COR_CUST_CODE == 0)
        COR_CUST_CODE = branch.account;
    // The price list follows the branch even when the account above was kept from the order.
    Cor_Customer_Contract = branch.priceList;
    emit accountKnown(COR_WALKIN_BRANCH, COR_CUST_CODE);
    if (const auto a = Read_Order_Account(COR_CUST_CODE)) {
        Customer_Status = a->status;
        New_Site_Defaults(a->customerType, Def_site_type, def_site_status);
    }
    def_Order_Status = Default_Order_Status(Customer_Status);
    return walkin_found ? CustCheck::Ok : CustCheck::NotFound;
}

void CusOrderCustomer::focusCustomerEdit() const {
    (ui->rg_searchmode_id->isChecked() ? ui->Edt_Cus_ID_PC : ui->Edt_Cus_Code)->setFocus();
}

void CusOrderCustomer::Rad_RegClick() {
    if (f->COR_NUMBER == 0) {
        // The cast gives the list one element type; a braced list of differing pointer types would
        // not compile here.
        for (QLineEdit* e : {ui->Edt_Cus_NAME, ui->Edt_Cus_Code, ui->Edt_Cus_ID_PC,
                             static_cast<QLineEdit*>(ui->Select_Walkin_Branch)})
            e->clear();
    }
    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    ui->Select_Walkin_Branch->setEnabled(false);
    ui->pnl_walkin_branch->hide();
    ui->lbl_cust_status->show();
    // While the form is still being filled the focus is left alone.
    if (f->In_Show)
        focusCustomerEdit();
}

void CusOrderCustomer::Rad_WiClick() {
    if (f->COR_NUMBER == 0) {
        for (QLineEdit* e : {ui->Edt_Cus_Code, ui->Edt_Cus_ID_PC, ui->Edt_Cus_NAME})
            e->clear();
        // With 0 here the next walk-in check takes the branch's account, not that of the regular
        // customer chosen before.
        COR_CUST_CODE = 0;
    }
    ui->pnl_walkin_branch->show();
    ui->lbl_cust_status->hide();
    // Starts from the branch in the settings; loadCustomer replaces it afterwards with the stored
    // walk-in's branch.
    ui->Select_Walkin_Branch->setText(ini::general::branch.text().trimmed());

    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    if (f->In_Show) {
        // Edt_Cus_NAMEEnter passes the focus on from a name with NoFocus, so the policy is
        // restored for a walk-in, whose name may be typed.
        ui->Edt_Cus_NAME->setFocusPolicy(Qt::StrongFocus);
        focusCustomerEdit();
    }
}

// The hidden edit keeps its text, but the search goes by the mode, so an old value in it is not
// searched by.
void CusOrderCustomer::rg_searchmodeClick() {
    const int mode = ui->rg_searchmode_id->isChecked() ? 1 : 0;
    ui->Edt_Cus_Code->setVisible(mode == 0);
    ui->Edt_Cus_Code_lbl->setVisible(mode == 0);
    ui->Edt_Cus_ID_PC->setVisible(mode == 1);
    ui->Edt_Cus_ID_PC_lbl->setVisible(mode == 1);
    // The next order form starts in the mode last chosen.
    ini::general::customerSearch.store(QString::number(mode));
}

void CusOrderCustomer::Edt_Cus_CodeEnter() {
    // A walk-in customer may be typed by name; a regular customer's name comes from its account.
    const bool walkin = ui->Rad_Wi->isChecked();
    setEditable(ui->Edt_Cus_NAME, walkin);
    ui->Edt_Cus_NAME->setEnabled(walkin);
}

// NoFocus stops the tab key and the mouse but not setFocus, which focus(Field::Name) calls, so the
// focus can still arrive here and has to move on.
void CusOrderCustomer::Edt_Cus_NAMEEnter() {
    if (ui->Edt_Cus_NAME->focusPolicy() == Qt::NoFocus)
        emit nameSkipped();
}

// textChanged fires for setText as well as for typing. During the load In_Show is false, so the
// name just filled in survives; on a shown form the steps that set a code or ID must write the
// name after it.
void CusOrderCustomer::Edt_Cus_CodeChange() {
    if (f->In_Show) {
        emit codeEdited();
        ui->Edt_Cus_NAME->clear();
    }
    ui->Edt_Cus_Agent->setText(Get_Agent_Name(intOr(ui->Edt_Cus_Code->text(), 0)));
}

void CusOrderCustomer::Edt_Cus_CodeExit() {
    const bool byId = ui->rg_searchmode_id->isChecked();
    const int value = intOr((byId ? ui->Edt_Cus_ID_PC : ui->Edt_Cus_Code)->text(), 0);
    const bool walkin = ui->Rad_Wi->isChecked();
    if (value == 0) {
        COR_CUST_CODE = 0;
        // A new walk-in customer of a new order is typed in and created by the save.
        const bool newWalkin = walkin && f->New_Order;
        // Runs after the account was set to 0 above, so the check takes the branch's account for
        // the walk-in about to be typed. Its NotFound result is expected and not used.
        if (newWalkin && f->In_Show)
            check_cust_data();
        ui->Edt_Cus_NAME->clear();
        setEditable(ui->Edt_Cus_NAME, newWalkin);
        Old_Customer.clear();
        emit codeCleared();
        return;
    }
    // During the load the load runs the check itself.
    if (!f->In_Show)
        return;
    const int result = check_cust_data();
    // Above StatusNotOk, 9, there is NotFound, 10. A walk-in keeps its account here, because a new
    // one is still booked to the branch's account. Results 1 and 9 go on below as accepted, with a
    // warning.
    if (result > CustCheck::StatusNotOk) {
        if (!walkin)
            COR_CUST_CODE = 0;
        return;
    }
    emit codeAccepted();
    if (result == CustCheck::CreditExceeded)
        Show_Msg(Translated_Caption("Customer out of credit"));
    else if (result == CustCheck::StatusNotOk)
        Show_Msg(Translated_Caption("Customer blocked for Supply"));
}

// Opens the account picker for a regular customer or the walk-in list otherwise, starting from
// what is entered, and copies the chosen fields back. The check is not run here; it stays with
// Edt_Cus_CodeExit.
void CusOrderCustomer::Sbtn_SearchClick() {
    if (!ui->Rad_Wi->isChecked()) {
        const OpenedForm picker =
            Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                      {{QStringLiteral("Obj_TYPE"), 1},
                       {QStringLiteral("Locate_Account"), intOr(ui->Edt_Cus_Code->text(), 0)},
                       {QStringLiteral("Locate_Account_ID_PC"), intOr(ui->Edt_Cus_ID_PC->text(), 0)}},
                      true, m_owner);
        if (!picker.available)
            return;
        ui->Edt_Cus_Code->setText(
            numberOrEmpty(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
        ui->Edt_Cus_ID_PC->setText(
            numberOrEmpty(picker.fields.value(QStringLiteral("Locate_Account_ID_PC")).toInt()));
        return;
    }
    const OpenedForm walkins =
        Open_Form(QStringLiteral("TWalkin_I_S_F"),
                  {{QStringLiteral("BRANCH_NO"), intOr(ui->Select_Walkin_Branch->text(), 0)},
                   {QStringLiteral("CUSTOMER_NO"), intOr(ui->Edt_Cus_Code->text(), 0)},
                   {QStringLiteral("CUSTOMER_NAME"), QString()}},
                  true, m_owner);
    if (!walkins.available)
        return;
    const int number = walkins.fields.value(QStringLiteral("CUSTOMER_NO")).toInt();
    ui->Select_Walkin_Branch->setText(
        numberOrEmpty(walkins.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    ui->Edt_Cus_Code->setText(numberOrEmpty(number));
    ui->Edt_Cus_ID_PC->setText(Get_Cust_ID_PC(number));
    // Written last, since the changes of code and ID above clear the name on a shown form.
    ui->Edt_Cus_NAME->setText(walkins.fields.value(QStringLiteral("CUSTOMER_NAME")).toString());
}

// True even if no picker could be opened, so the select key is not passed on to the edit.
bool CusOrderCustomer::Select_KeyDown(int key) {
    if (!Is_Select_Key(key))
        return false;
    Sbtn_SearchClick();
    return true;
}

void CusOrderCustomer::Select_Walkin_BranchExit() {
    ui->Select_Walkin_Branch->Do_Tran(ui->Select_Walkin_Branch);
    if (f->In_Show)
        focusCustomerEdit();
}

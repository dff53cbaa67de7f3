#include "orders/forms/cus_order/ok_press.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/item.h"

#include "orders/forms/cus_order/parts.h"
#include "orders/forms/cus_order/site.h"
#include <QDateEdit>

#include "core/books/batch_books.h"
#include "core/money/customer_debt.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/services/settlement_service.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "customers/accounts/walkin.h"
#include "engines/batch/batch_book_rows.h"
#include "engines/pricing/item_price.h"
#include "orders/entry/order_customer.h"
#include "orders/entry/order_item.h"
#include "orders/entry/order_save.h"
#include "orders/lifecycle/order_close.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace CusOrderValues;

CusOrderOk::CusOrderOk(CusOrderState& state, const CusOrderOkFields& fields, QDialog* owner,
                       const CusOrderSite& site, const CusOrderCustomer& customer,
                       const CusOrderDispatch& dispatch, CusOrderItem& item)
    : f(state), m_fields(fields), m_owner(owner), m_site(site), m_customer(customer), m_dispatch(dispatch),
      m_item(item) {}

// ------------------------------------------------------------------------------------------------
// "Ok": the checks in their fixed order, then the save

namespace {

constexpr int kCustomerTypes = 101, kContractStatuses = 104, kSiteTypes = 3209;
constexpr int kNotesMax = 120;
// A price result above this is no price (the item or the contract has none).
constexpr int kPriceFound = 10;

// A flag of a value-table line, or none when the installation has no such line or field.
std::optional<bool> optionalFlag(int table, int line, const char* field) {
    const QString name = QString::fromLatin1(field);
    if (!Table_Has_Values(table) || Find_Val_Fld(table, line, name) < 0)
        return std::nullopt;
    bool value = false;
    Get_Val_Fld_Bool(table, line, name, value);
    return value;
}

MessageSink& sink() {
    return appContext().sink();
}

} // namespace

struct CusOrderOk::OkPress {
    QString pending;
    bool ok = true;
    QWidget* focus = nullptr;
    bool newWalkin = false, newSite = false, newDest = false;
    bool priceAllowed = false;
    double itemPrice = 0;
    double creditLimit = 0;
    double typedPrice = 0;
    double quantity = 0;

    void fail(const char* message, QWidget* w) {
        pending = Translate_Word(QString::fromLatin1(message));
        ok = false;
        focus = w;
    }
    // A question answered so that the save stops: nothing more to say.
    void stopQuietly() {
        pending.clear();
        ok = false;
    }
};

void CusOrderOk::btn_ok_with_loadClick() {
    f.create_load = true;
    Btn_OkClick();
}

void CusOrderOk::Btn_OkClick() {
    if (m_fields.notes->toPlainText().size() > kNotesMax) {
        Show_Msg(Translate_Word(QStringLiteral("Notes must be less than 120 letters.")));
        return;
    }
    // A press that does not save leaves the status as it found it, so that the next press asks its
    // questions again (a new order's status is decided by them).
    const int statusBefore = f.order_status;
    OkPress p;
    if (!checkOrder(p)) {
        f.order_status = statusBefore;
        if (p.pending.size() > 1)
            Show_Msg(p.pending);
        if (p.focus)
            p.focus->setFocus();
        f.create_load = false;
        return;
    }
    if (!saveOrder(p))
        f.order_status = statusBefore;
}

bool CusOrderOk::checkOrder(OkPress& p) {
    if (intOr(m_site.siteEdit()->text(), 0) == 0 && !ini::general::allowSiteZero())
        p.fail("Site 0 not allowed", m_site.siteEdit());
    if (f.Time_Changed && m_item.orderStart() < Now()) {
        const int answer =
            sink().ask(Translate_Word(QStringLiteral(
                           "Order is requested in the past, created as a manually served order ?")),
                       MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel);
        if (answer == MessageSink::Ok) {
            f.order_status = OrderStatus::ServedByHand;
        } else {
            p.stopQuietly();
            p.focus = m_item.startEdit();
        }
    }
    for (auto step : {&CusOrderOk::checkCustomerAndSite, &CusOrderOk::checkFields,
                      &CusOrderOk::checkAccountAndPrice, &CusOrderOk::checkStatusAndCredit}) {
        if (!p.ok)
            break;
        (this->*step)(p);
    }
    return p.ok;
}

// The customer, the walk-in branch and the site.
void CusOrderOk::checkCustomerAndSite(OkPress& p) {
    const bool regular = m_customer.regular();
    QLineEdit* edit = m_customer.searchEdit();
    if (intOr(edit->text(), 0) == 0) {
        if (regular)
            return p.fail("Invalid Customer Nr.", edit);
        if (m_customer.name().trimmed().isEmpty())
            return p.fail("Walkin Customer Not Defined", m_customer.nameEdit());
        p.newWalkin = true;
    }
    f.COR_WALKIN_BRANCH = regular || p.newWalkin ? 0 : m_customer.code();
    if (!m_site.siteEdit()->isEnabled())
        return;
    if (f.COR_SITE_number != 0) {
        if (!f.site_active)
            return p.fail("Job Site Not Active", m_site.siteEdit());
        p.newDest = intOr(m_site.destinationEdit()->text(), 0) == 0 && regular &&
                    !m_site.destDescEdit()->text().trimmed().isEmpty();
        return;
    }
    if (m_site.siteDescEdit()->text().trimmed().isEmpty())
        return p.fail("Invalid Site Number", m_site.siteEdit());
    p.newSite = true;
    f.COR_CONTRACT = 0;
    if (intOr(m_site.contractEdit()->text(), 0) == 0 && f.Cor_Customer_Contract == 0)
        return p.fail("Invalid Contract Number", m_site.contractEdit());
    if (regular) {
        int group = 0;
        Get_Val_Fld_Int(kCustomerStatuses, f.Customer_Status, QStringLiteral("ADD_SITES_GROUP"), group);
        if (!Is_User_In_Group(group))
            return p.fail("User Not Allowed To Add Job Sites", m_site.siteEdit());
    }
}

// Spacing, trip time, usage, exposure, water, dispatcher, item, quantity and the termination.
void CusOrderOk::checkFields(OkPress& p) {
    if (m_item.frequencyEdit()->text().trimmed().isEmpty())
        m_item.frequencyEdit()->setText(QStringLiteral("0"));
    bool spacingOk = false;
    const int spacing = m_item.frequencyEdit()->text().trimmed().toInt(&spacingOk);
    if (!spacingOk)
        return p.fail("Invalid Frequency", m_item.frequencyEdit());
    if (!ini::concrete::ignoreTripTime() && intOr(m_site.tripTimeEdit()->text(), 0) == 0) {
        p.pending.clear();
        p.ok = sink().ask(Translate_Word(QStringLiteral("Trip time is not defined, Continue with order?")),
                          MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) == MessageSink::Ok;
        if (!p.ok)
            return;
    }
    if (ini::concrete::mustEnterElement() && intOr(m_item.elementEdit()->text(), 0) == 0)
        return p.fail("Element Must be Defined", m_item.elementEdit());
    if (f.slct_exp_lvl_tbl != 0 && ini::concrete::mustEnterExposureLevel() &&
        intOr(m_item.exposureEdit()->text(), 0) == 0)
        return p.fail("Exposure Level Must be Defined", m_item.exposureEdit());
    const int water = intOr(m_item.addWaterEdit()->text(), 0);
    int minWater = -1, maxWater = -1;
    if (ini::concrete::mustEnterAddWater()) {
        if (water == 0)
            return p.fail("Add Water Must be Defined", m_item.addWaterEdit());
        minWater = 10;
        maxWater = 15;
    }
    minWater = ini::concrete::minAddWater.valueOr(minWater);
    if (minWater != -1 && water < minWater) {
        p.fail("Add Water Must be at least equal to ", m_item.addWaterEdit());
        p.pending += QString::number(minWater);
        return;
    }
    maxWater = ini::concrete::maxAddWater.valueOr(maxWater);
    if (maxWater != -1 && water > maxWater) {
        p.fail("Add Water Must be no more than ", m_item.addWaterEdit());
        p.pending += QString::number(maxWater);
        return;
    }
    bool dispatcherOk = false;
    m_dispatch.dispatcherText().trimmed().toInt(&dispatcherOk);
    if (!dispatcherOk)
        return p.fail("Invalid Dispatcher", m_dispatch.dispatcherEdit());
    if (m_item.itemEdit()->text().trimmed().isEmpty()) {
        Enable_Panel(&m_item, true);
        return p.fail("Item Is Missing", m_item.itemEdit());
    }
    if (!parseNumber(m_item.quantityEdit()->text(), p.quantity))
        return p.fail("Quantity Is Missing", m_item.quantityEdit());
    // Every load of the order is batched from its book: a book that is not stored would have each
    // load request refused.
    const QString book = m_item.batchBookEdit()->text().trimmed();
    if (!book.isEmpty() && (intOr(book, 0) <= 0 || !Read_Batch_Book(intOr(book, 0))))
        return p.fail("Batch Book Not Found", m_item.batchBookEdit());
    if (spacing < 1 && f.Time_Changed && m_dispatch.termination() < Now())
        return p.fail("Frequency or Termination Time are Missing", nullptr);
}

// The account that pays, a typed price and the price of the item and its additions.
void CusOrderOk::checkAccountAndPrice(OkPress& p) {
    std::optional<OrderAccount> account;
    if (m_customer.walkin()) {
        const int branch = m_customer.walkinBranch();
        const BranchWalkinDefaults defaults = Read_Branch_Walkin_Defaults(branch);
        if (defaults.found) {
            if (f.COR_CUST_CODE == 0)
                f.COR_CUST_CODE = defaults.account;
            if (f.COR_CALC_CONTRACT == 0)
                f.COR_CALC_CONTRACT = defaults.priceList;
            account = Read_Order_Account(f.COR_CUST_CODE);
        }
        if (!account) {
            f.COR_CUST_CODE = 0;
            f.COR_CALC_CONTRACT = 0;
            return p.fail("Walkin Customer is not Defined Properly", nullptr);
        }
        f.Customer_Status = account->status;
        New_Site_Defaults(account->customerType, f.Def_site_type, f.def_site_status);
        p.creditLimit = account->creditLimit;
        f.def_Order_Status = Default_Order_Status(f.Customer_Status);
        p.priceAllowed = true;
    } else {
        account = Read_Order_Account(f.COR_CUST_CODE);
        if (!account)
            return p.fail("Custome Not Found", m_customer.codeEdit());
        p.priceAllowed =
            optionalFlag(kCustomerTypes, account->customerType, "CAN_OVERRIDE_PRICE").value_or(true);
    }
    p.typedPrice = Str_To_Float_Def(m_site.priceEdit()->text(), 0);
    if (p.typedPrice != 0 && !p.priceAllowed)
        return p.fail("Manual Price Entry Not Allowed", m_site.priceEdit());
    if (p.typedPrice > 0) {
        p.itemPrice = p.typedPrice;
        return;
    }
    if (f.COR_CALC_CONTRACT < 1)
        return p.fail("Contract not Defined for Order", m_site.contractEdit());
    const QString item = m_item.itemEdit()->text().trimmed();
    int pricingPlant = m_dispatch.pricingPlant();
    if (pricingPlant == 0)
        pricingPlant = m_dispatch.requiredPlant();
    int result = 0;
    p.itemPrice = Get_item_price(f.COR_CALC_CONTRACT, pricingPlant, item, true, false, Now(), result);
    const std::optional<ContractRow> contract = Read_Contract_Row(f.COR_CALC_CONTRACT);
    if (!contract)
        return p.fail("Contract Not found in DataBase", m_site.contractEdit());
    if (!optionalFlag(kContractStatuses, contract->status, "OK").value_or(false))
        return p.fail("Selected Contract Is Not In An Active Status", m_site.contractEdit());
    if (contract->allowSupplyWithoutPrice != QLatin1String("F"))
        return;
    const double price = Get_item_price(f.COR_CALC_CONTRACT, pricingPlant, item, false, false, Now(), result);
    if (result > kPriceFound || price <= 0)
        return p.fail("Pricing is Not Defined for The Item", m_item.itemEdit());
    for (const OrderAdditionLine& line : f.Order_Additions.rows()) {
        Get_item_price(f.COR_CALC_CONTRACT, pricingPlant, line.item, false, false, Now(), result);
        if (result > kPriceFound) {
            p.fail("Pricing is Not Defined for The Item", m_item.itemEdit());
            p.pending += QStringLiteral(" (") + line.item + QStringLiteral(")");
            return;
        }
    }
}

// Allowed plants, the new order's status, the reference, the credit and the contract's end.
void CusOrderOk::checkStatusAndCredit(OkPress& p) {
    const int plant = m_dispatch.requiredPlant();
    if (plant > 0 && !Customer_Plant_Allowed(f.Cust_allowed_plants, plant)) {
        p.pending.clear();
        p.ok = sink().ask(Translate_Word(
                              QStringLiteral("The Customer Can't Be Supplied From The Requested Plant (") +
                              f.Cust_allowed_plants + QStringLiteral("), Continue ?")),
                          MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes;
        if (!p.ok)
            return;
    }
    if (f.order_status == 0) {
        f.order_status = f.def_Order_Status;
        if (m_dispatch.dispatcher() == f.Original_Dispatcher && f.itm_production_code > 0) {
            // The order's own batch book when one is typed (its loads are batched from it), else the
            // book the plant uses now.
            const int bookPlant = plant > 0 ? plant : f.COR_PLANT;
            int book = intOr(m_item.batchBookEdit()->text(), 0);
            if (book <= 0) {
                DateTime at = Now();
                book = Get_Plant_Batch_Book(bookPlant, at);
            }
            if (!Is_Batch_Book_Item_Active(book, m_item.itemEdit()->text().trimmed())) {
                f.order_status = No_Active_Mix_Status(f.order_status);
                p.pending.clear();
                p.ok = sink().ask(noMixQuestion(book, bookPlant), MessageSink::Yes | MessageSink::No,
                                  MessageSink::No) == MessageSink::Yes;
                if (!p.ok)
                    return;
            }
        }
    }
    if (p.newSite) {
        bool must = false;
        Get_Val_Fld_Bool(kSiteTypes, f.Def_site_type, QStringLiteral("MUST_REF_ON_ORDER"), must);
        f.must_enter_ref = must;
    }
    if (f.must_enter_ref && m_fields.reference->text().trimmed().isEmpty())
        return p.fail("Ref #/ P.O. # must be entered", m_fields.reference);

    const double exposureAdded = (p.quantity - f.cor_Supp_qty) * p.itemPrice;
    const auto askCredit = [&p] {
        if (sink().ask(Translate_Word(QStringLiteral("Custoemr will exceed max. Credit, created order ?")),
                       MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
            p.stopQuietly();
    };
    // The limit is checked where the customer status says so (EXCEED_MAX_CREDIT present and false).
    const auto limitChecked = [this] {
        return !optionalFlag(kCustomerStatuses, f.Customer_Status, "EXCEED_MAX_CREDIT").value_or(true);
    };
    if (m_customer.regular()) {
        const auto account = Read_Order_Account(m_customer.code());
        if (!account)
            return p.fail("Customer not found in database", m_customer.codeEdit());
        f.Customer_Status = account->status;
        const std::optional<bool> statusOk = optionalFlag(kCustomerStatuses, f.Customer_Status, "OK");
        if (!statusOk)
            return p.fail("Customer status not Found", m_customer.codeEdit());
        if (!*statusOk)
            f.order_status = Default_Order_Status(f.Customer_Status);
        else if (limitChecked() && account->exposure + exposureAdded > account->creditLimit)
            askCredit();
    } else if (limitChecked()) {
        const double open = f.COR_WALKIN_BRANCH < 1
                                ? 0
                                : Get_Cust_Uninvoiced_Amount(f.COR_CUST_CODE, f.COR_WALKIN_BRANCH) +
                                      Settlement_Service().ReCalc_Walkin_Debit(f.COR_WALKIN_BRANCH);
        if (p.creditLimit < exposureAdded + open)
            askCredit();
    }
    if (!p.ok)
        return;
    if (ini::general::checkContractExpired()) {
        const auto contract = Read_Contract_Row(intOr(m_site.contractEdit()->text(), 0));
        if (!contract || contract->endDate < Now())
            return p.fail("Contract expired", m_site.contractEdit());
    }
}

// Without a book at all the plant has no default one: the question says so and where it is set.
QString CusOrderOk::noMixQuestion(int book, int plant) {
    if (book > 0)
        return Translate_Word(QStringLiteral("No Mix Was Found For This Item, The Order Will be Created as "
                                             "an Inactive Order. Create Order?"));
    return Translate_Word(QStringLiteral("No Mix Was Found For This Item: plant %1 has no default batch book "
                                         "(set it in Tech Sys. > Plant Batch Book Definition, or type the "
                                         "order's Batch Book). The Order Will be Created as an Inactive "
                                         "Order. Create Order?"))
        .arg(plant);
}

// ------------------------------------------------------------------------------------------------
// The save

bool CusOrderOk::saveOrder(OkPress& p) {
    CustomerOrderSave s;
    s.isNew = f.New_Order || f.COR_NUMBER == 0;
    s.wasActive = f.Prev_active;
    const bool active = activeAfterWalkinClose(s.isNew);
    const int dispatcher = m_dispatch.dispatcher();
    s.dispatcherChanged = dispatcher != f.Original_Dispatcher;
    fillOrderRow(s.order, p, s.isNew, active, dispatcher, s.dispatcherChanged);
    s.masters.walkin = p.newWalkin;
    s.masters.site = p.newSite;
    s.masters.destination = p.newDest;
    s.masters.input = m_site.newMastersInput();
    fillSatellites(s.satellites);
    if (!writeOrder(s))
        return false;
    takeSavedOrder(s.order);
    m_owner->accept();
    return true;
}

// The order's active flag as it is saved. A walk-in order's close may open the docket and invoice
// forms, so it runs before anything is written; a close that fails keeps the order as it was.
bool CusOrderOk::activeAfterWalkinClose(bool isNew) {
    bool active = false;
    Get_Val_Fld_Bool(kOrderStatuses, f.order_status, QStringLiteral("ACTIVE"), active);
    if (!isNew && !active && f.Prev_active && f.COR_WALKIN_BRANCH > 0 &&
        !Close_Order(f.COR_PLANT, f.COR_NUMBER)) {
        f.order_status = f.prev_order_status;
        active = f.Prev_active;
    }
    return active;
}

void CusOrderOk::fillOrderRow(OrderRow& o, const OkPress& p, bool isNew, bool active, int dispatcher,
                              bool dispatcherChanged) const {
    const int reqPlant = m_dispatch.requiredPlant();
    const double qnt = p.quantity;
    double scheduled = 0;
    const bool scheduledTyped = parseNumber(m_item.scheduledEdit()->text(), scheduled) && scheduled != 0;
    o.plant = f.COR_PLANT;
    o.number = f.COR_NUMBER;
    o.createDate = Now();
    o.placedBy = m_fields.placedBy->text().trimmed();
    o.reference = m_fields.reference->text().trimmed();
    o.dispatcher = dispatcher;
    o.reqDate = m_item.orderStart();
    o.freq = intOr(m_item.frequencyEdit()->text(), 0);
    o.priority = Itemindex_to_Preiority(m_item.priorityBox()->currentIndex());
    o.customer = f.COR_CUST_CODE;
    // The order's own contract, typed over the default; 0 when the site's or customer's default stands,
    // which the order then follows wherever it is priced.
    o.contract = f.COR_CONTRACT;
    o.itemPrice = p.typedPrice > 0 ? p.typedPrice : 0;
    o.site = f.COR_SITE_number;
    o.destination = intOr(m_site.destinationEdit()->text(), 0);
    o.element = intOr(m_item.elementEdit()->text(), 0);
    o.exposureLevel = intOr(m_item.exposureEdit()->text(), 0);
    o.addWaterOnSite = Str_To_Float_Def(m_item.addWaterEdit()->text(), 0);
    o.item = m_item.itemEdit()->text().trimmed();
    o.prodItem = f.prod_item_code.trimmed();
    o.qnt = qnt;
    o.prodQty = (isNew && scheduledTyped ? scheduled : qnt) * f.prod_ratio;
    o.notes = m_fields.notes->toPlainText();
    o.createdBy = Current_User_Id();
    o.extraFactor = intOr(m_item.batchBookEdit()->text(), 0);
    o.maxLoadSize = int(Load_Size_Hundredths(Str_To_Float_Def(m_site.maxLoadEdit()->text(), 0)));
    o.trimWater = Str_To_Float_Def(m_item.trimWaterEdit()->text(), 0);
    o.prodTrimWaterRatio = f.prod_Trim_water_ratio;
    o.scheduledQty = scheduledTyped ? scheduled : Scheduled_Quantity(qnt, f.prod_ratio);
    o.walkinBranch = f.COR_WALKIN_BRANCH;
    o.currQnt = Str_To_Float_Def(m_item.currentQuantityEdit()->text(), 0);
    o.updateCenter = f.is_local && !dispatcherChanged ? QStringLiteral("G") : QStringLiteral("F");
    o.status = f.order_status;
    o.active = active ? QStringLiteral("T") : QStringLiteral("F");
    o.shipPlan = QStringLiteral("F");
    o.reqPlant = isNew ? reqPlant : (reqPlant != 0 ? reqPlant : f.Local_Plant);
    o.recommendedPlant = reqPlant;
    m_dispatch.fillOrderRow(o);
}

// What is written with the order: its truck features, the contact typed on it, its lists and remarks,
// and the customer's own name for the item.
void CusOrderOk::fillSatellites(OrderSatellites& sat) {
    for (int i = 0; i < m_fields.truckFeatures->count(); ++i) {
        const QListWidgetItem* item = m_fields.truckFeatures->item(i);
        if (item->checkState() == Qt::Checked)
            sat.truckFeatures << item->text().section(QStringLiteral("->"), 0, 0).toInt();
    }
    const QString contact = m_site.contactEdit()->text().trimmed();
    if ((!contact.isEmpty() || !m_site.phone1Edit()->text().trimmed().isEmpty() ||
         !m_site.phone2Edit()->text().trimmed().isEmpty()) &&
        f.cor_contact_person_code != 1 && f.cor_contact_person_code != -1) {
        sat.contactRemark =
            Build_Contact_Remark(contact, m_site.phone1Edit()->text(), m_site.phone2Edit()->text());
        sat.contactType = f.cor_contact_person_code;
    }
    sat.operations = &f.Order_Operations;
    sat.additions = {&f.Order_Additions, &f.Order_Trans_Additions, &f.Order_Tech_Additions};
    sat.remarks = f.rem_grid_manager.get();
    sat.writeAlias =
        m_customer.regular() && !m_item.aliasEdit()->text().trimmed().isEmpty() && f.edt_item_alias_modified;
    sat.aliasFound = f.item_alias_found;
    sat.aliasDescription = m_item.aliasEdit()->text();
}

// Numbers are drawn before the transaction; a failed save leaves them used. False (and the error
// shown) when the save failed.
bool CusOrderOk::writeOrder(CustomerOrderSave& s) {
    try {
        if (s.masters.walkin)
            s.masters.walkinNumber = Draw_Walkin_Number();
        if (s.isNew) {
            s.order.plant = f.COR_PLANT;
            s.order.number = Draw_Order_Number(f.COR_PLANT);
        }
        Write_Customer_Order(s);
    } catch (const DbError& e) {
        Show_Msg(e.text());
        f.create_load = false;
        return false;
    }
    return true;
}

// The form takes the numbers the save gave the order and its new masters.
void CusOrderOk::takeSavedOrder(const OrderRow& o) {
    f.COR_NUMBER = o.number;
    f.COR_WALKIN_BRANCH = o.walkinBranch;
    f.COR_SITE_number = o.site;
    f.COR_DEST_NUMBER = o.destination;
    f.COR_CONTRACT = o.contract;
    f.Req_DateTime = o.reqDate;
    f.New_Order = false;
}

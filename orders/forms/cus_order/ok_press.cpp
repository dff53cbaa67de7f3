/*
 * Takes a press of Ok from the checks to the stored order. Btn_OkClick creates one OkPress, and
 * checkOrder passes it through four steps that record the first failure or leave results for later
 * steps and the save, such as the quantity, the price and which masters are new. On a failure the
 * status is put back, the message shown and the field at fault focused. Otherwise saveOrder
 * collects the order row and its satellites from the form's parts and writeOrder stores them. The
 * steps depend on their order: the credit check multiplies a quantity and a price found by the two
 * steps before it.
 */
#include "orders/forms/cus_order/ok_press.h"
#include "orders/forms/cus_order/addition_tab.h"
#include "orders/forms/cus_order/customer.h"
#include "orders/forms/cus_order/dispatch.h"
#include "orders/forms/cus_order/item.h"
#include "orders/forms/cus_order/operations_tab.h"
#include "orders/forms/cus_order/parts.h"
#include "orders/forms/cus_order/remarks_tab.h"
#include "orders/forms/cus_order/site.h"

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

#include <variant>

using namespace CusOrderValues;

CusOrderOk::CusOrderOk(CusOrderState& state, const CusOrderOkParts& parts, CusOrderOkHooks hooks)
    : f(state), m(parts), m_hooks(std::move(hooks)) {}

// ------------------------------------------------------------------------------------------------
// "Ok": the checks in their fixed order, then the save

namespace {

constexpr int kContractStatuses = 104;
// The message in Btn_OkClick has its number written out, so the two have to change together.
constexpr int kNotesMax = 120;
// A price result above this is no price (the item or the contract has none).
constexpr int kPriceFound = 10;

// The form's own field a failed check puts the focus on.
enum class FormField { Reference };

// Runs each part's focus for its kind of field.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Lets Overloaded{...} deduce its types from the lambdas; C++17 does not do this for an aggregate
// without a guide.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

MessageSink& sink() {
    return appContext().sink();
}

} // namespace

// The working state of one press. Btn_OkClick makes a new one each time, so no message, flag or
// price is carried over from a refused press.
struct CusOrderOk::OkPress {
    // The field at fault, by its part.
    using Field = std::variant<std::monostate, CusOrderCustomer::Field, CusOrderSite::Field,
                               CusOrderItem::Field, CusOrderDispatch::Field, FormField>;
    // Translated text of the failure. Empty together with ok false means that the user declined a
    // question and no message follows.
    QString pending;
    bool ok = true;
    // Starts as monostate, which moves the focus nowhere.
    Field focus;
    // Set by checkCustomerAndSite and read by saveOrder: these masters do not exist yet and are to
    // be created with the order.
    bool newWalkin = false, newSite = false, newDest = false;
    bool priceAllowed = false;
    // The price used for the credit check, typed or from the contract. The order row is filled
    // from typedPrice instead.
    double itemPrice = 0;
    double creditLimit = 0;
    double typedPrice = 0;
    double quantity = 0;

    // The message is translated here, so whatever a caller appends to pending afterwards, such as
    // a limit or an item code, stays outside the translated text.
    void fail(const char* message, Field at) {
        pending = Translate_Word(QString::fromLatin1(message));
        ok = false;
        focus = at;
    }
    // A question answered so that the save stops: nothing more to say.
    void stopQuietly() {
        // The focus is left alone; a caller that wants a field focused sets it after this call.
        pending.clear();
        ok = false;
    }
};

using CustomerField = CusOrderCustomer::Field;
using SiteField = CusOrderSite::Field;
using ItemField = CusOrderItem::Field;
using DispatchField = CusOrderDispatch::Field;

void CusOrderOk::btn_ok_with_loadClick() {
    // Set before the press because Btn_OkClick runs the checks and the save before it returns. A
    // false from checkOrder or a database error in writeOrder clears the flag again.
    f.create_load = true;
    Btn_OkClick();
}

void CusOrderOk::Btn_OkClick() {
    if (m_hooks.info().notes.size() > kNotesMax) {
        Show_Msg(Translate_Word(QStringLiteral("Notes must be less than 120 letters.")));
        return;
    }
    // A press that does not save leaves the status as it found it, so that the next press asks its
    // questions again (a new order's status is decided by them).
    const int statusBefore = m.dispatch.status();
    OkPress p;
    if (!checkOrder(p)) {
        m.dispatch.setStatus(statusBefore);
        // A declined question leaves pending empty, and then no box is shown.
        if (p.pending.size() > 1)
            Show_Msg(p.pending);
        focusAtFault(p);
        f.create_load = false;
        return;
    }
    // No message here: writeOrder has already shown the database error.
    if (!saveOrder(p))
        m.dispatch.setStatus(statusBefore);
}

// Each part has its own Field type, so the type held in the variant selects the part to focus. A
// new alternative in OkPress::Field needs a lambda here, or the visit does not compile.
void CusOrderOk::focusAtFault(const OkPress& p) const {
    std::visit(Overloaded{[](std::monostate) {}, [this](CustomerField at) { m.customer.focus(at); },
                          [this](SiteField at) { m.site.focus(at); },
                          [this](ItemField at) { m.item.focus(at); },
                          [this](DispatchField at) { m.dispatch.focus(at); },
                          [this](FormField) { m_hooks.focusReference(); }},
               p.focus);
}

bool CusOrderOk::checkOrder(OkPress& p) {
    if (m.site.entry().site == 0 && !ini::general::allowSiteZero())
        p.fail("Site 0 not allowed", SiteField::Site);
    // Asked when the time was changed, so an old order saved again with its time untouched does
    // not raise the question.
    if (m.item.timeChanged() && m.item.orderStart() < Now()) {
        const int answer =
            sink().ask(Translate_Word(QStringLiteral(
                           "Order is requested in the past, created as a manually served order ?")),
                       MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel);
        if (answer == MessageSink::Ok) {
            // checkStatusAndCredit gives the customer's default to a status of 0, so a nonzero one
            // set here is not replaced by that default.
            m.dispatch.setStatus(OrderStatus::ServedByHand);
        } else {
            p.stopQuietly();
            p.focus = ItemField::Start;
        }
    }
    for (auto step : {&CusOrderOk::checkCustomerAndSite, &CusOrderOk::checkFields,
                      &CusOrderOk::checkAccountAndPrice, &CusOrderOk::checkStatusAndCredit}) {
        // Tested before each step, so a failure recorded above the loop keeps all four from
        // running.
        if (!p.ok)
            break;
        (this->*step)(p);
    }
    return p.ok;
}

// The customer, the walk-in branch and the site.
void CusOrderOk::checkCustomerAndSite(OkPress& p) {
    const bool regular = m.customer.regular();
    // A search value of 0 means that no stored customer was picked. That is an error for a regular
    // customer; for a walk-in with a name typed it means a new walk-in is to be created.
    if (m.customer.searchValue() == 0) {
        if (regular)
            return p.fail("Invalid Customer Nr.", CustomerField::Search);
        if (m.customer.name().trimmed().isEmpty())
            return p.fail("Walkin Customer Not Defined", CustomerField::Name);
        p.newWalkin = true;
    }
    m.customer.settleWalkinBranch(p.newWalkin);
    // Copied after settleWalkinBranch, so the checks below see the site fields as that call leaves
    // them.
    const CusOrderSite::Entry site = m.site.entry();
    // With the site field disabled, the site, destination and contract checks below are passed
    // over and newSite and newDest stay false.
    if (!site.siteEnabled)
        return;
    if (m.site.siteNumber() != 0) {
        if (!m.site.siteActive())
            return p.fail("Job Site Not Active", SiteField::Site);
        // A destination is created when a description was typed without a number. Destination 0
        // with "Gate 2" gives true for a regular customer and false for a walk-in.
        p.newDest = site.destination == 0 && regular && !site.destDescription.trimmed().isEmpty();
        return;
    }
    // There is no site number from here on: a description makes it a new site, and without one
    // there is nothing to create.
    if (site.siteDescription.trimmed().isEmpty())
        return p.fail("Invalid Site Number", SiteField::Site);
    p.newSite = true;
    m.site.dropOrderContract();
    // Either contract is enough: the one entered with the site or the customer's default. The
    // entry was copied before dropOrderContract, so it still holds the number from before that
    // call.
    if (site.contract == 0 && m.customer.defaultContract() == 0)
        return p.fail("Invalid Contract Number", SiteField::Contract);
    if (regular) {
        int group = 0;
        // The customer's status names the user group that may add sites. Walk-in orders are not
        // put to this test.
        Get_Val_Fld_Int(kCustomerStatuses, m.customer.status(), QStringLiteral("ADD_SITES_GROUP"), group);
        if (!Is_User_In_Group(group))
            return p.fail("User Not Allowed To Add Job Sites", SiteField::Site);
    }
}

// Spacing, trip time, usage, exposure, water, dispatcher, item, quantity and the termination.
void CusOrderOk::checkFields(OkPress& p) {
    // Runs before the entry is read, so that the copy holds the filled spacing; an empty text
    // would fail the conversion below.
    m.item.fillEmptySpacing();
    CusOrderItem::Entry item = m.item.entry();
    bool spacingOk = false;
    // Whole numbers pass, and a text such as "2.5" is refused.
    const int spacing = item.spacing.trimmed().toInt(&spacingOk);
    if (!spacingOk)
        return p.fail("Invalid Frequency", ItemField::Spacing);
    // An empty trip time counts as 0 and raises the question. Declining it stops the press without
    // a message or a focus change.
    if (!ini::concrete::ignoreTripTime() && intOr(m.site.entry().tripTime, 0) == 0) {
        p.pending.clear();
        p.ok = sink().ask(Translate_Word(QStringLiteral("Trip time is not defined, Continue with order?")),
                          MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) == MessageSink::Ok;
        if (!p.ok)
            return;
        // Read again: leaving a field for the question's box runs the field's exit.
        item = m.item.entry();
    }
    if (ini::concrete::mustEnterElement() && item.element == 0)
        return p.fail("Element Must be Defined", ItemField::Element);
    // Exposure is demanded only when the item has an exposure table to choose from.
    if (m.item.exposureTable() != 0 && ini::concrete::mustEnterExposureLevel() && item.exposure == 0)
        return p.fail("Exposure Level Must be Defined", ItemField::Exposure);
    const int water = intOr(item.addWater, 0);
    // -1 stands for no limit. Compulsory water sets 10 to 15, and a configured minimum or maximum
    // replaces its own side. With compulsory water and nothing configured, 8 is refused as below
    // 10; with a configured minimum of 5 it passes that test. If water is not compulsory and
    // nothing is configured, no limit applies.
    int minWater = -1, maxWater = -1;
    if (ini::concrete::mustEnterAddWater()) {
        if (water == 0)
            return p.fail("Add Water Must be Defined", ItemField::AddWater);
        minWater = 10;
        maxWater = 15;
    }
    minWater = ini::concrete::minAddWater.valueOr(minWater);
    if (minWater != -1 && water < minWater) {
        p.fail("Add Water Must be at least equal to ", ItemField::AddWater);
        p.pending += QString::number(minWater);
        return;
    }
    maxWater = ini::concrete::maxAddWater.valueOr(maxWater);
    if (maxWater != -1 && water > maxWater) {
        p.fail("Add Water Must be no more than ", ItemField::AddWater);
        p.pending += QString::number(maxWater);
        return;
    }
    bool dispatcherOk = false;
    // Just the success of the conversion matters here; the number itself is read later through
    // dispatcher().
    m.dispatch.dispatcherText().trimmed().toInt(&dispatcherOk);
    if (!dispatcherOk)
        return p.fail("Invalid Dispatcher", DispatchField::Dispatcher);
    if (item.item.isEmpty()) {
        m.item.openForItem();
        return p.fail("Item Is Missing", ItemField::Item);
    }
    // Also stores the parsed number in p.quantity, which the credit check and the order row use
    // later. A quantity of 0 is a number and passes this test.
    if (!parseNumber(item.quantity, p.quantity))
        return p.fail("Quantity Is Missing", ItemField::Quantity);
    // Every load of the order is batched from its book: a book that is not stored would have each
    // load request refused.
    const QString& book = item.batchBookText;
    // The book may be left empty. Anything typed has to be a positive number of a stored book, so
    // "abc" becomes 0 and is refused without a read.
    if (!book.isEmpty() && (intOr(book, 0) <= 0 || !Read_Batch_Book(intOr(book, 0))))
        return p.fail("Batch Book Not Found", ItemField::BatchBook);
    // A spacing below 1 is accepted as long as the termination is still ahead or the time was not
    // changed. The empty braces give no field to focus.
    if (spacing < 1 && m.item.timeChanged() && m.dispatch.termination() < Now())
        return p.fail("Frequency or Termination Time are Missing", {});
}

// The account that pays, a typed price and the price of the item and its additions.
void CusOrderOk::checkAccountAndPrice(OkPress& p) {
    const CusOrderCustomer::PayingAccount paying = m.customer.payingAccount();
    if (m.customer.walkin()) {
        // Called before the account is tested, so a walk-in without an account hands over an empty
        // price list and not one from an earlier press.
        m.site.takeWalkinPriceList(paying.account ? paying.priceList : std::nullopt);
        if (!paying.account)
            return p.fail("Walkin Customer is not Defined Properly", {});
    } else if (!paying.account) {
        return p.fail("Custome Not Found", CustomerField::Code);
    }
    // Used for walk-ins in checkStatusAndCredit; a regular customer is measured against the limit
    // of the account read again there.
    p.creditLimit = paying.creditLimit;
    p.priceAllowed = paying.priceAllowed;
    p.typedPrice = Str_To_Float_Def(m.site.entry().price, 0);
    // Any price other than 0 needs the permission, a negative one included.
    if (p.typedPrice != 0 && !p.priceAllowed)
        return p.fail("Manual Price Entry Not Allowed", SiteField::Price);
    // A positive typed price ends this step, so the contract's existence, status and prices are
    // not checked for it.
    if (p.typedPrice > 0) {
        p.itemPrice = p.typedPrice;
        return;
    }
    const int contractNumber = m.site.pricedContract();
    if (contractNumber < 1)
        return p.fail("Contract not Defined for Order", SiteField::Contract);
    const QString item = m.item.entry().item;
    int pricingPlant = m.dispatch.pricingPlant();
    // Without a pricing plant of its own the order is priced at the plant it is requested from.
    if (pricingPlant == 0)
        pricingPlant = m.dispatch.requiredPlant();
    int result = 0;
    // This price goes into the credit check. The result code is not read here, because the second
    // call below overwrites it before it is tested.
    p.itemPrice = Get_item_price(contractNumber, pricingPlant, item, true, false, Now(), result);
    const std::optional<ContractRow> contract = Read_Contract_Row(contractNumber);
    if (!contract)
        return p.fail("Contract Not found in DataBase", SiteField::Contract);
    // A contract status without an OK flag counts as not active.
    if (!optionalFlag(kContractStatuses, contract->status, "OK").value_or(false))
        return p.fail("Selected Contract Is Not In An Active Status", SiteField::Contract);
    // Just "F" makes a price compulsory; with any other value the step ends here and an unpriced
    // item is accepted.
    if (contract->allowSupplyWithoutPrice != QLatin1String("F"))
        return;
    const double price = Get_item_price(contractNumber, pricingPlant, item, false, false, Now(), result);
    if (result > kPriceFound || price <= 0)
        return p.fail("Pricing is Not Defined for The Item", ItemField::Item);
    // Additions of the Item kind need a price as well. Their result code alone decides: 10 still
    // passes, 11 fails, and the price returned is not looked at.
    for (const CusOrderAdditionTab* tab : m.additions) {
        if (tab->kind() != OrderAdditionKind::Item)
            continue;
        for (const OrderAdditionLine& line : tab->list().rows()) {
            Get_item_price(contractNumber, pricingPlant, line.item, false, false, Now(), result);
            if (result > kPriceFound) {
                p.fail("Pricing is Not Defined for The Item", ItemField::Item);
                // Names the addition at fault, since the focus goes to the order's main item
                // field.
                p.pending += QStringLiteral(" (") + line.item + QStringLiteral(")");
                return;
            }
        }
    }
}

// Allowed plants, the new order's status, the reference, the credit and the contract's end.
void CusOrderOk::checkStatusAndCredit(OkPress& p) {
    const int plant = m.dispatch.requiredPlant();
    const QString allowedPlants = m.customer.allowedPlants();
    // A requested plant of 0 means none was chosen, and there is nothing to compare with the
    // customer's list.
    if (plant > 0 && !Customer_Plant_Allowed(allowedPlants, plant)) {
        p.pending.clear();
        p.ok = sink().ask(Translate_Word(
                              QStringLiteral("The Customer Can't Be Supplied From The Requested Plant (") +
                              allowedPlants + QStringLiteral("), Continue ?")),
                          MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes;
        if (!p.ok)
            return;
    }
    // 0 is a status not decided yet. An order that already has one keeps it here and is not asked
    // about its mix.
    if (m.dispatch.status() == 0) {
        m.dispatch.setStatus(m.customer.defaultOrderStatus());
        if (m.dispatch.dispatcher() == m.dispatch.originalDispatcher() && m.item.productionCode() > 0) {
            // The order's own batch book when one is typed (its loads are batched from it), else the
            // book the plant uses now.
            const int bookPlant = plant > 0 ? plant : f.COR_PLANT;
            // Without a requested plant the order's own plant supplies the book: requested 0 and
            // COR_PLANT 3 look up the book of plant 3.
            const CusOrderItem::Entry item = m.item.entry();
            int book = item.batchBook;
            if (book <= 0) {
                DateTime at = Now();
                book = Get_Plant_Batch_Book(bookPlant, at);
            }
            if (!Is_Batch_Book_Item_Active(book, item.item)) {
                // The inactive status is set before the question is asked. If the answer is No,
                // Btn_OkClick puts the earlier status back.
                m.dispatch.setStatus(No_Active_Mix_Status(m.dispatch.status()));
                p.pending.clear();
                p.ok = sink().ask(noMixQuestion(book, bookPlant), MessageSink::Yes | MessageSink::No,
                                  MessageSink::No) == MessageSink::Yes;
                if (!p.ok)
                    return;
            }
        }
    }
    if (m.site.referenceRequired(p.newSite, m.customer.newSiteType()) &&
        m_hooks.info().reference.trimmed().isEmpty())
        return p.fail("Ref #/ P.O. # must be entered", FormField::Reference);

    // Counts what is still to be supplied: 50 ordered, 20 supplied and a price of 100 add 3000 to
    // the exposure.
    const double exposureAdded = (p.quantity - m.item.suppliedQuantity()) * p.itemPrice;
    const auto askCredit = [&p] {
        if (sink().ask(Translate_Word(QStringLiteral("Custoemr will exceed max. Credit, created order ?")),
                       MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
            p.stopQuietly();
    };
    // The limit is checked where the customer status says so (EXCEED_MAX_CREDIT present and false).
    const auto limitChecked = [this] {
        // A status without the flag is read as allowed to exceed, so no limit is checked for it.
        return !optionalFlag(kCustomerStatuses, m.customer.status(), "EXCEED_MAX_CREDIT").value_or(true);
    };
    if (m.customer.regular()) {
        // The account is read again, so that the comparison uses its current exposure and limit.
        const auto account = m.customer.refreshedAccount();
        if (!account)
            return p.fail("Customer not found in database", CustomerField::Code);
        const std::optional<bool> statusOk = optionalFlag(kCustomerStatuses, m.customer.status(), "OK");
        if (!statusOk)
            return p.fail("Customer status not Found", CustomerField::Code);
        // A customer whose status is not OK still gets the order, but with that status's default
        // order status and without the credit question. Otherwise an exposure of 8000 plus 3000
        // added against a limit of 10000 asks, while reaching the limit exactly does not.
        if (!*statusOk)
            m.dispatch.setStatus(Default_Order_Status(m.customer.status()));
        else if (limitChecked() && account->exposure + exposureAdded > account->creditLimit)
            askCredit();
    } else if (limitChecked()) {
        const int walkin = m.customer.walkinCustomer();
        // A walk-in created by this press has no number yet and therefore nothing open. For a
        // stored one the uninvoiced amount and the recalculated debit are added up.
        const double open = walkin < 1 ? 0
                                       : Get_Cust_Uninvoiced_Amount(m.customer.account(), walkin) +
                                             Settlement_Service().ReCalc_Walkin_Debit(walkin);
        if (p.creditLimit < exposureAdded + open)
            askCredit();
    }
    if (!p.ok)
        return;
    if (ini::general::checkContractExpired()) {
        // Looks at the contract entered with the site. One that cannot be read is reported as
        // expired too.
        const auto contract = Read_Contract_Row(m.site.entry().contract);
        if (!contract || contract->endDate < Now())
            return p.fail("Contract expired", SiteField::Contract);
    }
}

// Without a book at all the plant has no default one: the question says so and where it is set.
QString CusOrderOk::noMixQuestion(int book, int plant) {
    if (book > 0)
        return Translate_Word(QStringLiteral("No Mix Was Found For This Item, The Order Will be Created as "
                                             "an Inactive Order. Create Order?"));
    // The plant number is put in after the translation, so the text is looked up with its
    // placeholder.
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
    // An order without a number counts as new even if the form's New_Order flag is not set.
    s.isNew = f.New_Order || f.COR_NUMBER == 0;
    s.wasActive = f.Prev_active;
    // Has to run before fillOrderRow: a failed close changes the status that fillOrderRow reads
    // from the dispatch part.
    const bool active = activeAfterWalkinClose(s.isNew);
    const int dispatcher = m.dispatch.dispatcher();
    s.dispatcherChanged = dispatcher != m.dispatch.originalDispatcher();
    const CusOrderInfo info = m_hooks.info();
    fillOrderRow(s.order, p, info, s.isNew, active, dispatcher, s.dispatcherChanged);
    s.masters.walkin = p.newWalkin;
    s.masters.site = p.newSite;
    s.masters.destination = p.newDest;
    s.masters.input = m.site.newMastersInput();
    fillSatellites(s.satellites, info);
    if (!writeOrder(s))
        return false;
    // Reached after a successful write, so the row passed on already carries the number drawn in
    // writeOrder.
    m_hooks.saved(s.order);
    return true;
}

// The order's active flag as it is saved. A walk-in order's close may open the docket and invoice
// forms, so it runs before anything is written; a close that fails keeps the order as it was.
bool CusOrderOk::activeAfterWalkinClose(bool isNew) {
    bool active = false;
    // active stays false if the lookup finds no value for the status.
    Get_Val_Fld_Bool(kOrderStatuses, m.dispatch.status(), QStringLiteral("ACTIVE"), active);
    // The close is tried last, and just for a stored walk-in order that was active and is now
    // turning inactive. For every other order the conditions before it stop the evaluation.
    if (!isNew && !active && f.Prev_active && m.customer.walkinCustomer() > 0 &&
        !Close_Order(f.COR_PLANT, f.COR_NUMBER)) {
        m.dispatch.setStatus(m.dispatch.storedStatus());
        active = f.Prev_active;
    }
    return active;
}

void CusOrderOk::fillOrderRow(OrderRow& o, const OkPress& p, const CusOrderInfo& info, bool isNew,
                              bool active, int dispatcher, bool dispatcherChanged) const {
    const int reqPlant = m.dispatch.requiredPlant();
    o.plant = f.COR_PLANT;
    o.number = f.COR_NUMBER;
    o.createDate = Now();
    o.placedBy = info.placedBy.trimmed();
    o.reference = info.reference.trimmed();
    o.notes = info.notes;
    o.dispatcher = dispatcher;
    // Stores a typed price; a price found in the contract is not stored here and leaves 0 in the
    // row.
    o.itemPrice = p.typedPrice > 0 ? p.typedPrice : 0;
    o.createdBy = Current_User_Id();
    // "G" needs both a local order and an unchanged dispatcher; changing the dispatcher of a local
    // order gives "F".
    o.updateCenter = f.is_local && !dispatcherChanged ? QStringLiteral("G") : QStringLiteral("F");
    o.status = m.dispatch.status();
    o.active = active ? QStringLiteral("T") : QStringLiteral("F");
    o.shipPlan = QStringLiteral("F");
    // A new order keeps a requested plant of 0, while a stored one gets Local_Plant in its place.
    // recommendedPlant takes the requested plant unchanged in both cases.
    o.reqPlant = isNew ? reqPlant : (reqPlant != 0 ? reqPlant : f.Local_Plant);
    o.recommendedPlant = reqPlant;
    // The parts fill the row after the form's own values, so a field set in both places ends with
    // the part's value.
    m.customer.fillOrderRow(o);
    m.site.fillOrderRow(o);
    m.item.fillOrderRow(o, p.quantity, isNew);
    m.dispatch.fillOrderRow(o);
}

// What is written with the order: its truck features, the contact typed on it, its lists and remarks,
// and the customer's own name for the item.
void CusOrderOk::fillSatellites(OrderSatellites& sat, const CusOrderInfo& info) const {
    sat.truckFeatures = info.truckFeatures;
    const CusOrderSite::Entry site = m.site.entry();
    const QString contact = site.contact.trimmed();
    // One non-blank field out of the name and the two phones is enough for a remark, unless the
    // contact person code is 1 or -1.
    if ((!contact.isEmpty() || !site.phone1.trimmed().isEmpty() || !site.phone2.trimmed().isEmpty()) &&
        m.site.contactPersonCode() != 1 && m.site.contactPersonCode() != -1) {
        sat.contactRemark = Build_Contact_Remark(contact, site.phone1, site.phone2);
        sat.contactType = m.site.contactPersonCode();
    }
    // The satellites hold pointers to the parts' own lists and manager, not copies. These have to
    // stay alive and unchanged until writeOrder returns.
    sat.operations = &m.operations.list();
    for (const CusOrderAdditionTab* tab : m.additions)
        sat.additions << &tab->list();
    sat.remarks = &m.remarks.manager();
    // The alias is the customer's own name for the item, so it is written for a regular customer
    // and left out for a walk-in.
    sat.writeAlias = m.customer.regular() && m.item.aliasTyped();
    sat.aliasFound = m.item.aliasFound();
    sat.aliasDescription = m.item.alias();
}

// Numbers are drawn before the transaction; a failed save leaves them used. False (and the error
// shown) when the save failed.
bool CusOrderOk::writeOrder(CustomerOrderSave& s) {
    // Drawing the numbers is inside the try as well, so a database error there is shown and
    // returned like a failed write.
    try {
        if (s.masters.walkin)
            s.masters.walkinNumber = Draw_Walkin_Number();
        if (s.isNew) {
            s.order.plant = f.COR_PLANT;
            // The number goes into the row being saved and not into f.COR_NUMBER, so another press
            // after a failed write draws a new one.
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

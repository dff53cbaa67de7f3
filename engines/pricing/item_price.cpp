/*
 * Finds the price of an item under a contract. The entry points choose the contract, then a
 * recursive calculation replaces the item by its base item, searches a price line through the
 * chain of base contracts, or adds up the included items. A discount line recurses as well, to get
 * the price it is taken from. The contract modules sit in a few shared slots that a deeper call
 * may take over, so what a line says is copied out before going deeper. Result codes up to 10 mean
 * priced, and callers must test them before using an amount.
 */
#include "engines/pricing/item_price.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/sites/site_rows.h"
#include "core/types/rounding.h"
#include "customers/rows/contract_rows.h"

#include <functional>

namespace {

const QString kTag = QStringLiteral("PCALC");
// Deeper than this the base items or included items have come back to themselves.
constexpr int kMaxDepth = 40;
// Base contracts searched for one line at the most; a chain may go round.
constexpr int kMaxSearches = 20;
// A slot whose hit counter has reached this value is not offered for another contract, though it
// is still returned for the contract it holds.
constexpr int kSlotNeverUsable = 999999999;

// How an item gets its price. The code compares the last kind with >=, so a stored value above 2
// is treated as 2.
enum PrcCalc { kPlainItem = 0, kThroughBaseItem = 1, kThroughIncluded = 2 };

QString yesNo(bool b) {
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

// 10 is a pattern line and still a price; 99 is an unknown discount type and 100 means that
// nothing was found.
bool isPriced(int result) {
    return result <= 10;
}

bool rounding() {
    return appContext().Round_Item_Price;
}

// Round(value x 100) / 100, halves to even.
double hundredths(double value) {
    // For example 0.125 gives 12.5, which goes to 12 and so 0.12, while 0.375 gives 37.5, then 38
    // and 0.38.
    return double(Delphi_Round(value * 100)) / 100;
}

double roundR(double value) {
    return Round_By(QStringLiteral("R"), value, 0.01);
}

int intField(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QString::fromLatin1(name)).AsInteger());
}

double realField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QString::fromLatin1(name)).AsFloat();
}

struct PricedItem {
    int prcCalc = kPlainItem;
    QString baseItem;
    double baseQuantity = 0;
};

PricedItem readItemRow(const QString& item) {
    const std::optional<ItemRow> row = Read_Item_Kept(item);
    // An item without a row is treated as a plain item, so a contract line for its code can still
    // price it.
    if (!row)
        return {};
    return {row->prcCalc, row->baseItemPrc.trimmed(), row->baseItemQntPrc};
}

PricedItem readItem(const QString& item, ContractCache& cache) {
    PriceRunReads* kept = cache.runReads();
    if (!kept)
        return readItemRow(item);
    auto it = kept->items.constFind(item);
    if (it == kept->items.constEnd()) {
        // Unknown items are kept as plain ones too, so they are not read again during the run.
        const PricedItem row = readItemRow(item);
        it = kept->items.insert(item, {true, row.prcCalc, row.baseItem, row.baseQuantity});
    }
    return {it->prcCalc, it->baseItem, it->baseQuantity};
}

// What the line found says, read before any recursive call can reuse its slot.
struct PriceLine {
    int contract = 0;
    double price = 0;
    int discountType = 0;
    double discount = 0;
    int baseContract = 0;
    double indexFactor = 1;
};

PriceLine takeLine(TDm_Contracts& m, DateTime date) {
    PriceLine l;
    // The module's own contract number, which after a search through base contracts may differ
    // from the one first asked for.
    l.contract = m.Contract_No;
    l.price = realField(m.Price_List, "PRC_ITEM_PRICE");
    l.discountType = intField(m.Price_List, "PRC_ITEM_DISCOUNT_TYPE");
    l.discount = realField(m.Price_List, "PRC_ITEM_DISCOUNT");
    // The line may name its own base contract for the discount; 0 falls back to the one of the
    // contract.
    l.baseContract = intField(m.Price_List, "PRC_BASE_CONT");
    if (l.baseContract == 0)
        l.baseContract = intField(m.contract, "CTR_BASE_CONT");
    l.indexFactor = m.calc_auto_index(date);
    return l;
}

int linePaymentTerm(TDm_Contracts& m) {
    const int term = intField(m.Price_List, "PRC_PAYMENT_TERMS");
    return term != 0 ? term : intField(m.contract, "CTR_PAYMENT_TERMS");
}

// Searches the item's line through the contract's base contracts; the module is left on the line.
int searchLine(TDm_Contracts& m, int contract, const QString& item, const ItemPriceContext& c, int prcCalc,
               int& paymentTerm) {
    int result = 100;
    for (int searches = 1;; ++searches) {
        // The slot is shared, so all request fields are set anew; with branch, account and site at
        // 0 the search goes by the contract number.
        m.Contract_No_Req = contract;
        m.Value_Date = c.date;
        m.Walkin_Branch_req = 0;
        m.Account_no_req = 0;
        m.Site_no_req = 0;
        result = m.Find(item, c.plant);
        // The term comes from the first contract that has a price, even when the search goes on
        // and ends on a base contract's line. -1 means not set yet, and a term the caller already
        // has is left alone.
        if (isPriced(result) && paymentTerm == -1)
            paymentTerm = linePaymentTerm(m);
        if (result <= 9 || result == 100)
            break;
        if (result == 10 && intField(m.Price_List, "PRC_ITEM_DISCOUNT_TYPE") > 0)
            break;
        // A pattern line without discount, or no line: the base contract may have a better one.
        const int base = intField(m.contract, "CTR_BASE_CONT");
        // An item made of included items is searched in the given contract alone, because its
        // components are the next thing to try.
        if (base < 1 || prcCalc >= kThroughIncluded || searches == kMaxSearches)
            break;
        contract = base;
    }
    return result;
}

void addDetail(TMyItemList& details, const QString& item, int contract, double quantity, const ItemPrice& p) {
    // An item met twice, for instance as a component of two others, becomes one line: 3 units for
    // 30.00 and 2 for 20.00 give 5 units and 5000 hundredths. The unit price is that of the latest
    // call, the contract that of the first.
    for (TMyItem& line : details) {
        if (line.ITEM_CODE_I == item) {
            line.Quantity += quantity;
            line.Amount_Net += Delphi_Round(p.amount * 100);
            line.Unit_price_base = Delphi_Round(p.base * 100);
            return;
        }
    }
    TMyItem line;
    line.ITEM_CODE_I = item;
    line.ref_code_2 = contract;
    line.Quantity = quantity;
    line.Amount_Net = Delphi_Round(p.amount * 100);
    line.Unit_price_base = Delphi_Round(p.base * 100);
    details.append(line);
}

// Prices from the line found. A plain line keeps the search's code (exact plant, plant group, plant 0
// or pattern); a discount line takes the base contract's.
int priceFromLine(const PriceLine& l, int searchResult, const QString& item, int depth, double quantity,
                  const ItemPriceContext& c, ItemPrice& price) {
    const double factor = c.withIndex ? l.indexFactor : 1;
    if (l.discountType < 1) {
        price.base = l.price;
        // The unit price is rounded before it is multiplied: 10.333 becomes 10.33, and 6 units
        // cost 61.98 instead of 62.00. The base price stays per unit and without the index.
        double unit = l.price * factor;
        if (rounding())
            unit = hundredths(unit);
        price.amount = unit * quantity;
        return searchResult;
    }
    if (l.discountType > 2) {
        // No rule prices such a line; it must not pass for priced at some made-up amount.
        Write_Log(QStringLiteral("Price_calc_r-unknown discount type %1 %2,%3")
                      .arg(l.discountType)
                      .arg(l.contract)
                      .arg(item),
                  kTag);
        price = {};
        return 99;
    }
    // The base contract's payment term is dropped, since the search has already settled the term
    // from the discount line's side. Details are switched off for the same call: the caller adds
    // one line with the discounted price, and the full price must not appear beside it. The higher
    // depth stops contracts that refer to each other.
    int basePaymentTerm = -1;
    ItemPrice onBase;
    const int result =
        Price_calc_r(l.baseContract, item, false, depth + 1, quantity, c, basePaymentTerm, onBase);
    if (!isPriced(result)) {
        price = {};
        return result;
    }
    // Type 1 is a percentage: a discount of 10 on a base amount of 200 leaves 180. The line's own
    // index factor plays no part here; the base amount carries the index of its own line.
    if (l.discountType == 1) {
        price.amount = (100 - l.discount) * onBase.amount / 100;
        price.base = (100 - l.discount) * onBase.base / 100;
        if (rounding()) {
            price.amount = roundR(price.amount);
            price.base = roundR(price.base);
        }
    } else {
        // Type 2 is money per unit, and its index applies to the amount but not to the base price.
        // With 8 units at 50, a discount of 2.5 and a factor of 1.1, 22 comes off 400, leaving
        // 378, while the base price goes to 47.5.
        const double discount = rounding() ? hundredths(l.discount) : l.discount;
        price.base = onBase.base - discount;
        double off = quantity * discount * factor;
        if (rounding())
            off = hundredths(off);
        price.amount = onBase.amount - off;
    }
    return result;
}

// The item as the sum of its included items.
int priceIncluded(int contract, const QString& item, bool withDetails, int depth, double quantity,
                  const ItemPriceContext& c, int& paymentTerm, ItemPrice& price) {
    auto q = Open_Kept_Sql(
        QStringLiteral("select * from XQ_ITEMS_INCLUDE where ITMI_MAIN_ITEM_CODE = :I and ITMI_TYPE = 'S' "
                       "order by ITMI_MAIN_ITEM_CODE, ITMI_INCLUDED_ITEM"),
        {{"I", item}});
    price = {};
    // An item without components counts as not found, not as one that costs nothing.
    if (q->Eof())
        return 100;
    int result = 0;
    int smallestTerm = 0;
    for (; !q->Eof(); q->Next()) {
        const QString component = q->FieldByName(QStringLiteral("ITMI_INCLUDED_ITEM")).AsString();
        const double per = realField(*q, "ITMI_INCLUDED_QNT");
        int term = -1;
        ItemPrice part;
        // An included quantity of 0 asks for one unit of the component, whatever the quantity of
        // the main item. The details flag is passed on, so the components get detail lines of
        // their own.
        const int got = Price_calc_r(contract, component, withDetails, depth + 1,
                                     per != 0 ? quantity * per : 1, c, term, part);
        const bool logged = c.cache.logsPricing();
        const QString common =
            logged ? QStringLiteral("%1,%2,%3,%4").arg(contract).arg(component).arg(result).arg(got)
                   : QString();
        if (logged)
            Write_Log(QStringLiteral("Price_calc_r-after recursion1 ") + common, kTag);
        if (isPriced(got)) {
            price.amount += part.amount;
            price.base += part.base;
        }
        if (logged)
            Write_Log(QStringLiteral("Price_calc_r-after recursion2 %1,P:%2/%3")
                          .arg(common)
                          .arg(part.amount)
                          .arg(price.amount),
                      kTag);
        // Without allComponents the worst component decides: codes 1 and 100 give 100, and the
        // item counts as unpriced. With it the smallest code is kept, starting from 0, so a
        // component without a price adds nothing and the sum of the others stands.
        result = c.allComponents ? std::min(result, got) : std::max(result, got);
        // The shortest term among the components wins: 30 and 60 give 30. Terms of 0 or below are
        // passed over.
        if (term > 0 && (smallestTerm == 0 || term < smallestTerm))
            smallestTerm = term;
    }
    if (paymentTerm == -1 && smallestTerm > 0)
        paymentTerm = smallestTerm;
    return result;
}

// The last slot that holds the contract, else the first of the lowest hit counter. A contract module
// that found a line (counter 0) goes first; transport modules keep their first counter, so slot 1.
template <class Cache> int findSlot(Cache& cache, int contract) {
    int holding = 0;
    int lowest = 0;
    for (int n = 1; n <= Cache::kSlots; ++n) {
        if (cache.contractOf(n) == contract)
            holding = n;
        const int hits = cache.hitsOf(n);
        // On equal counters the lower slot number stays, because the comparison is strict.
        if (hits < kSlotNeverUsable && (lowest == 0 || hits < cache.hitsOf(lowest)))
            lowest = n;
    }
    if (holding > 0)
        return holding;
    return lowest > 0 ? lowest : 1;
}

} // namespace

// The setting is looked up once per cache and the answer kept, so a change to it has no effect on
// a cache already in use. Callers ask first to spare building the log texts.
bool ContractCache::logsPricing() {
    // The log writer leaves a tag out whose configured path is shorter than four characters.
    if (!m_logsPricing)
        m_logsPricing = ini::general::logOfTag.text(kTag).trimmed().size() >= 4;
    return *m_logsPricing;
}

int Find_Contract_Slot(ContractCache& cache, int contract) {
    const int n = findSlot(cache, contract);
    cache.useFor(n, contract);
    return n;
}

int Find_Trn_Contract_Slot(TransContractCache& cache, int contract) {
    const int n = findSlot(cache, contract);
    cache.useFor(n, contract);
    return n;
}

// Slots are numbered from 1, so 0 can tell the caller that the contract did not open; it must be
// tested before the slot is used.
int Open_Contract_Slot(ContractCache& cache, int contract, DateTime date) {
    const int n = Find_Contract_Slot(cache, contract);
    TDm_Contracts& m = cache.slot(n);
    m.Contract_No_Req = contract;
    m.Value_Date = date;
    m.Walkin_Branch_req = 0;
    m.Account_no_req = 0;
    m.Site_no_req = 0;
    return m.OpenDm() ? n : 0;
}

// Tries the ways to a price in a fixed order: the base item, a contract line, the included items.
// The price is cleared first, so nothing of an earlier call remains in it. On failure it may hold
// the sum of those components that did have a price, which is why the result code has to be
// tested.
int Price_calc_r(int contract, const QString& item, bool withDetails, int depth, double quantity,
                 const ItemPriceContext& c, int& paymentTerm, ItemPrice& price) {
    if (c.cache.logsPricing())
        Write_Log(
            QStringLiteral("Price_calc_r_start %1,%2,%3").arg(contract).arg(item, yesNo(c.allComponents)),
            kTag);
    price = {};
    // Items that lead back to each other end here as not found instead of recursing without end.
    if (depth >= kMaxDepth)
        return 100;
    const PricedItem row = readItem(item, c.cache);
    // The base item replaces the item completely: a contract line for the item's own code is not
    // looked for. 10 units with a factor of 0.5 are priced as 5 of the base item. An item that
    // names itself as its base goes on to the line search.
    if (row.prcCalc == kThroughBaseItem && !row.baseItem.isEmpty() && row.baseItem != item) {
        // A factor of 0 asks for one price whatever the quantity.
        const double baseQuantity = row.baseQuantity != 0 ? quantity * row.baseQuantity : 1;
        return Price_calc_r(contract, row.baseItem, withDetails, depth + 1, baseQuantity, c, paymentTerm,
                            price);
    }
    TDm_Contracts& m = c.cache.slot(Find_Contract_Slot(c.cache, contract));
    int result = searchLine(m, contract, item, c, row.prcCalc, paymentTerm);
    if (isPriced(result)) {
        // The line has to be copied before it is priced: a discount line prices the base contract
        // through the same slots, and that call may move this module to another contract.
        const PriceLine line = takeLine(m, c.date);
        // The code may turn from priced to unpriced here, when the base contract of a discount
        // line has no price. The included items are not tried then, as a line was found.
        result = priceFromLine(line, result, item, depth, quantity, c, price);
        if (withDetails && c.details && isPriced(result))
            addDetail(*c.details, item, line.contract, quantity, price);
    } else if (row.prcCalc >= kThroughIncluded) {
        result = priceIncluded(contract, item, withDetails, depth, quantity, c, paymentTerm, price);
    }
    return result;
}

namespace {

// The value a run keeps under the key, read once; without kept reads, read every time.
template <class Key> int keptOr(QHash<Key, int>* kept, const Key& key, const std::function<int()>& read) {
    if (!kept)
        return read();
    auto it = kept->constFind(key);
    if (it == kept->constEnd())
        it = kept->insert(key, read());
    return *it;
}

bool contractExists(int contract, PriceRunReads* kept) {
    const auto read = [contract, kept] { return Run_Contract_Row(contract, kept).has_value(); };
    if (!kept)
        return read();
    auto it = kept->contractExists.constFind(contract);
    if (it == kept->contractExists.constEnd())
        it = kept->contractExists.insert(contract, read());
    return *it;
}

// The given contract is taken if it exists, then the site's, then the walk-in price list of the
// plant or, without a walk-in branch, the account's contract. With a walk-in branch the plant's
// answer is final, even when it is 0.
int chooseContract(const ItemPriceRequest& r, int contract, PriceRunReads* kept) {
    if (contract > 0 && contractExists(contract, kept))
        return contract;
    if (r.site > 0) {
        // An answer of 0 is kept like the others, so a site without a contract is not read again
        // during the run.
        const int found = keptOr<std::pair<int, std::pair<int, int>>>(
            kept ? &kept->siteContracts : nullptr, {r.walkinBranch, {r.account, r.site}}, [&r] {
                const std::optional<SiteRow> site = Read_Site({r.walkinBranch, r.account, r.site});
                return site ? site->contract : 0;
            });
        if (found != 0)
            return found;
    }
    if (r.walkinBranch != 0)
        return keptOr<int>(kept ? &kept->walkinLists : nullptr, r.plant, [&r] {
            const std::optional<PlantRow> plant = Read_Plant(r.plant);
            return plant ? plant->walkinPriceList : 0;
        });
    return keptOr<int>(kept ? &kept->accountContracts : nullptr, r.account, [&r] {
        const std::optional<AccountRow> account = Read_Account(r.account);
        return account ? account->contract : 0;
    });
}

} // namespace

std::optional<ContractRow> Run_Contract_Row(int contract, PriceRunReads* kept) {
    if (!kept)
        return Read_Contract_Kept(contract);
    auto it = kept->contractRows.constFind(contract);
    // A contract that does not exist is kept as an empty value, which spares a second read.
    if (it == kept->contractRows.constEnd())
        it = kept->contractRows.insert(contract, Read_Contract_Kept(contract));
    return *it;
}

int Get_Contract_Item_Price(const ItemPriceRequest& r, ContractCache& cache, int& contract, int& paymentTerm,
                            ItemPrice& price) {
    // The caller's contract is overwritten with the chosen one, whether or not a price is found
    // under it.
    contract = chooseContract(r, contract, cache.runReads());
    const ItemPriceContext c{cache, r.date, r.plant, r.allComponents, r.withIndex, r.details};
    int term = -1;
    const int result = Price_calc_r(contract, r.itemCode, true, 0, r.quantity, c, term, price);
    // The caller's payment term is left as it was unless a term above 0 was found.
    if (term > 0)
        paymentTerm = term;
    return result;
}

double Get_item_price_full(int walkinBranch, int account, int site, bool allComponents, bool withIndex,
                           DateTime date, const QString& itemCode, int plant, int& contract, int& result) {
    // The cache lives for this one call, so its contract modules are not reused by the next; a
    // caller with many items does better to keep a cache and use Get_Contract_Item_Price.
    ContractCache cache;
    Write_Log(
        QStringLiteral("Get_item_price_full %1,%2,%3").arg(contract).arg(itemCode, yesNo(allComponents)),
        kTag);
    ItemPriceRequest r;
    r.walkinBranch = walkinBranch;
    r.account = account;
    r.site = site;
    r.allComponents = allComponents;
    r.withIndex = withIndex;
    // With a quantity of 1 the amount returned is the unit price, index included when asked for.
    r.quantity = 1;
    r.date = date;
    r.itemCode = itemCode;
    r.plant = plant;
    int paymentTerm = 0;
    ItemPrice price;
    result = Get_Contract_Item_Price(r, cache, contract, paymentTerm, price);
    // 0 can be a real price or none at all; the result code tells them apart.
    return isPriced(result) ? price.amount : 0;
}

// The contract is a copy here, so the caller does not learn when another one was chosen in its
// place.
double Get_item_price(int contract, int plant, const QString& itemCode, bool allComponents, bool withIndex,
                      DateTime date, int& result) {
    return Get_item_price_full(0, 0, 0, allComponents, withIndex, date, itemCode, plant, contract, result);
}

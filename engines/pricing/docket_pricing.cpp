/*
 * Turns a stored docket into the DocketPricing that the pricing steps work on, and gives them a
 * DocketPriceRun that remembers what it reads. Plants, items, trucks, accounts, orders, contracts
 * and distances are kept for the whole run, so many dockets can share one read. Misses are mostly
 * kept too, as default values, which saves repeating a query that found nothing. The details and
 * addition rows belong to a single docket, and startDocket must clear them before the next one. A
 * preloaded run reads all plants, items and trucks at the start and does not query for an item or
 * truck it lacks.
 */
#include "engines/pricing/docket_pricing.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/kept_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"

namespace {

ItemInfo itemOf(const ItemRow& i) {
    return ItemInfo{i.prcCalc, i.baseItemPrc.trimmed(), i.baseItemQntPrc, i.transportGroupC,
                    i.transportGroupT};
}

TruckInfo truckOf(const TruckRow& t) {
    return TruckInfo{t.id, t.type, t.typeWithTrailer, t.owner, t.transportContract};
}

AccountInfo accountOf(const AccountRow& a) {
    return AccountInfo{true, a.mainAccount, a.factoryBranch, a.vatType, a.paymentTerm, a.contract};
}

} // namespace

// Converts an amount to whole cents, so 12.34 becomes 1234; Delphi_Round decides how halves go.
qint64 Pricing_Cents(double value) {
    return Delphi_Round(value * 100);
}

// Copies the stored values without any lookup, so a step that is skipped leaves the docket as it
// was. Money is stored in cents and held here in whole units, so 12345 becomes 123.45; distances,
// minutes and quantities are taken as they are.
DocketPricing Docket_Pricing_Of(const DocketRow& r, const SiteRow& site) {
    DocketPricing d;
    d.row = r;
    d.status = r.status;
    d.noTransport = r.transportFlag.trimmed() == QLatin1String("T");
    d.contract = r.contract;
    // This flag makes the customer's pricing steps keep the stored amounts.
    d.invoiced = r.invoiceNumber >= 1;
    d.siteVat = site.vatCode;
    d.siteContract = site.contract;
    d.custDist = r.custDist;
    d.tranDist = r.tranDist;
    d.actualDist = r.actualDist;
    d.custWait = r.custWaitTime;
    d.tranWait = r.tranWaitTime;
    d.custShort = r.partialTranCust;
    d.tranShort = r.partialTranTrns;
    d.itemAmount = double(r.itemPrice) / 100;
    d.itemBase = double(r.itemPriceBase) / 100;
    d.transCost = double(r.transCost) / 100;
    d.waitCost = double(r.waitCost) / 100;
    d.rawCost = double(r.rawMatCost) / 100;
    d.trans = double(r.transPrice) / 100;
    d.transBase = double(r.transPriceBase) / 100;
    d.wait = double(r.waitPrice) / 100;
    d.waitBase = double(r.waitPriceBase) / 100;
    d.shortAmt = double(r.extraPrice) / 100;
    d.shortBase = double(r.extraPriceBase) / 100;
    d.additions = double(r.additionalsPrice) / 100;
    d.additionsCost = double(r.additionalsCost) / 100;
    return d;
}

DocketPriceRun::DocketPriceRun(bool price, bool cost, bool custDistance, bool carrierDistance, bool produced,
                               bool preload)
    : price(price), cost(cost), custDistance(custDistance), carrierDistance(carrierDistance),
      produced(produced), storeDetails(ini::concrete::storeCalcDetails()), m_preloaded(preload) {
    contracts.keepRunReads();
    transContracts.keepRunReads();
    // This setting lives in the application context, not in the run, so creating a run changes it
    // for other users of that context too.
    appContext().Round_Item_Price = ini::concrete::roundItemPrice();
    if (!preload)
        return;
    readAllPlants();
    {
        const RowShape<ItemRow>& items = Item_Row_Shape();
        auto q = Open_Sql(QStringLiteral(" select ") + items.columnList() + QStringLiteral(" from ") +
                          items.table());
        const RowBuilder<ItemRow> item(items, *q);
        for (; !q->Eof(); q->Next()) {
            const ItemRow i = item.build();
            // Codes are folded so that lookups ignore case. If two rows differ only in case, the
            // later one replaces the earlier.
            m_items.insert(i.itemCode.toCaseFolded(), itemOf(i));
        }
    }
    const RowShape<TruckRow>& trucks = Truck_Row_Shape();
    auto q = Open_Sql(QStringLiteral(" select ") + trucks.columnList() + QStringLiteral(" from ") +
                      trucks.table() + QStringLiteral(" order by TRU_ID"));
    const RowBuilder<TruckRow> truck(trucks, *q);
    for (; !q->Eof(); q->Next()) {
        const TruckRow t = truck.build();
        const QString no = t.number.toCaseFolded();
        // The rows come in TRU_ID order and the first one is kept, so a number used twice gives
        // the truck with the lowest id, the same one truckInfo picks when it queries.
        if (!m_trucks.contains(no))
            m_trucks.insert(no, truckOf(t));
    }
}

// A kind read with a fault is read again at its next use, so the fault is reported as often as before.
bool DocketPriceRun::additionKind(int table, int line, AdditionKind& k) {
    const int key = table * 100000 + line;
    if (auto it = m_kinds.constFind(key); it != m_kinds.constEnd()) {
        k = *it;
        return true;
    }
    bool allRead = false;
    if (!Read_Addition_Kind(table, line, k, &allRead))
        return false;
    if (allRead)
        m_kinds.insert(key, k);
    return true;
}

QString DocketPriceRun::kindItemOf(int table, int line) {
    const int key = table * 100000 + line;
    if (auto it = m_kindItems.constFind(key); it != m_kindItems.constEnd())
        return *it;
    QString item;
    // An item that was read is kept even if it is empty, but a failed read is not, so it is tried
    // again at the next call.
    if (Get_Val_Fld_Str(table, line, QStringLiteral("ITEM_CODE"), item))
        m_kindItems.insert(key, item.trimmed());
    return item.trimmed();
}

// Returns a reference to the run's own entry, which Price_Base_Values copies into the docket.
const ItemInfo& DocketPriceRun::itemInfo(const QString& code) {
    const QString key = code.toCaseFolded();
    auto it = m_items.find(key);
    if (it != m_items.end() || m_preloaded)
        return it != m_items.end() ? *it : m_items[key];
    // In a run without preload, a code that is not found is kept as an empty ItemInfo, so it is
    // looked up once.
    const std::optional<ItemRow> row = Read_Item_Kept(code);
    return keepItem(code, row ? itemOf(*row) : ItemInfo{});
}

// Lets a caller that already holds the item's row save the run a read. It replaces an entry kept
// earlier for the same code.
void DocketPriceRun::knowItem(const ItemRow& row) {
    keepItem(row.itemCode, itemOf(row));
}

// Two stores are filled: m_items under the folded code, replacing what was there, and the reads
// kept by contracts under the code as written, only if absent.
const ItemInfo& DocketPriceRun::keepItem(const QString& code, const ItemInfo& info) {
    // The row pricing reads of the same code: it need not read it again.
    if (PriceRunReads* kept = contracts.runReads(); kept && !kept->items.contains(code))
        kept->items.insert(code, {true, info.prcCalc, info.baseItem, info.baseQuantity});
    return *m_items.insert(code.toCaseFolded(), info);
}

// Returns a copy, so a caller can change the type for a trailer without touching the kept truck.
TruckInfo DocketPriceRun::truckInfo(const QString& truckNo) {
    const QString key = truckNo.toCaseFolded();
    auto it = m_trucks.constFind(key);
    if (it != m_trucks.constEnd() || m_preloaded)
        return it != m_trucks.constEnd() ? *it : TruckInfo{};
    const RowShape<TruckRow>& trucks = Truck_Row_Shape();
    static const QString sql = QStringLiteral(" select ") + trucks.columnList() + QStringLiteral(" from ") +
                               trucks.table() + QStringLiteral(" where TRU_NO = :T order by TRU_ID");
    auto q = Open_Kept_Sql(sql, {{"T", truckNo}});
    TruckInfo info;
    if (!q->Eof())
        info = truckOf(RowBuilder<TruckRow>(trucks, *q).build());
    // An unknown truck is kept as well, as a default TruckInfo, and is not queried again.
    m_trucks.insert(key, info);
    return info;
}

// Accounts are read one at a time even in a preloaded run. A missing account is kept as a default
// entry without the found mark that accountOf sets, and carrierTransContract relies on that mark.
const AccountInfo& DocketPriceRun::account(int code) {
    auto it = m_accounts.constFind(code);
    if (it != m_accounts.constEnd())
        return *it;
    const RowShape<AccountRow>& accounts = Account_Row_Shape();
    static const QString sql = QStringLiteral("select ") + accounts.columnList() + QStringLiteral(" from ") +
                               accounts.table() + QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :C");
    auto q = Open_Kept_Sql(sql, {{"C", code}});
    AccountInfo a;
    if (!q->Eof())
        a = accountOf(RowBuilder<AccountRow>(accounts, *q).build());
    return *m_accounts.insert(code, a);
}

// An order that does not exist is kept as a default OrderInfo. Plant and number are joined with a
// dash, so 1 and 23 ("1-23") cannot be mistaken for 12 and 3 ("12-3").
const OrderInfo& DocketPriceRun::order(int plant, int number) {
    const QString key = QStringLiteral("%1-%2").arg(plant).arg(number);
    auto it = m_orders.constFind(key);
    if (it != m_orders.constEnd())
        return *it;
    const RowShape<OrderRow>& orders = Order_Row_Shape();
    static const QString sql = QStringLiteral("select ") + orders.columnList() + QStringLiteral(" from ") +
                               orders.table() + QStringLiteral(" where COR_PLANT = :P and COR_NUMBER = :N");
    auto q = Open_Kept_Sql(sql, {{"P", plant}, {"N", number}});
    OrderInfo o;
    if (!q->Eof()) {
        const OrderRow row = RowBuilder<OrderRow>(orders, *q).build();
        // The price is rounded to 0.01 here, before Price_Item_Amount multiplies it by a quantity.
        o = OrderInfo{row.contract, row.calcPlant, Round_By(QStringLiteral("R"), row.itemPrice, 0.01)};
    }
    return *m_orders.insert(key, o);
}

// Gives 0 both for a contract that does not exist and for one without a transport contract;
// callers treat either as nothing to price by.
int DocketPriceRun::contractTransContract(int contract) {
    auto it = m_contractTrans.constFind(contract);
    if (it != m_contractTrans.constEnd())
        return *it;
    const std::optional<ContractRow> row = Run_Contract_Row(contract, contracts.runReads());
    // The row says whether the contract exists, which pricing asks too.
    if (PriceRunReads* kept = contracts.runReads(); kept && !kept->contractExists.contains(contract))
        kept->contractExists.insert(contract, row.has_value());
    return *m_contractTrans.insert(contract, row ? row->transportContract : 0);
}

std::optional<SiteDistance> DocketPriceRun::distance(const DocketPricing& d, int fromPlant) {
    // The origin is part of the key because one docket can be measured both from its own plant and
    // from a plant in a supplier's zone.
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(d.row.walkinBranch)
                            .arg(d.row.customer)
                            .arg(d.row.site)
                            .arg(d.row.destination)
                            .arg(fromPlant);
    auto it = m_lookups.constFind(key);
    if (it != m_lookups.constEnd())
        return *it;
    SiteDistance out;
    std::optional<SiteDistance> found;
    // A result below 1 means a distance was found. Failures are kept as an empty optional, so the
    // second lookup in Price_Distances does not search again.
    if (Get_Site_Distance(fromPlant,
                          TripKey{d.row.walkinBranch, d.row.customer, d.row.site, d.row.destination},
                          d.row.date, out) < 1)
        found = out;
    m_lookups.insert(key, found);
    return found;
}

// Call this before each docket. The kept addition rows carry no docket number, so without it
// additionRows would return the previous docket's rows.
void DocketPriceRun::startDocket() {
    details.clear();
    m_additionRows.reset();
}

const QList<DocketPriceRun::AdditionRow>& DocketPriceRun::additionRows(const DocketPricing& d) {
    if (m_additionRows)
        return *m_additionRows;
    // The list is created before reading, so a docket without additions is remembered as empty and
    // not read again.
    m_additionRows.emplace();
    // Types compare without case, as the database compares them.
    for (const DocketAdditionRow& a : Read_Docket_Additions(d.row.plant, d.row.number)) {
        const QString type = a.type.trimmed().toUpper();
        // Only these two types are kept, and carrierAdditions uses the "P" rows. The amount stays
        // in cents, and the user of the row divides it by 100.
        if (type == QLatin1String("C") || type == QLatin1String("P"))
            m_additionRows->append({type, a.code, a.item, a.qnt, double(a.amount)});
    }
    return *m_additionRows;
}

PlantInfo DocketPriceRun::plantInfo(int number) {
    if (auto it = m_plants.constFind(number); it != m_plants.constEnd())
        return *it;
    PlantInfo info;
    // Once all plants are loaded, a number not in the map is known to be missing, so no query is
    // made and the default is kept.
    if (!m_allPlants) {
        const RowShape<PlantRow>& plants = Plant_Row_Shape();
        static const QString sql = QStringLiteral(" select ") + plants.columnList() +
                                   QStringLiteral(" from ") + plants.table() +
                                   QStringLiteral(" where B_P_NUM = :P");
        auto q = Open_Kept_Sql(sql, {{"P", number}});
        if (!q->Eof()) {
            const PlantRow p = RowBuilder<PlantRow>(plants, *q).build();
            info = PlantInfo{true, p.company, p.vat00, p.zone};
        }
    }
    m_plants.insert(number, info);
    return info;
}

void DocketPriceRun::readAllPlants() {
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    static const QString sql =
        QStringLiteral(" select ") + plants.columnList() + QStringLiteral(" from ") + plants.table();
    auto q = Open_Kept_Sql(sql);
    const RowBuilder<PlantRow> plant(plants, *q);
    // Entries read one by one, including defaults for unknown numbers, are dropped in favour of
    // the full table.
    m_plants.clear();
    for (; !q->Eof(); q->Next()) {
        const PlantRow p = plant.build();
        m_plants.insert(p.number, PlantInfo{true, p.company, p.vat00, p.zone});
    }
    // Set last, since plantInfo and firstPlantOfZone take it to mean that the map is complete.
    m_allPlants = true;
}

// Picks the lowest plant number in the zone, so the result does not depend on the order of the
// map: plants 7, 3 and 12 give 3. It returns 0 when the zone has none, which Price_Distances takes
// as no plant.
int DocketPriceRun::firstPlantOfZone(int zone) {
    // The search needs the whole table, so a run without preload reads it at the first zone
    // lookup.
    if (!m_allPlants)
        readAllPlants();
    int first = 0;
    for (auto it = m_plants.constBegin(); it != m_plants.constEnd(); ++it)
        if (it->zone == zone && (first == 0 || it.key() < first))
            first = it.key();
    return first;
}

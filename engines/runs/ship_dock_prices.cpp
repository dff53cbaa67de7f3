#include "engines/runs/ship_dock_prices.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/trip_times.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "engines/card/raw_mat_cost.h"
#include "engines/pricing/item_price.h"
#include "engines/pricing/trans_price.h"
#include "engines/runs/progress.h"
#include "engines/stock/docket_raw_qnt.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <array>
#include <iterator>
#include <memory>
#include <optional>

namespace {

const QString kPerformance = QStringLiteral("PERFORMANCE");
const QString kCalc = QStringLiteral("PCALC");
constexpr int kCustomerKinds = 3203;
constexpr int kCarrierKinds = 3604;

int intField(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QString::fromLatin1(name)).AsInteger());
}
double realField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QString::fromLatin1(name)).AsFloat();
}
QString textField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QString::fromLatin1(name)).AsString();
}
qint64 cents(double value) {
    return Delphi_Round(value * 100);
}

struct PlantInfo {
    int company = 0;
    int vat = 0;
    int zone = 0;
};

struct ItemInfo {
    int prcCalc = 0;
    QString baseItem;
    double baseQuantity = 0;
    int groupC = 0;
    int groupT = 0;
};

struct TruckInfo {
    int id = 0;
    int type = 0;
    int typeWithTrailer = 0;
    int owner = 0;
    int transContract = 0;
};

ItemInfo itemOf(const ItemRow& i) {
    return ItemInfo{i.prcCalc, i.baseItemPrc.trimmed(), i.baseItemQntPrc, i.transportGroupC,
                    i.transportGroupT};
}

TruckInfo truckOf(const TruckRow& t) {
    return TruckInfo{t.id, t.type, t.typeWithTrailer, t.owner, t.transportContract};
}

struct AccountInfo {
    bool found = false;
    int mainAccount = 0;
    int factoryPlant = 0;
    int vatType = 0;
    int paymentTerm = 0;
    int contract = 0;
};

AccountInfo accountOf(const AccountRow& a) {
    return AccountInfo{true, a.mainAccount, a.factoryBranch, a.vatType, a.paymentTerm, a.contract};
}

struct OrderInfo {
    int contract = 0;
    int calcPlant = 0;
    double price = 0;
};

// What the row of value table 3203 or 3604 says of an addition's kind.
struct AdditionKind {
    int multiplyBy = 0;
    double factor = 1;
    int rawFrom = 0;
    int rawTo = 0;
    bool priced() const {
        switch (multiplyBy) {
        case 12:
        case 13:
        case 14:
        case 15:
        case 22:
        case 23:
        case 24:
        case 25:
            return false;
        default:
            return true;
        }
    }
};

// False (the reader reported it) when the row has no MULTIPLY_BY. allRead tells whether every field
// asked for was read.
bool readKind(int table, int line, AdditionKind& k, bool* allRead = nullptr) {
    bool all = Get_Val_Fld_Int(table, line, QStringLiteral("MULTIPLY_BY"), k.multiplyBy);
    if (allRead)
        *allRead = all;
    if (!all)
        return false;
    if (k.multiplyBy > 0) {
        double mult = 0;
        double div = 0;
        all = Get_Val_Fld_Real(table, line, QStringLiteral("MULT_FACTOR"), mult) && all;
        all = Get_Val_Fld_Real(table, line, QStringLiteral("DIV_FACTOR"), div) && all;
        k.factor = (mult == 0 ? 1 : mult) / (div == 0 ? 1 : div);
    }
    if (k.multiplyBy == 31) {
        all = Get_Val_Fld_Int(table, line, QStringLiteral("RM_CODE_FROM"), k.rawFrom) && all;
        all = Get_Val_Fld_Int(table, line, QStringLiteral("RM_CODE_TO"), k.rawTo) && all;
    }
    if (allRead)
        *allRead = all;
    return true;
}

// The columns of the docket query that a docket's values come from, found by name once per run.
class DocketColumns {
public:
    static constexpr const char* kNames[] = {"SHD_PLANT",
                                             "SHD_NUMBER",
                                             "SHD_PHIS_PLANT",
                                             "SHD_STATUS",
                                             "SHD_CUST_CODE",
                                             "SHD_WALKIN_CUST_BR",
                                             "SHD_SITE",
                                             "SHD_DEST_NUM",
                                             "SHD_TRANSPORTER",
                                             "SHD_ORDER_PLANT",
                                             "SHD_ORDER_NO",
                                             "SHD_CONTRACT",
                                             "SHD_EXTERNAL_SUPP",
                                             "SHD_RET_SHD_PLANT",
                                             "SHD_BATCH_BOOK",
                                             "SHD_CANCEL_REF",
                                             "SHD_RET_PLANT_NUM",
                                             "SHD_INVOICE_NO",
                                             "SITE_VAT_CODE",
                                             "SITE_CONTRACT",
                                             "SHD_CUST_WAIT_TIME",
                                             "SHD_TRAN_WAIT_TIME",
                                             "SHD_QNT",
                                             "SHD_CUST_DIST",
                                             "SHD_TRAN_DIST",
                                             "SHD_ACTUAL_DIST",
                                             "SHD_PARTIAL_TRAN_CUST",
                                             "SHD_PARTIAL_TRAN_TRNS",
                                             "SHD_ITEM_PRICE",
                                             "SHD_ITEM_PRICE_BASE",
                                             "SHD_TRANS_COST",
                                             "SHD_WAIT_COST",
                                             "SHD_RAW_MAT_COST",
                                             "SHD_TRANS_PRICE",
                                             "SHD_TRANS_PRICE_BASE",
                                             "SHD_WAIT_PRICE",
                                             "SHD_WAIT_PRICE_BASE",
                                             "SHD_EXTRA_PRICE",
                                             "SHD_EXTRA_PRICE_BASE",
                                             "SHD_ADDITIONALS_PRICE",
                                             "SHD_ADDITIONALS_COST",
                                             "SHD_ITEM",
                                             "SHD_TRUCK_NO",
                                             "SHD_TRAILER_NO",
                                             "SHD_TRANSPORT",
                                             "SHD_FIXED_PRICE",
                                             "SHD_FIXED_TRANS_PRICE",
                                             "SHD_FIXED_TRANS_COST",
                                             "SHD_DATE",
                                             "SHD_ARRIVE",
                                             "SHD_LEAVE_SITE"};
    static constexpr int kCount = int(std::size(kNames));

    // Finds the columns in the query the first time; a missing one fails as a look-up by name does.
    void attach(TQZRZQQuery& q) {
        if (m_query == &q)
            return;
        for (int i = 0; i < kCount; ++i) {
            const QString name = QString::fromLatin1(kNames[i]);
            m_index[size_t(i)] = q.fieldIndex(name);
            if (m_index[size_t(i)] < 0)
                q.FieldByName(name);
        }
        m_query = &q;
    }
    int integer(int c) { return int(field(c).AsInteger()); }
    double real(int c) { return field(c).AsFloat(); }
    QString text(int c) { return field(c).AsString(); }
    bool flag(int c) { return text(c).trimmed() == QLatin1String("T"); }
    DateTime date(int c) { return field(c).AsDateTime(); }

private:
    TField field(int c) { return m_query->Fields(m_index[size_t(c)]); }
    TQZRZQQuery* m_query = nullptr;
    std::array<int, kCount> m_index{};
};

// One docket as read from the run's query, and the values worked out for it.
struct Docket {
    int plant = 0, number = 0, physPlant = 0, status = 0;
    int customer = 0, walkin = 0, site = 0, dest = 0;
    QString item;
    double qnt = 0;
    DateTime date, arrive, leaveSite;
    QString truckNo, trailerNo;
    int transporter = 0;
    bool noTransport = false;
    int orderPlant = 0, orderNo = 0;
    int externalSupp = 0, suppSite = 0, batchBook = 0;
    int cancelRef = 0, cancelPlant = 0;
    bool fixedPrice = false, fixedTrans = false, fixedCost = false;
    bool invoiced = false;
    int siteVat = 0, siteContract = 0;

    // Worked out.
    int company = 0, invoiceAccount = 0, vatType = 0, paymentTerm = -1;
    PlantInfo plantRow;
    ItemInfo itemRow;
    TruckInfo truck;
    int contract = 0, calcPlant = 0;
    double orderPrice = 0;
    double custDist = 0, tranDist = 0, actualDist = 0;
    int custWait = 0, tranWait = 0;
    double custShort = 0, tranShort = 0;
    double custTransQty = 0, carrierTransQty = 0;
    int supplierContract = 0, carrierContract = 0;

    // Money in currency units.
    double itemAmount = 0, itemBase = 0;
    double trans = 0, transBase = 0, wait = 0, waitBase = 0, shortAmt = 0, shortBase = 0;
    double additions = 0;
    double rawCost = 0, transCost = 0, waitCost = 0, carrierShortCost = 0, additionsCost = 0;
};

// A docket as the run's query would read it, from its typed row and its site's.
Docket docketOf(const DocketRow& r, const SiteRow& site) {
    Docket d;
    d.plant = r.plant;
    d.number = r.number;
    d.physPlant = r.physPlant;
    d.status = r.status;
    d.customer = r.customer;
    d.walkin = r.walkinBranch;
    d.site = r.site;
    d.dest = r.destination;
    d.item = r.item;
    d.qnt = r.qnt;
    d.date = r.date;
    d.arrive = r.arrive;
    d.leaveSite = r.leaveSite;
    d.truckNo = r.truckNo;
    d.trailerNo = r.trailerNo;
    d.transporter = r.transporter;
    d.noTransport = r.transportFlag.trimmed() == QLatin1String("T");
    d.orderPlant = r.orderPlant;
    d.orderNo = r.orderNumber;
    d.contract = r.contract;
    d.externalSupp = r.externalSupp;
    d.suppSite = r.retShdPlant;
    d.batchBook = r.batchBook;
    d.cancelRef = r.cancelRef;
    d.cancelPlant = r.retPlantNum;
    d.fixedPrice = r.fixedPrice;
    d.fixedTrans = r.fixedTransPrice;
    d.fixedCost = r.fixedTransCost;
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

// The quantity (priced kinds) or amount and base (direct kinds) of an addition by its kind.
struct AdditionValue {
    double quantity = 0;
    double amount = 0;
    double base = 0;
};

AdditionValue customerKindValue(const AdditionKind& k, double q, const Docket& d, double additionsSoFar) {
    const double f = k.factor;
    AdditionValue v;
    v.quantity = q;
    const double waitMinutes = qMax(0, d.custWait);
    switch (k.multiplyBy) {
    case 1:
        v.quantity = d.qnt * q * f;
        break;
    case 2:
        v.quantity = f * q * d.custTransQty;
        break;
    case 11:
        v.quantity = f * q * waitMinutes;
        break;
    case 21:
        v.quantity = f * q * qMax(0, d.tranWait);
        break;
    case 12:
        v.amount = f * q * d.itemAmount;
        v.base = d.qnt * q * d.itemBase * f;
        break;
    case 13:
        v.amount = f * q * d.wait;
        v.base = q * d.waitBase * waitMinutes * f;
        break;
    case 14:
        v.amount = f * q * (d.trans + d.shortAmt);
        v.base = f * q * (d.shortBase * d.custShort + d.transBase);
        break;
    case 15:
        v.amount = f * q * (d.shortAmt + d.trans + d.itemAmount + d.wait + additionsSoFar);
        v.base =
            (d.qnt * d.itemBase + waitMinutes * d.waitBase + d.transBase + d.shortBase * d.custShort) * q * f;
        break;
    case 22:
        v.amount = v.base = f * q * d.rawCost;
        break;
    case 23:
        v.amount = v.base = f * q * d.waitCost;
        break;
    case 24:
        v.amount = v.base = f * q * d.transCost;
        break;
    case 25:
        v.amount = v.base = f * q * (d.waitCost + d.rawCost + d.transCost);
        break;
    case 31:
        v.quantity = f * q * Get_Shd_Raw_Mat_Qnt(d.plant, d.number, k.rawFrom, k.rawTo);
        break;
    default:
        break;
    }
    return v;
}

// A carrier addition: the customer's formulas with the carrier's quantities, and the amount as base.
AdditionValue carrierKindValue(const AdditionKind& k, double q, const Docket& d) {
    const double f = k.factor;
    AdditionValue v;
    switch (k.multiplyBy) {
    case 2:
        v.quantity = f * q * d.carrierTransQty;
        return v;
    case 12:
        v.amount = f * q * d.itemAmount;
        break;
    case 13:
        v.amount = f * q * d.wait;
        break;
    case 14:
        v.amount = f * q * (d.trans + d.shortAmt);
        break;
    case 15:
        v.amount = f * q * (d.shortAmt + d.trans + d.itemAmount + d.wait);
        break;
    default:
        return customerKindValue(k, q, d, 0);
    }
    v.quantity = q;
    v.base = v.amount;
    return v;
}

class ShipDockRun {
public:
    ShipDockRun(bool price, bool cost, bool custDistance, bool carrierDistance, bool produced, bool preload);
    void priceDocket(TQZRZQQuery& q);
    void priceDocket(Docket d);
    // An item the caller read already: the run keeps it as if it had read it itself.
    void knowItem(const ItemRow& row) { keepItem(row.itemCode, itemOf(row)); }

private:
    void readDocket(TQZRZQQuery& q, Docket& d);
    void baseValues(Docket& d);
    void itemAmount(Docket& d);
    // The docket's item as the contract lookup takes it.
    static ItemPriceRequest itemRequest(const Docket& d);
    int orderPriceTerm(Docket& d);
    void generatedAdditions(Docket& d);
    void insertGenerated(const Docket& d, int code, const QString& item, double quantity,
                         const QString& explain, QSet<int>& inserted);
    void distances(Docket& d);
    std::optional<SiteDistance> lookup(const Docket& d, int fromPlant);
    int firstPlantOfZone(int zone);
    // A run over many dockets reads the plant tree whole; a run of one docket the plants it meets.
    PlantInfo plantInfo(int number);
    void readAllPlants();
    bool m_allPlants = false;
    void costSide(Docket& d);
    void rawMaterialCost(Docket& d);
    int carrierTransContract(Docket& d);
    void carrierAdditions(Docket& d);
    void customerTransport(Docket& d);
    void creditTransport(Docket& d, TDm_Contracts* contract, int transContract);
    void customerAdditions(Docket& d);
    void writeDocket(const Docket& d);
    void writeDetails(const Docket& d);

    double priceItem(const Docket& d, int walkin, int account, int site, double quantity, const QString& item,
                     int plant, int& contract);
    const AccountInfo& account(int code);
    const ItemInfo& itemInfo(const QString& code);
    const ItemInfo& keepItem(const QString& code, const ItemInfo& info);
    TruckInfo truckInfo(const QString& truckNo);
    int contractTransContract(int contract);

    bool m_price, m_cost, m_custDistance, m_carrierDistance, m_produced;
    bool m_storeDetails;
    QHash<int, PlantInfo> m_plants;
    QHash<QString, ItemInfo> m_items;
    QHash<QString, TruckInfo> m_trucks;
    bool m_preloaded;
    QHash<int, AccountInfo> m_accounts;
    QHash<QString, OrderInfo> m_orders;
    QHash<int, int> m_contractTrans;
    ContractCache m_contracts;
    TransContractCache m_transContracts;
    CostCache m_costs;
    OrderList m_waivers;
    TMyItemList m_details;
    // The distance lookups of the run by site key and origin plant.
    QHash<QString, std::optional<SiteDistance>> m_lookups;
    // The additions of the current docket, read once when first asked for after the generated ones
    // were written.
    struct AdditionRow {
        QString type;
        int code = 0;
        QString item;
        double quantity = 0;
        double amount = 0;
    };
    std::optional<QList<AdditionRow>> m_additionRows;
    // The run's writes on the docket and its additions, each statement prepared once for the run.
    DocketPriceWrites m_writes;
    DocketColumns m_docketColumns;
    // The run's own statements, each prepared once and run again for every docket with its values.
    enum Statement { kRawMaterials, kStatements };
    std::array<std::unique_ptr<TQZRZQQuery>, kStatements> m_statements;
    TQZRZQQuery& statement(Statement s, const char* text, SqlParams params);
    // What the value tables say of the addition kinds and their items, kept once read without fault.
    QHash<int, AdditionKind> m_kinds;
    QHash<int, QString> m_kindItems;
    bool additionKind(int table, int line, AdditionKind& k);
    QString kindItemOf(int table, int line);
    const QList<AdditionRow>& additionRows(const Docket& d);
};

ShipDockRun::ShipDockRun(bool price, bool cost, bool custDistance, bool carrierDistance, bool produced,
                         bool preload)
    : m_price(price), m_cost(cost), m_custDistance(custDistance), m_carrierDistance(carrierDistance),
      m_produced(produced), m_preloaded(preload) {
    m_contracts.keepRunReads();
    m_transContracts.keepRunReads();
    m_storeDetails = ini::concrete::storeCalcDetails();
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
        if (!m_trucks.contains(no))
            m_trucks.insert(no, truckOf(t));
    }
}

TQZRZQQuery& ShipDockRun::statement(Statement s, const char* text, SqlParams params) {
    return Kept_Run_Statement(m_statements[size_t(s)], text, params);
}

// A kind read with a fault is read again at its next use, so the fault is reported as often as before.
bool ShipDockRun::additionKind(int table, int line, AdditionKind& k) {
    const int key = table * 100000 + line;
    if (auto it = m_kinds.constFind(key); it != m_kinds.constEnd()) {
        k = *it;
        return true;
    }
    bool allRead = false;
    if (!readKind(table, line, k, &allRead))
        return false;
    if (allRead)
        m_kinds.insert(key, k);
    return true;
}

QString ShipDockRun::kindItemOf(int table, int line) {
    const int key = table * 100000 + line;
    if (auto it = m_kindItems.constFind(key); it != m_kindItems.constEnd())
        return *it;
    QString item;
    if (Get_Val_Fld_Str(table, line, QStringLiteral("ITEM_CODE"), item))
        m_kindItems.insert(key, item.trimmed());
    return item.trimmed();
}

// Codes compare without case, as the database compares them.
const ItemInfo& ShipDockRun::itemInfo(const QString& code) {
    const QString key = code.toCaseFolded();
    auto it = m_items.find(key);
    if (it != m_items.end() || m_preloaded)
        return it != m_items.end() ? *it : m_items[key];
    const std::optional<ItemRow> row = Read_Item_Kept(code);
    return keepItem(code, row ? itemOf(*row) : ItemInfo{});
}

const ItemInfo& ShipDockRun::keepItem(const QString& code, const ItemInfo& info) {
    // The row pricing reads of the same code: it need not read it again.
    if (PriceRunReads* kept = m_contracts.runReads(); kept && !kept->items.contains(code))
        kept->items.insert(code, {true, info.prcCalc, info.baseItem, info.baseQuantity});
    return *m_items.insert(code.toCaseFolded(), info);
}

TruckInfo ShipDockRun::truckInfo(const QString& truckNo) {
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
    m_trucks.insert(key, info);
    return info;
}

const AccountInfo& ShipDockRun::account(int code) {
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

int ShipDockRun::contractTransContract(int contract) {
    auto it = m_contractTrans.constFind(contract);
    if (it != m_contractTrans.constEnd())
        return *it;
    const std::optional<ContractRow> row = Run_Contract_Row(contract, m_contracts.runReads());
    // The row says whether the contract exists, which pricing asks too.
    if (PriceRunReads* kept = m_contracts.runReads(); kept && !kept->contractExists.contains(contract))
        kept->contractExists.insert(contract, row.has_value());
    return *m_contractTrans.insert(contract, row ? row->transportContract : 0);
}

void ShipDockRun::readDocket(TQZRZQQuery& q, Docket& d) {
    DocketColumns& cols = m_docketColumns;
    cols.attach(q);
    d.plant = cols.integer(0);
    d.number = cols.integer(1);
    d.physPlant = cols.integer(2);
    d.status = cols.integer(3);
    d.customer = cols.integer(4);
    d.walkin = cols.integer(5);
    d.site = cols.integer(6);
    d.dest = cols.integer(7);
    d.item = cols.text(41);
    d.qnt = cols.real(22);
    d.date = cols.date(48);
    d.arrive = cols.date(49);
    d.leaveSite = cols.date(50);
    d.truckNo = cols.text(42);
    d.trailerNo = cols.text(43);
    d.transporter = cols.integer(8);
    d.noTransport = cols.flag(44);
    d.orderPlant = cols.integer(9);
    d.orderNo = cols.integer(10);
    d.contract = cols.integer(11);
    d.externalSupp = cols.integer(12);
    d.suppSite = cols.integer(13);
    d.batchBook = cols.integer(14);
    d.cancelRef = cols.integer(15);
    d.cancelPlant = cols.integer(16);
    d.fixedPrice = cols.flag(45);
    d.fixedTrans = cols.flag(46);
    d.fixedCost = cols.flag(47);
    d.invoiced = cols.integer(17) >= 1;
    d.siteVat = cols.integer(18);
    d.siteContract = cols.integer(19);
    d.custDist = cols.real(23);
    d.tranDist = cols.real(24);
    d.actualDist = cols.real(25);
    d.custWait = cols.integer(20);
    d.tranWait = cols.integer(21);
    d.custShort = cols.real(26);
    d.tranShort = cols.real(27);
    d.itemAmount = cols.real(28) / 100;
    d.itemBase = cols.real(29) / 100;
    d.transCost = cols.real(30) / 100;
    d.waitCost = cols.real(31) / 100;
    d.rawCost = cols.real(32) / 100;
    d.trans = cols.real(33) / 100;
    d.transBase = cols.real(34) / 100;
    d.wait = cols.real(35) / 100;
    d.waitBase = cols.real(36) / 100;
    d.shortAmt = cols.real(37) / 100;
    d.shortBase = cols.real(38) / 100;
    d.additions = cols.real(39) / 100;
    d.additionsCost = cols.real(40) / 100;
}

void ShipDockRun::baseValues(Docket& d) {
    d.status %= 1000;
    if (m_produced && d.status == 0)
        d.status = 1;
    d.plantRow = plantInfo(d.plant);
    d.company = d.plantRow.company;
    if (d.walkin != 0) {
        d.invoiceAccount = d.customer;
        d.vatType = 0;
    } else {
        const AccountInfo& c = account(d.customer);
        d.vatType = c.vatType;
        if (c.factoryPlant != 0)
            d.company = plantInfo(c.factoryPlant).company;
        d.invoiceAccount = c.mainAccount != 0 ? c.mainAccount : d.customer;
    }
    d.paymentTerm = account(d.invoiceAccount).paymentTerm;
    if (d.paymentTerm < 1)
        d.paymentTerm = -1;
    d.truck = truckInfo(d.truckNo);
    if (d.trailerNo.simplified().remove(QLatin1Char(' ')).size() >= 3)
        d.truck.type = d.truck.typeWithTrailer;
    d.itemRow = itemInfo(d.item);
    d.calcPlant = d.plant;
    d.orderPrice = 0;
    if (d.orderNo >= 1) {
        d.contract = 0;
        const QString key = QStringLiteral("%1-%2").arg(d.orderPlant).arg(d.orderNo);
        auto it = m_orders.constFind(key);
        if (it == m_orders.constEnd()) {
            const RowShape<OrderRow>& orders = Order_Row_Shape();
            static const QString sql = QStringLiteral("select ") + orders.columnList() +
                                       QStringLiteral(" from ") + orders.table() +
                                       QStringLiteral(" where COR_PLANT = :P and COR_NUMBER = :N");
            auto q = Open_Kept_Sql(sql, {{"P", d.orderPlant}, {"N", d.orderNo}});
            OrderInfo o;
            if (!q->Eof()) {
                const OrderRow order = RowBuilder<OrderRow>(orders, *q).build();
                o = OrderInfo{order.contract, order.calcPlant,
                              Round_By(QStringLiteral("R"), order.itemPrice, 0.01)};
            }
            it = m_orders.insert(key, o);
        }
        d.contract = it->contract;
        d.orderPrice = it->price;
        if (it->calcPlant != 0)
            d.calcPlant = it->calcPlant;
    }
    if (d.contract == 0)
        d.contract = d.siteContract;
}

double ShipDockRun::priceItem(const Docket& d, int walkin, int accountNo, int site, double quantity,
                              const QString& item, int plant, int& contract) {
    ItemPriceRequest r;
    r.walkinBranch = walkin;
    r.account = accountNo;
    r.site = site;
    r.quantity = quantity;
    r.date = d.date;
    r.itemCode = item;
    r.plant = plant;
    int paymentTerm = 0;
    ItemPrice price;
    return Get_Contract_Item_Price(r, m_contracts, contract, paymentTerm, price) <= 10 ? price.amount : 0;
}

ItemPriceRequest ShipDockRun::itemRequest(const Docket& d) {
    ItemPriceRequest r;
    r.walkinBranch = d.walkin;
    r.account = d.customer;
    r.site = d.site;
    r.quantity = d.qnt;
    r.date = d.date;
    r.itemCode = d.item;
    r.plant = d.calcPlant;
    return r;
}

void ShipDockRun::itemAmount(Docket& d) {
    const bool write = m_price && !d.invoiced;
    if (!write && !(m_price && m_storeDetails))
        return;
    double amount = 0;
    double base = 0;
    const auto detail = [&](const QString& item, double quantity, int type, qint64 money) {
        TMyItem line;
        line.ITEM_CODE_I = item;
        line.Quantity = quantity;
        line.ref_type_2 = type;
        line.Amount_Net = money;
        m_details.append(line);
    };
    if (d.fixedPrice) {
        amount = base = d.itemAmount;
        detail(d.item, d.qnt, 2, cents(d.itemAmount));
    } else if (d.orderPrice > 0) {
        const ItemInfo& it = d.itemRow;
        const QString R = QStringLiteral("R");
        if (it.prcCalc == 1 && it.baseQuantity != 0) {
            amount = Round_By(R, d.qnt * d.orderPrice * it.baseQuantity, 0.01);
            detail(it.baseItem, d.qnt * it.baseQuantity, 1, cents(amount));
        } else {
            // A base factor of 0 asks for one price for the whole docket.
            amount = Round_By(R, it.prcCalc == 1 ? d.orderPrice : d.qnt * d.orderPrice, 0.01);
            detail(d.item, d.qnt, 1, cents(amount));
        }
        base = amount;
        if (write && d.paymentTerm < 1)
            d.paymentTerm = orderPriceTerm(d);
    } else {
        ItemPriceRequest r = itemRequest(d);
        r.details = m_storeDetails ? &m_details : nullptr;
        int term = d.paymentTerm;
        ItemPrice price;
        int contract = d.contract;
        if (Get_Contract_Item_Price(r, m_contracts, contract, term, price) > 10) {
            price = {};
            term = 0;
        }
        if (write) {
            amount = price.amount;
            base = price.base;
            d.paymentTerm = term;
            d.contract = contract;
        }
    }
    if (write) {
        d.itemAmount = amount;
        d.itemBase = base;
    }
}

// A price typed on the order does not come from a contract, so the payment term (and with it the tax
// key that invoicing selects by) is not set by a price line. When the customer has none, the contract
// the docket falls under gives it, as it gives a priced line's; without any, the docket cannot be
// invoiced, and the log says why.
int ShipDockRun::orderPriceTerm(Docket& d) {
    const ItemPriceRequest r = itemRequest(d);
    int term = -1;
    int contract = d.contract;
    ItemPrice price;
    if (Get_Contract_Item_Price(r, m_contracts, contract, term, price) > 10 || term < 1) {
        const std::optional<ContractRow> row = contract > 0 ? Read_Contract_Kept(contract) : std::nullopt;
        term = row ? row->paymentTerms : 0;
    }
    if (term >= 1) {
        if (d.contract == 0)
            d.contract = contract;
        return term;
    }
    Write_Log(QStringLiteral("Docket %1/%2 is priced from its order, and neither customer %3 nor a contract "
                             "gives it a payment term: it carries no tax key and cannot be invoiced")
                  .arg(d.plant)
                  .arg(d.number)
                  .arg(d.customer),
              kCalc);
    return -1;
}

void ShipDockRun::insertGenerated(const Docket& d, int code, const QString& item, double quantity,
                                  const QString& explain, QSet<int>& inserted) {
    // An automatic and an order addition of one value-table line share the key: the first stays.
    if (inserted.contains(code)) {
        Write_Log(QStringLiteral("Docket %1/%2: addition %3 generated twice, the second is left out")
                      .arg(d.plant)
                      .arg(d.number)
                      .arg(code),
                  kCalc);
        return;
    }
    inserted.insert(code);
    m_writes.insertGeneratedAddition(d.plant, d.number, code, item, quantity, explain);
}

void ShipDockRun::generatedAdditions(Docket& d) {
    if (!m_price || d.invoiced || d.fixedPrice)
        return;
    // Removed before they are generated again, with an order or without: a second run must not find
    // the first run's rows under the keys it inserts.
    m_writes.deleteGeneratedAdditions(d.plant, d.number);
    QSet<int> inserted;
    if (d.contract > 0 && d.qnt > 0) {
        const int slot = Open_Contract_Slot(m_contracts, d.contract, d.date);
        TDm_Contracts* m = slot > 0 ? &m_contracts.slot(slot) : nullptr;
        if (m && m->num_of_auto_add > 0) {
            TQZRZQQuery& rules = m->cont_additions;
            for (rules.First(); !rules.Eof(); rules.Next()) {
                int zone = d.calcPlant != d.plant ? -1 : d.plantRow.zone;
                const double quantity = Dm_additions()->get_addition_qnt(
                    d.calcPlant, zone, d.date, intField(rules, "AAD_ADDITION_CODE"));
                if (quantity <= 0)
                    continue;
                const int type = intField(rules, "AAD_ADDITION_TYPE");
                insertGenerated(d, -type, kindItemOf(kCustomerKinds, type), quantity,
                                textField(rules, "CAD_ADDITION_DESC"), inserted);
            }
        }
    }
    if (d.orderNo <= 0)
        return;
    QList<OrderAdditionRow> rows = Read_Order_Additions(d.orderPlant, d.orderNo);
    rows.removeIf([](const OrderAdditionRow& a) { return a.code <= 0; });
    if (rows.isEmpty())
        return;
    QSet<int> handEntered;
    for (const DocketAdditionRow& a : Read_Docket_Additions(d.plant, d.number, QStringLiteral("C")))
        if (a.code > 0)
            handEntered.insert(a.code);
    for (const OrderAdditionRow& a : rows) {
        const qint64 quantity = Delphi_Round(a.qnt);
        if (a.additionType != QLatin1String("D") || quantity <= 0 || handEntered.contains(a.code))
            continue;
        QString item = a.item.trimmed();
        if (item.isEmpty())
            item = kindItemOf(kCustomerKinds, a.code);
        insertGenerated(d, -a.code, item, double(quantity), a.explain, inserted);
    }
}

std::optional<SiteDistance> ShipDockRun::lookup(const Docket& d, int fromPlant) {
    const QString key =
        QStringLiteral("%1/%2/%3/%4/%5").arg(d.walkin).arg(d.customer).arg(d.site).arg(d.dest).arg(fromPlant);
    auto it = m_lookups.constFind(key);
    if (it != m_lookups.constEnd())
        return *it;
    SiteDistance out;
    std::optional<SiteDistance> found;
    if (Get_Site_Distance(fromPlant, TripKey{d.walkin, d.customer, d.site, d.dest}, d.date, out) < 1)
        found = out;
    m_lookups.insert(key, found);
    return found;
}

const QList<ShipDockRun::AdditionRow>& ShipDockRun::additionRows(const Docket& d) {
    if (m_additionRows)
        return *m_additionRows;
    m_additionRows.emplace();
    // Types compare without case, as the database compares them.
    for (const DocketAdditionRow& a : Read_Docket_Additions(d.plant, d.number)) {
        const QString type = a.type.trimmed().toUpper();
        if (type == QLatin1String("C") || type == QLatin1String("P"))
            m_additionRows->append({type, a.code, a.item, a.qnt, double(a.amount)});
    }
    return *m_additionRows;
}

PlantInfo ShipDockRun::plantInfo(int number) {
    if (auto it = m_plants.constFind(number); it != m_plants.constEnd())
        return *it;
    PlantInfo info;
    if (!m_allPlants) {
        const RowShape<PlantRow>& plants = Plant_Row_Shape();
        static const QString sql = QStringLiteral(" select ") + plants.columnList() +
                                   QStringLiteral(" from ") + plants.table() +
                                   QStringLiteral(" where B_P_NUM = :P");
        auto q = Open_Kept_Sql(sql, {{"P", number}});
        if (!q->Eof()) {
            const PlantRow p = RowBuilder<PlantRow>(plants, *q).build();
            info = PlantInfo{p.company, p.vat00, p.zone};
        }
    }
    m_plants.insert(number, info);
    return info;
}

void ShipDockRun::readAllPlants() {
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    static const QString sql =
        QStringLiteral(" select ") + plants.columnList() + QStringLiteral(" from ") + plants.table();
    auto q = Open_Kept_Sql(sql);
    const RowBuilder<PlantRow> plant(plants, *q);
    m_plants.clear();
    for (; !q->Eof(); q->Next()) {
        const PlantRow p = plant.build();
        m_plants.insert(p.number, PlantInfo{p.company, p.vat00, p.zone});
    }
    m_allPlants = true;
}

int ShipDockRun::firstPlantOfZone(int zone) {
    if (!m_allPlants)
        readAllPlants();
    int first = 0;
    for (auto it = m_plants.constBegin(); it != m_plants.constEnd(); ++it)
        if (it->zone == zone && (first == 0 || it.key() < first))
            first = it.key();
    return first;
}

void ShipDockRun::distances(Docket& d) {
    double custLooked = 0;
    double carrierLooked = 0;
    bool lookedUp = false;
    if ((m_custDistance || m_carrierDistance) && d.qnt > 0) {
        int origin = d.physPlant;
        std::optional<SiteDistance> second;
        if (d.externalSupp != 0) {
            const std::optional<SiteRow> site = Read_Site({0, d.externalSupp, d.suppSite});
            const int zone = site ? site->zone : 0;
            const int zonePlant = zone >= 1 ? firstPlantOfZone(zone) : 0;
            if (zonePlant != 0) {
                origin = zonePlant;
                const auto first = lookup(d, origin);
                carrierLooked = first ? first->carrierDistance : 0;
                d.actualDist = first ? first->actualDistance : 0;
            }
            // The second lookup decides success and leaves the actual distance alone.
            second = lookup(d, origin);
            if (carrierLooked == 0)
                carrierLooked = second ? second->actualDistance : 0;
        } else {
            second = lookup(d, origin);
            carrierLooked = second ? second->carrierDistance : 0;
            d.actualDist = second ? second->actualDistance : 0;
        }
        lookedUp = second.has_value();
        custLooked = lookedUp ? second->customerDistance : 0;
    }
    const bool recompute = d.qnt > 0;
    const auto again = [&](double& dist, bool customer) {
        if (dist < 0 || !recompute)
            return;
        const auto r = lookup(d, d.physPlant);
        dist = r ? (customer ? r->customerDistance : r->carrierDistance) : 0;
        d.actualDist = r ? r->actualDistance : 0;
    };
    if (m_custDistance && recompute) {
        d.custWait = -1;
        d.custShort = -1;
        d.custDist = lookedUp ? custLooked : 0;
    } else {
        again(d.custDist, true);
    }
    if (m_carrierDistance && recompute) {
        d.tranWait = -1;
        d.tranShort = -1;
        d.tranDist = lookedUp ? carrierLooked : 0;
    } else {
        again(d.tranDist, false);
    }
}

void ShipDockRun::rawMaterialCost(Docket& d) {
    d.rawCost = 0;
    if (d.externalSupp != 0) {
        d.rawCost = priceItem(d, 0, d.externalSupp, d.suppSite, d.qnt, d.item, d.plant, d.supplierContract);
        return;
    }
    TQZRZQQuery& rows = statement(
        kRawMaterials,
        "select SDQ_PLANT, SDQ_RAW_MAT, SDQ_REAL_QNT, SDQ_REQ_QNT from XQ_SHD_PQNT where SDQ_PLANT = "
        ":P and SDQ_NUMBER = :N and "
        "SDQ_SILO_CODE >= 0 ",
        {{"P", d.plant}, {"N", d.number}});
    rows.Open();
    if (!rows.Eof()) {
        const TField real = rows.FieldByName(QStringLiteral("SDQ_REAL_QNT"));
        const TField requested = rows.FieldByName(QStringLiteral("SDQ_REQ_QNT"));
        const TField material = rows.FieldByName(QStringLiteral("SDQ_RAW_MAT"));
        const TField plant = rows.FieldByName(QStringLiteral("SDQ_PLANT"));
        for (; !rows.Eof(); rows.Next()) {
            double quantity = real.AsFloat();
            if (quantity == 0)
                quantity = requested.AsFloat();
            double unitCost = 0;
            if (Get_Raw_Mat_Unit_Cost(int(material.AsInteger()), d.batchBook, int(plant.AsInteger()), m_costs,
                                      d.date, unitCost) == 0)
                d.rawCost += quantity * unitCost;
        }
    }
    rows.Close();
}

int ShipDockRun::carrierTransContract(Docket& d) {
    const int truckContract = d.truck.id != 0 && d.truck.owner == d.transporter ? d.truck.transContract : 0;
    if (d.externalSupp != 0 && d.truck.id == 0) {
        d.carrierContract = d.supplierContract;
        if (truckContract != 0 || d.supplierContract == 0)
            return truckContract;
        const int slot = Open_Contract_Slot(m_contracts, d.supplierContract, d.date);
        return slot > 0 ? intField(m_contracts.slot(slot).contract, "CTR_TRANS_CONT") : 0;
    }
    const AccountInfo& carrier = account(d.transporter);
    if (!carrier.found) {
        d.carrierContract = 0;
        return 0;
    }
    d.carrierContract = carrier.contract;
    return truckContract != 0 ? truckContract : contractTransContract(carrier.contract);
}

void ShipDockRun::costSide(Docket& d) {
    if (!m_cost || d.qnt <= 0)
        return;
    rawMaterialCost(d);
    d.carrierShortCost = 0;
    if (d.transporter < 1) {
        d.transCost = d.waitCost = d.additionsCost = 0;
        d.tranWait = 0;
        d.tranDist = 0;
        return;
    }
    const int transContract = carrierTransContract(d);
    d.carrierTransQty = d.qnt;
    if (transContract <= 0) {
        d.transCost = 0;
        d.tranShort = 0;
    } else if (!d.fixedCost) {
        TransPricing t;
        t.distance = int(Delphi_Round(d.tranDist));
        t.transContract = transContract;
        t.plant = d.plant;
        t.minimumFlag = true;
        t.arrival = d.arrive;
        t.leaveSite = d.leaveSite;
        t.date = d.date;
        t.itemGroup = d.itemRow.groupT != 0 ? d.itemRow.groupT : d.itemRow.groupC;
        t.truckType = d.truck.id != 0 ? d.truck.type : 0;
        t.quantity = d.qnt;
        t.waitMinutes = d.externalSupp != 0 ? -1 : d.tranWait;
        t.shortQuantity = d.tranShort;
        t.contract = d.carrierContract;
        if (Calc_Trans_Price_Cost(t, m_contracts, m_transContracts)) {
            d.transCost = t.transAmount;
            d.carrierShortCost = t.shortAmount;
            d.tranShort = t.shortQuantity;
            d.waitCost = t.waitAmount;
            d.carrierTransQty = t.quantity;
        } else {
            d.transCost = 0;
            d.tranShort = 0;
        }
        d.tranWait = t.waitMinutes;
        d.carrierContract = t.contract;
    }
    carrierAdditions(d);
}

void ShipDockRun::carrierAdditions(Docket& d) {
    d.additionsCost = 0;
    for (const AdditionRow& row : additionRows(d)) {
        if (row.type != QLatin1String("P"))
            continue;
        const int code = row.code;
        QString item = row.item.trimmed();
        if (item.isEmpty())
            item = kindItemOf(kCarrierKinds, qAbs(code));
        AdditionKind kind;
        if (item.isEmpty() || !additionKind(kCarrierKinds, qAbs(code), kind))
            continue;
        AdditionValue v = carrierKindValue(kind, row.quantity, d);
        if (kind.priced()) {
            if (d.fixedCost)
                v.amount = row.amount / 100;
            else
                v.amount = priceItem(d, 0, 0, 0, v.quantity, item, d.plant, d.carrierContract);
            v.base = v.amount;
        }
        m_writes.setCarrierAddition(d.plant, d.number, code, cents(v.amount), cents(v.base), v.quantity);
        d.additionsCost += v.amount;
    }
}

void ShipDockRun::customerTransport(Docket& d) {
    if (!m_price || d.invoiced)
        return;
    d.custTransQty = d.qnt;
    if (d.transporter < 1 || d.noTransport) {
        d.trans = d.transBase = d.wait = d.waitBase = d.shortAmt = d.shortBase = 0;
        d.custShort = 0;
        d.custWait = 0;
        return;
    }
    const int slot = Open_Contract_Slot(m_contracts, d.contract, d.date);
    TDm_Contracts* contract = slot > 0 ? &m_contracts.slot(slot) : nullptr;
    // Read before pricing: the transport pricing may reuse the slot for another contract.
    const int transContract = contract ? contract->Trans_contract_no : 0;
    const double minDaily = contract ? realField(contract->contract, "CTR_MIN_DAILY_QNT") : 0;
    if (d.cancelRef >= 1) {
        if (!d.fixedTrans)
            creditTransport(d, contract, transContract);
        return;
    }
    if (contract && d.fixedTrans)
        return;
    bool priced = false;
    if (contract && transContract > 0) {
        TransPricing t;
        t.distance = int(Delphi_Round(d.custDist));
        t.transContract = transContract;
        t.plant = d.plant;
        t.minimumFlag = true;
        t.shortQuantity = d.custShort;
        t.date = d.date;
        t.arrival = d.arrive;
        t.leaveSite = d.leaveSite;
        t.quantity = d.qnt;
        t.contract = d.contract;
        t.truckType = d.truck.type;
        t.itemGroup = d.itemRow.groupC;
        t.waitMinutes = -1;
        priced = Calc_Trans_Price_Cost(t, m_contracts, m_transContracts);
        if (priced && t.shortLoad && t.shortQuantity > 0 && minDaily > 0 &&
            Is_First_Partial_Load(d.orderPlant, d.orderNo, t.minQuantity, minDaily, m_waivers, d.date)) {
            t.shortQuantity = 0;
            t.quantity = d.qnt;
            t.minimumFlag = false;
            priced = Calc_Trans_Price_Cost(t, m_contracts, m_transContracts);
        }
        d.custWait = t.waitMinutes;
        d.contract = t.contract;
        if (priced) {
            d.trans = t.transAmount;
            d.transBase = t.transBase;
            d.wait = t.waitAmount;
            d.waitBase = t.waitBase;
            d.shortAmt = t.shortAmount;
            d.shortBase = t.shortBase;
            d.custShort = t.shortQuantity;
            d.custTransQty = t.quantity;
        }
    }
    if (!priced) {
        d.trans = d.transBase = d.wait = d.waitBase = d.shortAmt = d.shortBase = 0;
        d.custShort = 0;
    }
}

void ShipDockRun::creditTransport(Docket& d, TDm_Contracts* contract, int transContract) {
    const double stored = d.custShort;
    d.trans = d.transBase = d.shortAmt = d.shortBase = 0;
    const double missing = -stored;
    if (contract && missing > 0 && transContract > 0) {
        // Priced for the credited quantity as a regular load, then credited.
        TransPricing t;
        t.distance = int(Delphi_Round(d.custDist));
        t.transContract = transContract;
        t.plant = d.plant;
        t.minimumFlag = true;
        t.shortQuantity = missing;
        t.date = d.date;
        t.quantity = qAbs(d.qnt);
        t.waitMinutes = 0;
        t.contract = d.contract;
        t.truckType = d.truck.type;
        t.itemGroup = d.itemRow.groupC;
        Calc_Trans_Price_Cost(t, m_contracts, m_transContracts);
        d.shortAmt = -t.shortAmount;
        d.shortBase = -t.shortBase;
    }
    d.custShort = stored;
    d.wait = d.waitBase = 0;
    const bool waiting = d.custWait != 0;
    if (!waiting && d.custDist < 0)
        return;
    const std::optional<DocketRow> ref = Read_Docket_Kept(d.cancelPlant, d.cancelRef);
    if (!ref)
        return;
    const int refMinutes = ref->custWaitTime;
    if (waiting && refMinutes >= 1) {
        d.wait = double(ref->waitPrice) * d.custWait / refMinutes / 100;
        d.waitBase = double(ref->waitPriceBase) * d.custWait / refMinutes / 100;
    }
    const double refQnt = ref->qnt;
    if (d.custDist >= 0 && refQnt != 0) {
        d.trans = double(ref->transPrice) / 100 * d.qnt / refQnt;
        d.transBase = double(ref->transPriceBase) / 100 * d.qnt / refQnt;
    }
}

void ShipDockRun::customerAdditions(Docket& d) {
    if (!m_price || d.invoiced)
        return;
    d.additions = 0;
    for (const AdditionRow& row : additionRows(d)) {
        if (row.type != QLatin1String("C"))
            continue;
        const int code = row.code;
        const QString item = kindItemOf(kCustomerKinds, qAbs(code));
        AdditionKind kind;
        if (item.isEmpty() || !additionKind(kCustomerKinds, qAbs(code), kind))
            continue;
        AdditionValue v = customerKindValue(kind, row.quantity, d, d.additions);
        // On a credit docket an addition is credited whatever its kind: the sign is set, not flipped.
        const bool credit = d.qnt < 0 && kind.multiplyBy > 0;
        if (kind.priced()) {
            if (credit)
                v.quantity = -qAbs(v.quantity);
            if (d.fixedPrice) {
                v.amount = v.base = row.amount / 100;
            } else {
                int contract = d.contract;
                ItemPriceRequest r;
                r.walkinBranch = d.walkin;
                r.account = d.customer;
                r.site = d.site;
                r.quantity = v.quantity;
                r.date = d.date;
                r.itemCode = item;
                r.plant = d.calcPlant;
                int term = 0;
                ItemPrice p;
                if (Get_Contract_Item_Price(r, m_contracts, contract, term, p) <= 10) {
                    v.amount = p.amount;
                    v.base = p.base;
                }
            }
        } else {
            if (credit)
                v.amount = -qAbs(v.amount);
            v.quantity = row.quantity;
        }
        m_writes.setCustomerAddition(d.plant, d.number, code, cents(v.amount), cents(v.base), v.quantity,
                                     item);
        d.additions += v.amount;
    }
}

void ShipDockRun::writeDocket(const Docket& d) {
    if (d.invoiced && !m_cost)
        return;
    const int vat = d.siteVat >= 1 ? d.siteVat : d.vatType >= 1 ? d.vatType : d.plantRow.vat;
    DocketRow r;
    r.plant = d.plant;
    r.number = d.number;
    r.actualDist = double(Delphi_Round(d.actualDist));
    r.invoiceBranch = -d.company;
    r.invoiceNumber = -d.invoiceAccount;
    r.status = d.status;
    r.contract = d.contract;
    r.extraFactor = d.paymentTerm > 0 ? vat * 1000 + d.paymentTerm : -1;
    r.custWaitTime = d.custWait;
    r.waitPrice = cents(d.wait);
    r.partialTranCust = d.custShort;
    r.itemPrice = cents(d.itemAmount);
    r.additionalsPrice = cents(d.additions);
    r.transPrice = cents(d.trans);
    r.extraPrice = cents(d.shortAmt);
    r.itemPriceBase = cents(d.itemBase);
    r.transPriceBase = cents(d.transBase);
    r.waitPriceBase = cents(d.waitBase);
    r.extraPriceBase = cents(d.shortBase);
    r.custDist = double(Delphi_Round(d.custDist));
    r.tranWaitTime = d.tranWait;
    r.waitCost = cents(d.waitCost);
    r.partialTranTrns = d.tranShort;
    r.additionalsCost = cents(d.additionsCost);
    r.rawMatCost = cents(d.rawCost);
    r.transCost = cents(d.transCost + d.carrierShortCost);
    r.tranDist = double(Delphi_Round(d.tranDist));
    Show_Debug_Msg(m_writes.writePriced(r, {d.invoiced, m_price, m_cost, m_storeDetails}));
}

void ShipDockRun::writeDetails(const Docket& d) {
    if (!m_price || !m_storeDetails)
        return;
    Exec_Sql(QStringLiteral("delete from XQ_SHD_PRICE_CALC where SPC_SHD_PLANT = :P and SPC_SHD_NUMBER = :N"),
             {{"P", d.plant}, {"N", d.number}});
    for (const TMyItem& line : m_details)
        Exec_Sql(QStringLiteral(
                     "insert into XQ_SHD_PRICE_CALC (SPC_SHD_PLANT,SPC_SHD_NUMBER, SPC_ITEM, SPC_CALC_TYPE, "
                     "SPC_CALC_REF, SPC_ITEM_QTY, SPC_ITEM_PRICE)  values(:SPC_SHD_PLANT,:SPC_SHD_NUMBER, "
                     ":SPC_ITEM, :SPC_CALC_TYPE, :SPC_CALC_REF, :SPC_ITEM_QTY, :SPC_ITEM_PRICE) "),
                 {{"SPC_SHD_PLANT", d.plant},
                  {"SPC_SHD_NUMBER", d.number},
                  {"SPC_ITEM", line.ITEM_CODE_I},
                  {"SPC_CALC_TYPE", line.ref_type_2},
                  {"SPC_CALC_REF", QString::number(line.ref_type_2 == 0 ? line.ref_code_2 : 0)},
                  {"SPC_ITEM_QTY", line.Quantity},
                  {"SPC_ITEM_PRICE", line.Amount_Net}});
}

void ShipDockRun::priceDocket(TQZRZQQuery& q) {
    Docket d;
    readDocket(q, d);
    priceDocket(std::move(d));
}

void ShipDockRun::priceDocket(Docket d) {
    m_details.clear();
    m_additionRows.reset();
    DbTransaction tx;
    baseValues(d);
    itemAmount(d);
    generatedAdditions(d);
    distances(d);
    costSide(d);
    customerTransport(d);
    customerAdditions(d);
    writeDocket(d);
    writeDetails(d);
    tx.commit();
}

} // namespace

namespace {

// The automatic additions' rows are checked against the database once for the whole run.
struct AdditionsPass {
    bool began = Begin_Additions_Pass();
    ~AdditionsPass() {
        if (began)
            End_Additions_Pass();
    }
};

// The performance log of a run: its start, its count, and its rate at the end.
class RunLog {
public:
    RunLog() {
        Write_Log(QStringLiteral("Start Calc Ship Doc."), kPerformance);
        m_timer.start();
        Dm_additions();
    }
    void before(int count) {
        m_count = count;
        Write_Log(QStringLiteral("Before Calc (%1)").arg(count), kPerformance);
    }
    void after() {
        const double seconds = m_timer.elapsed() / 1000.0;
        const double rate = seconds > 0 ? Round_By(QStringLiteral("R"), m_count / seconds, 0.01) : 0;
        Write_Log(QStringLiteral("After Calc (%1 Trans Per Second)").arg(rate), kPerformance);
    }

private:
    QElapsedTimer m_timer;
    int m_count = 0;
};

// The run over the dockets the conditions select; `params` binds their values, and a run of bound
// values only is kept prepared, so a docket priced one at a time is not parsed again each time.
int priceDockets(const QStringList& conditions, SqlParams params, bool price, bool cost, bool custDistance,
                 bool carrierDistance, bool produced, const ItemRow* knownItem = nullptr) {
    RunLog log;
    TQZRZQQuery dockets;
    dockets.setDatabaseNumber(0);
    // The columns the run reads, not every column of the docket and its site.
    QStringList columns;
    for (const char* name : DocketColumns::kNames)
        columns << QString::fromLatin1(name);
    dockets.addSql(QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                   Docket_Row_Shape().table() + QLatin1Char(',') + Site_Row_Shape().table() +
                   QStringLiteral(" where "));
    dockets.addSql(
        // No walk-in branch is 0, also where an older row or another program left it empty.
        QStringLiteral(
            " coalesce(SHD_WALKIN_CUST_BR, 0) = SITE_ACC_BRANCH and SHD_CUST_CODE = SITE_ACCOUNT_NO "
            "and SHD_SITE = SITE_NUMBER "));
    for (const QString& condition : conditions)
        dockets.addSql(condition);
    dockets.addSql(
        QStringLiteral(" Order by SHD_INVOICE_NO , SHD_SITE , SHD_ITEM, SHD_DATE, SHD_PLANT, SHD_NUMBER"));
    if (params.size() > 0) {
        Keep_On_Server(dockets); // each value is compared with a column
        for (const auto& [name, value] : params)
            dockets.ParamByName(QString::fromLatin1(name)).setValue(value);
    }
    dockets.Open();
    const int count = dockets.RecordCount();
    const bool many = count > 10;
    ShipDockRun run(price, cost, custDistance, carrierDistance, produced, many);
    if (knownItem && !many)
        run.knowItem(*knownItem);
    std::unique_ptr<ProgressWindow> progress;
    if (many) {
        progress = Open_Progress_Window();
        progress->Prg_Start(count, Translate_Word(QStringLiteral("Calc. Price for Tickets")));
    }
    log.before(count);
    // The query view is a window: not while the caller holds a transaction (the plant program builds
    // a docket and prices it inside its own).
    if (Transactions_Held() == 0)
        Show_Debug_Qry(&dockets);
    {
        AdditionsPass pass;
        for (dockets.First(); !dockets.Eof(); dockets.Next()) {
            run.priceDocket(dockets);
            if (progress)
                progress->Prg_Add(1);
        }
    }
    progress.reset();
    log.after();
    return count;
}

// The site of the docket, as the run's query joins it.
std::optional<SiteRow> siteOf(const DocketRow& d) {
    const RowShape<SiteRow>& sites = Site_Row_Shape();
    static const QString sql = QStringLiteral("select ") + sites.columnList() + QStringLiteral(" from ") +
                               sites.table() +
                               QStringLiteral(" where SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = :A and "
                                              "SITE_NUMBER = :N");
    auto q = Open_Kept_Sql(sql, {{"B", d.walkinBranch}, {"A", d.customer}, {"N", d.site}});
    if (q->Eof())
        return std::nullopt;
    return RowBuilder<SiteRow>(sites, *q).build();
}

} // namespace

int Calc_Ship_Dock_Prices(const QStringList& conditions, bool price, bool cost, bool custDistance,
                          bool carrierDistance, bool produced) {
    return priceDockets(conditions, {}, price, cost, custDistance, carrierDistance, produced);
}

int Calc_One_Ship_Docket(int plant, int number, bool produced, const ItemRow* item) {
    return priceDockets({QStringLiteral("and SHD_PLANT = :SP"), QStringLiteral("and SHD_NUMBER = :SN")},
                        {{"SP", plant}, {"SN", number}}, true, true, true, true, produced, item);
}

int Calc_One_Ship_Docket(const DocketRow& docket, bool produced, const ItemRow* item) {
    RunLog log;
    const std::optional<SiteRow> site = siteOf(docket);
    const int count = site ? 1 : 0;
    ShipDockRun run(true, true, true, true, produced, false);
    if (item)
        run.knowItem(*item);
    log.before(count);
    if (site) {
        AdditionsPass pass;
        run.priceDocket(docketOf(docket, *site));
    }
    log.after();
    return count;
}

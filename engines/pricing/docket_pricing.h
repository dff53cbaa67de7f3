#pragma once
// What the docket price run works with: one docket with the values worked out for it, and the run's
// state, which every pricing rule of a docket shares (the flags of the run, what it read once and
// keeps, the pricing caches and its writes). Each rule has its own file beside this one and takes
// both; the run (engines/runs/ship_dock_prices) calls them in their order for each docket.

#include "core/db/db_query.h"
#include "core/dispatch/trip_times.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/types/datetime.h"
#include "engines/card/raw_mat_cost.h"
#include "engines/pricing/addition_kinds.h"
#include "engines/pricing/item_price.h"
#include "engines/pricing/my_item.h"
#include "engines/pricing/trans_price.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct ItemRow;
struct SiteRow;

// The log the pricing rules write their notes to.
inline const QString kPricingLog = QStringLiteral("PCALC");

// Money in hundredths, halves to the even neighbour.
qint64 Pricing_Cents(double value);

struct PlantInfo {
    bool found = false;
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

struct AccountInfo {
    bool found = false;
    int mainAccount = 0;
    int factoryPlant = 0;
    int vatType = 0;
    int paymentTerm = 0;
    int contract = 0;
};

struct OrderInfo {
    int contract = 0;
    int calcPlant = 0;
    double price = 0;
};

// One docket as stored (its row and its site's tax code and contract), and the values worked out for
// it, which start from the stored ones where the docket has them.
struct DocketPricing {
    DocketRow row;
    bool noTransport = false;
    bool invoiced = false;
    int siteVat = 0, siteContract = 0;
    int status = 0;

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

// A docket from its typed row and its site's tax code and contract.
DocketPricing Docket_Pricing_Of(const DocketRow& row, const SiteRow& site);

// The run's state. Each read is made once for the run and kept.
class DocketPriceRun {
public:
    DocketPriceRun(bool price, bool cost, bool custDistance, bool carrierDistance, bool produced,
                   bool preload);
    DocketPriceRun(const DocketPriceRun&) = delete;
    DocketPriceRun& operator=(const DocketPriceRun&) = delete;

    // The flags of the run.
    const bool price, cost, custDistance, carrierDistance, produced;
    // Whether the run stores each docket's calculation details.
    const bool storeDetails;

    // The plant's row; a run over many dockets reads the plant tree whole, a run of one docket the
    // plants it meets.
    PlantInfo plantInfo(int number);
    // The first plant (by number) of the zone; 0 when none.
    int firstPlantOfZone(int zone);
    // Codes compare without case, as the database compares them.
    const ItemInfo& itemInfo(const QString& code);
    // An item the caller read already: the run keeps it as if it had read it itself.
    void knowItem(const ItemRow& row);
    TruckInfo truckInfo(const QString& truckNo);
    const AccountInfo& account(int code);
    const OrderInfo& order(int plant, int number);
    // The transport contract of a contract; 0 when none.
    int contractTransContract(int contract);
    // What a kind's value-table line says; false (its reader reported it) when the line has no
    // MULTIPLY_BY. A kind read with a fault is read again at its next use.
    bool additionKind(int table, int line, AdditionKind& k);
    // The item of a kind's value-table line, trimmed.
    QString kindItemOf(int table, int line);
    // The distance lookup of the docket's site from the plant, kept for the run.
    std::optional<SiteDistance> distance(const DocketPricing& d, int fromPlant);

    // One addition of the current docket, customer ('C') or carrier ('P').
    struct AdditionRow {
        QString type;
        int code = 0;
        QString item;
        double quantity = 0;
        double amount = 0;
    };
    // The additions of the current docket, read once when first asked for after the generated ones
    // were written.
    const QList<AdditionRow>& additionRows(const DocketPricing& d);
    // A new docket: its additions and calculation details are not read or made yet.
    void startDocket();

    ContractCache contracts;
    TransContractCache transContracts;
    CostCache costs;
    OrderList waivers;
    // The calculation details of the current docket.
    TMyItemList details;
    // The run's writes on the docket and its additions, each statement prepared once for the run.
    DocketPriceWrites writes;
    // The raw materials' statement of the cost side, prepared once for the run.
    std::unique_ptr<TQZRZQQuery> rawMaterials;

private:
    const ItemInfo& keepItem(const QString& code, const ItemInfo& info);
    void readAllPlants();

    bool m_allPlants = false;
    const bool m_preloaded;
    QHash<int, PlantInfo> m_plants;
    QHash<QString, ItemInfo> m_items;
    QHash<QString, TruckInfo> m_trucks;
    QHash<int, AccountInfo> m_accounts;
    QHash<QString, OrderInfo> m_orders;
    QHash<int, int> m_contractTrans;
    QHash<QString, std::optional<SiteDistance>> m_lookups;
    std::optional<QList<AdditionRow>> m_additionRows;
    QHash<int, AdditionKind> m_kinds;
    QHash<int, QString> m_kindItems;
};

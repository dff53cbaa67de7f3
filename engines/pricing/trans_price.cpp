/*
 * Prices a trip in one pass over a TransPricing that is both request and result.
 * Calc_Trans_Price_Cost has Find position the contract's line, works out the index factor, then
 * prices the transport, the short load and last the waiting. Each of these comes either from the
 * contract's own rates times the factor, or from an item of the line's group priced through the
 * contract cache, where the factor is not applied. The order matters: raising the quantity to the
 * minimum and replacing the contract change what later steps read. Is_First_Partial_Load stands
 * apart and keeps its decisions in the caller's OrderList.
 */
#include "engines/pricing/trans_price.h"

#include "core/db/db_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "engines/pricing/item_price.h"

#include <algorithm>

namespace {

constexpr int kTransItemsTable = 311;
constexpr int kRangeTable = 2;
constexpr int kPricedAsItem = 10; // modes from here on price the formula's amount as an item quantity

double realField(TQZRZQQuery& q, const QString& name) {
    return q.FieldByName(name).AsFloat();
}

// The per-unit (D), per-unit-and-distance (U) and per-distance (F) rates of a band.
struct Band {
    double D = 0, U = 0, F = 0;
};

Band band(TQZRZQQuery& line, int n) {
    const QString prefix =
        n == 0 ? QStringLiteral("TRCL_BASE_COST_") : QStringLiteral("TRCL_RNG%1_COST_").arg(n);
    return {realField(line, prefix + QLatin1Char('D')), realField(line, prefix + QLatin1Char('U')),
            realField(line, prefix + QLatin1Char('F'))};
}

// Every band reached adds its per-unit rate, and the part of the distance within it its distance rates.
double progressive(TQZRZQQuery& line, const double bounds[3], double Q, double L) {
    double amount = 0;
    double from = 0;
    // With bounds 10, 20 and 30 and a distance of 25, band 0 covers 10 units, band 1 another 10
    // and band 2 the last 5, and each adds its D * Q. Band 0 is not skipped, so distance 0 still
    // costs its D * Q. The bounds must rise, or to - from turns negative.
    for (int n = 0; n <= 3; ++n) {
        if (n > 0 && L <= from)
            break;
        const double to = n < 3 ? std::min(L, bounds[n]) : L;
        const Band b = band(line, n);
        amount += b.D * Q + (b.U * Q + b.F) * (to - from);
        if (n < 3)
            from = bounds[n];
    }
    return amount;
}

// The band the whole distance falls in prices all of it.
double wholeDistance(TQZRZQQuery& line, const double bounds[3], double Q, double L) {
    int n = 0;
    // A distance equal to a bound stays in the lower band: with bounds 10, 20 and 30, 20 takes
    // band 1 and 21 takes band 2.
    while (n < 3 && L > bounds[n])
        ++n;
    const Band b = band(line, n);
    return b.D * Q + b.U * Q * L + b.F * L;
}

double roundIfSet(double value) {
    return appContext().Round_Item_Price ? Round_By(QStringLiteral("R"), value, 0.01) : value;
}

// The group's item of value table 311 (transport, waiting or short load) priced for a quantity under
// the contract; false with 0 when there is no item or no price.
bool priceGroupItem(const char* field, const TransPricing& t, int group, double quantity,
                    ContractCache& cache, ItemPrice& price) {
    // Cleared here and again on failure, because the callers ignore the result and take the
    // amounts as they stand.
    price = {};
    QString item;
    Get_Val_Fld_Str(kTransItemsTable, group, QString::fromLatin1(field), item);
    item = item.trimmed();
    if (item.isEmpty())
        return false;
    ItemPriceRequest r;
    r.withIndex = true;
    r.quantity = quantity;
    r.date = t.date;
    r.itemCode = item;
    r.plant = t.plant;
    int contract = t.contract;
    int paymentTerm = 0;
    if (Get_Contract_Item_Price(r, cache, contract, paymentTerm, price) <= 10)
        return true;
    price = {};
    return false;
}

// A negative t.shortQuantity asks for it to be computed; one given by the caller is charged as it
// is. Minimum 8 and quantity 5 leave 3 short, which at rate 10 and factor 1.1 cost 33. A rate of 0
// prices the 3 as a quantity of the group's item instead.
void shortLoadCharge(TransPricing& t, TQZRZQQuery& line, int group, double factor, ContractCache& cache) {
    const double rate = line.FieldByName(QStringLiteral("TRCL_PARTIAL_TRAN_COST")).AsFloat();
    t.minQuantity = line.FieldByName(QStringLiteral("TRCL_MIN_QNT")).AsFloat();
    if (rate < 0) {
        // The minimum is already in the transport.
        if (t.shortQuantity < 0)
            t.shortQuantity = 0;
        return;
    }
    if (t.shortQuantity < 0)
        t.shortQuantity = t.minQuantity - t.quantity;
    if (t.shortQuantity <= 0) {
        t.shortQuantity = 0;
        t.shortAmount = t.shortBase = 0;
        return;
    }
    t.shortLoad = true;
    if (rate == 0) {
        ItemPrice p;
        priceGroupItem("ITEM_PART", t, group, t.shortQuantity, cache, p);
        t.shortAmount = p.amount;
        t.shortBase = p.base;
    } else {
        t.shortBase = rate;
        t.shortAmount = rate * t.shortQuantity * factor;
    }
}

// Minutes given by the caller are billed without taking free minutes off; only a negative value
// has them computed from the times.
void waitingCharge(TransPricing& t, TQZRZQQuery& line, int group, double factor, ContractCache& cache) {
    if (t.waitMinutes < 0) {
        if (!t.leaveSite.isValid() || t.leaveSite.days() <= 0 || t.arrival >= t.leaveSite) {
            t.waitMinutes = 0;
        } else {
            // A stay of 75 minutes with 30 free and 2 more per unit for quantity 10 leaves 75 - 30
            // - 20 = 25. The quantity is the raised one if the minimum was billed.
            const qint64 stayed = Delphi_Round((t.leaveSite.days() - t.arrival.days()) * 1440);
            t.waitMinutes = int(stayed - line.FieldByName(QStringLiteral("TRCL_WAIT_BASE")).AsInteger() -
                                Delphi_Round(t.quantity * realField(line, QStringLiteral("TRCL_WAIT_UNIT"))));
        }
    }
    t.waitAmount = t.waitBase = 0;
    if (t.waitMinutes < 1) {
        t.waitMinutes = 0;
        return;
    }
    const double rate = realField(line, QStringLiteral("TRCL_WAIT_COST"));
    if (rate <= 0) {
        ItemPrice p;
        priceGroupItem("ITEM_WAIT", t, group, t.waitMinutes / 60.0, cache, p);
        t.waitAmount = p.amount;
        t.waitBase = p.base;
    } else {
        t.waitBase = rate;
        // The rate is per hour: 25 minutes at 60 cost 25 before the factor.
        t.waitAmount = roundIfSet(rate * t.waitMinutes / 60.0 * factor);
    }
}

// The transport formula of the contract's mode for the quantity and distance; false (after reporting
// it) for a mode without a formula.
bool formulaAmount(TDm_trn_Contracts& m, const TransPricing& t, int mode, const QString& group, int truckType,
                   double& amount) {
    const double bounds[3] = {realField(m.contract, QStringLiteral("TRC_DIST_1")),
                              realField(m.contract, QStringLiteral("TRC_DIST_2")),
                              realField(m.contract, QStringLiteral("TRC_DIST_3"))};
    const double Q = t.quantity;
    const double L = t.distance;
    // Only the last digit picks the formula, so 2 and 12 compute alike and the caller acts on the
    // rest. Mode 2 needs the range row on which Find left Trn_Rngs.
    switch (mode % 10) {
    case 0:
        amount = progressive(m.Price_List, bounds, Q, L);
        return true;
    case 1:
        amount = wholeDistance(m.Price_List, bounds, Q, L);
        return true;
    case kRangeTable:
        amount = Q * realField(m.Trn_Rngs, QStringLiteral("TRCR_UNIT_COST")) +
                 realField(m.Trn_Rngs, QStringLiteral("TRCR_FIXED_COST"));
        return true;
    default:
        // The caller may hold the document's transaction: the message waits for its end.
        Show_Msg_When_Free(
            Translate_Word(QStringLiteral(
                "Wrong Calc. type for transportation , [Contract/Plant/Item Group/Truck Type] : ")) +
            QStringLiteral("[%1/%2/%3/%4]").arg(t.transContract).arg(t.plant).arg(group).arg(truckType));
        amount = 0;
        return false;
    }
}

} // namespace

bool Calc_Trans_Price_Cost(TransPricing& t, ContractCache& contracts, TransContractCache& transContracts) {
    TDm_trn_Contracts& m = transContracts.slot(Find_Trn_Contract_Slot(transContracts, t.transContract));
    m.Contract_No_Req = t.transContract;
    m.Value_Date = t.date;
    t.shortLoad = false;
    t.shortAmount = t.shortBase = 0;
    // Find overwrites its arguments with the keys of the line it matched, so it gets copies and t
    // keeps the trip's own values.
    int linePlant = t.plant;
    QString group = QString::number(t.itemGroup);
    int truckType = t.truckType;
    int mode = 0;
    if (m.Find(linePlant, group, truckType, t.distance, mode) > 10) {
        t.transAmount = t.transBase = t.waitAmount = t.waitBase = 0;
        t.shortQuantity = 0;
        t.waitMinutes = -1;
        return false;
    }
    // From here on the line's own group and truck type (0 for a general line).
    const int lineGroup = group.toInt();
    TQZRZQQuery& line = m.Price_List;
    const double factor = m.calc_auto_index(t.date);
    const double minimum = line.FieldByName(QStringLiteral("TRCL_MIN_QNT")).AsFloat();
    const double shortRate = line.FieldByName(QStringLiteral("TRCL_PARTIAL_TRAN_COST")).AsFloat();

    bool minimumFlag = t.minimumFlag;
    // A negative short-load rate bills the minimum inside the transport: quantity 5 with minimum 8
    // is priced as 8, and the 3 added stay in shortQuantity, which shortLoadCharge then leaves
    // alone.
    if (t.quantity > 0 && Trunc_Exact(t.quantity) < minimum && shortRate < 0 && minimumFlag) {
        t.shortQuantity = minimum - t.quantity;
        t.quantity = minimum;
        t.shortLoad = true;
    }
    bool priced = false;
    if (t.quantity <= 0) {
        t.transAmount = t.transBase = 0;
        minimumFlag = false;
        t.shortQuantity = -1;
    } else {
        double amount = 0;
        priced = formulaAmount(m, t, mode, group, truckType, amount);
        const int account = int(m.contract.FieldByName(QStringLiteral("TRC_ACCOUNT_NO")).AsInteger());
        // Must come before priceGroupItem: the transport item, and later the short-load and
        // waiting items, are priced under this contract.
        if (account >= 1)
            t.contract = account;
        t.transAmount = t.transBase = 0;
        if (!priced) {
            // An unknown formula prices no transport.
        } else if (mode < kPricedAsItem) {
            // The base is the amount before the index: 100 with a factor of 1.05 gives base 100
            // and amount 105.
            t.transBase = roundIfSet(amount);
            t.transAmount = roundIfSet(amount * factor);
        } else {
            ItemPrice p;
            priceGroupItem("ITEM_CODE", t, lineGroup, amount, contracts, p);
            t.transAmount = p.amount;
            t.transBase = p.base;
        }
    }
    if (minimumFlag)
        shortLoadCharge(t, line, lineGroup, factor, contracts);
    waitingCharge(t, line, lineGroup, factor, contracts);
    return priced;
}

bool Is_First_Partial_Load(int orderPlant, int orderNumber, double minQuantity, double minDailyQuantity,
                           OrderList& orders, DateTime docketDate) {
    if (orderPlant <= 0 || orderNumber <= 0)
        return false;
    const QString key = QStringLiteral("%1-%2").arg(orderPlant).arg(orderNumber);
    auto it = orders.find(key);
    if (it == orders.end()) {
        // The order's total is summed once, when the run first asks about the order, and reused
        // from the list afterwards.
        it = orders.insert(
            key, Torder_rec{orderPlant, orderNumber, Sum_Order_Dockets_Qnt(orderPlant, orderNumber), false});
    }
    if (minDailyQuantity > it->Order_Total_qnt || it->first_partial_removed)
        return false;
    const bool earlier = Order_Has_Partial_Docket_Before(orderPlant, orderNumber, minQuantity, docketDate);
    // Set whatever the answer is, so the first docket to get this far decides for the order and
    // later ones in the run get false without another query.
    it->first_partial_removed = true;
    return !earlier;
}

/*
 * Multiplies an addition's quantity q and factor f by the docket figure that multiplyBy selects.
 * For priced kinds the result is a quantity the caller still has to price, with amount and base
 * left at 0; the other kinds get amount and base directly. The carrier function answers five kinds
 * itself and passes the rest to the customer function.
 */
#include "engines/pricing/addition_values.h"

#include "engines/pricing/docket_pricing.h"
#include "engines/stock/docket_raw_qnt.h"

#include <QtGlobal>

AdditionValue Customer_Addition_Value(const AdditionKind& k, double q, const DocketPricing& d,
                                      double additionsSoFar) {
    const double f = k.factor;
    AdditionValue v;
    v.quantity = q;
    // A negative wait counts as 0, so it cannot turn an addition into a deduction.
    const double waitMinutes = qMax(0, d.custWait);
    switch (k.multiplyBy) {
    case 1:
        v.quantity = d.row.qnt * q * f;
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
        // The base is rebuilt from the unit base: 8 units at itemBase 50 with q 1 and f 0.1 give
        // 40.
        v.base = d.row.qnt * q * d.itemBase * f;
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
        // additionsSoFar makes this amount depend on the order of the additions; the base leaves
        // them out.
        v.amount = f * q * (d.shortAmt + d.trans + d.itemAmount + d.wait + additionsSoFar);
        v.base =
            (d.row.qnt * d.itemBase + waitMinutes * d.waitBase + d.transBase + d.shortBase * d.custShort) *
            q * f;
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
        v.quantity = f * q * Get_Shd_Raw_Mat_Qnt(d.row.plant, d.row.number, k.rawFrom, k.rawTo);
        break;
    // A kind not listed keeps quantity q, and priced() treats it as an item to price.
    default:
        break;
    }
    return v;
}

AdditionValue Carrier_Addition_Value(const AdditionKind& k, double q, const DocketPricing& d) {
    const double f = k.factor;
    AdditionValue v;
    switch (k.multiplyBy) {
    case 2:
        v.quantity = f * q * d.carrierTransQty;
        // Returns here because the shared end below would overwrite this quantity with q.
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
        // The 0 for additionsSoFar has no effect: only kind 15 reads it, and that is handled
        // above.
        return Customer_Addition_Value(k, q, d, 0);
    }
    v.quantity = q;
    v.base = v.amount;
    return v;
}

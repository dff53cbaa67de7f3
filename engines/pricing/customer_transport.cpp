/*
 * Replaces the transport, waiting and short-load amounts held in a DocketPricing, and leaves them
 * alone when the run does not price or the docket is invoiced. An ordinary docket goes through
 * Calc_Trans_Price_Cost, which returns its results in the same TransPricing that carried the
 * request. A docket with a cancelRef of 1 or more goes to creditTransport instead. The distance,
 * contract, truck and item groups are taken from the DocketPricing, so they must be set before
 * this step.
 */
#include "engines/pricing/customer_transport.h"

#include "core/dockets/docket_rows.h"
#include "core/types/rounding.h"
#include "engines/pricing/contracts.h"
#include "engines/pricing/docket_pricing.h"

namespace {

// The short load is priced afresh by the contract, while transport and waiting are shares of the
// source docket's stored amounts. Without a readable source those two stay 0.
void creditTransport(DocketPricing& d, DocketPriceRun& run, TDm_Contracts* contract, int transContract) {
    const double stored = d.custShort;
    d.trans = d.transBase = d.shortAmt = d.shortBase = 0;
    // A credited short load is stored as a negative quantity: -2 gives 2 to price, and a stored
    // value of 0 or more prices nothing.
    const double missing = -stored;
    if (contract && missing > 0 && transContract > 0) {
        // Priced for the credited quantity as a regular load, then credited.
        TransPricing t;
        t.distance = int(Delphi_Round(d.custDist));
        t.transContract = transContract;
        t.plant = d.row.plant;
        t.minimumFlag = true;
        t.shortQuantity = missing;
        t.date = d.row.date;
        t.quantity = qAbs(d.row.qnt);
        t.waitMinutes = 0;
        t.contract = d.contract;
        t.truckType = d.truck.type;
        t.itemGroup = d.itemRow.groupC;
        Calc_Trans_Price_Cost(t, run.contracts, run.transContracts);
        d.shortAmt = -t.shortAmount;
        d.shortBase = -t.shortBase;
    }
    d.custShort = stored;
    d.wait = d.waitBase = 0;
    const bool waiting = d.custWait != 0;
    if (!waiting && d.custDist < 0)
        return;
    const std::optional<DocketRow> ref = Read_Docket_Kept(d.row.retPlantNum, d.row.cancelRef);
    if (!ref)
        return;
    const int refMinutes = ref->custWaitTime;
    if (waiting && refMinutes >= 1) {
        // The source's cents are spread over its minutes: 3000 cents for 60 minutes with a
        // custWait of -30 gives -15.00. The test for at least 1 minute keeps the divisor from
        // being 0.
        d.wait = double(ref->waitPrice) * d.custWait / refMinutes / 100;
        d.waitBase = double(ref->waitPriceBase) * d.custWait / refMinutes / 100;
    }
    const double refQnt = ref->qnt;
    if (d.custDist >= 0 && refQnt != 0) {
        // With 50000 cents on a source of 10 and a quantity of -4 here, the share is 500 * -4 / 10
        // = -200.
        d.trans = double(ref->transPrice) / 100 * d.row.qnt / refQnt;
        d.transBase = double(ref->transPriceBase) / 100 * d.row.qnt / refQnt;
    }
}

} // namespace

void Price_Customer_Transport(DocketPricing& d, DocketPriceRun& run) {
    if (!run.price || d.invoiced)
        return;
    d.custTransQty = d.row.qnt;
    if (d.row.transporter < 1 || d.noTransport) {
        d.trans = d.transBase = d.wait = d.waitBase = d.shortAmt = d.shortBase = 0;
        d.custShort = 0;
        d.custWait = 0;
        return;
    }
    const int slot = Open_Contract_Slot(run.contracts, d.contract, d.row.date);
    TDm_Contracts* contract = slot > 0 ? &run.contracts.slot(slot) : nullptr;
    // Read before pricing: the transport pricing may reuse the slot for another contract.
    const int transContract = contract ? contract->Trans_contract_no : 0;
    const double minDaily =
        contract ? contract->contract.FieldByName(QStringLiteral("CTR_MIN_DAILY_QNT")).AsFloat() : 0;
    if (d.row.cancelRef >= 1) {
        if (!d.row.fixedTransPrice)
            creditTransport(d, run, contract, transContract);
        return;
    }
    // A fixed price keeps the stored amounts only if the contract could be opened; otherwise the
    // docket goes on to be zeroed below.
    if (contract && d.row.fixedTransPrice)
        return;
    bool priced = false;
    if (contract && transContract > 0) {
        TransPricing t;
        t.distance = int(Delphi_Round(d.custDist));
        t.transContract = transContract;
        t.plant = d.row.plant;
        t.minimumFlag = true;
        t.shortQuantity = d.custShort;
        t.date = d.row.date;
        t.arrival = d.row.arrive;
        t.leaveSite = d.row.leaveSite;
        t.quantity = d.row.qnt;
        t.contract = d.contract;
        t.truckType = d.truck.type;
        t.itemGroup = d.itemRow.groupC;
        t.waitMinutes = -1;
        priced = Calc_Trans_Price_Cost(t, run.contracts, run.transContracts);
        // A waived short load is priced a second time without the minimum. The quantity is set
        // again because the first call hands its own quantity back in that field.
        if (priced && t.shortLoad && t.shortQuantity > 0 && minDaily > 0 &&
            Is_First_Partial_Load(d.row.orderPlant, d.row.orderNumber, t.minQuantity, minDaily, run.waivers,
                                  d.row.date)) {
            t.shortQuantity = 0;
            t.quantity = d.row.qnt;
            t.minimumFlag = false;
            priced = Calc_Trans_Price_Cost(t, run.contracts, run.transContracts);
        }
        // The minutes and contract are taken over even when pricing failed, unlike the amounts.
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

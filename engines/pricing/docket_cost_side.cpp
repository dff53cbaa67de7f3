/*
 * Works out what a docket costs, and does nothing unless the run asks for costs and the quantity
 * is above 0. The material cost comes first, then the carrier's contract, its transport charges
 * and last its additions. That order matters: the item price lookup takes supplierContract by
 * reference, and carrierTransContract reads it afterwards, just as the additions are priced by the
 * carrierContract that the transport step leaves behind. Totals stay in the DocketPricing, while
 * each addition's amounts are also handed to run.writes.
 */
#include "engines/pricing/docket_cost_side.h"

#include "core/db/kept_statements.h"
#include "core/types/rounding.h"
#include "engines/pricing/addition_values.h"
#include "engines/pricing/contracts.h"
#include "engines/pricing/docket_pricing.h"

namespace {

// The contract is passed by reference, so the lookup can hand back another one to the caller's
// field. A result code above 10 counts as no price and gives 0.
double priceItem(DocketPriceRun& run, const DocketPricing& d, int walkin, int accountNo, int site,
                 double quantity, const QString& item, int plant, int& contract) {
    ItemPriceRequest r;
    r.walkinBranch = walkin;
    r.account = accountNo;
    r.site = site;
    r.quantity = quantity;
    r.date = d.row.date;
    r.itemCode = item;
    r.plant = plant;
    int paymentTerm = 0;
    ItemPrice price;
    return Get_Contract_Item_Price(r, run.contracts, contract, paymentTerm, price) <= 10 ? price.amount : 0;
}

// With an outside supplier the cost is a single item price, and the material rows are not read.
// Otherwise it is the sum of quantity times unit cost over the docket's rows.
void rawMaterialCost(DocketPricing& d, DocketPriceRun& run) {
    d.rawCost = 0;
    if (d.row.externalSupp != 0) {
        d.rawCost = priceItem(run, d, 0, d.row.externalSupp, d.row.retShdPlant, d.row.qnt, d.row.item,
                              d.row.plant, d.supplierContract);
        return;
    }
    TQZRZQQuery& rows = Kept_Run_Statement(
        run.rawMaterials,
        "select SDQ_PLANT, SDQ_RAW_MAT, SDQ_REAL_QNT, SDQ_REQ_QNT from XQ_SHD_PQNT where SDQ_PLANT = "
        ":P and SDQ_NUMBER = :N and "
        "SDQ_SILO_CODE >= 0 ",
        {{"P", d.row.plant}, {"N", d.row.number}});
    rows.Open();
    if (!rows.Eof()) {
        const TField real = rows.FieldByName(QStringLiteral("SDQ_REAL_QNT"));
        const TField requested = rows.FieldByName(QStringLiteral("SDQ_REQ_QNT"));
        const TField material = rows.FieldByName(QStringLiteral("SDQ_RAW_MAT"));
        const TField plant = rows.FieldByName(QStringLiteral("SDQ_PLANT"));
        for (; !rows.Eof(); rows.Next()) {
            double quantity = real.AsFloat();
            // A row without a real quantity falls back on the requested one: 0 real and 120
            // requested at a unit cost of 0.5 adds 60.
            if (quantity == 0)
                quantity = requested.AsFloat();
            double unitCost = 0;
            // A material whose unit cost cannot be found adds nothing, and the sum goes on with
            // the next row.
            if (Get_Raw_Mat_Unit_Cost(int(material.AsInteger()), d.row.batchBook, int(plant.AsInteger()),
                                      run.costs, d.row.date, unitCost) == 0)
                d.rawCost += quantity * unitCost;
        }
    }
    rows.Close();
}

// Returns the transport contract to price the carrier by, or 0 for none, and sets carrierContract
// on the way. The truck's own contract wins, but only if the truck is known and belongs to this
// transporter.
int carrierTransContract(DocketPricing& d, DocketPriceRun& run) {
    const int truckContract =
        d.truck.id != 0 && d.truck.owner == d.row.transporter ? d.truck.transContract : 0;
    // With an outside supplier and an unknown truck, the supplier's contract stands in for the
    // carrier's, and its transport contract is used.
    if (d.row.externalSupp != 0 && d.truck.id == 0) {
        d.carrierContract = d.supplierContract;
        if (truckContract != 0 || d.supplierContract == 0)
            return truckContract;
        const int slot = Open_Contract_Slot(run.contracts, d.supplierContract, d.row.date);
        return slot > 0 ? int(run.contracts.slot(slot)
                                  .contract.FieldByName(QStringLiteral("CTR_TRANS_CONT"))
                                  .AsInteger())
                        : 0;
    }
    const AccountInfo& carrier = run.account(d.row.transporter);
    if (!carrier.found) {
        d.carrierContract = 0;
        return 0;
    }
    d.carrierContract = carrier.contract;
    return truckContract != 0 ? truckContract : run.contractTransContract(carrier.contract);
}

// Rows of other types, rows without an item and rows whose kind cannot be read are passed over:
// they add no cost and nothing is written for them.
void carrierAdditions(DocketPricing& d, DocketPriceRun& run) {
    d.additionsCost = 0;
    for (const DocketPriceRun::AdditionRow& row : run.additionRows(d)) {
        if (row.type != QLatin1String("P"))
            continue;
        // The code may be negative. The kind is looked up by its absolute value, while the write
        // keeps the sign so that it matches the stored row.
        const int code = row.code;
        QString item = row.item.trimmed();
        if (item.isEmpty())
            item = run.kindItemOf(kCarrierAdditionKinds, qAbs(code));
        AdditionKind kind;
        if (item.isEmpty() || !run.additionKind(kCarrierAdditionKinds, qAbs(code), kind))
            continue;
        AdditionValue v = Carrier_Addition_Value(kind, row.quantity, d);
        if (kind.priced()) {
            // A priced kind overrides the value just worked out. With a fixed cost the row's
            // stored cents are used, so 2550 gives 25.5; otherwise the carrier's contract prices
            // the quantity in v.
            if (d.row.fixedTransCost)
                v.amount = row.amount / 100;
            else
                v.amount = priceItem(run, d, 0, 0, 0, v.quantity, item, d.row.plant, d.carrierContract);
            v.base = v.amount;
        }
        run.writes.setCarrierAddition(d.row.plant, d.row.number, code, Pricing_Cents(v.amount),
                                      Pricing_Cents(v.base), v.quantity);
        d.additionsCost += v.amount;
    }
}

} // namespace

void Price_Cost_Side(DocketPricing& d, DocketPriceRun& run) {
    if (!run.cost || d.row.qnt <= 0)
        return;
    rawMaterialCost(d, run);
    d.carrierShortCost = 0;
    // Without a carrier there is nothing to transport, so its costs, waiting and distance are
    // cleared and the additions are not gone through.
    if (d.row.transporter < 1) {
        d.transCost = d.waitCost = d.additionsCost = 0;
        d.tranWait = 0;
        d.tranDist = 0;
        return;
    }
    const int transContract = carrierTransContract(d, run);
    d.carrierTransQty = d.row.qnt;
    if (transContract <= 0) {
        d.transCost = 0;
        d.tranShort = 0;
    } else if (!d.row.fixedTransCost) {
        // Reached only when the cost is not fixed; a fixed one keeps the stored transport and
        // waiting cost, though the additions below are still worked out.
        TransPricing t;
        t.distance = int(Delphi_Round(d.tranDist));
        t.transContract = transContract;
        t.plant = d.row.plant;
        t.minimumFlag = true;
        t.arrival = d.row.arrive;
        t.leaveSite = d.row.leaveSite;
        t.date = d.row.date;
        // The carrier's item group is preferred, and the customer's is used when it is 0.
        t.itemGroup = d.itemRow.groupT != 0 ? d.itemRow.groupT : d.itemRow.groupC;
        t.truckType = d.truck.id != 0 ? d.truck.type : 0;
        t.quantity = d.row.qnt;
        t.waitMinutes = d.row.externalSupp != 0 ? -1 : d.tranWait;
        t.shortQuantity = d.tranShort;
        t.contract = d.carrierContract;
        if (Calc_Trans_Price_Cost(t, run.contracts, run.transContracts)) {
            d.transCost = t.transAmount;
            d.carrierShortCost = t.shortAmount;
            d.tranShort = t.shortQuantity;
            d.waitCost = t.waitAmount;
            d.carrierTransQty = t.quantity;
        } else {
            d.transCost = 0;
            d.tranShort = 0;
        }
        // As on the customer's side, the minutes and contract are taken from the request whether
        // or not it could be priced.
        d.tranWait = t.waitMinutes;
        d.carrierContract = t.contract;
    }
    carrierAdditions(d, run);
}

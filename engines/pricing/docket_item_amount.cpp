#include "engines/pricing/docket_item_amount.h"

#include "core/runtime/log.h"
#include "core/types/rounding.h"
#include "customers/rows/contract_rows.h"
#include "engines/pricing/contracts.h"
#include "engines/pricing/docket_pricing.h"

namespace {

ItemPriceRequest itemRequest(const DocketPricing& d) {
    ItemPriceRequest r;
    r.walkinBranch = d.row.walkinBranch;
    r.account = d.row.customer;
    r.site = d.row.site;
    r.quantity = d.row.qnt;
    r.date = d.row.date;
    r.itemCode = d.row.item;
    r.plant = d.calcPlant;
    return r;
}

// A price typed on the order does not come from a contract, so the payment term (and with it the tax
// key that invoicing selects by) is not set by a price line. When the customer has none, the contract
// the docket falls under gives it, as it gives a priced line's; without any, the docket cannot be
// invoiced, and the log says why.
int orderPriceTerm(DocketPricing& d, DocketPriceRun& run) {
    const ItemPriceRequest r = itemRequest(d);
    int term = -1;
    int contract = d.contract;
    ItemPrice price;
    if (Get_Contract_Item_Price(r, run.contracts, contract, term, price) > 10 || term < 1) {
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
                  .arg(d.row.plant)
                  .arg(d.row.number)
                  .arg(d.row.customer),
              kPricingLog);
    return -1;
}

} // namespace

void Price_Item_Amount(DocketPricing& d, DocketPriceRun& run) {
    const bool write = run.price && !d.invoiced;
    if (!write && !(run.price && run.storeDetails))
        return;
    double amount = 0;
    double base = 0;
    const auto detail = [&](const QString& item, double quantity, int type, qint64 money) {
        TMyItem line;
        line.ITEM_CODE_I = item;
        line.Quantity = quantity;
        line.ref_type_2 = type;
        line.Amount_Net = money;
        run.details.append(line);
    };
    if (d.row.fixedPrice) {
        amount = base = d.itemAmount;
        detail(d.row.item, d.row.qnt, 2, Pricing_Cents(d.itemAmount));
    } else if (d.orderPrice > 0) {
        const ItemInfo& it = d.itemRow;
        const QString R = QStringLiteral("R");
        if (it.prcCalc == 1 && it.baseQuantity != 0) {
            amount = Round_By(R, d.row.qnt * d.orderPrice * it.baseQuantity, 0.01);
            detail(it.baseItem, d.row.qnt * it.baseQuantity, 1, Pricing_Cents(amount));
        } else {
            // A base factor of 0 asks for one price for the whole docket.
            amount = Round_By(R, it.prcCalc == 1 ? d.orderPrice : d.row.qnt * d.orderPrice, 0.01);
            detail(d.row.item, d.row.qnt, 1, Pricing_Cents(amount));
        }
        base = amount;
        if (write && d.paymentTerm < 1)
            d.paymentTerm = orderPriceTerm(d, run);
    } else {
        ItemPriceRequest r = itemRequest(d);
        r.details = run.storeDetails ? &run.details : nullptr;
        int term = d.paymentTerm;
        ItemPrice price;
        int contract = d.contract;
        if (Get_Contract_Item_Price(r, run.contracts, contract, term, price) > 10) {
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

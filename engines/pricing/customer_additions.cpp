/*
 * Prices a docket's additions of type C and totals them in d.additions. A row's kind yields either
 * a quantity, priced from the docket's fixed amount or the contract, or a finished amount. Both
 * paths end in the same write, in cents.
 */
#include "engines/pricing/customer_additions.h"

#include "engines/pricing/addition_values.h"
#include "engines/pricing/docket_pricing.h"

void Price_Customer_Additions(DocketPricing& d, DocketPriceRun& run) {
    if (!run.price || d.invoiced)
        return;
    d.additions = 0;
    for (const DocketPriceRun::AdditionRow& row : run.additionRows(d)) {
        if (row.type != QLatin1String("C"))
            continue;
        const int code = row.code;
        const QString item = run.kindItemOf(kCustomerAdditionKinds, qAbs(code));
        AdditionKind kind;
        if (item.isEmpty() || !run.additionKind(kCustomerAdditionKinds, qAbs(code), kind))
            continue;
        AdditionValue v = Customer_Addition_Value(kind, row.quantity, d, d.additions);
        // On a credit docket an addition is credited whatever its kind: the sign is set, not flipped.
        const bool credit = d.row.qnt < 0 && kind.multiplyBy > 0;
        if (kind.priced()) {
            // With docket quantity -5 and factor 1, kind 1 gives -10 for a row quantity of 2 and
            // 10 for -2; both end as -10.
            if (credit)
                v.quantity = -qAbs(v.quantity);
            if (d.row.fixedPrice) {
                v.amount = v.base = row.amount / 100;
            } else {
                // A local copy, so the look-up cannot change d.contract for the rows that follow.
                int contract = d.contract;
                ItemPriceRequest r;
                r.walkinBranch = d.row.walkinBranch;
                r.account = d.row.customer;
                r.site = d.row.site;
                r.quantity = v.quantity;
                r.date = d.row.date;
                r.itemCode = item;
                r.plant = d.calcPlant;
                int term = 0;
                ItemPrice p;
                // Above 10 no price was found: amount and base stay 0 and the row is still
                // written.
                if (Get_Contract_Item_Price(r, run.contracts, contract, term, p) <= 10) {
                    v.amount = p.amount;
                    v.base = p.base;
                }
            }
        } else {
            if (credit)
                v.amount = -qAbs(v.amount);
            v.quantity = row.quantity;
        }
        run.writes.setCustomerAddition(d.row.plant, d.row.number, code, Pricing_Cents(v.amount),
                                       Pricing_Cents(v.base), v.quantity, item);
        // The next row receives this total, which a kind 15 addition includes in its own amount.
        d.additions += v.amount;
    }
}

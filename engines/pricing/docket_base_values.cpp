/*
 * Fills in the values that the later pricing steps read from a DocketPricing: status, company,
 * invoice account, tax type, payment term, truck, item, plant for the price calculation, and
 * contract. The lookups go through the DocketPriceRun, which keeps what it has read for the next
 * dockets.
 */
#include "engines/pricing/docket_base_values.h"

#include "engines/pricing/docket_pricing.h"

void Price_Base_Values(DocketPricing& d, DocketPriceRun& run) {
    // Only the last three digits count, so 2001 becomes 1; a produced run then raises 0 to 1.
    d.status %= 1000;
    if (run.produced && d.status == 0)
        d.status = 1;
    d.plantRow = run.plantInfo(d.row.plant);
    d.company = d.plantRow.company;
    if (d.row.walkinBranch != 0) {
        d.invoiceAccount = d.row.customer;
        d.vatType = 0;
    } else {
        const AccountInfo& c = run.account(d.row.customer);
        d.vatType = c.vatType;
        // The company of the customer's factory plant takes precedence over that of the docket's
        // plant.
        if (c.factoryPlant != 0)
            d.company = run.plantInfo(c.factoryPlant).company;
        d.invoiceAccount = c.mainAccount != 0 ? c.mainAccount : d.row.customer;
    }
    // The term comes from the account that is invoiced, which may be the customer's main account.
    // Any term below 1 becomes -1.
    d.paymentTerm = run.account(d.invoiceAccount).paymentTerm;
    if (d.paymentTerm < 1)
        d.paymentTerm = -1;
    d.truck = run.truckInfo(d.row.truckNo);
    // Spaces are not counted, so "12 3" is long enough and "1 2" is not. d.truck is a copy, so the
    // run's kept truck keeps its own type.
    if (d.row.trailerNo.simplified().remove(QLatin1Char(' ')).size() >= 3)
        d.truck.type = d.truck.typeWithTrailer;
    d.itemRow = run.itemInfo(d.row.item);
    d.calcPlant = d.row.plant;
    d.orderPrice = 0;
    if (d.row.orderNumber >= 1) {
        const OrderInfo& o = run.order(d.row.orderPlant, d.row.orderNumber);
        d.contract = o.contract;
        d.orderPrice = o.price;
        if (o.calcPlant != 0)
            d.calcPlant = o.calcPlant;
    }
    // This also catches an order whose contract is 0, since the order's value has replaced the
    // docket's own by now.
    if (d.contract == 0)
        d.contract = d.siteContract;
}

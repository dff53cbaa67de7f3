#include "engines/pricing/docket_base_values.h"

#include "engines/pricing/docket_pricing.h"

void Price_Base_Values(DocketPricing& d, DocketPriceRun& run) {
    d.status %= 1000;
    if (run.produced && d.status == 0)
        d.status = 1;
    d.plantRow = run.plantInfo(d.plant);
    d.company = d.plantRow.company;
    if (d.walkin != 0) {
        d.invoiceAccount = d.customer;
        d.vatType = 0;
    } else {
        const AccountInfo& c = run.account(d.customer);
        d.vatType = c.vatType;
        if (c.factoryPlant != 0)
            d.company = run.plantInfo(c.factoryPlant).company;
        d.invoiceAccount = c.mainAccount != 0 ? c.mainAccount : d.customer;
    }
    d.paymentTerm = run.account(d.invoiceAccount).paymentTerm;
    if (d.paymentTerm < 1)
        d.paymentTerm = -1;
    d.truck = run.truckInfo(d.truckNo);
    if (d.trailerNo.simplified().remove(QLatin1Char(' ')).size() >= 3)
        d.truck.type = d.truck.typeWithTrailer;
    d.itemRow = run.itemInfo(d.item);
    d.calcPlant = d.plant;
    d.orderPrice = 0;
    if (d.orderNo >= 1) {
        const OrderInfo& o = run.order(d.orderPlant, d.orderNo);
        d.contract = o.contract;
        d.orderPrice = o.price;
        if (o.calcPlant != 0)
            d.calcPlant = o.calcPlant;
    }
    if (d.contract == 0)
        d.contract = d.siteContract;
}

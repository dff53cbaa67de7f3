#pragma once
// The customer's transport, waiting and short-load charges of a docket by its contract's transport
// contract; a short load of an order is waived once a day when the contract's daily minimum is met.
// A credit docket is credited the short load it took back and its share of its source's charges.

struct DocketPricing;
class DocketPriceRun;

void Price_Customer_Transport(DocketPricing& d, DocketPriceRun& run);

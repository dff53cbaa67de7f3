#pragma once
// The docket's item amount and its base: the fixed price as stored, the price typed on its order, or
// its contract's price line (with the payment term the line gives). An invoiced docket keeps its
// amount; its calculation details are still made when the run stores them.

struct DocketPricing;
class DocketPriceRun;

void Price_Item_Amount(DocketPricing& d, DocketPriceRun& run);

#pragma once
// The docket's cost side: the raw materials' cost (an outside supplier's price for the item), and
// with a carrier its transport, waiting and short-load cost by the carrier's transport contract (the
// truck's own when the carrier owns it) and the carrier's additions.

struct DocketPricing;
class DocketPriceRun;

void Price_Cost_Side(DocketPricing& d, DocketPriceRun& run);

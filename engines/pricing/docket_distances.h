#pragma once
// The docket's distances: the customer's, the carrier's and the actual one, looked up again from the
// docket's plant (or the first plant of an outside supplier's zone) when the run asks for that side's
// distance, and each stored distance otherwise refreshed unless it is negative (typed by hand).

struct DocketPricing;
class DocketPriceRun;

void Price_Distances(DocketPricing& d, DocketPriceRun& run);

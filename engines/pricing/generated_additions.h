#pragma once
// The customer additions the run generates on a docket (code below 0): its contract's automatic
// additions for the plant's zone and date, and its order's additions of type "D" that were not
// entered by hand. The previous run's are removed first.

struct DocketPricing;
class DocketPriceRun;

void Price_Generated_Additions(DocketPricing& d, DocketPriceRun& run);

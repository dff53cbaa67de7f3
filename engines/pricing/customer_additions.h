#pragma once
// The customer additions of a docket: a priced kind at its contract's price for the quantity its kind
// gives (the stored amount when the docket's price is fixed), any other kind from the docket's own
// money; on a credit docket each is credited.

struct DocketPricing;
class DocketPriceRun;

void Price_Customer_Additions(DocketPricing& d, DocketPriceRun& run);

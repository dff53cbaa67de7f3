#pragma once
// The docket's base values: its status, the company and account it is invoiced to, the customer's
// tax type and payment term, its truck and item, and the contract and price its order gives it (the
// site's contract when it has neither order nor contract).

struct DocketPricing;
class DocketPriceRun;

void Price_Base_Values(DocketPricing& d, DocketPriceRun& run);

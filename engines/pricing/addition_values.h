#pragma once
// What an addition of a docket comes to by its kind: the quantity a priced kind is priced for, or the
// amount and base of a kind that takes them from the docket's own money.

#include "engines/pricing/addition_kinds.h"

struct DocketPricing;

// The quantity (priced kinds) or amount and base (direct kinds) of an addition by its kind.
struct AdditionValue {
    double quantity = 0;
    double amount = 0;
    double base = 0;
};

// A customer addition of quantity q; additionsSoFar is the docket's additions priced before it.
AdditionValue Customer_Addition_Value(const AdditionKind& k, double q, const DocketPricing& d,
                                      double additionsSoFar);
// A carrier addition: the customer's formulas with the carrier's quantities, and the amount as base.
AdditionValue Carrier_Addition_Value(const AdditionKind& k, double q, const DocketPricing& d);

#pragma once
// The kinds of a docket's additions, as the value tables of the customer's (3203) and the carrier's
// (3604) kinds describe them: what the quantity is multiplied by, the factor, and for a raw-material
// kind the range of raw materials counted.

// The value tables of the customer's and the carrier's addition kinds.
constexpr int kCustomerAdditionKinds = 3203;
constexpr int kCarrierAdditionKinds = 3604;

// What the row of value table 3203 or 3604 says of an addition's kind.
struct AdditionKind {
    int multiplyBy = 0;
    double factor = 1;
    int rawFrom = 0;
    int rawTo = 0;
    // Whether the kind is priced as an item; the others take their amount from the docket's money.
    bool priced() const;
};

// False (the reader reported it) when the row has no MULTIPLY_BY. allRead tells whether every field
// asked for was read.
bool Read_Addition_Kind(int table, int line, AdditionKind& k, bool* allRead = nullptr);

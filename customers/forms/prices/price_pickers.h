#pragma once
// The code fields of the price index, modification set and docket recalculation screens: a code edit
// over one of the lists below with its description in a label beside it (named <edit>_desc), the pick
// list on a double click and the description shown when the edit is left.

#include "screens/forms/controls/forms_fwd.h"

enum class PriceCodeList {
    Plants,       // the plant tree's rows above -1
    Companies,    // the plants that are companies
    Customers,    // accounts that are customers
    Accounts,     // every account
    Suppliers,    // accounts with a distance row for site 0 and branch -1
    Transporters, // the same for branch -2
    Contracts,
    Indices,     // base and complex
    BaseIndices, // the sources of a complex index
    UserGroups,
    ModifSets, // the price modification sets
};

// acceptAny: a code not in the list is kept (ranges and "every plant" take any number). wholeNumber:
// leaving the edit first turns its text into a whole number, 0 when it is not one.
TSlctAdo* Price_Code_Picker(QWidget* parent, const char* name, PriceCodeList list, bool acceptAny = true,
                            bool wholeNumber = false);
// The picker with its description beside it.
QHBoxLayout* Picker_With_Description(TSlctAdo* picker);

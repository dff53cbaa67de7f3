#pragma once
// "Save" of the manual docket entry: every listed staging entry becomes a closed (status 9), priced
// delivery docket, billable at once. A docket saved twice is a double charge, so each entry is one
// transaction: the docket row (its number drawn from counter 11 inside it when the entry has none),
// its driver name, remark and additions, the removal of the staging rows and the pricing commit
// together. A failure rolls the entry back and leaves it staged for a later "Save", which then gives
// it the number the failed one had drawn.
//  - A docket that cannot be inserted (a paper number already used) is reported and the next entry
//    is saved.
//  - A driver name or an addition that cannot be written is reported; the docket is saved without it.
//  - A staging delete or a pricing that fails is reported and ends the save.
// Messages come after the entry's transaction, the print after its commit; the balances of the
// regular customers are recomputed once each after the last entry.

#include <QList>
#include <QSet>

struct ManualSave {
    QList<int> keys;           // the listed entries' SDT_DATE, in the list's order
    int stagingDispatcher = 0; // the user's staging dispatcher number
    int localDispatcher = 0;   // written as the dockets' dispatcher
    bool print = false;        // "Print Tickets"
};

struct ManualSaveResult {
    QList<int> dockets;     // the numbers of the dockets saved, in order
    QList<int> failedKeys;  // entries left staged
    bool stopped = false;   // a failure ended the save before the last entry
    QSet<int> recalculated; // customer accounts whose balances were recomputed
};

ManualSaveResult Save_Manual_Dockets(const ManualSave& s);

#pragma once
// Creating a customer, supplier or internal account from the new-account dialog: the proposed code
// from the account counter, the check of the entry, and the account row with its automatic
// sort-group entries and, for a customer, the relation with all plants.
//
// The row and its entries are written in one transaction, the account first, so a refused insert
// leaves nothing behind and nothing hangs on another account of the same code. A code drawn from
// the counter goes back with a rolled-back transaction.

#include <QString>
#include <QtGlobal>

struct NewAccountEntry {
    QString number; // as typed
    QString name;
    bool customer = false, supplier = false, internal = false;
};

// The code the dialog proposes: the account counter plus one, or -1 when there is no counter.
qint64 Proposed_Account_Code();

// What the entry lacks, as the dialog labels it: a number (a whole number above 0), a name, a kind
// ticked. Empty when the entry is complete.
QStringList New_Account_Entry_Missing(const NewAccountEntry& entry);

// An account with this code exists.
bool Account_Exists(qint64 code);

// Creates the account and returns its code: the counter's next value when the typed number is the
// proposed one, else the typed number (the counter stays). Database errors (a code already taken)
// reach the caller with nothing written.
qint64 Create_New_Account(const NewAccountEntry& entry, qint64 proposed);

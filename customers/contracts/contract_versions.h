#pragma once
// The versions of a contract's price list: the lines of an older version for the history tab,
// Restore, which drops the newest version and makes the one before it newest again, and Simple
// Raise, which opens a new version as a copy of the newest one from a chosen moment.
//
// Each operation moves the contract's active version together with its lines in one transaction:
// a failure part-way leaves the contract and every version as they were.

#include "core/types/datetime.h"

#include <QString>

// The lines of version `version` of a contract with their item and plant, by item.
QString Contract_History_Sql(int contract, int version);
// The discount a history line shows for its discount type: "Percent", "Fixed ammount" or "No Discount".
QString History_Discount_Text(int discountType);

enum class RestoreResult {
    Restored,
    NoContract,
    FirstVersion,       // version 0 has nothing to go back to
    PreviousHasNoLines, // the version before has no line to take its date from: refused
};
// Drops the newest version (and any later lines) and makes the previous one newest, dated by its
// lines. Database errors reach the caller with nothing changed.
RestoreResult Restore_Contract_Version(int contract);
// The message a refused Restore shows; empty when it was restored.
QString Restore_Message(RestoreResult result);

// Copies the newest version's lines into a new version starting at newDate (without Ext. Base and
// the minimum sale quantity) and makes it the newest. A newest version without lines still raises.
// Returns the new version, or -1 when the contract is missing. Database errors reach the caller with
// nothing changed.
int Simple_Raise_Contract(int contract, DateTime newDate);

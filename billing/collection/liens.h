#pragma once
// Liens: guarantees a customer has given (XQ_LIENS) and the status operations recorded on them
// (XQ_LIENS_OPER, rows only added). A lien's active flag always follows its status: the packed data of
// the status's line in code table 161 begins with it, and the line's MODIFY_GROUP is the user group that
// may change a lien in that status.

#include "core/types/datetime.h"

#include <QString>

inline constexpr int kLienStatusTable = 161;
inline constexpr int kLienOperationsTable = 162;
inline constexpr int kLienTypesTable = 163;

// --- the range

enum class LienActiveChoice { Active, NotActive, All };

struct LienRange {
    QString customer, statusFrom, statusTo;
    DateTime from, to; // expiry, whole days
    LienActiveChoice active = LienActiveChoice::Active;
};

struct LienCondition {
    QString refusal; // "The Customer Code have to be numeric!", "The Status have to be numeric!"
    QString sql;     // the selection condition, parameter 0 of the liens' table
};
// The selection condition of "Apply Range": every value is a checked number or a date of the database,
// and the to date takes the liens expiring the day after it too.
LienCondition Build_Lien_Condition(const LienRange& range);

// --- rules of a status

// The status's active flag ("T" or "F") when code table 161 has its line; found tells whether it had.
QString Lien_Status_Active(int status, bool* found = nullptr);
// Whether the logged-in user may change a lien in the status (its MODIFY_GROUP).
bool Can_Modify_Lien(int status);

// --- writes

struct LienEntry {
    int id = 0; // 0 for a new lien
    QString customer, type, site;
    QString realAmount, calcAmount;
    DateTime expiry;
    QString remark, reference;
};

struct LienSave {
    QString refusal; // "Not Memebr of the Modify Group", "Customer Code Is Missing", ...
    int id = 0;      // the saved lien
};
// "Add"/"Update". currentStatus is the status of the grid's current lien (the modify group checked is
// its group; 0 on an empty grid). A new lien takes the next number of counter 9 of branch 0 and status 0
// with its active flag ("F" when code table 161 has no line 0). The customer's open-docket debit is
// recomputed afterwards.
LienSave Save_Lien(const LienEntry& entry, int currentStatus);

struct LienOperation {
    int lien = 0;
    int currentStatus = 0;
    QString newStatus, operationType, remark;
    DateTime activeDay, activeTime; // the date's whole day plus the time's time of day
};
// "Confirm": records the operation and, when code table 161 lists the new status, moves the lien to it
// with its active flag. The refusal of the modify-group check or of a type that code table 162 does not
// list ("Operation Type Not Found"; no type is stored as 0), else empty.
QString Confirm_Lien_Operation(const LienOperation& op);

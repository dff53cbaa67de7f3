#pragma once
// The writes of the modification books' versions (XQ_MODIF_TICKETS) and their operations
// (XQ_MODIF_OPERATIONS). Values are bound; database errors reach the caller, which holds the
// transaction when it writes more than one row.

#include "core/types/datetime.h"

#include <QString>
#include <optional>

// A version of a book.
struct ModifTicketRow {
    int book = 0;
    int version = 0;
    DateTime activeDate;
    DateTime createDate;
    int employee = 0;
    QString explain;
};
void Insert_Modif_Ticket_Row(const ModifTicketRow& row);

// An operation of a version on the items of a mask and a modification group or raw material: a
// percentage ("T") or a quantity ("F"). The set-off columns are written only when given.
struct ModifOperationRow {
    int book = 0;
    int version = 0;
    QString itemMask;
    int rawMatGroup = 0;
    bool percentage = false;
    double modif = 0;
    std::optional<int> setOffGroup;
    std::optional<double> setOffRatioMul, setOffRatioDiv;
};
void Insert_Modif_Operation_Row(const ModifOperationRow& row);

// Deletes the operation of that key; the rows changed.
int Delete_Modif_Operation_Row(int book, int version, const QString& itemMask, int rawMatGroup);

// Deletes the book's versions numbered from the version on, with their operations.
void Delete_Modif_Versions_From(int book, int version);

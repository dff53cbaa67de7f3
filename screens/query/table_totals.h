#pragma once
// The totals of a user table in XQ_TOTAL_RES: every row of the table (or of the sub-tables its
// type-999 definitions name, for each of its rows) is grouped by up to five key columns and up to
// nine columns are summed per group. The rows belong to the current user; a run replaces the user's
// rows at once. A table whose SQL reads BUILD_MIX gets a one-cubic-metre batch card of the mix first,
// stored under the negative user number while the table is read.

#include "core/types/datetime.h"

#include <QList>
#include <QVariantList>

// False when the run stopped (a cancelled parameter dialog, a table whose query cannot be built);
// the user's earlier rows then stay. Database errors reach the caller.
bool Write_Total_Res(int tableId, const QVariantList& values);

// One empty totals row per period of a periodic summary: its number from 1 and its first and last
// moment.
struct TotalPeriod {
    DateTime from, until;
};
// Replaces the current user's rows by one row per period (keys and totals 0, texts empty), in one
// transaction. Database errors reach the caller.
void Write_Total_Periods(const QList<TotalPeriod>& periods);

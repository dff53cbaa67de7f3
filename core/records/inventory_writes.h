#pragma once
// The writes of the silos' inventory counts (XQ_INVENTORY). Values are bound; database errors reach the
// caller, which holds the transaction.

#include "core/types/datetime.h"

// A count of a raw material in a silo at a moment, with the period since the count before it.
struct InventoryCountRow {
    int plant = 0;
    int silo = 0;
    int rawMat = 0;
    DateTime at;
    DateTime lastCount; // the count before (0 for none)
    double start = 0, entry = 0, used = 0, measured = 0, adjustment = 0, end = 0;
};
// Inserts the count; a count of the same silo, material and moment throws DbError.
void Insert_Inventory_Count_Row(const InventoryCountRow& row);
// Deletes the silo's counts of the material later than the moment; the rows changed.
int Delete_Inventory_Counts_After(int plant, int silo, int rawMat, DateTime after);

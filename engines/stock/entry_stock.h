#pragma once
// The entry rows of the stock transactions (XQ_STOCK_TRAN): one per line of a raw-material entry
// docket whose material is stock-managed, keyed by the docket's type, branch, number and line. Their
// quantity is positive and in the material's stock unit; the silo stock adds them up (a type ending
// in 1 comes in).

#include "core/types/datetime.h"

#include <vector>

struct EntryStockRow {
    int type = 0;  // the docket's entry type (1 or 11)
    int plant = 0; // the docket's branch
    int number = 0;
    int line = 0;
    int receivingPlant = 0;
    int rawMat = 0;
    int silo = 0; // 0: the silo field was left empty
    DateTime at;
    double quantity = 0;
};

// Inserts the row; database errors reach the caller.
void Insert_Entry_Stock_Row(const EntryStockRow& row);
// The docket's entry rows by line number.
std::vector<EntryStockRow> Read_Entry_Stock_Rows(int type, int plant, int number);
// Deletes the docket's entry rows; the number deleted.
int Delete_Entry_Stock_Rows(int type, int plant, int number);

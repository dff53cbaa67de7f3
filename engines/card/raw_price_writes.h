#pragma once
// The writes of the dated raw-material prices (XQ_RAW_PRICE): per supplier, its site, raw material and
// plant (0: ex-factory), one price a day. Values are bound; database errors reach the caller.

#include "core/types/datetime.h"

struct RawPriceRow {
    int supplier = 0;
    int supplierPlant = 0;
    int rawMat = 0;
    int plant = 0;
    DateTime day;
    double price = 0;
};
// Inserts the price; a day already priced for the key throws DbError.
void Insert_Raw_Price_Row(const RawPriceRow& row);
// Writes the price into the key's row of that day; the rows changed.
int Update_Raw_Price_Row(const RawPriceRow& row);

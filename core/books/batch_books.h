#pragma once
// Batch books as dispatch sees them: which book a plant uses at a date, whether a mix is active in a
// book, how long its concrete may stay on the road, and whether a supplier may deliver a raw material
// to a plant.

#include "core/types/datetime.h"

#include <QString>

// The book of the plant's latest XQ_PLANT_BOOKS row starting on or before the date (a date below 1
// means now); the date becomes that row's start. 0 and date 0 when there is none.
int Get_Plant_Batch_Book(int plant, DateTime& date);
// ACTIVE of the item's status line (value table 3005); false when the item is not in the book.
bool Is_Batch_Book_Item_Active(int book, const QString& itemCode);
// Minutes of the general row of the item's last version in the book (0 = the plant's book now); -1
// when the item or the row is missing.
int Get_Mix_Max_Time_To_Return(int plant, int book, const QString& itemCode);
// True when the supplier and its plant may deliver the raw material to the plant at the date.
bool Check_Raw_Mat_Source(int supplier, int supplierPlant, int rawMaterial, DateTime date, int plant);

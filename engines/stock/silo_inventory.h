#pragma once
// A silo's current stock of a raw material, from its latest inventory count (XQ_INVENTORY) and the
// stock transactions (XQ_STOCK_TRAN) after it. Database errors reach the caller.

// The latest inventory count plus the stock transactions after it (a type ending in 1 adds, every
// other type takes the absolute quantity away), to 0.001; 0 when the silo has neither.
double Get_Silo_Inventory(int plant, int silo, int rawMat);

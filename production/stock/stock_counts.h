#pragma once
// Inventory counts of a silo's raw material (XQ_INVENTORY) and the stock they imply: a silo's stock is
// its newest count plus the movements after it (entries of a type ending in 1 add, every other type
// takes its absolute quantity away). A count records what was found against what the movements say;
// the difference (measured + used - entry - start) is the plant's loss or gain. The sums of a count
// take only supplier entries (type 1) and production use (types 0 and 30); the current-stock panel
// takes every type.
//
// A count is one transaction: the use posted up to the reading, the count row, the silo's last count
// time and the use posted after the reading. The refresh of a plant's use is one transaction per silo.

#include "core/types/datetime.h"

#include <QString>
#include <functional>

struct CurrentStock {
    double used = 0, entry = 0, stock = 0; // rounded half up to 0.001
    bool counted = false;
    DateTime lastCount;
    double lastMeasured = 0;
};
// The panel of the silo's current stock since its newest count. The first movement after the count,
// when it is a use, is recomputed for its part after the count.
CurrentStock Current_Silo_Stock(int plant, int silo, int rawMat);

// Records a count of the measured quantity (as typed) at the reading time; the refusal, or empty when
// stored: "Wrong Quantity" for a text that is not a number, the field's range for a number beyond any
// silo or one written with the separator that is not the installation's, "Stock reading can not be before
// last reading" for a reading before the newest count. Nothing is written on a refusal.
QString Add_Inventory_Count(int plant, int silo, int rawMat, const QString& measured, DateTime reading);

// Deletes the newest count with every count made after its predecessor, and puts the silo's last count
// time back to the predecessor's. False when the silo has no count.
bool Delete_Inventory_Count(int plant, int silo, int rawMat);

// The day the refresh of a silo starts: the day after its newest count (any raw material), or
// 10 November 2004 for a silo never counted.
DateTime Refresh_Start_Day(int plant, int silo);

// Rebuilds the use of every silo of the plant that holds a raw material, day by day from each silo's
// start day to the end day: the silo's use of its raw material in that period is deleted and posted
// again in one transaction. progress is told the raw material's description before each silo, while
// no transaction is open.
void Refresh_Plant_Inventory(int plant, DateTime endDay, const std::function<void(const QString&)>& progress);

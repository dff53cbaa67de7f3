#pragma once
// Read-only routines about production data: item replacements, the mapping of a physical plant to a
// logical plant and printer, rounding by size, and two description lookups. Missing rows give the
// results stated; database errors reach the caller.

#include <QString>

// True when a equals b or a is reachable from b through XQ_ITEMS_REPLACE.
bool Is_Same_Or_Replacement(const QString& a, const QString& b);
// True when `sought` is reachable from `mainItem` through XQ_ITEMS_REPLACE. Each item is looked at
// once, so rows that lead in a circle end the search instead of running forever.
bool Is_Item_Replacement(const QString& mainItem, const QString& sought);

// The logical plant, item group type and printer of an item made at a physical plant of a company;
// false (logical plant = physical plant, printer 0) when no mapping row applies.
bool Get_Plant_Mapping(int physicalPlant, int company, const QString& itemCode, int& printerNumber,
                       int& itemGroupType, int& logicalPlant);

// Rounds half away from zero by size: up to 10 to 0.0001, up to 1000 to 0.01, up to 10000 to 0.1,
// above to 1.
double Round_By_Size(double value);

void Get_Test_Desc(int testId, QString& text);    // empty when missing
void Get_Raw_Mat_Desc(int rawMat, QString& text); // empty when missing

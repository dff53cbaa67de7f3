#pragma once
// The writes of the plant tree's companies and plants (XQ_BR_PL) and of their batch units
// (XQ_BATCH_UNITS). Values are bound; database errors reach the caller. A caller that checks a code
// first and writes after runs both in its transaction.

#include <QString>

// A company: a row of its own company (B_P_IS_COMPANY "T").
void Insert_Company_Row(int code, const QString& name);

// A plant of a company, in zone 0, with nothing inherited yet (Inherit_Defaults).
void Insert_Plant_Row(int company, int code, const QString& name);

// Gives the plant the company's rounding rule and factor, authorized dealer, tax accounts and walk-in
// customer and price list. A company without the row, or with a column empty, gives 0 (the rounding
// rule, a letter, stays empty).
void Inherit_Defaults(int company, int plant);

// Deletes the company's or plant's row alone; the rows changed.
int Delete_Plant_Row(int plant);

// The day the plant's daily processing last ran (a day number, 0 for never); the rows changed.
int Set_Plant_Last_Daily_Proc(int plant, double dayNumber);

// The same for every plant numbered from fromPlant to toPlant, both included; the rows changed.
int Set_Plants_Last_Daily_Proc(int fromPlant, int toPlant, double dayNumber);

// A batch unit of a plant with its description.
void Insert_Batch_Unit_Row(int plant, int unit, const QString& description);

// Deletes the batch unit's row alone; the rows changed.
int Delete_Batch_Unit_Row(int plant, int unit);

// The plant that last sent the batch unit a card and that card's load key; the rows changed.
int Set_Batch_Unit_Sent_Card(int plant, int unit, int dispatcher, int loadKey);

// A physical plant's mapping for an item group type and company (PLM_EXTRA_CODE 0): the logical plant,
// the item group type it converts to and the printer; 0 for none.
struct PlantMappingValues {
    int physicalPlant = 0;
    int itemGroupType = 0;
    int company = 0;
    int logicalPlant = 0;
    int convertedItemGroupType = 0;
    int printerNumber = 0;
};

// Inserts the mapping with its extra code and extra information 0.
void Insert_Plant_Mapping(const PlantMappingValues& mapping);
// Writes the logical plant, converted type and printer into the mapping's rows; the rows changed.
int Update_Plant_Mapping(const PlantMappingValues& mapping);
// Deletes the mapping's rows; the rows changed.
int Delete_Plant_Mapping(int physicalPlant, int itemGroupType, int company);

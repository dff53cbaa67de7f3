#pragma once
// What screens do around editing a row of a user table: the branch and document number of a new row,
// the counters and key of a row being saved, the detail kind of a table, whether it is shown as a
// control grid, and the words of a filter range.

#include <QString>
#include <QVariant>

class TQZRZQQuery;

int Get_Tbl_Object_Type(int tableId);
// DATA_INPUT_DEF_CODE_D of the object type's first detail definition (MAIN_CODE 2); 0 without one.
int Get_Detail_Kind(int objectType);
// Whether the grid kind of the table's object type lays rows out as panels (GRD_PANEL_HEIGHT above 0).
bool Is_Ctrl_Grid_Tbl(int tableId);

// A new row of the table: branch fields (type 22) take ini General/BRANCH, document numbers (type
// 23) the last number of their counter.
void Set_New_Rec_Defaults(int tableId, TQZRZQQuery& query);
// With allocate, each document number of the kind takes its counter's next number. Then the key
// fields (IS_KEY "T"): keyList "A;B" and keyValues the one text or a list of the texts. Without a key
// field both are left as they were.
void Set_Counters_And_Get_Keys(int kindId, TQZRZQQuery& query, bool allocate, QString& keyList,
                               QVariant& keyValues);

// "Name  From a To b," / "Name = a," / "".
QString Build_Range_Desc(const QString& fieldName, const QString& from, const QString& to);

// The kind and field numbers a sub-table button of a grid's bottom panel carries in its name: the
// kind between the first "_" and the first "X" after it, the field after that "X". False when the
// name holds no such pair.
bool Sub_Table_Button_Numbers(const QString& name, int& kind, int& field);

#pragma once
// Reading the screen and kind definitions from their tables.

#include "core/values/definitions.h"

#include <vector>

class TQZRZQQuery;

// Reading the definitions. Each opens a query of its own on the main database and frees it; database
// errors reach the caller.
bool Read_Tbl_Def(int tableId, TblDef& def);
// The field definitions of a kind in key order (FIELDID).
std::vector<KindFieldDef> Read_Kind_Field_Defs(int kindId, bool packed = true);
// The current row of an open query over XQKNFLDDEF (or a join that has its columns). With packed
// (a kind that lays out packed records), a field that holds a value but whose span lies outside the
// packed record is given no span (0, 0), and shown with the packed record's check message, once per
// process for each such definition. Without it the two numbers are read as stored: the kinds of
// database screens have no spans, and a calculated column names a table in XQDATA_FROM.
KindFieldDef Kind_Field_Def_From_Row(TQZRZQQuery& query, bool packed = true);
TblDef Tbl_Def_From_Row(TQZRZQQuery& query);

// Forgets which refused definitions were shown (Reset_Value_Readers calls it).
void Reset_Definition_Reports();

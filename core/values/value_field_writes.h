#pragma once
// Writing one field of a value-table line, where its table's input kind lays it out.

#include <QString>

// Writes one field of a value-table line in place, where the table's input kind lays it out; the
// line's other fields and its description stay. False, and nothing written, when the table has no
// kind, the line or the field is missing, or the field lies outside the line.
bool Put_Val_Fld(int tableId, int lineId, const QString& fieldName, const QString& text);

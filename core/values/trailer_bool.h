#pragma once
// The boolean member of the trailer-field readers (value_readers.h), built on them.

#include <QString>

// True, with the value, when the field is of a boolean type (8, 9 or 13): the value is true exactly
// for a stored "T" or "t". A missing record or field ("Field Not Found ") or another type ("Not
// Boolean Value....!!") is reported through Tables_Error and gives false with the value false.
bool Get_Trlr_Bool(int objectCode, int objectType, int recordType, bool& value, const QString& fieldName,
                   int objectBranch, int recordId);

#pragma once
// Conversion of one field between a column's value and its text in an exchange file, by the field's
// type: masks, date pictures and date parts, hexadecimal numbers, booleans, value-table lookups and
// counters. Both layouts share these; where they differ the caller says which layout it is.

#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_layout.h"

#include <QString>
#include <QVariant>

class TQZRZQQuery;

// A number written by a picture: 0 a digit with zero fill, # an optional digit, . the decimal
// separator, , thousands grouping; "pos;neg;zero" sections; other characters around the digits are
// copied. Rounded half away from zero to the picture's decimals.
QString Format_Number_Picture(double value, const QString& picture);

// The export mask of a field: a whole number n of 1 or more names line n of value table 6 (its field
// MASK), any other text is the mask itself; trimmed.
QString Ascii_Field_Mask(const AsciiField& field);

// The text one field writes for the source row's current record.
QString Export_Ascii_Field(const AsciiField& field, TQZRZQQuery& row, bool delimited,
                           const AsciiMapping& mapping);

// What an imported field stores: has is false when the type gives no value.
struct AsciiValue {
    bool has = false;
    QVariant value;
};

// The value of an imported field from its text (already taken by its source and trimmed by TRIM).
// fromDefault: the text is the field's default value, which dates read as a day number. branch is the
// counter branch of type 12. Throws std::runtime_error when a default date is not a number.
AsciiValue Import_Ascii_Value(const AsciiField& field, const QString& text, bool delimited, bool fromDefault,
                              const AsciiMapping& mapping, int branch);

// The day number of a date (type 3) or date and time (type 10) read from the field's date parts; the
// zero date when they form no valid date.
double Import_Ascii_Date(const AsciiField& field, const QString& text, bool delimited);

// A default value's text: trimmed, and macro-expanded when it starts with "[%".
QString Ascii_Default_Text(const AsciiField& field);

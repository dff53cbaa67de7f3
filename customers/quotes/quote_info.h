#pragma once
// The additional information of a quote: one row per item of the value table that the quote type
// names (TRAILER_TBL of value table 181), made once per quote and kept when the table changes later,
// and each row's value stored by its input type.

#include <QString>

namespace TrailerInput {
inline constexpr int Whole = 1;
inline constexpr int Real = 2;
inline constexpr int Text = 4;
inline constexpr int Code = 7;
inline constexpr int YesNo = 8;
inline constexpr int YesNo2 = 9;
} // namespace TrailerInput

// The definition table of a quote type, 0 or less when it has none.
int Quote_Trailer_Table(int quoteType);

// Makes the quote's rows from the definition table in line order when the quote has none yet, in one
// transaction. Returns the number of rows made.
int Make_Quote_Trailers(int quote, int definitionTable);

// A value as stored: its text and its number.
struct TrailerValue {
    QString text;
    double value = 0;
};
// The value of an input: `typed` is the text edit's or the code picker's text, `ticked` the box's.
TrailerValue Trailer_Value(int inputType, const QString& typed, bool ticked);
// The value a new row starts with: "F" for yes/no items, empty otherwise.
QString Trailer_Start_Text(int inputType);

void Update_Quote_Trailer(int quote, int type, const QString& remark, const TrailerValue& value);

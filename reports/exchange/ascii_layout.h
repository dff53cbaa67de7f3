#pragma once
// The two line layouts of the exchange files, as text: fitting a field to its width, placing fields
// in a fixed-width line, joining and cutting delimited lines, and the old code-page and visual-order
// rewrites of Hebrew texts. Peers rely on these layouts byte for byte.
//
// Delimited lines are written without quoting: a delimiter inside a value is not escaped.

#include "reports/exchange/ascii_def.h"

#include <QString>
#include <QStringList>

// A delimited line has at most this many piece places; a field pointing past them fails its line.
inline constexpr int kAsciiPiecePlaces = 256;
// The fixed-width line's buffer: fields placed past it are appended.
inline constexpr int kAsciiFixedBuffer = 1024;

// The old code page of texts: characters first..last of the old page are the same letters as
// first + offset..last + offset today. Off while first is not above 0.
struct AsciiMapping {
    int first = 0;
    int last = 0;
    int offset = 0;
    bool on() const { return first > 0; }
};
// From ini GENERAL OLD_2_NEW_FIRST, OLD_2_NEW_LAST and OLD_2_NEW_OFFSET (0 when missing).
AsciiMapping Read_Ascii_Mapping();

// A field's text fitted to exactly len characters: number-like types keep their last characters and
// are padded on the left (dates and times are padded on the left too), every other type keeps its first
// characters and is padded on the right.
QString Fit_Ascii_Field(const QString& text, int len, int type);

// The line with every trailing character at or below the space removed.
QString Cut_Trailing_Blanks(const QString& line);

// One fixed-width line from the fields' texts (fitted here), placed in the order given.
QString Build_Fixed_Line(const std::vector<AsciiField>& fields, const QStringList& texts);
// One delimited line: the texts joined by the delimiter with one more delimiter at the end.
QString Build_Delimited_Line(const QStringList& texts, const QString& delimiter);

// The pieces of a delimited line: at most 254 cuts, each removing the piece and the delimiter's
// first character only (so "a||b" by "||" gives "a" and "|b"); the rest is the last piece.
QStringList Cut_Delimited_Line(const QString& line, const QString& delimiter);

// The len characters of a line from location (counting from 1); what is left when the line is
// shorter, nothing when it ends before location.
QString Fixed_Field_Text(const QString& line, int location, int len);

// Export: letters of today's page moved back to the old page (a text that is empty stays so).
QString Map_To_Old_Page(const QString& text, const AsciiMapping& mapping);
// Import: letters of the old page moved to today's; changed tells whether any was.
QString Map_From_Old_Page(const QString& text, const AsciiMapping& mapping, bool& changed);

// Export in visual order: a text that still holds a Hebrew letter is padded on the left to len;
// any other is padded on the right to len and reversed as a whole.
QString Visual_Order_Export(const QString& text, int len);
// Import of a text in visual order: trimmed and rebuilt from its end, so letters of the mapped script
// come out reversed while runs of digits and Latin words keep their reading order.
QString Visual_Order_Import(const QString& text, const AsciiMapping& mapping);

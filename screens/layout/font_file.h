#pragma once
// The font file: one font a line, the fonts that the CFONT columns of kinds and field definitions
// number from 0 in line order. A line is ten comma-terminated fields: sub-caption, caption, family,
// colour (a stored colour number: red in the low byte), pitch (2 variable, 3 fixed), pixels per
// inch, character set, height, size in points (it decides over the height) and four style
// characters ("1" sets bold, italic, underline, strike-out in that order). A style field without its
// closing comma counts as empty.

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <vector>

struct TFontItem {
    QString caption;    // shown in lists and combo boxes
    QString subCaption; // the sub-item of a list view
    QString family;
    int colour = 0;
    int pitch = 0;
    int pixelsPerInch = 0;
    int charset = 0;
    int height = 0;
    int size = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int orientation = 0;

    QFont font() const;
    QColor color() const;
    // Equal as the designer compares fonts: colour, size, pitch, style, character set, orientation.
    bool sameLook(const TFontItem& other) const;
};

// A stored colour number (red in the low byte, then green, then blue) as a colour.
QColor Stored_Colour(int number);

using TFontList = std::vector<TFontItem>;

// One line of the font file; nothing when a number field is not a number or a field is missing.
std::optional<TFontItem> Parse_Font_Line(const QString& line);

// Appends the fonts of the file. A missing file or a line that is not a font stops the reading with
// the message " No Font file !!" and false; the fonts read before it stay.
bool Load_Font_File(const QString& fileName, TFontList& fonts);

// The number of the last font of the list that looks the same as font; 0 when none does.
int Find_Font_In_List(const TFontItem& font, const TFontList& fonts);

// The program's font list, read once from the file of ini General/Font_File on first use (a named
// file that is missing or bad is reported once; no file named is an empty list without a message);
// forgotten when the application context resets.
const TFontList& Program_Font_List();
// The font a font number stands for; nullptr for a negative number or one the list lacks, where a
// control keeps its own font.
const TFontItem* Font_Of_Number(int number);

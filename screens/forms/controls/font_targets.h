#pragma once
// The font file's fonts in the controls that offer them, and a font number applied to a control.

#include "screens/layout/font_file.h"

class QComboBox;
class QTreeWidget;
class QWidget;

// Each font under its caption; the item's data (Qt::UserRole) is its font number. False, with the
// message, as the list reader (the fonts read before the failure stay).
bool Load_Font_File(const QString& fileName, QComboBox* combo);
// A list view: one item a font, its caption in column 0 and its sub-caption in column 1.
bool Load_Font_File(const QString& fileName, QTreeWidget* list);

// Gives the control the font and text colour of a font number of the program's font list; a number
// the list lacks (or a negative one) leaves the control's own font. True when a font was applied.
bool Apply_Font_Number(QWidget* control, int number);
// The property where a control keeps the font number applied to it.
inline constexpr char kFontNumberProperty[] = "FontNumber";
// The font number applied to the control; 0 when none was.
int Font_Number_Of(const QWidget* control);

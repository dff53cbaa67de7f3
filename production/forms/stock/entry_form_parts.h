#pragma once
// The small builders and readers both raw-material entry forms use: translated captions, the code
// pickers and edits named for the forms' controls, and the reading of typed codes and numbers.

#include "screens/forms/controls/forms_fwd.h"

#include <QString>

namespace entry_forms {

QString tr_(const char* text);
// A code picker over the given code and description columns, its description label beside it.
TSlctAdo* picker(QWidget* parent, const char* name, const char* code, const char* desc);
QLineEdit* edit(QWidget* parent, const char* name);
// The code typed in the edit; 0 when it is not a whole number.
int codeOf(const QLineEdit* e);
// Whether the text reads as a number, a comma taken as the decimal point.
bool isNumber(const QString& text);

// The pickers both forms show over the same candidates, named as their controls.
// "Select_Plant": the producing plants of the company's zones.
TSlctAdo* plantPicker(QWidget* parent);
// A truck, the condition narrowing TRU_ID > -1; a number not listed is accepted.
TSlctAdo* truckPicker(QWidget* parent, const QString& condition);
// "Select_Group" and "Select_Raw_Mat": the raw-material groups and the grouped raw materials.
TSlctAdo* groupPicker(QWidget* parent);
TSlctAdo* rawMatPicker(QWidget* parent);

} // namespace entry_forms

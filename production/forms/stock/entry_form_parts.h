#pragma once
// The small builders and readers both raw-material entry forms use: translated captions, the code
// pickers and edits named for the forms' controls, and the reading of typed codes and numbers.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class TSlctAdo;

namespace entry_forms {

QString tr_(const char* text);
// A code picker over the given code and description columns, its description label beside it.
TSlctAdo* picker(QWidget* parent, const char* name, const char* code, const char* desc);
QLineEdit* edit(QWidget* parent, const char* name);
// The code typed in the edit; 0 when it is not a whole number.
int codeOf(const QLineEdit* e);
// Whether the text reads as a number, a comma taken as the decimal point.
bool isNumber(const QString& text);

} // namespace entry_forms

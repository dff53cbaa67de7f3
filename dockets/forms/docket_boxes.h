#pragma once
// Boxes of the dockets forms, named as the forms' controls are named.

#include "screens/forms/controls/forms_fwd.h"

#include <QStringList>
#include <initializer_list>

// A code box over the candidates' SQL (none: the form fills it later), located by loc and the code,
// its code and description columns named; its description label is named <name>_Desc.
TSlctAdo* Docket_Picker(QWidget* parent, const char* name, const QStringList& sql, const char* loc,
                        const char* code, const char* desc);
QLineEdit* Docket_Edit(QWidget* parent, const char* name);
// The widgets side by side.
QHBoxLayout* Docket_Row(std::initializer_list<QWidget*> widgets);

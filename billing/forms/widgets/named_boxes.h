#pragma once
// Boxes of the invoicing forms, named as the forms' controls are named.

#include "screens/forms/controls/forms_fwd.h"

#include "screens/forms/lookup/lookup_box.h" // the code boxes, shared with other forms

#include <QString>

QLineEdit* Named_Box(QWidget* parent, const char* name, const QString& text = {});
QLabel* Named_Caption(QWidget* parent, const char* name);
// A date box of the views' ranges: a calendar pop-up, day first, no earlier than day 0.
QDateEdit* Named_Date_Box(QWidget* parent, const char* name);
// A day box of the forms' own date fields: a calendar pop-up, day first, Qt's range of dates.
QDateEdit* Named_Day_Box(QWidget* parent, const char* name);
// The same as a date-time box, for the fields the forms read as a moment.
QDateTimeEdit* Named_Day_Time_Box(QWidget* parent, const char* name);
// A branch box over every plant of the company list.
TSlctAdo* Branch_Box(QWidget* parent, const char* name);
// The candidates of an account box: the accounts by number ("NO") and name.
QString Accounts_Pick_Sql();

#pragma once
// Boxes of the invoicing forms, named as the forms' controls are named.

#include "screens/forms/lookup/lookup_box.h" // the code boxes, shared with other forms

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

QLineEdit* Named_Box(QWidget* parent, const char* name, const QString& text = {});
QLabel* Named_Caption(QWidget* parent, const char* name);

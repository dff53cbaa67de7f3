#pragma once
// Boxes of the invoicing forms, named as the forms' controls are named.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class TSlctAdo;

QLineEdit* Named_Box(QWidget* parent, const char* name, const QString& text = {});
QLabel* Named_Caption(QWidget* parent, const char* name);

// A code box with its pick list over a table (CODE and NAME columns) and a label for the description;
// a double click on it opens the list unless it is read-only.
TSlctAdo* Named_Lookup_Box(QWidget* parent, const char* name, QLabel* label, const QString& sql,
                           const QString& locate);

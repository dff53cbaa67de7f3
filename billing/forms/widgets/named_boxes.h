#pragma once
// Boxes of the invoicing forms, named as the forms' controls are named.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class TSlctAdo;

QLineEdit* Named_Box(QWidget* parent, const char* name, const QString& text = {});
QLabel* Named_Caption(QWidget* parent, const char* name);

// A code box with its pick list over the candidates' SQL (columns CODE and NAME) and, when given, a
// label for the description: a double click on it opens the list, Do_Tran shows the description.
TSlctAdo* Lookup_Box(QWidget* parent, const char* name, QLabel* label, const QString& sql,
                     const QString& locate);
// The same over the lines of a value table.
TSlctAdo* Value_Lookup_Box(QWidget* parent, const char* name, QLabel* label, int table);
// The candidates' SQL of a value table's lines.
QString Value_Lines_Sql(int table);

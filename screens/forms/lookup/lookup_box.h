#pragma once
// The code box most list forms build: a TSlctAdo over candidates whose columns are CODE and NAME,
// named as the form's control is named.

#include <QString>

class QLabel;
class QWidget;
class TSlctAdo;

// A code box with its pick list over the candidates' SQL (columns CODE and NAME) and, when given, a
// label for the description: a double click on it opens the list, Do_Tran shows the description.
TSlctAdo* Lookup_Box(QWidget* parent, const char* name, QLabel* label, const QString& sql,
                     const QString& locate);
// The same over the lines of a value table.
TSlctAdo* Value_Lookup_Box(QWidget* parent, const char* name, QLabel* label, int table);
// The candidates' SQL of a value table's lines.
QString Value_Lines_Sql(int table);
// The description label of a code box keeps the width of the longest description among the
// candidates (columns CODE and NAME), whatever it shows: the boxes laid out beside it do not move
// when a code is chosen.
void Reserve_Description_Width(QLabel* label, const QString& candidatesSql);

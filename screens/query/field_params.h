#pragma once
// Placeholder values taken from the current row of a dataset: the comma list of a sub-table field
// ("CODE,[7],[%NOW],") names fields of the row, bracketed literals and date or setting macros. A name
// that the screen engine registered as a calculated column of the table reads that column instead.

#include <QString>
#include <QVariantList>

class TQZRZQQuery;

// One element per item, each ready for Put_Sql_Params: a text field as a double quote and its text
// (so it goes in quoted), an integer as its digits, a float with "." (a "," would split the value), a
// date as the database's date text; a field of another type leaves its element unassigned. A name
// the dataset lacks throws DbError.
void Fields_To_Params(const QString& items, int tableId, TQZRZQQuery& dataSet, QVariantList& values);
// The raw form: items untrimmed, texts without the double quote, dates as day numbers, integer
// literals normalised; one element more than items (the last unassigned), and the item count.
void Fields_To_Params_N(const QString& items, int tableId, TQZRZQQuery& dataSet, QVariantList& values,
                        int& count);

#pragma once
// The first row of a select, for a caller that needs that row only and no dataset (a code edit looking
// up the description of a typed code): no field list is built and no row is kept.

#include <QStringList>

class TQZRZQQuery;

// Runs the query's text (one select without parameters) as its Open would, on the database the query
// is bound to, and gives the named fields of the first row as FieldByName(name).AsString() would after
// Open; the query itself is left as it was. False, `texts` untouched, when the select finds no row.
// Throws DbError as Open and FieldByName do.
bool First_Row_Texts(const TQZRZQQuery& query, const QStringList& fields, QStringList* texts);

#pragma once
// Rows written the way the tests and benchmarks need them, on the main database of the global
// database object: plain inserts, and value lines and trailer records written field by field into
// their packed record.

#include "core/values/value_readers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

using ValueFields = QList<QPair<QString, QVariant>>;

// Inserts a row: columns and values side by side. Throws DbError.
void Insert_Row(const QString& table, const QStringList& columns, const QVariantList& values);

// Writes a value line field by field (ints, reals, bools as "T"/"F", texts). A table the
// installation does not define gets a kind of its own, grown by the fields named; a field missing
// from an installed kind throws std::runtime_error.
void Put_Value_Line(int table, int line, const QString& description, const ValueFields& fields);

// Writes an object trailer record field by field, as Put_Value_Line writes a value line: a record type
// the installation does not lay out gets a kind of its own, grown by the fields named.
void Put_Trailer_Record(const TTrlrID& key, const ValueFields& fields);

// A tax code of value table 2 with one general tax at the rate given (percent x 10000): nothing
// compounds, no item taxes. Line 0, the item tax table of every code, is written too when missing.
void Put_Tax_Code_Line(int code, int rate, const QString& description = QStringLiteral("VAT"));

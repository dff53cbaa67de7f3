#pragma once
// The rows a query returns as texts, one "a|b|c" line per row with each cell trimmed, for comparing
// what a save left in a table with a short list.

#include "core/db/db_statements.h"

#include <QStringList>

inline QStringList Row_Texts(const QString& sql) {
    const auto q = Open_Sql(sql);
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList cells;
        for (int i = 0; i < q->FieldCount(); ++i)
            cells << q->Fields(i).AsString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

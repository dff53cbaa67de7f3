#pragma once
// Statements kept prepared on their connection by text, so a statement run again is bound and
// executed without being parsed anew. Each Qt connection keeps a bounded number, most recently used
// first, and forgets them when it is removed.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace Dialect {
// Runs one statement as Dialect::exec does, keeping it prepared where values are bound, and returns
// the query to read: the kept one, or `own` holding a statement that is not kept. The caller reads the
// result and finishes it before another statement runs on the connection.
QSqlQuery& execPrepared(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                        QSqlQuery& own);
// Forgets the statements kept for a Qt connection; called before the connection is removed.
void dropPrepared(const QString& connectionName);
} // namespace Dialect

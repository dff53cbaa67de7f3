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

// While one lives, the statements its thread runs with values are vouched to have typed marks: every mark
// stands where a column gives it its type (compared with or assigned to a column, never alone, under a
// null test or as the first argument of coalesce). Such statements are kept prepared on every kind, so a
// server does not plan a statement run all day anew (Dialect::bindsValues says why that is not the rule).
// Hold one around a routine's own statements only, never around a call into other code.
class TypedMarksScope {
public:
    TypedMarksScope();
    ~TypedMarksScope();
    TypedMarksScope(const TypedMarksScope&) = delete;
    TypedMarksScope& operator=(const TypedMarksScope&) = delete;

private:
    bool m_outer;
};

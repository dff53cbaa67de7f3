#pragma once
// Statements kept prepared on their connection by text, so a statement run again is bound and
// executed without being parsed anew. Each Qt connection keeps a bounded number, most recently used
// first, and forgets them when it is removed.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The property of a query (TQZRZQQuery) whose statements are kept on the server (kept_statements.h).
inline constexpr char kKeptOnServerProperty[] = "sovKeptOnServer";

namespace Dialect {
// Runs one statement as Dialect::exec does, keeping it prepared where values are bound, and returns
// the query to read: the kept one, or `own` holding a statement that is not kept. The caller reads the
// result and finishes it before another statement runs on the connection.
//
// onServer keeps it prepared on PostgreSQL too, so a statement run again with other values is not
// parsed and planned afresh: the text is prepared once per connection and each run executes it with
// the values written as the literals an unprepared statement would carry. The server types the marks
// from the statement before it sees a value, so this is only for statements whose every mark stands
// where a column gives its type (an inserted or assigned value, "column = ?"); never for "? is null",
// "coalesce(?, 0)" or a mark compared with another mark.
// mayHaveLike false tells that the text has no LIKE, which spares looking for a prefix LIKE to rewrite.
QSqlQuery& execPrepared(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                        QSqlQuery& own, bool onServer = false, bool mayHaveLike = true);
// The "?" marks of a statement as PostgreSQL's numbered parameters "$1", "$2", ..., for a statement
// prepared on the server (marks inside quotes and comments are text).
QString numberedMarks(const QString& sql);
// How many statements a connection keeps, locally and on a PostgreSQL server each. One plant load
// cycles through about 75 texts; a smaller bound let each push another out before it came round.
inline constexpr int kKeptStatementsPerConnection = 256;
// While a scope is alive on a thread, a forward read (TQZRZQQuery::OpenEach) is stepping through a kept
// statement there: statements run meanwhile on that thread are not kept, so none re-runs or pushes
// out the statement still being read.
class ForwardReadScope {
public:
    ForwardReadScope();
    ~ForwardReadScope();
    ForwardReadScope(const ForwardReadScope&) = delete;
    ForwardReadScope& operator=(const ForwardReadScope&) = delete;
};
// Forgets the statements kept for a Qt connection; called before the connection is removed.
void dropPrepared(const QString& connectionName);
// Statements run by the datasets (and by readers that stand in for one) of the process so far:
// TQZRZQQuery::statementCount().
void countStatement();
qint64 countedStatements();
} // namespace Dialect

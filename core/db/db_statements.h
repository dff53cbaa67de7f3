#pragma once
// Short forms for the many one-statement reads and writes of the domain routines: a query on the main
// database with its named parameters bound, opened or executed at once. Values are always bound,
// never written into the text.

#include "core/db/db_query.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

using SqlParams = std::initializer_list<std::pair<const char*, QVariant>>;

// The opened query; database errors reach the caller.
std::unique_ptr<TQZRZQQuery> Open_Sql(const QString& sql, SqlParams params = {});
// Reopens a long-lived query (a data module's) on the main database with the statement and its bound
// values; database errors reach the caller, and the query then stays closed.
void Open_Sql_In(TQZRZQQuery& q, const QString& sql, SqlParams params = {});
// Runs the statement and returns the rows it changed; database errors reach the caller.
int Exec_Sql(const QString& sql, SqlParams params = {});

// One row as columns and values side by side.
using SqlRow = QList<QPair<QString, QVariant>>;
// Inserts the row into the table (names are program text; values are bound); database errors reach
// the caller.
void Insert_Sql_Row(const QString& table, const SqlRow& row);
// Updates the rows whose key columns hold the key's values and returns how many changed; names are
// program text, values are bound. Database errors reach the caller.
int Update_Sql_Row(const QString& table, const SqlRow& values, const SqlRow& key);

// Runs a statement whose failure the caller tolerates: under a savepoint inside a transaction, so
// PostgreSQL does not abort the whole transaction. Returns false on a database error (DbError), whose
// text goes to *error when given (logging is the caller's); any other exception reaches the caller.
bool Exec_Tolerated(const QString& sql, int dbNumber = 0, QString* error = nullptr);
// The same for any step of database work on the database of that number.
bool Run_Tolerated(const std::function<void()>& step, int dbNumber = 0, QString* error = nullptr);
// Run_Tolerated on the main database for a step whose work must not be lost: a failure the database
// did not answer for (DbError::notAnswered: busy, a lock's time-out, the connection gone) is undone to
// the savepoint and thrown, so that the caller's whole work waits for the database rather than
// tolerating it. kind, when given, gets the kind of a tolerated failure.
bool Run_Tolerated_If_Answered(const std::function<void()>& step, QString* error = nullptr,
                               DbError::Kind* kind = nullptr);

// The first column of the first row as a number, or nothing (no row, or NULL).
std::optional<qint64> First_Number(const QString& sql, SqlParams params = {});
// Appends the columns to the row, each with the same value.
void Fill_Columns(SqlRow& row, std::initializer_list<const char*> columns, const QVariant& value);

// An SQL money expression rounded to cents where the statement computes it, half away from zero, in the
// spelling every kind reads: a balance moved by an amount ("X = X + :A") keeps cents, not the binary
// residue of its additions. The expression is program text.
QString Sql_Cents(const QString& expression);

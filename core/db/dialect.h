#pragma once
// The one place where SQLite and PostgreSQL differ. Everything else writes the SQL both understand;
// what one of them spells differently (catalogue questions, column DDL, transactions, error codes)
// is asked here. ODBC servers get the PostgreSQL spelling where one is needed.
//
// Identifiers are never quoted: PostgreSQL folds them to lower case, SQLite keeps them as written,
// and both compare them without case. Table and column names passed in are checked to be plain
// identifiers before they reach a statement.

#include "core/db/db.h"
#include "core/db/schema_def.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace Dialect {

DbKind kindOf(const QSqlDatabase& db);
QString qtDriver(DbKind kind);

// True for the integer types a driver may return (int, long long, short, ... signed or not).
bool isIntegerType(int metaTypeId);

// True for a plain identifier (letters, digits, underscore; not starting with a digit).
bool isIdentifier(const QString& name);

// --- catalogue questions on a connected database (PostgreSQL: the first schema of the search path)
QStringList tableNames(const QSqlDatabase& db); // as stored: lower case on PostgreSQL
bool tableExists(const QSqlDatabase& db, const QString& table);
QStringList columnNames(const QSqlDatabase& db, const QString& table); // in table order
bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column);
// The declared type of a column, lower case ("integer", "character varying", ...), empty when missing.
QString columnType(const QSqlDatabase& db, const QString& table, const QString& column);
// The index names of a table, upper-cased.
QStringList indexNames(const QSqlDatabase& db, const QString& table);
// Every table's columns in table order (upper-cased table -> names as stored), in one question.
QHash<QString, QStringList> columnsOfAllTables(const QSqlDatabase& db);
// Every index name of the database (upper-cased), in one question.
QStringList allIndexNames(const QSqlDatabase& db);
// A key or index as the database holds it: its name as stored, its columns (upper-cased) in order.
struct StoredKey {
    QString name;
    QStringList columns;
    bool unique = false;
};
// Every table's primary key (upper-cased table -> key), in one question.
QHash<QString, StoredKey> primaryKeysOfAllTables(const QSqlDatabase& db);
// Every table's own indexes, not those behind a key (upper-cased table -> upper-cased index -> index).
QHash<QString, QHash<QString, StoredKey>> indexesOfAllTables(const QSqlDatabase& db);
// Every limited text column's declared length (upper-cased table -> upper-cased column -> length), in
// one question: SQLite's declared VARCHAR(n), PostgreSQL's varchar length or the length check of a
// citext column.
QHash<QString, QHash<QString, int>> textLengthsOfAllTables(const QSqlDatabase& db);

// A column as the database holds it: the family of its declared type (Int, BigInt, Real, Varchar with
// its length, Text without one, Blob) and whether the type is one this system makes.
struct StoredColumn {
    ColType type = ColType::Text;
    int length = 0;
    bool known = true;
};
// Every table's stored columns (upper-cased table -> upper-cased column), in two questions.
QHash<QString, QHash<QString, StoredColumn>> storedColumnsOfAllTables(const QSqlDatabase& db);

// How a stored column becomes what its definition now says. A text whose definition grew is widened
// (widenTextColumnSql) and is not a retype; neither a text nor a whole number is narrowed.
enum class Retype { None, ToInteger, ToReal, ToText, ToFlag };
Retype retypeOf(const StoredColumn& stored, const ColumnDef& def);
// Why a stored value cannot take the definition's type (a text that is no number, a fraction for a
// whole number, a text longer than the new limit), empty when it converts. A number becomes a flag
// "F" when it is 0, "T" otherwise; a blank text becomes a null number.
QString retypeFault(Retype how, const QVariant& value, const ColumnDef& def);
// PostgreSQL: the statements that change a column in place, converting its values as retypeFault
// says. SQLite rebuilds the table (rebuildTableSql), whose copy converts the same way.
QStringList retypeColumnSql(const QSqlDatabase& db, const QString& table, const StoredColumn& stored,
                            const ColumnDef& col);

// --- DDL
// A column as it stands in CREATE TABLE or ALTER TABLE ... ADD. A column added to a table that has
// rows gets a default when it is NOT NULL without one (SQLite refuses it otherwise).
QString columnDdl(DbKind kind, const ColumnDef& col, bool adding = false);
QStringList createTableSql(DbKind kind, const TableDef& table); // the table, then its indexes
QString createIndexSql(DbKind kind, const QString& table, const IndexDef& index);
QString addColumnSql(DbKind kind, const QString& table, const ColumnDef& col);
// PostgreSQL: the statements that let an existing text column hold the longer texts its definition
// now allows, in place. SQLite keeps the length in the table's DDL: rebuild the table instead.
QStringList widenTextColumnSql(const QSqlDatabase& db, const QString& table, const ColumnDef& col);
// A column stored as limited text (storedTextLength > 0) whose definition is now a number or a
// date-time. PostgreSQL changes it in place with retypeTextColumnSql; SQLite rebuilds the table, whose
// copy converts it. Blank texts become null; a text that is no number stops the change on PostgreSQL
// (and reads as 0 on SQLite) rather than being dropped unseen.
bool isRetypedTextColumn(const ColumnDef& col, int storedTextLength);
QStringList retypeTextColumnSql(const QSqlDatabase& db, const QString& table, const ColumnDef& col);
// SQLite: the table made again from its definition under its own name, its rows copied by column name
// (a column whose type changed converted as retypeFault says) and its indexes and triggers made again.
// Columns the definition no longer names, and the columns in `keep` (upper-cased), keep their old type.
QStringList rebuildTableSql(const QSqlDatabase& db, const TableDef& table, const QSet<QString>& keep = {});
// Changes a column to an integer, keeping values that read as integers. Empty on SQLite, where a
// column's declared type only suggests a storage class and integers already read back as such.
QString alterColumnToIntegerSql(DbKind kind, const QString& table, const QString& column);
// Run once on a new connection of this kind (WAL, busy timeout, statement time-out, notices).
QStringList sessionSetupSql(DbKind kind, int busyTimeoutMs, int statementTimeoutSec);

// --- statements
QString limitClause(DbKind kind, int rows); // " LIMIT n"
QString beginWriteSql(DbKind kind);         // BEGIN IMMEDIATE on SQLite: take the write lock up front
// The database's own clock as a day number in UTC, read when the statement runs: for the few values
// several programs compare on one clock whatever their machines' clocks say (the claims on batch
// units). Business data never takes its time from here.
QString serverNowDaysSql(DbKind kind);
// Inside a write transaction: makes the writers of one named thing take turns until their
// transactions end, where a server would let two of them read the same highest number. Empty on
// SQLite, whose write transaction already holds the database's one write lock.
QString writersTurnSql(DbKind kind, const QString& name);
// INSERT ... ON CONFLICT (key) DO UPDATE; values as positional "?" in column order.
QString upsertSql(DbKind kind, const QString& table, const QStringList& columns,
                  const QStringList& keyColumns);
// The union of several SELECTs, each possibly ending in its own comparison: parenthesised members on
// a server; SQLite refuses those, so there each member is a sub-query of its own.
QString unionSql(DbKind kind, const QStringList& selects);
// " RETURNING a, b": both kinds have it (SQLite since 3.35).
QString returningClause(DbKind kind, const QStringList& columns);

// A value written into a statement as a literal: numbers in C notation (the shortest text that reads
// back to the same double; a negative one in parentheses), texts quoted with their apostrophes doubled, NULL
// for a null.
QString literal(DbKind kind, const QVariant& value);
// The text of a number as it goes into a statement: a negative one in parentheses.
QString numberLiteral(const QString& number);
// Whether values are bound to "?" marks (SQLite) or written in as literals (PostgreSQL). The server
// types a prepared statement's parameters from their context before it sees a value: ":P is null"
// fails ("could not determine data type"), and "coalesce(:P, 0)" makes :P an integer that refuses 2.7.
// A literal is typed by its value, as the statements of this system expect.
bool bindsValues(DbKind kind);

// Runs one statement on a connection of the calling thread with positional values for its "?" marks;
// throws DbError. Forward-only, numbers as doubles.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Runs several DDL statements in one round trip on PostgreSQL (one by one on SQLite); the first
// failing one stops the rest and throws.
void execBatch(const QSqlDatabase& db, const QStringList& statements);

// --- errors
DbError::Kind errorKind(DbKind kind, const QSqlError& error);
// The error of a statement that failed on the connection db. A connection that is no longer open (the
// server ended it, or the program closed it) fails every statement, without a word or with the words of
// one it could not send: the database did not answer, whatever the words.
DbError toDbError(const QSqlDatabase& db, const QSqlError& error, const QString& sql = QString());
// A lost connection found there is also told to the hook the connections install (the calling
// thread's statement failed for it), so the program waits for the database.
void setLostConnectionHook(void (*hook)(const QString& why));

// Replaces :name placeholders by "?" and lists the names in order. "::" (a cast) and ":30" stay text.
QString toPositional(const QString& sql, QStringList* names);
} // namespace Dialect

// Splits a text of several statements on its top-level ";" (not inside quotes, comments or $$ bodies);
// empty statements are dropped.
QStringList Split_Sql_Statements(const QString& text);

// Where the statement's own ORDER BY clause starts (any case, any blanks between the two words), or -1
// when it has none. An ORDER BY inside parentheses, quotes or comments is not the statement's.
int Find_Order_By(const QString& sql);

// A word of a SQL text outside quotes and comments: where it starts, its length and how many
// parentheses enclose it.
struct SqlWord {
    int pos = 0;
    int length = 0;
    int depth = 0;
};
// The words (letters, digits and "_", starting with a letter or "_") of a SQL text, in order.
QList<SqlWord> Sql_Words(const QString& text);

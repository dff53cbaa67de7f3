#pragma once
// The table SQL builder: turns a screen's query into a user table's query. It registers the query
// (screen_registry.h), loads the stored SQL, fills its [&n] placeholders (asking the user for missing
// values), adds the caller's condition, checks the statement by one run that returns no rows and
// defines the calculated and lookup fields; the caller opens the query. The same place runs the user
// tables that are operations (EXEC SQL, BATCH) and releases a screen query.
//
// A build that fails returns false in every program: the caller must know the screen is not ready.

#include <QString>
#include <QVariantList>
#include <functional>

class TQZRZQQuery;

// keepSql: the query's present SQL text instead of the stored one. values may be replaced by the ones
// the user types.
bool BuildSqlTable(TQZRZQQuery& query, int tableId, bool keepSql, const QString& extraText,
                   QVariantList& values);
// The lighter form: loads, fills, appends and opens; no fields are defined. On a failure it shows
// "InvalID Sql Operations:" and the text and returns false.
bool Set_Tbl_Sql_With_Params(TQZRZQQuery& query, int tableId, bool keepSql, const QString& extraText,
                             QVariantList values);
// Loads and fills the stored SQL without opening.
bool Prepare_Sql_Tbl_Qry(TQZRZQQuery& query, int tableId, QVariantList& values);
bool Ask_Tbl_Params(int dbNumber, int tableId, const QString& sqlText, QVariantList& values);
void Exec_Sql_Tbl(int dbNumber, int tableId, QVariantList values);
void Exec_Batch_Tbl(int tableId, QVariantList& values);
void Exec_Batch_Tbl_Rows(TQZRZQQuery& query, int tableId);
// Closes the query, drops its calculated and lookup fields and its registration.
void Close_Tbl_Qry(TQZRZQQuery& query);
void Free_Tbl_Qry(TQZRZQQuery*& query);

// The SQL text of a table for a log line or a message: each value given for a parameter whose field
// format hides its entry (value table 6 PASSWORD) shows as "****". The statement itself keeps it.
QString Masked_Tbl_Sql(int tableId, const QVariantList& values, const QString& sql);

// Appends a condition that starts with AND to a SQL text. When the text has no WHERE of its own (a
// whole word outside quotes, comments and parentheses), the condition's leading AND becomes WHERE.
QString Add_Sql_Condition(const QString& sql, const QString& condition);

// The handler of the calculated fields that every screen query gets (installed by the host form).
std::function<void(TQZRZQQuery&)>& Screen_Calc_Handler();

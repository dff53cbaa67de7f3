#pragma once
// Statements kept prepared on PostgreSQL too, for the writes and reads a dispatcher runs many times a
// day with other values: the server parses and plans such a text once per connection instead of at
// every run (SQLite keeps every statement prepared already). The values reach the server as the same
// literals an unprepared statement carries.
//
// The server types each parameter from the statement before it sees a value, so only a text whose
// every parameter stands where a column gives its type may be kept: an inserted or assigned value or
// "column = :P". Never ":P is null", "coalesce(:P, 0)", ":P + 1" or two parameters compared.

#include "core/db/db_statements.h"

// From now on the query's statements are kept on the server.
void Keep_On_Server(TQZRZQQuery& q);

// Open_Sql and Exec_Sql for a statement kept on the server.
std::unique_ptr<TQZRZQQuery> Open_Kept_Sql(const QString& sql, SqlParams params = {});
int Exec_Kept_Sql(const QString& sql, SqlParams params = {});

// One of a fixed set of statements a run keeps: made in its slot, on database 0 and kept on the server
// at its first use, afterwards only bound again with the new values.
TQZRZQQuery& Kept_Run_Statement(std::unique_ptr<TQZRZQQuery>& slot, const char* text, SqlParams params);

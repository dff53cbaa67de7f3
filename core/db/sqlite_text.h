#pragma once
// Text comparison on SQLite as on PostgreSQL's citext: without case in every alphabet. SQLite's own
// NOCASE collation and its upper(), lower() and LIKE fold only ASCII, so each SQLite connection gets
// replacements that fold by Unicode. On ASCII text they order and match exactly as SQLite's own, so
// indexes built before stay valid for such text.

#include <QSqlDatabase>

// Registers the NOCASE collation and the upper, lower and like functions on an open SQLite connection
// of the calling thread; throws DbError when the driver gives no SQLite handle or SQLite refuses.
void Register_Sqlite_Unicode_Text(const QSqlDatabase& db);

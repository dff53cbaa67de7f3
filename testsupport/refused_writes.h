#pragma once
// Makes a database refuse writes, so a test can see what a routine leaves behind when a statement
// fails part-way: from the call on, every insert, update or delete of the table whose row meets the
// condition fails with a database error. The condition is SQL on the row as both kinds write it in a
// trigger (NEW.column, OLD.column); an empty one refuses every row. One refusal per name and database.

#include "core/db/db.h"

#include <QString>

// event is "insert", "update" or "delete". The SQLite file is the test's database (a trigger body holds
// ";", which the statement runner would split, so SQLite takes it on a connection of its own).
void Refuse_Writes(DbKind kind, const QString& sqliteFile, const QString& name, const QString& event,
                   const QString& table, const QString& condition = QString());

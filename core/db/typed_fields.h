#pragma once
// Typed reads of a dataset's current row by field name: integer, real, text, "T"/"F" flag and
// day-number date, so no file writes its own intField. Each throws DbError(NoSuchField) when the
// field is missing and reads a null as 0, "", false or a null date; a text comes without trailing
// blanks, a flag is "T" (or a non-zero number), as TField reads them.

#include "core/db/db_query.h"

int intOf(TQZRZQQuery& q, const QString& name);
qint64 bigintOf(TQZRZQQuery& q, const QString& name);
double realOf(TQZRZQQuery& q, const QString& name);
QString textOf(TQZRZQQuery& q, const QString& name);
bool flagOf(TQZRZQQuery& q, const QString& name);
DateTime dateOf(TQZRZQQuery& q, const QString& name);

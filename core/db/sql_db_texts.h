#pragma once
// Named SQL texts and date texts through the global database object, and the macros of a text with
// the main database's dates.

#include "core/types/datetime.h"

#include <QString>
#include <QVariantList>

// Named text, date text of a database (0 = main, else a DB_ID of XQDATABASES), through the global
// database object. An unknown database or name gives an empty text; the named text has its macros
// expanded before its placeholders are filled.
QString Sql_Trn(const QString& name, const QVariantList& values, int dbNumber = 0);
QString Sql_Date(int dbNumber, DateTime date);

// Replaces the [%NAME] macros of a text (names in any case): INI/section/key, USER, NOW, BOD, EOD,
// BOW, EOW, BOM, EOM, BOY, EOY (as the main database's date text), DAY, MON, HOUR, MIN, SECOND,
// YEAR, YY; any other name gives nothing. An unterminated macro shows "Syntax Error ! Parameter
// definition not ended" and returns the text expanded so far.
QString Expand_Sql_Macros(const QString& text);

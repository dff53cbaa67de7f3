#pragma once
// SQL as text: named SQL texts from each database's SQL translation file, [&n] placeholders, [%NAME]
// macros for dates, settings and the user, and the SQL text of a date and of a number.
//
// The SQL translation file is the dialect switch: one ships per database kind, and its DATE entry
// says how a date is written (day numbers with "." on every kind). Values inserted for placeholders
// are not searched again, so a value can never turn into another placeholder or macro.

#include "core/types/datetime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <stdexcept>

// One named SQL text of a connection's FSql_Trn_List.
class TSQL_Obj {
public:
    QString TheText;
};

// A placeholder that the value array cannot fill (an index beyond it, or not a whole number).
class SqlPlaceholderError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// --- SQL translation files

struct SqlTrnEntry {
    QString name;
    QString text;
};

// The entries of an SQL translation file's text, in file order. "//" starts a comment to the end of
// the line (even inside a quoted literal); blank lines are skipped; an entry starts at a line with
// "==" and runs over the following lines (joined by one blank) up to the first line that ends with
// ";", which is removed; a line without "==" where an entry should start gives an empty name.
QList<SqlTrnEntry> Parse_Sql_Trn_Text(const QString& content);

// Replaces a list's texts by the entries (upper-cased names; the first of two equal names wins).
void Fill_Sql_Trn_List(QHash<QString, TSQL_Obj*>& list, const QList<SqlTrnEntry>& entries);
void Clear_Sql_Trn_List(QHash<QString, TSQL_Obj*>& list);
// The text of a name (any case) in a list; empty when missing.
QString Find_Sql_Trn(const QHash<QString, TSQL_Obj*>& list, const QString& name);

// --- placeholders

// Replaces every [&n] by element n of the values written as text, without quotes. Throws
// SqlPlaceholderError for an element the array does not have.
QString Fill_Sql_Placeholders(const QString& text, const QVariantList& values);

// The text of one value as a placeholder gets it: numbers with "." and no exponent, a negative one in
// parentheses, texts as they are.
QString Sql_Value_Text(const QVariant& value);

// Fills the [&n] placeholders of SQL written in code. A value that begins with a double quote is
// inserted without it, between apostrophes, its own apostrophes doubled; any other value is inserted
// as it stands and must be a number or program text (its caller checks). Then every double quote and
// every geresh character (ini GENERAL/GERESH, "?" when not set) of the fixed text becomes an
// apostrophe; inserted values are left as they are.
QString Put_Sql_Params(const QString& text, const QVariantList& values);
// The same for a stored SQL text that gets no values (the lookup SQL of a field definition): every
// [&...] token is left out, and the quotes become apostrophes as above. Never throws.
QString Put_Sql_No_Params(const QString& text);

// --- the text of a date and of a number

// The DATE entry of a translation file filled with a date: [&0] year, [&1] month, [&2] day,
// [&3] hour, [&4] minute, [&5] second (two digits each but the year, from the unshifted date),
// [&6] the date minus offsetDays as a day number, [&7] its whole part, [&8] the digits of its
// fraction (empty at midnight). The date is taken to the millisecond first.
QString Format_Sql_Date(const QString& dateEntry, DateTime date, int offsetDays = 0);

// A number as SQL text: "." and the shortest text that reads back to the same double, a negative one in
// parentheses.
QString Sql_Float(int dbNumber, double value);

// --- macros

// The [%NAME] macros (names in any case): INI/section/key, USER, NOW, BOD, EOD, BOW, EOW, BOM, EOM,
// BOY, EOY, DAY, MON, HOUR, MIN, SECOND, YEAR, YY; any other name gives nothing. An unterminated
// macro shows "Syntax Error ! Parameter definition not ended" and returns the text expanded so far.
// Expand_Sql_Macros (sql_db_texts.h) writes dates as the main database's date text; this one with
// dates as plain day numbers (for files rather than SQL).
QString Expand_Sql_Macros_Float(const QString& text);
// The expansion with a caller's writer of date values.
QString Expand_Sql_Macros_With(const QString& text, const std::function<QString(DateTime)>& writeDate);

// The date-time of the first macro of a text: NOW and the begin and end moments of the present day,
// week, month and year; any other name the present moment; 0 for a text without a macro or whose
// first macro has an empty name or no closing "]".
DateTime Get_Date_Macro(const QString& text);

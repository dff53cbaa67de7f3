#pragma once
// What the code-lookup edits do with the database: the lookup of one typed code, the default of a
// single candidate, and the texts of the pick list's SQL. The edits and their pick lists are widgets
// (screens/forms); everything they decide about SQL is here.
//
// A typed code reaches the statement only as a literal written by the dialect (apostrophes doubled),
// so no code can change what a statement does. An integer code that is not a number finds nothing.
// A lookup is one statement on the locate clause, so it reads by the table's key, never the table.

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

class TQZRZQQuery;

// The candidates of a code edit: their SQL (without locate clause and ordering, though an ordering it
// already ends in is allowed), the locate clause ending just before the code, and where to run them.
struct Code_Lookup {
    QStringList sql;
    QString locSql;
    QString alias;           // the database alias; empty binds no alias
    int databaseNumber = -1; // 0 or more binds that database after the alias
    QString codeField, descField;
    bool strCode = false; // the code is text, else an integer
};

struct Code_Found {
    bool found = false;
    QString code;        // the first row's code, trimmed
    QString description; // its description, trimmed
    QString sql;         // the statement as it ran (or would have run), for messages and logs
};

// The message of a lookup's first missing column or SQL: prefix + "Code_FNAME Is Empty", then
// "Desc_FNAME", then "Sql"; empty when all are set.
QString Missing_Lookup_Setting(const Code_Lookup& lookup, const QString& prefix);

// The code a typed text stands for: the text itself for a text code, else its integer value (leading
// and trailing blanks allowed); a null when an integer code is not a number.
QVariant Typed_Code(const QString& text, bool strCode);

// The candidates with the locate clause and the code literal appended; when the candidates end in an
// ordering, the locate clause goes before it.
QString Code_Lookup_Sql(const QStringList& sql, const QString& locSql, const QString& codeLiteral);

// The pick list's SQL: the candidates ordered by `orderBy`, by the description column when that is
// empty; candidates that end in an ordering of their own keep it.
QString Pick_List_Sql(const QStringList& sql, const QString& orderBy, const QString& descField);

// Binds a query to a lookup's database: the alias when given, then the number when 0 or more.
void Bind_Lookup_Query(TQZRZQQuery& query, const QString& alias, int databaseNumber);

// Looks up one typed code: one statement, none at all for an integer code that is not a number.
// `sqlRun` gets the statement before it runs. Throws DbError when the statement fails.
Code_Found Find_Code(const Code_Lookup& lookup, const QString& typedText, QString* sqlRun = nullptr);

// The candidates as they are: how many there are (0, 1, or 2 for "several"), with the only one's code
// and description in `only`. Reads two rows at most. Throws DbError.
int Count_Candidates(const Code_Lookup& lookup, Code_Found* only);

// Whether a released key opens the pick list: general/Select_Key names it, "F1" to "F12" for those
// keys; every other key has the empty name, and with the entry not set no key opens it.
bool Is_Select_Key(int qtKey);

// Fixed place and size a form gives a pick list; values below 1 (top, left) or 0 or less (sizes)
// leave them to the rules of Place_Pick_List.
struct Pick_List_Fixed {
    int top = 0, left = 0, width = 0, height = 0;
};

// Where a pick list opens, in screen pixels, for an edit at `edit` (screen rectangle): below the
// edit, its left edge on the edit's (its right edge on the edit's right to left), above the edit when
// there is no room below, and moved or narrowed to stay on the screen.
QRect Place_Pick_List(const QRect& edit, const QSize& dialog, const QSize& screen,
                      const Pick_List_Fixed& fixed, bool rightToLeft);

// The width of a pick list that follows its columns: their sum and a margin, at most the screen less
// a margin.
int Pick_List_Width(int columnsWidth, int screenWidth);

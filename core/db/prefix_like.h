#pragma once
// Prefix LIKE on SQLite through an index. SQLite seeks in an index for "col LIKE 'abc%'" only while
// its own like() is in use; the Unicode-aware like() registered on every connection turns that off,
// so such a search reads the whole index. Statements run on SQLite therefore get each prefix LIKE on
// a text column written as
//
//     (col COLLATE NOCASE >= ? AND col COLLATE NOCASE < ? AND col LIKE pattern)
//
// with the range's bounds bound as values. The range only narrows: every text the LIKE matches lies
// inside it under the Unicode NOCASE collation, so the LIKE still decides and the rows are the same.
// A LIKE is rewritten only when its left side is a column that every table holding it declares as text
// compared without case, its pattern a text literal or a bound text (with an optional ESCAPE of either
// kind), and nothing around it binds tighter than LIKE; anything else (NOT LIKE, expressions, patterns
// that start with a wildcard) runs as written. So does a pattern whose start or bounds could read as a
// number (a digit, a sign, a point, a blank or "i" first): the column is known by its name only, and in
// a table of the installation's own that name may be a number column, where a text range would lose
// rows.

#include <QString>
#include <QVariantList>

// The range of stored texts a case-insensitive LIKE pattern can match: every match compares
// >= low and, when high is not empty, < high under the Unicode NOCASE collation. Empty low: the
// pattern starts with a wildcard and gives no range. escape is the ESCAPE character, empty for none.
struct LikePrefixRange {
    QString low;
    QString high;
};
LikePrefixRange Like_Prefix_Range(const QString& pattern, const QString& escape = {});

// The statement with its prefix LIKEs rewritten as described above; values are the statement's
// positional values, to which the bounds are added in their places. A statement without such a LIKE,
// or whose marks are not plain "?" with a value each, comes back unchanged.
QString Sqlite_Prefix_Like(const QString& sql, QVariantList& values);

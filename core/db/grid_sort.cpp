#include "core/db/grid_sort.h"

#include "core/db/dialect.h"
#include "core/runtime/text_clean.h"

#include <QStringList>

namespace {
const QString kUp = QStringLiteral("/\\");
const QString kDown = QStringLiteral("\\/");

QString withoutMark(const QString& title) {
    for (const QString& mark : {kUp, kDown}) {
        const int at = title.indexOf(mark);
        if (at >= 0)
            return title.left(at);
    }
    return title;
}

// A word before a field name that cannot be the expression the field names.
bool isKeyword(const QString& word) {
    static const QStringList words = {"SELECT", "DISTINCT", "ALL",  "FROM", "WHERE", "AND",
                                      "OR",     "NOT",      "ON",   "BY",   "AS",    "JOIN",
                                      "WHEN",   "THEN",     "ELSE", "CASE", "IN"};
    return words.contains(word.toUpper());
}

// What to sort by for a field: the expression a select-list alias without AS names ("T.CODE CUST"
// sorts by T.CODE), else the field itself (a plain column, an alias after AS, a field not found).
QString sortKey(const QString& base, const QString& field) {
    const int at = base.indexOf(QLatin1Char(' ') + field + QLatin1Char(' '), 0, Qt::CaseInsensitive);
    if (at < 0)
        return field;
    QString word;
    Get_Last_Word(base, QLatin1Char(','), at + 1, word);
    word = word.trimmed();
    if (word.isEmpty() || word.startsWith(QLatin1String("AS"), Qt::CaseInsensitive) || isKeyword(word) ||
        word.endsWith(QLatin1Char('(')))
        return field;
    return word;
}
} // namespace

QString Sort_By_Column(const QString& sql, QList<Grid_Column_Title>& columns, int clicked) {
    if (clicked < 0 || clicked >= columns.size())
        return sql;
    const int order = Find_Order_By(sql);
    QString base = order < 0 ? sql : sql.left(order);
    const QString field = columns[clicked].fieldName;
    for (Grid_Column_Title& c : columns)
        if (c.fieldName.compare(field, Qt::CaseInsensitive) != 0)
            c.title = withoutMark(c.title);

    const QString key = sortKey(base, field);
    if (base.isEmpty() || !base.back().isSpace())
        base += QLatin1Char('\n');
    QString& title = columns[clicked].title;
    const bool ascendingNow = title.contains(kUp);
    title = withoutMark(title) + (ascendingNow ? kDown : kUp);
    return base + QStringLiteral("Order By ") + key + (ascendingNow ? QStringLiteral(" DESC") : QString());
}

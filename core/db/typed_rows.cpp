/*
 * Writes the select lists and key conditions for reading table rows, and runs such reads in
 * batches. forEachKeyBatch checks the keys and drops repeats, then for each slice writes named
 * marks, binds the values under the same names and hands the open query to the callback. That
 * query is destroyed after the callback returns, so its rows must be read inside it.
 */
#include "core/db/typed_rows.h"

#include <QSet>

namespace typed_rows {

namespace {

// Keeps a statement's bound values well under what either database kind accepts.
constexpr int kKeysPerStatement = 300;

} // namespace

QString columnList(const QStringList& columns, const QString& alias) {
    if (alias.isEmpty())
        return columns.join(QStringLiteral(", "));
    QStringList out;
    out.reserve(columns.size());
    for (const QString& c : columns)
        out << QStringLiteral("%1.%2 as %3").arg(alias, c, fieldName(c, alias));
    return out.join(QStringLiteral(", "));
}

QString fieldName(const QString& column, const QString& alias) {
    return alias.isEmpty() ? column : alias + QLatin1Char('_') + column;
}

void forEachKeyBatch(const QString& table, const QStringList& keyColumns, const QStringList& columns,
                     const QList<QVariantList>& keys, int dbNumber,
                     const std::function<void(TQZRZQQuery&)>& eachBatch) {
    QList<QVariantList> unique;
    {
        QSet<QString> seen;
        for (const QVariantList& key : keys) {
            // Every key is checked before the first statement runs, so a key of the wrong length
            // throws before eachBatch has seen any rows.
            if (key.size() != keyColumns.size())
                throw DbError(
                    DbError::Kind::General,
                    QStringLiteral("A key of %1 needs %2 values").arg(table).arg(keyColumns.size()));
            QStringList parts;
            for (const QVariant& v : key)
                parts << v.toString();
            // Keys are compared as joined texts; the separator keeps ("1", "23") apart from ("12",
            // "3"), which would otherwise both read "123". The first of equal keys is kept.
            if (!seen.contains(parts.join(QChar(0x1F)))) {
                seen.insert(parts.join(QChar(0x1F)));
                unique << key;
            }
        }
    }
    const QString select = QStringLiteral("select %1 from %2 where ").arg(columnList(columns, {}), table);
    const QString order = QStringLiteral(" order by ") + keyColumns.join(QStringLiteral(", "));
    // With 700 distinct keys the slices are 0-299, 300-599 and 600-699; mark numbers restart at 0
    // in each.
    for (qsizetype from = 0; from < unique.size(); from += kKeysPerStatement) {
        const qsizetype to = qMin(unique.size(), from + kKeysPerStatement);
        QString where;
        if (keyColumns.size() == 1) {
            QStringList marks;
            for (qsizetype i = from; i < to; ++i)
                marks << QStringLiteral(":K%1").arg(i - from);
            where = QStringLiteral("%1 in (%2)").arg(keyColumns[0], marks.join(QStringLiteral(", ")));
        } else {
            // Two keys of columns A and B give "(A = :K0_0 and B = :K0_1) or (A = :K1_0 and B =
            // :K1_1)", so 300 such keys bind 600 values.
            QStringList alternatives;
            for (qsizetype i = from; i < to; ++i) {
                QStringList parts;
                for (qsizetype c = 0; c < keyColumns.size(); ++c)
                    parts << QStringLiteral("%1 = :K%2_%3").arg(keyColumns[c]).arg(i - from).arg(c);
                alternatives << QLatin1Char('(') + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
            }
            where = alternatives.join(QStringLiteral(" or "));
        }
        TQZRZQQuery q;
        q.setDatabaseNumber(dbNumber);
        q.setSqlText(select + where + order);
        for (qsizetype i = from; i < to; ++i) {
            const QVariantList& key = unique[i];
            for (qsizetype c = 0; c < key.size(); ++c) {
                // The name must be formed just as in the where clause: K7 for a one-column key,
                // K7_1 for the second column of a longer one.
                TQZRDBParam& p =
                    q.ParamByName(keyColumns.size() == 1 ? QStringLiteral("K%1").arg(i - from)
                                                         : QStringLiteral("K%1_%2").arg(i - from).arg(c));
                // Texts are stored right-trimmed, so a key typed with trailing blanks still finds its row.
                if (key[c].typeId() == QMetaType::QString)
                    p.setAsString(key[c].toString());
                else
                    p.setValue(key[c]);
            }
        }
        q.Open();
        eachBatch(q);
    }
}

} // namespace typed_rows

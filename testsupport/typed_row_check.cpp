#include "testsupport/typed_row_check.h"

#include "core/db/db_query.h"

#include <optional>

SqlRow Distinct_Row_Values(const QString& table, int seed) {
    const TableDef* def = Find_Table_Def(table);
    if (!def)
        throw std::runtime_error(("no table " + table).toStdString());
    SqlRow row;
    int i = 0;
    for (const ColumnDef& c : def->columns) {
        ++i;
        const int keyPos = int(def->primaryKey.indexOf(c.name));
        const int base = keyPos >= 0 ? seed * 10 + keyPos : seed * 1000 + i;
        QVariant v;
        switch (c.type) {
        case ColType::Int:
        case ColType::Serial:
            v = base;
            break;
        case ColType::BigInt:
            v = qint64(5'000'000'000) + base; // past 32 bits
            break;
        case ColType::Real:
            v = base + 0.25;
            break;
        case ColType::DateTime:
            v = 46000.0 + base + 0.125; // a day and an exact fraction of it
            break;
        case ColType::Flag:
            v = (seed + i) % 2 ? QStringLiteral("T") : QStringLiteral("F");
            break;
        case ColType::Varchar:
        case ColType::Text: {
            QString t =
                keyPos >= 0 ? QStringLiteral("K%1").arg(base) : QStringLiteral("%1X%2").arg(seed).arg(i);
            if (c.length > 0 && t.size() > c.length)
                t = QString(QChar(u'A' + (seed * 7 + i) % 26)).repeated(c.length);
            v = t;
            break;
        }
        case ColType::Blob:
            continue;
        }
        row << qMakePair(c.name, v);
    }
    return row;
}

QVariant Row_Value(const SqlRow& values, const QString& column) {
    for (const auto& [name, value] : values)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    ADD_FAILURE() << "no value for " << column.toStdString();
    return {};
}

QString Values_Key_Text(const QStringList& keyColumns, const SqlRow& values) {
    QStringList parts;
    for (const QString& key : keyColumns)
        parts << Row_Value(values, key).toString();
    return parts.join(QLatin1Char('|'));
}

namespace {

std::optional<QVariant> valueOf(const SqlRow& values, const QString& column) {
    for (const auto& [name, value] : values)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

} // namespace

void Expect_Stored_Row(const QString& table, const SqlRow& key, const SqlRow& written, const SqlRow& before) {
    const TableDef* def = Find_Table_Def(table);
    ASSERT_NE(def, nullptr) << table.toStdString();
    QStringList where;
    for (const auto& [column, value] : key)
        where << QStringLiteral("%1 = %2").arg(column).arg(value.toLongLong());
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select * from %1 where %2").arg(table, where.join(QStringLiteral(" and "))));
    q.Open();
    ASSERT_FALSE(q.IsEmpty()) << where.join(QStringLiteral(" and ")).toStdString();
    for (const ColumnDef& c : def->columns) {
        if (c.type == ColType::Blob)
            continue;
        const std::string name = c.name.toStdString();
        const TField f = q.FieldByName(c.name);
        std::optional<QVariant> expected = valueOf(written, c.name);
        if (!expected)
            expected = valueOf(before, c.name);
        if (!expected && !c.defaultValue.isEmpty()) {
            QString text = c.defaultValue;
            if (text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
                text = text.mid(1, text.size() - 2);
            expected = text;
        } else if (!expected && c.type == ColType::DateTime) {
            expected = 0.0; // a time never written is day 0
        }
        if (!expected || expected->isNull()) {
            EXPECT_TRUE(f.IsNull()) << name << " holds " << f.AsString().toStdString();
            continue;
        }
        ASSERT_FALSE(f.IsNull()) << name;
        switch (c.type) {
        case ColType::Int:
        case ColType::BigInt:
        case ColType::Serial:
            EXPECT_EQ(f.Value().toLongLong(), expected->toLongLong()) << name;
            break;
        case ColType::Real:
        case ColType::DateTime:
            EXPECT_DOUBLE_EQ(f.AsFloat(), expected->toDouble()) << name;
            break;
        default:
            EXPECT_EQ(f.AsString(), expected->toString()) << name;
        }
    }
}

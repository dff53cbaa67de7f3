#pragma once
// Checks of a typed row against its table: a row of distinct values in every column (so a member
// filled from the wrong column shows), inserted, then a read row compared member by member.

#include "core/db/db_statements.h"
#include "core/db/schema_def.h"
#include "core/db/typed_rows.h"

#include <gtest/gtest.h>

// Values for every column of the table, each distinct from the others and from those of another seed;
// key columns take values of the seed alone, so rows of different seeds have different keys.
SqlRow Distinct_Row_Values(const QString& table, int seed);

// Expects the row of the key (whole-number columns) to hold, in every column of its table, the value
// `written` gives the column, else the value `before` gives it (the row as it was before an update),
// else the column's default (a time's is 0), else NULL: a writer that drops a column, writes one too
// many or changes a value shows.
void Expect_Stored_Row(const QString& table, const SqlRow& key, const SqlRow& written,
                       const SqlRow& before = {});

// The value a column holds in the row as the expected member value would read it.
QVariant Row_Value(const SqlRow& values, const QString& column);

// Expects every member of the row to hold its column's value.
template <class Row>
void Expect_Row_Columns(const RowShape<Row>& shape, const Row& row, const SqlRow& values) {
    for (const RowColumn<Row>& c : shape.columns()) {
        const QString name = QString::fromLatin1(c.name);
        const QVariant v = Row_Value(values, name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                    EXPECT_EQ(qint64(row.*member), v.toLongLong()) << name.toStdString();
                else if constexpr (std::is_same_v<T, double>)
                    EXPECT_DOUBLE_EQ(row.*member, v.toDouble()) << name.toStdString();
                else if constexpr (std::is_same_v<T, QString>)
                    EXPECT_EQ(row.*member, v.toString()) << name.toStdString();
                else if constexpr (std::is_same_v<T, bool>)
                    EXPECT_EQ(row.*member, v.toString() == QLatin1String("T")) << name.toStdString();
                else
                    EXPECT_DOUBLE_EQ((row.*member).days(), v.toDouble()) << name.toStdString();
            },
            c.member);
    }
}

// The key of a row as text, from the members of the shape's key columns.
template <class Row> QString Row_Key_Text(const RowShape<Row>& shape, const Row& row) {
    QStringList parts;
    for (const QString& key : shape.keyColumns())
        for (const RowColumn<Row>& c : shape.columns())
            if (key.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                std::visit(
                    [&](auto member) {
                        using T = std::remove_cvref_t<decltype(row.*member)>;
                        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, int> ||
                                      std::is_same_v<T, qint64>)
                            parts << QVariant(row.*member).toString();
                    },
                    c.member);
    return parts.join(QLatin1Char('|'));
}
QString Values_Key_Text(const QStringList& keyColumns, const SqlRow& values);

// Inserts rows of three seeds into the shape's table and checks its readers: by key (each row read
// back column by column, and a missing key: readMissing()) and of many keys (two of the rows and a
// missing key, in one statement). readOne(values) reads the row of the values' key; readMany(list)
// the rows of the list's keys and a missing one, as any container of rows.
template <class Row, class ReadOne, class ReadMany, class ReadMissing>
void Check_Typed_Reader(const RowShape<Row>& shape, ReadOne readOne, ReadMany readMany,
                        ReadMissing readMissing) {
    SCOPED_TRACE(shape.table().toStdString());
    QList<SqlRow> rows;
    for (int seed : {3, 4, 5}) {
        rows << Distinct_Row_Values(shape.table(), seed);
        Insert_Sql_Row(shape.table(), rows.last());
    }
    for (const SqlRow& values : rows) {
        const std::optional<Row> row = readOne(values);
        ASSERT_TRUE(row.has_value());
        Expect_Row_Columns(shape, *row, values);
    }
    EXPECT_FALSE(readMissing().has_value());

    const qint64 before = TQZRZQQuery::statementCount();
    const auto many = readMany(QList<SqlRow>{rows[2], rows[0]});
    EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1);
    ASSERT_EQ(qsizetype(many.size()), 2);
    for (const SqlRow& values : {rows[2], rows[0]}) {
        const QString key = Values_Key_Text(shape.keyColumns(), values);
        bool found = false;
        for (const Row& row : many)
            if (Row_Key_Text(shape, row) == key) {
                found = true;
                Expect_Row_Columns(shape, row, values);
            }
        EXPECT_TRUE(found) << key.toStdString();
    }
}

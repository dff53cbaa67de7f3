#pragma once
// Typed rows of the shared tables. A table's owner describes once which column fills which member of
// its row struct (a RowShape); from that one description come the column list a join selects under an
// alias, the builder that fills the struct from any query carrying those columns, and the readers by
// key and by many keys in one statement. So a statement that reads a docket with its account, item
// and truck still builds each row in the one place that knows its columns.
//
// The builder finds its fields' positions once per query, not once per row; a column the query lacks
// is a DbError(NoSuchField) at construction, not a silent zero.

#include "core/db/db_query.h"
#include "core/types/datetime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

template <class Row>
using RowMember =
    std::variant<int Row::*, qint64 Row::*, double Row::*, QString Row::*, bool Row::*, DateTime Row::*>;

// One column of a typed row: its name in the table and the member it fills. A bool member is a "T"/"F"
// flag; a DateTime member a day number.
template <class Row> struct RowColumn {
    const char* name;
    RowMember<Row> member;
};

// The SQL pieces the readers share, kept out of the templates.
namespace typed_rows {
// "A.X as A_X, A.Y as A_Y" for an alias, "X, Y" without one.
QString columnList(const QStringList& columns, const QString& alias);
// The field name a column has in a query that selected it under the alias.
QString fieldName(const QString& column, const QString& alias);
// Opens "select <columns> from <table> where <key is one of keys>" on the database, keys bound,
// ordered by the key, and hands each opened query to eachBatch. A statement takes at most a few
// hundred keys; more go in further statements. No keys: no statement.
void forEachKeyBatch(const QString& table, const QStringList& keyColumns, const QStringList& columns,
                     const QList<QVariantList>& keys, int dbNumber,
                     const std::function<void(TQZRZQQuery&)>& eachBatch);
} // namespace typed_rows

template <class Row> class RowShape {
public:
    RowShape(QString table, QStringList keyColumns, std::vector<RowColumn<Row>> columns)
        : m_table(std::move(table)), m_key(std::move(keyColumns)), m_columns(std::move(columns)) {
        for (const RowColumn<Row>& c : m_columns)
            m_names << QString::fromLatin1(c.name);
    }

    const QString& table() const { return m_table; }
    const QStringList& keyColumns() const { return m_key; }
    const QStringList& columnNames() const { return m_names; }
    const std::vector<RowColumn<Row>>& columns() const { return m_columns; }

    // The select list of this row for a statement where the table has the alias: each column under
    // the name "<alias>_<column>", which the builder of the same alias reads back.
    QString columnList(const QString& alias = {}) const { return typed_rows::columnList(m_names, alias); }

    // The row of the key (the key columns' values in order); nothing when no row has it.
    std::optional<Row> read(const QVariantList& key, int dbNumber = 0) const {
        std::optional<Row> found;
        readMany({key}, dbNumber, [&](Row&& row) { found = std::move(row); });
        return found;
    }

    // The rows of many keys, read in one statement (per few hundred keys), in key order; a key no row
    // has is left out. Repeated keys are read once.
    template <class F> void readMany(const QList<QVariantList>& keys, int dbNumber, F&& each) const;
    std::vector<Row> readRows(const QList<QVariantList>& keys, int dbNumber = 0) const {
        std::vector<Row> rows;
        readMany(keys, dbNumber, [&](Row&& row) { rows.push_back(std::move(row)); });
        return rows;
    }
    // For a one-column key: the rows of the keys by the key member's value as stored.
    template <class Key>
    QHash<Key, Row> readKeyed(const QList<Key>& keys, Key Row::*keyMember, int dbNumber = 0) const {
        QList<QVariantList> list;
        list.reserve(keys.size());
        for (const Key& k : keys)
            list.append(QVariantList{QVariant::fromValue(k)});
        QHash<Key, Row> rows;
        readMany(list, dbNumber, [&](Row&& row) {
            const Key k = row.*keyMember;
            rows.insert(k, std::move(row));
        });
        return rows;
    }

    // For a key of two integer columns: the rows of the keys by (first, second).
    QHash<std::pair<int, int>, Row> readPairKeyed(const QList<std::pair<int, int>>& keys, int Row::*first,
                                                  int Row::*second, int dbNumber = 0) const {
        QList<QVariantList> list;
        list.reserve(keys.size());
        for (const auto& [a, b] : keys)
            list.append(QVariantList{a, b});
        QHash<std::pair<int, int>, Row> rows;
        readMany(list, dbNumber, [&](Row&& row) {
            const std::pair<int, int> key(row.*first, row.*second);
            rows.insert(key, std::move(row));
        });
        return rows;
    }

private:
    QString m_table;
    QStringList m_key;
    std::vector<RowColumn<Row>> m_columns;
    QStringList m_names;
};

// Sets the members a column fills to a number just written to it, as a read of the row would give it
// back: an integer into an integer member, a number into a number or time member (a time as its day
// number). A column no member has changes nothing. False, with the row unchanged, when a member of the
// column takes values of another kind.
template <class Row>
bool Set_Row_Column(const RowShape<Row>& shape, Row& row, const QString& column, const QVariant& value) {
    const bool integral = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
    const bool number = integral || value.typeId() == QMetaType::Double;
    std::vector<const RowColumn<Row>*> found;
    for (const RowColumn<Row>& c : shape.columns())
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            found.push_back(&c);
    for (const RowColumn<Row>* c : found) {
        const bool fits = std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                    return integral;
                else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, DateTime>)
                    return number;
                else
                    return false;
            },
            c->member);
        if (!fits)
            return false;
    }
    for (const RowColumn<Row>* c : found)
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<T, int>)
                    row.*member = int(value.toLongLong());
                else if constexpr (std::is_same_v<T, qint64>)
                    row.*member = value.toLongLong();
                else if constexpr (std::is_same_v<T, double>)
                    row.*member = value.toDouble();
                else if constexpr (std::is_same_v<T, DateTime>)
                    row.*member = DateTime(value.toDouble());
            },
            c->member);
    return true;
}

// Fills rows from the current row of a query that selected a shape's columns (under an alias or not).
template <class Row> class RowBuilder {
public:
    RowBuilder(const RowShape<Row>& shape, TQZRZQQuery& q, const QString& alias = {})
        : m_shape(shape), m_q(q) {
        m_index.reserve(shape.columns().size());
        for (const QString& name : shape.columnNames())
            m_index.push_back(q.FieldByName(typed_rows::fieldName(name, alias)).index());
    }

    Row build() const {
        Row row;
        fill(row);
        return row;
    }

    void fill(Row& row) const {
        const auto& cols = m_shape.columns();
        for (size_t i = 0; i < cols.size(); ++i) {
            const TField f = m_q.Fields(m_index[i]);
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<T, int>)
                        row.*member = int(f.AsInteger());
                    else if constexpr (std::is_same_v<T, qint64>)
                        row.*member = f.AsInteger();
                    else if constexpr (std::is_same_v<T, double>)
                        row.*member = f.AsFloat();
                    else if constexpr (std::is_same_v<T, QString>)
                        row.*member = f.AsString();
                    else if constexpr (std::is_same_v<T, bool>)
                        row.*member = f.AsBoolean();
                    else
                        row.*member = f.AsDateTime();
                },
                cols[i].member);
        }
    }

private:
    const RowShape<Row>& m_shape;
    TQZRZQQuery& m_q;
    std::vector<int> m_index;
};

template <class Row>
template <class F>
void RowShape<Row>::readMany(const QList<QVariantList>& keys, int dbNumber, F&& each) const {
    typed_rows::forEachKeyBatch(m_table, m_key, m_names, keys, dbNumber, [&](TQZRZQQuery& q) {
        const RowBuilder<Row> builder(*this, q);
        for (q.First(); !q.Eof(); q.Next())
            each(builder.build());
    });
}

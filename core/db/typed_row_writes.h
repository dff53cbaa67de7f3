#pragma once
// Writing a typed row through the shape that reads it, so an owner's writer and its readers name each
// column once: a member lands in the column its readers fill it from. A bool member is written "T"/"F",
// a DateTime its day number rounded to the millisecond; lengths are checked as Insert_Sql_Row checks
// them.

#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"
#include "core/db/typed_rows.h"

#include <algorithm>
#include <initializer_list>

// One member of the row as its column's value.
template <class Row> QVariant Typed_Column_Value(const RowColumn<Row>& c, const Row& row) {
    QVariant v;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(row.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                v = (row.*member) ? QStringLiteral("T") : QStringLiteral("F");
            else if constexpr (std::is_same_v<T, DateTime>)
                v = (row.*member).roundedToMSec().days();
            else
                v = QVariant::fromValue(row.*member);
        },
        c.member);
    return v;
}

// The row's values as its table's columns, in the shape's order.
template <class Row> SqlRow Typed_Row_Values(const RowShape<Row>& shape, const Row& row) {
    SqlRow values;
    values.reserve(qsizetype(shape.columns().size()));
    for (const RowColumn<Row>& c : shape.columns())
        values.append({QString::fromLatin1(c.name), Typed_Column_Value(c, row)});
    return values;
}

// The row's values of the named columns only, in the names' order: a write that sets part of a row
// and leaves the other columns as they are (or unset). A name the shape lacks is a logic error.
template <class Row>
SqlRow Typed_Row_Values(const RowShape<Row>& shape, const Row& row,
                        std::initializer_list<const char*> names) {
    SqlRow values;
    values.reserve(qsizetype(names.size()));
    for (const char* name : names) {
        const auto& columns = shape.columns();
        const auto c = std::find_if(columns.begin(), columns.end(),
                                    [name](const RowColumn<Row>& rc) { return qstrcmp(rc.name, name) == 0; });
        Q_ASSERT_X(c != columns.end(), "Typed_Row_Values", name);
        values.append({QString::fromLatin1(name), Typed_Column_Value(*c, row)});
    }
    return values;
}

// The row's values of the given members only, in the list's order: a write that sets part of a row,
// its columns named by member (a column read into two members is written from the one listed). A
// member the shape lacks is a logic error.
template <class Row>
SqlRow Typed_Member_Values(const RowShape<Row>& shape, const Row& row,
                           const std::vector<RowMember<Row>>& members) {
    SqlRow values;
    values.reserve(qsizetype(members.size()));
    const auto& columns = shape.columns();
    for (const RowMember<Row>& m : members) {
        const auto c = std::find_if(columns.begin(), columns.end(),
                                    [&m](const RowColumn<Row>& rc) { return rc.member == m; });
        Q_ASSERT_X(c != columns.end(), "Typed_Member_Values", shape.table().toLatin1().constData());
        if (c != columns.end())
            values.append({QString::fromLatin1(c->name), Typed_Column_Value(*c, row)});
    }
    return values;
}

// The members of the lists one after the other: a writer's column set made of named parts.
template <class Row>
std::vector<RowMember<Row>> Joined_Members(std::initializer_list<const std::vector<RowMember<Row>>*> lists) {
    std::vector<RowMember<Row>> all;
    for (const auto* list : lists)
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Inserts the row into the shape's table; database errors reach the caller.
template <class Row> void Insert_Typed_Row(const RowShape<Row>& shape, const Row& row) {
    Insert_Sql_Row(shape.table(), Typed_Row_Values(shape, row));
}

// Inserts rows of one shape as Insert_Typed_Row inserts each, through one statement whose columns are
// looked up once (a document's lines); database errors reach the caller.
template <class Row, class Rows> void Insert_Typed_Rows(const RowShape<Row>& shape, const Rows& rows) {
    if (rows.isEmpty())
        return;
    QStringList columns;
    for (const RowColumn<Row>& c : shape.columns())
        columns << QString::fromLatin1(c.name);
    Sql_Row_Inserter insert(shape.table(), columns);
    QVariantList values;
    for (const Row& row : rows) {
        values.clear();
        for (const RowColumn<Row>& c : shape.columns())
            values << Typed_Column_Value(c, row);
        insert.insert(values);
    }
}

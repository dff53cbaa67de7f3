/*
 * Checks a value against its catalogue column before it is written, and tells a form why a typed
 * entry would be refused. The overload that takes names looks the column up and hands over to the
 * one that takes a definition, which returns the value to write or throws DbError. The entry check
 * runs the same path and turns the exception into a text, with rules of its own for dates and for
 * a given minimum.
 */
#include "core/db/column_check.h"

#include "core/db/db.h"
#include "core/db/schema_def.h"
#include "core/types/field_input.h"

#include <cmath>

namespace {
[[noreturn]] void refuse(const QString& message) {
    throw DbError(DbError::Kind::General, message);
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

// What a whole-number column holds. A whole double is exact up to 2^53; beyond that a typed number is
// not a count or a code.
NumberRange wholeRange(ColType type) {
    return type == ColType::Int ? NumberRange{-2147483648.0, 2147483647.0, true}
                                : NumberRange{-9007199254740992.0, 9007199254740992.0, true};
}

bool isWhole(ColType type) {
    return type == ColType::Int || type == ColType::BigInt || type == ColType::Serial;
}
} // namespace

QVariant Checked_Column_Value(const QString& table, const QString& column, const QVariant& value) {
    if (value.isNull())
        return value;
    const TableDef* def = Find_Table_Def(table);
    return Checked_Column_Value(def ? def->column(column) : nullptr, column, value);
}

QVariant Checked_Column_Value(const ColumnDef* col, const QString& column, const QVariant& value) {
    if (value.isNull())
        return value;
    // Named by the column: translating here would teach the dictionary every column of every write.
    const QString& field = column;
    // Without a definition there is no type or width to hold the value to, so a text is only
    // searched for a NUL; the width 0 sets no limit.
    if (!col) {
        if (isText(value) && value.toString().contains(QChar(0)))
            refuse(Field_Text_Error(field, value.toString(), 0));
        return value;
    }
    // Each type outside these four counts as a number, DateTime included, so a text of spaces
    // becomes null instead of failing to parse.
    const bool number = col->type != ColType::Varchar && col->type != ColType::Flag &&
                        col->type != ColType::Text && col->type != ColType::Blob;
    // A number field left blank holds no number.
    if (number && isText(value) && value.toString().trimmed().isEmpty())
        return QVariant();
    QString error;
    switch (col->type) {
    case ColType::Int:
    case ColType::BigInt:
    case ColType::Serial: {
        const NumberRange range = wholeRange(col->type);
        if (isText(value)) {
            const auto v = Field_Number_Value(field, value.toString(), range, &error);
            if (!v)
                refuse(error);
            return QVariant(qint64(*v));
        }
        if (value.typeId() == QMetaType::Double) {
            // The copy drops the whole-number demand for a double but keeps the limits: in an Int
            // column 2.5 passes unchanged and 3000000000.0 is refused.
            NumberRange any = range;
            any.whole = false; // the database keeps its own rule for a fraction
            if (const QString e = Field_Number_Error(field, value.toDouble(), any); !e.isEmpty())
                refuse(e);
        } else if (col->type == ColType::Int && value.canConvert<qint64>()) {
            const qint64 v = value.toLongLong();
            // Only Int narrows an integer value: 2147483648 is refused here, while a BigInt or
            // Serial column takes an integer value without a range test.
            if (v < qint64(range.min) || v > qint64(range.max))
                refuse(Field_Number_Error(field, double(v), range));
        }
        return value;
    }
    case ColType::Real:
    case ColType::DateTime: {
        // The bounds are the largest finite doubles, so an infinity lies outside them.
        const NumberRange range{-1.7976931348623157e308, 1.7976931348623157e308, false};
        if (isText(value)) {
            const auto v = Field_Number_Value(field, value.toString(), range, &error);
            if (!v)
                refuse(error);
            return QVariant(*v);
        }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            if (const QString e = Field_Number_Error(field, value.toDouble(), range); !e.isEmpty())
                refuse(e);
        return value;
    }
    case ColType::Varchar:
    case ColType::Flag:
    case ColType::Text:
        if (isText(value))
            if (const QString e =
                    Field_Text_Error(field, value.toString(), col->type == ColType::Text ? 0 : col->length);
                !e.isEmpty())
                refuse(e);
        return value;
    case ColType::Blob:
        return value;
    }
    return value;
}

QString Column_Entry_Error(const QString& table, const QString& column, const QString& label,
                           const QString& text, std::optional<double> minimum) {
    const TableDef* def = Find_Table_Def(table);
    const ColumnDef* col = def ? def->column(column) : nullptr;
    // A day-number column shows a formatted date, not the number it stores: its own control converts.
    if (!col || col->type == ColType::DateTime)
        return {};
    // A code that must be above a bound says so, with the range the field takes.
    if (minimum && isWhole(col->type) && !text.trimmed().isEmpty()) {
        // The minimum can only tighten the type's range. With a minimum of 1 on an Int column the
        // range is 1 to 2147483647, so 0 gives an error text; the parsed number itself is not
        // needed.
        NumberRange range = wholeRange(col->type);
        range.min = std::max(range.min, *minimum);
        QString error;
        Field_Number_Value(label, text, range, &error);
        return error;
    }
    try {
        // The label stands in for the column name in the message. A blank entry for a number
        // passes, as it would be written as null.
        Checked_Column_Value(col, label, text);
    } catch (const DbError& e) {
        return e.text();
    }
    return {};
}

int Column_Text_Width(const QString& table, const QString& column) {
    const TableDef* def = Find_Table_Def(table);
    const ColumnDef* col = def ? def->column(column) : nullptr;
    if (!col || (col->type != ColType::Varchar && col->type != ColType::Flag))
        return 0;
    return col->length;
}

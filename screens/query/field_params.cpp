/*
 * Turns a comma list of items into parameter values read from a dataset's current row. itemParams
 * splits the list and sends each item to the reader for macros, bracketed literals or field names.
 * A raw switch travels along and decides between text prepared for SQL and plain values for
 * calculations; the two public functions differ in that switch and in the extra element of the raw
 * form.
 */
#include "screens/query/field_params.h"

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "core/runtime/text_clean.h"
#include "screens/query/screen_registry.h"

namespace {
// The field an item names: the registered calculated column of the table when there is one.
TField itemField(const QString& name, int tableId, TQZRZQQuery& dataSet) {
    const QString calc = Get_Calc_Fld_Name(tableId, name);
    return dataSet.FieldByName(calc.isEmpty() ? name : calc);
}

// The field's type; a text column that holds a number (SQLite types some numeric columns by a name
// the driver does not know) goes by its value.
FieldType typeOf(const TField& f, TQZRZQQuery& dataSet) {
    const FieldType declared = dataSet.fieldDefs()[size_t(f.index())].type;
    if (declared != FieldType::String)
        return declared;
    // Looks at the value of the current row, so the type found for such a column can differ from
    // row to row.
    const int id = f.Value().metaType().id();
    if (id == QMetaType::Double || id == QMetaType::Float)
        return FieldType::Float;
    if (id == QMetaType::LongLong || id == QMetaType::Int)
        return FieldType::Integer;
    return declared;
}

QVariant fieldParam(const TField& f, TQZRZQQuery& dataSet, bool raw) {
    switch (typeOf(f, dataSet)) {
    case FieldType::String:
        return raw ? f.AsString() : QStringLiteral("\"") + f.AsString();
    case FieldType::Integer:
        return QString::number(f.AsInteger());
    case FieldType::Float:
        return Sql_Float(0, f.AsFloat());
    case FieldType::DateTime:
        // Seventeen significant digits are enough to read the same double back, so the time of day
        // is not rounded away.
        return raw ? QString::number(f.AsFloat(), 'g', 17) : Sql_Date(0, f.AsDateTime());
    default:
        return QVariant();
    }
}

QVariant literalParam(const QString& item, bool raw) {
    // Drops the first and the last character, taken to be the brackets.
    const QString inner = item.mid(1, item.size() - 2);
    if (raw) {
        bool ok = false;
        const qint64 n = inner.trimmed().toLongLong(&ok);
        // In raw form "[007]" becomes "7", while "[abc]" stays "abc".
        if (ok)
            return QString::number(n);
    }
    return inner;
}

QVariantList itemParams(const QString& items, int tableId, TQZRZQQuery& dataSet, bool raw) {
    QVariantList pieces;
    Split_To_Var_Array(items, QLatin1Char(','), pieces);
    QVariantList values;
    for (const QVariant& piece : pieces) {
        const QString item = raw ? piece.toString() : piece.toString().trimmed();
        // Must be tested before the plain bracket, since a macro starts with "[" as well.
        if (item.startsWith(QLatin1String("[%")))
            values << Expand_Sql_Macros(item);
        else if (item.startsWith(QLatin1Char('[')))
            values << literalParam(item, raw);
        else
            values << fieldParam(itemField(item, tableId, dataSet), dataSet, raw);
    }
    return values;
}
} // namespace

void Fields_To_Params(const QString& items, int tableId, TQZRZQQuery& dataSet, QVariantList& values) {
    values = itemParams(items, tableId, dataSet, false);
}

void Fields_To_Params_N(const QString& items, int tableId, TQZRZQQuery& dataSet, QVariantList& values,
                        int& count) {
    values = itemParams(items, tableId, dataSet, true);
    // Counted before the unassigned element is added, so count is the number of real items.
    count = int(values.size());
    values << QVariant();
}

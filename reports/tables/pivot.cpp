/*
 * Reads a query into memory and groups its rows into a cross table with cells, counts and totals.
 * Read_Pivot_Data copies the data fields and decides which are numeric; Build_Pivot then works on
 * that copy alone, so one reading can serve several layouts. Building takes two passes over the
 * rows: the first collects and sorts the distinct row and column keys, the second adds each row to
 * its cell.
 */
#include "reports/tables/pivot.h"

#include "core/db/db_query.h"

#include <QMap>

#include <algorithm>

// Case is ignored, and of two fields with the same name the first is found.
int PivotData::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// numeric runs parallel to fields, so both lists must be extended together.
QStringList PivotData::numericFields() const {
    QStringList out;
    for (int i = 0; i < fields.size(); ++i)
        if (numeric.at(i))
            out << fields.at(i);
    return out;
}

PivotData Read_Pivot_Data(TQZRZQQuery& query) {
    PivotData d;
    // Holds the query positions of the fields kept. If field 1 of three is no data field, columns
    // is 0 and 2, and element 1 of a stored row is query field 2.
    QList<int> columns;
    const auto& defs = query.fieldDefs();
    for (int i = 0; i < int(defs.size()); ++i)
        if (defs[size_t(i)].kind == FieldKind::Data) {
            columns << i;
            d.fields << defs[size_t(i)].name;
            d.numeric << (defs[size_t(i)].type == FieldType::Integer ||
                          defs[size_t(i)].type == FieldType::Float);
        }
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c : columns)
            row << query.value(c);
        d.rows.push_back(std::move(row));
    }
    // A column the driver does not type (an expression, a SQLite column) is numeric when every value
    // it holds came back as a number.
    for (int c = 0; c < d.fields.size(); ++c) {
        if (d.numeric[c])
            continue;
        // A column without rows or with nulls only is not numeric: any stays false. Text such as
        // "12" does not count as a number here, and one such value ends the scan.
        bool any = false, numbers = true;
        for (const QVariantList& row : d.rows) {
            const QVariant& v = row.at(c);
            if (v.isNull())
                continue;
            any = true;
            const int t = v.typeId();
            if (t != QMetaType::Int && t != QMetaType::LongLong && t != QMetaType::Double &&
                t != QMetaType::UInt && t != QMetaType::ULongLong) {
                numbers = false;
                break;
            }
        }
        d.numeric[c] = any && numbers;
    }
    return d;
}

namespace {

QList<int> indexesOf(const PivotData& data, const QStringList& names) {
    QList<int> out;
    for (const QString& n : names) {
        // Unknown names are dropped silently; the rest keep the order asked for, which becomes the
        // order of the key's parts and so of the sorting.
        const int i = data.fieldIndex(n);
        if (i >= 0)
            out << i;
    }
    return out;
}

// Null and blank values give the same empty part, and outer spaces are removed, so "A " and "A"
// share a group.
QStringList keyOf(const QVariantList& row, const QList<int>& columns) {
    QStringList key;
    for (int c : columns)
        key << (row.at(c).isNull() ? QString() : row.at(c).toString().trimmed());
    return key;
}

// Takes the key by value, so the caller's spelling stays intact for display.
QStringList folded(QStringList key) {
    for (QString& part : key)
        part = part.toUpper();
    return key;
}

// Sorted keys by position; a key of numbers sorts as numbers, so 10 follows 9.
bool keyLess(const QStringList& a, const QStringList& b) {
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        bool na = false, nb = false;
        const double da = a.at(i).toDouble(&na), db = b.at(i).toDouble(&nb);
        if (na && nb) {
            // Equal numbers leave the decision to the next part of the key.
            if (da != db)
                return da < db;
            continue;
        }
        const int c = a.at(i).compare(b.at(i), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    return a.size() < b.size();
}

} // namespace

// With Sum, the rows North 5, north 7 and South 2 give the row keys North and South, the cells 12
// and 2, the counts 2 and 1 and the total 14. Without column fields each row has the same empty
// column key, so there is one column.
PivotTable Build_Pivot(const PivotData& data, const QStringList& rowFields, const QStringList& colFields,
                       const QString& valueField, PivotMeasure measure) {
    const QList<int> rowCols = indexesOf(data, rowFields);
    const QList<int> colCols = indexesOf(data, colFields);
    const int valueCol = data.fieldIndex(valueField);

    // Texts group without case, as the database compares them; a group shows its first spelling.
    PivotTable t;
    QMap<QStringList, QStringList> rowSeen, colSeen;
    for (const QVariantList& row : data.rows) {
        const QStringList rk = keyOf(row, rowCols), ck = keyOf(row, colCols);
        if (!rowSeen.contains(folded(rk))) {
            rowSeen.insert(folded(rk), rk);
            t.rowKeys << rk;
        }
        if (!colSeen.contains(folded(ck))) {
            colSeen.insert(folded(ck), ck);
            t.colKeys << ck;
        }
    }
    std::sort(t.rowKeys.begin(), t.rowKeys.end(), keyLess);
    std::sort(t.colKeys.begin(), t.colKeys.end(), keyLess);
    // Reached with no keys only when there are no data rows; the single empty key then gives a
    // table of one zero cell.
    if (t.rowKeys.isEmpty())
        t.rowKeys << QStringList();
    if (t.colKeys.isEmpty())
        t.colKeys << QStringList();

    // Positions are taken after the sort; taken earlier, they would point at the wrong cells.
    QMap<QStringList, int> rowAt, colAt;
    for (int i = 0; i < t.rowKeys.size(); ++i)
        rowAt.insert(folded(t.rowKeys.at(i)), i);
    for (int i = 0; i < t.colKeys.size(); ++i)
        colAt.insert(folded(t.colKeys.at(i)), i);

    t.cells.assign(size_t(t.rowKeys.size()), std::vector<double>(size_t(t.colKeys.size()), 0.0));
    t.counts.assign(size_t(t.rowKeys.size()), std::vector<int>(size_t(t.colKeys.size()), 0));
    t.rowTotals.assign(size_t(t.rowKeys.size()), 0.0);
    t.colTotals.assign(size_t(t.colKeys.size()), 0.0);
    for (const QVariantList& row : data.rows) {
        // The keys must be built exactly as in the first pass. A key missing from the map would
        // give position 0 and add to the first row or column without notice.
        const size_t r = size_t(rowAt.value(folded(keyOf(row, rowCols))));
        const size_t c = size_t(colAt.value(folded(keyOf(row, colCols))));
        // Any measure but Sum adds 1 for each row. With Sum, an unknown value field adds 0, as
        // does a null value, yet the cell's count still rises.
        double v = 1.0;
        if (measure == PivotMeasure::Sum)
            v = valueCol >= 0 ? row.at(valueCol).toDouble() : 0.0;
        t.cells[r][c] += v;
        t.counts[r][c] += 1;
        // The totals are summed from the rows along with the cell, so each data row enters each of
        // them once.
        t.rowTotals[r] += v;
        t.colTotals[c] += v;
        t.total += v;
    }
    return t;
}

#pragma once
// The pivot view's data: a query's rows read once into memory, then summed or counted by the
// columns chosen as row and column dimensions. Changing the dimensions re-groups the rows held,
// without reading the database again.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class TQZRZQQuery;

struct PivotData {
    QStringList fields;  // the query's data fields, in order
    QList<bool> numeric; // per field: integer or real, so it can be summed
    std::vector<QVariantList> rows;

    int fieldIndex(const QString& name) const;
    QStringList numericFields() const;
};

// Reads every row of the open query (from its first); calculated and lookup fields are left out.
PivotData Read_Pivot_Data(TQZRZQQuery& query);

enum class PivotMeasure { Sum, Count };

struct PivotTable {
    QList<QStringList> rowKeys; // one per row group, sorted; one empty key without row dimensions
    QList<QStringList> colKeys; // one per column group, sorted; one empty key without column dimensions
    // cells[r][c]: the measure of the rows of row group r and column group c; absent groups hold 0
    // and have no rows (see counts).
    std::vector<std::vector<double>> cells;
    std::vector<std::vector<int>> counts;
    std::vector<double> rowTotals, colTotals;
    double total = 0;
};

// Groups the rows by the row and column dimensions and sums the value field in each group (Count:
// counts the rows, the value field then unused). Unknown field names are ignored; a value that is
// not a number counts as 0 in a sum.
PivotTable Build_Pivot(const PivotData& data, const QStringList& rowFields, const QStringList& colFields,
                       const QString& valueField, PivotMeasure measure);

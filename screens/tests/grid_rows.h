#pragma once
// What a grid shows, row by row: the visible columns in their visual order, cells joined by "|".

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

inline QStringList Shown_Grid_Rows(const QTableView* grid) {
    const QAbstractItemModel* m = grid->model();
    QStringList out;
    for (int row = 0; row < m->rowCount(); ++row) {
        QStringList cells;
        for (int visual = 0; visual < m->columnCount(); ++visual) {
            const int logical = grid->horizontalHeader()->logicalIndex(visual);
            if (!grid->isColumnHidden(logical))
                cells << m->index(row, logical).data().toString().trimmed();
        }
        out << cells.join('|');
    }
    return out;
}

#include "screens/forms/grids/grid_row_link.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace {

// Puts the grid's current row on the query's record; nothing when they already agree.
void showQueryRow(QTableView* grid, QueryTableModel* model) {
    TQZRZQQuery* query = model->query();
    if (!query || !query->Active() || query->IsEmpty() || !grid->selectionModel())
        return;
    const int row = query->RecNo() - 1;
    if (row < 0 || row >= model->rowCount() || grid->currentIndex().row() == row)
        return;
    int column = 0;
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    grid->selectionModel()->setCurrentIndex(model->index(row, column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

void Link_Grid_Row(QTableView* grid) {
    auto* model = qobject_cast<QueryTableModel*>(grid->model());
    QItemSelectionModel* selection = grid->selectionModel();
    TQZRZQQuery* query = model ? model->query() : nullptr;
    if (!query || !selection)
        return;
    // The connections live with the model: a new model (the board's swap of a grid's query) drops them.
    QObject::connect(
        selection, &QItemSelectionModel::currentRowChanged, model, [model](const QModelIndex& at) {
            TQZRZQQuery* query = model->query();
            if (at.isValid() && query && query->Active() && query->state() == TQZRZQQuery::State::Browse &&
                at.row() + 1 != query->RecNo() && at.row() < query->RecordCount())
                query->setRecNo(at.row() + 1);
        });
    QObject::connect(query, &TQZRZQQuery::currentRowChanged, model,
                     [grid, model] { showQueryRow(grid, model); });
    // A reopen resets the model and leaves the grid without a current row; the query stands on its first.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, [grid, model] {
        if (grid->model() == model)
            showQueryRow(grid, model);
    });
    showQueryRow(grid, model);
}

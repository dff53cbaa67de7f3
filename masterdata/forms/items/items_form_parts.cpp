/*
 * Makes named buttons, edits and read-only grids for the item screens, and ties a grid's current
 * row to a dataset's cursor in both directions.
 */
#include "masterdata/forms/items/items_form_parts.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

QPushButton* Item_Form_Button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default otherwise, and Enter in an edit could press one.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Item_Form_Edit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

QTableView* Item_Form_Grid(QWidget* parent, const QString& name) {
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void Follow_Dataset(QTableView* grid, QueryTableModel* model, TQZRZQQuery* query) {
    // Must come before the second connect: setModel gives the grid a new selection model, and that
    // is the one to listen to.
    grid->setModel(model);
    QObject::connect(query, &TQZRZQQuery::currentRowChanged, grid, [grid, model](int row) {
        if (row >= 0 && row < model->rowCount())
            grid->setCurrentIndex(model->index(row, std::max(0, grid->currentIndex().column())));
    });
    // Rows count from 0 and RecNo from 1, so row 4 is record 5. Comparing first stops the two
    // handlers from answering each other.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [query](const QModelIndex& current) {
                         if (current.isValid() && query->RecNo() != current.row() + 1)
                             query->setRecNo(current.row() + 1);
                     });
}

/*
 * Builds small form controls and keeps a table view and its query on the same row.
 * Make_Record_Grid joins view, model and query, and Make_Column_Grid builds on it with a name and
 * chosen columns. Follow_Grid_Row carries the view's row to the query, while Reopen_On carries the
 * query's row to the view after a reload. Both convert between view rows, counted from 0, and
 * record numbers, counted from 1.
 */
#include "screens/forms/dialogs/form_parts.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <algorithm>

QPushButton* Make_Named_Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QStatusBar* Make_Status_Bar1(QWidget* parent) {
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    return bar;
}

QHBoxLayout* Button_Row(const QList<QPushButton*>& buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QTableView* Make_Record_Grid(QWidget* parent, TQZRZQQuery* query, QueryTableModel*& model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model = new QueryTableModel(query, grid);
    grid->setModel(model);
    // Has to follow setModel, which gives the view its selection model; without one
    // Follow_Grid_Row returns and nothing is linked.
    Follow_Grid_Row(grid, query, grid);
    return grid;
}

QTableView* Make_Column_Grid(QWidget* parent, TQZRZQQuery* query, const QList<GridColumn>& columns,
                             const char* name) {
    QueryTableModel* model = nullptr;
    QTableView* view = Make_Record_Grid(parent, query, model);
    view->setObjectName(QString::fromLatin1(name));
    model->setColumns(columns);
    return view;
}

void Follow_Grid_Row(QTableView* grid, TQZRZQQuery* query, QObject* context) {
    if (!grid->selectionModel())
        return;
    // The link hangs on the present selection model. Setting another model on the view brings a
    // new one, and this function must then be called again.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, context,
                     [query](const QModelIndex& current) {
                         if (current.isValid() && query->state() == TQZRZQQuery::State::Browse)
                             query->setRecNo(current.row() + 1);
                     });
}

void Reopen_On(QTableView* grid, TQZRZQQuery* query, const QString& fields, const QVariantList& values) {
    query->Close();
    query->Open();
    if (query->IsEmpty())
        return;
    // The rows may have changed with the reload, so the old place is looked up by its values, not
    // by its number.
    if (!query->Locate(fields, values))
        query->First();
    if (grid && grid->model())
        grid->setCurrentIndex(grid->model()->index(query->RecNo() - 1, 0));
}

void Arrange_Grid_Columns(QTableView* grid, QueryTableModel* model, TQZRZQQuery* query,
                          std::vector<GridPlace> shown, int columns) {
    // Stable, so fields given the same position keep the order in which the caller listed them.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const GridPlace& a, const GridPlace& b) { return a.pos < b.pos; });
    QHeaderView* header = grid->horizontalHeader();
    // Hiding every column first also marks it as not yet placed: the loop below takes a visible
    // column as a repeated field and skips it.
    for (int i = 0; i < model->columnCount(); ++i)
        grid->setColumnHidden(i, true);
    int visual = 0;
    for (const GridPlace& s : shown) {
        const int logical = query->fieldIndex(s.field);
        if (logical < 0 || s.pos < 1 || s.pos > columns || !grid->isColumnHidden(logical))
            continue;
        grid->setColumnHidden(logical, false);
        model->setHeaderData(logical, Qt::Horizontal, s.title);
        if (s.width > 0)
            grid->setColumnWidth(logical, s.width);
        // visual counts only the columns placed, so gaps close up: positions 1, 3 and 7 land at 0,
        // 1 and 2. The visual index is asked for anew each time because every move shifts other
        // sections.
        header->moveSection(header->visualIndex(logical), visual++);
    }
}

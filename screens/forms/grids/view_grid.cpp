/*
 * Builds and rebuilds the grids of the view forms, ties Print and QBF buttons to a grid's query,
 * and fits column widths to shares of the grid. A rebuild first releases the old model and query,
 * then makes a fresh pair, has the grid built on them and ties the current row to the query. The
 * buttons hold plain pointers to that query, so they have to be bound again after a rebuild. The
 * column fitting stands apart from this: a helper object owned by the grid watches resizes and
 * model changes and sets the widths anew.
 */
#include "screens/forms/grids/view_grid.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/translate.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

bool Rebuild_View_Grid(QTableView* grid, QWidget* page, QWidget*& bottom, const QString& bottomName,
                       std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model, QObject* modelOwner,
                       int table, QVariantList values, const QString& description, const QString& extraText,
                       const QString& statement) {
    Release_View_Grid(query, model);
    query = std::make_unique<TQZRZQQuery>();
    // With a given statement the text is set before the build, and this flag is passed along with
    // it; an empty statement leaves the new query without text at this point.
    const bool keepSql = !statement.isEmpty();
    if (keepSql)
        query->setSqlText(statement);
    if (!bottomName.isEmpty()) {
        auto* layout = static_cast<QBoxLayout*>(page->layout());
        // The old panel's place has to be read before it is deleted. Without an old panel the
        // index is -1, and insertWidget then appends at the end.
        const int at = bottom ? layout->indexOf(bottom) : -1;
        delete bottom;
        bottom = new QWidget(page);
        bottom->setObjectName(bottomName);
        layout->insertWidget(at, bottom);
    }
    model = new QueryTableModel(query.get(), modelOwner);
    const bool built = Build_GrID_Sql_API(grid, page, bottom, true, false, description, extraText, values,
                                          table, keepSql, model, query.get());
    Follow_Grid_Row(grid, query.get(), model);
    return built;
}

// The query object itself stays with the caller, closed but not freed; a null model or query is
// accepted, so the first build can go through here too.
void Release_View_Grid(std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model) {
    delete model;
    model = nullptr;
    if (query)
        Close_Tbl_Qry(*query);
}

void Make_Print_Qbf(QWidget* parent, Txqprint*& print, TXQQBF*& qbf, const QString& printName,
                    const QString& qbfName) {
    print = new Txqprint(parent);
    print->setObjectName(printName);
    print->setText(Translate_Word(QStringLiteral("Print")));
    qbf = new TXQQBF(parent);
    qbf->setObjectName(qbfName);
    qbf->setText(QStringLiteral("QBF"));
}

// Both buttons get the same query, type and number. The query pointer is not owned, so it must
// outlive its use by the buttons.
void Bind_Print_Qbf(Txqprint* print, TXQQBF* qbf, TQZRZQQuery* query, const char* type, int obj) {
    print->XQ_REP_QRY = query;
    print->XQ_REP_TYPE = QLatin1String(type);
    print->XQ_REP_OBJ_NO = obj;
    qbf->XQ_QBF_QRY = query;
    qbf->XQ_QBF_TYPE = QLatin1String(type);
    qbf->XQ_QBF_OBJ_NO = obj;
}

QTableWidget* Make_List_Grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    QStringList translated;
    for (const QString& t : titles)
        translated << Translate_Word(t);
    g->setHorizontalHeaderLabels(translated);
    return g;
}

namespace {

// The widths of the shared columns: share x k, or what the column needs when that is more, with k
// chosen so that they fill the width (a few rounds: each fixes the columns whose need exceeds their
// share).
QList<int> sharedWidths(const QList<double>& shares, const QList<int>& needs, int width) {
    // Example: shares 1, 1, 2, needs 50, 10, 10 and width 100. First k is 100 / 4 = 25, so column
    // 0 would get 25, less than 50, and is fixed at its need. Then k is 50 / 3 = 16.7, the others
    // fit, and the widths are 50, 17 and 33.
    QList<bool> atNeed(shares.size(), false);
    double k = 0;
    // Each round that goes on has fixed at least one more column, so one round more than there are
    // columns is enough to settle.
    for (int round = 0; round <= shares.size(); ++round) {
        double free = width, shared = 0;
        for (int c = 0; c < shares.size(); ++c) {
            if (atNeed[c])
                free -= needs[c];
            else
                shared += shares[c];
        }
        // With no room left, or no column still sharing, k is 0; the division by zero is avoided
        // and columns fall back to their needs.
        k = shared > 0 ? std::max(free, 0.0) / shared : 0;
        bool changed = false;
        for (int c = 0; c < shares.size(); ++c)
            if (!atNeed[c] && shares[c] * k < needs[c])
                atNeed[c] = changed = true;
        if (!changed)
            break;
    }
    QList<int> widths;
    for (int c = 0; c < shares.size(); ++c)
        widths << (atNeed[c] ? needs[c] : std::max(needs[c], int(std::lround(shares[c] * k))));
    return widths;
}

class ColumnShares : public QObject {
public:
    ColumnShares(QTableView* grid, QList<double> shares)
        : QObject(grid), m_grid(grid), m_shares(std::move(shares)) {
        // The viewport is watched rather than the grid, because the widths are worked out from the
        // viewport's width.
        grid->viewport()->installEventFilter(this);
    }
    void fit() {
        if (!m_grid->model())
            return;
        QList<int> columns, needs;
        QList<double> shares;
        int free = m_grid->viewport()->width();
        for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            // A column beyond the end of the list reads as share 0, so a short list is allowed.
            if (m_shares.value(c) <= 0) {
                free -= m_grid->columnWidth(c); // a column of its own width
                continue;
            }
            columns << c;
            shares << m_shares[c];
            // The cast reaches the public sizeHintForColumn of the base class; QTableView declares
            // its own as protected.
            needs << std::max(m_grid->horizontalHeader()->sectionSizeHint(c),
                              static_cast<QAbstractItemView*>(m_grid)->sizeHintForColumn(c));
        }
        const QList<int> widths = sharedWidths(shares, needs, free);
        for (int i = 0; i < columns.size(); ++i)
            m_grid->setColumnWidth(columns[i], widths[i]);
    }

    // Rows filled in one by one are measured once, when the filling is done.
    void fitLater() {
        if (m_pending)
            return;
        // One queued call serves any number of changes made before the event loop runs again, so
        // filling 500 rows measures the columns once.
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                fit();
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_grid;
    QList<double> m_shares;
    bool m_pending = false;
};

} // namespace

void Keep_Column_Shares(QTableView* grid, const QList<double>& shares) {
    // The grid is the keeper's parent, so the keeper lives as long as the grid and needs no other
    // owner.
    auto* keeper = new ColumnShares(grid, shares);
    // Rows put in later may need more room than the empty list did.
    if (QAbstractItemModel* model = grid->model()) {
        // The connections go to the model the grid has now, so the model must be set before this
        // call for row changes to refit the columns.
        const auto later = [keeper] { keeper->fitLater(); };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, keeper, later);
        QObject::connect(model, &QAbstractItemModel::dataChanged, keeper, later);
        QObject::connect(model, &QAbstractItemModel::modelReset, keeper, later);
    }
    keeper->fit();
}

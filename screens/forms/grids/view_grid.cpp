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
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTableWidget>

bool Rebuild_View_Grid(QTableView* grid, QWidget* page, QWidget*& bottom, const QString& bottomName,
                       std::unique_ptr<TQZRZQQuery>& query, QueryTableModel*& model, QObject* modelOwner,
                       int table, QVariantList values, const QString& description, const QString& extraText,
                       const QString& statement) {
    Release_View_Grid(query, model);
    query = std::make_unique<TQZRZQQuery>();
    const bool keepSql = !statement.isEmpty();
    if (keepSql)
        query->setSqlText(statement);
    if (!bottomName.isEmpty()) {
        auto* layout = static_cast<QBoxLayout*>(page->layout());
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

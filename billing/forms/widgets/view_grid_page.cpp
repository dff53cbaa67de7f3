#include "billing/forms/widgets/view_grid_page.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/translate.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kParams = 12;
} // namespace

void Make_View_Grid_Page(QTabWidget* tabs, ViewGridPage& p, const char* name, const char* caption) {
    const QString suffix = QLatin1String(name).mid(3);
    p.page = new QWidget(tabs);
    p.page->setObjectName(QLatin1String(name));
    p.grid = new QTableView(p.page);
    p.grid->setObjectName(QStringLiteral("Dbg_") + suffix);
    p.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.bottom = new QWidget(p.page);
    p.buttons = new QWidget(p.page);
    auto* bl = new QHBoxLayout(p.buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    p.print = new Txqprint(p.buttons);
    p.print->setObjectName(QStringLiteral("Print_") + suffix);
    p.print->setText(Translate_Word(QStringLiteral("Print")));
    p.qbf = new TXQQBF(p.buttons);
    p.qbf->setObjectName(QStringLiteral("Qbf_") + suffix);
    p.qbf->setText(QStringLiteral("QBF"));
    bl->addWidget(p.print);
    bl->addWidget(p.qbf);
    auto* l = new QVBoxLayout(p.page);
    l->addWidget(p.grid, 1);
    l->addWidget(p.bottom);
    l->addWidget(p.buttons);
    tabs->addTab(p.page, Translate_Word(QLatin1String(caption)));
}

bool Rebuild_View_Grid_Page(ViewGridPage& p, QObject* modelOwner, int table, const QVariantList& elements,
                            const QString& description, const QString& statement, const QString& condition) {
    Release_View_Grid_Page(p);
    p.query = std::make_unique<TQZRZQQuery>();
    const bool keepSql = !statement.isEmpty();
    if (keepSql)
        p.query->setSqlText(statement);
    auto* layout = static_cast<QVBoxLayout*>(p.page->layout());
    const int at = layout->indexOf(p.bottom);
    delete p.bottom;
    p.bottom = new QWidget(p.page);
    p.bottom->setObjectName(QStringLiteral("Pn_Bottom_") + p.page->objectName().mid(3));
    layout->insertWidget(at, p.bottom);
    p.model = new QueryTableModel(p.query.get(), modelOwner);
    p.table = table;
    QVariantList values;
    for (int i = 0; i < kParams; ++i)
        values << (i >= 1 && i <= elements.size() ? elements[i - 1] : QVariant(QString()));
    const bool built = Build_GrID_Sql_API(p.grid, p.page, p.bottom, true, false, description, condition,
                                          values, table, keepSql, p.model, p.query.get());
    TQZRZQQuery* q = p.query.get();
    p.print->XQ_REP_QRY = q;
    p.print->XQ_REP_TYPE = QStringLiteral("T");
    p.print->XQ_REP_OBJ_NO = table;
    p.qbf->XQ_QBF_QRY = q;
    p.qbf->XQ_QBF_TYPE = QStringLiteral("T");
    p.qbf->XQ_QBF_OBJ_NO = table;
    if (p.grid->selectionModel())
        QObject::connect(p.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, p.model,
                         [q](const QModelIndex& current) {
                             if (current.isValid() && q->state() == TQZRZQQuery::State::Browse)
                                 q->setRecNo(current.row() + 1);
                         });
    return built;
}

void Release_View_Grid_Page(ViewGridPage& p) {
    delete p.model;
    p.model = nullptr;
    if (p.query)
        Close_Tbl_Qry(*p.query);
}

#include "billing/forms/widgets/view_grid_page.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "masterdata/accounts/accounts.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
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
    Make_Print_Qbf(p.buttons, p.print, p.qbf, QStringLiteral("Print_") + suffix,
                   QStringLiteral("Qbf_") + suffix);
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
    Bind_Print_Qbf(p.print, p.qbf, q, "T", table);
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

void Wire_Sub_Table_Buttons(QWidget* panel, QObject* context, const char* where, std::function<int()> table,
                            std::function<TQZRZQQuery*()> query) {
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, context, [where, table, query, name = b->objectName()] {
            guarded(where, [&] {
                int kind = 0, field = 0;
                if (Sub_Table_Button_Numbers(name, kind, field))
                    Report_Service().Exec_Sub_Tbl_Btn(kind, field, table(), query());
            });
        });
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

/*
 * Builds the tabs of the billing views in two stages. Make_View_Grid_Page creates the page, grid
 * and buttons once; Rebuild_View_Grid_Page then fills the same grid from a definition as often as
 * needed, so it must come second. The ViewGridPage carries the widgets, query and model between
 * the calls. Renew_Details_Panel works apart from it, on a page that already has a layout.
 */
#include "billing/forms/widgets/view_grid_page.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/translate.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The number of parameter slots passed to a definition. Slot 0 stays empty, so at most 11 elements
// get through and further ones are dropped.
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
    p.table = table;
    QVariantList values;
    // Two elements land in slots 1 and 2, while slot 0 and slots 3 to 11 hold empty strings.
    for (int i = 0; i < kParams; ++i)
        values << (i >= 1 && i <= elements.size() ? elements[i - 1] : QVariant(QString()));
    const bool built = Rebuild_View_Grid(
        p.grid, p.page, p.bottom, QStringLiteral("Pn_Bottom_") + p.page->objectName().mid(3), p.query,
        p.model, modelOwner, table, values, description, condition, statement);
    // Bound again on each rebuild, since the buttons would otherwise keep pointing at the previous
    // query.
    Bind_Print_Qbf(p.print, p.qbf, p.query.get(), "T", table);
    return built;
}

void Release_View_Grid_Page(ViewGridPage& p) {
    Release_View_Grid(p.query, p.model);
}

void Renew_Details_Panel(QWidget* page, QWidget*& panel, const char* name, TQZRZQQuery* query, int table,
                         bool fill) {
    // Deleting the widget also takes it and its children out of the page's layout; a null panel,
    // as on the first call, does no harm. The pointer is the caller's own, so it follows to the
    // new panel.
    delete panel;
    panel = new QWidget(page);
    if (name)
        panel->setObjectName(QLatin1String(name));
    page->layout()->addWidget(panel);
    if (fill) {
        Build_Details_Panel(query, panel, table, nullptr);
        Sync_Check_Radio_Ctrls(panel);
    }
}

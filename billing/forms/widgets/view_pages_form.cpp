/*
 * Gives the billing views their shared tab frame. A view makes its pages first, then lays them
 * out, and calls rebuild whenever a page gets a new range or definition. Sub-table buttons are
 * wired again after each rebuild because the bottom panel is new by then.
 */
#include "billing/forms/widgets/view_pages_form.h"

#include "core/db/db_query.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

ViewPages::ViewPages(QWidget* owner, const char* tabsName, const char* where)
    : m_tabs(new QTabWidget(owner)), m_owner(owner), m_where(where) {
    m_tabs->setObjectName(QLatin1String(tabsName));
}

void ViewPages::makeGridPage(GridPage& p, const char* name, const char* caption) {
    Make_View_Grid_Page(m_tabs, p, name, caption);
}

QWidget* ViewPages::makeDetailsPage(const char* name, const char* caption) {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QLatin1String(name));
    // The layout installs itself on the page; Renew_Details_Panel later adds its panel through
    // page->layout().
    new QVBoxLayout(page);
    m_tabs->addTab(page, Translate_Word(QLatin1String(caption)));
    return page;
}

bool ViewPages::rebuild(GridPage& p, int table, const QVariantList& elements, const QString& description) {
    const bool built = Rebuild_View_Grid_Page(p, m_owner, table, elements, description);
    // Both lambdas look at the page when called, not now, so they see its latest query and
    // definition. They hold p by reference, so it must outlive the buttons.
    Wire_Sub_Table_Buttons(
        p.bottom, m_owner, m_where, [this, &p] { return subTableView(p); }, [&p] { return p.query.get(); });
    // The query is touched only after a successful build.
    return built && p.query->Active();
}

void ViewPages::setPageVisible(QWidget* page, bool visible) {
    m_tabs->setTabVisible(m_tabs->indexOf(page), visible);
}

// The dialog base is constructed before ViewPages, which needs it as the owner of the tabs. PgCtrl
// is the same widget as m_tabs.
TViewPagesForm::TViewPagesForm(QWidget* parent, const char* where)
    : StartedForm<QDialog>(parent), ViewPages(this, "PgCtrl", where), PgCtrl(m_tabs) {}

void TViewPagesForm::layOutPages() {
    auto* l = new QVBoxLayout(this);
    l->addWidget(PgCtrl, 1);
    l->addWidget(Make_Status_Bar1(this));
    // Tab 0, the range, stays visible. Only tabs already added are hidden, so the pages have to be
    // made before this call.
    for (int i = 1; i < PgCtrl->count(); ++i)
        PgCtrl->setTabVisible(i, false);
}

void TViewPagesForm::Set_View_Types(TSlctAdo* box, int from, int to, int current) {
    box->Sel_Sql = {QStringLiteral("select TABLEID as Type,TABLEDESCRIPTION as Description from XQTBLDEF "
                                   "where TABLEID >= %1 and TABLEID <= %2")
                        .arg(from)
                        .arg(to)};
    box->setText(QString::number(current));
    box->Do_Tran(box);
}

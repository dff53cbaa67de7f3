#include "billing/forms/widgets/view_pages_form.h"

#include "core/db/db_query.h"

#include <QTabWidget>

TViewPagesForm::TViewPagesForm(QWidget* parent, const char* where)
    : StartedForm<QDialog>(parent), PgCtrl(new QTabWidget(this)), m_where(where) {
    PgCtrl->setObjectName(QStringLiteral("PgCtrl"));
}

void TViewPagesForm::makeGridPage(GridPage& p, const char* name, const char* caption) {
    Make_View_Grid_Page(PgCtrl, p, name, caption);
}

bool TViewPagesForm::rebuild(GridPage& p, int table, const QVariantList& elements,
                             const QString& description) {
    const bool built = Rebuild_View_Grid_Page(p, this, table, elements, description);
    Wire_Sub_Table_Buttons(
        p.bottom, this, m_where, [this] { return subTableView(); }, [&p] { return p.query.get(); });
    return built && p.query->Active();
}

void TViewPagesForm::setPageVisible(QWidget* page, bool visible) {
    PgCtrl->setTabVisible(PgCtrl->indexOf(page), visible);
}

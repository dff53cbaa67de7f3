#include "billing/forms/widgets/view_pages_form.h"

#include "core/db/db_query.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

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

void TViewPagesForm::layOutPages() {
    auto* l = new QVBoxLayout(this);
    l->addWidget(PgCtrl, 1);
    l->addWidget(Make_Status_Bar1(this));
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

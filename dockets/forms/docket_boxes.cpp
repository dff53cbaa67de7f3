/*
 * Builds the named code boxes, edits and rows that the docket screens are put together from.
 */
#include "dockets/forms/docket_boxes.h"

#include "screens/forms/lookup/slct_ado.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// The picker and its label are both children of parent, so Qt deletes them with it. The label
// still has to be placed in a layout by the caller.
TSlctAdo* Docket_Picker(QWidget* parent, const char* name, const QStringList& sql, const char* loc,
                        const char* code, const char* desc) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name) + QStringLiteral("_Desc"));
    p->DLabel = label;
    // An empty list leaves the picker's own Sel_Sql as it was, ready for the form to assign later.
    if (!sql.isEmpty())
        p->Sel_Sql = sql;
    p->Loc_Sql = QLatin1String(loc);
    p->Sel_Code_FNAME = QLatin1String(code);
    p->Sel_Desc_FNAME = QLatin1String(desc);
    return p;
}

QLineEdit* Docket_Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QHBoxLayout* Docket_Row(std::initializer_list<QWidget*> widgets) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w);
    return r;
}

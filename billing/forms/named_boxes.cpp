/*
 * Small factories for controls a form builds in code. The parent given to the constructor owns the
 * control and deletes it with itself, and the object name set here is what findChild() can look it
 * up by.
 */
#include "billing/forms/named_boxes.h"

#include "core/runtime/guard.h"
#include "screens/forms/slct_ado.h"

#include <QLabel>
#include <QLineEdit>

QLineEdit* Named_Box(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* Named_Caption(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

TSlctAdo* Named_Lookup_Box(QWidget* parent, const char* name, QLabel* label, const QString& sql,
                           const QString& locate) {
    auto* box = new TSlctAdo(parent);
    box->setObjectName(QLatin1String(name));
    box->DLabel = label;
    box->Sel_Sql = {sql};
    box->Loc_Sql = locate;
    box->Sel_Code_FNAME = QStringLiteral("CODE");
    box->Sel_Desc_FNAME = QStringLiteral("NAME");
    box->OnDblClick = [box](QObject* sender) {
        // Read-only is tested at the click, not when the box is made, so a form may lock or open
        // the box later.
        if (!box->isReadOnly())
            guarded("Named_Lookup_Box.Pick", [&] { box->Do_Select(sender); });
    };
    return box;
}

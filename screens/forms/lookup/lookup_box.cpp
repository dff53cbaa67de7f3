#include "screens/forms/lookup/lookup_box.h"

#include "core/runtime/guard.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QLabel>

TSlctAdo* Lookup_Box(QWidget* parent, const char* name, QLabel* label, const QString& sql,
                     const QString& locate) {
    auto* box = new TSlctAdo(parent);
    box->setObjectName(QLatin1String(name));
    box->DLabel = label;
    if (!sql.isEmpty())
        box->Sel_Sql = {sql};
    box->Loc_Sql = locate;
    box->Sel_Code_FNAME = QStringLiteral("CODE");
    box->Sel_Desc_FNAME = QStringLiteral("NAME");
    box->OnDblClick = [box](QObject* sender) {
        if (!box->isReadOnly() && box->isEnabled())
            guarded("Lookup_Box.Pick", [&] { box->Do_Select(sender); });
    };
    return box;
}

QString Value_Lines_Sql(int table) {
    return QStringLiteral("select LINEID as CODE, DESCRIPTION as NAME from XQVALUES where TABLEID = %1")
        .arg(table);
}

TSlctAdo* Value_Lookup_Box(QWidget* parent, const char* name, QLabel* label, int table) {
    return Lookup_Box(parent, name, label, Value_Lines_Sql(table), QStringLiteral(" and LINEID="));
}

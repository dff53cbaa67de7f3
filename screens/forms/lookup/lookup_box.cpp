/*
 * Builds TSlctAdo code boxes whose candidates come as CODE and NAME columns. Value_Lookup_Box is
 * Lookup_Box fed with the SQL of one value table, and the double click set up here leads to the
 * box's Do_Select. Reserve_Description_Width runs candidates' SQL of the same shape once, to size
 * the label beside a box.
 */
#include "screens/forms/lookup/lookup_box.h"

#include "core/db/db_statements.h"
#include "core/runtime/guard.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QFontMetrics>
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

// Value_Lines_Sql already ends in a where clause, so the locate clause continues it: table 12 and
// code 5 give "where TABLEID = 12 and LINEID=5".
TSlctAdo* Value_Lookup_Box(QWidget* parent, const char* name, QLabel* label, int table) {
    return Lookup_Box(parent, name, label, Value_Lines_Sql(table), QStringLiteral(" and LINEID="));
}

// Widths are measured in the font the label has now, so a font set later needs another call.
void Reserve_Description_Width(QLabel* label, const QString& candidatesSql) {
    int widest = 0;
    const QFontMetrics metrics(label->font());
    for (auto q = Open_Sql(candidatesSql); !q->Eof(); q->Next())
        widest =
            std::max(widest, metrics.horizontalAdvance(q->FieldByName(QStringLiteral("NAME")).AsString()));
    label->setMinimumWidth(widest + metrics.averageCharWidth());
    label->setSizePolicy(QSizePolicy::Fixed, label->sizePolicy().verticalPolicy());
}

/*
 * Builds the controls that the raw-material entry forms share and reads typed text back as codes
 * and numbers. The ready pickers for plants, trucks, groups and raw materials go through picker()
 * for the common set-up and then put their own candidate query in Sel_Sql. The new widgets belong
 * to the parent passed in, but the caller still has to place a picker's DLabel in its layout.
 */
#include "production/forms/stock/entry_form_parts.h"

#include "core/plants/plant_rows.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QLabel>
#include <QLineEdit>

namespace entry_forms {

QString tr_(const char* text) {
    return Translate_Word(QString::fromLatin1(text));
}

TSlctAdo* picker(QWidget* parent, const char* name, const char* code, const char* desc) {
    auto* p = new TSlctAdo(parent);
    p->setObjectName(QLatin1String(name));
    p->DLabel = new QLabel(parent);
    p->EMPTY_SELECT = tr_("(Empty)");
    p->Sel_Code_FNAME = QLatin1String(code);
    p->Sel_Desc_FNAME = QLatin1String(desc);
    // The text starts with " and ", so it can only extend a query that already has a where clause,
    // as the ones set below do.
    p->Loc_Sql = QStringLiteral(" and ") + p->Sel_Code_FNAME + QStringLiteral(" = ");
    p->Sel_Order_By = p->Sel_Code_FNAME;
    return p;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// A typed 0 and unreadable text give the same result, so a caller cannot tell them apart by the
// code alone.
int codeOf(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool isNumber(const QString& text) {
    bool ok = false;
    QString t = text.trimmed();
    // "12,5" becomes "12.5" and reads as a number; "1,234.5" becomes "1.234.5" and does not, and
    // neither does empty text.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.toDouble(&ok);
    return ok;
}

TSlctAdo* plantPicker(QWidget* parent) {
    TSlctAdo* p = picker(parent, "Select_Plant", "B_P_NUM", "B_P_NAME");
    p->Sel_Sql = {
        QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_ZONE > 0 and B_P_IS_COMPANY = 'F'")
            .arg(Plant_Row_Shape().table())};
    return p;
}

TSlctAdo* truckPicker(QWidget* parent, const QString& condition) {
    TSlctAdo* p = picker(parent, "Select_Truck", "TRU_ID", "TRU_NO");
    p->Sel_Sql = {QStringLiteral("select TRU_ID, TRU_NO from ") + Truck_Row_Shape().table() +
                  QStringLiteral(" where TRU_ID > -1") + condition};
    p->Sel_Accept_Not_Found = true;
    return p;
}

TSlctAdo* groupPicker(QWidget* parent) {
    TSlctAdo* p = picker(parent, "Select_Group", "LINEID", "DESCRIPTION");
    p->Sel_Sql = {QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3401")};
    return p;
}

TSlctAdo* rawMatPicker(QWidget* parent) {
    TSlctAdo* p = picker(parent, "Select_Raw_Mat", "RM_CODE", "RM_DESCRIPTION");
    p->Sel_Sql = {QStringLiteral("select RM_CODE, RM_DESCRIPTION from XQ_RAW_MAT where RM_GROUP > 0")};
    return p;
}

} // namespace entry_forms

/*
 * Converts between edit text and numbers and sets up a picker's queries; intOr trims first, so " 7
 * " gives 7, while blank or out-of-range text gives the fallback.
 */
#include "orders/forms/cus_order_parts.h"

#include "screens/forms/lookup/slct_ado.h"

int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString numberOrEmpty(int value) {
    return value != 0 ? QString::number(value) : QString();
}

void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc) {
    edit->Sel_Sql = {sql};
    edit->Loc_Sql = locate;
    edit->Sel_Code_FNAME = QString::fromLatin1(code);
    edit->Sel_Desc_FNAME = QString::fromLatin1(desc);
}

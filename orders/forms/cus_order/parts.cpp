#include "orders/forms/cus_order/parts.h"

#include "customers/rows/contract_rows.h"
#include "customers/rows/site_rows.h"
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

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account) {
    return {QStringLiteral("Select CTR_NUMBER as CODE,CTR_DESCRIPTION as CONTRACT from ") +
            Contract_Row_Shape().table() + QStringLiteral("  WHERE ((CTR_CUSTOMER = 0) or (CTR_CUSTOMER=") +
            QString::number(account) + QStringLiteral("))")};
}

QString sitePickSql(int walkinBranch, int account) {
    return QStringLiteral(" Select SITE_NUMBER as CODE,SITE_DESCRIPTION as SITE FROM ") +
           Site_Row_Shape().table() + QStringLiteral("  WHERE SITE_ACC_BRANCH=") +
           QString::number(walkinBranch) + QStringLiteral(" AND SITE_ACCOUNT_NO =") +
           QString::number(account);
}

void setTranslated(TSlctAdo* edit, const QString& text) {
    edit->setText(text);
    edit->Do_Tran(edit);
}

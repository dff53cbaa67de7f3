#include "orders/forms/cus_order/parts.h"

#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "customers/rows/site_rows.h"
#include "orders/details/order_remarks.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

CusOrderState::CusOrderState() = default;
CusOrderState::~CusOrderState() = default;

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

void setEditable(QWidget* w, bool editable) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(!editable);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(!editable);
    w->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

QString valueDesc(int table, int line) {
    QString desc;
    Get_Val_Desc(table, line, desc);
    return desc;
}

void fillListGrid(QTableWidget* grid, const QStringList& titles, const QList<double>& shares,
                  const QList<QStringList>& rows, int current) {
    grid->clear();
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(int(rows.size()) + kListFirstRow);
    const auto put = [grid](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, c, item);
    };
    for (int c = 0; c < titles.size(); ++c)
        put(0, c, Translate_Word(titles[c]));
    for (int r = 0; r < rows.size(); ++r) {
        put(r + kListFirstRow, 0, QString::number(r + 1));
        for (int c = 0; c < rows[r].size() && c + 1 < titles.size(); ++c)
            put(r + kListFirstRow, c + 1, rows[r][c]);
    }
    const int rest = std::max(grid->viewport()->width() - 50, 0);
    grid->setColumnWidth(0, 50);
    for (int c = 0; c < shares.size() && c + 1 < titles.size(); ++c)
        grid->setColumnWidth(c + 1, int(rest * shares[c]));
    if (current >= 0)
        grid->setCurrentCell(current + kListFirstRow, 1);
}

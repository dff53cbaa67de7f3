/*
 * Holds the helpers that the order form's parts have in common: turning text into numbers and
 * back, building pick list queries, reading value tables and drawing a list tab's grid. They keep
 * no state of their own and work on the widgets and values passed in. The query builders return
 * SQL text that pickList() or a caller puts into a picker. The value table helpers answer a
 * missing line with an empty result, so callers need no error handling for it.
 */
#include "orders/forms/cus_order/parts.h"

#include "core/db/db_statements.h"
#include "core/records/lookups.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"
#include "customers/rows/site_rows.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

CusOrderState::CusOrderState() = default;
CusOrderState::~CusOrderState() = default;

// The whole trimmed text must be a number that fits an int: " 7 " gives 7, while "", "7a" and an
// overflowing number give the fallback.
int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString numberOrEmpty(int value) {
    return value != 0 ? QString::number(value) : QString();
}

QString rounded(double value, double step) {
    return formatNumber(Round_By(QStringLiteral("R"), value, step));
}

void pickList(TSlctAdo* edit, const QString& sql, const QString& locate, const char* code, const char* desc) {
    edit->Sel_Sql = {sql};
    edit->Loc_Sql = locate;
    edit->Sel_Code_FNAME = QString::fromLatin1(code);
    edit->Sel_Desc_FNAME = QString::fromLatin1(desc);
}

// The contracts the customer may order under: its own and those of every customer.
QStringList contractPickSql(int account) {
    // Customer 0 marks the contracts open to every customer. Account 417 gives ((CTR_CUSTOMER = 0)
    // or (CTR_CUSTOMER=417)).
    return {QStringLiteral("Select CTR_NUMBER as CODE,CTR_DESCRIPTION as CONTRACT from ") +
            Contract_Row_Shape().table() + QStringLiteral("  WHERE ((CTR_CUSTOMER = 0) or (CTR_CUSTOMER=") +
            QString::number(account) + QStringLiteral("))")};
}

QString sitePickSql(int walkinBranch, int account) {
    // Both numbers are needed to find the sites: branch 3 with account 120 gives SITE_ACC_BRANCH=3
    // AND SITE_ACCOUNT_NO =120.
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
    // Read-only alone would still let the field take the focus; NoFocus also takes it out of the
    // tab order. A widget that is neither of the two edit types gets only this policy.
    w->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

QString valueDesc(int table, int line) {
    QString desc;
    Get_Val_Desc(table, line, desc);
    return desc;
}

std::optional<bool> optionalFlag(int table, int line, const char* field) {
    const QString name = QString::fromLatin1(field);
    // Checked before the read, so that a caller can tell a flag stored as false from one that does
    // not exist.
    if (!Table_Has_Values(table) || Find_Val_Fld(table, line, name) < 0)
        return std::nullopt;
    bool value = false;
    Get_Val_Fld_Bool(table, line, name, value);
    return value;
}

QList<std::pair<int, QString>> valueLines(int table) {
    QList<std::pair<int, QString>> lines;
    try {
        const auto q = Open_Sql(QStringLiteral("select LINEID,DESCRIPTION from XQVALUES where TABLEID = :T "
                                               "order by LINEID"),
                                {{"T", table}});
        // Lines are added as they are read, so those read before an error stay in the result.
        for (q->First(); !q->Eof(); q->Next())
            lines.append(std::make_pair(int(q->Fields(0).AsInteger()), q->Fields(1).AsString()));
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("Value table %1: ").arg(table) + e.text(), 0);
    }
    return lines;
}

void fillListGrid(QTableWidget* grid, const QStringList& titles, const QList<double>& shares,
                  const QList<QStringList>& rows, int current) {
    grid->clear();
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(int(rows.size()) + kListFirstRow);
    // The grid takes ownership of each item. The flags leave out editing, so cells can be selected
    // but not typed into.
    const auto put = [grid](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, c, item);
    };
    for (int c = 0; c < titles.size(); ++c)
        put(0, c, Translate_Word(titles[c]));
    for (int r = 0; r < rows.size(); ++r) {
        put(r + kListFirstRow, 0, QString::number(r + 1));
        // Cells beyond the last title are dropped; c + 1 skips the number column.
        for (int c = 0; c < rows[r].size() && c + 1 < titles.size(); ++c)
            put(r + kListFirstRow, c + 1, rows[r][c]);
    }
    // A viewport of 850 pixels leaves 800, so a share of 0.2 becomes 160. A viewport narrower than
    // 50 gives 0 and not a negative width.
    const int rest = std::max(grid->viewport()->width() - 50, 0);
    grid->setColumnWidth(0, 50);
    for (int c = 0; c < shares.size() && c + 1 < titles.size(); ++c)
        grid->setColumnWidth(c + 1, int(rest * shares[c]));
    if (current >= 0)
        grid->setCurrentCell(current + kListFirstRow, 1);
}

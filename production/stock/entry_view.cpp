/*
 * Builds the docket grid's SQL condition from the range fields, decides whether and in which form
 * a docket may be edited, and cancels a docket. The condition is text with the values written into
 * it, so the digit and order checks run before any clause is assembled, and the first failure ends
 * the call.
 */
#include "production/stock/entry_view.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "engines/stock/entry_stock.h"

bool Is_Numeric_Text(const QString& text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

SuppViewRange Supp_View_Default_Range(const QDate& today) {
    SuppViewRange r;
    r.dateFrom = QDate(today.year(), today.month(), 1);
    r.dateTo = QDate(today.year(), today.month(), today.daysInMonth());
    return r;
}

QString Supp_View_Condition(const SuppViewRange& r, QString& refusal) {
    refusal.clear();
    // The rows hold references to the range's own strings, so the table is good for this call
    // only. Their order decides which refusal is given when several fields are wrong.
    const struct {
        const QString& text;
        const char* refusal;
    } numbers[] = {{r.branchFrom, "The Branch Number have to be numeric"},
                   {r.branchTo, "The Branch Number have to be numeric"},
                   {r.docketFrom, "The docket Number has to be numeric"},
                   {r.docketTo, "The docket Number has to be numeric"},
                   {r.suppFrom, "The docket Number must be numeric"},
                   {r.suppTo, "The docket Number must be numeric"}};
    for (const auto& n : numbers)
        if (!Is_Numeric_Text(n.text.trimmed())) {
            refusal = QString::fromLatin1(n.refusal);
            return {};
        }
    const QString bf = r.branchFrom.trimmed(), bt = r.branchTo.trimmed();
    // Equal bounds pass, and with one bound empty there is nothing to compare.
    if (!bf.isEmpty() && !bt.isEmpty() && bt.toLongLong() < bf.toLongLong()) {
        refusal = QStringLiteral("The value you entered is not legal");
        return {};
    }
    if (r.dateFrom.isValid() && r.dateTo.isValid() && r.dateTo < r.dateFrom) {
        refusal = QStringLiteral("The value you entered is not valid");
        return {};
    }
    QString sql;
    // An unfilled bound arrives as empty text and adds no clause.
    const auto clause = [&sql](const char* column, const char* op, const QString& value) {
        if (!value.isEmpty())
            sql += QStringLiteral(" and %1 %2 %3").arg(QLatin1String(column), QLatin1String(op), value);
    };
    // Digits only: the number is written as the whole number it is.
    const auto number = [](const QString& text) {
        // Leading zeros go: "007" is written as 7.
        return text.trimmed().isEmpty() ? QString() : QString::number(text.trimmed().toLongLong());
    };
    const auto day = [](const QDate& d, double offset) {
        return d.isValid() ? QString::number(DateTime::fromDate(d).days() + offset, 'f', 3) : QString();
    };
    clause("SPD_BRANCH_NO", ">=", number(bf));
    clause("SPD_BRANCH_NO", "<=", number(bt));
    clause("SPD_DATETIME", ">=", day(r.dateFrom, 0));
    // The last day counts up to 0.999 of itself, about 23:58:33; day 45000 gives the bound
    // 45000.999.
    clause("SPD_DATETIME", "<=", day(r.dateTo, 1 - 0.001));
    clause("SPD_SUPP_DOCK_NO", ">=", number(r.suppFrom));
    clause("SPD_SUPP_DOCK_NO", "<=", number(r.suppTo));
    clause("SPD_DOCKET_NO", ">=", number(r.docketFrom));
    clause("SPD_DOCKET_NO", "<=", number(r.docketTo));
    // With no bound filled the text is empty and stays empty here.
    return sql.mid(QStringLiteral(" and ").size());
}

QString Supp_Dock_Update_Refusal(const SuppDockRow& d) {
    return d.invNumber >= 1 ? QStringLiteral("This Supplier Docket is not Updatable!") : QString();
}

QString Supp_Dock_Entry_Form(const SuppDockRow& d) {
    return d.rawMat != 0 ? QStringLiteral("TFrm_StockEnt_Single") : QStringLiteral("TFrm_Stock_Entry");
}

void Cancel_Supp_Dock(const SuppDockKey& key, int userId) {
    DbTransaction tx;
    // The user is passed on as 1000000 plus the id, so user 7 becomes 1000007.
    Cancel_Supp_Dock_Row(key.branch, key.number, kEntryCancelled, 1000000 + userId);
    Set_Supp_Dock_Lines_Invoice(key.branch, key.number, kEntryCancelled, kEntryCancelled);
    // Unlike the header and lines above, the stock rows are also picked by the docket's type.
    Delete_Entry_Stock_Rows(key.type, key.branch, key.number);
    tx.commit();
}

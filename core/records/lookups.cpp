/*
 * Answers small questions against database 0, such as the name or company behind a number, whether
 * a field exists or what a GenInfo setting holds, and scans a folder for finished files. The name
 * and company lookups bind their parameters, open a short-lived query and turn an empty result
 * into an empty text or 0. The probes for fields and for GenInfo put checked names or quoted
 * literals into the statement instead, because Exec_Tolerated is given only text. The yes/no
 * setting is built on the text setting, and the factory lookup on the company lookup.
 */
#include "core/records/lookups.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/typed_row_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Opens a one-row lookup with integer parameters; the query is empty when nothing matched.
void openLookup(TQZRZQQuery& q, const QString& sql,
                std::initializer_list<std::pair<const char*, qint64>> params) {
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    for (const auto& [name, value] : params)
        q.ParamByName(QString::fromLatin1(name)).setAsInteger(value);
    q.Open();
}

// No statement is run: the query object is only asked which kind of database number 0 is, so that
// literals and limit clauses are written in that database's dialect.
DbKind mainKind() {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    return q.dbKind();
}

} // namespace

int Get_Branch_Company(int branch) {
    TQZRZQQuery q;
    openLookup(q,
               QStringLiteral("SELECT B_P_IS_COMPANY, B_P_COMPANY_CODE FROM XQ_BR_PL WHERE B_P_NUM = :NUM"),
               {{"NUM", branch}});
    if (q.IsEmpty())
        return 0;
    // Only the exact text T marks a company. Branch 7 with another flag and company code 2 gives
    // 2, taken from the row as it is, without a second lookup.
    return q.Fields(0).AsString() == QLatin1String("T") ? branch : int(q.Fields(1).AsInteger());
}

void Get_Branch_Name(int branch, QString& name) {
    TQZRZQQuery q;
    openLookup(q, QStringLiteral("SELECT B_P_NAME FROM XQ_BR_PL WHERE B_P_NUM = :NUM"), {{"NUM", branch}});
    name = q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

void Get_Item_Desc(const QString& itemCode, QString& description) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("SELECT DESCRIPTION FROM XQ_ITEMS WHERE ITEM_CODE = :CODE"));
    // The code is text, so it is bound here and not through openLookup, which takes integers only.
    q.ParamByName(QStringLiteral("CODE")).setAsString(itemCode);
    q.Open();
    description = q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

void Get_Customer_Name(int accountCode, QString& name) {
    TQZRZQQuery q;
    openLookup(q, QStringLiteral("SELECT NAME FROM XQ_SUP_CUS WHERE SUPPLIER_CUSTOMER_CODE = :CODE"),
               {{"CODE", accountCode}});
    name = q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

void Get_Invoice_Line_Desc(int invoiceType, int branch, qint64 invoiceNumber, int lineNo, QString& text) {
    TQZRZQQuery q;
    openLookup(q,
               QStringLiteral("SELECT INVLD_DESCRIPTION, INVLD_LINE_REMARK FROM XQ_INVOICE_LINE_DESC"
                              " WHERE INVLD_TYPE = :TYPE AND INVLD_BRANCH = :BRANCH"
                              " AND INVLD_INVOICE_NO = :NO AND INVLD_LINE_NO = :LINE"),
               {{"TYPE", invoiceType}, {"BRANCH", branch}, {"NO", invoiceNumber}, {"LINE", lineNo}});
    // A row that exists gives at least the comma: a found line with two empty texts yields ",",
    // and only a missing line yields an empty result.
    text = q.IsEmpty() ? QString() : q.Fields(0).AsString() + u',' + q.Fields(1).AsString();
}

bool Get_Factory_Branch(int accountCode, int& branch, int& company) {
    branch = 0;
    company = 0;
    TQZRZQQuery q;
    openLookup(
        q,
        QStringLiteral("SELECT FACTORY_BRANCH_RELATION FROM XQ_SUP_CUS WHERE SUPPLIER_CUSTOMER_CODE = :CODE"),
        {{"CODE", accountCode}});
    if (q.IsEmpty())
        return false;
    branch = int(q.Fields(0).AsInteger());
    // A plant below 1 skips the second lookup. The plant is still handed back as read and the
    // result is still true, since true means only that the account was found.
    company = branch < 1 ? 0 : Get_Branch_Company(branch);
    return true;
}

bool Table_Has_Values(int tableId) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("SELECT TABLEID FROM XQVALUES WHERE TABLEID = :ID") +
                 Dialect::limitClause(q.dbKind(), 1));
    q.ParamByName(QStringLiteral("ID")).setAsInteger(tableId);
    q.Open();
    return !q.IsEmpty();
}

bool Fields_Exist(const QString& table, const QString& fields) {
    // The names may come from definition rows: only plain names reach the statement.
    if (!Dialect::isIdentifier(table.trimmed()))
        return false;
    // Names are trimmed both for the check and for the statement, so "A, B" is probed as "A,B".
    // One bad name rejects the whole list before a statement is run.
    QStringList names;
    for (const QString& f : fields.split(u',')) {
        if (!Dialect::isIdentifier(f.trimmed()))
            return false;
        names << f.trimmed();
    }
    // Under a savepoint: a failed probe must not spoil a transaction the caller has open.
    return Exec_Tolerated(QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") +
                          table.trimmed() + Dialect::limitClause(mainKind(), 1));
}

void Get_Settled_Files(const QString& folder, const QString& mask, QString& names) {
    QDir dir(folder);
    QDir::Filters filters = QDir::Hidden | QDir::System;
    if (mask.isEmpty()) {
        // Without a mask directories are listed too, and this filter lets the entries . and ..
        // through; the length test below drops them.
        filters |= QDir::AllEntries;
    } else {
        filters |= QDir::Files;
        dir.setNameFilters({mask});
    }
    dir.setFilter(filters);
    dir.setSorting(QDir::Unsorted);
    // Older than 0.00002 day: a file still being written is left for the next scan.
    const QDateTime settled = Now().addDays(-0.00002).toQDateTime();
    QStringList kept;
    const QFileInfoList entries = dir.entryInfoList();
    // The name must be longer than 4 characters: a bare ".txt" is passed over, while "a.txt" with
    // 5 is kept.
    for (const QFileInfo& fi : entries)
        if (fi.fileName().size() > 4 && fi.lastModified() < settled)
            kept << fi.fileName();
    names = kept.join(u',');
}

void Get_GenInfo(const QString& section, const QString& ident, const QString& defaultValue, QString& value) {
    // Set first, so that a failed probe, an empty result and a caught error all leave the default
    // in place.
    value = defaultValue;
    const DbKind kind = mainKind();
    const QString sql = QStringLiteral("SELECT Value FROM GenInfo WHERE Section = ") +
                        Dialect::literal(kind, section) + QStringLiteral(" AND Ident = ") +
                        Dialect::literal(kind, ident);
    // A database without the settings table answers with the defaults; probing under a savepoint
    // keeps a caller's open transaction usable.
    if (!Exec_Tolerated(sql))
        return;
    try {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(sql);
        q.Open();
        if (!q.IsEmpty())
            value = q.Fields(0).AsString();
    } catch (const DbError& e) {
        // The probe above ran, so this is no missing table: the default stands, and the fault is logged.
        Log_Err(QStringLiteral("GenInfo %1/%2 cannot be read: %3").arg(section, ident, e.text()),
                kLogPlainError);
    }
}

bool Get_GenInfo_Bool(const QString& section, const QString& ident, bool defaultValue) {
    QString text;
    // With an empty default a missing setting fails both word tests and the number test, and so
    // ends at the caller's default.
    Get_GenInfo(section, ident, QString(), text);
    text = text.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // The C locale takes a point as the decimal sign whatever the user's language: "0.5" is yes,
    // "0" is no, and "yes" is not a number and gives the default.
    const double n = QLocale::c().toDouble(text, &ok);
    return ok ? n != 0 : defaultValue;
}

const RowShape<InvoiceTextRow>& Invoice_Text_Row_Shape() {
    using R = InvoiceTextRow;
    // The line number is mapped but is not part of the key, so one key can match several lines,
    // told apart by lineNo.
    static const RowShape<R> shape(
        QStringLiteral("XQ_INVOICE_LINE_DESC"),
        {QStringLiteral("INVLD_TYPE"), QStringLiteral("INVLD_BRANCH"), QStringLiteral("INVLD_INVOICE_NO")},
        {
            {"INVLD_TYPE", &R::type},
            {"INVLD_BRANCH", &R::branch},
            {"INVLD_INVOICE_NO", &R::number},
            {"INVLD_LINE_NO", &R::lineNo},
            {"INVLD_DESCRIPTION", &R::description},
            {"INVLD_LINE_REMARK", &R::remark},
        });
    return shape;
}

void Insert_Invoice_Text_Row(const InvoiceTextRow& row) {
    Insert_Typed_Row(Invoice_Text_Row_Shape(), row);
}

/*
 * Builds an account's statement with running balances, and the SQL by which a grid lists the same
 * lines. Build_Finance_Statement has the settlement service refresh the balances, reads the
 * document lines in date order, passes each through the caller's FinanceBalances and marks those
 * the filter shows. The resulting lines then feed Finance_View_Target, which says what to open,
 * and Finance_Recalc, which renews payment links. The FinanceBalances object keeps its lines by
 * key after the build, so a later lookup with the same key returns the same balances.
 */
#include "masterdata/balances/finance.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/money/customer_debt.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/services/settlement_service.h"
#include "core/types/rounding.h"

namespace {

DbKind mainKind() {
    // Without a database object or a first connection the SQL is written for SQLite.
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    TQZRZQDBConnection* c = z ? z->databaseByNumber(0) : nullptr;
    return c ? c->kind() : DbKind::SQLite;
}

qint64 side(qint64 trnType) {
    // Integer division: 10300 gives 1 and 30100 gives 3.
    return trnType / 10000;
}

} // namespace

QString FinanceBalances::key(qint64 type, qint64 branch, qint64 number) {
    // The separators keep the parts apart: without them branch 1 with number 23 and branch 12 with
    // number 3 would share a key.
    return QString::number(type) + QLatin1Char('$') + QString::number(branch) + QLatin1Char('$') +
           QString::number(number);
}

void FinanceBalances::start(double openingBalance) {
    m_list.clear();
    m_keys.clear();
    m_balance = openingBalance;
}

TTrn_Rec FinanceBalances::line(const QString& key, double debit, double credit) {
    const auto found = m_list.constFind(key);
    // A known key returns its first balances and leaves the running balance alone, whatever debit
    // and credit are passed now, so reading a line twice does not count it twice.
    if (found != m_list.cend())
        return *found;
    TTrn_Rec r;
    r.Trn_Bal_B = m_balance;
    // The rounded result is carried on, so fractions do not pile up over many lines. From 100.00,
    // a debit of 50.25 and a credit of 20.00 give 100.00 before and 130.25 after.
    m_balance = Round_By(QStringLiteral("R"), m_balance + debit - credit, 0.01);
    r.Trn_Bal = m_balance;
    m_list.insert(key, r);
    m_keys << key;
    return r;
}

int Finance_Table_No() {
    return ini::general::balanceTbl();
}

QString Finance_Statement_Sql(int account, DateTime startDate) {
    const QString date = Sql_Date(0, startDate);
    QStringList selects;
    for (int i = 1; i <= 4; ++i)
        selects << Sql_Trn(QStringLiteral("FRM_FINANCE_%1").arg(i), {QString::number(account)}) + date;
    // The comma joins the account's row to every document line; the where clause limits that side
    // to the one code. Type, branch and number settle the order of lines on the same date, which
    // keeps the running balance repeatable.
    return QStringLiteral("Select * from ") + Account_Row_Shape().table() + QStringLiteral(" , (") +
           Dialect::unionSql(mainKind(), selects) +
           QStringLiteral(") TRAN_QRY where SUPPLIER_CUSTOMER_CODE = ") + QString::number(account) +
           QStringLiteral("  order by Trn_Date, TRN_TYPE, TRN_BRANCH, TRN_NUMBER");
}

// Must accept the same lines as the text in Finance_Filter; change both together. For an external
// account, type 10300 is shown with status 10 and hidden with status 20, and type 30100 is shown
// only with status 201.
bool Finance_Line_Shown(bool internal, qint64 t, qint64 status) {
    if (internal)
        return (t >= 11000 && t < 11999) || (t >= 31000 && t < 31999);
    return (t >= 10100 && t < 10999 && status < 20) || (t >= 30100 && t < 30999 && status == 201);
}

QString Finance_Filter(bool internal) {
    return internal
               ? QStringLiteral("(((TRN_TYPE >= 11000) and (TRN_TYPE < 11999)) or ((TRN_TYPE  >= 31000) and "
                                "(TRN_TYPE  < 31999)))")
               : QStringLiteral("(((TRN_TYPE >= 10100) and (TRN_TYPE < 10999) and (TRN_STATUS < 20)) or "
                                "((TRN_TYPE  >= 30100) and (TRN_TYPE  < 30999) and (TRN_STATUS = 201)))");
}

QString Finance_Lines_Sql(const QString& statementSql, bool internal) {
    const DbKind kind = mainKind();
    // The translated words are turned into literals for the database in use before they enter the
    // SQL.
    const QString receipt = Dialect::literal(kind, Translate_Word(QStringLiteral("Receipt")));
    const QString invoice = Dialect::literal(kind, Translate_Word(QStringLiteral("Invoice")));
    // For invoice type 10300 the value line is (10300 - 10000) / 100 = 3. The left join keeps an
    // invoice whose type has no value line, and coalesce then names it "Invoice".
    return QStringLiteral("select TRAN_LINES.*, case when TRN_TYPE >= 30000 then ") + receipt +
           QStringLiteral(" else coalesce(V.DESCRIPTION, ") + invoice +
           QStringLiteral(") end as TRN_KIND from (") + statementSql +
           QStringLiteral(") TRAN_LINES left join XQVALUES V on V.TABLEID = ") +
           QString::number(kInvoiceTypesValueTable) +
           QStringLiteral(" and TRN_TYPE < 30000 and V.LINEID = (TRN_TYPE - 10000) / 100 where ") +
           Finance_Filter(internal) + QStringLiteral(" order by Trn_Date, TRN_TYPE, TRN_BRANCH, TRN_NUMBER");
}

FinanceStatement Build_Finance_Statement(int account, DateTime startDate, bool internal,
                                         FinanceBalances& balances) {
    // Must run before the reads below, so that the lines and the account's row already show the
    // recalculated amounts.
    Settlement_Service().ReCalc_Inv_Rct_Debit(account);
    FinanceStatement s;
    s.sql = Finance_Statement_Sql(account, startDate);
    const auto q = Open_Sql(s.sql);
    // If the account's row is missing, the three header balances stay 0 and the running balance
    // starts from 0.
    if (const std::optional<AccountRow> header = Read_Account(account)) {
        s.dueBalance = header->debitDueBalance;
        s.totalBalance = header->debitInvoiceReceipt;
        s.openingBalance = header->debitOpeningBalance;
    }
    // Empties the caller's object before the loop; lines left from an earlier statement would
    // otherwise be returned with their old balances.
    balances.start(s.openingBalance);
    s.lines.reserve(size_t(q->RecordCount()));
    const TField type = q->FieldByName(QStringLiteral("TRN_TYPE")),
                 branch = q->FieldByName(QStringLiteral("TRN_BRANCH")),
                 number = q->FieldByName(QStringLiteral("TRN_NUMBER")),
                 date = q->FieldByName(QStringLiteral("Trn_Date")),
                 debit = q->FieldByName(QStringLiteral("DEBIT_N")),
                 credit = q->FieldByName(QStringLiteral("CREDIT_N")),
                 status = q->FieldByName(QStringLiteral("TRN_STATUS")),
                 uncovered = q->FieldByName(QStringLiteral("TRN_UNCOVERED"));
    for (q->First(); !q->Eof(); q->Next()) {
        FinanceLine l;
        l.type = type.AsInteger();
        l.branch = branch.AsInteger();
        l.number = number.AsInteger();
        l.date = DateTime(date.AsFloat());
        l.debit = debit.AsFloat();
        l.credit = credit.AsFloat();
        l.status = status.AsInteger();
        l.uncovered = uncovered.AsFloat();
        // Done for every line before the filter is looked at, since hidden lines move the balance
        // too.
        l.balance = balances.line(FinanceBalances::key(l.type, l.branch, l.number), l.debit, l.credit);
        l.shown = Finance_Line_Shown(internal, l.type, l.status);
        // Only shown lines count towards the open amounts. The receipt side is subtracted, so an
        // uncovered amount of -30 raises openCredit by 30.
        if (l.shown && side(l.type) == 1)
            s.openDebit += l.uncovered;
        else if (l.shown && side(l.type) == 3)
            s.openCredit -= l.uncovered;
        s.lines.push_back(l);
    }
    return s;
}

FinanceViewTarget Finance_View_Target(const FinanceLine& line) {
    FinanceViewTarget v;
    // Type 10300 gives t 103 and opens an invoice of type "3"; 11000 gives 110 and type "10".
    // Among receipts only 301 can be opened. Anything else returns kind None with the other fields
    // left at their defaults.
    const qint64 t = line.type / 100;
    if (t >= 100 && t <= 199) {
        v.kind = FinanceViewTarget::Invoice;
        v.type = QString::number((line.type - 10000) / 100);
    } else if (t == 301) {
        v.kind = FinanceViewTarget::Receipt;
        v.type = QStringLiteral("1");
    } else {
        return v;
    }
    v.date = line.date;
    v.branch = line.branch;
    v.number = line.number;
    return v;
}

void Finance_Recalc(int account, const std::vector<FinanceLine>& lines) {
    for (const FinanceLine& l : lines) {
        if (!l.shown)
            continue;
        const qint64 t = l.type / 100;
        // The last digit of t is the invoice type: 103 passes 3. Internal invoices, t 110 and up,
        // are shown to internal accounts but have no links renewed here.
        if (t >= 101 && t <= 109)
            Settlement_Service().Update_Invoice_Paid(int(t % 10), int(l.branch), int(l.number), false);
        else if (t == 301)
            Settlement_Service().Update_Receipt_Links(1, int(l.branch), int(l.number), false, false, false);
    }
    // The account totals follow once, after the loop has renewed the links of the single
    // documents. They are recalculated even when no line was shown.
    Recalc_Cust_Shd_Debit(account);
    Settlement_Service().ReCalc_Inv_Rct_Debit(account);
}

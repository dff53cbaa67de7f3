/*
 * Inserts accounts into XQ_SUP_CUS, saves edited ones, and updates their balances and the send
 * mark CST_XMT_STATUS. Some balance updates move a column by an amount inside the statement,
 * others replace its value; in both cases the amount is rounded to cents before it is bound. The
 * mark holds a branch number or 0 after a change that has to be passed on, and -1 once a branch's
 * change has been sent. Add_Docket_Debit and Return_Cancelled_Invoice_Debit leave the mark as it
 * is.
 */
#include "core/accounts/account_writes.h"

#include "core/accounts/account_rows.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/kept_statements.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/types/rounding.h"

#include <cmath>

namespace {

QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// "COLUMN = the column moved by the amount parameter", kept in cents; an empty column counts as 0.
QString movedBy(const char* column, const char* sign, const char* param) {
    // The database does the sum on the value it holds at that moment, so two stations that change
    // the same balance both count instead of one overwriting the other. For
    // "DEBIT_INVOICE_RECEIPT", "-", "T" the rounded expression is coalesce(DEBIT_INVOICE_RECEIPT,
    // 0) - :T. The column and parameter names become statement text, so pass only fixed names.
    const QString c = QLatin1String(column);
    return c + QStringLiteral(" = ") +
           Sql_Cents(QStringLiteral("coalesce(") + c + QStringLiteral(", 0) ") + QLatin1String(sign) +
                     QStringLiteral(" :") + QLatin1String(param));
}

double cents(double amount) {
    return Round_By(QStringLiteral("R"), amount, 0.01);
}

} // namespace

// Expects an open query standing on the account's row. It must have selected
// LAST_MODIFICATION_DATE and CST_XMT_STATUS, which are not in the column list of
// Account_Row_Shape.
void Save_Account_Row(TQZRZQQuery& row) {
    row.setUpdateTable(Account_Row_Shape().table(), {});
    // A query already in another state, such as one being edited, is left in it; only a browsing
    // one is switched, so values the caller has set stay pending until Post.
    if (row.state() == TQZRZQQuery::State::Browse)
        row.Edit();
    row.FieldByName(QStringLiteral("LAST_MODIFICATION_DATE")).setAsDateTime(Now());
    row.FieldByName(QStringLiteral("CST_XMT_STATUS")).setAsInteger(ini::general::branch());
    row.Post();
}

void Insert_New_Account(const NewAccountValues& a) {
    // The clock is read once, so all the dates agree. Dates are day numbers with the time as
    // fraction: 45000.75 becomes 45000 for the creation and modification dates, while
    // ADDITIONAL_CREDIT_DATE keeps the time.
    const double now = Now().days();
    const double today = std::floor(now);
    Insert_Sql_Row(QStringLiteral("XQ_SUP_CUS"),
                   {{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), a.code},
                    {QStringLiteral("NAME"), a.name},
                    {QStringLiteral("CREATION_DATE"), today},
                    {QStringLiteral("LAST_MODIFICATION_DATE"), today},
                    {QStringLiteral("CUSTOMER_CURRENCY"), 0},
                    {QStringLiteral("CST_CSTATE_CODE"), 0},
                    {QStringLiteral("VAT_TYPE_CODE"), 0},
                    {QStringLiteral("DEBIT_DELAYED_CHEQUE"), 0.0},
                    {QStringLiteral("DEBIT_SHIPING_DOCUMENTS"), 0.0},
                    {QStringLiteral("DEBIT_INVOICE_RECEIPT"), 0.0},
                    {QStringLiteral("DEBIT_OPENING_BALANCE"), 0.0},
                    {QStringLiteral("CUSTOMER"), flag(a.customer)},
                    {QStringLiteral("SUPPLIER"), flag(a.supplier)},
                    {QStringLiteral("INTERNAL_EXTERNAL"), flag(a.internal)},
                    {QStringLiteral("NUMBER_OF_COPIES"), a.numberOfCopies},
                    {QStringLiteral("OPENING_BALANCE_DATE"), 0.0},
                    {QStringLiteral("INVOICE_PRINTOUT_CODE"), a.invoicePrintoutCode},
                    {QStringLiteral("CUSTOMERS_STATUS"), 0},
                    {QStringLiteral("SUPPLIERS_STATUS"), 0},
                    {QStringLiteral("ADDITIONAL_CREDIT"), 0.0},
                    {QStringLiteral("ADDITIONAL_CREDIT_DATE"), now}});
}

// The debit and the mark change in one statement, so neither is stored without the other. False
// means that no account has the code.
bool Raise_Account_Invoice_Debit(int code, double amount, int stationBranch) {
    return Exec_Sql(QStringLiteral("update XQ_SUP_CUS set CST_XMT_STATUS = :X, ") +
                        movedBy("DEBIT_INVOICE_RECEIPT", "+", "A") +
                        QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :C"),
                    {{"X", stationBranch}, {"A", cents(amount)}, {"C", code}}) > 0;
}

// Undoes an invoice: its total leaves the invoice debit and the value of its dockets returns to
// the shipping documents. With an invoice of 500.00 and dockets of 420.00, the first falls by
// 500.00 and the second rises by 420.00. Both amounts are passed as positive numbers.
int Return_Cancelled_Invoice_Debit(int account, double invoiceTotal, double docketValue) {
    return Exec_Sql(QStringLiteral("update XQ_SUP_CUS set ") + movedBy("DEBIT_INVOICE_RECEIPT", "-", "T") +
                        QStringLiteral(", ") + movedBy("DEBIT_SHIPING_DOCUMENTS", "+", "D") +
                        QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :A"),
                    {{"T", cents(invoiceTotal)}, {"D", cents(docketValue)}, {"A", account}});
}

int Add_Docket_Debit(int customer, double amount) {
    // Kept prepared on a server too: the plant adds every docket it builds.
    static const QString update = QStringLiteral("update XQ_SUP_CUS set ") +
                                  movedBy("DEBIT_SHIPING_DOCUMENTS", "+", "A") +
                                  QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :C");
    // The text is static, so each call hands over the same statement and only the amount and the
    // customer differ.
    return Exec_Kept_Sql(update, {{"A", cents(amount)}, {"C", customer}});
}

// The whole receipt lowers the invoice debit, and its post-dated part is then carried as delayed
// cheques. A receipt of 1000.00 with 400.00 post-dated moves them by -1000.00 and +400.00, so the
// two together fall by 600.00.
int Apply_Receipt_Debit(int account, double receiptAmount, double postDated, int stationBranch) {
    return Exec_Sql(
        QStringLiteral("update XQ_SUP_CUS set CST_XMT_STATUS = :ST, ") +
            movedBy("DEBIT_INVOICE_RECEIPT", "-", "AMT") + QStringLiteral(", ") +
            movedBy("DEBIT_DELAYED_CHEQUE", "+", "CHQ") +
            QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :C"),
        {{"ST", stationBranch}, {"AMT", cents(receiptAmount)}, {"CHQ", cents(postDated)}, {"C", account}});
}

// The condition on the branch protects a mark that changed in the meantime: an account set to 0
// since the list was read keeps its 0 and is not taken for sent.
void Mark_Customers_Sent(const QList<int>& codes, int branch) {
    for (const int code : codes)
        Exec_Sql(QStringLiteral("update XQ_SUP_CUS set CST_XMT_STATUS = -1 where SUPPLIER_CUSTOMER_CODE = :C "
                                "and CST_XMT_STATUS = :B"),
                 {{"C", code}, {"B", branch}});
}

int Mark_Account_For_Export(int code) {
    return Exec_Sql(
        QStringLiteral("UPDATE XQ_SUP_CUS SET CST_XMT_STATUS = 0 WHERE SUPPLIER_CUSTOMER_CODE = :C"),
        {{"C", code}});
}

int Set_Account_Column(int code, const QString& column, const QVariant& value) {
    // The name is spliced into the statement: only one plain name of a column the table has passes.
    const QString name = column.trimmed();
    // Returns -1 when the name is refused, which callers can tell from 0, where the statement ran
    // but no account has the code. The value itself is bound, not spliced.
    if (!Dialect::isIdentifier(name) || !Fields_Exist(QStringLiteral("XQ_SUP_CUS"), name))
        return -1;
    return Exec_Sql(QStringLiteral("update XQ_SUP_CUS set ") + name +
                        QStringLiteral(" = :V where SUPPLIER_CUSTOMER_CODE = :C"),
                    {{"V", value}, {"C", code}});
}

// Replaces the balances instead of moving them, so the caller must pass complete figures; a change
// stored since those were worked out is overwritten. With markChanged false the send mark keeps
// its value.
int Set_Account_Settled_Balances(int code, double invoiceReceipt, double dueBalance, double delayedCheque,
                                 double maximumCredit, bool markChanged) {
    const QString update =
        QStringLiteral("update XQ_SUP_CUS set DEBIT_INVOICE_RECEIPT = :BAL, DEBIT_DUE_BALANCE = :DUE, "
                       "DEBIT_DELAYED_CHEQUE = :CHQ, MAXIMUM_CREDIT = :CRD") +
        (markChanged ? QStringLiteral(", CST_XMT_STATUS = 0") : QString()) +
        QStringLiteral(" where SUPPLIER_CUSTOMER_CODE = :ACC");
    Show_Debug_Msg(update);
    return Exec_Sql(update, {{"BAL", cents(invoiceReceipt)},
                             {"DUE", cents(dueBalance)},
                             {"CHQ", cents(delayedCheque)},
                             {"CRD", cents(maximumCredit)},
                             {"ACC", code}});
}

// Sets each customer's shipping debit to the given amount, with all updates in one transaction
// that is committed only after the last one. If a code occurs twice, the later amount stands; they
// are not added. A code without an account changes nothing and raises no error.
void Write_Docket_Debits(const QList<QPair<int, double>>& debits) {
    DbTransaction tx;
    TQZRZQQuery up;
    up.setSqlText(QStringLiteral("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = :V, CST_XMT_STATUS = 0 "
                                 "where SUPPLIER_CUSTOMER_CODE = :C"));
    // The statement is set once and only its two parameters are bound anew for each customer.
    for (const auto& [code, amount] : debits) {
        up.ParamByName(QStringLiteral("V")).setAsFloat(cents(amount));
        up.ParamByName(QStringLiteral("C")).setAsInteger(code);
        up.ExecSQL();
    }
    tx.commit();
}

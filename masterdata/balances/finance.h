#pragma once
// An account's statement: its documents from the opening-balance date on, in date order, with the
// running balance before and after each, the account's balances, and the amounts of invoices and
// receipts not yet connected to each other.
//
// The documents are the union of four named SQL texts (FRM_FINANCE_1 to 4), one per kind of
// document, each ending in a date comparison that the start date completes. A line's type says what
// it is: type div 10000 is 1 for invoices and 3 for receipts, type div 100 is 100 + the invoice type or
// 300 + the receipt type. The running balance is taken over every line, each step to hundredths, half
// away from zero; a filter then hides lines, so a shown line's balance counts the hidden ones too.

#include "core/types/datetime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The running balance after a line and before it.
struct TTrn_Rec {
    double Trn_Bal = 0;
    double Trn_Bal_B = 0;
};

// The running balances of a statement's lines by their key (type, branch and number), in the order
// met (Trn_List). A line not met yet continues the running balance.
class FinanceBalances {
public:
    static QString key(qint64 type, qint64 branch, qint64 number);

    // Forgets every line and starts the running balance from the opening balance.
    void start(double openingBalance);
    // Starts the running balance again from the opening balance, keeping the lines met (as QBF does).
    void restartBalance(double openingBalance) { m_balance = openingBalance; }
    // The line's balances: as met before, or the running balance continued by debit - credit.
    TTrn_Rec line(const QString& key, double debit, double credit);

    double balance() const { return m_balance; }
    const QStringList& keys() const { return m_keys; }
    int size() const { return int(m_keys.size()); }

private:
    QHash<QString, TTrn_Rec> m_list;
    QStringList m_keys;
    double m_balance = 0;
};

struct FinanceLine {
    qint64 type = 0, branch = 0, number = 0;
    DateTime date;
    double debit = 0, credit = 0, uncovered = 0;
    qint64 status = 0;
    TTrn_Rec balance;
    bool shown = false; // passes the filter
};

struct FinanceStatement {
    double dueBalance = 0, totalBalance = 0, openingBalance = 0;
    std::vector<FinanceLine> lines;       // every line, date order
    double openDebit = 0, openCredit = 0; // not yet connected, over the shown lines
    QString sql;
};

// The statement's view table (GENERAL/BALANCE_TBL); below 1 the statement is not defined.
int Finance_Table_No();

// The statement's SQL: the four texts for the account joined with the account's row, by date.
QString Finance_Statement_Sql(int account, DateTime startDate);

// Internal accounts show internal invoices (type 10) and receipts (type 10); other accounts their
// open external invoices (types 1 to 9, status below 20) and uncovered receipts of type 1 (201).
bool Finance_Line_Shown(bool internal, qint64 trnType, qint64 trnStatus);
// The same as a filter text over the list's columns.
QString Finance_Filter(bool internal);

// The invoice types (value table 109) whose names the lines show.
inline constexpr int kInvoiceTypesValueTable = 109;
// The lines the grid lists: those the filter passes, by date, each with what it is in words
// (TRN_KIND: the invoice type's name, or "Receipt").
QString Finance_Lines_Sql(const QString& statementSql, bool internal);

// Builds the statement: brings the account's balances up to date, reads the lines, takes the header
// balances from the first line (or the account's row when there is none), runs the balances over
// every line and sums what is not connected over the shown lines. Database errors reach the caller.
FinanceStatement Build_Finance_Statement(int account, DateTime startDate, bool internal,
                                         FinanceBalances& balances);

// What "View" opens for a line.
struct FinanceViewTarget {
    enum Kind { None, Invoice, Receipt } kind = None;
    QString type; // the invoice or receipt type, as text
    DateTime date;
    qint64 branch = 0, number = 0;
};
FinanceViewTarget Finance_View_Target(const FinanceLine& line);

// Recomputes the payment links of the shown lines (external invoices and type 1 receipts), then the
// account's docket debit and balances.
void Finance_Recalc(int account, const std::vector<FinanceLine>& lines);

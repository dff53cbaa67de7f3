#pragma once
// The cash closing view's reads: a branch's closings over a date range (XQ_CASH_BALANCE, the marker rows
// of payment type -1), the balances of every payment type and currency at a closing, the closing rows
// of one payment type and currency, and the receipt, payment and deposit lines behind a closing row
// with their "In" and "Out". It only reads; the closing run that writes the rows is not here.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

// CSHC_PAYMENT_TYPE of the row that stands for the closing itself.
inline constexpr int kClosingMarker = -1;

struct CashClosing {
    DateTime date, lastDate;
};
// The branch's closings whose date lies from the from date's day to the to date's day, by date.
QList<CashClosing> Read_Cash_Closings(int branch, DateTime from, DateTime to);

struct CashBalanceRow {
    int paymentType = 0, currency = 0;
    QString paymentTypeName, currencyName;
    double start = 0, received = 0, deposit = 0, paid = 0, close = 0;
    DateTime date;
};
// The named text "Cash_Closing_View_1" for the branch: every balance row of the branch.
QList<CashBalanceRow> Read_Cash_Balances(int branch);
// The balances shown for a closing: not the marker, of the closing's date.
QList<CashBalanceRow> Balances_Of_Closing(const QList<CashBalanceRow>& all, DateTime closingDate);

struct CashClosingRow {
    DateTime date, lastDate;
    int branch = 0, currency = 0, paymentType = 0;
    double start = 0, received = 0, deposit = 0, paid = 0, close = 0;
};
QList<CashClosingRow> Read_Cash_Closing_Rows(int branch, DateTime from, DateTime to, int currency,
                                             int paymentType);

struct CashLine {
    int type = 0, paymentType = 0, currency = 0, branch = 0;
    double amount = 0;
    DateTime date;
    // "Receipt", "Payement", "Deposit", or empty for another line type.
    QString operation() const;
};
// The lines behind a closing row: its payment type, currency and branch, dated from its last date's day
// to its date's day, both included.
QList<CashLine> Read_Closing_Row_Lines(const CashClosingRow& row);

struct CashInOut {
    qint64 in = 0, out = 0;
};
// "In" the receipt lines, "Out" the payment and deposit lines, each amount first rounded to a whole
// number (halves to even).
CashInOut Cash_In_Out(const QList<CashLine>& lines);

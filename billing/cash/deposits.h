#pragma once
// Bank deposits without the forms: the received payment lines waiting at a branch for deposit, the
// picking of those lines into a deposit, and the deposit's save.
//
// A deposit is one XQ_CASH_OPER record and one deposit line (XQ_RCT_LINE_CASHTRN type 11) per picked
// receipt line; the receipt line and its deposit line point at each other through the connection
// columns, and the receipt line moves from its type's waiting status to its deposited status.
//
// Invariants:
//  - The number is drawn before the save's transaction and never given back.
//  - Everything the save writes (record, lines, receipt lines, requests, balances) is one transaction.
//  - A receipt line is deposited only while it still waits (its type's waiting status, no link): a
//    line another station deposited meanwhile rolls the whole deposit back, so no cheque is deposited
//    twice.
//  - The print follows the commit.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <functional>

inline const QString kDepositsForm = QStringLiteral("TFRM_DEPOSITS");
inline const QString kSelectReceiptLineForm = QStringLiteral("TFRM_SELECT_RECEIPT_LINE");

// The company bank accounts (payment types: Payment_Types_Table()).
inline constexpr int kBankAccountsTable = 32;

// What a payment type says about deposits.
struct DepositPaymentType {
    int line = 0;
    QString description;
    bool pooled = false; // ACCUMULATED: never deposited line by line
    int payStat = 0, depStat = 0;
    QString stornoItem;

    // Lines of the type are deposited one by one.
    bool depositable() const { return !pooled && payStat != depStat; }
};
DepositPaymentType Read_Deposit_Payment_Type(int line);
// The payment types in line order.
QList<DepositPaymentType> Read_Deposit_Payment_Types();

// A receipt line waiting for deposit.
struct WaitingLine {
    int branch = 0, number = 0, lineNo = 0; // the receipt line's key (type 1)
    int secPaymentType = 0;
    QString mainNumber, secNumber;
    int currency = 0;
    double amount = 0;
    DateTime date, dueDate;
};

// One row of the totals: the waiting lines of one payment type, due by now (cashable) or later.
struct WaitingType {
    DepositPaymentType type;
    double cashable = 0, delayed = 0;
    QList<WaitingLine> cashableLines, delayedLines;
};

// The lines waiting at the branch (RCTL_RCV_BRANCH), by payment type in table order; pooled types,
// types whose two statuses are equal and types without waiting lines give no row. Lines in due-date,
// branch and line order; a line due later than now is delayed.
QList<WaitingType> Load_Totals(int branch, DateTime now);

// A picked line of the deposit.
struct DepositLine {
    int paymentType = 0;
    QString typeDescription;
    WaitingLine line;
};

// The picking of one totals cell: the lines marked move into the deposit, the cell's sum falls and
// the picked column's sum rises by their amount. Returns the picked sum.
double Pick_Lines(QList<WaitingLine>& cell, double& cellSum, double& pickedSum, const QList<bool>& marks,
                  const DepositPaymentType& type, QList<DepositLine>& deposit);

struct DepositEntry {
    int branch = 0;
    int employee = 0;
    DateTime date;
    int bankAccount = 0;
    QList<DepositLine> lines;
};

// The checks of "OK" in their order: empty when the deposit may be saved, else the message.
QString Check_Deposit(const DepositEntry& entry);

// The due date of a deposit line: the receipt line's when later than the deposit's day, else the
// deposit date.
DateTime Deposit_Line_Due_Date(DateTime receiptDue, DateTime depositDate);

// Draws the number of a new deposit of the branch (counter type 4); a number already used moves the
// counter past the highest used.
int Next_Deposit_Number(int branch);

// Saves a checked deposit: draws its number, writes it in one transaction and returns the number.
// A picked line that no longer waits rolls everything back and returns 0 with the refusal naming the
// line; a DbError reaches the caller with nothing written.
int Save_Deposit(const DepositEntry& entry, QString& refusal);

// Prints a deposit (branch, number, copies). The printing installs it; tests replace it.
using DepositPrinter = std::function<void(int branch, int number, int copies)>;
void Set_Deposit_Printer(DepositPrinter printer);
// Prints the deposit through the installed printer, or logs that printing is not available.
void Print_Deposit_Copies(int branch, int number, int copies);
// The copies of a new deposit: GENERAL/DEPOSIT_COPIES (1 when missing) + 1.
int New_Deposit_Copies();

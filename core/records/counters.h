#pragma once
// Document numbers. Every document (docket, order, invoice, receipt, account, message...) takes its
// number from a counter kept per (branch, counter type) in XQ_COUNTERS; numbers never come from
// identity columns. A counter holds the last number handed out.
//
// Both programs and every user take numbers from the same rows at the same time, so a number is
// taken in one statement (increment and read together) and a new counter's first row is created
// so that two first callers cannot both create it: two callers never get the same number.
// Numbers taken inside a caller's transaction are given back if that transaction rolls back.

#include <QString>
#include <QtGlobal>

// The counter types the callers use, with the branch each passes (what a number means is the
// caller's business).
namespace CounterType {
inline constexpr int Accounts = 1;              // 0: customer and supplier account codes
inline constexpr int AccountingTransfers = 3;   // 0: runs of the transfer to accounting
inline constexpr int Deposits = 4;              // branch
inline constexpr int Liens = 9;                 // 0
inline constexpr int WalkInCustomers = 10;      // 0
inline constexpr int Dockets = 11;              // plant: delivery dockets
inline constexpr int BatchStarts = 12;          // plant: loads started by a batch unit
inline constexpr int Receipts = 13;             // branch
inline constexpr int Orders = 14;               // plant: customer orders
inline constexpr int RawMaterialEntries = 21;   // plant: raw-material entry dockets of entry type 1
inline constexpr int RawMaterialEntries11 = 26; // plant: raw-material entry dockets of entry type 11
inline constexpr int Messages = 90;             // 0 or company: user messages
inline constexpr int ContactsAndQuotes = 91;    // 0 or branch
inline constexpr int Complaints = 92;           // 0: customer complaints
inline constexpr int Contracts = 93;            // plant
inline constexpr int DirectDebitRuns = 96;      // branch: bank direct-debit runs
inline constexpr int InvoiceBase = 100;         // + invoice type (unless value table 109 names another)
inline constexpr int MaterialUsageRuns = 171;   // plant
inline constexpr int Alarms = 172;              // plant: alarm rows of the plant server
inline constexpr int LabSamples = 1901;         // 0
inline constexpr int LoadRequests = 1950;       // dispatcher: load request numbers, made from the time
inline constexpr int ValueRowBase = 1000000;    // + table id, branch 0: line numbers of value rows

// The counter of an invoice type when value table 109 names none of its own.
constexpr int invoice(int invoiceType) {
    return InvoiceBase + invoiceType;
}
constexpr int valueRows(int tableId) {
    return ValueRowBase + tableId;
}
} // namespace CounterType

// The last number handed out, or -1 when the counter does not exist. Writes nothing.
qint64 Get_Counter(int branch, int counterType);

// Takes the next number: 1 for a new counter. Database errors reach the caller as DbError.
qint64 Next_Counter(int branch, int counterType);

// Takes the next number at or above from: from itself while the counter is below it, else one past
// the counter (a new counter starts at from). For numbers made from a clock that starts over, a
// counter wrap or more above from belongs to the round before: the number starts over at from.
qint64 Next_Counter_From(int branch, int counterType, qint64 from, qint64 wrap);

// Moves the counter up to value when it is below it, so a number used without the counter (taken
// past it) is never handed out. Returns whether the counter moved.
bool Raise_Counter(int branch, int counterType, qint64 value);

// Gives back a number just taken: 0 when the counter went back by one, -1 (changing nothing) when
// the counter no longer holds that value (another number was taken since, or it is missing).
int Release_Counter(int branch, int counterType, qint64 value);

// For a number taken as one past the highest in a table rather than from a counter: inside a write
// transaction, makes the writers of the named thing take turns until their transactions end, so two
// of them never read the same highest number. Readers are not held up.
void Take_Writers_Turn(const QString& name);

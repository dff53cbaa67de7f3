#pragma once
// The record layer of the UL controller link over TCP: how records and polls are framed, the time
// synchronisation text, what a status letter says, which status code a new one replaces, and the retry
// rule of a failed record read from the unit's error table. The connection itself is the client's.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Record types of the transmit queue.
enum UlRecordType : int {
    kUlPoll = 1,
    kUlTimeSync = 2,
    kUlTicket = 11,
    kUlResultsRequest = 12,
    kUlResults = 13,
    kUlTicketCancel = 21,
};

// Link error codes the client puts in place of a status code.
enum UlLinkCode : int {
    kUlNoAnswer = 90,
    kUlConnectionLost = 91,
    kUlUnknownAnswer = 92,
    kUlWriteFailed = 99,
};

// SYN SYN STX text ETX EOT CR; one byte a character, "?" above 127.
QByteArray UL_Data_Record(const QString& text);
// SYN SYN ENQ id EOT, without CR.
QByteArray UL_Poll_Record(const QString& serverId);

// "W001" dd "-" Mon "-" yyyy " " hh:mm, with the controller's month letters (June is "Jum").
QString UL_Time_Text(const QDateTime& at);

// The status code a letter stands for: below "a" its code - 64, from "a" on its code - 96 and results
// wait to be fetched.
int UL_Status_Letter_Code(QChar letter, bool* resultsWaiting = nullptr);
// The status code after a new one arrives: the new one when it is 2 or more and the current 1 or less,
// when the current is a link code (90 or more), or when the current is 0; else the current stays.
int UL_Replace_Status_Code(int current, int incoming);

// What follows a failure, by the error table's row for the code: `failures` is the count before this
// one. The record is dropped when NUM_OF_RETRIES is below that count (so at its NUM_OF_RETRIES + 2nd
// failure), and the link then reset when RESET_COMM says so; else it is tried again after
// WAIT_FOR_RETRY seconds (10 when 0 or missing).
struct UlRetry {
    int failures = 0; // the count after this failure
    bool drop = false;
    bool resetLink = false;
    int waitSeconds = 10;
};
UlRetry UL_Retry_Rule(int errorTable, int code, int failures);

#pragma once
// The communication-request queue. Dravik never calls Pellux: when the plant's server (or the
// head-office exchange) has to act on a record, Dravik queues a row in XQ_COMM_REQ naming the
// station that is to act, an operation code, a due time and three text parameters. Pellux reads
// the due rows, executes and deletes them; codes of 1000 and above go to the head office.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <optional>

// Operation codes Dravik writes.
namespace CommReqOp {
inline constexpr int ReceiptCoverage = 201; // receipt type, branch, number: recalculate its coverage
inline constexpr int InvoicePaid = 203;     // invoice type, branch, number: recalculate paid total and status
inline constexpr int DeleteAccount = 2011;  // head office: account code
inline constexpr int DeleteSite = 2012;     // head office: site's account branch, account number, site number
inline constexpr int DeleteContract = 2013; // head office: contract number
} // namespace CommReqOp

// Queues a request and returns its number, or 0 when the same request (station, op code and
// parameters) is already queued for a station above 0 and the due time is not more than a day
// back. Requests for station 0 or below, and those due more than a day ago, are always written.
// The number is the highest in the table plus one, taken so that two writers never share it.
// Database errors reach the caller as DbError, with nothing written.
int Insert_Comm_Req(int station, int opCode, const QString& param1, DateTime due,
                    const QString& param2 = QString(), const QString& param3 = QString());

// A receipt or invoice of another branch changed here: that branch recalculates it (op codes 201
// and 203, due now). Returns what Insert_Comm_Req returns.
int Queue_Branch_Recalc(int opCode, int branch, int documentType, qint64 number);

// A deleted account, site or contract is deleted at the head office too (op codes 2011, 2012 and
// 2013): station 0, due ten days back so it is due at once. Whether to queue it (which plant owns
// the record, CONCRETE/COMM_REQ_XML) is the deleting screen's decision.
int Queue_Head_Office_Delete(int opCode, const QString& param1, const QString& param2 = QString(),
                             const QString& param3 = QString());

// Whether a deletion made here is to be repeated at the head office: CONCRETE/COMM_REQ_XML is above
// 0 and this installation owns the record, that is CONCRETE/PLANT is 0 (the office) or equals the
// record's branch. A record of no branch (a project) is repeated only from the office.
bool Head_Office_Delete_Wanted(std::optional<int> recordBranch);

// One queued request as the plant server reads it.
struct CommReqRow {
    int number = 0;
    int terminal = 0;
    int station = 0;
    int opCode = 0;
    QString param1, param2, param3;
};
// Every queued request, in number order.
QList<CommReqRow> Load_Comm_Reqs();
// The request of that number, when it is still queued.
std::optional<CommReqRow> Load_Comm_Req(int number);
// Removes the request of that number.
void Delete_Comm_Req(int number);

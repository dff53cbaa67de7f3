#pragma once
// The plant server's work on the communication-request queue, once per head-office exchange pass:
// deletions of master data, receipt and invoice files for the head office, and the success message to
// the requesting user. Rows are worked in number order; a row whose code has no action stays queued.

#include <QString>

// Where the receipt (201) or invoice (203) file of a request goes: the folder (a settings path, "\"
// separated) and the file name. With stamp 0 the station's own outgoing folder, without the stamp.
struct CommReqFile {
    QString folder, name;
};
struct CommReqRow;
CommReqFile Comm_Req_File(const CommReqRow& request, int op, qint64 stamp, const QString& folder);

// Works every queued request. stamp is the pass's file number (0: the files go to the station's own
// outgoing folder), folder the local exchange folder. A failure ends the work (logged, code 10002); the
// rows not yet done wait for the next pass.
void Exec_Comm_Req(qint64 stamp, const QString& folder);

// Ends a request: with mode 1 its user (a terminal above 0) gets the success message; the row is
// deleted in every case.
void Finish_Comm_Req(int number, int mode);

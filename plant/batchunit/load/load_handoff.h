#pragma once
// The hand-off of a load to the unit's controller, batch by batch: Whgt starts the next batch and hands
// it over by link type (IP messages "G", the UL ticket record, the UDP load message CMD=21, the send
// file of the file exchange); the load's silo request of an IP-message controller ("L", "S" per silo,
// "E").
//
// Invariants: a silo line with a requested quantity never goes out with a production factor of 0 (0 is
// taken, and stored, as 1); silo lines requesting nothing are never sent; from the second batch on, each
// batch first writes the load's totals so far to the unit's silo rows.

#include <QString>
#include <QStringList>

class BatchUnit;
class QObject;
class TQZRZQQuery;

// True when the silo lines request a positive total (shown on the lines); without a production quantity,
// whether the load is virtual.
bool Check_Req_qty(BatchUnit& unit);
// Refreshes the silo lines' requested quantities for a new batch; always false.
bool Calc_And_Move_qnt_Req(BatchUnit& unit, bool update_display);
// The "Weigh" button: the next batch of the current load, handed to the controller.
void Whgt(BatchUnit& unit, QObject* sender);
// The load's silo request to an IP-message controller; true when every message went.
bool xmt_silo_request(BatchUnit& unit);
// The fields of the UDP load message of the current load.
QStringList ZQ_Load_Req_Fields(BatchUnit& unit);
// Queues the load message on the UDP link; true exactly for link type 3.
bool send_ZQ_load_req(BatchUnit& unit);
// Writes the send file of the file exchange from its template; throws std::runtime_error when the query,
// the template or the send file cannot be used.
void Create_Send_File(BatchUnit& unit);
// A template line with its "[F" field "," width "]" placeholders filled from the query's current row.
QString Trn_Qnt(const QString& S, TQZRZQQuery& Qry, int Send_tbl);

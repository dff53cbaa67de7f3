#pragma once
// The link timer of a batch unit that talks to its controller through files in a shared folder (link
// type 10), every 1500 ms from the hand-off of a load: the controller takes the send file away when it
// starts weighing (stage 1 -> 2), drops the end-of-weighing file when weighing is over (the discharge
// step), and writes the receive file with each silo's weighed quantity (read into the silo lines, then
// the end of the load, and the timer stops).
//
// Every file is the unit's folder + "/" + its name, found without regard to case, in the single-byte
// code page. Quantities in the receive file are the controller's: a silo line gets value x S_Div /
// S_Mult. The receive file is taken for its load by renaming it to its name + "." + the load's dispatcher
// + "_" + request number, and goes once the load's end is stored: one that cannot be read, or whose end
// the database did not answer for, stays and is read again for the same load at the next tick (the load
// waiting at its discharge); no other load ever reads it.

#include <QList>
#include <QString>

class BatchUnit;
class QObject;
struct TSilo_Template_Obj;

void TimerBUTimer_10(BatchUnit& unit, QObject* sender);

// Reads the receive template and the receive file into the silo lines; throws std::runtime_error when
// either cannot be read.
void Read_Rcv_File(BatchUnit& unit);

// A keyed template line "S" + silo number + "=" + key (blanks around "=" allowed) joins the list; a line
// without "S" is ignored, a bad one is reported and ignored.
void Insert_Key_Str_To_List(const QString& line, QList<TSilo_Template_Obj>& Silos_Str_Lst);
// The quantities of the listed keys found in one receive line: the digits right after a key's first
// occurrence. A key taken leaves the list, so each key is read from the first line that holds it.
void Insert_qnts_From_Line(BatchUnit& unit, const QString& line, QList<TSilo_Template_Obj>& Silos_Str_Lst);
// The quantities of a fixed-column template line's "[S<n>...]" tokens, read from the receive line of the
// same number at the token's position and width.
void Insert_Qnt_to_Req_Edit(BatchUnit& unit, const QString& templateLine, const QString& receiveLine);

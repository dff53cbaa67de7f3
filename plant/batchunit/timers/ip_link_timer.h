#pragma once
// The link timer of a batch unit whose controller speaks IP messages (link type 1), every 100 ms: it
// takes the received lines one by one off the unit's buffer and lets each change the unit. "S" (status)
// drives the stage machine of the load, "Q", "H" and "F" carry weighed quantities, tares and the live
// flow, "Z" reports material drawn from a silo outside a load (a type-30 stock line and its
// acknowledgement), and "X" a flow problem on a silo, for which the operator may choose a replacement
// silo in the change-silo dialog.
//
// A received line is address ":" port ">" letter and body; body positions count from 1 and every field
// is decimal digits. A field that is not a number ends the pass with one refusal in the log, before the
// line changes anything; the line is already off the buffer, the lines behind it wait for the next tick.
// A line whose handling the database did not answer for (DbError::notAnswered: the end of a load, a stock
// line of drawn material) goes back to the head of the buffer with the stage it found, unacknowledged, and
// the error ends the pass: the next tick handles it again.
// While the change-silo dialog is open the unit waits on Waiting_For_Operator and the timer returns at
// once; the dialog's close finishes the "X" step.

#include <QString>

class BatchUnit;
class QObject;

void TimerBUTimer_01(BatchUnit& unit, QObject* sender);

// One received line, split.
struct IpLine {
    QString address;
    int port = 0; // 0 when not a number
    QChar letter;
    QString body;
};
IpLine Split_IP_Line(const QString& line);

#pragma once
// The unit's controller link: its settings from the unit's trailer record, and the link object of its
// type (IP messages, UL, UDP), with its tag reader.

#include <QList>
#include <QString>

class BatchUnit;
class QByteArray;
class QObject;
struct IpMsgField;

// Reads the link settings of the unit's type from its trailer record: a missing record gives the
// defaults silently, a field missing from an existing record is reported.
void Read_Link_Settings(BatchUnit& unit);
// Creates the link object of the unit's type from the settings read and starts it, and the unit's tag
// reader when it has one.
void Build_Link(BatchUnit& unit);
// Link type 3: creates and starts the controller link from the settings read (owned by owner).
void Create_Udp_Link(BatchUnit& unit, QObject* owner);
// A datagram of the IP-message socket: one from the controller that has the message form goes to
// Ip.Rcv_Buffer as address ":" port ">" letter and digits; any other is dropped with an "IP_LOG" line.
// Whether it was taken.
bool Receive_IP_Msg(BatchUnit& unit, const QByteArray& data, const QString& senderIp,
                    const QString& senderPort);
// One IP message to the controller of a type-1 unit: address ":" port ">" op code and the fields,
// each zero-filled to its width (a width of 0 or below leaves the field out). False, with the
// error-log line (1001 send failed, 1002 exception), when it was not handed to the socket; false
// without a line when the unit has no address or port.
bool Send_msg_to_controller(BatchUnit& unit, const QString& op_code, const QList<IpMsgField>& fields);

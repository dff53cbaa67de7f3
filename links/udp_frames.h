#pragma once
// The frames of the controller and truck-tracking UDP links: comma text of name=value fields, the
// 16-bit CRC that protects each frame, and the checks a received frame passes. The wire format is
// fixed by peers outside the system, so every byte here matters.
//
// A frame is a letter, ":", a body and a carriage return. The body's last field is "CRC=" with four
// hex digits, computed over the body up to the comma before it, over the characters themselves;
// characters above 127 then go out as "?" (a peer that checks the bytes refuses such a frame).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The CRC of a body text: the low 8 bits of each UTF-16 unit, least significant bit first.
int Calc_Msg_CRC(const QString& text);
// The CRC as exactly four upper-case hex digits.
QString Crc_Digits(const QString& text);

// Comma text: fields joined with commas, quoted where a comma, a quote, a space or a control
// character would break them.
QString Comma_Text_Join(const QStringList& fields);
QStringList Comma_Text_Split(const QString& text);
// The value after the first "=" of the first field with this name (any case); empty when missing.
QString Field_Value(const QStringList& fields, const QString& name);
bool Has_Field(const QStringList& fields, const QString& name);

// A body with its CRC field appended: body + ",CRC=" + digits.
QString With_Crc(const QString& body);
// The bytes that go on the wire: one byte a character, "?" above 127, the end character appended.
QByteArray Frame_Bytes(const QString& frameText);

// The results of the frame checks.
enum FrameCheck : int { kFrameGood = 0, kFrameMalformed = 1, kFrameBadCrc = 2 };

// Checks the body of an A, M or N frame. Good: `fields` holds every field but the last (the CRC)
// and `number` the MSGID. Otherwise neither is touched.
int Check_Rcvd_Frame(const QString& body, QStringList& fields, int& number);
// The same for a C frame, without the MSGID condition.
int Check_Connect_Frame(const QString& body, QStringList& fields);

// One message of a link, queued for sending or received.
class Tcommon_msg {
public:
    // Transmit side: queued, in flight, acknowledged. Receive side: new, processed.
    enum Status : int { kQueued = 0, kInFlight = 10, kAcked = 20, kNew = 0, kProcessed = 1 };

    QString msg_source_ip;
    QString msg_dispatch_system_id;
    int msg_number = 0;
    int packetType = 0;
    QStringList Msg_Fields;
    QDateTime msg_rcv_time;
    QDateTime Msg_last_xmt;
    int Msg_retries = 0;
    int Msg_status = 0;
    bool msg_valid = true;
    QString Xmt_str;
    QString Truck_GPS_id;
    QString Truck_num;

    // Xmt_str = "M:MSGID=<n>,<fields>,CRC=<digits>".
    void Build_xmt_str();
    // 0 good (number returned), 1 malformed, 2 CRC wrong (the fields are emptied). On 0 and 2 the given
    // fields are copied in and the last one removed.
    int check_msg(const QStringList& fields, int& number);
};

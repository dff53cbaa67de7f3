#pragma once
// The RFID tag reader of a batch unit: a reader on a serial port (9600 baud, 8N1, XON/XOFF, DTR and RTS
// off) that answers "L" with the tags it sees, one line each. The window of the plant program is never
// looked at, so it is kept as its state alone: its caption, its label text and its timers. The truck
// check reads Badge_state and Badge_id.
//
// Invariants: only a tag part of exactly 22 characters is a reading; a reading is listed once until the
// list is emptied; the reader is prompted with "L" once a second from its third silent second on.

#include <QObject>
#include <QString>
#include <QStringList>

class QSerialPort;
class QTimer;

// The tag part of a finished reader line: what follows its first "R" (the whole line without one),
// at most 22 characters.
QString Tiris_Tag_Part(const QString& line);

class TFrm_Tiris_chk : public QObject {
public:
    // The form's creation: Unit_id 0, the timers off, the port closed.
    explicit TFrm_Tiris_chk(QObject* owner = nullptr);
    ~TFrm_Tiris_chk() override;

    QString Caption = QStringLiteral("Tiris_Read");
    QString Label1;
    QTimer* ChkForNum = nullptr; // 100 ms
    QTimer* Checker = nullptr;   // 1000 ms
    QTimer* Timer1 = nullptr;    // empties the list "Wt_f_cler" seconds after the last new reading
    QSerialPort* Com1 = nullptr;

    QStringList LON; // the readings not yet taken (BadgeLst is the same list)
    QString S;
    QChar C;
    QString Tmp;
    int xxx = 0, b = 0, flag = 0, index = 0;
    int No_Char_Counter = 0;
    int Unit_id = 0;
    QString Badge_id;
    bool Badge_state = false;
    // The serial device; empty: the device of the section's port number.
    QString Device;

    // Reads section "TIRIS" + Unit_id ("Port", "Wt_f_cler", whole numbers, and "Device"), opens the port,
    // sends "L" and starts the timers. Throws std::runtime_error when a setting is not a whole number or
    // the port does not open; the port then stays closed.
    void FormShow();
    // The characters the port delivered.
    void Com1TriggerAvail(const QByteArray& chars);
    void ChkForNumTimer();
    void CheckerTimer();
    void Timer1Timer();

private:
    void sendPrompt();
};

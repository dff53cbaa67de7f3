#pragma once
// Alarms of the plant server and their mail: the alarm row in XQ_ALARMS, the plant's mail parameters
// (recipients, label, the calculator's hours), the mail server's settings, and the mail status the row
// gets when the sending ends.
//
// Invariants:
//  - An alarm row is written before its mail is handed over, with its own number (AL_ID, a counter per
//    plant); the end of the sending updates that row alone, whatever other alarms were raised meanwhile.
//  - A mail status is -1 while the mail is in flight, 0 not sent (mail switched off), 1 sent, 2 failed.
//  - The mail password is never written to a log.

#include <QString>
#include <memory>

class SmtpSender;

// The mail status of an alarm row.
namespace AlarmMailStatus {
inline constexpr int Pending = -1;
inline constexpr int NotSent = 0;
inline constexpr int Sent = 1;
inline constexpr int Failed = 2;
} // namespace AlarmMailStatus

// Alarm types.
namespace AlarmType {
inline constexpr int MailTest = 2;
inline constexpr int MaterialUsage = 3;
} // namespace AlarmType

struct AlarmContext {
    QString Alarm_Mail_Recipients;
    QString Alarm_Plant_Label;
    // The end of the calculator's period as a time of day (day fraction).
    double Calc_Until_Time = 0.9999;

    QString Mail_Server_Addr;
    int Mail_Server_Port = 587;
    QString Mail_From_Addr;
    QString Mail_User;
    QString Mail_Password;

    // The mail component; none until InitializeMail.
    std::unique_ptr<SmtpSender> mail;

    void reset();
};

AlarmContext& Alarms();

// Reads the plant row of CONCRETE/PLANT. False when the process is to end (a silent instance without
// the row, or without recipients and a test address).
bool LoadMailParameters();
// Reads the mail server's settings from line 0 of value table 1050, with the defaults of the ini, and
// sends the test mail when GENERAL/TestMail names an address.
void LoadSettings();
// Creates the mail component; the end of each sending goes to OnClosed.
void InitializeMail();
// Stores the outcome of a sending in its alarm row (alarmId 0: no row was written) and sets Mail_Done.
void OnClosed(qint64 alarmId, const QString& error);

// Writes the alarm row and hands the mail to the component; the row's number, 0 when the insert failed.
qint64 TriggerAlarm(SmtpSender* mail, int type, const QString& title, const QString& message,
                    const QString& recipients, double p1, double p2, double p3, double p4, double p5);

// The HTML body of an alarm mail: the message right to left.
QString Alarm_Mail_Body(const QString& message);

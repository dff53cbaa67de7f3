/*
 * Records plant alarms as rows of XQ_ALARMS and mails them, keeping the mail settings and the
 * sender in one shared context. InitializeMail has to run before LoadSettings, which may send a
 * test mail through that sender, while LoadMailParameters fills in the recipients, label and hours
 * from the plant's row. TriggerAlarm writes the row first and passes its id along with the mail;
 * when the sender reports the end, OnClosed uses that id to store the outcome. Database and setup
 * errors are caught and logged here.
 */
#include "plant/alarms.h"

#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "core/values/value_readers.h"
#include "plant/plant_context.h"
#include "plant/zolt_log.h"
#include "platform/smtp_mail.h"

namespace {

constexpr int kLogCode = 1050;
constexpr int kSettingsTable = 1050;
constexpr int kDefaultPort = 587;
// AL_TITLE, AL_MAIL_RECIPIENTS and AL_MAIL_ERROR hold this much.
constexpr int kRowText = 250;

// The installation's mail defaults; the fixed ones of the past are settings now.
QString defaultHost() {
    return ini::general::mailDefaultHost();
}
QString defaultSender() {
    return ini::general::mailDefaultFrom();
}
QString defaultPassword() {
    return ini::general::mailDefaultPassword();
}

QString testMail() {
    return ini::general::testMail();
}

QString what(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// Dropping the sender as well means that InitializeMail has to run again before this context can
// mail anything.
void AlarmContext::reset() {
    Alarm_Mail_Recipients.clear();
    Alarm_Plant_Label.clear();
    Calc_Until_Time = 0.9999;
    Mail_Server_Addr.clear();
    Mail_Server_Port = kDefaultPort;
    Mail_From_Addr.clear();
    Mail_User.clear();
    Mail_Password.clear();
    mail.reset();
}

AlarmContext& Alarms() {
    static AlarmContext ctx;
    // Being static, the step is registered once, at the first call; ctx is static too, so the
    // lambda reaches it without a capture.
    static const ResetStep reset([] { ctx.reset(); });
    return ctx;
}

// The text goes in as HTML, which lets a caller use markup such as the line break in the test
// mail; the wrapper sets right-to-left direction.
QString Alarm_Mail_Body(const QString& message) {
    return QStringLiteral("<div style='direction:rtl'>") + message + QStringLiteral("</div>");
}

// Returns the id of the alarm row, or 0 when the row couldn't be written. A null sender is allowed
// and is recorded as a failed mail.
qint64 TriggerAlarm(SmtpSender* mail, int type, const QString& title, const QString& message,
                    const QString& recipients, double p1, double p2, double p3, double p4, double p5) {
    const int plant = ini::concrete::plant();
    // All three conditions are needed. A null sender is reported ahead of the others, and missing
    // recipients are reported even when mail is switched off. Only a switched-off mail that has
    // recipients stays NotSent with no error text; the other two cases become Failed.
    const bool send = mail && ini::general::mail() != 0 && !recipients.isEmpty();
    int status = AlarmMailStatus::Pending;
    QString error;
    if (!send) {
        status = AlarmMailStatus::NotSent;
        if (!mail) {
            Log_Err(QStringLiteral("Send Mail Error : EASendMail is not installed"), kLogCode);
            status = AlarmMailStatus::Failed;
            error = QStringLiteral("EASendMail is not installed");
        } else if (!recipients.isEmpty()) {
            // Mail switched off is the setting's state, not a fault: the plant's log says it.
            Log_Zolt(QStringLiteral("Send Mail : Mail was not sent because it is disabled"), 0);
        } else {
            Log_Err(QStringLiteral("Send Mail Error : There is no recipients"), kLogCode);
            status = AlarmMailStatus::Failed;
            error = QStringLiteral("There is no recipients");
        }
    }

    // The row comes first, so the end of the sending always finds it.
    qint64 id = 0;
    try {
        // The number is drawn from the plant's own counter, which is why OnClosed looks the row up
        // by plant and id together.
        const qint64 number = Next_Counter(plant, CounterType::Alarms);
        Insert_Sql_Row(QStringLiteral("XQ_ALARMS"), {{"AL_PLANT", plant},
                                                     {"AL_BU_NUMBER", 0},
                                                     {"AL_DATE", Now().days()},
                                                     {"AL_TYPE", type},
                                                     {"AL_TITLE", title.left(kRowText)},
                                                     {"AL_MESSAGE", message},
                                                     {"AL_PARAM_1", p1},
                                                     {"AL_PARAM_2", p2},
                                                     {"AL_PARAM_3", p3},
                                                     {"AL_PARAM_4", p4},
                                                     {"AL_PARAM_5", p5},
                                                     {"AL_MAIL_STATUS", status},
                                                     {"AL_MAIL_RECIPIENTS", recipients.left(kRowText)},
                                                     {"AL_MAIL_ERROR", error},
                                                     {"AL_ID", number}});
        // Set only after the insert has succeeded: if it throws, id stays 0 even though a number
        // was drawn, and OnClosed then skips its update.
        id = number;
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("TriggerAlarm error : ") + what(e), kLogCode);
    }
    if (!send)
        return id;

    // A mail whose row could not be written still goes: the plant needs the warning more than the row.
    const AlarmContext& a = Alarms();
    // The mail carries the full title and recipients; only the row holds them cut to 250
    // characters.
    SmtpMail m;
    m.fromAddr = a.Mail_From_Addr;
    m.recipients = recipients;
    m.subject = title;
    m.htmlBody = Alarm_Mail_Body(message);
    m.serverAddr = a.Mail_Server_Addr;
    m.serverPort = a.Mail_Server_Port;
    // A login is passed on only when user and password are both present; with one of them empty,
    // both stay unset in the mail.
    if (!a.Mail_User.isEmpty() && !a.Mail_Password.isEmpty()) {
        m.userName = a.Mail_User;
        m.password = a.Mail_Password;
    }
    m.allowPlainLogin = ini::general::mailLoginWithoutTls();
    m.caFile = ini::general::mailCaFile();
    mail->send(m, id);
    Plant().Mail_Sent = true;
    Log_Zolt(QStringLiteral("Mail sent: ") + m.htmlBody, 0);
    return id;
}

// An empty error text is the sign of success. The id is the one TriggerAlarm gave to the sender,
// so 0 means a mail without a row.
void OnClosed(qint64 alarmId, const QString& error) {
    const int status = error.isEmpty() ? AlarmMailStatus::Sent : AlarmMailStatus::Failed;
    if (error.isEmpty()) {
        Log_Zolt(QStringLiteral("Send Mail : email was sent successfully"), 0);
    } else {
        Log_Zolt(QStringLiteral("Send Mail Error : ") + error, kLogCode);
    }
    try {
        if (alarmId > 0)
            Exec_Sql(
                QStringLiteral("update XQ_ALARMS set AL_MAIL_STATUS = :S, AL_MAIL_ERROR = :E "
                               "where AL_PLANT = :P and AL_ID = :I"),
                {{"S", status}, {"E", error.left(kRowText)}, {"P", ini::concrete::plant()}, {"I", alarmId}});
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("TFormProduce.OnClosed error : ") + what(e), kLogCode);
    }
    // Set after the try block, so the mail counts as done even when its row couldn't be updated.
    Plant().Mail_Done = true;
}

void InitializeMail() {
    try {
        auto sender = std::make_unique<SmtpSender>();
        // The sender is also the context object of the connection, so the handler goes away
        // together with it. Connecting before the sender is stored means that no mail can end
        // unheard.
        QObject::connect(sender.get(), &SmtpSender::closed, sender.get(),
                         [](qint64 id, const QString& error) { OnClosed(id, error); });
        Alarms().mail = std::move(sender);
        Log_Zolt(QStringLiteral("EASendMail TMail.Create"), 0);
    } catch (const std::exception& e) {
        // A failed start leaves a null sender, which TriggerAlarm accepts: alarms are still
        // recorded, with their mail marked as failed.
        Alarms().mail.reset();
        Log_Err(QStringLiteral("EASendMail TMail.Create error : ") + what(e), kLogCode);
    }
}

// False comes only from the silent-mode exits. Otherwise missing parameters or an error are logged
// and the result is still true, so true doesn't prove that anything was loaded.
bool LoadMailParameters() {
    const bool silent = Service_Flags().Silent_Mode;
    // Logs the reason and ends the process with exit code 0; the false is for the caller if
    // End_Process returns.
    const auto endSilent = [](const QString& text, int code = kLogCode) {
        Log_Zolt(text, code);
        End_Process(0);
        return false;
    };
    try {
        const int plant = ini::concrete::plant();
        // The alarm columns are the mail's alone, and a null time is told from 0: read as stored.
        auto q =
            Open_Sql(QStringLiteral("select B_P_NAME, B_P_ALARM_USAGE_EMAILS, B_P_ALARM_USAGE_FROM_TIME, "
                                    "B_P_ALARM_USAGE_TO_TIME from %1 where B_P_NUM = :P")
                         .arg(Plant_Row_Shape().table()),
                     {{"P", plant}});
        // Counting walks the cursor to its end, which is why First is called again before the
        // fields are read. Any count but one leaves the context as it was.
        int count = 0;
        for (q->First(); !q->Eof(); q->Next())
            ++count;
        if (count != 1) {
            Log_Zolt(QStringLiteral("LoadMailParameters : RecordCount =  ") + QString::number(count),
                     kLogCode);
            if (silent)
                return endSilent(
                    QStringLiteral("Exiting silent mode because mail parameters were not found"));
            Log_Zolt(QStringLiteral("Mail parameters were not found"), kLogCode);
            return true;
        }
        q->First();
        AlarmContext& a = Alarms();
        a.Alarm_Mail_Recipients =
            q->FieldByName(QStringLiteral("B_P_ALARM_USAGE_EMAILS")).AsString().trimmed();
        // A plant without alarm recipients has chosen no mail: a state said at every start, no error.
        if (a.Alarm_Mail_Recipients.isEmpty()) {
            // A test address keeps a silent run going without recipients. It counts from two
            // characters on, the same limit LoadSettings uses before it sends the test mail.
            if (silent && testMail().size() < 2)
                return endSilent(QStringLiteral("Exiting silent mode because no destination mails were found "
                                                "(B_P_ALARM_USAGE_EMAILS)"),
                                 0);
            Log_Zolt(QStringLiteral("No destination mails were found (B_P_ALARM_USAGE_EMAILS)"), 0);
        }
        // A plant named North with number 3 gets the label "North (3)".
        a.Alarm_Plant_Label = q->FieldByName(QStringLiteral("B_P_NAME")).AsString().trimmed() +
                              QStringLiteral(" (") + QString::number(plant) + QStringLiteral(")");
        const auto from = q->FieldByName(QStringLiteral("B_P_ALARM_USAGE_FROM_TIME"));
        // Only a null gives hour 16; a stored 0 remains 0. The hour is kept in Plant(), so
        // AlarmContext::reset doesn't touch it.
        Plant().Calc_Hour = from.IsNull() ? 16 : int(from.AsInteger());
        const auto until = q->FieldByName(QStringLiteral("B_P_ALARM_USAGE_TO_TIME"));
        a.Calc_Until_Time = until.IsNull() ? 0.9999 : until.AsFloat();
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("LoadMailParameters error : ") + what(e), kLogCode);
        if (silent)
            return endSilent(QStringLiteral(
                "Exiting silent mode because there was an error while loading mail parameters"));
    }
    return true;
}

// The fields are filled one after another, so an exception leaves those already set with their new
// values and the rest with their old ones.
void LoadSettings() {
    try {
        AlarmContext& a = Alarms();
        QString addr;
        const bool addrRead = Get_Val_Fld_Str(kSettingsTable, 0, QStringLiteral("ServerAddr"), addr);
        a.Mail_Server_Addr = addr.trimmed().isEmpty() ? defaultHost() : addr.trimmed();
        int port = 0;
        // A port that is missing or stored as 0 becomes 587. It is read whether or not the server
        // address was found.
        if (!Get_Val_Fld_Int(kSettingsTable, 0, QStringLiteral("ServerPort"), port) || port == 0)
            port = kDefaultPort;
        a.Mail_Server_Port = port;
        // A line without a server is no line of settings: its sender and login are not taken either.
        const auto text = [addrRead](const char* field, const QString& defaultValue) {
            QString v;
            // The default applies only when the field can't be read. A field that is read but
            // blank gives empty text, and an empty user or password makes TriggerAlarm send
            // without a login.
            if (!addrRead || !Get_Val_Fld_Str(kSettingsTable, 0, QLatin1String(field), v))
                return defaultValue;
            return v.trimmed();
        };
        a.Mail_From_Addr = text("FromAddr", defaultSender());
        // Without a stored user the login name is the default sender address, not the FromAddr
        // read just above.
        a.Mail_User = text("User", defaultSender());
        a.Mail_Password = text("Password", defaultPassword());

        const QString test = testMail();
        if (test.size() > 1) {
            const QString plant = QString::number(ini::concrete::plant());
            const QString title = QStringLiteral("בדיקת שליחת מייל במפעל ") + plant;
            // This has to follow the assignments above, because TriggerAlarm takes server, sender
            // and login from the shared context. It goes to the test address and not to the
            // plant's recipients, and leaves an alarm row like any other alarm.
            TriggerAlarm(a.mail.get(), AlarmType::MailTest, title,
                         title + QStringLiteral("<br>") + QStringLiteral("זו התראה ממערכת Tavrin"), test, 0,
                         0, 0, 0, 0);
            Log_Zolt(QStringLiteral("Mail : Test sent to ") + test, 0);
        }
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("LoadSettings error : ") + what(e), kLogCode);
    }
}

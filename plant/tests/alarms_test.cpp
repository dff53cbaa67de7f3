// Alarms and their mail against real mail servers on loopback: what the alarm row ends with for each
// outcome of the sending, which settings reach the server, that a password never crosses a connection
// without TLS unless allowed, and that no text of an alarm can add a header or a recipient.

#include "core/db/db_statements.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "plant/alarms.h"
#include "plant/plant_context.h"
#include "platform/smtp_mail.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/smtp_sink.h"
#include "testsupport/value_lines.h"

#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace alarms_test {

// The recipient used unless a test passes its own; it is one address, which the check for a single
// "to" entry relies on.
const QString kTo = QStringLiteral("office@plant.example");

// Fixture that turns one alarm into checkable facts: it stores the server's settings, raises the
// alarm, waits for the sending thread, then reads the alarm's row and the two logs.
class Alarms_ : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("CONCRETE", "PLANT", QString::number(kPlant));
        // The fallback host is loopback too, so a test that stores no server address still stays
        // on this machine.
        Put_INI("GENERAL", "MAIL_DEFAULT_HOST", "127.0.0.1");
        Put_INI("GENERAL", "MAIL_DEFAULT_FROM", "pellux@plant.example");
    }
    void TearDown() override {
        // The mail component goes first, while the fixture its sendings report into is still
        // standing.
        Alarms().mail.reset();
        PlantTest::TearDown();
    }
    // The settings line of the mail server.
    void putServer(int port, const QString& user = {}, const QString& password = {}) {
        Put_Value_Line(1050, 0, "Mail server",
                       {{"ServerAddr", "127.0.0.1"},
                        {"ServerPort", port},
                        {"FromAddr", "pellux@plant.example"},
                        {"User", user},
                        {"Password", password}});
    }
    // Makes the same two calls, in the same order, as the plant cycle's Setup_Mail step.
    void startMail() {
        InitializeMail();
        LoadSettings();
    }
    // Returns the new row's id, or 0 when the row could not be written. The Hebrew text also shows
    // that non-ASCII bodies arrive intact.
    qint64 alarm(const QString& title, const QString& recipients = kTo) {
        return TriggerAlarm(Alarms().mail.get(), 3, title, "שלום", recipients, 0, 0, 0, 0, 0);
    }
    // Waits for every sending in flight to end.
    bool settled() {
        // The end of a sending is reported in the same step that takes its thread off the list.
        return QTest::qWaitFor([] { return !Alarms().mail || Alarms().mail->inFlight() == 0; }, 60000) &&
               (!Plant().Mail_Sent || Plant().Mail_Done);
    }
    // Looks the row up by plant and id together, because another plant's alarm may carry the same
    // id. The column name is pasted into the SQL, since a bound value cannot name a column.
    QVariant row(qint64 id, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_ALARMS where AL_PLANT = %2 and AL_ID = %3")
                          .arg(column)
                          .arg(kPlant)
                          .arg(id));
    }
    // Matches by substring over the whole file, so counts add up across the cases of a test unless
    // the file is removed or an earlier count is subtracted.
    QStringList errorLines(const QString& text) { return readLines(path("err.log")).filter(text); }
    QStringList zoltLines(const QString& text) { return readLines(path("zolt.log")).filter(text); }
};

TEST_P(Alarms_, ServerSettingsAndTheirDefaults) {
    // Differs from the loopback host of SetUp, so a fallback can be told from an address that was
    // stored.
    Put_INI("GENERAL", "MAIL_DEFAULT_HOST", "smtp.default.example");
    struct Case {
        const char* name;
        ValueFields line0; // empty: no line 0
        QString addr, from, user, password;
        int port;
    } cases[] = {
        {"no line 0",
         {},
         "smtp.default.example",
         "pellux@plant.example",
         "pellux@plant.example",
         "Kep47718",
         587},
        {"empty server and port",
         {{"ServerAddr", ""},
          {"ServerPort", 0},
          {"FromAddr", "a@p.example"},
          {"User", "u"},
          {"Password", "pw"}},
         "smtp.default.example",
         "a@p.example",
         "u",
         "pw",
         587},
        {"all given",
         {{"ServerAddr", " mail.p.example "},
          {"ServerPort", 2525},
          {"FromAddr", "a@p.example"},
          {"User", "u"},
          {"Password", "pw"}},
         "mail.p.example",
         "a@p.example",
         "u",
         "pw",
         2525},
    };
    // The password a server without one of its own uses comes with the installation's ini.
    const QString shippedPassword =
        Read_INI_Entry("GENERAL", "MAIL_DEFAULT_PASSWORD", sourceDir() + "/data/install/pellux.ini");
    // The same fields on another line are not the server's.
    Put_Value_Line(1050, 5, "Other", {{"ServerAddr", "x"}, {"FromAddr", "x@x.example"}, {"User", "x"}});
    for (const Case& c : cases) {
        exec("delete from XQVALUES where TABLEID = 1050 and LINEID = 0");
        if (!c.line0.isEmpty())
            Put_Value_Line(1050, 0, "Mail server", c.line0);
        // The restart comes before the ini entries and LoadSettings, so values loaded for the
        // previous case cannot satisfy this one.
        restartProcessState();
        Put_INI("GENERAL", "MAIL_DEFAULT_FROM", "pellux@plant.example");
        Put_INI("GENERAL", "MAIL_DEFAULT_HOST", "smtp.default.example");
        Put_INI("GENERAL", "MAIL_DEFAULT_PASSWORD", shippedPassword);
        LoadSettings();
        const AlarmContext& a = Alarms();
        // The stored " mail.p.example " is expected without its surrounding blanks.
        EXPECT_EQ(a.Mail_Server_Addr, c.addr) << c.name;
        EXPECT_EQ(a.Mail_Server_Port, c.port) << c.name;
        EXPECT_EQ(a.Mail_From_Addr, c.from) << c.name;
        EXPECT_EQ(a.Mail_User, c.user) << c.name;
        EXPECT_EQ(a.Mail_Password, c.password) << c.name;
    }
    // The password is a setting: an installation sets its own, and without the setting there is none.
    exec("delete from XQVALUES where TABLEID = 1050 and LINEID = 0");
    // A lone asterisk in the ini is expected to load as an empty password, not as the character
    // itself.
    const struct {
        const char* stored;
        const char* password;
    } passwords[] = {{"other-secret", "other-secret"}, {"*", ""}};
    for (const auto& p : passwords) {
        restartProcessState();
        Put_INI("GENERAL", "MAIL_DEFAULT_PASSWORD", p.stored);
        LoadSettings();
        EXPECT_EQ(Alarms().Mail_Password, p.password) << p.stored;
    }
}

// Sends one alarm per case to one of four local servers: one that asks for no login, one with a
// login over TLS, one with a login but no TLS, and one that refuses the recipient. Each outcome is
// checked in the alarm's row and in what the server received.
TEST_P(Alarms_, OutcomesOfTheSending) {
    SmtpSink plain(path("plain"), {});
    SmtpSink secure(path("secure"), {"pellux:s3cret", true, {}});
    SmtpSink clearLogin(path("clear"), {"pellux:s3cret", false, {}});
    SmtpSink refusing(path("refusing"), {{}, false, "No such mailbox here"});
    // Stops here with the sink's own error if one did not start; otherwise the cases would fail
    // later with misleading mail errors.
    for (const SmtpSink* s : {&plain, &secure, &clearLogin, &refusing})
        ASSERT_GT(s->port(), 0) << s->error().toStdString();

    struct Case {
        const char* name;
        const SmtpSink* server;
        QString user, password;
        bool allowClearLogin;
        QString recipients;
        int mailSetting;
        // As the cases show, 1 is a mail that went out, 2 a failed or rejected one, and 0 an alarm
        // whose mail was switched off.
        int status;
        QString error; // contained in AL_MAIL_ERROR
        // loggedIn is compared only when a message was received, because the flag is read from
        // that message.
        bool received, loggedIn;
    } cases[] = {
        {"no login", &plain, "", "", false, kTo, 1, 1, "", true, false},
        {"user without password: no login", &plain, "pellux", "", false, kTo, 1, 1, "", true, false},
        {"login over STARTTLS", &secure, "pellux", "s3cret", false, kTo, 1, 1, "", true, true},
        {"wrong password", &secure, "pellux", "wrong", false, kTo, 1, 2, "535", false, false},
        {"no TLS: the password stays home", &clearLogin, "pellux", "s3cret", false, kTo, 1, 2, "TLS", false,
         false},
        {"no TLS, allowed", &clearLogin, "pellux", "s3cret", true, kTo, 1, 1, "", true, true},
        {"recipient refused", &refusing, "", "", false, kTo, 1, 2, "No such mailbox here", false, false},
        {"mail switched off", &plain, "", "", false, kTo, 0, 0, "", false, false},
        {"no recipients", &plain, "", "", false, "", 1, 2, "There is no recipients", false, false},
        {"header in an address", &plain, "", "", false, kTo + "\r\nBcc: evil@x.example", 1, 2,
         "Invalid recipient address", false, false},
    };
    // The logs are kept from case to case, so the log checks after the loop cover the whole table.
    for (const Case& c : cases) {
        restartProcessState();
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("CONCRETE", "PLANT", QString::number(kPlant));
        // Each case gets the secure sink's CA file, which lets the client verify that sink's
        // certificate after STARTTLS.
        Put_INI("GENERAL", "MAIL_CA_FILE", secure.caFile());
        Put_INI("GENERAL", "MAIL_LOGIN_WITHOUT_TLS", c.allowClearLogin ? "T" : "F");
        Put_INI("GENERAL", "Mail", QString::number(c.mailSetting));
        putServer(c.server->port(), c.user, c.password);
        startMail();
        // The sinks are shared, so their messages pile up and only the difference counts. The
        // first case on the plain sink goes from 0 to 1, the second from 1 to 2.
        const int before = int(c.server->messages().size());
        const int attemptsBefore = int(c.server->loginAttempts().size());
        const qint64 id = alarm(QStringLiteral("Case %1").arg(c.name), c.recipients);
        // The row is expected even when no mail can go out, for example with mail switched off or
        // without recipients.
        ASSERT_GT(id, 0) << c.name;
        // The sending runs on its own thread, so the row's status is final only after this wait.
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_EQ(row(id, "AL_MAIL_STATUS").toInt(), c.status) << c.name;
        EXPECT_TRUE(row(id, "AL_MAIL_ERROR").toString().contains(c.error))
            << c.name << ": " << row(id, "AL_MAIL_ERROR").toString().toStdString();
        // An empty expected text is contained in any string, so the check above proves nothing for
        // a sent mail; this one requires the error column to be empty.
        if (c.status == 1) {
            EXPECT_EQ(row(id, "AL_MAIL_ERROR").toString(), "") << c.name;
        }
        const auto messages = c.server->messages();
        // Has to be an ASSERT: with a message missing, last() below would read an earlier case's
        // mail or an empty list.
        ASSERT_EQ(messages.size(), before + (c.received ? 1 : 0)) << c.name;
        if (c.received) {
            const QJsonObject m = messages.last();
            // Trimming drops the line ends around the body, leaving the right-to-left wrapper and
            // the text to compare.
            EXPECT_EQ(m["body"].toString().trimmed(), "<div style='direction:rtl'>שלום</div>") << c.name;
            EXPECT_EQ(m["subject"].toString(), QStringLiteral("Case %1").arg(c.name)) << c.name;
            EXPECT_EQ(m["to"].toArray().size(), 1) << c.name;
            EXPECT_EQ(m["authenticated"].toBool(), c.loggedIn) << c.name;
        }
        // A failed status alone would not show that the password was held back, so the server's
        // count of login attempts must not have moved either.
        if (c.server == &clearLogin && !c.allowClearLogin) {
            EXPECT_EQ(c.server->loginAttempts().size(), attemptsBefore) << c.name;
        }
    }
    // Switched off, and without recipients: the log says why. Mail switched off is the setting's
    // state, for the plant's log; an alarm that could reach nobody is an error.
    EXPECT_EQ(zoltLines("Send Mail : Mail was not sent because it is disabled").size(), 1);
    EXPECT_EQ(errorLines("Send Mail : Mail was not sent because it is disabled").size(), 0);
    EXPECT_EQ(errorLines("Send Mail Error : There is no recipients").size(), 1);
    // The password is in no log.
    EXPECT_TRUE(readLines(path("zolt.log")).filter("s3cret").isEmpty());
    EXPECT_TRUE(readLines(path("err.log")).filter("s3cret").isEmpty());
}

// Puts line breaks and a Bcc line in the title, where a raw copy into the Subject header would
// start new headers or even the body. The mail must still go out, to the two named addresses only.
TEST_P(Alarms_, NoTextOfAnAlarmAddsAHeaderOrARecipient) {
    SmtpSink plain(path("plain"), {});
    ASSERT_GT(plain.port(), 0) << plain.error().toStdString();
    putServer(plain.port());
    startMail();
    const qint64 id =
        alarm("Report\r\nBcc: evil@x.example\r\n\r\n<b>body</b>", "Office <office@plant.example>; "
                                                                  "yard@plant.example");
    ASSERT_TRUE(settled());
    // A title with line breaks is cleaned and sent, unlike a recipient with line breaks, which the
    // outcome cases expect to fail with status 2.
    EXPECT_EQ(row(id, "AL_MAIL_STATUS").toInt(), 1);
    const auto messages = plain.messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonArray to = messages[0]["to"].toArray();
    // The list is split at the semicolon and the display name is dropped, which leaves two bare
    // addresses and no third from the title.
    ASSERT_EQ(to.size(), 2);
    EXPECT_EQ(to[0].toString(), "office@plant.example");
    EXPECT_EQ(to[1].toString(), "yard@plant.example");
    // Each CR and LF turns into one space: the single line break leaves two spaces after "Report",
    // the double one leaves four before the markup.
    EXPECT_EQ(messages[0]["subject"].toString(), "Report  Bcc: evil@x.example    <b>body</b>");
    EXPECT_EQ(messages[0]["body"].toString().trimmed(), "<div style='direction:rtl'>שלום</div>");
}

// Two sendings overlap, one accepted and one refused, and each must write its result to its own
// row although both rows carry the same date.
TEST_P(Alarms_, TwoAlarmsInOneSecondEachEndWithTheirOwnStatus) {
    SmtpSink plain(path("plain"), {});
    SmtpSink refusing(path("refusing"), {{}, false, "Mailbox full"});
    ASSERT_GT(plain.port(), 0);
    ASSERT_GT(refusing.port(), 0);
    // A newer alarm of another plant, which the end of a sending must not touch.
    Insert_Row("XQ_ALARMS", {"AL_PLANT", "AL_BU_NUMBER", "AL_DATE", "AL_TYPE", "AL_MAIL_STATUS", "AL_ID"},
               {kPlant + 1, 0, plantNow().addDays(1).days(), 4, 7, 1});
    putServer(plain.port());
    startMail();
    const qint64 first = alarm("first");
    // Changes the loaded port without waiting for the first sending. The first alarm is still
    // expected to succeed, so a sending must keep the settings it was started with.
    Alarms().Mail_Server_Port = refusing.port();
    const qint64 second = alarm("second");
    // With equal dates, a row found by plant and date would be ambiguous; only the id tells the
    // two alarms apart.
    EXPECT_EQ(row(first, "AL_DATE"), row(second, "AL_DATE")); // the clock stands still
    EXPECT_NE(first, second);
    ASSERT_TRUE(settled());
    EXPECT_EQ(scalar(QStringLiteral("select AL_MAIL_STATUS from XQ_ALARMS where AL_PLANT = %1 and AL_ID = %2")
                         .arg(kPlant)
                         .arg(first))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("select AL_MAIL_STATUS from XQ_ALARMS where AL_PLANT = %1 and AL_ID = %2")
                         .arg(kPlant)
                         .arg(second))
                  .toInt(),
              2);
    EXPECT_TRUE(
        scalar(QStringLiteral("select AL_MAIL_ERROR from XQ_ALARMS where AL_PLANT = %1 and AL_ID = %2")
                   .arg(kPlant)
                   .arg(second))
            .toString()
            .contains("Mailbox full"));
    // This plant has just the one row, dated a day later than the others, so an update aimed at
    // the newest alarm would have replaced its 7.
    EXPECT_EQ(
        scalar(QStringLiteral("select AL_MAIL_STATUS from XQ_ALARMS where AL_PLANT = %1").arg(kPlant + 1))
            .toInt(),
        7);
}

// Plays three servers that break the protocol and expects each sending to end as a failure with a
// reason and one log line, without hanging or touching another alarm.
TEST_P(Alarms_, BrokenServerReplies) {
    enum class Reply { Garbage, Cut, Oversized };
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {{"garbage", Reply::Garbage}, {"cut", Reply::Cut}, {"oversized", Reply::Oversized}};
    // A bystander of the same plant that already counts as sent. The cases below end in 2, so an
    // update reaching too many rows would show up here.
    Insert_Row("XQ_ALARMS", {"AL_PLANT", "AL_BU_NUMBER", "AL_DATE", "AL_TYPE", "AL_MAIL_STATUS", "AL_ID"},
               {kPlant, 0, plantNow().days(), 3, 1, 999});
    for (const Case& c : cases) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        // The server lives in the test's own thread, so this handler runs only while settled()
        // turns the event loop.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &c] {
            QTcpSocket* s = server.nextPendingConnection();
            // Only the cut case closes the connection; after the garbage and the oversized reply
            // it stays open, so the client has to give up by itself within the wait of settled().
            switch (c.reply) {
            case Reply::Garbage:
                // Neither line is a usable greeting: the first has a letter inside its code, the
                // second a code outside SMTP's range.
                s->write("2x0 hello\r\n999 what?\r\n");
                break;
            case Reply::Cut:
                s->write("220 localhost ESMTP\r\n");
                // The greeting is valid and the connection is dropped at the client's first bytes,
                // so the failure falls in the middle of the dialogue.
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->abort(); });
                break;
            case Reply::Oversized:
                // The code is valid but the line runs to 200000 characters, far beyond a normal
                // reply line.
                s->write("220 " + QByteArray(200000, 'x') + "\r\n");
                break;
            }
        });
        restartProcessState();
        Put_INI("CONCRETE", "PLANT", QString::number(kPlant));
        putServer(server.serverPort());
        startMail();
        // err.log carries over between the cases, so the count is taken before the alarm and must
        // grow by exactly one.
        const int refusalsBefore = int(errorLines("Send Mail Error : ").size());
        const qint64 id = alarm(c.name);
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_EQ(row(id, "AL_MAIL_STATUS").toInt(), 2) << c.name;
        // The wording depends on how the dialogue broke, so only the presence of a reason is
        // checked.
        EXPECT_FALSE(row(id, "AL_MAIL_ERROR").toString().isEmpty()) << c.name;
        EXPECT_EQ(errorLines("Send Mail Error : ").size(), refusalsBefore + 1) << c.name;
        EXPECT_EQ(row(999, "AL_MAIL_STATUS").toInt(), 1) << c.name;
    }
}

// Losing the alarm's row must not cost the mail: the failed insert is logged and gives id 0, and
// the sending still runs to its end.
TEST_P(Alarms_, AMailGoesEvenWhenItsRowCannotBeWritten) {
    SmtpSink plain(path("plain"), {});
    ASSERT_GT(plain.port(), 0) << plain.error().toStdString();
    putServer(plain.port());
    startMail();
    // Dropped only after the mail component is up, so that just the writing of the alarm is
    // disturbed.
    exec("drop table XQ_ALARMS");
    EXPECT_EQ(alarm("no row"), 0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(plain.messages().size(), 1);
    // Exactly one such line: the end of the sending, which has no row to update, must not add a
    // second.
    EXPECT_EQ(errorLines("TriggerAlarm error : ").size(), 1);
    EXPECT_EQ(zoltLines("Send Mail : email was sent successfully").size(), 1);
}

// Covers what the plant's row gives the alarm mail and when the process ends instead. Of the five
// cases, only a silent instance with neither recipients nor a test mail address stops.
TEST_P(Alarms_, PlantMailParameters) {
    struct Case {
        const char* name;
        QString emails;
        // QVariant, so that a case can store null; the values then expected are 16 for the hour
        // and 0.9999 for the end time.
        QVariant fromHour, untilTime;
        bool silent;
        QString testMail;
        bool goesOn;
        // The hour and end time are compared only in cases that go on.
        int hour;
        double until;
        QString logged;
    } cases[] = {
        {"set", " a@p.example ", 6, 0.5, true, "", true, 6, 0.5, ""},
        {"hours not set", "a@p.example", QVariant(), QVariant(), true, "", true, 16, 0.9999, ""},
        {"no recipients, silent", "", 6, 0.5, true, "", false, 16, 0.9999,
         "Exiting silent mode because no destination mails were found (B_P_ALARM_USAGE_EMAILS)"},
        {"no recipients, test mail", "", 6, 0.5, true, "t@p.example", true, 6, 0.5,
         "No destination mails were found (B_P_ALARM_USAGE_EMAILS)"},
        {"no recipients, normal", "", 6, 0.5, false, "", true, 6, 0.5,
         "No destination mails were found (B_P_ALARM_USAGE_EMAILS)"},
    };
    for (const Case& c : cases) {
        restartProcessState();
        // Two cases expect the same text exactly once, so a log left from the earlier one would
        // make the count 2.
        QFile::remove(path("err.log"));
        QFile::remove(path("zolt.log"));
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        Put_INI("CONCRETE", "PLANT", QString::number(kPlant));
        Put_INI("GENERAL", "TestMail", c.testMail);
        // Starts at -1 because 0 is the exit code expected of a real end; -1 afterwards means the
        // hook was not called.
        int ended = -1;
        // Replaces the real end of the process, which would take the test run down with it.
        Plant().endProcess = [&ended](int code) { ended = code; };
        Service_Flags().Silent_Mode = c.silent;
        Exec_Sql("update XQ_BR_PL set B_P_ALARM_USAGE_EMAILS = :E, B_P_ALARM_USAGE_FROM_TIME = :F, "
                 "B_P_ALARM_USAGE_TO_TIME = :T where B_P_NUM = :P",
                 {{"E", c.emails}, {"F", c.fromHour}, {"T", c.untilTime}, {"P", kPlant}});
        // The return value and the exit hook have to agree: false comes with exit code 0, true
        // with no call.
        EXPECT_EQ(LoadMailParameters(), c.goesOn) << c.name;
        EXPECT_EQ(ended, c.goesOn ? -1 : 0) << c.name;
        // No recipients set is a state of the plant's settings, not an error: the plant's log says so
        // at every start, the error log stays for errors.
        if (!c.logged.isEmpty()) {
            EXPECT_EQ(zoltLines(c.logged).size(), 1) << c.name;
            EXPECT_EQ(errorLines(c.logged).size(), 0) << c.name;
        }
        if (!c.goesOn)
            continue;
        EXPECT_EQ(Alarms().Alarm_Mail_Recipients, c.emails.trimmed()) << c.name;
        EXPECT_EQ(Alarms().Alarm_Plant_Label, QStringLiteral("North plant (%1)").arg(kPlant)) << c.name;
        EXPECT_EQ(Plant().Calc_Hour, c.hour) << c.name;
        EXPECT_DOUBLE_EQ(Alarms().Calc_Until_Time, c.until) << c.name;
    }
    // Another plant's server has no row here.
    restartProcessState();
    Put_INI("CONCRETE", "PLANT", "99");
    int ended = -1;
    // The hook set in the loop refers to a variable of a finished iteration, so a new one is
    // installed before loading again.
    Plant().endProcess = [&ended](int code) { ended = code; };
    Service_Flags().Silent_Mode = true;
    EXPECT_FALSE(LoadMailParameters());
    EXPECT_EQ(ended, 0);
    // Unlike an empty recipient list, a missing plant row counts as an error, so both lines are
    // looked for in the error log.
    EXPECT_EQ(errorLines("LoadMailParameters : RecordCount =  0").size(), 1);
    EXPECT_EQ(errorLines("Exiting silent mode because mail parameters were not found").size(), 1);
}

// TEST_P bodies run only for the parameters an instantiation supplies, so this line has to stay
// with the suite.
SOVRANE_DB_TEST(Alarms_);

} // namespace alarms_test

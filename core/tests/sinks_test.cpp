/*
 * Checks the two places a message or question can go: a box on the screen, or the log and events
 * of a service with nobody to answer. The box tests put a handler into the application context,
 * which receives the dialog and supplies the reply, so no window waits for a user. The service
 * tests read the log file back and watch the event signal and the alarm callback. The last two
 * install the sink in the context and break the log or its settings, because the log reports its
 * own trouble through that same sink.
 */
#include "core/forms/box_sink.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/service_sink.h"
#include "core/runtime/show_msg.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <thread>

class SinkTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // The box takes its window title from here, and the service log starts its lines with it.
        appContext().title = "Sovrane";
    }
};

TEST_F(SinkTest, BoxSinkShowsMessageBoxes) {
    BoxSink boxes;
    struct Shown {
        QString title, text;
        QMessageBox::StandardButtons buttons;
    };
    QList<Shown> shown;
    int reply = 0;
    // The return value plays the part of the dialog's result. Title, text and buttons are copied
    // out, so the checks do not depend on how long the box lives.
    appContext().modalHandler = [&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        EXPECT_NE(box, nullptr);
        // EXPECT_NE records a failure but carries on, so the pointer still needs this test before
        // it is used.
        if (box)
            shown << Shown{box->windowTitle(), box->text(), box->standardButtons()};
        return reply;
    };

    reply = QMessageBox::Ok;
    boxes.message("Saved");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Sovrane");
    EXPECT_EQ(shown[0].text, "Saved");
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);

    // The reply is a Qt button while the answer is a MessageSink flag, so each row also checks the
    // translation. Reply 0 stands for a box closed without a button and yields the fallback No;
    // asking for no buttons shows OK.
    struct Case {
        const char* name;
        int buttons;
        int reply;
        int answer;
        QMessageBox::StandardButtons shownButtons;
    } cases[] = {
        {"yes", MessageSink::Yes | MessageSink::No, QMessageBox::Yes, MessageSink::Yes,
         QMessageBox::Yes | QMessageBox::No},
        {"no", MessageSink::Yes | MessageSink::No, QMessageBox::No, MessageSink::No,
         QMessageBox::Yes | QMessageBox::No},
        {"closed without a button", MessageSink::Yes | MessageSink::No, 0, MessageSink::No,
         QMessageBox::Yes | QMessageBox::No},
        {"retry", MessageSink::Retry | MessageSink::Cancel, QMessageBox::Retry, MessageSink::Retry,
         QMessageBox::Retry | QMessageBox::Cancel},
        {"no buttons asked: OK", 0, QMessageBox::Ok, MessageSink::Ok, QMessageBox::Ok},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that a size of 1 means this question opened exactly one box.
        shown.clear();
        reply = c.reply;
        EXPECT_EQ(boxes.ask("Send it?", c.buttons, MessageSink::No), c.answer) << c.name;
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].buttons, c.shownButtons) << c.name;
    }
}

TEST_F(SinkTest, BoxSinkNeverWaitsOnAWorkerThread) {
    BoxSink boxes;
    appContext().modalHandler = [](QDialog*) {
        ADD_FAILURE() << "no modal box from a worker thread";
        return 0;
    };
    int answer = -1;
    std::thread worker(
        [&] { answer = boxes.ask("Overwrite?", MessageSink::Yes | MessageSink::No, MessageSink::No); });
    // The join must come before the checks: it makes the worker's write to answer visible here,
    // and destroying a thread that was not joined ends the program.
    worker.join();
    EXPECT_EQ(answer, MessageSink::No);
    EXPECT_TRUE(readLines(path("main.log")).last().endsWith("->Unattended answer 8 to: Overwrite?"));
}

TEST_F(SinkTest, ServiceSinkLogsAndAnswersUnattended) {
    appContext().title = "Kastell";
    ServiceSink service;
    QStringList alarms;
    // Only the question reaches the alarm, while both the message and the question raise an event.
    service.alarm = [&](const QString& t) { alarms << t; };
    QSignalSpy events(&service, &ServiceSink::event);

    // The last two bytes are the UTF-8 form of U+05D0, which is 1488 in decimal. The log writes
    // the character as <1488>, while the event carries it unchanged.
    service.message(QString::fromUtf8("Silo 3 empty \xD7\x90"));
    EXPECT_EQ(service.ask("Send the docket?", MessageSink::Yes | MessageSink::No, MessageSink::No),
              MessageSink::No);

    const QStringList log = readLines(path("main.log"));
    ASSERT_EQ(log.size(), 3);
    // The whole line is compared, time included, so this holds only while the clock behind the log
    // gives exactly this time.
    EXPECT_EQ(log[1], "Kastell$01/01/2025 09:05:03.007:->Msg in Service Mode:Silo 3 empty <1488>");
    EXPECT_EQ(log[2],
              "Kastell$01/01/2025 09:05:03.007:->Question in Service Mode:Send the docket? Answered:No");
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0][0].toString(), QString::fromUtf8("Silo 3 empty \xD7\x90"));
    EXPECT_EQ(alarms, QStringList{"Question in Service Mode:Send the docket? Answered:No"});
}

TEST_F(SinkTest, ServiceSinkSurvivesAFailingLog) {
    // The log reports its own failure through the sink, which logs again: that must end.
    setIni("[GENERAL]\nLOG_QZR_ZQ=" + path("no/dir/x.log").toUtf8() + "\n");
    auto service = std::make_shared<ServiceSink>();
    appContext().setSink(service);
    QSignalSpy events(service.get(), &ServiceSink::event);
    Show_Msg("hello");
    // The log's failure arrives first and the message second. A third event would mean that
    // reporting the failure had set off another report.
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0][0].toString().startsWith("Check log file location : "));
    EXPECT_EQ(events[1][0].toString(), "hello");
}

TEST_F(SinkTest, ServiceSinkSurvivesAnUnreadablePublicIni) {
    // Log settings missing from the main ini are looked up in the public one; its read error goes to
    // the sink, which logs it: that must neither deadlock on the log lock nor recurse for ever.
    QDir().mkpath(path("public_dir.ini"));
    setIni("[GENERAL]\nLOG_QZR_ZQ=" + path("main.log").toUtf8() +
           "\nPUBLIC_INI=" + path("public_dir.ini").toUtf8() + "\n");
    auto service = std::make_shared<ServiceSink>();
    appContext().setSink(service);
    Write_Log("after");
    const QStringList log = readLines(path("main.log"));
    ASSERT_FALSE(log.isEmpty());
    // The text asked for is still written, and comes after the error lines that looking up the
    // settings produced.
    EXPECT_TRUE(log.last().endsWith("->after"));
    EXPECT_TRUE(log.filter("Msg in Service Mode:Error reading INI file " + path("public_dir.ini")).size() >=
                1);
}

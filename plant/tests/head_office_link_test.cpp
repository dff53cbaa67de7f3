// The plant's head-office link: the transfer timer's scheduling and watchdog driven tick by tick against
// a real FTP server process on loopback, the panels, counters and beep at the end of transfers, and the
// line status stamped into the plant row.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "links/headoffice/get_put_thread.h"
#include "plant/head_office_link.h"
#include "plant/plant_context.h"
#include "testsupport/event_pump.h"
#include "testsupport/ftp_peer.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>

namespace head_office_link_test {
// The main form's side of the link, as the user would see it.
class FakeView : public HeadOfficeView {
public:
    // Starts with a text that no test expects from the link, so a text check also proves that the
    // panel was written.
    struct Panel {
        Colour colour = Colour::Green;
        QString text = "as designed";
    };
    // The panel setters keep the last value only, whereas console lines and the counters add up. A
    // test can thus check both the final picture and how often something happened.
    void setXmtStatus(Colour c, const QString& t) override { xmt = {c, t}; }
    void setHsrvStatus(Colour c, const QString& t) override { hsrv = {c, t}; }
    void refreshLocalFiles() override { ++localRefreshes; }
    // Gives back what the link last stored, so the link can read its own list as it would from the
    // form.
    QStringList xmtdFiles() const override { return xmtd; }
    void setXmtdFiles(const QStringList& n) override { xmtd = n; }
    void setRcvdFiles(const QStringList& n) override { rcvd = n; }
    void setRemoteList(const QStringList& n) override { remote = n; }
    void showBytes(const QString& t) override { bytes = t; }
    bool monitorHeartbeat() const override { return heartbeat; }
    // The link reads this tick and also clears it through setStopBeep, so it is state shared by
    // both sides.
    bool stopBeep() const override { return stopBeepTicked; }
    void setStopBeep(bool on) override { stopBeepTicked = on; }
    void console(const QString& t) override { consoleLines << t; }
    void repaint() override {}
    void beep() override { ++beeps; }
    void bringUp() override { ++bringUps; }
    void allowInvoiceExport() override { invoicesAllowed = true; }

    Panel xmt, hsrv;
    QStringList xmtd, rcvd, remote, consoleLines;
    QString bytes;
    bool heartbeat = true, stopBeepTicked = false, invoicesAllowed = false;
    int beeps = 0, bringUps = 0, localRefreshes = 0;
};

// Two folder trees stand for the two ends: "ex" is the plant and "ho" the root the FTP server
// serves. Files go from ex/XMT to ho/rcv and from ho/xmt to ex/RCV, so the remote names are seen
// from the office's side. Tests set the tick counter, call the timer by hand and pump events until
// the transfer's end handler has run.
class HeadOfficeLink : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // Sends the logs into the test's own folder, where logged() looks for them.
        Put_INI("GENERAL", "LOG_ZOLT_FTP", path("ftp.log"));
        Put_INI("GENERAL", "LOG_ZOLT", path("zolt.log"));
        for (const char* d : {"ex/XMT", "ex/RCV", "ho/rcv", "ho/xmt"})
            QDir().mkpath(path(d));
        PlantSettings& s = Plant().settings;
        s.LCLDIR = path("ex");
        s.RmtDirRcv = "rcv";
        s.RmtDirXmt = "xmt";
        s.FtpGetPut_Host = "127.0.0.1";
        s.FtpGetPut_Username = FtpPeer::user();
        s.FtpGetPut_Password = FtpPeer::password();
        s.Ftp_Passive_mode = true;
        // With this interval and a counter of 0, a transfer starts on the fourth tick.
        s.Comm_Interval = 2;
        s.ftp_comm_counter = 0;
        // Created last, when the folders and settings it works with are in place.
        link = std::make_unique<THead_Office_Link>(view);
    }
    // The order matters. Stopping the server cuts off a transfer that still hangs, the pump gives
    // its thread up to 20 seconds to finish and be cleared, and only then may the link be
    // destroyed.
    void TearDown() override {
        peer.stop();
        pumpUntil([this] { return !link->ftp_thread; }, 20000);
        link.reset();
        TestEnv::TearDown();
    }
    bool startPeer(const QString& mode = "plain") {
        if (!peer.start(path("ho"), mode))
            return false;
        // The port is known once the server runs, so it cannot be set together with the other
        // settings in SetUp.
        Plant().settings.FtpGetPut_Port = peer.port();
        return true;
    }
    // Ticks until a transfer starts, then lets it run to its end handler.
    void transferNow() {
        // One more than the interval, 3 with the fixture's 2, makes the very next tick start a
        // transfer without the idle ones.
        Plant().settings.ftp_comm_counter = Plant().settings.Comm_Interval + 1;
        link->StartGetPutTimer();
        ASSERT_TRUE(Plant().Ftp_Active);
        // The end handler needs the event loop, so the test pumps instead of sleeping. A fatal
        // failure here leaves this helper but not the calling test.
        ASSERT_TRUE(pumpUntil([] { return !Plant().Ftp_Active; }, 60000));
    }
    // Sorted by name and without folders, so the result can be compared with a fixed list.
    QStringList files(const char* folder) const {
        return QDir(path(folder)).entryList(QDir::Files, QDir::Name);
    }
    bool logged(const char* file, const QString& text) const {
        for (const QString& line : readLines(path(file)))
            if (line.contains(text))
                return true;
        return false;
    }

    // The view is declared before the link that uses it and is therefore destroyed after it.
    FakeView view;
    std::unique_ptr<THead_Office_Link> link;
    FtpPeer peer;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and from a helper
// function that would not end the test.
#define REQUIRE_PEER(ok)                                                                                     \
    if (!(ok))                                                                                               \
    GTEST_SKIP() << "the FTP test server (python3-pyftpdlib) cannot be started"

TEST_F(HeadOfficeLink, TransferStartsOnTheTickAfterTheIntervalAndShowsItsResult) {
    REQUIRE_PEER(startPeer());
    // The age of a file is measured against its real modification time, so the test clock must
    // agree with the real one.
    clock->set(QDateTime::currentDateTime());
    writeFile("ex/XMT/D_1#1.XML", "<old/>");
    QFile f(path("ex/XMT/D_1#1.XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Qt changes the time of an open file only, hence the open before it. Ten seconds is well past
    // the 1.728 s (0.00002 of a day) a file has to wait.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    f.close();
    // Keeps its fresh time, so it is too young for this transfer and has to stay behind.
    writeFile("ex/XMT/D_2#1.XML", "<just written/>");
    writeFile("ho/xmt/O_3#1.XML", "<o/>");

    // Interval 2: three idle ticks, the fourth starts the transfer.
    for (int tick = 1; tick <= 3; ++tick) {
        link->StartGetPutTimer();
        EXPECT_FALSE(Plant().Ftp_Active) << tick;
    }
    link->StartGetPutTimer();
    ASSERT_TRUE(Plant().Ftp_Active);
    // The count restarts when the transfer starts, not when it ends.
    EXPECT_EQ(Plant().settings.ftp_comm_counter, 0);
    EXPECT_EQ(view.consoleLines, QStringList{"FTP Data Transfer Started"});
    link->StartGetPutTimer(); // a tick while it runs counts the watchdog, and starts nothing
    ASSERT_TRUE(pumpUntil([] { return !Plant().Ftp_Active; }, 60000));

    EXPECT_EQ(files("ho/rcv"), QStringList{"D_1#1.XML"});
    EXPECT_EQ(files("ex/XMT"), QStringList{"D_2#1.XML"}) << "a file younger than 1.728 s waits";
    EXPECT_EQ(files("ex/RCV"), QStringList{"O_3#1.XML"});
    EXPECT_EQ(view.xmt.colour, FakeView::Colour::Green);
    EXPECT_EQ(view.xmt.text, " Comm. Status OK");
    EXPECT_EQ(view.hsrv.text, "Hollin Responding");
    EXPECT_EQ(view.xmtd, QStringList{"D_1#1.XML"});
    EXPECT_EQ(view.rcvd, QStringList{"O_3#1.XML"});
    EXPECT_EQ(view.remote, QStringList{"O_3#1.XML"});
    // A good transfer is what opens the export of invoices.
    EXPECT_TRUE(view.invoicesAllowed);
    EXPECT_EQ(view.consoleLines, (QStringList{"FTP Data Transfer Started", "FTP Data Transfer Ended"}));
    EXPECT_TRUE(view.bytes.startsWith("Rcv:")) << view.bytes.toStdString();
    EXPECT_EQ(view.localRefreshes, 1);
    bool ok = false;
    // The INI holds the moment as a number of days. The ok flag below tells a real number from
    // text that could not be read.
    EXPECT_NEAR(Get_INI("XJT_FTP", "Last_comm").toDouble(&ok), Now().days(), 1e-9);
    EXPECT_TRUE(ok);
    for (const char* line : {"FTP start", "FTP Data Transfer Started", "FTP Data Transfer Ended"})
        EXPECT_TRUE(logged("ftp.log", line)) << line;
    EXPECT_FALSE(Service_Flags().Kill_Server);
}

// A file from an earlier transfer still lies in the folder the office should have emptied. The
// transfer itself succeeds, so the line shows green while the office shows red and its own counter
// goes to 1.
TEST_F(HeadOfficeLink, HeadOfficeNotTakingItsFilesShowsRed) {
    writeFile("ho/rcv/D_9#1.XML", "sent before");
    REQUIRE_PEER(startPeer());
    transferNow();
    EXPECT_EQ(view.xmt.colour, FakeView::Colour::Green);
    EXPECT_EQ(view.hsrv.colour, FakeView::Colour::Red);
    EXPECT_EQ(view.hsrv.text, "Hollin not Responding - Check Application Server in Head Office");
    EXPECT_EQ(link->Hsrv_Not_Active_counter, 1);
}

// A failed transfer shows red and waits for the interval; one whose local file cannot be created asks
// for a restart.
TEST_F(HeadOfficeLink, FailuresAndWhichOfThemRestart) {
    struct Case {
        const char* name;
        // Chooses the fault: true removes the folder for incoming files so that the download
        // cannot create its file, false stops the server before the transfer.
        bool removeIncoming;
        bool restart;
        const char* error;
    };
    for (const Case& c :
         {Case{"refused", false, false, "Error on FTP Data Transfer:Failed on Connection to Head Office"},
          Case{"cannot create", true, true, ", The process will RESTART !"}}) {
        SCOPED_TRACE(c.name);
        // The flags outlive a case, and a set Kill_Server would keep the next transfer from
        // starting.
        Service_Flags().Kill_Server = false;
        Plant().Restart_after_destroy = false;
        writeFile("ho/xmt/O_1#1.XML", "<o/>");
        // The server is started in both cases, because the refused one also needs a port number in
        // the settings.
        REQUIRE_PEER(startPeer());
        if (c.removeIncoming)
            QDir(path("ex/RCV")).removeRecursively();
        else
            peer.stop(); // nobody listens on its port any more
        transferNow();
        peer.stop();
        EXPECT_EQ(view.xmt.colour, FakeView::Colour::Red);
        EXPECT_EQ(view.xmt.text, "Connection With Head Office Failed- Check Network Connection");
        EXPECT_EQ(view.hsrv.text, "");
        EXPECT_TRUE(logged("err.log", c.error));
        EXPECT_TRUE(logged("ftp.log", c.error));
        EXPECT_EQ(bool(Service_Flags().Kill_Server), c.restart);
        EXPECT_EQ(Plant().Restart_after_destroy, c.restart);
        // A failed download leaves the office's copy in place, so a later transfer can fetch it.
        EXPECT_EQ(files("ho/xmt"), QStringList{"O_1#1.XML"});
        // Puts back the folder that the second case removed.
        QDir().mkpath(path("ex/RCV"));
    }
    // One failure from each case; no good transfer came between them to reset the count.
    EXPECT_EQ(link->Hsrv_FTP_Not_Active_counter, 2);
}

TEST_F(HeadOfficeLink, LeftoverTemporaryFileThatCannotGoRestarts) {
    QDir().mkpath(path("ex/RCV/QZR_ftp.tmp")); // a folder: it cannot be deleted as a file
    // Far above the interval, so this tick would start a transfer if the leftover could be
    // deleted.
    Plant().settings.ftp_comm_counter = 99;
    link->StartGetPutTimer();
    EXPECT_EQ(link->ftp_thread, nullptr);
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    // The watchdog count is set to 1 although no transfer ran; the restart request consists of
    // this and the two flags above.
    EXPECT_EQ(Plant().ftp_wdog_counter, 1);
    EXPECT_EQ(view.beeps, 1);
    EXPECT_TRUE(logged("err.log", "ZOLT will restart after error Code : 10002"));
    EXPECT_TRUE(logged("ftp.log", "ZOLT stopped due to QZR_TMP error"));
}

// The server takes the upload, then answers nothing: after WDOG_TIME_OUT + 1 ticks without progress
// the next tick barks and asks for a restart; the file is still in the outgoing folder.
TEST_F(HeadOfficeLink, WatchdogBarksAtAHungServer) {
    REQUIRE_PEER(startPeer("hang"));
    // Moves the clock ten seconds on instead of backdating the file, so the file is old enough to
    // be sent.
    clock->set(QDateTime::currentDateTime().addSecs(10));
    writeFile("ex/XMT/D_1#1.XML", "<d/>");
    Plant().settings.ftp_wdog_time_out = 3;
    // Set high so that the transfer's own timeout does not end it before the watchdog does.
    Plant().settings.Ftp_timeout = 60000;
    Plant().settings.ftp_comm_counter = 99;
    link->StartGetPutTimer();
    ASSERT_TRUE(Plant().Ftp_Active);
    // Until this line appears the transfer still makes progress, and ticks counted before it would
    // not add up as expected below.
    ASSERT_TRUE(peer.waitForLine("IGNORED ")) << "the server stops answering after the upload";
    // With a time-out of 3, ticks one to four raise the count to 4 and the transfer still counts
    // as active. The fifth one barks.
    for (int tick = 1; tick <= 4; ++tick) {
        link->StartGetPutTimer();
        ASSERT_TRUE(Plant().Ftp_Active) << tick;
        EXPECT_EQ(Plant().ftp_wdog_counter, tick);
    }
    EXPECT_FALSE(Service_Flags().Kill_Server);
    link->StartGetPutTimer();
    EXPECT_FALSE(Plant().Ftp_Active);
    EXPECT_EQ(Plant().ftp_wdog_counter, 0);
    EXPECT_TRUE(Service_Flags().Kill_Server);
    EXPECT_TRUE(Plant().Restart_after_destroy);
    EXPECT_EQ(view.xmt.colour, FakeView::Colour::Red);
    EXPECT_EQ(view.xmt.text, "No Communication With Head Office - Check Network Connection");
    EXPECT_EQ(view.hsrv.text, "");
    EXPECT_TRUE(logged("ftp.log", "FTP WDOG IS BARKING"));
    EXPECT_TRUE(logged("err.log", "FTP WDOG IS BARKING Code : 9994"));
    EXPECT_TRUE(logged("err.log", "BEFORE Killing ZOLT, Num of threads = "));
    // The local file goes only after a completed transfer, so the upload will be repeated.
    EXPECT_EQ(files("ex/XMT"), QStringList{"D_1#1.XML"});
    // The ticks after the bark see the stop and start nothing.
    Plant().settings.ftp_comm_counter = 99;
    link->StartGetPutTimer();
    EXPECT_FALSE(Plant().Ftp_Active);
    // TearDown waits for this thread after it has stopped the server.
    ASSERT_NE(link->ftp_thread, nullptr) << "the hung thread is left alone";
}

// Bad transfers in a row: the 31st beeps and brings the window up, a good one starts the count over.
TEST_F(HeadOfficeLink, BeepAfterThirtyBadTransfersInARow) {
    // Builds a finished transfer from a thread object that is never started and hands it to the
    // end handler, so dozens of results need no server.
    auto end = [this](bool success, bool hsrvActive) {
        Tget_put_thread t;
        t.Ftp_success = success;
        t.Hsrv_active = hsrvActive;
        Plant().Ftp_Active = true;
        link->Ftp_Transfer_Ended(&t);
    };
    struct Case {
        const char* name;
        bool success, hsrvActive;
    };
    // The two kinds of failure are counted separately, and each count has to reach 31 by itself.
    for (const Case& c :
         {Case{"transfer failing", false, false}, Case{"head office not taking files", true, false}}) {
        SCOPED_TRACE(c.name);
        // The view lives through both cases, so its counters go back to zero here.
        view.beeps = view.bringUps = 0;
        for (int i = 1; i <= 30; ++i)
            end(c.success, c.hsrvActive);
        EXPECT_EQ(view.beeps, 0);
        end(c.success, c.hsrvActive);
        EXPECT_EQ(view.beeps, 1);
        EXPECT_EQ(view.bringUps, 1);
        end(c.success, c.hsrvActive);
        EXPECT_EQ(view.beeps, 2) << "it sounds again while the count stays above 30";
        // The 33rd failure: the count is still above 30, and the tick alone keeps the beep from
        // sounding.
        view.stopBeepTicked = true;
        end(c.success, c.hsrvActive);
        EXPECT_EQ(view.beeps, 2) << "Stop Beep silences it";
        view.stopBeepTicked = false;
        end(true, true);
        end(c.success, c.hsrvActive);
        EXPECT_EQ(view.beeps, 2) << "a good transfer starts the count over";
        // Adding the two counters lets one check serve both cases: one is at 1 and the other at 0.
        EXPECT_EQ(link->Hsrv_FTP_Not_Active_counter + link->Hsrv_Not_Active_counter, 1);
        // Clears the count so that the second case starts from zero.
        end(true, true);
    }
}

TEST_F(HeadOfficeLink, StopBeepUnticksItselfAfterSixHundredIdleTicks) {
    // Keeps all 601 ticks idle, as no transfer comes due within this interval.
    Plant().settings.Comm_Interval = 100000;
    view.stopBeepTicked = true;
    for (int tick = 1; tick <= 600; ++tick)
        link->StartGetPutTimer();
    EXPECT_TRUE(view.stopBeepTicked);
    EXPECT_EQ(link->Beep_activate_counter, 600);
    // The 600th tick leaves the box ticked with the count at 600; this one, the 601st, clears
    // both.
    link->StartGetPutTimer();
    EXPECT_FALSE(view.stopBeepTicked);
    EXPECT_EQ(link->Beep_activate_counter, 0);
}

// The counter is far past the interval, so the stop flag is the one thing that holds the transfer
// back.
TEST_F(HeadOfficeLink, StopRequestKeepsTransfersFromStarting) {
    Service_Flags().Kill_Server = true;
    Plant().settings.ftp_comm_counter = 99;
    link->StartGetPutTimer();
    EXPECT_FALSE(Plant().Ftp_Active);
    EXPECT_EQ(link->ftp_thread, nullptr);
}

// Do_Comm_Status reads the first line of a status file into the caller's state and stamps the
// plant's row. The tests write that file by hand and read the stamp back.
class CommStatus : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        Plant().settings.LCLDIR = path("ex");
        Plant().settings.Comm_Stat_File = "comm_stat.txt";
        Plant().settings.Local_Plant = kPlant;
        // On the head-office exchange: the line decides whether the plant's data reached the office.
        Plant().settings.Comm_Interval = 60;
        QDir().mkpath(path("ex"));
    }
    // The stamp is a number of days, and 0.0 means the plant has no valid one.
    double stamp() {
        return scalar(QString("select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = %1").arg(kPlant))
            .toDouble();
    }
};

TEST_P(CommStatus, FirstLineOkMeansTheLineIsUp) {
    struct Case {
        const char* content;
        bool up;
    };
    // The line must be exactly OK: a line end of either kind or none at all is accepted, but small
    // letters, a trailing blank and an empty file mean down.
    for (const Case& c : {Case{"OK\r\nmonitor 12:00", true}, Case{"OK", true}, Case{"ok\n", false},
                          Case{"OK \n", false}, Case{"DOWN\n", false}, Case{"", false}}) {
        SCOPED_TRACE(c.content);
        writeFile("ex/comm_stat.txt", c.content);
        // Starts as the opposite of the expected value, so a call that leaves the state alone
        // fails.
        bool state = !c.up;
        Do_Comm_Status(true, state);
        EXPECT_EQ(state, c.up);
        // The two good cases come first and leave a stamp, so the 0.0 expected afterwards shows
        // that a line that is down clears it.
        EXPECT_DOUBLE_EQ(stamp(), c.up ? plantNow().days() : 0.0);
    }
}

TEST_P(CommStatus, MissingFileKeepsTheLastStateAndStampsItAgain) {
    writeFile("ex/comm_stat.txt", "OK");
    bool state = false;
    // With false as the first argument the file is not read, although it says OK.
    Do_Comm_Status(false, state);
    EXPECT_FALSE(state) << "not read before the initialisation completed";
    Do_Comm_Status(true, state);
    ASSERT_TRUE(state);
    QFile::remove(path("ex/comm_stat.txt"));
    // One minute later, so the old stamp cannot pass for a new one.
    clock->advanceMSecs(60000);
    Do_Comm_Status(true, state);
    EXPECT_TRUE(state);
    EXPECT_DOUBLE_EQ(stamp(), Now().days());
}

TEST_P(CommStatus, APlantWithoutTheExchangeHasItsDataInTheOfficesDatabaseWhateverTheLine) {
    // Interval 0 means no exchange by files. The stamp then follows the clock, even when the line
    // is down.
    Plant().settings.Comm_Interval = 0;
    for (const char* content : {"DOWN\n", ""}) {
        SCOPED_TRACE(content);
        writeFile("ex/comm_stat.txt", content);
        bool state = true;
        Do_Comm_Status(true, state);
        EXPECT_FALSE(state) << "the line's own state is still shown as it is";
        EXPECT_DOUBLE_EQ(stamp(), Now().days());
    }
    // The same without any file: the state starts false and the row is stamped all the same.
    QFile::remove(path("ex/comm_stat.txt"));
    bool state = false;
    clock->advanceMSecs(60000);
    Do_Comm_Status(true, state);
    EXPECT_DOUBLE_EQ(stamp(), Now().days());
}

SOVRANE_DB_TEST(CommStatus);

} // namespace head_office_link_test

// The head-office transfer against a real FTP server process on loopback (pyftpdlib, or a hand-written
// server that misbehaves): what lands in the local folders and on the server, and what is logged.

#include "core/runtime/ini.h"
#include "core/runtime/service_flags.h"
#include "links/headoffice/get_put_thread.h"
#include "testsupport/ftp_peer.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>
#include <atomic>

namespace get_put_thread_test {
// Fixture with a local exchange tree (ex) and the tree the FTP peer serves (ho), both made anew
// for each test. A test puts files in place, starts the peer, makes a thread, runs it to its end
// and then compares folders, the thread's lists and the log. The peer must be started before
// makeThread, which copies its port.
class GetPutThread : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        Put_INI("GENERAL", "LOG_ZOLT_FTP", path("ftp.log"));
        for (const char* d : {"ex/XMT", "ex/RCV", "ho/rcv", "ho/xmt"})
            QDir().mkpath(path(d));
    }
    // The stop flag is reached through Service_Flags() and not held by the fixture, so it would
    // outlast the test that sets it and make later transfers end before their first file.
    void TearDown() override {
        peer.stop();
        Service_Flags().Kill_Server = false;
        TestEnv::TearDown();
    }

    // The peer's root is ho, which is why the remote folders are named simply "rcv" and "xmt" in
    // makeThread.
    bool startPeer(const QString& mode = "plain", const QStringList& extra = {}, int port = 0) {
        return peer.start(path("ho"), mode, extra, port);
    }
    // A thread set up as the plant starts it, with the given names to send.
    std::unique_ptr<Tget_put_thread> makeThread(const QStringList& put = {}, bool passive = true) {
        auto t = std::make_unique<Tget_put_thread>();
        t->Ftp_client = std::make_unique<TFtp_Client>();
        t->Ftp_client->Host = "127.0.0.1";
        // The port is read once, here: after the peer is started again, a new thread has to be
        // made to reach it.
        t->Ftp_client->Port = peer.port();
        t->Ftp_client->Username = FtpPeer::user();
        t->Ftp_client->Password = FtpPeer::password();
        t->Ftp_client->Passive = passive;
        t->ftp_timeout_thrd = 5000;
        // The thread keeps a pointer into the fixture, so it has to be finished before the test
        // ends; runToEnd waits for that.
        t->Wdog_counter = &wdog;
        t->Lcldir = path("ex");
        t->RmtDirRcv = "rcv";
        t->RmtDirXmt = "xmt";
        t->Put_files_list = put;
        return t;
    }
    // Returns void because a failed ASSERT_ macro leaves the function with a plain return. Once
    // wait() has succeeded the worker is over, so the test may read the thread's lists and
    // messages without a lock.
    static void runToEnd(Tget_put_thread& t) {
        t.start();
        ASSERT_TRUE(t.wait(60000));
    }
    // Plain files only, in name order: a folder is not listed even when it is named like an XML
    // file, and a leftover temporary file would show up as an extra entry.
    QStringList files(const char* folder) const {
        return QDir(path(folder)).entryList(QDir::Files, QDir::Name);
    }
    QStringList ftpLog() const { return readLines(path("ftp.log")); }
    // Counts the lines that contain the text, so a line with more behind the text counts too, and
    // a line holding it twice counts once. The log grows over several transfers of one test unless
    // the test removes it.
    int logged(const QString& text) const {
        int n = 0;
        for (const QString& line : ftpLog())
            n += line.contains(text) ? 1 : 0;
        return n;
    }

    FtpPeer peer;
    // Starts above zero so that a reset to 0 by the thread can be seen.
    std::atomic<int> wdog{7};
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; from a
// helper the test body would go on without a server. Inside a loop it ends the whole test, the
// remaining cases included.
#define REQUIRE_PEER(ok)                                                                                     \
    if (!(ok))                                                                                               \
    GTEST_SKIP() << "the FTP test server (python3-pyftpdlib) cannot be started"

TEST(HeadOfficeNames, XmlAndCleaning) {
    struct Case {
        const char* name;
        bool xml;
        const char* cleaned;
        const char* trimmed;
    };
    // Comparing the last two columns tells a harmless tail from a forbidden character: "B_1.XML "
    // gives "B_1.XML" both ways, while "D 1.XML" cleans to "D1.XML" but trims to itself. The
    // extension test takes the name as it is, so a trailing blank or CR makes it fail.
    const Case cases[] = {
        {"A_1#2.XML", true, "A_1#2.XML", "A_1#2.XML"},
        {"a_1#2.xml", true, "a_1#2.xml", "a_1#2.xml"},
        {"S_7$3.Xml", true, "S_7$3.Xml", "S_7$3.Xml"},
        {"B_1.XML ", false, "B_1.XML", "B_1.XML"},
        {"C_1.XML\r", false, "C_1.XML", "C_1.XML"},
        {"D 1.XML", true, "D1.XML", "D 1.XML"},
        {"E-1.XML", true, "E1.XML", "E-1.XML"},
        {"F_1.XML.TXT", false, "F_1.XML.TXT", "F_1.XML.TXT"},
        {"XML", false, "XML", "XML"},
        {"\xd7\x90_1.XML", true, "_1.XML", "\xd7\x90_1.XML"},
    };
    for (const Case& c : cases) {
        // Decoding matters for the last case: its first two bytes become one letter, which
        // cleaning removes as a single character and trimming keeps.
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(Is_Xml_File(name), c.xml) << c.name;
        EXPECT_EQ(Clean_Remote_Name(name), QString::fromUtf8(c.cleaned)) << c.name;
        EXPECT_EQ(Trim_Remote_Name(name), QString::fromUtf8(c.trimmed)) << c.name;
    }
}

TEST_F(GetPutThread, EmptyFoldersConnectListBothAndSucceed) {
    REQUIRE_PEER(startPeer());
    auto t = makeThread();
    runToEnd(*t);
    EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
    // Nothing was waiting in the remote receive folder, which counts as a head office that takes
    // its files.
    EXPECT_TRUE(t->Hsrv_active);
    // The step text is set during the transfer, so an empty one shows that it was cleared at the
    // end and cannot be taken for a failure.
    EXPECT_TRUE(t->ftp_err_msg.isEmpty());
    EXPECT_TRUE(t->FTP_exception_Error_msg.isEmpty());
    EXPECT_EQ(t->Ftp_client, nullptr) << "the thread frees its client";
    for (const char* line : {"FTP Connected", "FTP change dir:rcv", "FTP HOST File list:",
                             "FTP change dir:xmt", "FTP File list to GET:", "FTP Disconnected"})
        EXPECT_EQ(logged(line), 1) << line;
}

// Both listings: a server that takes the "*.XML" mask (its own way: this one matches case), and one
// that answers it with 550, after which every name is listed and the XML ones, in any case, are kept.
// Active and passive data connections.
TEST_F(GetPutThread, SendsSettledFilesAndFetchesXmlFiles) {
    struct Case {
        const char* mode;
        bool passive;
        QStringList fetched;
    };
    const QStringList both{"O_5#1.XML", "o_6#2.xml"};
    // With "glob" the lower-case o_6#2.xml does not match the mask. As the server did answer the
    // mask, there is no second listing of every name, and that file stays on the server.
    for (const Case& c :
         {Case{"plain", true, both}, Case{"glob", true, {"O_5#1.XML"}}, Case{"plain", false, both}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.passive ? " passive" : " active"));
        // Files left by the case before would falsify the folder comparisons below, so all four
        // folders are emptied first.
        for (const char* d : {"ex/XMT", "ex/RCV", "ho/rcv", "ho/xmt"}) {
            QDir(path(d)).removeRecursively();
            QDir().mkpath(path(d));
        }
        // The counts of exactly 1 below hold for one transfer only, so each case starts a new log.
        QFile::remove(path("ftp.log"));
        writeFile("ex/XMT/D_1#1.XML", "<d>1</d>");
        writeFile("ex/XMT/D_2#1.XML", "<d>2</d>");
        writeFile("ho/xmt/O_5#1.XML", "<o>5</o>");
        writeFile("ho/xmt/o_6#2.xml", "<o>6</o>");
        writeFile("ho/xmt/NOTE.TXT", "not mine");
        writeFile("ho/xmt/A.XML", "too short a name");
        REQUIRE_PEER(startPeer(c.mode));
        auto t = makeThread({"D_1#1.XML", "D_2#1.XML"}, c.passive);
        runToEnd(*t);
        peer.stop();
        EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
        EXPECT_EQ(files("ex/XMT"), QStringList());
        EXPECT_EQ(files("ho/rcv"), (QStringList{"D_1#1.XML", "D_2#1.XML"}));
        EXPECT_EQ(readBytes(path("ho/rcv/D_2#1.XML")), "<d>2</d>");
        EXPECT_EQ(files("ex/RCV"), c.fetched);
        EXPECT_EQ(readBytes(path("ex/RCV/O_5#1.XML")), "<o>5</o>");
        // Four files were put there. With both XML files fetched 4 - 2 = 2 remain; with "glob" 4 -
        // 1 = 3 remain, the lower-case one among them.
        EXPECT_EQ(files("ho/xmt").size(), 4 - c.fetched.size());
        EXPECT_TRUE(files("ho/xmt").contains("A.XML")) << "a name of 5 characters is not fetched";
        EXPECT_TRUE(files("ho/xmt").contains("NOTE.TXT"));
        EXPECT_EQ(t->XMTD_files_list, (QStringList{"D_1#1.XML", "D_2#1.XML"}));
        EXPECT_EQ(t->RCVD_files_list, c.fetched);
        EXPECT_EQ(t->Get_files_list, c.fetched);
        EXPECT_EQ(wdog, 0) << "every completed file resets the watchdog";
        EXPECT_EQ(logged("FTP Success upload, FileName :D_1#1.XML"), 1);
        EXPECT_EQ(logged("FTP Success Download, FileName :O_5#1.XML"), 1);
        for (const QString& line : ftpLog())
            EXPECT_FALSE(line.contains("s3cret")) << "the password is never logged";
    }
}

// The file was there before the transfer and nothing is sent, so it can only be one the head
// office has not collected. That clears Hsrv_active but is no failure: Ftp_success stays true.
TEST_F(GetPutThread, LeftoverFilesInTheReceiveFolderMeanTheHeadOfficeIsNotTakingThem) {
    writeFile("ho/rcv/D_9#1.XML", "sent before");
    REQUIRE_PEER(startPeer());
    auto t = makeThread();
    runToEnd(*t);
    EXPECT_TRUE(t->Ftp_success);
    EXPECT_FALSE(t->Hsrv_active);
    EXPECT_EQ(logged("FTP HOST File list:D_9#1.XML"), 1);
}

// A listing whose names carry a trailing blank or CR fetches the name without it.
TEST_F(GetPutThread, TrailingBlankOrCrIsDroppedFromTheName) {
    // The second tail is a backslash and the letter r, two plain characters on the peer's command
    // line, not a CR byte.
    for (const char* tail : {" ", "\\r"}) {
        SCOPED_TRACE(tail);
        writeFile("ho/xmt/T_1#5.XML", "<t/>");
        REQUIRE_PEER(startPeer("trail", {"--trail", tail}));
        auto t = makeThread();
        runToEnd(*t);
        peer.stop();
        EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
        EXPECT_EQ(files("ex/RCV"), QStringList{"T_1#5.XML"});
        // An empty folder shows that the remote delete, too, found the file under the name without
        // its tail.
        EXPECT_EQ(files("ho/xmt"), QStringList());
        // Removed so that the next tail has to bring the file again to pass.
        QFile::remove(path("ex/RCV/T_1#5.XML"));
    }
}

// Cleaning turns "B AD#1.XML" into "BAD#1.XML". The blank is inside the name, so this is more than
// a trailing change and the file is left alone. The second file is named to sort after it, to show
// that the loop goes on.
TEST_F(GetPutThread, NameWithACharacterNotAllowedStaysAndTheFilesAfterItAreFetched) {
    writeFile("ho/xmt/B AD#1.XML", "<b/>");
    writeFile("ho/xmt/Z_9#9.XML", "<z/>");
    REQUIRE_PEER(startPeer());
    auto t = makeThread();
    runToEnd(*t);
    EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
    EXPECT_EQ(files("ex/RCV"), QStringList{"Z_9#9.XML"});
    EXPECT_EQ(files("ho/xmt"), QStringList{"B AD#1.XML"});
    EXPECT_EQ(t->Skipped_files_list, QStringList{"B AD#1.XML"});
    EXPECT_EQ(logged("characters not allowed:\"B AD#1.XML\""), 1);
}

// A remote name the server will not give (here a folder named like a file) stays there with its
// reason; the files listed after it are fetched, and the transfer succeeds.
TEST_F(GetPutThread, AFileTheServerWillNotGiveIsSkippedAndTheRestFetched) {
    QDir().mkpath(path("ho/xmt/A_1#1.XML"));
    writeFile("ho/xmt/B_2#2.XML", "<b/>");
    writeFile("ho/xmt/C_3#3.XML", "<c/>");
    REQUIRE_PEER(startPeer());
    // The first transfer takes both files and the second finds only the folder. A skipped name is
    // not remembered between transfers, so it is tried and logged again: one line after the first,
    // two after the second.
    for (int transfer = 1; transfer <= 2; ++transfer) {
        SCOPED_TRACE(transfer);
        auto t = makeThread();
        runToEnd(*t);
        EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
        EXPECT_EQ(t->Skipped_files_list, QStringList{"A_1#1.XML"});
        EXPECT_EQ(logged("FTP File left on the server, it cannot be fetched , FileName:A_1#1.XML : "),
                  transfer);
    }
    EXPECT_EQ(files("ex/RCV"), QStringList({"B_2#2.XML", "C_3#3.XML"}));
    // files() leaves folders out, so the folder needs its own check; the empty list on the next
    // line speaks only of plain files.
    EXPECT_TRUE(QFileInfo(path("ho/xmt/A_1#1.XML")).isDir());
    EXPECT_EQ(files("ho/xmt"), QStringList());
}

// A rename in Qt does not overwrite an existing file, so the older copy has to give way before the
// move. The content is compared because the name alone would be the same in either case.
TEST_F(GetPutThread, DownloadedFileReplacesOneOfTheSameNameInTheIncomingFolder) {
    writeFile("ex/RCV/O_5#1.XML", "older copy");
    writeFile("ho/xmt/O_5#1.XML", "<o>sent again</o>");
    REQUIRE_PEER(startPeer());
    auto t = makeThread();
    runToEnd(*t);
    EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
    EXPECT_EQ(readBytes(path("ex/RCV/O_5#1.XML")), "<o>sent again</o>");
    EXPECT_EQ(files("ex/RCV"), QStringList{"O_5#1.XML"});
    EXPECT_EQ(files("ho/xmt"), QStringList());
}

TEST_F(GetPutThread, PortZeroUsesTheDefaultFtpPort) {
    // Port 21 is often reserved for privileged processes, so failing to open it skips the test
    // instead of failing it.
    if (!startPeer("plain", {}, 21))
        GTEST_SKIP() << "port 21 cannot be opened by this process";
    auto t = makeThread();
    t->Ftp_client->Port = 0;
    runToEnd(*t);
    EXPECT_TRUE(t->Ftp_success) << t->FTP_exception_Error_msg.toStdString();
}

// Failures before anything moved: the step text names where it stopped, nothing moves on either side.
TEST_F(GetPutThread, FailuresNameTheirStepAndMoveNothing) {
    struct Case {
        const char* mode;
        const char* rcvDir;
        const char* password;
        const char* step;
        const char* message;
    };
    // A null password keeps the one makeThread set. The step is compared whole, the message only
    // as a part of the text. Both listing failures leave the outgoing file in place, as the
    // receive folder is listed before the first upload.
    const Case cases[] = {
        {"plain", "rcv", "wrong", "Failed on Connection to Head Office", "Login denied"},
        {"plain", "no/such", nullptr, "Failed on Change DIR to RCV directory", "Change folder"},
        {"garbage", "rcv", nullptr, "Failed on Connection to Head Office", "Connect"},
        {"cut", "rcv", nullptr, "Failed on List RCV Directory", "List"},
        {"oversized", "rcv", nullptr, "Failed on List RCV Directory", "Refused listing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.step);
        QFile::remove(path("ftp.log"));
        writeFile("ex/XMT/D_1#1.XML", "<d/>");
        writeFile("ho/xmt/O_1#1.XML", "<o/>");
        REQUIRE_PEER(startPeer(c.mode));
        auto t = makeThread({"D_1#1.XML"});
        t->RmtDirRcv = c.rcvDir;
        if (c.password)
            t->Ftp_client->Password = c.password;
        // Made a std::string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(c.mode) == "garbage")
            t->ftp_timeout_thrd = 1000; // a server that never answers properly is given up after it
        runToEnd(*t);
        peer.stop();
        EXPECT_FALSE(t->Ftp_success);
        EXPECT_EQ(t->ftp_err_msg, c.step);
        EXPECT_TRUE(t->FTP_exception_Error_msg.contains(c.message))
            << t->FTP_exception_Error_msg.toStdString();
        EXPECT_EQ(logged(QString("FTP exception:") + c.step), 1);
        EXPECT_EQ(files("ex/XMT"), QStringList{"D_1#1.XML"});
        EXPECT_EQ(files("ex/RCV"), QStringList());
        EXPECT_EQ(files("ho/xmt"), QStringList{"O_1#1.XML"});
        EXPECT_EQ(files("ho/rcv"), QStringList());
    }
}

// The server dies in the middle of a large upload, then of a large download: the transfer fails with
// its step, nothing is lost, and the next transfer with the server back moves everything once.
TEST_F(GetPutThread, ServerStoppedMidTransferLosesAndDoublesNothing) {
    // At 8 MiB the file is far larger than the 256 KiB after which the server is killed, and the
    // throttle slows the peer, so the kill falls in the middle of the data.
    const QByteArray big(8 * 1024 * 1024, 'x');
    struct Case {
        const char* name;
        bool upload;
        const char* step;
    };
    for (const Case& c : {Case{"BIG_1#1.XML", true, "Failed UpLoading , FileName:BIG_1#1.XML"},
                          Case{"BIG_2#1.XML", false, "Failed DownLoading , FileName:BIG_2#1.XML"}}) {
        SCOPED_TRACE(c.step);
        const QString source = c.upload ? QString("ex/XMT/") + c.name : QString("ho/xmt/") + c.name;
        writeFile(source, big);
        REQUIRE_PEER(startPeer("plain", {"--throttle", QString::number(2 * 1024 * 1024)}));
        auto t = makeThread(c.upload ? QStringList{c.name} : QStringList{});
        std::atomic<bool> killed{false};
        // Called repeatedly as the transfer goes on; exchange() returns the earlier value, so only
        // the first call above the limit kills the peer. The lambda refers to locals of this loop,
        // which is sound because runToEnd waits for the worker before they go.
        t->Ftp_client->OnWork = [&](FtpWorkMode, qint64 bytes) {
            if (bytes > 256 * 1024 && !killed.exchange(true))
                peer.killNow();
        };
        runToEnd(*t);
        peer.stop();
        // Without this check, a transfer that failed before the limit was reached could pass for
        // one cut in the middle.
        EXPECT_TRUE(killed);
        EXPECT_FALSE(t->Ftp_success);
        EXPECT_EQ(t->ftp_err_msg, c.step);
        EXPECT_EQ(readBytes(path(source)), big) << "the file is still where it was";
        EXPECT_FALSE(QFile::exists(path("ex/RCV/") + c.name));
        EXPECT_FALSE(QFile::exists(path("ho/rcv/") + c.name));

        // The second transfer gets a new peer and a new thread, since the first thread has freed
        // its client and holds the old port.
        REQUIRE_PEER(startPeer());
        auto again = makeThread(c.upload ? QStringList{c.name} : QStringList{});
        runToEnd(*again);
        peer.stop();
        EXPECT_TRUE(again->Ftp_success) << again->FTP_exception_Error_msg.toStdString();
        if (c.upload) {
            // Exactly one name also means that no temporary file of the broken upload remains
            // beside it.
            EXPECT_EQ(files("ho/rcv"), QStringList{c.name});
            EXPECT_EQ(readBytes(path("ho/rcv/") + c.name), big);
            EXPECT_EQ(files("ex/XMT"), QStringList());
            QFile::remove(path("ho/rcv/") + c.name);
        } else {
            EXPECT_EQ(files("ex/RCV"), QStringList{c.name});
            EXPECT_EQ(readBytes(path("ex/RCV/") + c.name), big);
            EXPECT_EQ(files("ho/xmt"), QStringList());
        }
    }
}

TEST_F(GetPutThread, StopRequestEndsTheTransferBeforeTheNextFile) {
    writeFile("ex/XMT/D_1#1.XML", "<d/>");
    REQUIRE_PEER(startPeer());
    // Set before the thread starts, so the outcome does not depend on timing. Ending on a stop
    // request is not a success, and the file waits in the outgoing folder for a later transfer.
    Service_Flags().Kill_Server = true;
    auto t = makeThread({"D_1#1.XML"});
    runToEnd(*t);
    EXPECT_FALSE(t->Ftp_success);
    EXPECT_EQ(files("ex/XMT"), QStringList{"D_1#1.XML"});
    EXPECT_EQ(files("ho/rcv"), QStringList());
}

} // namespace get_put_thread_test

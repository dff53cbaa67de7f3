// The UDP message link against a peer socket on loopback: answers to received frames, the numbering,
// the handshake, resends, keep-alives and the drops. The watchdog is stepped by hand with the clock.

#include "links/controller_link.h"
#include "links/tests/udp_peer.h"
#include "links/zq_udp_comm.h"
#include "testsupport/test_env.h"

#include <QTimer>
#include <memory>

namespace zq_udp_comm_test {

class UdpLinkTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        setIni(QByteArray("[GENERAL]\nLOG_ZQ_DRV_1=") + path("link.log").toUtf8() + "\n");
        link = makeLink();
    }

    std::unique_ptr<TZQ_UDP_Comm_obj> makeLink() {
        auto l = std::make_unique<TZQ_UDP_Comm_obj>();
        l->host_ip = QStringLiteral("127.0.0.1");
        l->host_port = peer.port();
        l->comm_log_name = QStringLiteral("ZQ_DRV_1");
        l->Lists_Settled_Through_Connect = true;
        EXPECT_TRUE(l->Start_client());
        // The test steps the watchdog itself, with the clock.
        l->Wdog_Timer->stop();
        peer.setLinkPort(l->localPort());
        return l;
    }

    // A new link, registered, with a load sent and not acknowledged; the load's frame.
    QString loadOnItsWay() {
        link = makeLink();
        peer.take();
        registerLink();
        link->Xmt_data_string("CMD=21,LOADID=5");
        const QString sent = link->XMT_Buffer.back()->Xmt_str;
        EXPECT_EQ(tickUntilSent(20), QStringList{sent});
        return sent;
    }

    // The controller's answer to the link's connect request.
    void registerLink() {
        EXPECT_EQ(peer.exchangeFrame("C", "MSGID=0,CMD=12"), QStringList());
        ASSERT_TRUE(link->client_registered);
    }

    // Steps the watchdog until the peer has received something; the frames and the ticks taken.
    QStringList tickUntilSent(int maxTicks, int* ticks = nullptr) {
        for (int i = 1; i <= maxTicks; ++i) {
            clock->advanceMSecs(100);
            link->Wdog_tick();
            const QStringList got = peer.take();
            if (!got.isEmpty()) {
                if (ticks)
                    *ticks = i;
                return got;
            }
        }
        return {};
    }

    QString dataFrame(int number, const QString& fields) {
        return "M:" + With_Crc("MSGID=" + QString::number(number) + "," + fields);
    }
    static QString frame(const QString& letter, const QString& body) { return letter + ":" + With_Crc(body); }

    QStringList logLines() { return readLines(path("link.log")); }
    int linesWith(const QString& part) {
        int n = 0;
        for (const QString& l : logLines())
            n += l.contains(part) && !l.contains("PROBE") ? 1 : 0;
        return n;
    }

    QList<int> received() const {
        QList<int> out;
        for (const auto& m : link->RCV_Buffer)
            out << m->msg_number;
        return out;
    }

    UdpPeer peer;
    std::unique_ptr<TZQ_UDP_Comm_obj> link;
};

TEST_F(UdpLinkTest, MalformedDataFramesAreAnsweredWithCode3) {
    registerLink();
    const QString refusal = "N:MSGID=0,ERROR_CODE=3,CRC=A9B2";
    const QByteArray cases[] = {
        Frame_Bytes(frame("M", "MSGID=0,CMD=50")),
        Frame_Bytes(frame("M", "CMD=50")),
        QByteArray("M:MSGID=1,CMD=50,CRC=0000\r"),
        QByteArray("M:MSGID=1,CMD=50\r"),
    };
    for (const QByteArray& datagram : cases) {
        EXPECT_EQ(peer.exchange(datagram), QStringList{refusal}) << datagram.constData();
        EXPECT_TRUE(link->RCV_Buffer.empty()) << datagram.constData();
        EXPECT_EQ(link->Last_rcvd_msg, 0);
    }
}

TEST_F(UdpLinkTest, DataFramesAreTakenInSequenceOnly) {
    registerLink();
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(n, "CMD=51"))),
                  QStringList{frame("A", "MSGID=" + QString::number(n))});
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(6, "CMD=62,BATCHID=4"))),
              QStringList{frame("A", "MSGID=6")});
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(6, "CMD=62,BATCHID=4"))),
              QStringList{frame("A", "MSGID=6")});
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(9, "CMD=69"))),
              QStringList{frame("N", "MSGID=9,ERROR_CODE=0")});
    EXPECT_EQ(received(), (QList<int>{1, 2, 3, 4, 5, 6}));
    const Tcommon_msg& six = *link->RCV_Buffer.back();
    EXPECT_EQ(six.packetType, 62);
    EXPECT_EQ(six.Msg_Fields, (QStringList{"MSGID=6", "CMD=62", "BATCHID=4"}));
    EXPECT_TRUE(link->new_rcvd);

    // Handled messages are purged by the owner's call with none.
    for (auto& m : link->RCV_Buffer)
        m->Msg_status = Tcommon_msg::kProcessed;
    link->add_Rcvd_msg(nullptr);
    EXPECT_TRUE(link->RCV_Buffer.empty());
    EXPECT_FALSE(link->new_rcvd);
}

TEST_F(UdpLinkTest, SeventhOutOfSequenceFrameDropsTheLink) {
    registerLink();
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51"))), QStringList{frame("A", "MSGID=1")});
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(5, "CMD=51"))),
                  QStringList{frame("N", "MSGID=5,ERROR_CODE=0")})
            << i;
        EXPECT_EQ(link->Comm_status, 1);
    }
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(5, "CMD=51"))),
              QStringList{frame("C", "MSGID=0,SYS=01,CMD=11")});
    EXPECT_FALSE(link->client_registered);
    EXPECT_EQ(link->Comm_status, 0);
    EXPECT_EQ(link->out_of_sync_counter, 0);
    EXPECT_EQ(received(), QList<int>{1});
    // A good frame in between starts the count again.
    registerLink();
    for (int i = 0; i < 5; ++i)
        peer.exchange(Frame_Bytes(dataFrame(9, "CMD=51")));
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51"))), QStringList{frame("A", "MSGID=1")});
    for (int i = 0; i < 6; ++i)
        peer.exchange(Frame_Bytes(dataFrame(9, "CMD=51")));
    EXPECT_TRUE(link->client_registered);
}

TEST_F(UdpLinkTest, ConnectFrames) {
    const struct {
        const char* body;
        bool registers;
        const char* answer;
    } cases[] = {
        {"MSGID=0,CMD=12", true, nullptr},
        {"MSGID=3,SYS=01,CMD=11", true, "MSGID=0,SYS=01,CMD=12"},
        {"MSGID=0,SYS=01,CMD=13", false, nullptr},
        {"MSGID=-1,CMD=12", false, nullptr},
    };
    for (const auto& c : cases) {
        link = makeLink();
        peer.take(); // the farewell of the case before
        const QStringList got = peer.exchangeFrame("C", c.body);
        EXPECT_EQ(got, c.answer ? QStringList{frame("C", c.answer)} : QStringList()) << c.body;
        EXPECT_EQ(link->client_registered, c.registers) << c.body;
        EXPECT_EQ(link->Comm_status, c.registers ? 1 : 0) << c.body;
        EXPECT_EQ(link->Do_refresh_link, c.registers) << c.body;
    }
    // The number of a connect frame is where the peer's data numbering goes on.
    EXPECT_EQ(peer.exchangeFrame("C", "MSGID=3,SYS=01,CMD=11").size(), 1);
    EXPECT_EQ(link->Last_rcvd_msg, 3);
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(4, "CMD=51"))), QStringList{frame("A", "MSGID=4")});
}

// A report whose acknowledgement was lost comes again after the peer's reconnect, whose number is the
// one before it: it is acknowledged as before and taken once. Another message under that number (a
// peer that started its numbering anew) is new.
TEST_F(UdpLinkTest, AMessageIsTakenOnceAcrossAReconnect) {
    const struct {
        const char* name;
        const char* resent; // the fields of the frame numbered 2 after the reconnect
        QList<int> taken;   // the CMD values queued
    } cases[] = {
        {"the same report again", "CMD=69", {51, 69}},
        {"another message under its number", "CMD=62,BATCHID=9", {51, 69, 62}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link = makeLink();
        peer.take();
        registerLink();
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51"))), QStringList{frame("A", "MSGID=1")});
        // The acknowledgement of 2 is lost on the way; the peer reconnects with the number it knows.
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2, "CMD=69"))), QStringList{frame("A", "MSGID=2")});
        EXPECT_EQ(peer.exchangeFrame("C", "MSGID=1,SYS=01,CMD=11"),
                  QStringList{frame("C", "MSGID=0,SYS=01,CMD=12")});
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2, c.resent))), QStringList{frame("A", "MSGID=2")});
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(3, "CMD=53"))), QStringList{frame("A", "MSGID=3")});
        QList<int> taken;
        for (const auto& m : link->RCV_Buffer)
            taken << m->packetType;
        EXPECT_EQ(taken, c.taken + QList<int>{53});
        EXPECT_EQ(link->Last_rcvd_msg, 3);
    }
}

// An owner that keeps each report before it counts as delivered: a report is acknowledged once kept, and
// until then the peer's resends of it (also after a reconnect) get no answer and are not queued again,
// nor counted out of sequence. A report its owner could not keep leaves the queue unacknowledged, and
// the peer's resend of it is taken as new.
TEST_F(UdpLinkTest, ReportsAreAcknowledgedOnceKept) {
    link->Ack_When_Kept = true;
    registerLink();
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51,SILO=1"))), QStringList());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51,SILO=1"))), QStringList()) << i;
    EXPECT_EQ(received(), QList<int>{1});
    EXPECT_TRUE(link->client_registered) << "resends of a report not yet kept are no fault of the peer";
    link->Rcvd_msg_Kept(1);
    EXPECT_EQ(peer.afterProbe(), QStringList{frame("A", "MSGID=1")});
    link->Rcvd_msg_Kept(1);
    EXPECT_EQ(peer.afterProbe(), QStringList()) << "acknowledged once";
    // Kept, a resend (its acknowledgement lost) is acknowledged again and not taken twice.
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51,SILO=1"))), QStringList{frame("A", "MSGID=1")});

    // Not kept: gone from the queue, and its resend is new.
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2, "CMD=69"))), QStringList());
    EXPECT_EQ(received(), (QList<int>{1, 2}));
    link->Rcvd_msg_Not_Kept(2);
    EXPECT_EQ(peer.afterProbe(), QStringList()) << "not acknowledged";
    EXPECT_EQ(received(), QList<int>{1});
    EXPECT_EQ(link->Last_rcvd_msg, 1);
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2, "CMD=69"))), QStringList());
    EXPECT_EQ(received(), (QList<int>{1, 2}));
    link->Rcvd_msg_Kept(2);
    EXPECT_EQ(peer.afterProbe(), QStringList{frame("A", "MSGID=2")});

    // Across the peer's reconnect, which names the number before the report it still holds.
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(3, "CMD=53"))), QStringList());
    EXPECT_EQ(peer.exchangeFrame("C", "MSGID=2,SYS=01,CMD=11"),
              QStringList{frame("C", "MSGID=0,SYS=01,CMD=12")});
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(3, "CMD=53"))), QStringList());
    EXPECT_EQ(received(), (QList<int>{1, 2, 3}));
    link->Rcvd_msg_Kept(3);
    EXPECT_EQ(peer.afterProbe(), QStringList{frame("A", "MSGID=3")});
    EXPECT_EQ(linesWith("Rcv Msg Not Kept, left unacknowledged ->MSGID=2"), 1);
}

// A message the peer may have taken (sent, not acknowledged) is asked for under its number before any
// handshake, since a connect frame sets the peer's count to the last acknowledged number. The peer's
// answer decides what the handshake names: its acknowledgement the message, which is then settled;
// its refusal the number before, and the message follows the handshake as new.
TEST_F(UdpLinkTest, AMessageThePeerMayHaveTakenIsAskedForBeforeAHandshake) {
    const struct {
        const char* name;
        bool peerConnects; // else the link dropped on its own
        const char* answer;
        const char* connect; // what the link sends on the answer
    } cases[] = {
        {"the link dropped, the peer acknowledges", false, "A:MSGID=1", "MSGID=1,SYS=01,CMD=11"},
        {"the link dropped, the peer refuses", false, "N:MSGID=1,ERROR_CODE=0", "MSGID=0,SYS=01,CMD=11"},
        {"the peer connects, then acknowledges", true, "A:MSGID=1", "MSGID=1,SYS=01,CMD=12"},
        {"the peer connects, then refuses", true, "N:MSGID=1,ERROR_CODE=0", "MSGID=0,SYS=01,CMD=12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sent = loadOnItsWay();
        if (c.peerConnects) {
            EXPECT_EQ(peer.exchangeFrame("C", "MSGID=0,SYS=01,CMD=11"), QStringList{sent});
        } else {
            link->client_registered = false; // dropped, as after 51 unanswered sends
            link->Comm_status = 0;
            EXPECT_EQ(tickUntilSent(200), QStringList{sent});
        }
        const QString answer = c.answer;
        EXPECT_EQ(peer.exchangeFrame(answer.left(1), answer.mid(2)), QStringList{frame("C", c.connect)});
        if (!c.peerConnects)
            registerLink();
        EXPECT_EQ(link->Comm_status, 1);
        const bool taken = answer.startsWith('A');
        EXPECT_EQ(link->Last_acked_msg, taken ? 1 : 0);
        EXPECT_EQ(tickUntilSent(200), taken ? QStringList() : QStringList{sent});
    }
}

// The largest number a peer can send does not overflow the sequence.
TEST_F(UdpLinkTest, TheLargestNumberIsOnlyAnotherNumber) {
    EXPECT_EQ(peer.exchangeFrame("C", "MSGID=2147483647,SYS=01,CMD=11").size(), 1);
    EXPECT_EQ(link->Last_rcvd_msg, 2147483647);
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2147483647, "CMD=51"))),
              QStringList{frame("A", "MSGID=2147483647")});
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(1, "CMD=51"))),
              QStringList{frame("N", "MSGID=1,ERROR_CODE=0")});
    EXPECT_TRUE(link->RCV_Buffer.empty());
    EXPECT_EQ(peer.exchangeFrame("C", "MSGID=2147483646,SYS=01,CMD=11").size(), 1);
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2147483647, "CMD=51"))),
              QStringList{frame("A", "MSGID=2147483647")});
    EXPECT_EQ(received(), QList<int>{2147483647});
}

TEST_F(UdpLinkTest, FramesAcrossDatagrams) {
    registerLink();
    const QByteArray whole = Frame_Bytes(dataFrame(1, "CMD=50,ERROR=2,SILO=3"));
    peer.sendRaw(whole.left(12));
    ASSERT_TRUE(pumpUntil([&] { return link->temp_buff_len == 12; }));
    EXPECT_TRUE(peer.take().isEmpty());
    EXPECT_TRUE(link->RCV_Buffer.empty());
    EXPECT_EQ(peer.exchange(whole.mid(12)), QStringList{frame("A", "MSGID=1")});
    EXPECT_EQ(received(), QList<int>{1});

    // Two frames in one datagram: the second is lost with the buffer, and the peer resends it.
    EXPECT_EQ(peer.exchange(Frame_Bytes(dataFrame(2, "CMD=53")) + Frame_Bytes(dataFrame(3, "CMD=54"))),
              QStringList{frame("A", "MSGID=2")});
    EXPECT_EQ(received(), (QList<int>{1, 2}));
    EXPECT_EQ(link->temp_buff_len, 0);
}

TEST_F(UdpLinkTest, DatagramsOfAStrangerAreIgnored) {
    registerLink();
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    stranger.writeDatagram(Frame_Bytes(dataFrame(1, "CMD=69")), QHostAddress::LocalHost, link->localPort());
    EXPECT_EQ(peer.afterProbe(), QStringList());
    EXPECT_TRUE(link->RCV_Buffer.empty());
    EXPECT_FALSE(stranger.hasPendingDatagrams());
}

TEST_F(UdpLinkTest, SilentPeerGetsFiftyOneTransmissions) {
    registerLink();
    const int number = link->Xmt_data_string("CMD=20,PLANT=1,PLANT_DESC=North,BU=2,BU_DESC=Mixer");
    const QString sent = link->XMT_Buffer.back()->Xmt_str;
    int transmissions = 0;
    QStringList others;
    for (int tick = 0; tick < 5000 && link->Comm_status == 1; ++tick) {
        clock->advanceMSecs(100);
        link->Wdog_tick();
        for (const QString& f : peer.take()) {
            if (f == sent)
                ++transmissions;
            else
                others << f;
        }
    }
    EXPECT_EQ(transmissions, 51);
    EXPECT_EQ(link->Comm_status, 0);
    EXPECT_FALSE(link->client_registered);
    EXPECT_TRUE(others.isEmpty()) << others.join(" | ").toStdString();
    // The message stays in flight. The peer may have taken it, so no connect request (which would
    // set the peer's count before it) goes out first: the message is asked for under its number, and
    // the handshake that follows its acknowledgement names it.
    EXPECT_EQ(link->was_msg_xmtd_ok(number), 1);
    EXPECT_EQ(tickUntilSent(200), QStringList{sent});
    EXPECT_EQ(peer.exchangeFrame("A", "MSGID=1"), QStringList{frame("C", "MSGID=1,SYS=01,CMD=11")});
    registerLink();
    link->Xmt_data_string("CMD=22");
    EXPECT_EQ(tickUntilSent(20), QStringList{dataFrame(2, "CMD=22")});
}

// A negative acknowledgement sends the message again at once; those sends count with the time-out's
// resends, so a peer that refuses every transmission gets 51 in all, as a silent one does, and the link
// drops instead of sending without end.
TEST_F(UdpLinkTest, RefusedTransmissionsCountWithTheResends) {
    const struct {
        const char* name;
        int refuseEvery; // the peer refuses each n-th transmission and stays silent on the others
    } cases[] = {{"refuses every transmission", 1}, {"refuses every other one", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link = makeLink();
        peer.take();
        registerLink();
        link->Xmt_data_string("CMD=21,LOADID=5");
        const QString sent = link->XMT_Buffer.back()->Xmt_str;
        QStringList pending = tickUntilSent(20);
        int transmissions = 0;
        for (int round = 0; round < 500 && link->Comm_status == 1; ++round) {
            for (const QString& f : pending)
                transmissions += f == sent ? 1 : 0;
            pending = transmissions % c.refuseEvery == 0 ? peer.exchangeFrame("N", "MSGID=1,ERROR_CODE=0")
                                                         : tickUntilSent(40);
        }
        for (const QString& f : pending)
            transmissions += f == sent ? 1 : 0;
        EXPECT_EQ(transmissions, 51);
        EXPECT_EQ(link->Comm_status, 0);
        EXPECT_FALSE(link->client_registered);
    }
}

// Some controllers, started anew, answer nothing to a sender they have no handshake with, so a message
// asked for under its number gets no answer. After three unanswered asks each further ask is followed
// by a connect frame that names the message itself, and the controller's answers decide: with its
// acknowledgement the message is settled and the handshake names it; a handshake alone means the ask
// was ignored, so the controller's count is set back before the message, which then goes as new.
TEST_F(UdpLinkTest, UnansweredAsksAreFollowedByAConnectFrameNamingTheMessage) {
    const struct {
        const char* name;
        bool peerConnects;     // the controller asks to connect; else the link dropped on its own
        QStringList answers;   // the controller's answers to the ask and the connect frame
        QStringList linkSends; // what the link sends on them
        bool taken;
    } cases[] = {
        {"dropped; the controller ignored the ask",
         false,
         {"C:MSGID=0,CMD=12"},
         {"C:MSGID=0,SYS=01,CMD=11"},
         false},
        {"dropped; the controller took the message",
         false,
         {"A:MSGID=1", "C:MSGID=0,CMD=12"},
         {"C:MSGID=1,SYS=01,CMD=11"},
         true},
        {"dropped; the controller knows nothing of it",
         false,
         {"N:MSGID=1,ERROR_CODE=0", "C:MSGID=0,CMD=12"},
         {"C:MSGID=0,SYS=01,CMD=11"},
         false},
        {"the controller asks; it ignored the ask",
         true,
         {"C:MSGID=0,CMD=12"},
         {"C:MSGID=0,SYS=01,CMD=11"},
         false},
        {"the controller asks; it took the message", true, {"A:MSGID=1", "C:MSGID=0,CMD=12"}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sent = loadOnItsWay();
        if (!c.peerConnects) {
            link->client_registered = false; // dropped, as after 51 unanswered sends
            link->Comm_status = 0;
        }
        const auto attempt = [&] {
            return c.peerConnects ? peer.exchangeFrame("C", "MSGID=0,SYS=01,CMD=11") : tickUntilSent(200);
        };
        for (int ask = 1; ask <= 3; ++ask)
            EXPECT_EQ(attempt(), QStringList{sent}) << "ask " << ask;
        EXPECT_EQ(attempt(), (QStringList{sent, frame("C", "MSGID=1,SYS=01,CMD=11")}));
        QStringList got;
        for (const QString& a : c.answers)
            got << peer.exchangeFrame(a.left(1), a.mid(2));
        QStringList expected;
        for (const QString& f : c.linkSends)
            expected << frame(f.left(1), f.mid(2));
        EXPECT_EQ(got, expected);
        if (!link->client_registered)
            registerLink();
        EXPECT_EQ(link->Comm_status, 1);
        EXPECT_EQ(link->Last_acked_msg, c.taken ? 1 : 0);
        // Not taken, the message goes out as new and its acknowledgement settles it.
        if (!c.taken) {
            EXPECT_EQ(link->Settled_Through_Connect.size(), 0u) << "listed before it is settled";
            EXPECT_EQ(tickUntilSent(200), QStringList{sent});
            peer.exchangeFrame("A", "MSGID=1");
            EXPECT_EQ(link->Last_acked_msg, 1);
        }
        // Whatever the answers, a lost datagram may have left the controller with the message twice or
        // not at all: once settled, it is listed for the owner, with its fields.
        ASSERT_EQ(link->Settled_Through_Connect.size(), 1u);
        EXPECT_EQ(link->Settled_Through_Connect.front().number, 1);
        EXPECT_EQ(link->Settled_Through_Connect.front().fields, (QStringList{"CMD=21", "LOADID=5"}));
        link->Settled_Through_Connect.clear();
        // A message that went out and back without a connect frame naming it is not.
        link->Xmt_data_string("CMD=22");
        EXPECT_EQ(tickUntilSent(200), QStringList{dataFrame(2, "CMD=22")});
        peer.exchangeFrame("A", "MSGID=2");
        EXPECT_EQ(link->Last_acked_msg, 2);
        EXPECT_EQ(link->Settled_Through_Connect.size(), 0u);
    }
}

TEST_F(UdpLinkTest, ValuesWithSpacesAndCommasArriveWhole) {
    registerLink();
    peer.exchangeFrame("M", "MSGID=1,CMD=22,\"TR_MSG=gate 3, then wait\"");
    ASSERT_EQ(received(), QList<int>{1});
    EXPECT_EQ(Field_Value(link->RCV_Buffer.back()->Msg_Fields, "TR_MSG"), QString("gate 3, then wait"));

    link->Xmt_data_fields({"CMD=21", "LOADID=7", "MIX_DESC=B30 pump, grey"});
    const QStringList out = tickUntilSent(20);
    ASSERT_EQ(out.size(), 1);
    QStringList fields;
    int n = 0;
    ASSERT_EQ(Check_Rcvd_Frame(out.first().mid(2), fields, n), kFrameGood);
    EXPECT_EQ(Field_Value(fields, "MIX_DESC"), QString("B30 pump, grey"));
}

TEST_F(UdpLinkTest, QueuedBeforeTheHandshakeGoesAfterIt) {
    link->Xmt_data_string("CMD=35");
    EXPECT_EQ(tickUntilSent(20), QStringList{frame("C", "MSGID=0,SYS=01,CMD=11")});
    // Unanswered, the request is repeated about 11.1 s later.
    int ticks = 0;
    EXPECT_EQ(tickUntilSent(200, &ticks), QStringList{frame("C", "MSGID=0,SYS=01,CMD=11")});
    EXPECT_EQ(ticks, 111);
    registerLink();
    EXPECT_EQ(tickUntilSent(200), QStringList{dataFrame(1, "CMD=35")});
    // Its acknowledgement sends the next queued message at once.
    link->Xmt_data_string("CMD=31");
    EXPECT_EQ(peer.exchangeFrame("A", "MSGID=1"), QStringList{dataFrame(2, "CMD=31")});
    EXPECT_EQ(link->Last_acked_msg, 1);
    // A negative acknowledgement of the message in flight sends it again at once.
    EXPECT_EQ(peer.exchangeFrame("N", "MSGID=2,ERROR_CODE=0"), QStringList{dataFrame(2, "CMD=31")});
    EXPECT_EQ(link->was_msg_xmtd_ok(2), 2);
    EXPECT_EQ(peer.exchangeFrame("N", "MSGID=5,ERROR_CODE=0"), QStringList());
}

TEST_F(UdpLinkTest, KeepAliveFollowsTheHandshakeThenEachSilence) {
    registerLink();
    EXPECT_EQ(tickUntilSent(200), QStringList{dataFrame(1, "CMD=10")});
    EXPECT_EQ(peer.exchangeFrame("A", "MSGID=1"), QStringList());
    const QDateTime acked = clock->now();
    EXPECT_EQ(tickUntilSent(2000), QStringList{dataFrame(2, "CMD=10")});
    const qint64 silence = acked.msecsTo(clock->now());
    EXPECT_GT(silence, 86400);
    EXPECT_LE(silence, 86400 + 2 * 1100);
    // Data received from the peer counts as an exchange too.
    EXPECT_EQ(peer.exchangeFrame("A", "MSGID=2"), QStringList());
    clock->advanceMSecs(80000);
    EXPECT_EQ(peer.exchangeFrame("M", "MSGID=1,CMD=61"), QStringList{frame("A", "MSGID=1")});
    const QDateTime data = clock->now();
    EXPECT_EQ(tickUntilSent(2000), QStringList{dataFrame(3, "CMD=10")});
    EXPECT_GT(data.msecsTo(clock->now()), 86400);
}

TEST_F(UdpLinkTest, ClientSaysFarewellWhenDestroyed) {
    registerLink();
    link->Xmt_data_string("CMD=20");
    tickUntilSent(20);
    peer.exchangeFrame("A", "MSGID=1");
    link.reset();
    EXPECT_EQ(peer.take(), QStringList{dataFrame(2, "CMD=11")});
}

TEST_F(UdpLinkTest, LogLinesNameEachStep) {
    link->Xmt_data_string("CMD=22");
    tickUntilSent(20);
    registerLink();
    tickUntilSent(200);
    link->Xmt_data_string("CMD=31");
    clock->advanceMSecs(3100);
    tickUntilSent(20);
    peer.exchangeFrame("A", "MSGID=1");
    const QStringList expected = {
        "Xmt Msg ->C:MSGID=0,SYS=01,CMD=11,CRC=",
        "Rcv Msg ->C:MSGID=0,CMD=12,CRC=",
        "Xmt Msg (0)->M:MSGID=1,CMD=22,CRC=",
        "Xmt Msg (1) ->M:MSGID=1,CMD=22,CRC=",
        "Rcv Msg ->A:MSGID=1,CRC=",
        "Xmt Msg -> (2)M:MSGID=2,CMD=31,CRC=",
    };
    for (const QString& part : expected)
        EXPECT_EQ(linesWith(part), 1) << part.toStdString();
    for (const QString& l : logLines()) {
        if (l.contains("Msg"))
            EXPECT_TRUE(l.contains("ZQ_DRV_1->")) << l.toStdString();
    }
}

TEST_F(UdpLinkTest, ControllerLinkFromUnitSettings) {
    quint16 freePort = 0;
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
        freePort = probe.localPort();
    }
    const struct {
        int ipPort, localPort, timeOut;
        int wantHostPort, wantTimeOut;
        bool fixedLocal;
    } cases[] = {
        {0, -1, 0, 2071, 3000, false},
        {-5, 0, -1, 2071, 3000, false},
        {5000, int(freePort), 1500, 5000, 1500, true},
    };
    for (const auto& c : cases) {
        QObject owner;
        TZQ_UDP_Comm_obj* unitLink = Create_Controller_Link(
            &owner, {4, QStringLiteral("127.0.0.1"), c.ipPort, c.localPort, c.timeOut});
        unitLink->Wdog_Timer->stop();
        EXPECT_EQ(unitLink->host_port, c.wantHostPort) << c.ipPort;
        EXPECT_EQ(unitLink->Read_Time_Out, c.wantTimeOut) << c.ipPort;
        EXPECT_EQ(unitLink->comm_log_name, QString("ZQ_DRV_4"));
        EXPECT_TRUE(unitLink->server_running);
        EXPECT_NE(unitLink->localPort(), 0);
        if (c.fixedLocal)
            EXPECT_EQ(unitLink->localPort(), freePort);
    }
    // The unit's link talks to its controller.
    QObject owner;
    TZQ_UDP_Comm_obj* unitLink =
        Create_Controller_Link(&owner, {4, QStringLiteral("127.0.0.1"), int(peer.port()), -1, 0});
    unitLink->Wdog_Timer->stop();
    for (int i = 0; i < 11; ++i)
        unitLink->Wdog_tick();
    EXPECT_EQ(peer.take(), QStringList{frame("C", "MSGID=0,SYS=01,CMD=11")});
}

} // namespace zq_udp_comm_test

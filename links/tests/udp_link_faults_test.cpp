// The UDP link under a bad network and bad peers: each bad frame is refused once in the log and
// changes nothing, and data messages between two links through a relay that duplicates, reorders,
// corrupts and cuts datagrams arrive exactly once, in order.

#include "links/tests/udp_peer.h"
#include "links/zq_udp_comm.h"
#include "testsupport/test_env.h"

#include <QTimer>
#include <functional>
#include <optional>

namespace udp_link_faults_test {

class UdpFaultTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        setIni(QByteArray("[GENERAL]\nLOG_ZQ_DRV_1=") + path("link.log").toUtf8() +
               "\nLOG_TR_CLI=" + path("server.log").toUtf8() + "\n");
    }

    std::unique_ptr<TZQ_UDP_Comm_obj> makeClient(quint16 hostPort) {
        auto l = std::make_unique<TZQ_UDP_Comm_obj>();
        l->host_ip = QStringLiteral("127.0.0.1");
        l->host_port = hostPort;
        l->comm_log_name = QStringLiteral("ZQ_DRV_1");
        EXPECT_TRUE(l->Start_client());
        l->Wdog_Timer->stop();
        return l;
    }

    // One 100 ms step of the link and the controller, and the datagrams between them.
    void stepBoth(TZQ_UDP_Comm_obj& link, RulesController& controller) {
        clock->advanceMSecs(100);
        link.Wdog_tick();
        controller.tick();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    int refusals() {
        int n = 0;
        for (const QString& l : readLines(path("link.log")))
            n += (l.contains("Refused") || l.contains("Dropped")) && !l.contains("PROBE") ? 1 : 0;
        return n;
    }
};

TEST_F(UdpFaultTest, EachBadFrameIsRefusedOnceAndChangesNothing) {
    UdpPeer peer;
    auto link = makeClient(peer.port());
    peer.setLinkPort(link->localPort());
    peer.exchangeFrame("C", "MSGID=0,CMD=12");
    peer.exchangeFrame("M", "MSGID=1,CMD=62,BATCHID=1");
    link->Xmt_data_string("CMD=21,LOADID=5");
    clock->advanceMSecs(100);
    link->Wdog_tick();
    peer.take();
    ASSERT_EQ(link->Last_rcvd_msg, 1);
    ASSERT_NE(link->Current_xmted_msg, nullptr);

    const struct {
        const char* what;
        QByteArray datagram;
    } cases[] = {
        {"data frame, bad CRC", "M:MSGID=2,CMD=51,SILO=1,QTY=2.5,CRC=1234\r"},
        {"data frame cut before its CRC", "M:MSGID=2,CMD=51,SIL\r"},
        {"acknowledgement, bad CRC", "A:MSGID=1,CRC=0000\r"},
        {"negative acknowledgement, bad CRC", "N:MSGID=1,ERROR_CODE=0,CRC=0000\r"},
        {"connect frame, bad CRC", "C:MSGID=9,CMD=12,CRC=0000\r"},
        {"oversized datagram", QByteArray(1500, 'M')},
        {"CRC that is not hex", "M:MSGID=2,CMD=51,CRC=XYZ!\r"},
    };
    for (const auto& c : cases) {
        const int before = refusals();
        peer.exchange(c.datagram);
        EXPECT_EQ(refusals(), before + 1) << c.what;
        EXPECT_EQ(link->Last_rcvd_msg, 1) << c.what;
        EXPECT_EQ(link->RCV_Buffer.size(), 1u) << c.what;
        EXPECT_EQ(link->Last_acked_msg, 0) << c.what;
        ASSERT_NE(link->Current_xmted_msg, nullptr) << c.what;
        EXPECT_EQ(link->Current_xmted_msg->Msg_retries, 1) << c.what;
        EXPECT_TRUE(link->client_registered) << c.what;
        EXPECT_EQ(link->temp_buff_len, 0) << c.what;
    }
}

// A datagram that is no frame (its second character is not ":") is refused and dropped: the next
// frame is read at once.
TEST_F(UdpFaultTest, GarbageIsDroppedAndTheNextFrameRead) {
    UdpPeer peer;
    auto link = makeClient(peer.port());
    peer.setLinkPort(link->localPort());
    peer.exchangeFrame("C", "MSGID=0,CMD=12");
    const QByteArray garbage[] = {"garbage\r", "x\r", "\r", QByteArray("\0\xff\r", 3)};
    int number = 0;
    for (const QByteArray& g : garbage) {
        const int before = refusals();
        const QByteArray good =
            Frame_Bytes("M:" + With_Crc("MSGID=" + QByteArray::number(++number) + ",CMD=69"));
        peer.sendRaw(g);
        EXPECT_EQ(peer.exchange(good), QStringList{"A:" + With_Crc("MSGID=" + QString::number(number))})
            << g.toHex().constData();
        EXPECT_EQ(refusals(), before + 1);
        EXPECT_EQ(link->temp_buff_len, 0);
    }
    EXPECT_EQ(link->RCV_Buffer.size(), size_t(number));
}

// Forwards datagrams between a client link and a server link, spoiling M, A and N frames by a fixed
// pattern; connect frames pass untouched.
class ManglingRelay : public QObject {
public:
    ManglingRelay(quint16 serverPort) : m_serverPort(serverPort) {
        EXPECT_TRUE(m_clientSide.bind(QHostAddress::LocalHost, 0));
        EXPECT_TRUE(m_serverSide.bind(QHostAddress::LocalHost, 0));
        connect(&m_clientSide, &QUdpSocket::readyRead, this, [this] { forward(m_clientSide, true); });
        connect(&m_serverSide, &QUdpSocket::readyRead, this, [this] { forward(m_serverSide, false); });
    }
    quint16 clientSidePort() const { return m_clientSide.localPort(); }
    int spoiled = 0;

private:
    void send(bool toServer, const QByteArray& bytes) {
        if (toServer)
            m_serverSide.writeDatagram(bytes, QHostAddress::LocalHost, m_serverPort);
        else
            m_clientSide.writeDatagram(bytes, QHostAddress::LocalHost, m_clientPort);
    }

    void forward(QUdpSocket& from, bool fromClient) {
        while (from.hasPendingDatagrams()) {
            const QNetworkDatagram d = from.receiveDatagram();
            if (fromClient)
                m_clientPort = quint16(d.senderPort());
            QByteArray bytes = d.data();
            const bool toServer = fromClient;
            if (bytes.startsWith("C:")) {
                send(toServer, bytes);
                continue;
            }
            std::optional<QByteArray>& held = toServer ? m_heldToServer : m_heldToClient;
            switch (++m_count % 13) {
            case 2: // corrupted: one character of the body changed
                bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
                ++spoiled;
                send(toServer, bytes);
                break;
            case 4: // duplicated
                send(toServer, bytes);
                send(toServer, bytes);
                break;
            case 6: // held back and sent after the next one
                held = bytes;
                break;
            case 8: // cut: its start only, the end character lost
                send(toServer, bytes.left(bytes.size() / 2));
                ++spoiled;
                break;
            case 10: // oversized junk, then the frame
                send(toServer, QByteArray(1200, 'x'));
                send(toServer, bytes);
                break;
            case 12: // lost
                ++spoiled;
                break;
            default:
                send(toServer, bytes);
            }
            if (held && held != bytes && m_count % 13 != 6) {
                send(toServer, *held);
                held.reset();
            }
        }
    }

    QUdpSocket m_clientSide;
    QUdpSocket m_serverSide;
    quint16 m_serverPort;
    quint16 m_clientPort = 0;
    int m_count = 0;
    std::optional<QByteArray> m_heldToServer;
    std::optional<QByteArray> m_heldToClient;
};

QStringList takeData(TZQ_UDP_Comm_obj& link) {
    QStringList out;
    for (auto& m : link.RCV_Buffer) {
        if (m->Msg_status != Tcommon_msg::kNew)
            continue;
        if (m->packetType != 10)
            out << Field_Value(m->Msg_Fields, "SEQ");
        m->Msg_status = Tcommon_msg::kProcessed;
    }
    link.add_Rcvd_msg(nullptr);
    return out;
}

TEST_F(UdpFaultTest, DataArrivesOnceAndInOrderThroughABadNetwork) {
    TZQ_UDP_Comm_obj server;
    server.is_client = false;
    server.comm_log_name = QStringLiteral("TR_CLI");
    ASSERT_TRUE(server.Start_client());
    server.Wdog_Timer->stop();
    ManglingRelay relay(server.localPort());
    auto client = makeClient(relay.clientSidePort());

    constexpr int kMessages = 40;
    QStringList sentUp, sentDown;
    for (int i = 1; i <= kMessages; ++i) {
        sentUp << QString::number(i);
        sentDown << QString::number(100 + i);
        client->Xmt_data_fields({"CMD=51", "SEQ=" + sentUp.last(), "QTY=1.5"});
    }
    QStringList gotUp, gotDown;
    int tick = 0;
    for (; tick < 60000 && (gotUp.size() < kMessages || gotDown.size() < kMessages); ++tick) {
        clock->advanceMSecs(100);
        client->Wdog_tick();
        server.Wdog_tick();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        gotUp << takeData(server);
        gotDown << takeData(*client);
        // The server answers once the client has registered with it.
        if (server.client_registered && !sentDown.isEmpty() && server.Last_xmted_msg == 0) {
            for (const QString& seq : sentDown)
                server.Xmt_data_fields({"CMD=62", "SEQ=" + seq});
        }
    }
    EXPECT_EQ(gotUp, sentUp);
    EXPECT_EQ(gotDown, sentDown);
    EXPECT_GT(relay.spoiled, 10);
    EXPECT_EQ(client->Comm_status, 1);
}

// A cut of the line while a message is on its way: the controller may have taken it and lost only its
// acknowledgement, or never seen it. After the line is back the message is taken once, under its
// number, however long the cut and whichever side dropped its link meanwhile; the next one follows.
TEST_F(UdpFaultTest, AMessageCaughtInACutIsTakenOnce) {
    const struct {
        const char* name;
        bool toPlant, toController; // which ways are cut
        int seconds;
        bool restarts; // the controller starts anew at the cut's end, its count forgotten
    } cases[] = {
        {"controller-to-plant cut, the controller drops", true, false, 200, false},
        {"controller-to-plant cut, both drop", true, false, 300, false},
        {"plant-to-controller cut", false, true, 300, false},
        {"both ways cut", true, true, 300, false},
        {"plant-to-controller cut, the controller restarts", false, true, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesController controller;
        auto link = makeClient(controller.port());
        controller.setLinkPort(link->localPort());
        const auto step = [&] { stepBoth(*link, controller); };
        const auto stepUntil = [&](const std::function<bool()>& done) {
            for (int i = 0; i < 6000 && !done(); ++i)
                step();
            return done();
        };
        ASSERT_TRUE(stepUntil([&] { return link->Comm_status == 1 && controller.registered; }));
        link->Xmt_data_string("CMD=35");
        ASSERT_TRUE(stepUntil([&] { return link->Xmt_buff_empty && link->Current_xmted_msg == nullptr; }));

        controller.cutToLink = c.toPlant;
        controller.cutFromLink = c.toController;
        const int number = link->Xmt_data_string("CMD=21,LOADID=5");
        for (int i = 0; i < c.seconds * 10; ++i)
            step();
        controller.cutToLink = controller.cutFromLink = false;
        if (c.restarts)
            controller.restart();

        EXPECT_TRUE(stepUntil([&] {
            return link->Last_acked_msg == number && link->Comm_status == 1 && controller.registered;
        }));
        const int next = link->Xmt_data_string("CMD=22");
        EXPECT_TRUE(stepUntil([&] { return link->Last_acked_msg == next; }));
        EXPECT_EQ(controller.taken, (QStringList{"CMD=35", "CMD=21,LOADID=5", "CMD=22"}));
    }
}

// A controller started anew in the middle of a run of loads, with a message of ours on its way. Some
// controllers answer nothing to a sender they have no handshake with, so asking for that message by its
// number reaches nothing: after a few unanswered asks the link connects again and the controller's
// answer decides. Every message is taken once and in order, by either kind of controller, whether it
// asks to connect itself or waits for the plant.
TEST_F(UdpFaultTest, AControllerStartedAnewGetsEveryMessageOnce) {
    const struct {
        const char* name;
        bool ignoresStrangers;
        bool asksToConnect;
    } cases[] = {
        {"ignores strangers, waits for the plant", true, false},
        {"ignores strangers, asks to connect", true, true},
        {"answers every frame, asks to connect", false, true},
        {"answers every frame, waits for the plant", false, false},
    };
    constexpr int kMessages = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RulesController controller;
        controller.ignoresStrangers = c.ignoresStrangers;
        auto link = makeClient(controller.port());
        controller.setLinkPort(link->localPort());
        const auto step = [&] { stepBoth(*link, controller); };
        QStringList sent;
        const auto queue = [&](int from, int to) {
            for (int i = from; i <= to; ++i) {
                sent << "CMD=51,SEQ=" + QString::number(i);
                link->Xmt_data_string(sent.last());
            }
        };
        // Seven taken and acknowledged; the controller then starts anew and the rest follow.
        queue(1, 7);
        for (int tick = 0; tick < 600 && !(controller.taken.size() == 7 && link->Xmt_buff_empty); ++tick)
            step();
        ASSERT_EQ(controller.taken.size(), 7);
        controller.restart(c.asksToConnect);
        queue(8, kMessages);
        // Twenty simulated minutes at most.
        for (int tick = 0; tick < 12000 && controller.taken.size() < kMessages; ++tick)
            step();
        EXPECT_EQ(controller.taken, sent);
        EXPECT_EQ(link->Comm_status, 1);
    }
}

} // namespace udp_link_faults_test

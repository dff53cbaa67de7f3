// The socket classes against a real UDP peer on loopback, their settings and error texts, and the IP
// message text.

#include "links/tests/udp_peer.h"
#include "links/yzo_udp.h"
#include "testsupport/test_env.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cerrno>
#include <netdb.h>

namespace yzo_udp_test {

class YzoUdpTest : public TestEnv {};

// Runs f and hands back the text of the SocketError it raises, so one EXPECT_EQ checks both that
// it raised and what it said. An exception of another type is not caught here and fails the test
// by itself.
std::string raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const SocketError& e) {
        return e.what();
    }
    // Returned when f ends normally, so a missing exception shows up as a readable text mismatch.
    return "nothing raised";
}

TEST_F(YzoUdpTest, PortsAndAddresses) {
    TYzoUdp udp;
    udp.setDestinationPort("7001");
    EXPECT_EQ(udp.DestinationPort(), "7001");
    // A service name takes the port the system gives it.
    const servent* s = getservbyname("domain", nullptr);
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(s, nullptr);
    // s_port holds the port in network byte order inside an int, so it is cut to 16 bits before
    // the swap: port 53 reads as 0x3500 on a little-endian machine and becomes 53.
    const QString domain = QString::number(ntohs(quint16(s->s_port)));
    udp.setDestinationPort("domain");
    EXPECT_EQ(udp.DestinationPort(), domain);
    EXPECT_EQ(raised([&] { udp.setDestinationPort("no-such-service"); }), "Invalid port: no-such-service");
    // The refused name leaves the earlier port in place.
    EXPECT_EQ(udp.DestinationPort(), domain);

    udp.setDestinationAddress("localhost");
    EXPECT_EQ(udp.DestinationAddress(), "127.0.0.1");
    // The .invalid top-level domain is reserved and never resolves, so the lookup fails on every
    // network.
    EXPECT_EQ(raised([&] { udp.setDestinationAddress("no-such-host.invalid"); }),
              "Invalid address: no-such-host.invalid");
    // An empty text changes nothing.
    udp.setDestinationAddress("  ");
    EXPECT_EQ(udp.DestinationAddress(), "127.0.0.1");
}

TEST_F(YzoUdpTest, SendingNeedsItsDestination) {
    TYzoUdp udp;
    // With neither part set, the address is reported first; the port's text appears only once the
    // address is there.
    EXPECT_EQ(raised([&] { udp.SendString("A1"); }), "Destination-address not set.");
    udp.setDestinationAddress("127.0.0.1");
    EXPECT_EQ(raised([&] { udp.SendString("A1"); }), "Destination-port not set");
    // The listening socket needs its port first.
    TYzoUdpSocket bare;
    EXPECT_EQ(raised([&] { bare.setListening(true); }), "UDP Server-port not set");
}

TEST_F(YzoUdpTest, DatagramsBothWaysWithARealPeer) {
    QUdpSocket peer;
    // Port 0 lets the system pick a free port, so parallel runs do not collide; localPort() tells
    // which one.
    ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
    TYzoUdp udp;
    QList<QByteArray> got;
    QStringList senders;
    udp.OnDataAvailable = [&](const QByteArray& data, const QString& ip, const QString& port) {
        got << data;
        senders << ip + ":" + port;
    };
    // Setting the port is enough to start listening, as the next check shows without a
    // setListening call.
    udp.setListeningPort("0");
    ASSERT_TRUE(udp.udpSock->Listening());
    // The setting was 0, so the port actually bound has to be read back for the peer to write to.
    const quint16 ours = quint16(udp.udpSock->GetPort().toUInt());
    ASSERT_GT(ours, 0);

    udp.setDestinationAddress("127.0.0.1");
    udp.setDestinationPort(QString::number(peer.localPort()));
    EXPECT_TRUE(udp.SendString("A1"));
    ASSERT_TRUE(pumpUntil([&] { return peer.hasPendingDatagrams(); }));
    // A terminating zero byte travels with the text, so "A1" arrives as 3 bytes. The explicit
    // length keeps that zero in the expected value.
    EXPECT_EQ(peer.receiveDatagram().data(), QByteArray("A1\0", 3));

    peer.writeDatagram(QByteArray("S0100"), QHostAddress::LocalHost, ours);
    ASSERT_TRUE(pumpUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got.first(), "S0100");
    EXPECT_EQ(senders.first(), "127.0.0.1:" + QString::number(peer.localPort()));
    EXPECT_EQ(udp.LastSendersAddress(), "127.0.0.1");

    // The reply goes to the last sender.
    udp.setDestinationPort("9");
    // The destination port now differs from the peer's, so the text can reach the peer only
    // through the sender's address and port kept from S0100.
    EXPECT_TRUE(udp.ReplyStr("Z01"));
    ASSERT_TRUE(pumpUntil([&] { return peer.hasPendingDatagrams(); }));
    EXPECT_EQ(peer.receiveDatagram().data(), QByteArray("Z01\0", 4));
}

TEST_F(YzoUdpTest, ErrorTexts) {
    const struct {
        int err;
        int code;
        const char* text;
    } cases[] = {
        {0, 0, "No Error"},
        {ECONNREFUSED, 10061, "Connection refused"},
        {EADDRINUSE, 10048, "Address already in use"},
        {EWOULDBLOCK, 10035, "Operation would block"},
        {ENOTSOCK, 10038, "Socket operation on non-socket"},
    };
    // Each row is checked in two steps: errno to WinSock number, then that number to its text.
    for (const auto& c : cases) {
        EXPECT_EQ(WinSock_Error_Code(c.err), c.code) << c.text;
        EXPECT_EQ(WinSock_Error_Text(c.code), c.text);
    }
    // An empty text here differs from the answer for an unknown number below.
    EXPECT_EQ(WinSock_Error_Text(11004), "");
    EXPECT_EQ(WinSock_Error_Text(12345), "Not a WinSock error");
}

TEST_F(YzoUdpTest, MessageText) {
    // The L fields are the id in 2 digits, then the quantity less what was returned and the batch
    // size, each in hundredths over 8 digits: 7.26 - 0.5 gives 00000676 and 3 gives 00000300.
    const struct {
        QChar letter;
        QList<IpMsgField> fields;
        const char* text;
    } cases[] = {
        // Id 3, 7.5 m3 with nothing returned, batch size 2.5.
        {'L', IP_Load_Msg_Fields(3, 7.5, 0, 2.5), "10.0.0.5:7001>L030000075000000250"},
        // 7.26 is 725.999... in binary: the hundredths must not lose a cent.
        {'L', IP_Load_Msg_Fields(12, 7.26, 0.5, 3), "10.0.0.5:7001>L120000067600000300"},
        {'G', {{3, 2}}, "10.0.0.5:7001>G03"},
        // At most 12 zeros; a number longer than its width is written whole.
        {'S', {{5, 20}, {123456, 2}}, "10.0.0.5:7001>S0000000000005123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IP_Msg_Text("10.0.0.5", 7001, c.letter, c.fields), c.text);
}

TEST_F(YzoUdpTest, ReceivedMessageForms) {
    // An empty refusal means the datagram is accepted. The message then comes without the address
    // prefix up to ">" and without the closing zero byte.
    const struct {
        QByteArray datagram;
        const char* refusal;
        const char* message;
    } cases[] = {
        {"S0100001200", "", "S0100001200"},
        {QByteArray("S0100\0", 6), "", "S0100"},
        {"10.0.0.5:7001>Q01", "", "Q01"},
        {"S1", "short", ""},
        {"", "short", ""},
        {QByteArray(kIpMsgMaxBytes + 1, '1'), "oversized", ""},
        {"\x01\x02zz", "garbage", ""},
        {"S01x2", "garbage", ""},
        {"s0100", "garbage", ""},
    };
    for (const auto& c : cases) {
        QString message;
        EXPECT_EQ(IP_Msg_Refusal(c.datagram, &message), c.refusal) << c.datagram.toStdString();
        // A refused datagram leaves the message empty.
        EXPECT_EQ(message, c.message) << c.datagram.toStdString();
    }
}

} // namespace yzo_udp_test

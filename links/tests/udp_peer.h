#pragma once
// The far end of a UDP link in tests: a real socket on loopback that sends the frames a controller or
// tracking server would, and collects what the link sends it. Waiting is on events, never on sleeps:
// the deadline only keeps a broken case from hanging.

#include "links/udp_frames.h"
#include "links/zq_udp_comm.h"
#include "testsupport/event_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>

class UdpPeer {
public:
    UdpPeer() { EXPECT_TRUE(m_socket.bind(QHostAddress::LocalHost, 0)); }

    quint16 port() const { return m_socket.localPort(); }
    void setLinkPort(quint16 port) { m_linkPort = port; }

    void sendRaw(const QByteArray& bytes) {
        m_socket.writeDatagram(bytes, QHostAddress::LocalHost, m_linkPort);
    }
    // Sends letter ":" body with its CRC and the end character.
    void sendFrame(const QString& letter, const QString& body) {
        sendRaw(Frame_Bytes(letter + QLatin1Char(':') + With_Crc(body)));
    }

    // Every datagram that has arrived, as text without its end character.
    QStringList take() {
        QStringList out;
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket.receiveDatagram();
            QString text = QString::fromLatin1(d.data());
            if (text.endsWith(QLatin1Char('\r')))
                text.chop(1);
            out << text;
        }
        return out;
    }

    // Sends a datagram, then a malformed probe the link refuses without changing anything; once the
    // probe's refusal comes back, everything the link answered to the datagram has arrived before it.
    QStringList exchange(const QByteArray& datagram) {
        sendRaw(datagram);
        return afterProbe();
    }
    QStringList exchangeFrame(const QString& letter, const QString& body) {
        return exchange(Frame_Bytes(letter + QLatin1Char(':') + With_Crc(body)));
    }
    QStringList afterProbe() {
        sendFrame(QStringLiteral("M"), QStringLiteral("MSGID=0,PROBE=1"));
        QStringList got;
        const QString refusal = QStringLiteral("N:") + With_Crc(QStringLiteral("MSGID=0,ERROR_CODE=3"));
        const bool seen = pumpUntil([&] {
            got << take();
            return !got.isEmpty() && got.last() == refusal;
        });
        EXPECT_TRUE(seen) << "the link never answered the probe";
        if (seen)
            got.removeLast();
        return got;
    }

private:
    QUdpSocket m_socket;
    quint16 m_linkPort = 0;
};

// A controller that keeps to the link's rules as a peer outside the system does, and to nothing more:
// it takes a data frame numbered one past the last it took, acknowledges a repeat of that one again,
// refuses other numbers, drops its link at the seventh out-of-sequence frame in a row (with a connect
// request) and, while dropped, asks again every 111 steps; a connect frame's number becomes the last it
// took. It keeps no memory of what it took beyond that number, so what it takes twice shows. A cut
// loses what it sends or what it is sent. Some controllers, started anew, answer nothing to a sender
// they have no handshake with (ignoresStrangers) and may wait for the plant to connect rather than
// ask themselves.
class RulesController {
public:
    RulesController() {
        EXPECT_TRUE(m_socket.bind(QHostAddress::LocalHost, 0));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { read(); });
    }
    quint16 port() const { return m_socket.localPort(); }
    void setLinkPort(quint16 port) { m_linkPort = port; }

    bool cutToLink = false;
    bool cutFromLink = false;
    bool registered = false;
    bool ignoresStrangers = false;
    int lastRcvd = 0;
    // The fields of every data message taken, in order, keep-alives left out.
    QStringList taken;

    // Started anew: it forgets its count and, unless told to wait, asks to connect.
    void restart(bool asksToConnect = true) {
        lastRcvd = 0;
        registered = false;
        m_outOfSync = 0;
        m_wasRegistered = asksToConnect;
    }

    // One 100 ms step of its watchdog.
    void tick() {
        if (registered || !m_wasRegistered || ++m_idle < 111)
            return;
        m_idle = 0;
        send(QStringLiteral("C"), QStringLiteral("MSGID=0,SYS=01,CMD=11"));
    }

private:
    void send(const QString& letter, const QString& body) {
        if (!cutToLink)
            m_socket.writeDatagram(Frame_Bytes(letter + QLatin1Char(':') + With_Crc(body)),
                                   QHostAddress::LocalHost, m_linkPort);
    }

    void read() {
        while (m_socket.hasPendingDatagrams()) {
            const QByteArray d = m_socket.receiveDatagram().data();
            if (!cutFromLink && d.size() > 3 && d.at(1) == ':' && d.endsWith('\r'))
                handle(QChar::fromLatin1(d.at(0)), QString::fromLatin1(d.mid(2, d.size() - 3)));
        }
    }

    void handle(QChar letter, const QString& body) {
        QStringList fields;
        int number = 0;
        if (letter == QLatin1Char('C')) {
            bool ok = false;
            const int id = Field_Value(Comma_Text_Split(body), QStringLiteral("MSGID")).toInt(&ok);
            if (Check_Connect_Frame(body, fields) != kFrameGood || !ok)
                return;
            const QString cmd = Field_Value(fields, QStringLiteral("CMD"));
            if (cmd != QLatin1String("11") && cmd != QLatin1String("12"))
                return;
            registered = m_wasRegistered = true;
            lastRcvd = id;
            if (cmd == QLatin1String("11"))
                send(QStringLiteral("C"), QStringLiteral("MSGID=0,SYS=01,CMD=12"));
            return;
        }
        if (letter != QLatin1Char('M') || (ignoresStrangers && !registered))
            return;
        if (Check_Rcvd_Frame(body, fields, number) != kFrameGood) {
            send(QStringLiteral("N"), QStringLiteral("MSGID=0,ERROR_CODE=3"));
            return;
        }
        if (number == lastRcvd + 1) {
            ++lastRcvd;
            m_outOfSync = 0;
            if (Field_Value(fields, QStringLiteral("CMD")) != QLatin1String("10"))
                taken << fields.mid(1).join(QLatin1Char(','));
            send(QStringLiteral("A"), QStringLiteral("MSGID=") + QString::number(number));
        } else if (m_outOfSync < 6) {
            ++m_outOfSync;
            send(number == lastRcvd ? QStringLiteral("A") : QStringLiteral("N"),
                 QStringLiteral("MSGID=") + QString::number(number) +
                     (number == lastRcvd ? QString() : QStringLiteral(",ERROR_CODE=0")));
        } else {
            registered = false;
            m_outOfSync = 0;
            m_idle = 0;
            send(QStringLiteral("C"), QStringLiteral("MSGID=0,SYS=01,CMD=11"));
        }
    }

    QUdpSocket m_socket;
    quint16 m_linkPort = 0;
    bool m_wasRegistered = false;
    int m_outOfSync = 0;
    int m_idle = 0;
};

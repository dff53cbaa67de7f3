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

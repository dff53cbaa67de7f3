#pragma once
// The far end of a UL link in tests: a TCP server on loopback that records the records a controller
// would read ("POLL:" + id for a poll, else the data record's text) and answers as the test says.

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

class ControllerSim {
public:
    ControllerSim() {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { read(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    void answer(const QByteArray& lines) {
        peer->write(lines);
        peer->flush();
    }

    QStringList records;
    QTcpSocket* peer = nullptr;
    QTcpServer server;

private:
    void read() {
        m_bytes += peer->readAll();
        for (;;) {
            const int start = int(m_bytes.indexOf("\x16\x16"));
            if (start < 0 || m_bytes.size() < start + 3)
                return;
            const bool poll = m_bytes.at(start + 2) == '\x05';
            const int end = int(m_bytes.indexOf(poll ? QByteArray("\x04") : QByteArray("\x03\x04\r"), start));
            if (end < 0)
                return;
            const QByteArray text = m_bytes.mid(start + 3, end - start - 3);
            records << (poll ? "POLL:" + QString::fromLatin1(text) : QString::fromLatin1(text));
            m_bytes.remove(0, end + (poll ? 1 : 3));
        }
    }
    QByteArray m_bytes;
};

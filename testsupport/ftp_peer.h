#pragma once
// The head office's FTP server in tests: testsupport/ftp_peer.py run as a real process on 127.0.0.1
// and a free port, serving a folder of the test. Stopped (killed) by its destructor, or at any moment
// by a test that cuts a transfer short.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class FtpPeer {
public:
    ~FtpPeer();
    // Starts the server in a mode of the script (plain, glob, trail, hang, garbage, cut, oversized)
    // over root; port 0 takes a free one. False when python or pyftpdlib is missing or it did not come up.
    bool start(const QString& root, const QString& mode = QStringLiteral("plain"),
               const QStringList& extra = {}, int port = 0);
    int port() const { return m_port; }
    // Kills the server process; safe from any thread.
    void killNow();
    // Kills it and waits for its end.
    void stop();
    // Waits for a line the server printed that starts with prefix (events such as "STORED x", "HUNG").
    bool waitForLine(const QString& prefix, int guardMs = 10000);

    static const char* user() { return "plant"; }
    static const char* password() { return "s3cret pass"; }
    // The python that has the Debian packages, even when another python comes first on the PATH.
    static QString python();

private:
    QProcess m_process;
    qint64 m_pid = 0;
    int m_port = 0;
    QStringList m_lines;
    QByteArray m_pending;
};

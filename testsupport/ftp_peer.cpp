/*
 * Runs the Python FTP server as a child process and follows it through the lines it prints.
 * Starting it waits for the line that gives the port; later waits search the same growing list of
 * lines. The process id is kept apart from the process object, so that a kill needs nothing else.
 */
#include "testsupport/ftp_peer.h"

#include <QElapsedTimer>
#include <QFile>
#include <csignal>

QString FtpPeer::python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

FtpPeer::~FtpPeer() {
    stop();
}

bool FtpPeer::start(const QString& root, const QString& mode, const QStringList& extra, int port) {
    // The source tree as the test runner names it (see TestEnv).
    const QByteArray source = qgetenv("SOVRANE_SOURCE_DIR");
    const QString script = (source.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(source)) +
                           QStringLiteral("/testsupport/ftp_peer.py");
    QStringList args{script,
                     QStringLiteral("--root"),
                     root,
                     "--mode",
                     mode,
                     "--port",
                     QString::number(port),
                     "--user",
                     QString::fromLatin1(user()),
                     "--password",
                     QString::fromLatin1(password())};
    args += extra;
    // Lines of an earlier run must go first: an old PORT line would end the wait below at once and
    // give the wrong port.
    m_lines.clear();
    m_pending.clear();
    m_port = 0;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(python(), args);
    if (!m_process.waitForStarted(10000))
        return false;
    m_pid = m_process.processId();
    if (!waitForLine(QStringLiteral("PORT ")))
        return false;
    // "PORT 2121" gives 2121; text that is no number gives 0, and the start then counts as failed.
    for (const QString& line : std::as_const(m_lines))
        if (line.startsWith(QLatin1String("PORT ")))
            m_port = line.mid(5).toInt();
    return m_port > 0;
}

void FtpPeer::killNow() {
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGKILL);
}

void FtpPeer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    killNow();
    m_process.waitForFinished(10000);
    m_pid = 0;
}

bool FtpPeer::waitForLine(const QString& prefix, int guardMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Lines are never used up, so a line that came before the call satisfies it at once. The
        // list is searched before the deadline and the process state are checked, so what the last
        // read brought still counts.
        for (const QString& line : std::as_const(m_lines))
            if (line.startsWith(prefix))
                return true;
        if (t.elapsed() > guardMs || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(100);
        m_pending += m_process.readAllStandardOutput();
        // Only whole lines are taken: "STORED a\nSTO" gives one line and leaves "STO" for the next
        // read. Cutting the bytes before decoding also keeps a character split between two reads
        // intact.
        for (int nl = int(m_pending.indexOf('\n')); nl >= 0; nl = int(m_pending.indexOf('\n'))) {
            m_lines << QString::fromUtf8(m_pending.left(nl));
            m_pending.remove(0, nl + 1);
        }
    }
}

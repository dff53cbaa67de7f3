/*
 * Starts, stops and reports on plant server programs. A program the test started is handled
 * through its process object; one that started by itself has none, so it is found in /proc by its
 * command line and, when asked, its working folder, and is then signalled by process id. Both ways
 * of stopping ask first and kill only when the time is up.
 */
#include "testsupport/pellux_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>

std::unique_ptr<QProcess> Start_Pellux(const QString& program, const QString& root, const QString& ini,
                                       bool mergedOutput, bool* started, const QStringList& moreArguments,
                                       const QString& platform) {
    auto p = std::make_unique<QProcess>();
    QDir().mkpath(root);
    // The test's own environment is passed on, with just these two variables set anew.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOVRANE_ROOT"), root);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(root);
    if (mergedOutput)
        p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(program, QStringList{ini} + moreArguments);
    const bool ok = p->waitForStarted(10000);
    if (started)
        *started = ok;
    // The object is returned even when the start failed, so that Pellux_Report can still say why.
    return p;
}

void Stop_Pellux(QProcess& p, int ms) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QString Pellux_Report(QProcess& p) {
    // Reading empties the buffers, so a second report holds only what was printed since. Only the
    // last 3000 characters are kept.
    QString text = QString::fromLocal8Bit(p.readAll() + p.readAllStandardError()).right(3000);
    if (p.state() == QProcess::NotRunning)
        text += QStringLiteral("\nended: code %1, %2")
                    .arg(p.exitCode())
                    .arg(p.exitStatus() == QProcess::CrashExit ? "crashed" : "exited");
    if (p.error() == QProcess::FailedToStart)
        text += QStringLiteral("\nnot started: ") + p.errorString();
    return text;
}

QList<qint64> Pellux_Processes(const QString& ini, const QString& folder) {
    QList<qint64> found;
    const QString here = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        // A process may end between the listing and this open; it is then passed over.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The arguments are separated by zero bytes. An empty command line splits into a single
        // empty item, which the size check below drops. The ini name must equal a whole argument,
        // so it has to be spelled as it was at the start.
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.size() <= 1 || !args.first().endsWith("pellux") || !args.contains(ini.toLocal8Bit()))
            continue;
        // A relative ini name is another test's too: its program runs in another folder.
        if (!here.isEmpty() &&
            QFileInfo(proc.filePath(entry + QStringLiteral("/cwd"))).canonicalFilePath() != here)
            continue;
        found << pid;
    }
    return found;
}

void Stop_Pellux_Processes(const QString& ini, const QString& folder, int ms) {
    QElapsedTimer waited;
    waited.start();
    // Asked again while any runs: one that was on its way to start again has started another.
    for (QList<qint64> running = Pellux_Processes(ini, folder); !running.isEmpty() && waited.elapsed() < ms;
         running = Pellux_Processes(ini, folder)) {
        for (const qint64 pid : running)
            ::kill(pid_t(pid), SIGTERM);
        QThread::msleep(200);
    }
    // Looks once more, so a program started after the last round is found too. Nothing waits for
    // the killed ones to end.
    for (const qint64 pid : Pellux_Processes(ini, folder))
        ::kill(pid_t(pid), SIGKILL);
}

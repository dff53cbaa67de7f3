#include "testsupport/pellux_process.h"

#include <QDir>
#include <QProcessEnvironment>

std::unique_ptr<QProcess> Start_Pellux(const QString& program, const QString& root, const QString& ini,
                                       bool mergedOutput, bool* started) {
    auto p = std::make_unique<QProcess>();
    QDir().mkpath(root);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SOVRANE_ROOT"), root);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(root);
    if (mergedOutput)
        p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(program, {ini});
    const bool ok = p->waitForStarted(10000);
    if (started)
        *started = ok;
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
    QString text = QString::fromLocal8Bit(p.readAll() + p.readAllStandardError()).right(3000);
    if (p.state() == QProcess::NotRunning)
        text += QStringLiteral("\nended: code %1, %2")
                    .arg(p.exitCode())
                    .arg(p.exitStatus() == QProcess::CrashExit ? "crashed" : "exited");
    if (p.error() == QProcess::FailedToStart)
        text += QStringLiteral("\nnot started: ") + p.errorString();
    return text;
}

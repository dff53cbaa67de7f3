#include "core/runtime/program_restart.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdlib>
#include <stdexcept>

qint64 Run_Program(const QString& fileName, const QString& parameters, int) {
    return Run_Program_Args(fileName, QProcess::splitCommand(parameters));
}

qint64 Run_Program_Args(const QString& fileName, const QStringList& arguments) {
    if (!QFileInfo(fileName).isFile())
        return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(fileName, arguments, QFileInfo(fileName).absolutePath(), &pid))
        return 0;
    return pid;
}

qint64 Launch_Program(const QString& fileName, const QStringList& arguments) {
    if (appContext().launchHook)
        return appContext().launchHook(fileName, arguments);
    return Run_Program_Args(fileName, arguments);
}

int Run_And_Wait(const QString& program, const QString& parameters) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(QProcess::splitCommand(parameters));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    Write_Log(QStringLiteral("Launching ") + program + QStringLiteral(", CommandLine: ") + parameters);
    process.start();
    if (!process.waitForStarted(-1))
        throw std::runtime_error(("Failed to execute " + program).toStdString());
    process.waitForFinished(-1);
    // A crash is no answer of the program's: callers take it as an error code, never as 0.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    Write_Log(QStringLiteral("Exiting ") + program + QStringLiteral(", CommandLine: ") + parameters +
              QStringLiteral(", return:") + QString::number(code));
    return code;
}

qint64 Restart_Program() {
    const QStringList arguments =
        QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    return Run_Program_Args(appContext().programFilePath(), arguments);
}

void Exit_Service() {
    const qint64 pid = Restart_Program();
    if (pid <= 0) {
        Write_Log(QStringLiteral("Restart failed: no new instance started"));
        return;
    }
    Write_Log(QStringLiteral("Restarted as process ") + QString::number(pid));
    // The process may be short of memory: end at once rather than run destructors.
    std::_Exit(0);
}

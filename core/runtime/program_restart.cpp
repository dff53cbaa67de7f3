/*
 * Starts other programs and new instances of this one: detached, watched for failure, or waited
 * for. The detached starts end in one local helper that gives a process id or 0, and differ in the
 * working folder they pass. The launch hook of the application context, when set, takes the place
 * of the real start in both Launch functions. Exit_Service goes through Restart_Program and
 * Start_Program_Again, and ends this process only after a new process id came back.
 */
#include "core/runtime/program_restart.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdlib>
#include <stdexcept>

qint64 Run_Program(const QString& fileName, const QString& parameters, int) {
    // Quotes keep blanks together: "a b" c gives two arguments, a b and c.
    return Run_Program_Args(fileName, QProcess::splitCommand(parameters));
}

namespace {
qint64 startDetached(const QString& fileName, const QStringList& arguments, const QString& workingFolder) {
    // Only an existing file passes, so a bare command name is not searched for on the PATH but
    // looked up in the current folder.
    if (!QFileInfo(fileName).isFile())
        return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(fileName, arguments, workingFolder, &pid))
        return 0;
    return pid;
}
} // namespace

qint64 Run_Program_Args(const QString& fileName, const QStringList& arguments) {
    return startDetached(fileName, arguments, QFileInfo(fileName).absolutePath());
}

qint64 Start_Program_Again(const QStringList& arguments) {
    // Nothing in the programs changes the working folder, so it is still the one of the first start.
    return startDetached(appContext().programFilePath(), arguments, QDir::currentPath());
}

qint64 Launch_Program(const QString& fileName, const QStringList& arguments) {
    if (appContext().launchHook)
        return appContext().launchHook(fileName, arguments);
    return Run_Program_Args(fileName, arguments);
}

void Launch_Program_Watched(const QString& fileName, const QStringList& arguments,
                            const std::function<void(int code, const QString& output)>& failed) {
    if (appContext().launchHook) {
        if (appContext().launchHook(fileName, arguments) <= 0)
            failed(-1, QString());
        return;
    }
    // Owned by the application, so it goes at the latest when the program ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(fileName);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // The handlers hold a copy of failed, because the caller's reference may be gone when the
    // program ends.
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         // deleteLater, not delete: the process is still emitting this signal, and
                         // its output is read below.
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code == 0)
                             return;
                         const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
                         guarded("Launch_Program_Watched",
                                 [&] { failed(status == QProcess::NormalExit ? code : -1, output); });
                     });
    // A crash also emits finished, so only a failed start, which does not, is handled here;
    // otherwise failed would run twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        const QString why = process->errorString();
        guarded("Launch_Program_Watched", [&] { failed(-1, why); });
    });
    process->start();
}

int Run_And_Wait(const QString& program, const QString& parameters) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(QProcess::splitCommand(parameters));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    Write_Log(QStringLiteral("Launching ") + program + QStringLiteral(", CommandLine: ") + parameters);
    process.start();
    // -1 waits without a time limit, so false means the start itself failed.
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
    // Argument 0 is this program's own path and is dropped; without an application object there is
    // no argument list to read.
    return Start_Program_Again(QCoreApplication::instance() ? QCoreApplication::arguments().mid(1)
                                                            : QStringList());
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

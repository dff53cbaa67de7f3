/*
 * Starts programs detached from this process and uses that to replace the running program with a
 * fresh instance. A start that fails comes back as 0, which Exit_Service relies on to decide
 * whether it may end.
 */
#include "core/program_restart.h"

#include "core/app_context.h"
#include "core/log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdlib>

// Quotes keep blanks together: a "b c" becomes two arguments.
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

qint64 Restart_Program() {
    // The first argument is the program's own path, which is passed separately.
    const QStringList arguments =
        QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    return Run_Program_Args(appContext().programFilePath(), arguments);
}

void Exit_Service() {
    const qint64 pid = Restart_Program();
    if (pid <= 0) {
        // The current process keeps running.
        Write_Log(QStringLiteral("Restart failed: no new instance started"));
        return;
    }
    Write_Log(QStringLiteral("Restarted as process ") + QString::number(pid));
    // The process may be short of memory: end at once rather than run destructors.
    std::_Exit(0);
}

/*
 * Reads Linux's /proc: the thread count is the number of folders under a process's task folder,
 * and the memory comes from the second field of statm. Failures give 0.
 */
#include "platform/process_info.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

int Count_Process_Threads(qint64 processId) {
    if (processId <= 0)
        return 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(processId));
    if (!tasks.exists())
        return 0;
    return int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

qint64 Get_Process_Working_Set() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // size resident shared ... in pages
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    const qint64 pages = fields.at(1).toLongLong(&ok);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // statm counts pages, so 2500 pages of 4096 bytes give 10240000.
    return ok && pageSize > 0 ? pages * pageSize : 0;
}

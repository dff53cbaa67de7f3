#include "platform/single_instance.h"

#include "platform/paths.h"

#include <QDir>
#include <QLockFile>

SingleInstanceLock::SingleInstanceLock(const QString& lockFile)
    : m_lock(std::make_unique<QLockFile>(lockFile)) {
    // A holder that still runs is never taken over, however long it has run; one that died is.
    m_lock->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryLock() {
    if (!m_held)
        m_held = m_lock->tryLock(0);
    return m_held;
}

QString Runtime_Lock_File(const QString& programName) {
    const QString dir = Installation_Root() + QStringLiteral("/run");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + programName + QStringLiteral(".lock");
}

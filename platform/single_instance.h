#pragma once
// One running instance per installation: a lock file held for the life of the process. The system
// frees it when the process ends, however it ends, so a crashed instance never blocks the next.

#include <QString>
#include <memory>

class QLockFile;

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& lockFile);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another live process holds it. Does not
    // wait.
    bool tryLock();
    bool held() const { return m_held; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

// The lock file of a program in the installation's runtime folder (<root>/run), created when missing.
QString Runtime_Lock_File(const QString& programName);

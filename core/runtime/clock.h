#pragma once
// Every "now" of the system goes through the application's clock, so a test can set the moment.

#include "core/types/datetime.h"

#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until moved; for tests and for replaying a day.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime& at) { m_at = at; }
    void advanceMSecs(qint64 ms) { m_at = m_at.addMSecs(ms); }

private:
    QDateTime m_at;
};

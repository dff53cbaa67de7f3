#include "core/types/datetime.h"

#include <cmath>
#include <optional>

namespace {
const QDate kEpoch(1899, 12, 30);

// The day number in whole milliseconds, or nothing when it is invalid: a cast of a double outside
// qint64 (1e300, infinity, NaN) has no defined result, so the range is checked on the double.
std::optional<qint64> msecsOf(double days) {
    const double ms = std::round(days * double(kMSecsPerDay));
    if (!(ms >= double(qint64(kFirstValidDay) * kMSecsPerDay) &&
          ms < double(qint64(kEndValidDay) * kMSecsPerDay)))
        return std::nullopt;
    return qint64(ms);
}

qint64 toMSecs(double days) {
    return msecsOf(days).value_or(0);
}
} // namespace

bool DateTime::isValid() const {
    return msecsOf(m_days).has_value();
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return DateTime();
    const QDateTime local = dt.toLocalTime();
    return fromDateAndTime(local.date(), local.time());
}

DateTime DateTime::fromDate(const QDate& d) {
    if (!d.isValid())
        return DateTime();
    return DateTime(double(kEpoch.daysTo(d)));
}

DateTime DateTime::fromDateAndTime(const QDate& d, const QTime& t) {
    if (!d.isValid())
        return DateTime();
    const qint64 day = kEpoch.daysTo(d);
    const qint64 ms = t.isValid() ? t.msecsSinceStartOfDay() : 0;
    return DateTime(double(day) + double(ms) / double(kMSecsPerDay));
}

DateTime DateTime::encode(int year, int month, int day, int hour, int minute, int second, int msec) {
    const QDate d(year, month, day);
    const QTime t(hour, minute, second, msec);
    if (!d.isValid() || !t.isValid())
        return DateTime();
    return fromDateAndTime(d, t);
}

int DateTime::dayNumber() const {
    // Round to the millisecond first so 45658.99999999999 (a millisecond short of midnight after
    // float noise) is not taken for the previous day when it really is the next one.
    const qint64 ms = toMSecs(m_days);
    return int(ms >= 0 ? ms / kMSecsPerDay : -((-ms + kMSecsPerDay - 1) / kMSecsPerDay));
}

double DateTime::timeFraction() const {
    const qint64 ms = toMSecs(m_days);
    qint64 rest = ms % kMSecsPerDay;
    if (rest < 0)
        rest += kMSecsPerDay;
    return double(rest) / double(kMSecsPerDay);
}

QDate DateTime::toDate() const {
    return isValid() ? kEpoch.addDays(dayNumber()) : QDate();
}

QTime DateTime::toTime() const {
    if (!isValid())
        return QTime();
    const qint64 ms = toMSecs(m_days);
    qint64 rest = ms % kMSecsPerDay;
    if (rest < 0)
        rest += kMSecsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(rest));
}

QDateTime DateTime::toQDateTime() const {
    return isValid() ? QDateTime(toDate(), toTime()) : QDateTime();
}

DateTime DateTime::addMSecs(qint64 ms) const {
    const auto own = msecsOf(m_days);
    return own ? DateTime(double(*own + ms) / kMSecsPerDay) : *this;
}

DateTime DateTime::roundedToMSec() const {
    const auto own = msecsOf(m_days);
    return own ? DateTime(double(*own) / double(kMSecsPerDay)) : *this;
}

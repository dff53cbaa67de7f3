#include "customers/contracts/version_date.h"

#include <cmath>

DateTime Version_Start(const QDate& day, const QTime& time) {
    return DateTime::fromDateAndTime(day, time);
}

bool Version_Date_Accepted(DateTime oldVersionDate, DateTime newVersionDate) {
    // Stored moments are rounded to the millisecond: compare there, so a moment read back from the
    // database equals the one it was written from.
    constexpr double kMsPerDay = 86400000.0;
    return std::llround(oldVersionDate.days() * kMsPerDay) < std::llround(newVersionDate.days() * kMsPerDay);
}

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

QDate Version_Date_Proposal(DateTime oldVersionDate, const QDate& today) {
    if (Version_Date_Accepted(oldVersionDate, Version_Start(today, QTime(0, 0))))
        return today;
    return oldVersionDate.toDate().addDays(1);
}

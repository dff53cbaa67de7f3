#pragma once
// The system's one date-time type: a day number counted from 1899-12-30, local time, with the
// time of day as the fraction. This is the form every table stores (DOUBLE PRECISION) and every
// file and peer message carries, so conversions to QDateTime must be exact to the millisecond.
// A day number read from outside may be anything: one that is not a number or lies outside the
// years 1 to 9999 is invalid, and converts to an invalid QDate, QTime and QDateTime.

#include <QDateTime>
#include <QString>

class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : m_days(days) {}

    static DateTime fromQDateTime(const QDateTime& dt);
    static DateTime fromDate(const QDate& d);
    static DateTime fromDateAndTime(const QDate& d, const QTime& t);
    // Encodes a date and a time of day; invalid parts give a null value.
    static DateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           int msec = 0);

    constexpr double days() const { return m_days; }
    // Whole days (the date part), as the day number without fraction.
    int dayNumber() const;
    // Fraction of the day, 0 <= f < 1.
    double timeFraction() const;

    QDateTime toQDateTime() const;
    QDate toDate() const;
    QTime toTime() const;

    DateTime datePart() const { return DateTime(dayNumber()); }
    DateTime addDays(double d) const { return DateTime(m_days + d); }
    DateTime addMSecs(qint64 ms) const;

    constexpr bool isNull() const { return m_days == 0.0; }
    // A day number of the years 1 to 9999 (after rounding to the millisecond). An invalid value
    // gives day number 0, fraction 0, invalid QDate/QTime/QDateTime, and is kept as it is by
    // addMSecs and roundedToMSec.
    bool isValid() const;

    // Rounds to the millisecond, the resolution stored in the database.
    DateTime roundedToMSec() const;

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.m_days == b.m_days; }
    friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.m_days <=> b.m_days; }

private:
    double m_days = 0.0;
};

// Milliseconds in one day, and the day number of 1970-01-01.
inline constexpr qint64 kMSecsPerDay = 86400000;
inline constexpr int kUnixEpochDay = 25569;
// Day numbers of 0001-01-01 and of 10000-01-01, the first day past the valid range.
inline constexpr int kFirstValidDay = -693593;
inline constexpr int kEndValidDay = 2958466;

/*
 * Checks DateTime, which holds a moment as a double: whole days counted from 30 December 1899 plus
 * the time of day as a fraction. The tests go from known day numbers through millisecond round
 * trips to the limits of the calendar. Conversions have to absorb the rounding of the double, yet
 * refuse numbers that name no date.
 */
#include "core/types/datetime.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(DateTime, DayNumbersOfKnownDates) {
    struct Case {
        QDate date;
        int day;
    } cases[] = {
        {QDate(1899, 12, 30), 0},
        {QDate(1900, 1, 1), 2},
        {QDate(2025, 1, 1), 45658},
        {QDate(2024, 2, 29), 45351},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::fromDate(c.date).dayNumber(), c.day) << c.date.toString().toStdString();
        EXPECT_EQ(DateTime(c.day).toDate(), c.date);
    }
}

TEST(DateTime, MillisecondsRoundTripExactly) {
    // Every millisecond of a day must come back as it went in, whatever the binary noise.
    const QDate d(2025, 3, 30);
    // Steps of 997 ms spread the samples over the whole day and change the millisecond part each
    // time, without running all 86.4 million values.
    for (int ms = 0; ms < kMSecsPerDay; ms += 997) {
        const QTime t = QTime::fromMSecsSinceStartOfDay(ms);
        const DateTime v = DateTime::fromDateAndTime(d, t);
        ASSERT_EQ(v.toDate(), d);
        ASSERT_EQ(v.toTime(), t);
    }
    const DateTime lastMs = DateTime::fromDateAndTime(d, QTime(23, 59, 59, 999));
    EXPECT_EQ(lastMs.toDate(), d);
    EXPECT_EQ(lastMs.addMSecs(1).toDate(), d.addDays(1));
    EXPECT_EQ(lastMs.addMSecs(1).toTime(), QTime(0, 0));
}

TEST(DateTime, FractionIsTimeOfDay) {
    const DateTime v = DateTime::encode(2025, 1, 1, 18, 0);
    EXPECT_EQ(v.dayNumber(), 45658);
    EXPECT_DOUBLE_EQ(v.timeFraction(), 0.75);
    EXPECT_DOUBLE_EQ(v.days(), 45658.75);
    EXPECT_TRUE(DateTime::encode(2025, 2, 30).isNull());
}

TEST(DateTime, DayNumbersOutsideTheCalendarAreInvalid) {
    const double inf = std::numeric_limits<double>::infinity();
    // Negative numbers run straight back from day 0: -1.5 is one and a half days before 30
    // December 1899, noon on the 28th, not noon on the 29th. kFirstValidDay is itself valid,
    // kEndValidDay is the first day past the range.
    struct Case {
        double days;
        QDateTime expected; // invalid when the day number names no date
    } cases[] = {
        {kFirstValidDay, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {kEndValidDay - 1.0 / kMSecsPerDay, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
        {-1.5, QDateTime(QDate(1899, 12, 28), QTime(12, 0))},
        {kFirstValidDay - 0.001, {}},
        {kEndValidDay, {}},
        {kEndValidDay - 1e-10, {}}, // the next millisecond is 10000-01-01
        {1e10, {}},
        {1e300, {}},
        {-1e20, {}},
        {inf, {}},
        {-inf, {}},
        {std::nan(""), {}},
    };
    for (const Case& c : cases) {
        const DateTime v(c.days);
        EXPECT_EQ(v.isValid(), c.expected.isValid()) << c.days;
        EXPECT_EQ(v.toQDateTime(), c.expected) << c.days;
        EXPECT_EQ(v.toDate(), c.expected.date()) << c.days;
        EXPECT_EQ(v.toTime(), c.expected.time()) << c.days;
        // The numeric parts of an invalid value read as 0, even for infinity and NaN. Day 0 is
        // also a real date, so only isValid tells the two apart.
        if (!c.expected.isValid()) {
            EXPECT_EQ(v.dayNumber(), 0) << c.days;
            EXPECT_EQ(v.timeFraction(), 0) << c.days;
        }
    }
}

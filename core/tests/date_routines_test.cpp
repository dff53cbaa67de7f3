/*
 * Checks the calendar arithmetic on DateTime values: the first and last moments of periods, adding
 * years, months and days, and the zero-padded text of single parts. Inputs are built from calendar
 * parts, and results are mostly compared as text down to the millisecond, so a small drift in the
 * stored day number shows. The tests share no state and need no order.
 */
#include "core/types/date_routines.h"

#include "testsupport/qt_print.h"

#include <gtest/gtest.h>

namespace date_routines_test {
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::encode(y, mo, d, h, mi, s, ms);
}
QString text(DateTime v) {
    return v.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

TEST(DateRoutines, PeriodBoundaries) {
    // An end-of moment lies 0.00001 day, or 0.864 s, before midnight, hence 23:59:59.136. Weeks
    // begin on Sunday and end on Friday: Wednesday 10 January 2024 ends its week on the 12th,
    // while Saturday the 13th still belongs to the week begun on the 7th.
    struct Case {
        const char* what;
        DateTime (*fn)(DateTime);
        DateTime in;
        const char* expected;
    } cases[] = {
        {"BOD", Begin_Of_Day, at(2024, 1, 10, 14), "2024-01-10 00:00:00.000"},
        {"EOD", End_Of_Day, at(2024, 1, 10, 14), "2024-01-10 23:59:59.136"},
        {"EOW Wed", End_Of_Week, at(2024, 1, 10, 14), "2024-01-12 23:59:59.136"},
        {"BOW Sun", Begin_Of_Week, at(2024, 1, 14, 9), "2024-01-14 00:00:00.000"},
        {"BOW Sat", Begin_Of_Week, at(2024, 1, 13, 23, 59), "2024-01-07 00:00:00.000"},
        {"EOW Sun", End_Of_Week, at(2024, 1, 14, 9), "2024-01-19 23:59:59.136"},
        {"BOM", Begin_Of_Month, at(2024, 2, 29, 12), "2024-02-01 00:00:00.000"},
        {"EOM leap", End_Of_Month, at(2024, 2, 3), "2024-02-29 23:59:59.136"},
        {"EOM Dec", End_Of_Month, at(2023, 12, 31, 23, 59, 59), "2023-12-31 23:59:59.136"},
        {"BOY", Begin_Of_Year, at(2024, 7, 4, 8), "2024-01-01 00:00:00.000"},
        {"EOY", End_Of_Year, at(2024, 7, 4, 8), "2024-12-31 23:59:59.136"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.fn(c.in)), QString::fromLatin1(c.expected)) << c.what;
    EXPECT_EQ(text(End_Of_Time()), QStringLiteral("2099-12-31 23:59:59.136"));
    // The end-of moments are 0.00001 day before midnight, as stored day numbers.
    EXPECT_DOUBLE_EQ(End_Of_Day(at(2025, 1, 1, 9)).days(), 45658.99999);
}

TEST(DateRoutines, AddYearsMonthsDaysClampsToMonthEnd) {
    // A day the target month lacks is cut to that month's last day, and the time of day is kept.
    // In the mixed case, one year and two months from 31 December 2023 would be 31 February 2025;
    // that becomes the 28th, and three more days give 3 March.
    struct Case {
        int years, months, days;
        DateTime in;
        const char* expected;
    } cases[] = {
        {0, 1, 0, at(2024, 1, 31), "2024-02-29 00:00:00.000"},
        {0, 1, 0, at(2023, 1, 31, 10, 30), "2023-02-28 10:30:00.000"},
        {1, 0, 0, at(2024, 2, 29), "2025-02-28 00:00:00.000"},
        {0, -1, 0, at(2024, 3, 31), "2024-02-29 00:00:00.000"},
        {0, 0, 30, at(2024, 3, 10), "2024-04-09 00:00:00.000"},
        {1, 2, 3, at(2023, 12, 31, 6), "2025-03-03 06:00:00.000"},
        {0, 13, 0, at(2024, 1, 15), "2025-02-15 00:00:00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(Add_Years_Months_Days(c.years, c.months, c.days, c.in)),
                  QString::fromLatin1(c.expected))
            << c.years << "/" << c.months << "/" << c.days << " " << text(c.in).toStdString();
}

TEST(DateRoutines, TwoDigitParts) {
    const DateTime v = at(2007, 3, 5, 4, 6, 9);
    EXPECT_EQ(Day_Str(v), "05");
    EXPECT_EQ(Month_Str(v), "03");
    EXPECT_EQ(Hour_Str(v), "04");
    EXPECT_EQ(Minute_Str(v), "06");
    EXPECT_EQ(Second_Str(v), "09");
    EXPECT_EQ(Year_Str(v), "2007");
    EXPECT_EQ(Year2_Str(v), "07");
    EXPECT_EQ(Year2_Str(at(2100, 1, 1)), "00");
    // The end of day has 59.136 seconds; the fraction must not push the text up to 60.
    EXPECT_EQ(Second_Str(End_Of_Day(v)), "59");
}

} // namespace date_routines_test

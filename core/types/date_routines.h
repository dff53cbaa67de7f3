#pragma once
// Periods around a moment, as the [%NAME] date macros and many reports use them. Weeks run from
// Sunday; an end-of moment lies 0.00001 day (0.864 s) before the next midnight, at 23:59:59.136, and
// the end of a week is the end of its Friday.

#include "core/types/datetime.h"

#include <QString>

// 0.00001 day: how far an end-of moment lies before the next midnight.
inline constexpr double kEndOfPeriodGap = 0.00001;

DateTime Begin_Of_Day(DateTime d);
DateTime End_Of_Day(DateTime d);
DateTime Begin_Of_Week(DateTime d);
DateTime End_Of_Week(DateTime d);
DateTime Begin_Of_Month(DateTime d);
DateTime End_Of_Month(DateTime d);
DateTime Begin_Of_Year(DateTime d);
DateTime End_Of_Year(DateTime d);
DateTime End_Of_Time();

// The date moved by years * 12 + months calendar months (a day past the end of the target month
// becomes its last day), then by the days; the time of day is kept.
DateTime Add_Years_Months_Days(int years, int months, int days, DateTime d);

// Parts of a date-time as two digits with a leading zero; the year as plain digits, or modulo 100.
QString Day_Str(DateTime d);
QString Month_Str(DateTime d);
QString Hour_Str(DateTime d);
QString Minute_Str(DateTime d);
QString Second_Str(DateTime d);
QString Year_Str(DateTime d);
QString Year2_Str(DateTime d);

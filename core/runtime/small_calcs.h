#pragma once
// Small calculations shared by many screens: compact date and time texts, the score of an item code
// against a mask, a clock-based pseudo-random number.

#include "core/types/datetime.h"

#include <QString>

// 1 January 2000.
DateTime Base_Date();

// Without a format: the year (not padded), the month and the day (two digits each) run together,
// 5 March 2024 giving "20240305"; with a format: the date written by that format.
void Date_To_Str8(const QString& format, QString& result, DateTime date);
// Without a format: hour, minute and second of the time of day, two digits each ("140509");
// with a format: the time written by that format.
void Time_To_Str6(const QString& format, QString& result, DateTime time);

// Score of an item code against a mask in which "?" stands for any character: 16 when the code is
// the mask; 0 for a mask without "?"; else the number of equal fixed positions up to the shorter
// length, or -1 at the first unequal one.
int Match_Item_Mask(const QString& code, const QString& mask);

// A pseudo-random integer from 0 to n - 1 drawn from the clock's time of day.
int Time_Random(int n);

inline int Bool_Val(bool b) {
    return b ? 1 : 0;
}

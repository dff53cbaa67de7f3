/*
 * Computes the first and last moments of the day, week, month and year around a date-time, moves
 * dates by calendar steps and prints their parts. Starts are whole day numbers; ends are the
 * following midnight, or for a week the midnight after its Friday, less kEndOfPeriodGap.
 */
#include "core/types/date_routines.h"

#include <QDate>

namespace {
QString twoDigits(int v) {
    // Pads but does not cut: 7 gives "07", 123 stays "123".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The first of the month d lies in, as a day number.
DateTime firstOfMonth(const QDate& d) {
    return DateTime::fromDate(QDate(d.year(), d.month(), 1));
}
} // namespace

DateTime Begin_Of_Day(DateTime d) {
    return d.datePart();
}

DateTime End_Of_Day(DateTime d) {
    // Built on the whole day number, so the time in d has no effect: 45658.6 gives 45658.99999.
    return DateTime(d.dayNumber() + 1 - kEndOfPeriodGap);
}

DateTime Begin_Of_Week(DateTime d) {
    // Qt counts Monday as 1 and Sunday as 7; Sunday starts the week here.
    const int back = d.toDate().dayOfWeek() % 7;
    // Wednesday 45658 goes back 3 days to Sunday 45655; a Sunday goes back 7 % 7 = 0 and stays.
    return DateTime(d.dayNumber() - back);
}

DateTime End_Of_Week(DateTime d) {
    // From Sunday 45655, adding 6 reaches Saturday's midnight, and the gap steps back into Friday,
    // 45660.99999.
    return DateTime(Begin_Of_Week(d).days() + 6 - kEndOfPeriodGap);
}

DateTime Begin_Of_Month(DateTime d) {
    return firstOfMonth(d.toDate());
}

DateTime End_Of_Month(DateTime d) {
    const QDate day = d.toDate();
    // daysInMonth covers leap years, so February ends on the 28th or 29th as it should.
    const QDate last(day.year(), day.month(), day.daysInMonth());
    return DateTime(DateTime::fromDate(last).days() + 1 - kEndOfPeriodGap);
}

DateTime Begin_Of_Year(DateTime d) {
    return DateTime::fromDate(QDate(d.toDate().year(), 1, 1));
}

DateTime End_Of_Year(DateTime d) {
    return DateTime(DateTime::fromDate(QDate(d.toDate().year() + 1, 1, 1)).days() - kEndOfPeriodGap);
}

DateTime End_Of_Time() {
    return DateTime(DateTime::fromDate(QDate(2100, 1, 1)).days() - kEndOfPeriodGap);
}

DateTime Add_Years_Months_Days(int years, int months, int days, DateTime d) {
    const QDate moved = d.toDate().addMonths(years * 12 + months); // Qt clamps to the month's last day
    // The days are added after the month step has been clamped: January 31 plus one month and one
    // day is February 28, then March 1, outside a leap year.
    return DateTime::fromDateAndTime(moved, d.toTime()).addDays(days);
}

QString Day_Str(DateTime d) {
    return twoDigits(d.toDate().day());
}
QString Month_Str(DateTime d) {
    return twoDigits(d.toDate().month());
}
QString Hour_Str(DateTime d) {
    return twoDigits(d.toTime().hour());
}
QString Minute_Str(DateTime d) {
    return twoDigits(d.toTime().minute());
}
QString Second_Str(DateTime d) {
    return twoDigits(d.toTime().second());
}
QString Year_Str(DateTime d) {
    return QString::number(d.toDate().year());
}
QString Year2_Str(DateTime d) {
    return twoDigits(d.toDate().year() % 100);
}

/*
 * Builds date and time texts into an output parameter, scores codes character by character, and
 * scrambles clock digits into a number.
 */
#include "core/runtime/small_calcs.h"

#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/types/date_routines.h"
#include "core/types/format_settings.h"

#include <QDate>
#include <QTime>
#include <cmath>

DateTime Base_Date() {
    return DateTime::encode(2000, 1, 1);
}

void Date_To_Str8(const QString& format, QString& result, DateTime date) {
    if (!format.isEmpty()) {
        result = formatDateTime(format, date);
        return;
    }
    result = Year_Str(date) + Month_Str(date) + Day_Str(date);
}

void Time_To_Str6(const QString& format, QString& result, DateTime time) {
    // Drops the date part, so a format with date fields cannot show the caller's day.
    const DateTime timeOfDay(time.timeFraction());
    if (!format.isEmpty()) {
        result = formatDateTime(format, timeOfDay);
        return;
    }
    result = Hour_Str(timeOfDay) + Minute_Str(timeOfDay) + Second_Str(timeOfDay);
}

int Match_Item_Mask(const QString& code, const QString& mask) {
    if (code == mask)
        return 16;
    if (!mask.contains(QLatin1Char('?')))
        return 0;
    // Surplus characters on either side are ignored: "ABC" against "A?" scores 1.
    const int len = std::min(code.size(), mask.size());
    int score = 0;
    for (int i = 0; i < len; ++i) {
        if (mask.at(i) == QLatin1Char('?'))
            continue;
        if (mask.at(i) != code.at(i))
            return -1;
        ++score;
    }
    return score;
}

int Time_Random(int n) {
    const double v = std::floor(Now().timeFraction() * 1000000.0);
    QString digits = QString::number(qint64(v));
    // Puts the fastest-changing digits first, so draws close in time land far apart: 123456
    // becomes 654321.
    std::reverse(digits.begin(), digits.end());
    const double r = digits.toDouble();
    if (r <= 0.0)
        return 0; // exactly midnight: ln(1/0) has no fraction to draw from
    const double l = std::log(1.0 / (r / 1000000.0));
    // Only the fraction is kept: 654321 gives ln(1/0.654321), about 0.424, so n = 10 yields 4.
    const double x = l - std::floor(l);
    const int result = int(std::floor(n * x));
    return result >= n ? n - 1 : result;
}

/*
 * Writes dates by a letter pattern and reads dates and times back from loosely separated digits.
 * Writing walks the pattern and replaces each run of d, m or y. Reading reduces the text to its
 * groups of digits through digitGroups, and for dates uses the pattern only for the order of those
 * groups. The short-date functions take their pattern from the application context at each call,
 * so a changed setting applies at once.
 */
#include "core/format_settings.h"

#include "core/app_context.h"

QString Format_Date_Pattern(const QDate& date, const QString& pattern) {
    QString out;
    int i = 0;
    // Counts how often the letter repeats from position i, in either case; c must already be lower
    // case.
    const auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) {
            const int n = run(c);
            const int v = c == QLatin1Char('d')   ? date.day()
                          : c == QLatin1Char('m') ? date.month()
                                                  : date.year();
            // One or two y give two digits, three or more give four: 2024 becomes 24 or 2024. A
            // single d or m is unpadded, longer runs are padded to two digits, so 5 is written 5
            // or 05.
            if (c == QLatin1Char('y'))
                out += n <= 2 ? QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'))
                              : QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
            else
                out += n == 1 ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
            i += n;
            continue;
        }
        out += pattern.at(i);
        ++i;
    }
    return out;
}

QString Format_Short_Date(const QDate& date) {
    return Format_Date_Pattern(date, appContext().formats.shortDateFormat);
}

namespace {
// The runs of digits of a text; false when anything but digits, blanks and separators appears.
bool digitGroups(const QString& text, QList<int>& groups) {
    groups.clear();
    QString run;
    // A group is stored when a character other than a digit follows it; the added blank closes the
    // last one.
    for (const QChar c : text.trimmed() + QLatin1Char(' ')) {
        if (c.isDigit()) {
            run += c;
            continue;
        }
        if (c.isLetter())
            return false;
        if (!run.isEmpty()) {
            // Longer runs are refused, so a date typed without separators, such as 05062024, does
            // not parse.
            if (run.size() > 4)
                return false;
            groups << run.toInt();
            run.clear();
        }
    }
    return true;
}
} // namespace

QDate Parse_Date_Pattern(const QString& text, const QString& pattern) {
    QString order; // the letters d, m, y in the pattern's order
    for (const QChar c : pattern.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    QList<int> groups;
    // The pattern must hold all three letters and the text exactly three groups.
    if (order.size() != 3 || !digitGroups(text, groups) || groups.size() != 3)
        return QDate();
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i)
        (order.at(i) == QLatin1Char('d')   ? day
         : order.at(i) == QLatin1Char('m') ? month
                                           : year) = groups.at(i);
    // 49 becomes 2049 and 50 becomes 1950; years of 100 and more stand as typed.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;
    // QDate itself turns an impossible day, such as 31 February, into an invalid date.
    return QDate(year, month, day);
}

QDate Parse_Short_Date(const QString& text) {
    return Parse_Date_Pattern(text, appContext().formats.shortDateFormat);
}

QTime Parse_Long_Time(const QString& text) {
    QList<int> groups;
    if (!digitGroups(text, groups) || groups.size() < 2 || groups.size() > 3)
        return QTime();
    // Missing seconds count as 0; values out of range, such as hour 25, give an invalid QTime.
    return QTime(groups.at(0), groups.at(1), groups.size() == 3 ? groups.at(2) : 0);
}

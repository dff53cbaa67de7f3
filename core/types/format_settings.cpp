/*
 * Turns dates, times and numbers into text and reads them back, by patterns and separators held in
 * one settings object for the whole program. formatDateTime walks a pattern from left to right,
 * and the date helpers feed it the short date format. Reading is looser than writing: dates and
 * times are split into groups of digits, the pattern only giving the order of day, month and year.
 * Failed reads return an invalid date or time, no value or false.
 */
#include "core/types/format_settings.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>

QString Format_Date_Pattern(const QDate& date, const QString& pattern) {
    // The date enters as midnight, so time letters in the pattern print 0 o'clock.
    return formatDateTime(pattern, DateTime::fromDate(date));
}

QString Format_Short_Date(const QDate& date) {
    return Format_Date_Pattern(date, formats().shortDateFormat);
}

const FormatSettings& formats() {
    return mutableFormats();
}
FormatSettings& mutableFormats() {
    // Created at the first call and shared from then on; formats() is the read-only view of it, so
    // a change made here shows in the next text formatted.
    static FormatSettings settings;
    return settings;
}

namespace {
const std::array<const char*, 12> kMonthShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const std::array<const char*, 12> kMonthLong = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
// Monday comes first because Qt numbers it 1, and the lookups subtract 1.
const std::array<const char*, 7> kDayShort = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const std::array<const char*, 7> kDayLong = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                             "Friday", "Saturday", "Sunday"};

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

int runLength(const QString& f, int i) {
    // Case is ignored, so "dD" is one run of two.
    const QChar c = f.at(i).toLower();
    int n = 1;
    while (i + n < f.size() && f.at(i + n).toLower() == c)
        ++n;
    return n;
}
} // namespace

QString formatDateTime(const QString& format, DateTime value) {
    const QDate d = value.toDate();
    const QTime t = value.toTime();
    QString out;
    bool afterHour = false; // "m" right after an hour is the minute
    // Searched in the whole pattern beforehand, because the hour usually comes before the marker
    // that makes it a twelve-hour one.
    bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                      format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        // Quoted text is copied without its quotes and ends only at the same kind of quote, so the
        // other kind may stand inside. Without a closing quote, the rest of the pattern is
        // literal.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Must be tested before the single letters, or the "m" in the marker would print as a
        // month or minute. The case of its first letter sets the case of the output.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const bool am = t.hour() < 12;
            QString s = am ? QStringLiteral("am") : QStringLiteral("pm");
            if (c.isUpper())
                s = s.toUpper();
            out += s;
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            QString s = t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            if (c.isUpper())
                s = s.toUpper();
            out += s;
            i += 3;
            continue;
        }
        if (lc == QLatin1Char('d') || lc == QLatin1Char('m') || lc == QLatin1Char('y') ||
            lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s') ||
            lc == QLatin1Char('z')) {
            const int n = runLength(format, i);
            i += n;
            switch (lc.unicode()) {
            case 'd':
                if (n == 1)
                    out += QString::number(d.day());
                else if (n == 2)
                    out += twoDigits(d.day());
                else if (n == 3)
                    out += QLatin1String(kDayShort[d.dayOfWeek() - 1]);
                else
                    out += QLatin1String(kDayLong[d.dayOfWeek() - 1]);
                afterHour = false;
                break;
            case 'm':
                // Separators leave afterHour set, so in "hh:mm" the "mm" is the minute; any other
                // pattern letter clears it, so in "hh:nn mm" it is the month. Three or more
                // letters give a month name even after an hour.
                if (afterHour && n <= 2) {
                    out += n == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
                } else if (n == 1) {
                    out += QString::number(d.month());
                } else if (n == 2) {
                    out += twoDigits(d.month());
                } else if (n == 3) {
                    out += QLatin1String(kMonthShort[d.month() - 1]);
                } else {
                    out += QLatin1String(kMonthLong[d.month() - 1]);
                }
                afterHour = false;
                break;
            case 'y':
                // One or two letters give 25 for 2025, three or more give all four digits.
                out += n <= 2 ? twoDigits(d.year() % 100)
                              : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
                afterHour = false;
                break;
            case 'h': {
                int h = t.hour();
                if (twelveHour) {
                    // 0 and 12 both print as 12, and 13 as 1.
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out += n == 1 ? QString::number(h) : twoDigits(h);
                afterHour = true;
                break;
            }
            case 'n':
                out += n == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
                afterHour = false;
                break;
            case 's':
                out += n == 1 ? QString::number(t.second()) : twoDigits(t.second());
                afterHour = false;
                break;
            case 'z':
                // 7 milliseconds print as "7" for "z" or "zz", and as "007" from three letters on.
                out += n < 3 ? QString::number(t.msec())
                             : QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
                afterHour = false;
                break;
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString shortestNumberText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0.0: "-0" means nothing to a reader
    char buf[400];
    // Without a precision, to_chars writes the fewest digits that read back as the same double, so
    // 0.1 stays "0.1"; the fixed form keeps exponents out. It adds no terminating NUL, hence the
    // explicit length below.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString formatNumber(double value) {
    QString s = shortestNumberText(value);
    const QChar sep = formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

bool parseNumber(const QString& text, double& value) {
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // Point and comma both count as the decimal separator, whatever the settings say, so "1,234"
    // is 1.234 and "1.234,5" is refused.
    const int separators = s.count(QLatin1Char('.')) + s.count(QLatin1Char(','));
    if (separators > 1)
        return false;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(s, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    // Set only on success; after a failure the caller's variable keeps its old value.
    value = v;
    return true;
}

std::optional<int> parseWholeNumber(const QString& text) {
    double v = 0;
    // Accepts "5.0" as 5 and refuses "5.5". The bound is checked before the cast, which has no
    // defined result outside int.
    if (!parseNumber(text.trimmed(), v) || v != std::floor(v) || std::fabs(v) > 2147483647.0)
        return std::nullopt;
    return int(v);
}

std::optional<int> parseIntText(const QString& text) {
    bool ok = false;
    // Stricter than parseWholeNumber: a decimal separator fails here, even in "5.0".
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

namespace {
// The runs of digits of a text; false when anything but digits, blanks and separators appears.
bool digitGroups(const QString& text, QList<int>& groups) {
    groups.clear();
    QString run;
    // The blank added at the end closes the last run, which would otherwise never reach the list.
    for (const QChar c : text.trimmed() + QLatin1Char(' ')) {
        if (c.isDigit()) {
            run += c;
            continue;
        }
        // A date written with a month name is therefore refused; any other non-digit just
        // separates.
        if (c.isLetter())
            return false;
        if (!run.isEmpty()) {
            // Four digits are enough for a year, so a date typed without separators, such as
            // 20250131, is refused.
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
    // Repeated letters count once: "dd/MM/yyyy" gives "dmy".
    QString order; // the letters d, m, y in the pattern's order
    for (const QChar c : pattern.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    QList<int> groups;
    if (order.size() != 3 || !digitGroups(text, groups) || groups.size() != 3)
        return QDate();
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i)
        (order.at(i) == QLatin1Char('d')   ? day
         : order.at(i) == QLatin1Char('m') ? month
                                           : year) = groups.at(i);
    // Two-digit years split at 50: 49 becomes 2049 and 50 becomes 1950.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;
    // An impossible date such as February 30 comes back invalid from QDate itself.
    return QDate(year, month, day);
}

QDate Parse_Short_Date(const QString& text) {
    return Parse_Date_Pattern(text, formats().shortDateFormat);
}

QTime Parse_Long_Time(const QString& text) {
    QList<int> groups;
    // Seconds may be left out: "9:05" is 9:05:00. Hours or minutes out of range give an invalid
    // QTime.
    if (!digitGroups(text, groups) || groups.size() < 2 || groups.size() > 3)
        return QTime();
    return QTime(groups.at(0), groups.at(1), groups.size() == 3 ? groups.at(2) : 0);
}

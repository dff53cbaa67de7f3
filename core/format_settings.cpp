#include "core/format_settings.h"

#include "core/app_context.h"

#include <cstring>

namespace {

// Writes a pattern: each run of one of `letters` (without case) is replaced by write(letter, run length);
// other characters are copied as they stand.
template <class Write> QString writePattern(const QString& pattern, const char* letters, Write write) {
    QString out;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        if (c.unicode() < 128 && std::strchr(letters, char(c.unicode()))) {
            int n = 0;
            while (i + n < pattern.size() && pattern.at(i + n).toLower() == c)
                ++n;
            out += write(c, n);
            i += n;
            continue;
        }
        out += pattern.at(i);
        ++i;
    }
    return out;
}

QString twoDigitsUnlessOne(int v, int n) {
    return n == 1 ? QString::number(v) : QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString Format_Date_Pattern(const QDate& date, const QString& pattern) {
    return writePattern(pattern, "dmy", [&](QChar c, int n) {
        if (c == QLatin1Char('y'))
            return n <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        return twoDigitsUnlessOne(c == QLatin1Char('d') ? date.day() : date.month(), n);
    });
}

QString Format_Short_Date(const QDate& date) {
    return Format_Date_Pattern(date, appContext().formats.shortDateFormat);
}

QString Format_Time_Pattern(const QTime& time, const QString& pattern) {
    return writePattern(pattern, "hns", [&](QChar c, int n) {
        return twoDigitsUnlessOne(c == QLatin1Char('h')   ? time.hour()
                                  : c == QLatin1Char('n') ? time.minute()
                                                          : time.second(),
                                  n);
    });
}

QString Format_Long_Time(const QTime& time) {
    return Format_Time_Pattern(time, appContext().formats.longTimeFormat);
}

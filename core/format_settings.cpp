#include "core/format_settings.h"

#include "core/app_context.h"

QString Format_Date_Pattern(const QDate& date, const QString& pattern) {
    QString out;
    int i = 0;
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

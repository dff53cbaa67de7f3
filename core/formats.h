#pragma once
// The process-wide formats of dates, times and numbers in texts, files and peers' messages. They never
// come from the machine's locale, so an installation writes and reads the same texts on every machine.
// Writers use the setting; readers of numbers take "." and "," alike as the decimal separator.

#include "core/datetime.h"

#include <QChar>
#include <QString>

struct FormatSettings {
    // Format strings in the system's own syntax (see formatDateTime).
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar decimalSeparator = QLatin1Char('.');
};

// The setting in force (kept in the application context, so tests can reset it).
const FormatSettings& formats();
FormatSettings& mutableFormats();

// A date-time written by a format string: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm and a/p, text between quotes as it stands, any other
// character copied; letters in any case. Day and month names are English.
QString formatDateTime(const QString& format, DateTime value);

// The shortest text that reads back to the same double, with "." and never an exponent: the form of
// numbers in SQL texts and exported files, whatever the setting or the locale.
QString shortestNumberText(double value);
// The same with the setting's decimal separator, for texts people read.
QString formatNumber(double value);

// Reads a whole text as one number; "." or "," is the decimal separator, blanks around are allowed,
// no thousands separators. False (value untouched) when it is not a number.
bool parseNumber(const QString& text, double& value);

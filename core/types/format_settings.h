#pragma once
// The one process-wide setting of how dates, times and numbers are written in texts, files and peers'
// messages. It never follows the machine's locale, so two machines write the same text.

#include "core/types/datetime.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

struct FormatSettings {
    // Patterns in the classic letters: d, dd, m, mm, yy, yyyy for dates; h, hh, n, nn, s, ss for times.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar decimalSeparator = QLatin1Char('.');
};

// A date written with a pattern of FormatSettings::shortDateFormat's letters (see formatDateTime).
QString Format_Date_Pattern(const QDate& date, const QString& pattern);

// A date in the process's short date format.
QString Format_Short_Date(const QDate& date);

// The setting in force; AppContext::reset puts the defaults back.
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
// A whole number as parseNumber reads it ("12.0" is 12), within the range of int; nothing for any
// other text.
std::optional<int> parseWholeNumber(const QString& text);
// A text of decimal digits (a sign allowed, blanks around) as an int; nothing for any other text,
// a fraction or a separator included.
std::optional<int> parseIntText(const QString& text);

// Reads a date written in the order of a pattern's d, m and y letters, with any separators; a two-digit
// year falls in 1950..2049. Invalid text gives an invalid date.
QDate Parse_Date_Pattern(const QString& text, const QString& pattern);
QDate Parse_Short_Date(const QString& text);
// Reads hours, minutes and optional seconds with any separators; invalid text gives an invalid time.
QTime Parse_Long_Time(const QString& text);

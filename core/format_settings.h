#pragma once
// The one process-wide setting of how dates, times and numbers are written in texts, files and peers'
// messages. It never follows the machine's locale, so two machines write the same text.

#include <QChar>
#include <QDate>
#include <QString>

struct FormatSettings {
    // Patterns in the classic letters: d, dd, m, mm, yy, yyyy for dates; h, hh, n, nn, s, ss for times.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar decimalSeparator = QLatin1Char('.');
};

// A date written with a pattern of FormatSettings::shortDateFormat's letters; other characters are
// copied as they stand.
QString Format_Date_Pattern(const QDate& date, const QString& pattern);

// A date in the process's short date format.
QString Format_Short_Date(const QDate& date);

// Reads a date written in the order of a pattern's d, m and y letters, with any separators; a two-digit
// year falls in 1950..2049. Invalid text gives an invalid date.
QDate Parse_Date_Pattern(const QString& text, const QString& pattern);
QDate Parse_Short_Date(const QString& text);
// Reads hours, minutes and optional seconds with any separators; invalid text gives an invalid time.
QTime Parse_Long_Time(const QString& text);

/*
 * Turns column values into exchange text and back, one field at a time. Going out,
 * Export_Ascii_Field takes the field's default or its column, and passes masked numbers through
 * Format_Number_Picture, which splits the picture into sections and lays out one of them. Coming
 * in, Import_Ascii_Value tries a value table first and otherwise filters the text by type, handing
 * dates to Import_Ascii_Date. An unreadable number or impossible date from a file becomes 0, while
 * a default date that is not a number throws.
 */
#include "reports/exchange/ascii_convert.h"

#include "core/db/db_query.h"
#include "core/db/sql_text.h"
#include "core/records/counters.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// ---- number pictures

bool isDigitPlace(QChar c) {
    return c == u'0' || c == u'#';
}

// Splits at semicolons outside quotes. The quotes stay in the sections because formatBySection
// needs them to tell literal text from digit places: 0;"a;b" gives 0 and "a;b". The list starts
// with one empty section, so index 0 exists even for an empty picture.
QStringList pictureSections(const QString& picture) {
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// Literal text of a picture's part with its quotes taken away.
QString literalText(const QString& part) {
    QString out;
    for (const QChar c : part)
        if (c != u'"' && c != u'\'')
            out += c;
    return out;
}

// Expects bare digits without a sign. A separator goes in wherever the count of digits left is a
// multiple of three: 1234567 gets one before the 2 and one before the 5. The test on i keeps
// 123456 from starting with one.
QString groupThousands(const QString& digits, QChar separator) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// Lays out one section in three pieces: literal prefix, number, literal suffix. With a point as
// decimal separator, 1234.5 in "#,##0.00" has one forced integer digit and two forced decimals,
// becomes 1234.50 and then 1,234.50. The value comes in without its sign, and minus says whether
// to write one.
QString formatBySection(double absValue, const QString& section, bool minus) {
    qsizetype firstPlace = -1, lastPlace = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isDigitPlace(c) || c == u'.' || c == u',') {
            if (firstPlace < 0)
                firstPlace = i;
            lastPlace = i;
        }
    }
    // A section without any digit place is plain text, so neither the value nor a minus sign
    // appears.
    if (firstPlace < 0)
        return literalText(section);
    const QString body = section.mid(firstPlace, lastPlace - firstPlace + 1);
    const qsizetype point = body.indexOf(u'.');
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    const qsizetype firstZero = intPart.indexOf(u'0');
    int intZeros = 0;
    // From the first 0 onwards # places count as forced digits too: "0##" writes 7 as 007, while
    // "##0" forces one digit and writes 7.
    if (firstZero >= 0)
        for (qsizetype i = firstZero; i < intPart.size(); ++i)
            intZeros += isDigitPlace(intPart.at(i)) ? 1 : 0;
    int decMax = 0, decMin = 0;
    for (qsizetype i = 0; i < fracPart.size(); ++i)
        if (isDigitPlace(fracPart.at(i))) {
            ++decMax;
            // The last 0 sets the minimum, even with a # before it. "0.0#" allows two decimals and
            // keeps one; "0.#0" keeps both.
            if (fracPart.at(i) == u'0')
                decMin = decMax;
        }

    // The step is one unit of the last decimal, 0.01 for two places. Rounding comes first so that
    // the digits, the zero tests and the sign below all work on the same value.
    const double rounded = decMax > 0 ? Round_By(QStringLiteral("R"), absValue, std::pow(10.0, -decMax))
                                      : Round_By(QStringLiteral("R"), absValue, 1.0);
    const QString number = QString::number(rounded, 'f', decMax);
    // QString::number writes a point whatever the locale, so the split looks for that and the
    // configured separator is added further down.
    QString digits = decMax > 0 ? number.left(number.indexOf(u'.')) : number;
    QString fraction = decMax > 0 ? number.mid(number.indexOf(u'.') + 1) : QString();
    while (fraction.size() > decMin && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A picture without a forced integer digit drops the lone zero: 0.5 in "#.##" becomes .5.
    if (digits == QLatin1String("0") && intZeros == 0)
        digits.clear();
    if (digits.size() < intZeros)
        digits = digits.rightJustified(intZeros, u'0');
    const QChar decimal = formats().decimalSeparator;
    // Grouping runs after the zero fill, so filled zeros are grouped as well: 5 in "0,000" gives
    // 0,005. The thousands separator is a point when decimals use a comma, and a comma otherwise,
    // so the two never coincide.
    if (grouping)
        digits = groupThousands(digits, decimal == u',' ? u'.' : u',');
    QString out = literalText(section.left(firstPlace));
    // The test uses the rounded value, so -0.004 in "0.00" is written without a minus. The sign
    // goes before the literal prefix: -5 in "$0" gives -$5.
    if (minus && rounded != 0)
        out.prepend(u'-');
    out += digits;
    // With no decimals left the separator is dropped as well: 3 in "0.#" gives 3.
    if (!fraction.isEmpty())
        out += decimal + fraction;
    return out + literalText(section.mid(lastPlace + 1));
}

// ---- texts of the import

QString keepOnly(const QString& text, const std::function<bool(QChar)>& keep) {
    QString out;
    for (const QChar c : text)
        if (keep(c))
            out += c;
    return out;
}

// A whole number as Delphi's readers take it: "$" starts a hexadecimal one.
bool readWhole(const QString& text, qint64& value) {
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    return ok;
}

qint64 wholeOr0(const QString& text) {
    qint64 v = 0;
    return readWhole(text, v) ? v : 0;
}

// The fallback replaces text that is not a number. A readable 0 is returned as 0, which dayNumber
// later refuses as a month or day.
int partOr(const QString& text, int fallback) {
    qint64 v = 0;
    return readWhole(text, v) ? int(v) : fallback;
}

// Copy(s, from, len) with positions counted from 1.
QString part(const QString& text, int from, int len) {
    if (len <= 0)
        return QString();
    // A start below 1 counts as 1, and a range past the end gives what is there, possibly nothing.
    // Positions 5 and 2 of 20240315 give 03.
    return text.mid(std::max(from, 1) - 1, len);
}

QString orIfEmpty(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// Years from 1000 up pass unchanged. For shorter ones the layout decides: 24 gives 2024 in both,
// but 50 gives 2050 in a delimited file and 1950 in a fixed-width one.
int fullYear(int year, bool delimited) {
    if (year >= 1000)
        return year;
    // Two-digit years of fixed-width files fall in 1950..2049, as everywhere else in the program.
    if (delimited)
        return year + 2000;
    return year < 50 ? year + 2000 : year + 1900;
}

// Dates the calendar does not have, such as 30 February or month 0, give day number 0.
double dayNumber(int year, int month, int day) {
    const QDate d(year, month, day);
    return d.isValid() ? DateTime::fromDate(d).days() : 0.0;
}

// The time as a part of a day: 18:00 gives 0.75. An impossible time such as 25:00 gives 0, which
// leaves the date it is added to unchanged.
double timeFraction(int hour, int minute) {
    const QTime t(hour, minute, 0);
    return t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
}

bool isNumberPicture(const QString& mask, int& line) {
    bool ok = false;
    line = mask.toInt(&ok);
    return ok && line >= 1;
}

QString datePicture(const QString& mask, DateTime value) {
    return formatDateTime(mask.isEmpty() ? QStringLiteral("yyyymmdd") : mask, value.datePart());
}

QString timePicture(const QString& mask, DateTime value) {
    return formatDateTime(mask.isEmpty() ? QStringLiteral("hhnnss") : mask, DateTime(value.timeFraction()));
}

// For date and time types the default must be a day number, after macro expansion. Other types use
// the expanded text as it is.
QString defaultExportText(const AsciiField& f) {
    const QString text = Ascii_Default_Text(f);
    if (f.type != AsciiType::Date && f.type != AsciiType::DateTime && f.type != AsciiType::Time)
        return text;
    double day = 0;
    if (!parseNumber(text, day))
        throw std::runtime_error(QStringLiteral("The default date %1 of field %2 is not a number")
                                     .arg(text, f.fieldName)
                                     .toStdString());
    return formatDateTime(QStringLiteral("yyyymmdd"), DateTime(day).datePart());
}

AsciiValue valueTableValue(const AsciiField& f, const QString& text) {
    QString lineText = f.isHex ? QStringLiteral("$") + text : text;
    if (f.type == AsciiType::Integer)
        lineText = keepOnly(lineText, [](QChar c) { return c.isDigit() || c == u'-'; });
    else if (f.type == AsciiType::Real)
        lineText = keepOnly(
            lineText, [](QChar c) { return c.isDigit() || c == u'-' || c == formats().decimalSeparator; });
    int line = int(wholeOr0(lineText));
    AsciiValue v;
    // has stays true when the line is not found. The value is then an empty QVariant, which
    // differs from a type that gives no value at all.
    v.has = true;
    const auto read = [&](int lineId) -> bool {
        switch (f.type) {
        case AsciiType::Integer: {
            int i = 0;
            const bool ok = Get_Val_Fld_Int(f.selectTableNo, lineId, f.dataFieldName, i);
            v.value = ok ? QVariant(qint64(i)) : QVariant();
            return ok;
        }
        case AsciiType::Real: {
            double d = 0;
            const bool ok = Get_Val_Fld_Real(f.selectTableNo, lineId, f.dataFieldName, d);
            v.value = ok ? QVariant(d) : QVariant();
            return ok;
        }
        case AsciiType::Date: {
            DateTime d;
            const bool ok = Get_Val_Fld_Date(f.selectTableNo, lineId, f.dataFieldName, d);
            v.value = ok ? QVariant(d.datePart().days()) : QVariant();
            return ok;
        }
        case AsciiType::Text: {
            QString s;
            const bool ok = Get_Val_Fld_Str(f.selectTableNo, lineId, f.dataFieldName, s);
            v.value = ok ? QVariant(s) : QVariant();
            return ok;
        }
        case AsciiType::Boolean: {
            bool b = false;
            const bool ok = Get_Val_Fld_Bool(f.selectTableNo, lineId, f.dataFieldName, b);
            v.value = ok ? QVariant(b ? QStringLiteral("T") : QStringLiteral("F")) : QVariant();
            return ok;
        }
        case AsciiType::Time: {
            DateTime d;
            const bool ok = Get_Val_Fld_Time(f.selectTableNo, lineId, f.dataFieldName, d);
            v.value = ok ? QVariant(d.timeFraction()) : QVariant();
            return ok;
        }
        default:
            v.has = false;
            return true;
        }
    };
    if (!read(line) && f.acceptNotExisting && line != 0)
        read(0);
    return v;
}

QString importText(const AsciiField& f, const QString& text, const AsciiMapping& mapping) {
    bool changed = false;
    QString out = Map_From_Old_Page(text, mapping, changed);
    // Only a text that came from the old page was written in visual order.
    if (changed && f.isHex)
        out = Visual_Order_Import(out, mapping);
    return out;
}

} // namespace

// A negative value with its own section carries no automatic minus, since that section shows the
// sign itself: -5 in "0;(0)" gives (5). An empty section falls back to the first, where the minus
// is added.
QString Format_Number_Picture(double value, const QString& picture) {
    const QStringList sections = pictureSections(picture);
    const bool negative = value < 0;
    const double absValue = std::fabs(value);
    if (negative && sections.size() > 1 && !sections.at(1).isEmpty())
        return formatBySection(absValue, sections.at(1), false);
    if (absValue == 0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return formatBySection(0, sections.at(2), false);
    return formatBySection(absValue, sections.at(0), negative);
}

QString Ascii_Field_Mask(const AsciiField& field) {
    const QString mask = field.picture.trimmed();
    int line = 0;
    if (!isNumberPicture(mask, line))
        return mask;
    QString stored;
    // stored starts empty. An empty mask makes the exporter use the plain format of the field's
    // type.
    Get_Val_Fld_Str(6, line, QStringLiteral("MASK"), stored);
    return stored.trimmed();
}

QString Ascii_Default_Text(const AsciiField& field) {
    const QString text = field.def.trimmed();
    return text.startsWith(QLatin1String("[%")) ? Expand_Sql_Macros_Float(text) : text;
}

QString Export_Ascii_Field(const AsciiField& f, TQZRZQQuery& row, bool delimited,
                           const AsciiMapping& mapping) {
    // Constant fields return before FieldByName, so they need no matching column in the source
    // row.
    if (f.selectType == 3 || f.type == AsciiType::None)
        return defaultExportText(f);
    const TField column = row.FieldByName(f.fieldName);
    const QString mask = Ascii_Field_Mask(f);
    switch (f.type) {
    case AsciiType::Integer:
        return mask.isEmpty() ? QString::number(column.AsInteger())
                              : Format_Number_Picture(double(column.AsInteger()), mask);
    case AsciiType::Real:
        return mask.isEmpty() ? formatNumber(column.AsFloat())
                              : Format_Number_Picture(column.AsFloat(), mask);
    case AsciiType::Date:
        // Delimited dates ignore the mask and use yyyymmdd, the form Import_Ascii_Date reads when
        // no date parts are defined.
        if (delimited)
            return formatDateTime(QStringLiteral("yyyymmdd"), column.AsDateTime().datePart());
        return datePicture(mask, column.AsDateTime());
    case AsciiType::Text:
        if (delimited)
            return column.AsString();
        // On a text field isHex asks for visual order, not hexadecimal. The cut to the field's
        // length comes before the page mapping and the reordering.
        if (f.isHex)
            return Visual_Order_Export(Map_To_Old_Page(column.AsStringAscii().left(f.len), mapping), f.len);
        return Map_To_Old_Page(column.AsStringAscii().left(f.len), mapping);
    case AsciiType::DateTime:
        // Date and time join into fourteen digits. The import without date parts reads the first
        // twelve, so the seconds are not read back.
        if (delimited)
            return formatDateTime(QStringLiteral("yyyymmdd"), column.AsDateTime().datePart()) +
                   formatDateTime(QStringLiteral("hhnnss"), DateTime(column.AsDateTime().timeFraction()));
        return datePicture(mask, column.AsDateTime()) + timePicture(mask, column.AsDateTime());
    case AsciiType::Time:
        if (!delimited)
            return timePicture(mask, column.AsDateTime());
        // A time in a delimited file is written as the column's own text.
        [[fallthrough]];
    default:
        // No conversion: the column's own text.
        return column.AsString();
    }
}

double Import_Ascii_Date(const AsciiField& f, const QString& text, bool delimited) {
    if (f.type == AsciiType::Date) {
        int year = 0, month = 0, day = 0;
        // Without a year position the text must be yyyymmdd. A date field decides this by
        // yearFrom, a date and time field by hourFrom.
        if (f.yearFrom <= 0) {
            year = partOr(part(text, 1, 4), 0);
            month = partOr(part(text, 5, 2), 0);
            day = partOr(part(text, 7, 2), 0);
        } else {
            // Length 0 means the file has no day, so the first of the month is used. A day that is
            // defined but missing becomes 00 and ends as the zero date, while one that is not a
            // number falls back to 1.
            const QString d =
                orIfEmpty(f.dayLen == 0 ? QStringLiteral("01") : part(text, f.dayFrom, f.dayLen), "00");
            const QString m =
                orIfEmpty(f.monthLen == 0 ? QStringLiteral("01") : part(text, f.monthFrom, f.monthLen), "00");
            QString y = orIfEmpty(part(text, f.yearFrom, f.yearLen), "00");
            const int keep = delimited ? 2 : 4;
            // Keeps the rightmost digits. In a delimited file 2024 shortens to 24, and fullYear
            // makes it 2024 again.
            if (y.size() > keep)
                y = y.right(keep);
            year = partOr(y, 0);
            month = partOr(m, 1);
            day = partOr(d, 1);
        }
        return dayNumber(fullYear(year, delimited), month, day);
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (f.hourFrom <= 0) {
        year = partOr(part(text, 1, 4), 0);
        month = partOr(part(text, 5, 2), 0);
        day = partOr(part(text, 7, 2), 0);
        hour = partOr(part(text, 9, 2), 0);
        minute = partOr(part(text, 11, 2), 0);
    } else {
        QString h = f.hourLen == 0 ? QStringLiteral("00") : part(text, f.hourFrom, f.hourLen);
        QString n = f.minuteLen == 0 ? QStringLiteral("00") : part(text, f.minuteFrom, f.minuteLen);
        QString d = f.dayLen == 0 ? QStringLiteral("01") : part(text, f.dayFrom, f.dayLen);
        QString m = f.monthLen == 0 ? QStringLiteral("01") : part(text, f.monthFrom, f.monthLen);
        QString y = part(text, f.yearFrom, f.yearLen);
        // A missing day or month counts as 1 in a delimited file. In a fixed-width file it is 00,
        // so the date part becomes 0.
        const char* emptyDay = delimited ? "01" : "00";
        d = orIfEmpty(d, emptyDay);
        m = orIfEmpty(m, emptyDay);
        h = orIfEmpty(h, "00");
        n = orIfEmpty(n, "00");
        y = orIfEmpty(y, "00");
        year = partOr(y, 0);
        month = partOr(m, 0);
        day = partOr(d, 0);
        hour = partOr(h, 0);
        minute = partOr(n, 0);
    }
    // The two parts are judged separately: 202403151830 gives the day number of 15 March 2024 plus
    // about 0.7708, and a bad date still keeps its time.
    const double date = dayNumber(fullYear(year, delimited), month, day);
    return date + timeFraction(hour, minute);
}

AsciiValue Import_Ascii_Value(const AsciiField& f, const QString& text, bool delimited, bool fromDefault,
                              const AsciiMapping& mapping, int branch) {
    // The value table comes before the type switch, so for such a field the text is a line number
    // whatever its type.
    if (f.selectTableNo > 0)
        return valueTableValue(f, text);
    AsciiValue v;
    v.has = true;
    switch (f.type) {
    case AsciiType::Integer: {
        QString t = f.isHex && !text.isEmpty() ? QStringLiteral("$") + text : text;
        // The filter drops the "$", so it is put back for wholeOr0 to read the rest as
        // hexadecimal. Text that brings its own "$" takes this path without isHex.
        if (t.startsWith(u'$'))
            t = QStringLiteral("$") +
                keepOnly(t, [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); });
        else
            t = keepOnly(t, [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
        v.value = wholeOr0(t);
        return v;
    }
    case AsciiType::Real: {
        const QChar decimal = formats().decimalSeparator;
        // The substitute for empty text works with either separator: where decimals use a comma
        // the point is filtered out and 00 still reads as 0.
        const QString t = keepOnly(text.isEmpty() ? QStringLiteral("0.0") : text, [&](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'-' || c == decimal;
        });
        double d = 0;
        v.value = parseNumber(t, d) ? d : 0.0;
        return v;
    }
    case AsciiType::Date:
    case AsciiType::DateTime: {
        // File text is read through the date parts, but a default holds a day number and must not
        // go that way.
        if (!fromDefault) {
            v.value = Import_Ascii_Date(f, text, delimited);
            return v;
        }
        double day = 0;
        if (!parseNumber(text, day))
            throw std::runtime_error(QStringLiteral("The default date %1 of field %2 is not a number")
                                         .arg(text, f.fieldName)
                                         .toStdString());
        // A date field drops the time that a default such as 45000.5 carries, leaving 45000.
        v.value = f.type == AsciiType::Date ? std::floor(day) : day;
        return v;
    }
    case AsciiType::Text:
    case AsciiType::Text5:
    case AsciiType::Text6:
        v.value = Cut_Trailing_Blanks(importText(f, text, mapping));
        return v;
    case AsciiType::Boolean:
        // The comparison is exact, including case and blanks. Text that differs gives F.
        v.value = text == f.booleanTrue ? QStringLiteral("T") : QStringLiteral("F");
        return v;
    case AsciiType::Counter:
        // The text is ignored; the value comes from the counter of the given branch.
        v.value = Next_Counter(branch, f.counterId);
        return v;
    default:
        return {};
    }
}

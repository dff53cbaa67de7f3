/*
 * Checks typed numbers and texts against what a field takes and words the refusal.
 * Field_Number_Value parses a text and passes the number to Field_Number_Error for the range;
 * Field_Amount_Error first turns an amount into plain form and then uses the same path. An empty
 * message means the input is accepted.
 */
#include "core/types/field_input.h"

#include "core/types/format_settings.h"

#include <cmath>
#include <limits>

namespace {
// What the field takes: " from <min> to <max>", or nothing for a column that takes any number, whose
// bounds would be written out in 309 digits.
QString rangeText(NumberRange range) {
    // Both bounds must be at the limits of double to be left out; a range open on one side still
    // prints both.
    if (range.min <= -std::numeric_limits<double>::max() && range.max >= std::numeric_limits<double>::max())
        return {};
    return QStringLiteral(" from %1 to %2").arg(shortestNumberText(range.min), shortestNumberText(range.max));
}
QString mustBe(const QString& field, NumberRange range) {
    return QStringLiteral("%1 must be %2%3")
        .arg(field, range.whole ? QStringLiteral("a whole number") : QStringLiteral("a number"),
             rangeText(range));
}
} // namespace

QString Field_Number_Error(const QString& field, double value, NumberRange range) {
    // Both bounds belong to the range, and a whole field takes 2.0 but not 2.5.
    if (std::isfinite(value) && value >= range.min && value <= range.max &&
        (!range.whole || std::trunc(value) == value))
        return {};
    return mustBe(field, range);
}

std::optional<double> Field_Number_Value(const QString& field, const QString& text, NumberRange range,
                                         QString* error) {
    double v = 0;
    QString message;
    if (!parseNumber(text, v))
        message = mustBe(field, range) + QStringLiteral(", not \"%1\"").arg(text.trimmed());
    else
        message = Field_Number_Error(field, v, range);
    // Written on success too, which clears a message left from an earlier call; the pointer may be
    // null.
    if (error)
        *error = message;
    if (!message.isEmpty())
        return std::nullopt;
    return v;
}

QString Field_Amount_Error(const QString& field, const QString& text, NumberRange range) {
    QString t = text.trimmed();
    const QChar decimal = formats().decimalSeparator;
    const QChar group = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // Grouping goes first, otherwise the new decimal point would be removed with it: with a
    // decimal comma, "1.234,5" becomes "1234,5" and then "1234.5".
    t.remove(group);
    t.replace(decimal, QLatin1Char('.'));
    QString error;
    // The message quotes the converted text, so that quote is swapped for what the user typed.
    if (!Field_Number_Value(field, t, range, &error))
        error.replace(QLatin1Char('"') + t + QLatin1Char('"'),
                      QLatin1Char('"') + text.trimmed() + QLatin1Char('"'));
    return error;
}

QString Field_Text_Error(const QString& field, const QString& text, int width) {
    // Tested before the length, so it applies even when width is 0. The length below counts UTF-16
    // units, where a character outside the basic plane takes two.
    if (text.contains(QChar(0)))
        return QStringLiteral("%1 cannot hold a NUL character").arg(field);
    if (width > 0 && text.size() > width)
        return QStringLiteral("%1 holds at most %2 characters (%3 given)")
            .arg(field)
            .arg(width)
            .arg(text.size());
    return {};
}

/*
 * Filters and cuts short texts one character at a time, for numbers typed by hand and for
 * delimited lists. Unusable characters are dropped without a report; only the number reader falls
 * back to a default. The decimal separator is read from formats() at each call, so a changed
 * setting counts at once.
 */
#include "core/runtime/text_clean.h"

#include "core/runtime/log.h"
#include "core/types/format_settings.h"

namespace {
bool isHexUpper(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
bool isDigitOrMinus(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
}
} // namespace

void Remove_Commas(const QString& text, QString& result) {
    result = text;
    result.remove(QLatin1Char(','));
}

// With "." as the separator "1,380.59" becomes "1380.59". The separator stays as the setting has
// it and is not turned into a point.
void Clean_Float_Str(const QString& text, QString& result) {
    const QChar sep = formats().decimalSeparator;
    QString out;
    if (text.startsWith(QLatin1Char('$'))) {
        out = QStringLiteral("$");
        for (int i = 1; i < text.size(); ++i)
            if (isHexUpper(text.at(i)) || text.at(i) == sep)
                out += text.at(i);
    } else {
        for (const QChar c : text)
            if (isDigitOrMinus(c) || c == sep)
                out += c;
    }
    // Building in a local text lets a caller pass the same string as text and result.
    result = out;
}

// The separator is dropped too, so "12.5" becomes "125". "$1f" becomes "$1", because small hex
// letters do not pass.
void Clean_Int_Str(const QString& text, QString& result) {
    QString out;
    if (text.startsWith(QLatin1Char('$'))) {
        out = QStringLiteral("$");
        for (int i = 1; i < text.size(); ++i)
            if (isHexUpper(text.at(i)))
                out += text.at(i);
    } else {
        for (const QChar c : text)
            if (isDigitOrMinus(c))
                out += c;
    }
    result = out;
}

double Str_To_Float_Def(const QString& text, double defaultValue) {
    if (text.isEmpty())
        return defaultValue;
    // Only the decimal separator of the setting counts: the other one groups thousands, as the
    // amount boxes show them ("1,380.59"), and is dropped with units and blanks.
    const QChar sep = formats().decimalSeparator;
    // Holds a point whatever the setting: with a comma as the separator, "1.380,59" is kept as
    // "1380.59".
    QString kept;
    for (const QChar c : text)
        if (isDigitOrMinus(c))
            kept += c;
        else if (c == sep)
            kept += QLatin1Char('.');
    double v = 0;
    return parseNumber(kept, v) ? v : defaultValue;
}

void Split_To_Var_Array(const QString& text, QChar delimiter, QVariantList& result) {
    result.clear();
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf(delimiter, start);
        if (end < 0)
            end = text.size();
        result.append(text.mid(start, end - start));
        start = end + 1;
    }
    Show_Debug_Msg(QString::number(result.size()));
    for (const QVariant& v : result)
        Show_Debug_Msg(v.toString());
    Show_Debug_Msg(QStringLiteral("End Of Vars"));
}

void Get_Last_Word(const QString& text, QChar delimiter, int position, QString& result) {
    QString word;
    bool nonBlank = false;
    const bool delimiterStops = delimiter != QLatin1Char(' ') && delimiter != QChar(0);
    // A position past the end starts at the last character; 0 or less gives an empty result. In
    // "ab cd " position 6 gives "cd " with its trailing blank.
    for (int i = std::min<int>(position, text.size()); i >= 1; --i) {
        const QChar c = text.at(i - 1);
        if (delimiterStops && c == delimiter)
            break;
        if (c == QLatin1Char(' ')) {
            if (nonBlank)
                break;
        } else {
            nonBlank = true;
        }
        word.prepend(c);
    }
    result = nonBlank ? word : QString();
}

QString Trim_Right(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].unicode() <= ' ')
        --n;
    return text.left(n);
}

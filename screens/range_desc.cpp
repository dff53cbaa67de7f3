/*
 * Joins the translated name and words with the two ends, which go in exactly as given; each
 * non-empty text closes with a comma, so ranges can follow one another.
 */
#include "screens/range_desc.h"

#include "core/runtime/translate.h"

QString Build_Range_Desc(const QString& fieldName, const QString& from, const QString& to) {
    if (from.isEmpty())
        return {};
    if (to.isEmpty())
        return Translate_Gen_Word(fieldName) + QStringLiteral(" = ") + from + QLatin1Char(',');
    return Translate_Gen_Word(fieldName) + QStringLiteral("  ") + Translate_Word(QStringLiteral("From")) +
           QLatin1Char(' ') + from + QLatin1Char(' ') + Translate_Word(QStringLiteral("To")) +
           QLatin1Char(' ') + to + QLatin1Char(',');
}

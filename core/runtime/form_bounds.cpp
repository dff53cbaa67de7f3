/*
 * Converts a form's window place between its one-line ini text and four integers. Reading goes
 * from the form's key through the parser, and text that does not parse ends as a message and no
 * saved place.
 */
#include "core/runtime/form_bounds.h"

#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"

#include <stdexcept>

namespace {

// The search is case-sensitive, which keeps the markers apart: in "T10tH200h", 'T' is at 0 and 't'
// at 3, so the two characters between give 10. A missing or reversed pair leaves ok false and
// throws, as does an empty or non-numeric middle; negative numbers pass.
int numberBetween(const QString& v, QChar open, QChar close) {
    const qsizetype a = v.indexOf(open);
    const qsizetype b = v.indexOf(close);
    bool ok = false;
    const int n = (a >= 0 && b > a) ? v.mid(a + 1, b - a - 1).trimmed().toInt(&ok) : 0;
    if (!ok)
        throw std::runtime_error(QStringLiteral("Bad saved window place: %1").arg(v).toStdString());
    return n;
}

} // namespace

QString Form_Location_Key(const QString& formName) {
    return ini::general::formLocation.keyOf(formName);
}

std::optional<SavedBounds> Parse_Form_Location(const QString& value) {
    const QString v = value.trimmed();
    // Only a lone "*" means no place; an empty value goes on to the parser and throws.
    if (v == QLatin1String("*"))
        return std::nullopt;
    SavedBounds b;
    b.top = numberBetween(v, u'T', u't');
    b.height = numberBetween(v, u'H', u'h');
    b.left = numberBetween(v, u'L', u'l');
    b.width = numberBetween(v, u'W', u'w');
    return b;
}

QString Format_Form_Location(const SavedBounds& b) {
    return QStringLiteral("T%1tH%2hL%3lW%4w").arg(b.top).arg(b.height).arg(b.left).arg(b.width);
}

std::optional<SavedBounds> Saved_Form_Location(const QString& formName) {
    const QString key = Form_Location_Key(formName);
    try {
        return Parse_Form_Location(ini::general::formLocation.text(formName));
    } catch (const std::runtime_error&) {
        // A place edited by hand must not stop the program before anyone can log in: the setting's
        // message, then the form's default place.
        Show_Msg_When_Free(QStringLiteral("Wrong integer definition on :[GENERAL]") + key);
        return std::nullopt;
    }
}

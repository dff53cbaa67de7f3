/*
 * Turns the text of ini entries into numbers, flags and strings, and writes entries back. The
 * accessors hand their section and key to the Get_INI and Put_INI functions and keep no value
 * themselves, so a read asks those functions anew. The text * stands for not set throughout, and a
 * family first puts the member's name into its section and key.
 */
#include "core/runtime/settings.h"

#include "core/runtime/ini.h"

#include <climits>

namespace {
const QString kNotSet = QStringLiteral("*");

QString stored(const char* section, const char* key) {
    return Get_INI(QLatin1String(section), QLatin1String(key));
}

void write(const char* section, const char* key, const QString& value) {
    Put_INI(QLatin1String(section), QLatin1String(key), value);
}
} // namespace

int IniInt::operator()() const {
    // The last argument true keeps the read silent; reported() passes false to get the message.
    return Get_INI_Int(QLatin1String(section), QLatin1String(key), defaultValue, true);
}

int IniInt::reported() const {
    return Get_INI_Int(QLatin1String(section), QLatin1String(key), defaultValue, false);
}

int IniInt::valueOr(int fallback) const {
    return Get_INI_Int(QLatin1String(section), QLatin1String(key), fallback, true);
}

std::optional<int> IniInt::checked() const {
    // INT_MIN marks "no number" here, so it can never be returned as a value.
    const int v = valueOr(INT_MIN);
    if (v != INT_MIN)
        return v;
    reported(); // says why
    return std::nullopt;
}

QString IniInt::text() const {
    return stored(section, key);
}

bool IniInt::isSet() const {
    return text() != kNotSet;
}

void IniInt::store(const QString& value) const {
    write(section, key, value);
}

bool IniFlag::operator()() const {
    if (form == IniFlagForm::Letter)
        return Get_INI_Bool(QLatin1String(section), QLatin1String(key), defaultValue, true);
    const QString v = text().trimmed();
    if (v == kNotSet)
        return defaultValue;
    // The whole word must match: TRUE reads as false under TOnly, and T as false under TrueWord.
    const QLatin1String yes(form == IniFlagForm::TrueWord ? "TRUE" : "T");
    return v.compare(yes, Qt::CaseInsensitive) == 0;
}

bool IniFlag::reported() const {
    return Get_INI_Bool(QLatin1String(section), QLatin1String(key), defaultValue, false);
}

QString IniFlag::text() const {
    return stored(section, key);
}

bool IniFlag::isSet() const {
    return text() != kNotSet;
}

void IniFlag::store(const QString& value) const {
    write(section, key, value);
}

QString IniString::operator()() const {
    QString v = text();
    if (trim == IniTrim::Trimmed)
        v = v.trimmed();
    // The comparison comes after trimming, so * with blanks around it gives the default unless the
    // setting is AsStored.
    return v == kNotSet ? QString::fromUtf8(defaultValue) : v;
}

QString IniString::text() const {
    return stored(section, key);
}

bool IniString::isSet() const {
    return text() != kNotSet;
}

void IniString::store(const QString& value) const {
    write(section, key, value);
}

double IniReal::operator()() const {
    QString v = text().trimmed();
    // 3,5 becomes 3.5; 1,234.5 becomes 1.234.5, which is no number and gives the default, as *
    // does.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : defaultValue;
}

int IniReal::whole() const {
    // The cast drops the fraction: a default of 9.5 becomes 9.
    return Get_INI_Int(QLatin1String(section), QLatin1String(key), int(defaultValue), true);
}

QString IniReal::text() const {
    return stored(section, key);
}

bool IniReal::isSet() const {
    return text() != kNotSet;
}

void IniReal::store(const QString& value) const {
    write(section, key, value);
}

QString IniFamily::sectionOf(const QString& member) const {
    const QString s = QLatin1String(section);
    // TIRIS%1 with member 2 gives TIRIS2; a text without the marker is returned as it is, since
    // arg would log a warning for it.
    return s.contains(QLatin1String("%1")) ? s.arg(member) : s;
}

QString IniFamily::keyOf(const QString& member) const {
    const QString k = QLatin1String(key);
    return k.contains(QLatin1String("%1")) ? k.arg(member) : k;
}

QString IniFamily::text(const QString& member) const {
    return Get_INI(sectionOf(member), keyOf(member));
}

int IniFamily::valueOr(const QString& member, int fallback) const {
    return Get_INI_Int(sectionOf(member), keyOf(member), fallback, true);
}

void IniFamily::store(const QString& member, const QString& value) const {
    Put_INI(sectionOf(member), keyOf(member), value);
}

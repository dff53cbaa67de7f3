#include "core/db/db.h"

#include "core/runtime/error_words.h"
#include "core/runtime/translate.h"

#include <QRegularExpression>

DbError::DbError(Kind kind, const QString& text, const QString& nativeCode)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text), m_native(nativeCode) {}

bool DbError::notAnswered() const {
    // 57014: PostgreSQL cancelled the statement at its time-out, most often waiting for a lock.
    return m_kind == Kind::Busy || m_kind == Kind::Deadlock || m_kind == Kind::LostConnection ||
           m_native == QLatin1String("57014");
}

namespace {

// A row refused by a rule of its table (a required value, a check, a reference), by the native code:
// SQLite's constraint family other than its unique ones, or PostgreSQL's class 23 other than the
// unique violation (both of those are duplicate keys). A trigger's own refusal (SQLite's 1811) is
// not one: its words are the trigger's.
bool brokenTableRule(const QString& native) {
    if (native.size() == 5 && native.startsWith(QLatin1String("23")))
        return native != QLatin1String("23505");
    bool numeric = false;
    const int code = native.toInt(&numeric);
    return numeric && (code & 0xff) == 19 && code != 2067 && code != 1555 && code != 1811;
}

// What a user reads of a database error: its kind in plain words. The text, with the statement and
// the driver's words, goes to the log: a key already taken, the user's entry refused, to the main log.
ErrorWording dbErrorWords(const std::exception& e) {
    const auto* d = dynamic_cast<const DbError*>(&e);
    if (!d)
        return {};
    switch (d->kind()) {
    case DbError::Kind::DuplicateKey: {
        const DuplicateKey key = Duplicate_Key_Of(*d);
        if (key.columns.isEmpty())
            return {Translate_Word(QStringLiteral("The record already exists: its code is taken")), true};
        QStringList captions;
        for (const QString& column : key.columns)
            captions << Column_Caption(key.table, column);
        return {Translate_Word(QStringLiteral("The record already exists: its %1 is taken"))
                    .arg(captions.join(QStringLiteral(", "))),
                true};
    }
    case DbError::Kind::Busy:
    case DbError::Kind::Deadlock:
        return {Translate_Word(QStringLiteral("The database is busy with another user's work; try again"))};
    case DbError::Kind::LostConnection:
        return {Translate_Word(QStringLiteral("The connection to the database was lost")), false, true};
    case DbError::Kind::General:
        if (brokenTableRule(d->nativeCode()))
            return {Translate_Word(
                QStringLiteral("A required value is missing or not allowed; the details are in the log"))};
        [[fallthrough]];
    default:
        return {}; // the handler's own text stands
    }
}

} // namespace

DuplicateKey Duplicate_Key_Of(const DbError& e) {
    DuplicateKey key;
    if (e.kind() != DbError::Kind::DuplicateKey)
        return key;
    const QString text = e.text();
    static const QRegularExpression sqlite(QStringLiteral("UNIQUE constraint failed: ([^\\n]+)"));
    static const QRegularExpression postgres(QStringLiteral("Key \\(([^)]+)\\)="));
    if (const auto m = sqlite.match(text); m.hasMatch()) {
        for (const QString& part : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed().toUpper();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            key.table = dot < 0 ? key.table : name.left(dot);
            key.columns << name.mid(dot + 1);
        }
    } else if (const auto p = postgres.match(text); p.hasMatch()) {
        for (const QString& part : p.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            key.columns << part.trimmed().toUpper();
    }
    return key;
}

namespace {

[[maybe_unused]] const bool kDbErrorWordsAdded = (Add_Error_Words(dbErrorWords), true);

} // namespace

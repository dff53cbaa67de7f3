#include "core/db/db.h"

#include "core/runtime/error_words.h"
#include "core/runtime/translate.h"

DbError::DbError(Kind kind, const QString& text, const QString& nativeCode)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text), m_native(nativeCode) {}

namespace {

// What a user reads of a database error: its kind in plain words. The text, with the statement and
// the driver's words, goes to the log.
QString dbErrorWords(const std::exception& e) {
    const auto* d = dynamic_cast<const DbError*>(&e);
    if (!d)
        return {};
    switch (d->kind()) {
    case DbError::Kind::DuplicateKey:
        return Translate_Word(QStringLiteral("The record already exists: its code is taken"));
    case DbError::Kind::Busy:
    case DbError::Kind::Deadlock:
        return Translate_Word(QStringLiteral("The database is busy with another user's work; try again"));
    case DbError::Kind::LostConnection:
        return Translate_Word(QStringLiteral("The connection to the database was lost"));
    default:
        return {}; // the handler's own text stands
    }
}

[[maybe_unused]] const bool kDbErrorWordsAdded = (Add_Error_Words(dbErrorWords), true);

} // namespace

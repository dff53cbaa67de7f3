#include "core/db/db.h"

DbError::DbError(Kind kind, const QString& text, const QString& nativeCode)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text), m_native(nativeCode) {}

#pragma once
// What the unit's source files share: the log tags, the controllers' status figures the unit acts on,
// and the field readers of its queries.

#include "core/db/db_query.h"
#include "core/orders/load_request_codes.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"

#include <QString>

namespace unit_common {

inline const QString kZolt = QStringLiteral("ZOLT");
inline const QString kBatch = QStringLiteral("BATCH");
// Status 9999 and above from a controller ends production.
inline constexpr int kProductionEnd = RequestStatus::WeighedOnExitOnly;
inline constexpr int kProduced = 10000;

// Integer part of a quotient, as the old code's Trunc did.
inline int truncInt(double value) {
    return int(Trunc_Exact(value));
}

inline QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

inline int intField(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QLatin1String(name)).AsInteger());
}
inline double realField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsFloat();
}
inline QString textField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString();
}

} // namespace unit_common

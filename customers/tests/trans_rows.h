/*
 * Each call runs its own query and hands back a plain value, so a test sees what the database
 * holds at that moment. The two counts match number and version, the header lookup the number
 * alone.
 */
#pragma once
// What the transport-contract tests read back: the rows of a version and a header column.

#include "core/db/db_statements.h"

#include <QString>
#include <QVariant>

inline int Trans_Line_Count(int number, int version) {
    return int(Open_Sql(QStringLiteral("select count(*) from XQ_TRANS_CONT_LNS where TRCL_NUMBER = :N and "
                                       "TRCL_VER = :V"),
                        {{"N", number}, {"V", version}})
                   ->Fields(0)
                   .AsInteger());
}

inline int Trans_Range_Count(int number, int version) {
    return int(Open_Sql(QStringLiteral("select count(*) from XQ_TRANS_CONT_RNG where TRCR_NUMBER = :N and "
                                       "TRCR_VER = :V"),
                        {{"N", number}, {"V", version}})
                   ->Fields(0)
                   .AsInteger());
}

inline QVariant Trans_Header_Value(int number, const char* column) {
    // The column is joined into the SQL text because a bound parameter can stand only for a value.
    const auto q = Open_Sql(QStringLiteral("select ") + QLatin1String(column) +
                                QStringLiteral(" from XQ_TRANS_CONT where TRC_NUMBER = :N"),
                            {{"N", number}});
    // An invalid QVariant tells that no header has this number.
    return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
}

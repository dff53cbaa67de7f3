/*
 * Blanks one stored field label through a parameterised update; kind and field number together
 * pick the row.
 */
#include "core/values/definition_writes.h"

#include "core/db/db_statements.h"

void Clear_Field_Display_Label(int kindId, int fieldId) {
    Exec_Sql(
        QStringLiteral("update XQKNFLDDEF set FIELDDISPLAYLABEL = :L where KINDID = :K and FIELDID = :F"),
        {{"L", QStringLiteral("")}, {"K", kindId}, {"F", fieldId}});
}

/*
 * Changes one field by reading the line's whole DATA text, overwriting the field's span and
 * storing the text back, then dropping the line from the value readers' cache.
 */
#include "core/values/value_field_writes.h"

#include "core/db/db_query.h"
#include "core/values/definition_reads.h"
#include "core/values/packed_record.h"
#include "core/values/value_readers.h"

bool Put_Val_Fld(int tableId, int lineId, const QString& fieldName, const QString& text) {
    int kind = 0;
    QString description, data;
    if (!Get_Tran_Table_Kind(tableId, kind) || !Get_Val_Row(tableId, lineId, description, data))
        return false;
    for (const KindFieldDef& def : Read_Kind_Field_Defs(kind)) {
        if (def.FIELDNAME.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        // Just the local copy is touched here, so a refused span leaves the stored line alone.
        if (!Put_Packed_Field(data, def.XQDATA_FROM, def.XQDATA_SIZE, text))
            return false;
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(
            QStringLiteral("UPDATE XQVALUES SET DATA = :DATA WHERE TABLEID = :TABLEID AND LINEID = :LINEID"));
        q.ParamByName(QStringLiteral("DATA")).setAsString(data);
        q.ParamByName(QStringLiteral("TABLEID")).setAsInteger(tableId);
        q.ParamByName(QStringLiteral("LINEID")).setAsInteger(lineId);
        q.ExecSQL();
        // Must follow the update; otherwise Find_Val_Fld keeps answering with the cached old text.
        Forget_Value_Line(tableId, lineId);
        return true;
    }
    return false;
}

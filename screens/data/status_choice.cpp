/*
 * Reads a status line's successors, colours and captions from the value table, and checks typed
 * codes. Next_Status_Options fills its array in one pass, taking each caption from
 * Get_Stat_Description.
 */
#include "screens/data/status_choice.h"

#include "core/db/db_statements.h"
#include "core/runtime/translate.h"
#include "core/values/packed_record.h"
#include "core/values/value_readers.h"

QString Get_Stat_Description(int tableId, int status) {
    const auto q =
        Open_Sql(QStringLiteral("select DESCRIPTION from XQVALUES where TABLEID = :T and LINEID = :L"),
                 {{"T", tableId}, {"L", status}});
    return q->IsEmpty() ? QString()
                        : Translate_Word(q->FieldByName(QStringLiteral("DESCRIPTION")).AsString());
}

std::array<StatusOption, 3> Next_Status_Options(int tableId, int status) {
    std::array<StatusOption, 3> options;
    // A status line without its fields is common (status 0 mostly has no line): logged, not shown.
    const ValueErrMsgModeScope quiet(1);
    for (int i = 0; i < 3; ++i) {
        StatusOption& o = options[size_t(i)];
        int next = 0;
        if (Get_Val_Fld_Int(tableId, status, QStringLiteral("Next_status_%1").arg(i + 1), next))
            o.status = next;
        int colour = 0;
        if (Get_Val_Fld_Int(tableId, o.status, QStringLiteral("COLOR"), colour))
            o.colour = colour;
        o.caption = Get_Stat_Description(tableId, o.status);
    }
    return options;
}

bool Is_Acceptable_Code(const QString& code, bool strCode) {
    if (strCode)
        return true;
    const QString text = code.trimmed();
    // The comparison is on the trimmed text, so " -1 " is refused too.
    return !text.isEmpty() && Read_Packed_Integer(text).has_value() && text != QLatin1String("-1");
}

#include "screens/data/field_captions.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/error_words.h"
#include "core/runtime/translate.h"

namespace {

// The first caption the definitions give the column, translated; empty when none does or they cannot
// be read (a refused statement may have left its transaction unusable).
QString definedCaption(const QString&, const QString& column) {
    try {
        const auto q =
            Open_Sql(QStringLiteral("select FIELDDISPLAYLABEL from XQKNFLDDEF where FIELDNAME = :F "
                                    "order by KINDID, FIELDID"),
                     {{"F", column}});
        for (q->First(); !q->Eof(); q->Next())
            if (const QString caption = q->Fields(0).AsString().trimmed(); !caption.isEmpty())
                return Translate_Word(caption);
    } catch (const DbError&) {
        // The column's name in words stands in.
    }
    return {};
}

} // namespace

void Install_Field_Captions() {
    Set_Column_Caption(definedCaption);
}

#include "core/values/trailer_bool.h"

#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/value_readers.h"

namespace {
// The field's type in the kind that lays out the record type; 0 when the kind does not define it.
int trailerFieldType(int objectType, int recordType, const QString& fieldName) {
    int kind = 0;
    if (!Get_Trlr_Kind(objectType, recordType, kind))
        return 0;
    for (const KindFieldDef& def : Read_Kind_Field_Defs(kind))
        if (def.FIELDNAME.trimmed().compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
            return def.FIELDTYPEID;
    return 0;
}
} // namespace

bool Get_Trlr_Bool(int objectCode, int objectType, int recordType, bool& value, const QString& fieldName,
                   int objectBranch, int recordId) {
    value = false;
    QString text;
    if (!Get_Trlr_Text(objectCode, objectType, recordType, text, fieldName, objectBranch, recordId))
        return false; // reported by the text reader
    const int type = trailerFieldType(objectType, recordType, fieldName);
    if (type != 8 && type != 9 && type != 13) {
        Tables_Error(Translate_Word(QStringLiteral("Not Boolean Value....!!")) + fieldName);
        return false;
    }
    value = text == QLatin1String("T") || text == QLatin1String("t");
    return true;
}

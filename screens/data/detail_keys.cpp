/*
 * Looks up integers in the definition tables and uses them to fill the rows a screen edits. A
 * table number leads to an object type, that to a kind, and the kind to the field definitions that
 * tell which fields take the branch, a document number or a place in the key. New rows read a
 * counter through Get_Counter, while the allocating path of a save calls Next_Counter.
 */
#include "screens/data/detail_keys.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"

namespace {
int iniBranch() {
    return ini::general::branch();
}

// Reads the first column of the first row, so the row order decides when several match. The
// fallback stands for no row, not for a null in the row found.
int firstInt(const QString& sql, int key, int fallback) {
    auto q = Open_Sql(sql, {{"K", key}});
    return q->IsEmpty() ? fallback : int(q->Fields(0).AsInteger());
}
} // namespace

int Get_Tbl_Object_Type(int tableId) {
    return firstInt(QStringLiteral("select OBJECTTYPE from XQTBLDEF where TABLEID = :K"), tableId, 0);
}

int Get_Detail_Kind(int objectType) {
    return firstInt(
        QStringLiteral("select DATA_INPUT_DEF_CODE_D from XQ_OBJ_INPUT_DEF where OBJECT_TYPE_9001 = :K "
                       "and MAIN_CODE = 2 order by DATA_TYPE"),
        objectType, 0);
}

// A lookup that misses gives 0, and the next one then runs with 0 as its key.
bool Is_Ctrl_Grid_Tbl(int tableId) {
    const int gridKind = firstInt(
        QStringLiteral("select DATA_INPUT_DEF_CODE_G from XQ_OBJ_INPUT_DEF where OBJECT_TYPE_9001 = :K "
                       "and MAIN_CODE = 1"),
        Get_Tbl_Object_Type(tableId), 0);
    return firstInt(QStringLiteral("select GRD_PANEL_HEIGHT from XQKIND where KINDID = :K"), gridKind, 0) > 0;
}

void Set_New_Rec_Defaults(int tableId, TQZRZQQuery& query) {
    const int kind = Get_Detail_Kind(Get_Tbl_Object_Type(tableId));
    for (const KindFieldDef& d : Read_Kind_Field_Defs(kind, false)) {
        if (d.FIELDTYPEID == FieldTypeCode::Branch)
            query.FieldByName(Trim_Right(d.FIELDNAME)).setAsInteger(iniBranch());
        else if (d.FIELDTYPEID == FieldTypeCode::DocumentNumber)
            query.FieldByName(Trim_Right(d.FIELDNAME)).setAsInteger(Get_Counter(iniBranch(), d.COUNTER_TYPE));
    }
}

void Set_Counters_And_Get_Keys(int kindId, TQZRZQQuery& query, bool allocate, QString& keyList,
                               QVariant& keyValues) {
    const std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(kindId, false);
    // Numbers are taken before the keys are read below, because a document number can itself be a
    // key field; the other order would return the old number in keyValues.
    if (allocate)
        for (const KindFieldDef& d : defs)
            if (d.FIELDTYPEID == FieldTypeCode::DocumentNumber)
                query.FieldByName(Trim_Right(d.FIELDNAME))
                    .setAsInteger(Next_Counter(iniBranch(), d.COUNTER_TYPE));
    QStringList names, values;
    for (const KindFieldDef& d : defs)
        if (d.IS_KEY.trimmed() == QLatin1String("T")) {
            names << Trim_Right(d.FIELDNAME);
            values << query.FieldByName(Trim_Right(d.FIELDNAME)).AsString();
        }
    if (names.isEmpty())
        return;
    keyList = names.join(QLatin1Char(';'));
    // Fields A and B holding 3 and 17 give "A;B" and the list "3", "17" in the same order; a
    // single key field gives the plain text, not a list of one.
    keyValues =
        values.size() == 1 ? QVariant(values[0]) : QVariant(QVariantList(values.begin(), values.end()));
}

QString Build_Range_Desc(const QString& fieldName, const QString& from, const QString& to) {
    QString text;
    if (!from.isEmpty() && !to.isEmpty())
        text = Translate_Gen_Word(fieldName) + QStringLiteral("  ") + Translate_Word(QStringLiteral("From")) +
               QStringLiteral(" ") + from + QStringLiteral(" ") + Translate_Word(QStringLiteral("To")) +
               QStringLiteral(" ") + to;
    else if (!from.isEmpty())
        text = Translate_Gen_Word(fieldName) + QStringLiteral(" = ") + from;
    return text.isEmpty() ? text : text + QStringLiteral(",");
}

bool Sub_Table_Button_Numbers(const QString& name, int& kind, int& field) {
    const int underscore = name.indexOf(QLatin1Char('_'));
    // The search starts after the underscore, so an earlier "X" does not count: "BX_12X7" gives
    // kind 12 and field 7.
    const int x = underscore < 0 ? -1 : name.indexOf(QLatin1Char('X'), underscore + 1);
    if (x < 0)
        return false;
    bool kindOk = false, fieldOk = false;
    // A part that is no number is still written, as 0, so the outputs mean something only when the
    // result is true.
    kind = name.mid(underscore + 1, x - underscore - 1).toInt(&kindOk);
    field = name.mid(x + 1).toInt(&fieldOk);
    return kindOk && fieldOk;
}

/*
 * Writes item groups and items below a start group from the lines of value tables. Both generators
 * first load the start group with readGroup and take its tax, transport and object values along
 * for the rows they write. Generate_Group_Tree recurses through generateLevel, where each value
 * line says which table feeds the next level, and counts refused rows instead of stopping.
 * Generate_Group_Items writes a single level of items and lets the first refusal through to its
 * caller.
 */
#include "masterdata/items/item_generate.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/items/item_writes.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/values/value_readers.h"
#include "masterdata/items/item_codes.h"

#include <QList>

namespace {

// Serves when the setting gives no separator, and in Generate_Group_Items whatever the setting
// says.
const QString defaultSeparator = QStringLiteral(" - ");

struct ValueLine {
    int lineId = 0;
    QString description;
};

// Collects all lines before returning, so the caller writes rows and goes down to other tables
// without this query's cursor still in use.
QList<ValueLine> valueLines(int table) {
    QList<ValueLine> lines;
    const auto q = Open_Sql(
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
        {{"T", table}});
    for (q->First(); !q->Eof(); q->Next())
        lines.append({int(q->Fields(0).AsInteger()), q->Fields(1).AsString().trimmed()});
    return lines;
}

// What a generated level hands to the level below it.
struct Level {
    QString code;
    // Grows level by level: each row's description is its father's, the separator, then the line's
    // own text.
    QString description;
    // The value table whose lines form the next level; for a generated group, 0 means nothing is
    // generated below it.
    int table = 0;
    // The length of the local codes made from that table's lines, not of this level's own code.
    int keyLen = 0;
    // True when the lines of that table become items, which end the branch, rather than groups.
    bool items = false;
};

// The values every generated row takes from the group the run started at.
struct Carried {
    int objectNo = 0;
    int taxCode = 0;
    int trnsC = 0;
    int trnsT = 0;
};

ItemRow itemRow(const QString& code, const QString& groupCode, const QString& description, int unit,
                const Carried& c) {
    ItemRow row;
    row.itemCode = code;
    row.groupCode = groupCode;
    row.description = description;
    row.unitCode = unit;
    row.taxCode = c.taxCode;
    row.transportGroupC = c.trnsC;
    row.transportGroupT = c.trnsT;
    row.objectNo = c.objectNo;
    return row;
}

// Inserts the row through its writer; false when the database refused it. Only a duplicate key counts
// as "exists".
template <class Row> bool tryInsert(void (*insert)(const Row&), const Row& row, bool& exists) {
    // Reset on each call, so after a false result it tells a duplicate key from another database
    // error. Exceptions other than DbError are not caught here.
    exists = false;
    try {
        insert(row);
        return true;
    } catch (const DbError& e) {
        exists = e.kind() == DbError::Kind::DuplicateKey;
        return false;
    }
}

void generateLevel(const Level& father, const Carried& carried, const QString& separator,
                   GroupGeneration& done) {
    for (const ValueLine& line : valueLines(father.table)) {
        QString localField;
        Get_Val_Fld_Str(father.table, line.lineId, QStringLiteral("LOCAL_CODE"), localField);
        const QString local = Generated_Local_Code(localField, line.lineId, father.keyLen);
        const QString code = father.code + local;
        const QString description = father.description + separator + line.description;
        // The catalogue's codes have at most 16 characters; an empty local code would repeat the
        // father's. Neither is written, and nothing below it.
        if (local.isEmpty() || code.size() > Max_Item_Code_Len) {
            ++done.skipped;
            continue;
        }
        bool exists = false;
        if (father.items) {
            int unit = 0;
            Get_Val_Fld_Int(father.table, line.lineId, QStringLiteral("UNIT_CODE"), unit);
            if (tryInsert(Insert_Generated_Item, itemRow(code, father.code, description, unit, carried),
                          exists))
                ++done.items;
            else
                ++done.skipped;
            continue;
        }
        Level child{code, description, 0, 0, false};
        // The next level is described by the value line, not by the group's stored row. When the
        // group already exists, the run goes on below it with the line's table, length and kind,
        // even if the stored row holds others.
        Get_Val_Fld_Int(father.table, line.lineId, QStringLiteral("NEXT_TABLE"), child.table);
        Get_Val_Fld_Int(father.table, line.lineId, QStringLiteral("NEXT_LEN"), child.keyLen);
        Get_Val_Fld_Bool(father.table, line.lineId, QStringLiteral("NEXT_IS_ITEM"), child.items);
        const SqlRow group = {
            {QStringLiteral("GROUP_CODE"), code},
            {QStringLiteral("LOCAL_CODE"), local},
            {QStringLiteral("FATHER_CODE"), father.code},
            {QStringLiteral("DESCRIPTION"), description},
            {QStringLiteral("NEXT_KEY_LEN"), child.keyLen},
            {QStringLiteral("NEXT_SELECT_FROM_TAB"), child.table},
            {QStringLiteral("NEXT_IS_ITEM"), child.items ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("OBJECT_NO"), carried.objectNo},
            {QStringLiteral("OBJECT_TYPE"), 3},
            {QStringLiteral("GRP_TAX_CODE"), carried.taxCode},
            {QStringLiteral("GRP_TRNS_GRP_C"), carried.trnsC},
            {QStringLiteral("GRP_TRNS_GRP_T"), carried.trnsT}};
        if (tryInsert(Insert_Item_Group_Row, group, exists)) {
            ++done.groups;
        } else {
            // A group already in place counts as skipped too, although the run continues below it.
            ++done.skipped;
            // A second run finds its groups in place and still adds what is new below them.
            if (!exists)
                continue;
        }
        if (child.table > 0)
            generateLevel(child, carried, separator, done);
    }
}

struct StartGroup {
    Level level;
    Carried carried;
};

// Throws DbError when the group is missing, so both generators stop before writing anything. The
// code and description are trimmed because the generated ones are built by appending to them.
StartGroup readGroup(const QString& groupCode) {
    const auto q =
        Open_Sql(QStringLiteral("select GROUP_CODE, DESCRIPTION, NEXT_SELECT_FROM_TAB, NEXT_KEY_LEN, "
                                "OBJECT_NO, GRP_TAX_CODE, GRP_TRNS_GRP_C, GRP_TRNS_GRP_T "
                                "from XQ_ITEM_GROUPS where GROUP_CODE = :G"),
                 {{"G", groupCode.trimmed()}});
    if (q->IsEmpty())
        throw DbError(DbError::Kind::General, QStringLiteral("Item group %1 not found").arg(groupCode));
    StartGroup g;
    g.level.code = q->Fields(0).AsString().trimmed();
    g.level.description = q->Fields(1).AsString().trimmed();
    g.level.table = int(q->Fields(2).AsInteger());
    g.level.keyLen = int(q->Fields(3).AsInteger());
    g.carried = {int(q->Fields(4).AsInteger()), int(q->Fields(5).AsInteger()), int(q->Fields(6).AsInteger()),
                 int(q->Fields(7).AsInteger())};
    return g;
}

} // namespace

QString Generation_Separator(const QString& setting) {
    const qsizetype close = setting.indexOf(u']');
    // "[ / ]" has its "]" at index 4, so the three characters " / " are taken. "[]" gives an empty
    // separator, while "]" in front falls back to the default.
    return close >= 1 ? setting.mid(1, close - 1) : defaultSeparator;
}

QString Read_Generation_Separator() {
    return Generation_Separator(ini::general::itemGenerateDefStr());
}

// The two sources differ when too long: at length 3, a LOCAL_CODE of "12345" is cut to "123", but
// line number 1234 stays "1234". Cutting line numbers could give several lines the same code.
QString Generated_Local_Code(const QString& localCodeField, int lineId, int length) {
    const QString field = localCodeField.trimmed();
    if (!field.isEmpty())
        return Compose_Local_Code(field, length, LocalCodeFit::Cut);
    return Compose_Local_Code(QString::number(lineId), length, LocalCodeFit::KeepLonger);
}

GroupGeneration Generate_Group_Tree(const QString& groupCode, const QString& separator) {
    const StartGroup start = readGroup(groupCode);
    GroupGeneration done;
    // A start group without a value table returns all counts at 0.
    if (start.level.table != 0)
        generateLevel(start.level, start.carried, separator, done);
    return done;
}

int Generate_Group_Items(const QString& groupCode, int unitCode) {
    const StartGroup start = readGroup(groupCode);
    int written = 0;
    for (const ValueLine& line : valueLines(start.level.table)) {
        // Uses the line number even when the line has a LOCAL_CODE, unlike the tree generator, so
        // the two can give different codes for the same line.
        const QString code =
            start.level.code +
            Compose_Local_Code(QString::number(line.lineId), start.level.keyLen, LocalCodeFit::KeepLonger);
        Insert_Generated_Item(itemRow(code, start.level.code,
                                      start.level.description + defaultSeparator + line.description, unitCode,
                                      start.carried));
        ++written;
    }
    return written;
}

/*
 * Writes items, item groups and item replacements. Updates by column list run through
 * updateColumns, which checks names against the table's definition before any SQL is run; plain
 * inserts go to Insert_Sql_Row, and typed rows are first turned into columns through the item
 * shape. Work on a group with all its subgroups puts the recursive TREE query in front of its
 * statement. Values travel as bound parameters, while table and column names are put into the text
 * and so come from the definition or from fixed strings.
 */
#include "core/items/item_writes.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/schema_def.h"
#include "core/db/typed_row_writes.h"

namespace {

// Writes the columns, checked against the table's definition and named as it spells them, into the rows
// the condition finds (its parameters bound as given); the rows changed.
int updateColumns(const QString& table, const SqlRow& columns, const QString& where,
                  const QList<std::pair<const char*, QVariant>>& whereParams) {
    // Without a definition the first column already throws, so nothing is written to an unknown
    // table.
    const TableDef* def = Find_Table_Def(table);
    QStringList sets;
    for (const auto& [name, value] : columns) {
        const ColumnDef* c = def ? def->column(name.trimmed()) : nullptr;
        if (!c)
            throw DbError(DbError::Kind::General, QStringLiteral("%1 has no column %2").arg(table, name));
        // The number is the count of entries before this one: DESCRIPTION and UN_TAXED become
        // "DESCRIPTION = :V0, UN_TAXED = :V1". At least one column is needed, as SET cannot stand
        // empty.
        sets << c->name + QStringLiteral(" = :V") + QString::number(sets.size());
    }
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    // The table and the condition enter the text as they are, so callers pass fixed texts and give
    // values through whereParams. Those parameters must not be named V and a number, which would
    // clash with the columns' own.
    q.setSqlText(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                 sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where);
    // Each column added exactly one entry above or threw, so index i here is the number in its :V
    // name.
    for (int i = 0; i < columns.size(); ++i)
        q.ParamByName(QStringLiteral("V") + QString::number(i)).setValue(columns[i].second);
    for (const auto& [name, value] : whereParams)
        q.ParamByName(QString::fromLatin1(name)).setValue(value);
    return q.ExecSQL();
}

} // namespace

// A prefix for a statement that uses TREE; whoever runs it binds :CODE. It starts with the group
// itself and adds the groups whose father is already in the tree. UNION drops codes found before,
// so a circle of fathers still comes to an end. The ">= '!'" test keeps the root, whose code is
// empty or blank and which has an empty father code, from being added as a child. A code that no
// group has gives an empty tree, and the statement then touches nothing.
QString Item_Group_Tree_With() {
    return QStringLiteral(
        "WITH RECURSIVE TREE (CODE) AS (SELECT GROUP_CODE FROM XQ_ITEM_GROUPS WHERE GROUP_CODE = :CODE "
        "UNION SELECT G.GROUP_CODE FROM XQ_ITEM_GROUPS G JOIN TREE T ON G.FATHER_CODE = T.CODE "
        "WHERE G.GROUP_CODE >= '!') ");
}

void Insert_Item_Group_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_ITEM_GROUPS"), columns);
}

int Update_Item_Group_Row(const QString& groupCode, const SqlRow& columns) {
    return updateColumns(QStringLiteral("XQ_ITEM_GROUPS"), columns, QStringLiteral("GROUP_CODE = :CODE"),
                         {{"CODE", groupCode}});
}

int Update_Item_Groups_Root(const SqlRow& columns) {
    // The root's code is empty or blank: it is found by its place before every real code.
    return updateColumns(QStringLiteral("XQ_ITEM_GROUPS"), columns, QStringLiteral("GROUP_CODE < '!'"), {});
}

// The three code columns are already in the statement, so columns must not name them again, and
// must hold at least one other column, or the lists would end in a comma. An unknown name throws
// before anything is inserted.
void Insert_Item_Groups_Root(const SqlRow& columns) {
    // Empty codes, not nulls: the codes are written as literals.
    const TableDef* def = Find_Table_Def(QStringLiteral("XQ_ITEM_GROUPS"));
    QStringList names, values;
    for (const auto& [name, value] : columns) {
        const ColumnDef* c = def ? def->column(name.trimmed()) : nullptr;
        if (!c)
            throw DbError(DbError::Kind::General,
                          QStringLiteral("XQ_ITEM_GROUPS has no column %1").arg(name));
        names << c->name;
        // Numbered by position as in updateColumns, so names, values and the binding loop below
        // stay in step.
        values << QStringLiteral(":V") + QString::number(values.size());
    }
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral("INSERT INTO XQ_ITEM_GROUPS (GROUP_CODE, LOCAL_CODE, FATHER_CODE, ") +
                 names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ('', '', '', ") +
                 values.join(QStringLiteral(", ")) + QStringLiteral(")"));
    for (int i = 0; i < columns.size(); ++i)
        q.ParamByName(QStringLiteral("V") + QString::number(i)).setValue(columns[i].second);
    q.ExecSQL();
}

// Stores just the eight columns named here. Whatever else is set in row, such as the short
// description or the prices, is not passed on.
void Insert_Generated_Item(const ItemRow& row) {
    Insert_Item_Row(Typed_Row_Values(Item_Row_Shape(), row,
                                     {"ITEM_CODE", "GROUP_CODE", "DESCRIPTION", "ITM_UNIT_CODE",
                                      "ITM_TAX_CODE", "ITM_TRNS_GRP_C", "ITM_TRNS_GRP_T", "OBJECT_NO"}));
}

// The item code finds the row and is not itself changed. Group, object number, transport cost,
// customer, tank and quantity discount item are left out as well, so their stored values stay. The
// listed columns are all written from row, defaults included: start from a row read from the
// table, or untouched members overwrite stored values with 0 or empty text.
int Update_Item_Details(const ItemRow& row) {
    return Update_Item_Row(row.itemCode, Typed_Row_Values(Item_Row_Shape(), row,
                                                          {"DESCRIPTION",
                                                           "DESCRIPTION_ENG",
                                                           "SHORT_DESCRIPTION",
                                                           "SHORT_DESCRIPTION_ENG",
                                                           "ITM_UNIT_CODE",
                                                           "ITM_TAX_CODE",
                                                           "UN_TAXED",
                                                           "ITM_WEIGH_ON_EXIT",
                                                           "ITM_WEIGH_ON_ENTRY",
                                                           "ITM_BASE_FACTOR",
                                                           "ITM_MAX_QNT",
                                                           "ITM_MIN_QNT",
                                                           "ITM_SELL_UNIT",
                                                           "ITM_SELL_PKG_SIZE",
                                                           "ITM_PURCHASE_UNIT",
                                                           "ITM_PURCHASE_PKG_SIZE",
                                                           "ITM_TRNS_GRP_C",
                                                           "ITM_TRNS_GRP_T",
                                                           "ITM_PRODUCTION_CODE",
                                                           "ITM_MODIF_FLAG",
                                                           "ITM_PRC_CALC",
                                                           "ITM_BASE_ITEM_PRC",
                                                           "ITM_BASE_ITEM_QNT_PRC",
                                                           "ITM_INV_CALC",
                                                           "ITM_BASE_ITEM_INV",
                                                           "ITM_BASE_ITEM_QNT_INV",
                                                           "ITM_PPRC_CALC",
                                                           "ITM_PBASE_ITEM_PRC",
                                                           "ITM_PBASE_ITEM_QNT_PRC",
                                                           "ITM_PINV_CALC",
                                                           "ITM_PBASE_ITEM_INV",
                                                           "ITM_PBASE_ITEM_QNT_INV"}));
}

void Insert_Item_Row(const SqlRow& columns) {
    Insert_Sql_Row(QStringLiteral("XQ_ITEMS"), columns);
}

// Surrounding blanks of the code are dropped before the search. A column the table lacks throws
// DbError before the update runs.
int Update_Item_Row(const QString& itemCode, const SqlRow& columns) {
    return updateColumns(QStringLiteral("XQ_ITEMS"), columns, QStringLiteral("ITEM_CODE = :CODE"),
                         {{"CODE", itemCode.trimmed()}});
}

int Delete_Item_Row(const QString& itemCode) {
    return Exec_Sql(QStringLiteral("DELETE FROM XQ_ITEMS WHERE ITEM_CODE = :CODE"), {{"CODE", itemCode}});
}

// Inserts by selecting from the group's row, so the tax code, both transport groups and the object
// number come from the group, and the group code is taken as stored there. The caller gives the
// code, the texts and the unit.
void Insert_Item(const NewItem& item) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(QStringLiteral(
        "INSERT INTO XQ_ITEMS (ITEM_CODE, GROUP_CODE, DESCRIPTION, SHORT_DESCRIPTION, DESCRIPTION_ENG, "
        "SHORT_DESCRIPTION_ENG, ITM_UNIT_CODE, ITM_TAX_CODE, ITM_TRNS_GRP_C, ITM_TRNS_GRP_T, OBJECT_NO) "
        "SELECT :CODE, GROUP_CODE, :DESCR, :SHORT, :DESCR_ENG, :SHORT_ENG, :UNIT, GRP_TAX_CODE, "
        "GRP_TRNS_GRP_C, GRP_TRNS_GRP_T, OBJECT_NO FROM XQ_ITEM_GROUPS WHERE GROUP_CODE = :GROUP"));
    q.ParamByName(QStringLiteral("CODE")).setAsString(item.itemCode);
    q.ParamByName(QStringLiteral("GROUP")).setAsString(item.groupCode);
    q.ParamByName(QStringLiteral("DESCR")).setAsString(item.description);
    q.ParamByName(QStringLiteral("SHORT")).setAsString(item.shortDescription);
    q.ParamByName(QStringLiteral("DESCR_ENG")).setAsString(item.descriptionEng);
    q.ParamByName(QStringLiteral("SHORT_ENG")).setAsString(item.shortDescriptionEng);
    q.ParamByName(QStringLiteral("UNIT")).setAsInteger(item.unitCode);
    // A group that does not exist is no SQL error: the select finds no row and nothing is
    // inserted. The count is what reveals it.
    if (q.ExecSQL() != 1)
        throw DbError(DbError::Kind::General, QStringLiteral("Item group %1 not found").arg(item.groupCode));
}

// Changes the value just where it equals oldValue. With old 3 and new 5, a group holding 3 gets 5,
// while a subgroup set to 7 keeps its 7, and the groups below that one are still visited.
void Replace_In_Group_Tree(const QString& groupCode, GroupTreeColumn column, int oldValue, int newValue) {
    const char* groupColumn = "OBJECT_NO";
    const char* itemColumn = "OBJECT_NO";
    switch (column) {
    // Both names start out as OBJECT_NO, so this case has nothing to set.
    case GroupTreeColumn::ObjectNo:
        break;
    case GroupTreeColumn::TransportGroupC:
        groupColumn = "GRP_TRNS_GRP_C";
        itemColumn = "ITM_TRNS_GRP_C";
        break;
    case GroupTreeColumn::TransportGroupT:
        groupColumn = "GRP_TRNS_GRP_T";
        itemColumn = "ITM_TRNS_GRP_T";
        break;
    case GroupTreeColumn::ObjectType:
        groupColumn = "OBJECT_TYPE";
        // Null means that the value is held by groups alone, and the items' statement below is
        // skipped.
        itemColumn = nullptr;
        break;
    }
    const QString code = groupCode.trimmed();
    Exec_Sql(Item_Group_Tree_With() +
                 QStringLiteral("UPDATE XQ_ITEM_GROUPS SET %1 = :NEW_V WHERE %1 = :OLD_V AND "
                                "GROUP_CODE IN (SELECT CODE FROM TREE)")
                     .arg(QLatin1String(groupColumn)),
             {{"NEW_V", newValue}, {"OLD_V", oldValue}, {"CODE", code}});
    // The first update leaves GROUP_CODE and FATHER_CODE alone, so the tree worked out again here
    // holds the same groups.
    if (itemColumn)
        Exec_Sql(Item_Group_Tree_With() +
                     QStringLiteral("UPDATE XQ_ITEMS SET %1 = :NEW_V WHERE %1 = :OLD_V AND "
                                    "GROUP_CODE IN (SELECT CODE FROM TREE)")
                         .arg(QLatin1String(itemColumn)),
                 {{"NEW_V", newValue}, {"OLD_V", oldValue}, {"CODE", code}});
}

void Delete_Group_Tree_Rows(const QString& groupCode) {
    const QString tree = Item_Group_Tree_With();
    const QString code = groupCode.trimmed();
    // Items go first: they are found through the tree, and once the groups are deleted the tree
    // would be empty and the items would stay behind.
    Exec_Sql(tree + QStringLiteral("DELETE FROM XQ_ITEMS WHERE GROUP_CODE IN (SELECT CODE FROM TREE)"),
             {{"CODE", code}});
    Exec_Sql(tree + QStringLiteral("DELETE FROM XQ_ITEM_GROUPS WHERE GROUP_CODE IN (SELECT CODE FROM TREE)"),
             {{"CODE", code}});
}

// Gives the replacements of one side in order of their codes, or an empty list when there are
// none. The side is compared as given, without trimming.
QStringList Read_Item_Replacements(const QString& mainItem, const QString& side) {
    const auto q =
        Open_Sql(QStringLiteral("select ITMR_REPLACED from XQ_ITEMS_REPLACE where ITMR_MAIN_ITEM_CODE = "
                                ":M and ITMR_TYPE = :S order by ITMR_REPLACED"),
                 {{"M", mainItem.trimmed()}, {"S", side}});
    QStringList items;
    for (q->First(); !q->Eof(); q->Next())
        items.append(q->Fields(0).AsString());
    return items;
}

// Both codes are trimmed, as in the functions that read, change and delete these rows, so a pair
// stored here is found again by them.
void Insert_Item_Replacement(const QString& mainItem, const QString& side, const QString& item) {
    Insert_Sql_Row(QStringLiteral("XQ_ITEMS_REPLACE"),
                   {{QStringLiteral("ITMR_MAIN_ITEM_CODE"), mainItem.trimmed()},
                    {QStringLiteral("ITMR_REPLACED"), item.trimmed()},
                    {QStringLiteral("ITMR_TYPE"), side}});
}

// The pair is found by main item and previous replacement, whatever its side; the side itself
// stays as it was.
int Update_Item_Replacement(const QString& mainItem, const QString& previousItem, const QString& item) {
    return Exec_Sql(
        QStringLiteral("update XQ_ITEMS_REPLACE set ITMR_REPLACED = :I where ITMR_MAIN_ITEM_CODE = :M "
                       "and ITMR_REPLACED = :P"),
        {{"I", item.trimmed()}, {"M", mainItem.trimmed()}, {"P", previousItem.trimmed()}});
}

// Finds the pair as Update_Item_Replacement does, without regard to the side, and returns what
// Exec_Sql reports for the delete.
int Delete_Item_Replacement(const QString& mainItem, const QString& item) {
    return Exec_Sql(
        QStringLiteral("delete from XQ_ITEMS_REPLACE where ITMR_MAIN_ITEM_CODE = :M and ITMR_REPLACED = :I"),
        {{"M", mainItem.trimmed()}, {"I", item.trimmed()}});
}

#pragma once
// The writes of the item catalogue's groups (XQ_ITEM_GROUPS) and items (XQ_ITEMS). Columns are checked
// against the table's definition and values bound, as Insert_Sql_Row and Update_Sql_Row do; database
// errors reach the caller, which holds the transaction when it writes more than one row.

#include "core/db/db_statements.h"
#include "core/items/item_rows.h"

#include <QString>
#include <QStringList>

// The group bound as :CODE and the tree below it by FATHER_CODE, as a WITH clause naming TREE (CODE) to
// put before a statement. A group beside it that only shares a prefix (group 01 beside 012, possible
// after a father's length changed) is not below it.
QString Item_Group_Tree_With();

// Inserts a group row of the given columns.
void Insert_Item_Group_Row(const SqlRow& columns);
// Writes the columns into the group of the code; the rows changed.
int Update_Item_Group_Row(const QString& groupCode, const SqlRow& columns);
// Writes the columns into the root group (code below "!"); the rows changed.
int Update_Item_Groups_Root(const SqlRow& columns);
// Inserts the root group, whose group, local and father codes are empty, with the given columns.
void Insert_Item_Groups_Root(const SqlRow& columns);

// A new item of a generated group, from its typed row: its code, group, description, unit, tax and
// transport groups and table of properties; its other columns stay unset.
void Insert_Generated_Item(const ItemRow& row);
// The item details' save into the item of the row's code (trimmed): its texts, unit, tax, flags,
// quantities, packages, transport groups, production code, modification mark and its four price and
// invoice calculations; the rows changed.
int Update_Item_Details(const ItemRow& row);

// Inserts an item row of the given columns.
void Insert_Item_Row(const SqlRow& columns);
// Writes the columns into the item of the code (trimmed); the rows changed.
int Update_Item_Row(const QString& itemCode, const SqlRow& columns);
// Deletes the item's row alone; the rows changed.
int Delete_Item_Row(const QString& itemCode);

// A new item of a group: the group's defaults (tax, transport groups, table of item properties) go with it.
struct NewItem {
    QString itemCode;
    QString groupCode;
    QString description;
    QString shortDescription;
    QString descriptionEng;
    QString shortDescriptionEng;
    int unitCode = 0;
};
// Inserts it; throws DbError when the group is missing or the code taken, leaving nothing written.
void Insert_Item(const NewItem& item);

// The defaults a group hands down through the tree below it.
enum class GroupTreeColumn {
    ObjectNo,        // OBJECT_NO of groups and items
    TransportGroupC, // GRP_TRNS_GRP_C of groups, ITM_TRNS_GRP_C of items
    TransportGroupT, // GRP_TRNS_GRP_T of groups, ITM_TRNS_GRP_T of items
    ObjectType,      // OBJECT_TYPE of groups only
};
// In the group and the tree below it, replaces the old value of the column by the new one, in the
// groups and then in their items; a row holding another value keeps it.
void Replace_In_Group_Tree(const QString& groupCode, GroupTreeColumn column, int oldValue, int newValue);

// Deletes the items of the group and of the tree below it, then the groups.
void Delete_Group_Tree_Rows(const QString& groupCode);

// An item's replacements (XQ_ITEMS_REPLACE), by side ("S" sale, "P" purchase): the items that may stand
// in for it, read in item order.
QStringList Read_Item_Replacements(const QString& mainItem, const QString& side);
// Adds a replacement of the side.
void Insert_Item_Replacement(const QString& mainItem, const QString& side, const QString& item);
// Puts another item in the place of a replacement; the rows changed.
int Update_Item_Replacement(const QString& mainItem, const QString& previousItem, const QString& item);
// Takes a replacement away; the rows deleted.
int Delete_Item_Replacement(const QString& mainItem, const QString& item);

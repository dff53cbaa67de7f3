#pragma once
// The texts of the item picker's lists: the group level, the items of a group, the searches and the
// client's items. Codes and search texts from the user are quoted, never pasted in as they stand.
//
// Unit filter (the opener's Unit_Code): 0 none, 1 only items without a unit, 2 only items with one.

#include <QString>

// The groups below `father` (empty: the top level, through the shipped named text) in `orderBy`
// order; with unit filter 2 only groups of a type above 0 below the top.
QString Picker_Groups_Sql(const QString& father, int unitCode, const QString& orderBy);
// The group whose children are listed (empty: the root).
QString Picker_Father_Sql(const QString& father, int unitCode);
// The items of one group, filtered by unit, in `orderBy` order.
QString Picker_Group_Items_Sql(const QString& groupCode, int unitCode, const QString& orderBy);
// Every item the unit filter allows: the list typed searches locate in.
QString Picker_All_Items_Sql(int unitCode);

struct ItemSearch {
    QString text;
    int unitCode = 0;
    bool byCode = false;        // match the code rather than the description
    bool caseSensitive = false; // compare both sides upper-cased
    bool byAlias = false;       // match the customer site's own descriptions
    int custCode = 0;
    int siteCode = 0;
};
// The item list after a search text was entered: "*" alone lists every allowed item, "*ab" those
// containing "ab", "ab" those beginning with it. Empty for a blank text.
QString Picker_Search_Sql(const ItemSearch& search);
// The aliases of a customer site, filtered by unit.
QString Picker_Alias_Sql(int custCode, int siteCode, int unitCode);

// The items of the client site's price list taken as included items: every item that includes one
// of them, and every item included in such an item, once each, by description. Parameters :cust_code
// and :site_code.
QString Picker_By_Client_Sql();

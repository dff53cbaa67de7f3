#pragma once
// Generation of groups and items below an item group from chained value tables: each line of a value
// table becomes one group or one item, and a group's line may name the value table of the level below.
//
// Lines are taken in line order and a group's whole sub-tree is written before the next line of its
// level. Every generated code is longer than its father's, so a chain of tables that loops back ends
// once the codes pass the 16 characters the catalogue allows.

#include <QString>

// The separator between a father's description and a line's, from the text of GENERAL/
// ITEM_GENERATE_DEF_STR: the characters after the first one up to the first "]" when that "]" is not
// the first character; " - " otherwise (no "]", or an empty setting).
QString Generation_Separator(const QString& setting);
// The separator of the installation's ini.
QString Read_Generation_Separator();

// The local code of a generated group or item at a level of `length` characters: the line's
// LOCAL_CODE field cut or padded with "0"s on the left to the length, or when that field is empty,
// the line number padded the same way (a longer number is kept whole).
QString Generated_Local_Code(const QString& localCodeField, int lineId, int length);

// What one run of the group generator did.
struct GroupGeneration {
    int groups = 0;  // rows written
    int items = 0;   // rows written
    int skipped = 0; // lines whose row the database refused or whose code could not be made
};

// Generates the groups and items below the group from its NEXT_SELECT_FROM_TAB, carrying its
// OBJECT_NO, tax group and transport groups down. A row refused because it exists is skipped and the
// generation goes on below it; a code that cannot be made (empty local code, more than 16
// characters) is skipped with nothing below it. Nothing is shown to the user.
GroupGeneration Generate_Group_Tree(const QString& groupCode, const QString& separator);

// Generates one item per line of the group's NEXT_SELECT_FROM_TAB with the given unit, the items'
// local codes the line numbers. The first item the database refuses stops the run with its DbError;
// the items written before it stay. Returns the items written.
int Generate_Group_Items(const QString& groupCode, int unitCode);

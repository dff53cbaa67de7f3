#pragma once
// The item catalogue's own writes. Every docket, order, price and invoice line names an item by code;
// screens that take a typed code read the item's row through item_rows.h, one row by its key, never
// the whole catalogue.

#include "masterdata/items/item_rows.h"

#include <QString>
#include <optional>

// Whether any delivery docket names the item; such an item is never deleted.
bool Item_Was_Sold(const QString& code);

// Deletes the item with its assembly and inclusion rows, all or nothing. Replacement rows,
// property rows (XQ_ITEM_SPECIFICATIONS), aliases, accounts and price lines stay.
void Delete_Item(const QString& code);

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
// Inserts it; throws DbError (a duplicate code among them), leaving nothing written.
void Insert_Item(const NewItem& item);

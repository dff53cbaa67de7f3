#pragma once
// The item catalogue's own writes beside those of its rows (core/items/item_writes.h, where a new
// item is inserted). Every docket, order, price and invoice line names an item by code;
// screens that take a typed code read the item's row through item_rows.h, one row by its key, never
// the whole catalogue.

#include "core/items/item_rows.h"
#include "core/items/item_writes.h"

#include <QString>
#include <optional>

// Whether any delivery docket names the item; such an item is never deleted.
bool Item_Was_Sold(const QString& code);

// Deletes the item with its assembly and inclusion rows, all or nothing. Replacement rows,
// property rows (XQ_ITEM_SPECIFICATIONS), aliases, accounts and price lines stay.
void Delete_Item(const QString& code);

// The customer's own name for an item at a site (XQ_ITEM_ALIAS); none when it has none.
std::optional<QString> Read_Item_Alias(const QString& item, int customer, int site, int dbNumber = 0);

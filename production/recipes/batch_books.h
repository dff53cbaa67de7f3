#pragma once
// The batch books screen's decisions and writes on the general scope of a book (plant 0, batch
// unit 0): the book panel's checks and row, the items list and its search, and the item rows the
// screen adds and updates. Recipes themselves go through recipe_store.h.
//
// Invariants:
//  - a book, its items and recipes change only for members of the group in the book panel; a
//    group field without a number admits everybody, except where the screen asks strictly (the
//    item buttons, a new item's recipe, the production tickets' right), where it admits nobody
//    unless nobody is logged in;
//  - search texts reach the statement as literals with their apostrophes doubled.

#include <QString>
#include <array>

// The group the book panel's field names: the number, or for a field without one 0 (everybody) or,
// asked strictly, a group nobody belongs to.
int Book_Panel_Group(const QString& field, bool strict);

// The book panel as typed.
struct BatchBookPanel {
    QString code, description, status, group, gradeType;
    std::array<QString, 6> returnedModif; // 0-10, 10-20, 20-30, 30-45, 45-60, 60+
};
// Adds (isNew) or rewrites the book's row after the panel's checks in their order; the refusal, or
// empty when stored.
QString Save_Batch_Book(const BatchBookPanel& panel, bool isNew);

bool Batch_Book_Has_Items(int book);

// The statement of the items list: the book's general items with their item description, status
// description, last change, newest version and its mix ("" without a header, "X" without a base item,
// else the base item code, "-" and its description); with baseOnly only items whose newest version
// names no base item.
QString Batch_Book_Items_Sql(int book, bool baseOnly);
// The same list searched by code and description: a text beginning with "*" is sought anywhere, any
// other at the start; "*" alone or empty adds no condition. Empty when both texts are empty.
QString Batch_Book_Search_Sql(int book, const QString& code, const QString& description);

// Whether the book has an item row of the item for customer 0 at the plant and batch unit.
bool Batch_Book_Item_Exists(int book, const QString& item, int plant, int batchUnit);

// "Update" of an item: changed today, with the status; the refusal for a user outside the group.
QString Update_Batch_Book_Item(int book, const QString& item, int status, const QString& panelGroup);

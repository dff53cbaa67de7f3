#pragma once
// Production tickets: the recipes of one batch book item made for each plant and batch unit that
// produces it, derived from the general recipe for the unit's hot bins and kept in versions. The item
// rows of those plants and units (XQ_BATCH_BOOK_ITEMS with a plant above 0, customer 0) are listed,
// rebuilt, given a status and browsed here.
//
// Invariants:
//  - Every write needs the right to change the book (its responsible group); without it nothing is
//    written, the rebuild included.
//  - A status reaches the database only as a checked whole number.
//  - A rebuild writes the version after the row's last one and raises the row's last version to it,
//    also when the unit had no hot materials; without a general recipe in force nothing is written.

#include "core/types/datetime.h"
#include "production/recipes/recipe_store.h"

#include <QList>
#include <QString>
#include <optional>

struct ProdTicketRow {
    int plant = 0;
    QString plantName;
    int batchUnit = 0;
    QString unitDescription;
    DateTime lastModif;
    int lastVersion = 0;
    int status = 0;
    bool hasMix = false; // the "Mix" mark: the plant and unit hold a version
};

// The item's rows of plants and batch units (plant above 0), by plant and batch unit.
QList<ProdTicketRow> Read_Prod_Tickets(int book, const QString& item);
// Whether the plant and unit hold any version of the item (customer 0).
bool Prod_Mix_Exists(int book, const QString& item, int plant, int batchUnit);
// The versions of the plant and unit below the last one, newest active date first.
QList<RecipeHeader> Prod_Ticket_History(int book, const QString& item, int plant, int batchUnit,
                                        int lastVersion);

// The status typed in the picker: a whole number, else nothing.
std::optional<int> Status_Of(const QString& text);

enum class ProdWrite { Done, NoRight, BadStatus, NoRecipe };

// "Update": the row's status, changed today.
ProdWrite Update_Prod_Status(int book, const QString& item, int plant, int batchUnit,
                             const QString& statusText);
// "Rebuild": the plant's recipe for the unit from the general recipe in force now, as the version after
// lastVersion; the row takes that version, now and the status.
ProdWrite Rebuild_Prod_Ticket(int book, const QString& item, int plant, int batchUnit, int lastVersion,
                              int screensTbl, const QString& statusText);
// The first step of "New": the plant's recipe for the unit rebuilt as version 0.
ProdWrite Rebuild_New_Prod_Ticket(int book, const QString& item, int plant, int batchUnit, int screensTbl);
// After the recipe editor saved a version: the row takes it, now and the status (a missing row is
// inserted with status 0).
ProdWrite Record_Prod_Ticket(int book, const QString& item, int plant, int batchUnit, int version,
                             const QString& statusText);

#pragma once
// Plant batch books: which batch book a plant produces from since when (XQ_PLANT_BOOKS), and the
// technical additions of each such period (XQ_TECH_ADD): modification books the batch card applies on
// top of the recipe by batch unit, customer and site, load size and time frame. Pellux reads both for
// every load.
//
// Invariants:
//  - rows are only added: a new period never changes an earlier one; the period in force is the one
//    with the latest start not after the moment;
//  - an addition belongs to the period whose start lies within 0.0001 day of its own; this screen's
//    lists take those bounds exclusively;
//  - a new period is written in one transaction: its additions, each under a savepoint so that one
//    refused row is reported and skipped, then the period row itself.

#include "core/books/mix_book_writes.h"
#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One technical addition as the additions grid holds it: the cells as typed or read, with the names
// shown beside the codes.
struct TechAdditionCells {
    QString unit, type, typeDescription, quantity, period, from, to, explain;
    QString customer, customerName, site, siteDescription;
};

// The plant's periods, latest start first.
QList<PlantBookRow> Read_Plant_Books(int plant);
// The additions of the plant's period that starts at `start`, by batch unit, with the names of their
// type, customer and site; a row without customer shows customer and site "-1".
QList<TechAdditionCells> Read_Tech_Additions(int plant, DateTime start);

// A new period as the "Modify" tab holds it.
struct PlantPeriodDraft {
    int plant = 0;
    DateTime start;
    QString batchBook; // as typed
    QString description;
    QList<TechAdditionCells> additions;
};
struct PlantPeriodResult {
    QString refusal;      // nothing was written
    QStringList failures; // "Plant Addition Update Error : " + the error of each addition left out
};
// Writes the period, as the logged-in user, changed now. A failing period row reaches the caller with
// nothing written.
PlantPeriodResult Write_Plant_Period(const PlantPeriodDraft& draft);

// The customer code typed in the additions editor: its name, or the refusal "Customer Not Found in
// DataBase" for a code that is no customer's (a code that is not a whole number included).
struct TechAddCustomer {
    QString refusal;
    int code = 0;
    QString name;
};
TechAddCustomer Check_Tech_Add_Customer(const QString& typed);
// The description of an account's job site (branch 0); nullopt when the customer has no such site.
std::optional<QString> Tech_Add_Site_Description(int customer, int site);

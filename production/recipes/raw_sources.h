#pragma once
// Where a batch book's raw materials come from: one source a raw material (supplier, supplier plant,
// default price and dosing deviations), replacement sources allowed from a day on, and the dated
// prices of a source: ex-factory (plant 0) and plant-specific costs added to it at that plant.
//
// Invariants:
//  - the sources page keeps one source a book and raw material; rows with a supplier of 0 or less
//    belong to the batch card's plant-mix rebuild and are neither listed nor written here;
//  - a replacement is born active and only ever inactivated; book, raw material, supplier, plant and
//    day identify it, so one inactivated on a day cannot be added again for that day;
//  - a price row, once saved, only changes in its price; a back-dated price changes the row of
//    exactly that day, and is never inserted behind a newer one.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

// One row of XQ_BBK_RAW_SRC.
struct RawSourceRow {
    int book = 0;
    int rawMaterial = 0;
    int supplier = 0;
    int supplierPlant = 0;
    double defaultPrice = 0;
    double maxDiffUp = 10;
    double maxDiffDown = 10;
};

// The book's sources with a supplier above 0, by raw material.
QList<RawSourceRow> Read_Raw_Sources(int book);

// The sources page's fields as typed.
struct RawSourcePanel {
    QString rawMaterial, supplier, plant, defaultPrice, up, down;
};
// Adds (isNew) or rewrites the book's source of the raw material; the refusal that stopped it, checked
// in the page's order, or empty when stored. A stored source changes only for the book's group.
QString Save_Raw_Source(int book, const RawSourcePanel& panel, bool isNew);
// Deletes the source; the refusal for a user outside the book's group.
QString Delete_Raw_Source(int book, int rawMaterial, int supplier, int supplierPlant);

// One replacement source (XQ_BBK_RAW_REPLACE_SRC).
struct RawReplacementRow {
    int supplier = 0;
    int supplierPlant = 0;
    DateTime activationDate;
    bool active = true;
    QString remarkActivate, remarkInactivate;
};
// The replacements of the book's raw material, active or inactivated ones, by supplier and plant.
QList<RawReplacementRow> Read_Raw_Replacements(int book, int rawMaterial, bool active);
// Adds a replacement active from the day (its date part); the refusal, or empty when added.
QString Add_Raw_Replacement(int book, int rawMaterial, const QString& supplier, const QString& plant,
                            DateTime day, const QString& remark);
// Inactivates the active replacement of that supplier and plant with the remark.
void Inactivate_Raw_Replacement(int book, int rawMaterial, int supplier, int supplierPlant,
                                const QString& remark);

// One line of the price list: a source of the book with its newest ex-factory price and, for a plant,
// its newest plant-specific cost (future days included); price and date 0 without a row.
struct RawPriceLine {
    int rawMaterial = 0;
    int supplier = 0;
    int supplierPlant = 0;
    double price = 0;
    DateTime date;
    double plantPrice = 0;
    DateTime plantDate;
};
QList<RawPriceLine> Raw_Price_List(int book, int plant);
// A price as the list shows it: the money value, to the nearest ten-thousandth.
double Raw_Price_Money(double price);

struct RawPriceKey {
    int supplier = 0;
    int supplierPlant = 0;
    int rawMaterial = 0;
    int plant = 0; // 0: ex-factory
};
// Dated prices of the key, newest first.
QList<QPair<DateTime, double>> Raw_Price_History(const RawPriceKey& key);
// Whether a price for the day changes a stored row (the newest stored day is not before it) rather
// than adding one.
bool Raw_Price_Is_Modify(DateTime newestStored, DateTime day);
// Sets the price of the row of exactly that day; false when no row has that day (nothing changed).
bool Modify_Raw_Price(const RawPriceKey& key, DateTime day, double price);
void Insert_Raw_Price(const RawPriceKey& key, DateTime day, double price);

#pragma once
// One item's price in every general price list of a contract type, per plant: the price lists with
// the version each shows and saves, the plants of the matrix, and the save that rewrites the item's
// lines of those versions.
//
// A price list whose newest version starts in the future shows and saves the version in force now,
// so a price typed today does not wait for that start.

#include "core/types/datetime.h"

#include <QList>
#include <QMap>
#include <QString>

struct DefPricePlant {
    int number = 0;
    QString name;
};
// The plants of the matrix: no companies, zone above 0, by number.
QList<DefPricePlant> Def_Price_Plants();

struct DefPriceList {
    int ctr_num = 0;
    QString description;
    int ctr_ver = 0;
    DateTime ctr_ver_date;     // the date of the version shown and saved
    DateTime activeDate;       // CTR_ACTIVE_VER_DATE
    bool futureActive = false; // the active version starts after now
};
// The general price lists of the contract type, by number, each with its version as of now.
QList<DefPriceList> Def_Price_Lists(int contractType, DateTime now);

// The header of a list's column: the shown version's date, "->", and for a future active version
// that version's date.
QString Def_Price_Period(const DefPriceList& list);

// The item's prices in the list's version, by plant (0 = all plants).
QMap<int, double> Def_Prices(const DefPriceList& list, const QString& itemCode);

// The typed cells of one price list: plant number and text, "All Plants" (0) first.
struct DefPriceColumn {
    DefPriceList list;
    QList<QPair<int, QString>> cells;
};

// The column and row index (within cells) of the last cell that is not empty and reads -1, as a typed
// -1 and a cell without a number do, scanning column by column, top to bottom; {-1, -1} when none.
QPair<int, int> Def_Price_Wrong_Cell(const QList<DefPriceColumn>& columns);

// Rewrites the item's lines of each column's version: every plant's line is deleted and one written
// for each cell that reads above 0 (characters other than digits, "-" and the separator dropped), and
// the general price lists of the type are marked to be sent. All or nothing. The caller checked the
// cells first.
void Save_Def_Prices(int contractType, const QString& itemCode, const QList<DefPriceColumn>& columns);

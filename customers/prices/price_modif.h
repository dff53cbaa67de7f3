#pragma once
// Price modification sets and their application to contracts: a set is a dated list of changes per
// item (or item pattern with "?") and plant, an amount or a percentage rounded to a step. Applying a
// set or the price indices to a contract always opens a new price-list version; Restore drops it.
//
// Per contract, the new version, its index or set update and the contract row commit together; a
// failure leaves that contract as it was and stops the run, naming it. Contracts done before it keep
// their new versions. Progress is reported between contracts only.

#include "core/types/datetime.h"
#include "customers/prices/price_index.h"

#include <QList>
#include <QString>
#include <QStringList>

// One line of a modification set.
struct PriceModifLine {
    QString itemCode;
    int plant = 0;                           // 0 or less: every plant
    QString modifType = QStringLiteral("F"); // "F" amount, "T" percentage
    double roundTo = 0;
    double modif = 0;
};

// The score of a set line against a price line of item `item` at plant `plant`: the mask score of its
// code, raised by one at the same plant and 0 at another; a code without "?" that is not the item
// scores 0 whatever its plant, so such a line never applies to another item.
int Set_Line_Score(const QString& item, int plant, const PriceModifLine& line);
// The first line with the highest score above 0, or -1.
int Best_Set_Line(const QString& item, int plant, const QList<PriceModifLine>& lines, int* score = nullptr);
// The price after a set line: plus the amount, or plus the percentage, rounded half up to the step
// (0 meaning 0.01).
double Modified_Price(double price, const PriceModifLine& line);
// A price moved by index factor `factor` for `sharePercent` percent of the change.
double Indexed_Price(double price, double factor, double sharePercent);

// The number in a typed amount once everything but digits, "-" and "." is dropped; false (the screen
// shows "Invalid Float Number") when none is left or it is exactly -1. The text is kept either way.
bool Parse_Modif_Number(const QString& text, double& value);

// The contracts a run visits: under "Select All" every contract of the list from the current row on,
// otherwise the marked ones in the order they were marked. Numbers are taken before the run, so a
// contract whose list row moves while it runs is visited once.
QList<int> Picked_Contracts(const QList<int>& list, int currentRow, bool allSelected,
                            const QList<int>& marked);

// ---- Sets and their lines ---------------------------------------------------------------------

struct PriceModifSet {
    int id = 0;
    QString description;
    int group = 0;
    DateTime moment;
};

// Add (new) or Update of a set; returns the message to show, empty when saved. A database error is
// written to the error log with code 2205 and returned as the message.
QString Save_Price_Modif(const QString& idText, const PriceModifSet& set, bool adding);
// Deletes a set with its lines.
void Delete_Price_Modif(int id);
// Add (new) or Update of a line of set `id`; returns the message to show, empty when saved.
QString Save_Price_Modif_Line(int id, const PriceModifLine& line, bool adding);
void Delete_Price_Modif_Line(int id, const QString& itemCode, int plant);
// The lines of a set in table order.
QList<PriceModifLine> Read_Price_Modif_Lines(int id);

// ---- Application to contracts -----------------------------------------------------------------

// Applies set `id` to the contracts: each whose active version starts before the set's moment gets a
// new version from that moment, indexed, then changed by the set. Contracts not older are left out,
// with a note each when `noteSkipped`.
ContractRunResult Apply_Price_Modif(int id, const QList<int>& contracts, bool noteSkipped,
                                    const ContractProgress& progress = {});
// The price indices into a new version from `moment` for each contract not marked auto-index whose
// active version starts before it.
ContractRunResult Apply_Index_To_Contracts(DateTime moment, const QList<int>& contracts,
                                           const ContractProgress& progress = {});
// Drops the newest version of each contract above version 0.
ContractRunResult Restore_Contracts(const QList<int>& contracts, const ContractProgress& progress = {});

#pragma once
// The mix of a batch card: the active version of the item in the batch book (with its base item and
// the modification books the version names), the trim water, and the totals. A mix version counts
// only when it became active strictly before the card's date, and only under the card's own six keys:
// there is no fall-back to the book's general mix.

#include "core/types/datetime.h"

#include <QString>
#include <optional>

class CardModel;

// The six keys that hold one item's recipe versions in a batch book: 0 in the customer, site, plant or
// batch unit marks the book's general recipe.
struct MixScope {
    int book = 0;
    int customer = 0;
    int site = 0;
    QString item;
    int plant = 0;
    int batchUnit = 0;
};

// The version of the scope in force at the moment: the highest number among the versions that became
// active strictly before it (by number, not by date); nullopt when none has. Only the scope's own
// versions count.
std::optional<int> Mix_Version_In_Force(const MixScope& scope, DateTime at);

// Loads the item and its mix and computes the totals: 0; 99 when the item has no version in force
// (no lines, no totals); 98 when its base item has none (lines loaded so far stay, no books, no totals).
int Calc_Card_Qnt(CardModel& card);
// Adds one raw material with its base quantity, or replaces the base quantity (rounded by size) of
// one that is there; false only in that second case.
bool Add_RM_2_mix(CardModel& card, int Rm_code_prm, double Rm_Qty_prm, const QString& Item_code_param);

#pragma once
// The mix of a batch card: the active version of the item in the batch book (with its base item and
// the modification books the version names), the trim water, and the totals. A mix version counts
// only when it became active strictly before the card's date, and only under the card's own six keys:
// there is no fall-back to the book's general mix.

#include <QString>

class CardModel;

// Loads the item and its mix and computes the totals: 0; 99 when the item has no version in force
// (no lines, no totals); 98 when its base item has none (lines loaded so far stay, no books, no totals).
int Calc_Card_Qnt(CardModel& card);
// Adds one raw material with its base quantity, or replaces the base quantity (rounded by size) of
// one that is there; false only in that second case.
bool Add_RM_2_mix(CardModel& card, int Rm_code_prm, double Rm_Qty_prm, const QString& Item_code_param);

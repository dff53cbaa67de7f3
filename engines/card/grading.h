#pragma once
// Grading and material cost of a batch card: the latest laboratory sieve tests of each aggregate are
// combined into the mix's grading curve and measured against the grading limits; volume,
// weight and the water-cement ratio are totalled; each raw material is priced from its supplier's
// price list. Sieve tables hold at most 13 rows (LINEID 0 upwards); a longer one is an error that
// reaches the caller.

#include "core/types/datetime.h"

class CardModel;
class TBatch_card_item;

// Supplier, supplier plant and default price of the line's raw material in the book's sources (0
// each without a row).
void Calc_Supp_And_Supp_Plant(TBatch_card_item& item, int Batch_Book);
// The line's sieve passes, density and unit factors from the latest tests up to the date; with days,
// the tests of that window averaged when the latest lies in it.
void Get_GRD(TBatch_card_item& item, DateTime The_date, int No_of_days);
// The line's unit price at the plant (the general price plus the plant's surcharge, or the default
// price) and its cost for the load; nothing for a plant of 0 or below.
void Get_Cost(TBatch_card_item& item, int plant_no, int batch_book_no, DateTime the_date);

// The card's sieve table, grade type and design type ("A" or "C") from a grade type of value table 3100.
void Take_Grade_Type(CardModel& card, int gradeType);
// Reads the card's sieve table: descriptions and accepted differences; the number of sieves.
int Get_Count_Of_Grades(CardModel& card);
// The limits, optimum and weight per sieve of the mix's grading limits row.
void Get_Max_Min_Opt_Grd(CardModel& card);
// Grades the card's aggregates and totals its volume, weight and water-cement ratio.
int calc_grading(CardModel& card, bool Get_Grd);
// Prices every line of a raw-material key (not the silo parts) and totals the cost.
int Calc_Card_Cost(CardModel& card);

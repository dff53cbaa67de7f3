#pragma once
// The gradation optimiser of the mix design screen. From an equal split of the aggregates it moves
// quantity between neighbouring aggregates of the grading order (coarsest first) while the blend's
// weighted deviation from the optimum curve falls, then proportions one unit of product: a concrete
// design takes water by the blend's fineness modulus and cement by the book's water-cement ratio
// and gives the aggregates the volume left; any other design gives the aggregates what the type-"T"
// lines leave of the unit. The screen's card takes the result only when it is better than what it
// showed.
//
// Invariants:
//  - The search runs on copies and reads nothing from the database: every trial recomputes the
//    working copy's grading from the test values the screen's card already holds.
//  - Shares are per mille of the aggregate total; every move keeps their sum and takes no more than
//    the giving aggregate holds, so no share falls below 0.
//  - At most one pass runs past the loop limit's count of accepted moves; a limit below 1 still runs
//    one pass.
//  - The screen's card is left untouched when the result is not better, when it has fewer than two
//    aggregate lines or no grading order, or when proportioning would divide by zero (a cement line
//    of density 0, an aggregate volume factor of 0).

#include "engines/card/card_model.h"

#include <QString>
#include <vector>

// The loop limit typed by the user: a whole number, else 100.
int Loop_Limit(const QString& text);

// Card_List positions of the card's aggregate lines in its grading order, coarsest first.
std::vector<int> Aggregate_Places(const CardModel& card);

// Moves min(step, quantity at place `from`) from the aggregate at `from` to the one at `to` (places of
// Aggregate_Places); returns the quantity moved.
double Move_Share(CardModel& card, const std::vector<int>& places, int from, int to, double step);

// The search over the screen's card: the best card ends with the best aggregate shares found, its
// grading computed. Returns the number of passes run (0 when the card cannot be searched); gradings,
// when given, counts the blend computations.
int Optimise_Search(const CardModel& screen, CardModel& best, int loopLimit, int* gradings = nullptr);

// The water for one unit: the book's row whose fineness modulus is closest to the one given (the first
// read of equally close rows); 0 without rows.
double Water_For_Fineness(int book, double finenessModulus);

// One row of the book's water-cement ratios that counts for the item.
struct CementRatio {
    bool found = false;
    double mul = 0;
    double div = 0;
};
// The row for the item: among rows whose mask scores 1 or more against the code, the lowest score wins
// (the first read on equal scores); a row with a divider of 0 does not count.
CementRatio Cement_Ratio_For(int book, const QString& itemCode);

// Proportions one unit of product on the best card's shares; false (card as it was) when it would
// divide by zero. concrete: the design kind is "C".
bool Proportion_Mix(CardModel& best, bool concrete, double typeTTotal, int typeTCount);

// The whole "Optimize": true when the screen's card took the result (its lines rebuilt, grading
// recomputed); the caller saves, prices and redraws.
bool Optimize_Mix(CardModel& screen, const QString& loopText, const QString& mixCalcType,
                  int* gradings = nullptr);

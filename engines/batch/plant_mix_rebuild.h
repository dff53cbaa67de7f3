#pragma once
// A batch unit that screens its aggregates into hot bins batches the hot materials, not the cold
// aggregates a mix names. The rebuild computes one unit of the card's item, cuts the grading of its
// combined aggregates into size bands between the sieves, hands each band to the hot material whose
// screen covers it (largest screen first; what passes the smallest sieve is left over), and writes
// the result as a new mix version of the book for that plant and batch unit, with the book's sources
// of the hot materials (the unit itself is their supplier, marked by the negated plant).
//
// Invariants:
//  - Everything the rebuild writes commits together: a failure leaves the sources and versions as
//    they were.
//  - The new version replaces every version of its key numbered Next_ver or higher.
//  - A copy of fewer than two lines (non-aggregates and hot materials) writes no version and no
//    components.

#include "engines/card/card_model.h"

#include <vector>

// The size bands of the card's aggregate quantity after grading: band k (1 .. sieves - 1) lies between
// sieve k - 1 and sieve k, the last one above the largest sieve; band 0 (what passes the smallest
// sieve) stays 0, never allocated.
std::vector<double> Size_Bands(const CardModel& card);

// Hands the bands to the hot lines: each takes the whole bands above its screen and the linear share
// of the band its screen cuts; what it takes leaves the bands. sizes are the sieve sizes, smallest
// first; the lines come largest screen first.
void Allocate_Bands(std::vector<double>& bands, const std::vector<double>& sizes,
                    const std::vector<TBatch_card_item*>& hotLines);

// Rebuilds the card's mix for the plant's batch unit as version Next_ver: 0 when written, else the
// card's computation result (nothing is then written). "No Hot Materials Found" is shown after the
// commit when the unit has no hot bins. Database errors reach the caller.
int Rebuild_Plant_mix(CardModel& card, int R_Plant_No, int R_Batch_Unit_NO, int Next_ver);

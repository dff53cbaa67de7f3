#pragma once
// The totals pass of a batch card: every line's quantity per unit and for the load (relative lines
// dosed on the lines of their group), the card stored, then negative quantities set off by volume
// against their replacement raw material and, when asked, lines of total 0 dropped.

class CardModel;
class TBatch_card_item;

// Computes every line once (with add_modif_to_base the pending modifications first become base),
// stores the card unless it is silent, then sets off and removes.
void calc_total_qnt(CardModel& card, bool remove_zero_qnt, bool add_modif_to_base);

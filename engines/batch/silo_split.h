#pragma once
// The last steps of a batch card before the controller weighs: the weighing order of its lines, the
// split of every line over the producing batch unit's silos by their shares, and the hand-over of the
// split to the unit's silo rows, where the plant's batch-unit control reads it.
//
// Invariants:
//  - The parts of a split line add up to the line as it was, returned quantities included, so what
//    the silos receive and what is posted from them counts every raw material once.
//  - The hand-over is one document: the silos are cleared, written and the unit stamped together or
//    not at all, and it commits before anyone tells the controller.

#include <QString>

class CardModel;

// Each line's weighing order and discharge method from the card's weighing-order code at its plant
// and producing unit, and the scale readings accumulated along each tens group of orders.
void calc_W_Order(CardModel& card);
// Splits every line over the unit's silos of its raw material; the number of lines whose silo shares
// do not add up to 100, their descriptions in reply_msg (comma-separated).
int build_for_bu(CardModel& card, int plant, int batch_unit, QString& reply_msg);
// Writes the split card to the unit's silos (after clearing them all) and stamps the unit; 0.
int send_to_bu(CardModel& card, int plant, int batch_unit);

#pragma once
// The unit's requests, once per main cycle: the one assigned to it (or the next it takes itself),
// prepared, numbered or ended as its status says; and a request the unit leaves or gives back.

#include <QString>

class BatchUnit;

// Takes the request assigned to the unit and acts on its status; the text of what it did.
QString Kelvane_Interface(BatchUnit& unit);
// Gives the current request back to the waiting list after the operator confirms.
void Return_to_wait(BatchUnit& unit);
// The unit leaves its current request as the Return button does, without asking; giveBack false for
// a request that is gone.
void Leave_Request(BatchUnit& unit, bool giveBack);

#pragma once
// The truck the board proposes for an order, and the link of a truck's current work-plan row to an
// order. A truck is available when its current row (serial 0) has status 0 at the plant and under the
// dispatcher; among those the one back longest is proposed first.

// The id of the first available truck that is free for one trip of the order from now on and can
// carry a load of it; 0 when none fits or the order is missing.
int Choose_Next_Truck(int orderPlant, int orderNumber, int plant, int dispatcher);

// Links the work-plan row (truckId, serial) to the order; order plant 0 and number 0 unlink it. A
// truck that cannot carry a load of the order is refused with a message and nothing is written.
bool Link_Truck_To_Order(int truckId, int serial, int orderPlant, int orderNumber);

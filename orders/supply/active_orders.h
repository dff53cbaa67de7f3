#pragma once
// The supply queue: an order that may be supplied has one row in XQ_ACTIVE_ORDER, keyed by its plant
// and number, in the queue of a dispatcher. The row says when loading of the next load must start
// (ACO_NEXT_SUPP_REQ), when that load must arrive, which plant supplies it and how urgent the order is
// (ACO_CALC_PRIORITY, lower first). ACO_ACTIVE is 'F' waiting, 'T' due, 'C' closed; the plant program
// deletes closed rows. A shared order has a second row keyed by the plant it was shared with.
//
// Both programs call these routines. Each call's statements commit together (a savepoint inside the
// caller's transaction); database errors reach the caller. Reactivate_Orders also runs on the board's
// refresh thread, where its query uses that thread's pooled connection.

#include "core/dispatch/trip_times.h"
#include "core/types/datetime.h"

#include <optional>

// Wakes the dispatcher's waiting rows whose next start lies before now + the ahead time ('F' -> 'T').
void Reactivate_Orders(int dispatcher);

// Rebuilds the order's row from the order, waiting; nothing when the order is missing or not active.
void Build_Active_Order(int plant, int number);
// The waiting row of an active order just inserted, from the row as written: the order is not read
// back and no earlier row is looked for. Runs inside the caller's transaction.
struct OrderRow;
void Queue_New_Order(const OrderRow& order);

// Moves the order's row to the order's changed start, plant and priority after an edit: the next load
// starts so that it arrives at the start, and the row is due at once when that lies within the ahead
// time. A changed dispatcher takes the row into its queue, waiting. Nothing when the order is missing
// or not active.
void Update_Active_Order(int plant, int number, bool dispatcherChanged);

// Shares an active order with another plant: a row keyed by (plant, number) in that plant's queue,
// beside the order's own. The order is read by its own plant and number. A row already there for that
// plant and number is refused by the key (DbError).
void Build_Active_Order_By_Number(int plant, int number, int orderPlant);

// The dispatcher's quick change of an order on the board: its current quantity and the time its next
// load must arrive; the queue row then starts loading in time for it. Both writes commit together.
// False when the order is missing.
bool Update_Order_Supply(int plant, int number, double quantity, DateTime reqDate);

// Shares the order with another plant from the board: the order, marked for the head office, asks for
// no time before now, and the plant gets its row in the queue (Build_Active_Order_By_Number). Nothing
// when the order is missing; a plant that already has the row is refused by the key (DbError).
void Share_Order_With_Plant(int plant, int orderPlant, int number);

// A planner moved the order's first planned load: its row's next load starts and arrives then, and its
// priority follows the new start (the order's own priority, 0 when the order is missing). Runs inside
// the caller's transaction.
void Set_Planned_Next_Supply(int plant, int number, DateTime start, DateTime arrival);

// A planner saved an order's timing: with `timingChanged` its row's supplying plant, next load and
// arrival, with the priority that follows the new start; then the order's spacing, supplying plant and
// head-office mark ("G" from a local plan, else "F"). Runs inside the caller's transaction.
void Set_Planned_Order_Timing(int plant, int number, int reqPlant, bool timingChanged, DateTime nextSupp,
                              DateTime nextArrive, int priority, int freqMins, const QString& updateCenter);

// Closes the order's row, releases the trucks linked to the order and drops its planned loads.
void Close_Active_Order(int plant, int number);

// What the reference time of Take_Next_Scheduled_Load is: the start of batching of the saved load
// (FromRequest), the end of its batching, with cleaning and loading still to come (FromBatched), its
// leaving of the plant (FromLeave), or its arrival on the job, for an external supply (FromArrival).
enum ScheduleMode { FromRequest = 0, FromBatched = 1, FromLeave = 2, FromArrival = 3 };

struct NextLoad {
    int plant = 0; // 0: the caller takes the order's supplying plant
    DateTime start;
    DateTime arrival;
};

// Consumes the order's next planned load after a load request was saved and says when the load after
// it must start and arrive. Result 2: both times come from the following planned load; 1: the
// planned spacing was used; 0: the given spacing (the order's) was used.
int Take_Next_Scheduled_Load(int orderPlant, int orderNumber, int defaultPlant, int producingPlant,
                             const TripKey& key, int truckId, double loadQnt, int spacingMinutes, int mode,
                             DateTime reference, NextLoad& next);
// The same inside the caller's transaction, which must be open: a save that writes the load request
// and the queue row together takes the planned load with them, without a savepoint of its own.
int Take_Next_Scheduled_Load_In_Transaction(int orderPlant, int orderNumber, int defaultPlant,
                                            int producingPlant, const TripKey& key, int truckId,
                                            double loadQnt, int spacingMinutes, int mode, DateTime reference,
                                            NextLoad& next);

// The order's first planned load not yet used: its truck and the plant that loads it.
struct PlannedLoadTruck {
    int truckId = 0;
    int plant = 0;
};
std::optional<PlannedLoadTruck> First_Planned_Load(int orderPlant, int orderNumber);

// The plant program's close of a finished order's queue row ('C'); nothing else changes.
void Set_Active_Order_Closed(int plant, int number);

// Marks the order to be sent to the head office again: "G" when the order's own centre changed it,
// else "F".
void Mark_Order_For_Head_Office(int plant, int number, bool ownCentre);

#pragma once
// The dispatcher's routine work the plant program does on every cycle for its own dispatcher: closing
// finished orders and sending not-yet-due ones back to waiting, waking due orders, moving on trucks
// whose next status is due, automatic dispatch; then the work plan's finished rows into the history,
// and on a new day the close of the old planned rows.
//
// Each finished work-plan row is copied and deleted in one transaction; the history insert runs under
// a savepoint, since a row whose copy fails is still deleted (kept, it would stand in the way of the
// truck's next row). The truck's withdrawal from the tracking server is sent before that transaction.

#include "core/types/datetime.h"

#include <functional>

// Closes the finished orders, wakes the due ones, advances the due trucks and dispatches.
void Dispatcher_Step(int dispatcher, bool updateMode);
// The second dispatcher step of the cycle; it has nothing to do.
void Dispatcher_Step_Single(int dispatcher);

// The dispatcher's due queue rows: a row whose order is gone or no longer active is closed ('C'); one
// whose order is asked for, and whose next load starts, more than the ahead time plus two hours from
// now goes back to waiting. Each such order is marked for the head office ("G" with updateMode, else
// "F").
void Close_Finished_Orders(int dispatcher, bool updateMode);

// The highest history serial of the truck on the calendar day of `day`; 0 when it has none.
int Get_Max_Hist_Serial(int truckId, DateTime day);

// Closes the planned rows of earlier days, copies every row whose day ended to the history and deletes
// it, and deletes the rows of removed trucks. A truck of today's rows with a tracking unit is withdrawn
// from the tracking server first (removeTruck, under tracking mode 2).
void Move_Work_Plan_To_History(const std::function<void(int truckId)>& removeTruck);

// The first cycle of a new day: the planned rows of days before today end.
void Daily_Step(int dispatcher);

// Installs the steps above into the plant's main cycle.
void Install_Dispatcher_Steps();

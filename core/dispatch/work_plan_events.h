#pragma once
// The work-plan changes a truck-tracking server reports: where a truck is, the start and the end of
// its day, and its status on a row without a trip. The status machine's own steps stay in
// truck_status.h.

#include "core/types/datetime.h"

// Work-plan statuses that end a truck's day and mark a planned day as started.
inline constexpr int kWorkPlanDayEnded = 100;
inline constexpr int kWorkPlanDayStarted = 101;

// The truck's current row (serial 0) takes the plant it was seen at.
void Set_Work_Plan_Plant(int truckId, int plant);

// The truck begins the day `day`: its open row planned for that day is copied into a fresh current row
// (a current row that exists already stays as it is) and the planned row is marked started. False,
// and nothing written, when no open row is planned for that day.
bool Start_Truck_Day(int truckId, int day, DateTime eventTime, int dispatcher);

// The truck ends its day: its current row is closed at the event time.
void End_Truck_Day(int truckId, DateTime eventTime);

// The docket number and status of the truck's current row; false when it has none.
bool Read_Current_Work_Plan(int truckId, int& docketNumber, int& status);

// Sets the status of the truck's current row.
void Set_Current_Work_Plan_Status(int truckId, int status);

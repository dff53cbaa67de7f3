#pragma once
// Writes of a truck's planned work-plan rows (XQ_TRC_WORK_PLAN): a planned day's row has the day
// number as its serial. Each routine is one or two statements; the caller holds the transaction that
// makes a truck's replacement of its row all-or-nothing.

#include "core/types/datetime.h"

#include <QString>

// A shift to plan for a truck on a day.
struct TruckShift {
    int truckId = 0;
    int transporter = 0;
    int driverCode = 0;
    QString driverName; // cut to 25 characters when written
    int dispatcher = 0;
    int plant = 0;
    DateTime day;        // the planned day (date only)
    DateTime start, end; // the shift
    int sentStatus = 0;  // TWP_XMT_STATUS: the dispatcher who planned it
};

// Marks the truck's planned row of the day as replaced (status 101) by the dispatcher.
void Mark_Planned_Shift_Replaced(int truckId, DateTime day, int dispatcher);
// Replaces the truck's planned row of the day by the shift (delete, then insert). Database errors
// reach the caller as DbError.
void Insert_Truck_Shift(const TruckShift& shift);
// The head office has the work-plan row: its transfer marker becomes -1.
void Mark_Work_Plan_Row_Sent(int truckId, int serial);
// The truck's work-plan row (serial 0 for the current one) supplies the order; plant and number 0
// free it from any order.
void Set_Work_Plan_Order(int truckId, int serial, int orderPlant, int orderNumber);
// Every work-plan row that supplies the order is freed from it (order plant and number 0).
void Release_Work_Plan_Order(int orderPlant, int orderNumber);

#pragma once
// Writes of a truck's work-plan rows (XQ_TRC_WORK_PLAN): a planned day's row has the day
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

// What a docket writes on its truck's current work-plan row when the truck leaves with it.
struct TruckTripStart {
    int truckId = 0;
    int docketPlant = 0, docketNumber = 0;
    double qnt = 0;
    int orderPlant = 0, orderNumber = 0;
    int status = 0;
    int returnPlant = 0;
    DateTime lastReturn;
    DateTime nextStatusTime;
};
// One more trip, out of the plant with the docket; the rows changed.
int Start_Truck_Trip(const TruckTripStart& trip);
// The tracking unit of the truck's current work-plan row, 0 when it has none.
int Work_Plan_Gps_Code(int truckId);
// Sets when the truck's next status is due on its current work-plan row; false when it has none.
bool Set_Next_Status_Time(int truckId, DateTime at);
// Closes (status 100) the planned work-plan rows (serial above 0) dated before the moment.
void Close_Work_Plan_Rows_Before(DateTime moment);

// Frees a truck whose work-plan row (serial 0) still carries the docket: every row of the truck
// carrying it is set back at the plant it returned to, with nothing on it, and marked to be sent
// (xmtStatus). False, and nothing written, when no such row exists.
bool Free_Truck_Of_Docket(int truckId, int plant, int number, int toPlant, DateTime returned, int xmtStatus);

// Moves the truck's work-plan rows that carry the old docket to the new one; a new number of 0 or
// less leaves them carrying none (status 0). Returns the rows changed.
int Move_Work_Plan_Docket(int truckId, int oldPlant, int oldNumber, int newPlant, int newNumber);

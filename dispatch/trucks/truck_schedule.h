#pragma once
// Giving the plan's trucks their shifts for the planned day, without widgets: the drivers' shift
// limits, the length a dispatcher may give, the truck's shift in the plan's minutes, taking a shift
// back, and saving the changed shifts as the trucks' planned work-plan rows.
//
// Drivers are lines of value table 3603 whose MIN_, MAX_ and DEF_SHIFT_LENGTH are minutes; a 0 takes
// line 0's value, and without a driver line 0's values apply.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <optional>

class TXQ_Plan_obj;
class Txq_schdl_truck_obj;

struct ShiftLimits {
    int minMinutes = 0;
    int maxMinutes = 999999999; // no maximum
};
ShiftLimits Driver_Shift_Limits(int driverCode);
// The driver's default shift in minutes; 0 when neither the driver nor line 0 has one.
int Driver_Default_Shift(int driverCode);

// The length of the shift to give, in hours, from the "Hours" box: none when the step ends (no length,
// or the dispatcher said No to a length outside the driver's limits). A length outside the limits asks
// whether to take the limit (Yes), keep the length (Ignore) or stop (No).
std::optional<double> Shift_Hours_To_Give(const QString& hoursText, const ShiftLimits& limits);
// The length of the "Def. Schedule" step: the driver's default, else (when the dispatcher agrees) the
// "Hours" box; none when the step ends.
std::optional<double> Default_Shift_Hours(int driverCode, const QString& hoursText);

// Gives the truck a planned shift at the required truck's plant, in the plan's minutes (cut to the
// plan's day).
void Give_Truck_Shift(Txq_schdl_truck_obj& truck, const Txq_schdl_truck_obj& required, DateTime start,
                      double hours, DateTime planStart, int driverCode, const QString& driverName);
// Takes the truck's shift back; a truck moved to another plant returns to its own.
void Remove_Truck_Shift(Txq_schdl_truck_obj& truck);
// The hours of a required truck, rounded up to the next quarter hour.
double Required_Truck_Hours(const Txq_schdl_truck_obj& required);

// The rows of the schedule tab's five grids, each row with the truck it shows (its id; for a required
// truck its key in the plan's list). Trucks with a current shift come before planned shifts, which
// follow their start day.
struct TruckGridRow {
    QString key;
    QStringList cells;
};
struct TruckGrids {
    QList<TruckGridRow> availableOwn, availableOther, scheduledOwn, scheduledOther, required;
};
TruckGrids Fill_Truck_Grids(const TXQ_Plan_obj& plan);

// Writes the shifts of the plan's changed trucks for the day: a truck's old planned row is marked
// replaced and its new shift written in one transaction, so a failed write leaves its old row as it
// was. Returns the messages of the trucks that failed ("truck:" ... "serial:"), to be shown after.
QStringList Save_Truck_Schedule(TXQ_Plan_obj& plan, DateTime day, int currentDispatcher);

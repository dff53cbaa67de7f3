#pragma once
// The truck check before a load is discharged: the truck on the load's card, the badge the unit's tag
// reader sees (automatic check), and the operator's confirmation where the truck must be confirmed or is
// missing. Only the card in memory changes; nothing is written.
//
// With neither check switched on (the plant server's setting), a load that has a truck passes without
// asking anyone; a load without one needs the operator, and without an operator it does not pass.

#include <QString>
#include <functional>

class BatchUnit;

// What the operator's truck dialog starts with and gives back.
struct TruckChoice {
    int Shd_Temp_Disp = 0, Shd_Temp_No = 0;
    int SDT_order_plant = 0, sdt_order_num = 0;
    QString Old_Truck_No;
    int SDT_TRUCK_ID = 0;
    QString SDT_TRUCK_NO;
    int SDT_DRIVER_CODE = 0;
    QString SDT_DRIVER_NAME;
    int SDT_TRANSPORTER = 0;
    double Expected_trip_time = 0;
    bool Allowed_to_change_truck = false;
    // The verdict: the operator confirmed a valid truck.
    bool Truck_selected_ok = false;
};

// Decides whether the load may go into its truck and runs done with the verdict: at once, or when the
// operator's dialog closes. The card takes the truck that was read or chosen.
void Truck_No_Ok(BatchUnit& unit, std::function<void(bool ok)> done);

#pragma once
// Small truck and plant-row routines of the plant program: the truck of a badge, a truck's tare
// data for a docket, and the plant row's stamp of the head-office line.

#include "core/types/datetime.h"

#include <QString>

struct BadgeTruck {
    QString truckNo;
    int truckId = 0;
    QString driverName;
    double defLoadQnt = 0;
    double netQnt = 0;
    int owner = 0;
    int driverCode = 0;
};
// The truck carrying the badge; all empty or 0 when none does.
BadgeTruck Get_Truck_By_Badge(const QString& badge);

struct TareData {
    DateTime nextTareDate;
    int maxWeight = 0;
    int frequencyDays = 0;
};
// The last valid tare weight of the truck (with its trailer when the trailer number has two or more
// characters), 0 when none; fills the next tare date, the maximum weight and the tare frequency.
int Get_Truck_Tare_Data(const QString& truckNo, const QString& trailerNo, TareData& out);

// The plant row's last daily processing: now when the line is up, else the zero date.
void Update_Last_Daily_Proc(int plant, bool up);

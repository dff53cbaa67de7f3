#pragma once
// The work-plan rows whose day is over: a row of status 100 (the truck left, or its planned day has
// passed) is copied to the history by the plant program and then deleted; a row above 100 (a truck
// taken off the plan, or a planned day already copied to a current row) is deleted without history.

#include "core/types/datetime.h"

#include <QString>
#include <vector>

struct EndedWorkPlanRow {
    int truckId = 0;
    int serial = 0;
    DateTime date;
    int dispatcher = 0;
    int checkinPlant = 0;
    int plant = 0;
    int gpsCode = 0;
    int transporter = 0;
    int driverCode = 0;
    QString driverName;
    DateTime schdStart, schdEnd, start, end;
    int trips = 0;
    double totalQty = 0;
};

// The rows of status 100, by key.
std::vector<EndedWorkPlanRow> Read_Ended_Work_Plan_Rows();
// Deletes the row while its status is still 100; the rows deleted.
int Delete_Ended_Work_Plan_Row(int truckId, int serial);
// Deletes every row above status 100; the rows deleted.
int Delete_Removed_Work_Plan_Rows();

#pragma once
// A dispatcher's own moves of trucks in the work plan (XQ_TRC_WORK_PLAN): a truck entered for the day
// (serial 0) or planned for a day (serial = the day number), a truck leaving, a status set by hand, a
// planned row taken up or removed, and the reads that back them. Every routine is one statement;
// database errors reach the caller, who holds the transaction when several must stand together.

#include "core/types/datetime.h"

#include <QString>
#include <optional>
#include <vector>

// One new row. With `scheduled` the row is planned for `day` (serial = day number, no check-in
// plant, no start); otherwise it is the truck's current row (serial 0).
struct WorkPlanEntry {
    DateTime day; // the plan day (date part is used)
    int truckId = 0;
    int transporter = 0;
    bool scheduled = false;
    int dispatcher = 0;
    int checkinPlant = 0;
    int plant = 0;
    QString driverName; // cut to 25 characters when written
    QString gsmCode;
    int gpsCode = 0; // below 0: both codes are taken from the truck
    int driverCode = 0;
    DateTime schdStart, schdEnd, start;
    int sentStatus = 0; // TWP_XMT_STATUS: the dispatcher who wrote it
};

struct WorkPlanRow {
    int truckId = 0;
    int serial = 0;
    int status = 0;
    DateTime date;
    int dispatcher = 0;
    int plant = 0;
    int checkinPlant = 0;
    int transporter = 0;
    int driverCode = 0;
    QString driverName;
    QString gsmCode;
    int gpsCode = 0;
    DateTime schdStart, schdEnd, start, nextStatusTime;
};

// The serial a row of the day gets: the day number when planned, else 0.
int Work_Plan_Serial(bool scheduled, DateTime day);

void Insert_Work_Plan_Row(const WorkPlanEntry& entry);
// Ends the truck's current row at `end` (status 100); the rows changed.
int Leave_Work_Plan_Row(int truckId, DateTime end, int sentStatus);
// Sets the row's status and the time of its next status; nothing else changes. The rows changed.
int Set_Work_Plan_Status(int truckId, int serial, int status, DateTime nextStatusTime);
// Marks one planned row removed (status 101); the rows changed.
int Remove_Scheduled_Work_Plan_Row(int truckId, int serial, DateTime day, int sentStatus);
// Marks the dispatcher's open planned rows up to and including the day as taken up (status 101), of
// one truck or (truckId 0) of all; the rows changed.
int Close_Scheduled_Work_Plan_Rows(int dispatcher, DateTime day, int truckId, int sentStatus);

// The dispatcher holding the truck on the date, or 0: for a day after today only its planned row of
// that day counts, otherwise its current row too.
int Work_Plan_Holder(int truckId, DateTime date, DateTime today);
std::optional<WorkPlanRow> Read_Work_Plan_Row(int truckId, int serial);
// The dispatcher's open planned rows of the day (of one truck, or all when truckId is 0), by truck.
std::vector<WorkPlanRow> Read_Scheduled_Work_Plan_Rows(int dispatcher, DateTime day, int truckId = 0);

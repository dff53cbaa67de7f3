#pragma once
// The truck status machine. A truck on a trip moves through the chain of value table 3230 (loading,
// leaving, at the site, pouring, washing, returning); each line names the next status, the last
// digit the truck's docket takes, the docket columns that receive event and expected times, and how
// long the status is expected to last. Advance_Truck_Status moves one truck one step and, when it
// reaches the plant again, closes the trip and feeds the observed times to the learned trip times;
// Calc_Truck_Schedule walks the chain for a planned load.
//
// Invariants:
//  - One advance is one transaction: the truck's row and its docket change together or not at all.
//    The truck's row is locked first, so two programs advancing the same truck take turns.
//  - A docket whose status (modulo 1000) changed since it was read is left alone; the truck moves.
//  - Column names from table 3230 reach a statement only when they are columns of XQ_SHIP_DOCK.

#include "core/types/datetime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Value table 3230 and its fields.
inline constexpr int kTruckStatusTable = 3230;

// Returns -1 when the truck has no current trip with an existing docket, or when the step would close
// the trip and mayClose is false; the target itself when the truck is already at or past it (target
// not 0); otherwise the status the truck moved to (after a trip close, the value that ended the
// chain). Target 0 means one step.
int Advance_Truck_Status(int truckId, int targetStatus, int eastWest, int northSouth, DateTime eventTime,
                         bool mayClose);

// What an advance wrote on the truck's docket: the docket's key, its new status and the other columns
// with their values (times as day numbers); written is false when the docket was left alone.
struct DocketStepWrite {
    bool written = false;
    int plant = 0, number = 0;
    int status = 0;
    QList<QPair<QString, QVariant>> columns;
};
// The same, saying what it wrote on the docket, for a caller that holds the docket's row.
int Advance_Truck_Status(int truckId, int targetStatus, int eastWest, int northSouth, DateTime eventTime,
                         bool mayClose, DocketStepWrite& docketWrite);

struct TruckSchedule {
    int secondsToSite = 0;
    int secondsAtSite = 0;
    int secondsBack = 0;
};

// Seconds to the site, at the site and back for a planned load; returns their sum. Quantity 0 means
// the average truck size. Throws std::overflow_error when a sum of seconds overflows.
int Calc_Truck_Schedule(int truckId, int plant, int plantPeriodId, int orderPlant, int orderNumber,
                        int customer, int walkin, int site, int destination, double quantity,
                        DateTime startTime, bool computeAll, TruckSchedule& out);

// One status of the cached chain.
class TSchedule_obj {
public:
    int Status_id = 0;
    int Next_status = 0;
    int time_base_seconds = 0;
    int Time_calc_method = 0;
    QString schedule_shd_fld_name;
    QString expctd_shd_fld_name;
    double period_minutes = 0;
    DateTime start_time;
    DateTime end_time;
};

// The schedule's copy of a status (lines 0 to 9), or nullptr.
const TSchedule_obj* Truck_Schedule_Status(int status);
// Forgets the cached chain; the next schedule reads it again.
void Drop_Truck_Schedule_Cache();

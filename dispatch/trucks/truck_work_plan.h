#pragma once
// The trucks' work plan of a dispatcher's day: the lists' conditions, who holds a truck, entering
// trucks from the truck master or from their planned rows, leaving, handing a truck over to another
// dispatcher, setting its status by hand and removing a planned row. Writes go through the work-plan
// writers; a routine that writes several rows as one step holds its own transaction and returns the
// failures as texts for the caller to show once the transaction is over.

#include "core/dispatch/work_plan_entries.h"
#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The value table of the drivers: the code is the line, the name its description.
inline constexpr int kDriversTable = 3603;

// The numbers of the three table views behind the lists and the plant of a subordinate dispatcher.
struct WorkPlanSetup {
    int workPlanView = 0;
    int scheduledView = 0;
    int availableView = 0;
    int localPlant = 0;
};
WorkPlanSetup Read_Work_Plan_Setup();
// Whether planning trucks for other days is off; a missing setting is written "TRUE" first.
bool Truck_Scheduling_Disabled();

// The condition the work-plan view takes: the dispatcher's planned rows of the day (schedule) or its
// open current rows.
QString Work_Plan_Condition(bool schedule, DateTime day, int dispatcher);
// The condition of the scheduled-trucks view: the dispatcher's planned rows of the day.
QString Scheduled_Trucks_Condition(DateTime day, int dispatcher);
// Puts " AND TRU_STATUS=1 " and the remembered sort clause in place of the statement's own sort
// clause (or after it when it has none); the statement as it is when nothing was remembered.
QString Keep_Truck_Sort(const QString& statement, const QString& rememberedOrderBy);
// The statement's sort clause from "ORDER BY" (any case) to its end; empty when it has none.
QString Order_By_Clause(const QString& statement);

// "Hours" read leniently: only digits, "-" and separators count; empty or unreadable is 99 hours.
double Entry_Hours(const QString& text);
// The hours from one moment to another, rounded half up to the step.
double Hours_Between(DateTime from, DateTime to, double step);

// The failure text of a refused insert.
QString Work_Plan_Insert_Failure(int truckId, DateTime day, int serial);

// The status list of "Chng Stat": its first entry ("Select Status", or "No Options Available" when
// the status chain offers none) and at most three "code=description" entries, each code once.
QStringList Truck_Status_Choices(int status);
// The code of a status entry; nullopt for the first entry or an unreadable one.
std::optional<int> Status_Choice_Code(const QStringList& choices, int index);

// The name a single entry writes: a driver code below 1 keeps the typed name (trimmed), or the
// truck's when nothing was typed; a code of 1 or more takes the driver's name from its table.
QString Entry_Driver_Name(int driverCode, const QString& typed, const QString& truckDriverName);

// The setting of an entry shared by every truck it writes.
struct EntryContext {
    int dispatcher = 0;
    bool isLocal = false; // a subordinate dispatcher: entries take the local plant
    int localPlant = 0;
    bool schedule = false; // write planned rows for the plan day
    DateTime planDay;
    DateTime start;    // entry date and time
    QString hours;     // "Hours" as typed
    int plantPick = 0; // the entry panel's plant, 0 when empty
};

// A truck of the available list.
struct AvailableTruck {
    int id = 0;
    int status = 0; // a line of the truck statuses
    int driverCode = 0;
    QString driverName;
    int owner = 0;
    int defPlant = 0;
    int inWorkPlan = 0; // the dispatcher holding it, 0 for none
};

// The entry panel's fields for a single truck.
struct EntryPanel {
    QString driverCode; // as typed
    QString driverName;
    QString transporter; // as typed
    QString gsmCode;
    QString gpsCode;
    bool defaultMode = false; // "Default": the driver code is not checked (empty is 0)
};

struct EntryResult {
    QStringList failures; // to show once the writes are over
    int written = 0;
};

// A single truck of the available list; a driver code that is not a number, or a truck another
// dispatcher holds, is refused with its message and nothing is written.
EntryResult Enter_Available_Truck(const AvailableTruck& truck, const EntryPanel& panel,
                                  const EntryContext& ctx);
// Every active truck of the list that no dispatcher holds.
EntryResult Enter_All_Available(const std::vector<AvailableTruck>& trucks, const EntryContext& ctx);
// Takes a planned truck into the day: its current row and the closing of its planned rows up to the
// day stand or fall together.
EntryResult Take_Up_Scheduled_Truck(int truckId, const EntryPanel& panel, const EntryContext& ctx);
// Takes every planned truck of the day into the day, each as one step; once all went in, every open
// planned row of the dispatcher up to the day is closed.
EntryResult Take_Up_All_Scheduled(const EntryContext& ctx);

// A transfer of a truck's current row to another dispatcher and plant.
struct TransferRequest {
    int truckId = 0;
    QString targetDispatcher; // as typed
    int targetPlant = 0;
    DateTime leaveAt;
    QString hours;
    DateTime planDay;
    int ownDispatcher = 0;
};
// Ends the truck's current row at the leave time and gives the target a planned row of the plan day,
// both or neither. The failure text, empty when done.
QString Transfer_Truck(const TransferRequest& request);

// Ends the current rows of the trucks at the moment; the failures, one per truck.
QStringList Leave_Trucks(const std::vector<int>& truckIds, DateTime at, int ownDispatcher);

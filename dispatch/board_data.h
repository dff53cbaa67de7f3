#pragma once
// What the dispatch board reads besides its grids: the plants it hands to the order and load request
// forms, the user's due messages, and the background refresh that reopens the board's shadow queries
// off the main thread, and the folders of the supplier stock import that the board prepares.

#include "core/dispatch/dispatchers.h"

#include <QList>
#include <QString>

class TQZRZQQuery;

// The statement of the board's plants: the board's own plant without a master dispatcher; with one,
// every plant of the zone and of each other dispatcher's zone under the same master. Zones compare as
// numbers, so zone 1 is listed beside zone 12, and a zone already listed is not added twice.
QString Board_Plants_Sql(int localPlant, int zone, bool withMaster, const DestinationList& dispatchers);
// Adds one destination per plant row of the statement, keyed by the plant number.
void Load_Board_Plants(const QString& sql, DestinationList& plants);

// The user's messages (and those for everybody) still open whose date has passed.
int Count_Due_Messages(int userId);

// One background refresh: the dispatcher's due orders become active, each shadow query is closed and
// opened again, and the user's due messages are counted. It runs on a worker thread holding one pooled
// connection of its own for the whole run, so it never shares the main thread's connection. A shadow
// that cannot be opened is logged and left closed; the others still open.
struct BoardRefreshJob {
    int dispatcher = 0;
    int userId = 0;
    QList<TQZRZQQuery*> shadows;
    // Results.
    int msgCount = 0;
    bool succeeded = false;
    QString connectionName; // the Qt connection the run used, for the checks of the tests
};
void Run_Board_Refresh(BoardRefreshJob& job);
// Runs the refresh on a thread of its own with the database object in thread-safe mode, and waits for
// it: the board's cycle without the exchange, for measurements and checks.
void Run_Board_Refresh_On_Worker(BoardRefreshJob& job);

// The supplier stock import, kept with the board: its three folders, the files waiting in the import
// folder (counted by the import screen) and that count when the screen was last opened from the board.
struct StockImportState {
    QString importFolder, backupFolder, rejectFolder;
    int Stock_Files_Waiting = 0;
    int Stock_Files_Seen = 0;
};
StockImportState& stockImport();
// Reads the three folders of the settings table's StockImport section into stockImport(), an empty
// one taking the program's folder and "StockImport", "StockBackup" or "StockReject", and creates each
// that is missing. A folder that cannot be made is logged, and the others are still made.
void Resolve_Stock_Folders();

// The day's figures of a plant beside the board's order totals: the quantity of the orders created
// today, and the concrete produced today (dockets of items whose code starts with a number below 10,
// positive quantities, neither void nor void and exported). "Today" is the clock's day.
double Orders_Created_Today(int plant);
double Concrete_Produced_Today(int plant);
// Whether a docket's item counts as concrete in the day's figure: its first two characters read as a
// number below 10.
bool Is_Concrete_Item(const QString& item);

// A column title without its sort mark ("/\" or "\/" and what follows it).
QString Strip_Sort_Mark(const QString& title);

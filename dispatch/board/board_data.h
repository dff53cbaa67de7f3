#pragma once
// What the dispatch board reads besides its grids: the plants it hands to the order and load request
// forms, the user's due messages, and the background refresh that reopens the board's shadow queries
// off the main thread, and the folders of the supplier stock import that the board prepares.

#include "core/dispatch/dispatchers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;
class QThread;
class TQZRZQQuery;

// The statement of the board's plants: the board's own plant without a master dispatcher; with one,
// every plant of the zone and of each other dispatcher's zone under the same master. Zones compare as
// numbers, so zone 1 is listed beside zone 12, and a zone already listed is not added twice.
QString Board_Plants_Sql(int localPlant, int zone, bool withMaster, const DestinationList& dispatchers);
// Adds one destination per plant row of Board_Plants_Sql's statement, keyed by the plant number.
void Load_Board_Plants(const QString& sql, DestinationList& plants);

// The user's messages (and those for everybody) still open whose date has passed.
int Count_Due_Messages(int userId);

// One background refresh: the dispatcher's due orders become active, each shadow query is closed and
// opened again, and the user's due messages are counted. Every statement of the run goes through the
// calling thread's one pooled connection, so it never shares the main thread's connection, and is kept
// prepared on it (the shadows are marked so for later opens too). A shadow
// that cannot be opened is left closed and the others still open. The run shows and logs nothing:
// what failed is kept in `failures`, for the main thread to report once the run has ended.
struct BoardRefreshJob {
    int dispatcher = 0;
    int userId = 0;
    QList<TQZRZQQuery*> shadows;
    // Results.
    int msgCount = 0;
    bool succeeded = false;
    QStringList failures;   // one text per statement that failed, in the order of the run
    QString connectionName; // the Qt connection the run used, for the checks of the tests
};
void Run_Board_Refresh(BoardRefreshJob& job);
// On the thread that takes a run's shadows over (the main thread, after the run): binds each to that
// thread's connection, so no shadow keeps the worker's connection in use.
void Take_Over_Board_Shadows(BoardRefreshJob& job);
// Writes each failure of a run to the error log; on the main thread, after the run.
void Report_Board_Refresh_Failures(const BoardRefreshJob& job);

// The board's refresh worker: one thread, started by the first run and kept until Stop, that holds one
// pooled connection of its own between runs, so a refresh neither starts a thread nor opens a
// connection. It runs one job at a time; the main thread must not touch a job's shadows until the
// run's `done` has been called, and then takes the shadows over. Stop waits for a running job, then the
// thread lets go of its connection itself (closing it once no shadow still holds it) and ends, and is
// joined. A run that failed lets its connection go, and the next run opens a new one.
class BoardRefreshWorker {
public:
    BoardRefreshWorker();
    ~BoardRefreshWorker(); // stops
    BoardRefreshWorker(const BoardRefreshWorker&) = delete;
    BoardRefreshWorker& operator=(const BoardRefreshWorker&) = delete;

    // Hands the job to the worker; `done` is then called once on the thread of `context` through its
    // event loop (not at all when `context` is gone first). False, with nothing started, while a run
    // is going or once the worker has been stopped.
    bool Start(BoardRefreshJob* job, QObject* context, std::function<void()> done);
    // Runs the job on the worker with the database object in thread-safe mode, waits for it without an
    // event loop and takes the shadows over: the board's cycle without the exchange, for measurements
    // and checks.
    bool Run_And_Wait(BoardRefreshJob& job);
    // A job was handed over and its run has not ended yet.
    bool Busy() const;
    // Waits for the end of a run handed over (its `done` stays queued).
    void Wait();
    // Waits for a running job (its `done` is still queued), ends the thread and joins it. Idempotent.
    void Stop();
    // The worker thread (nullptr before the first run and after Stop), for the checks of the tests.
    QThread* Thread() const;
    // Runs made by this worker.
    int Runs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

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

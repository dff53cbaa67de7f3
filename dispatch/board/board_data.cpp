#include "dispatch/board/board_data.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/kept_statements.h"
#include "core/dockets/docket_rows.h"
#include "core/orders/order_rows.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "orders/supply/active_orders.h"

#include <QDir>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QWaitCondition>
#include <utility>

QString Board_Plants_Sql(int localPlant, int zone, bool withMaster, const DestinationList& dispatchers) {
    const RowShape<PlantRow>& plants = Plant_Row_Shape();
    QString sql = QStringLiteral("SELECT ") + plants.columnList(QStringLiteral("P")) +
                  QStringLiteral(" FROM ") + plants.table() +
                  QStringLiteral(" P WHERE P.B_P_IS_COMPANY = 'F' AND ");
    if (!withMaster)
        return sql + QStringLiteral("P.B_P_NUM = ") + QString::number(localPlant) +
               QStringLiteral(" ORDER BY P.B_P_NUM");
    QSet<int> listed{zone};
    sql += QStringLiteral("(P.B_P_ZONE = ") + QString::number(zone);
    for (const auto& entry : dispatchers) {
        if (listed.contains(entry.second.Zone))
            continue;
        listed.insert(entry.second.Zone);
        sql += QStringLiteral(" OR P.B_P_ZONE = ") + QString::number(entry.second.Zone);
    }
    return sql + QStringLiteral(") ORDER BY P.B_P_NUM");
}

void Load_Board_Plants(const QString& sql, DestinationList& plants) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.Open();
    const RowBuilder<PlantRow> builder(Plant_Row_Shape(), q, QStringLiteral("P"));
    for (q.First(); !q.Eof(); q.Next()) {
        const PlantRow row = builder.build();
        TDestination_obj d;
        d.Btt_Plant = row.number;
        d.Dest_description = row.name;
        d.Zone = row.zone;
        plants.append({QString::number(d.Btt_Plant), d});
    }
}

int Count_Due_Messages(int userId) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT COUNT(*) AS N FROM XQ_MESSAGES WHERE (MSG_DESTINATION = :U OR "
                                "MSG_DESTINATION = 0) AND MSG_TO_DO_DATE < :NOW AND MSG_STATUS = 0"));
    Keep_On_Server(q); // asked at every refresh of the board
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    q.ParamByName(QStringLiteral("NOW")).setAsDateTime(Now());
    q.Open();
    return int(q.FieldByName(QStringLiteral("N")).AsInteger());
}

void Run_Board_Refresh(BoardRefreshJob& job) {
    job.succeeded = false;
    job.failures.clear();
    try {
        // Every statement of the run goes through this thread's one pooled connection.
        DbBinding connection(ZQ_DATABASE_OBJECT());
        job.connectionName = connection.database().connectionName();
        Reactivate_Orders(job.dispatcher);
        for (TQZRZQQuery* shadow : job.shadows) {
            // The same texts come back every few seconds on the connection the worker keeps: prepared
            // once there, a refresh neither parses nor plans them again.
            Keep_On_Server(*shadow);
            try {
                shadow->Close();
                shadow->Open();
            } catch (const DbError& e) {
                shadow->Close();
                job.failures << QStringLiteral("Board refresh: a grid could not be read again: ") + e.text();
            }
        }
        job.msgCount = Count_Due_Messages(job.userId);
        job.succeeded = true;
    } catch (const DbError& e) {
        job.failures << QStringLiteral("Board refresh failed: ") + e.text();
    } catch (const std::exception& e) {
        job.failures << QStringLiteral("Board refresh failed: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        job.failures << QStringLiteral("Board refresh failed: unknown error");
    }
}

void Take_Over_Board_Shadows(BoardRefreshJob& job) {
    for (TQZRZQQuery* shadow : job.shadows)
        shadow->setDatabaseNumber(shadow->DatabaseNumber() < 0 ? 0 : shadow->DatabaseNumber());
}

void Report_Board_Refresh_Failures(const BoardRefreshJob& job) {
    for (const QString& failure : job.failures)
        Log_Err(failure, kLogPlainError);
}

namespace {

// A PostgreSQL server process gives the memory of each statement back to the system when the
// statement ends, as long as it has never freed a large block, and takes it again page by page on
// the next: a new connection read the board's grids about half as fast as one that had worked for a
// while. One large value made and dropped once tells the process's allocator to keep such memory, so
// the worker's connection, which lives as long as the board, reads as fast as a seasoned one. Failing
// here costs only that speed: a connection that cannot be opened is reported by the run.
void Prime_Server_Process(const DbBinding& connection) {
    QSqlDatabase db;
    try {
        db = connection.database();
    } catch (const DbError&) {
        return;
    }
    if (Dialect::kindOf(db) != DbKind::PostgreSQL)
        return;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select length(repeat('x', 8000000))")))
        q.finish();
}

} // namespace

struct BoardRefreshWorker::Impl {
    mutable QMutex mutex;
    QWaitCondition wake;  // a job or the stop, for the thread
    QWaitCondition ended; // the end of a run, for the waiting callers
    QThread* thread = nullptr;
    BoardRefreshJob* job = nullptr; // handed over and not taken by the thread yet
    QPointer<QObject> context;
    std::function<void()> done;
    bool busy = false; // from the hand-over to the end of the run
    bool stopping = false;
    int runs = 0;

    void loop() {
        // The thread's own connection, held between runs and closed here, on the thread that opened it.
        DbBinding connection;
        QMutexLocker lock(&mutex);
        for (;;) {
            while (!job && !stopping)
                wake.wait(&mutex);
            if (!job)
                break;
            BoardRefreshJob* current = std::exchange(job, nullptr);
            lock.unlock();
            try {
                if (!connection.isValid()) {
                    connection = DbBinding(ZQ_DATABASE_OBJECT());
                    Prime_Server_Process(connection);
                }
                Run_Board_Refresh(*current);
                // A lost connection is not kept: the next run opens a new one.
                if (!current->succeeded)
                    connection.release();
            } catch (...) {
                current->succeeded = false;
                current->failures << QStringLiteral("Board refresh failed: unknown error");
                connection.release();
            }
            lock.relock();
            // Posted before the run counts as ended, so a caller that stops the worker and then goes
            // away takes the posted call with it.
            if (context && done)
                QMetaObject::invokeMethod(context.data(), std::move(done), Qt::QueuedConnection);
            done = nullptr;
            context = nullptr;
            ++runs;
            busy = false;
            ended.wakeAll();
        }
        lock.unlock();
        connection.release();
    }
};

BoardRefreshWorker::BoardRefreshWorker() : d(std::make_unique<Impl>()) {}

BoardRefreshWorker::~BoardRefreshWorker() {
    Stop();
}

bool BoardRefreshWorker::Start(BoardRefreshJob* job, QObject* context, std::function<void()> done) {
    QMutexLocker lock(&d->mutex);
    if (d->busy || d->stopping || !job)
        return false;
    if (!d->thread) {
        Impl* impl = d.get();
        d->thread = QThread::create([impl] { impl->loop(); });
        d->thread->setObjectName(QStringLiteral("Board refresh"));
        d->thread->start();
    }
    d->job = job;
    d->context = context;
    d->done = std::move(done);
    d->busy = true;
    d->wake.wakeAll();
    return true;
}

bool BoardRefreshWorker::Run_And_Wait(BoardRefreshJob& job) {
    // The database object in thread-safe mode for the run, as the board has it.
    ZQ_DATABASE_OBJECT()->Set_thread_safe();
    const bool started = Start(&job, nullptr, {});
    if (started)
        Wait();
    ZQ_DATABASE_OBJECT()->clear_thread_safe();
    Take_Over_Board_Shadows(job);
    return started;
}

void BoardRefreshWorker::Wait() {
    QMutexLocker lock(&d->mutex);
    while (d->busy)
        d->ended.wait(&d->mutex);
}

bool BoardRefreshWorker::Busy() const {
    QMutexLocker lock(&d->mutex);
    return d->busy;
}

void BoardRefreshWorker::Stop() {
    QThread* thread = nullptr;
    {
        QMutexLocker lock(&d->mutex);
        if (!d->thread)
            return;
        // A job handed over is still run; the thread ends after it.
        d->stopping = true;
        d->wake.wakeAll();
        thread = d->thread;
    }
    thread->wait();
    QMutexLocker lock(&d->mutex);
    delete d->thread;
    d->thread = nullptr;
    d->stopping = false;
}

QThread* BoardRefreshWorker::Thread() const {
    QMutexLocker lock(&d->mutex);
    return d->thread;
}

int BoardRefreshWorker::Runs() const {
    QMutexLocker lock(&d->mutex);
    return d->runs;
}

StockImportState& stockImport() {
    static StockImportState state;
    static const ResetStep reset([] { state = StockImportState(); });
    return state;
}

void Resolve_Stock_Folders() {
    StockImportState& state = stockImport();
    const struct {
        const char* key;
        const char* defaultName;
        QString& folder;
    } folders[] = {{"ImportFolder", "StockImport", state.importFolder},
                   {"BackupFolder", "StockBackup", state.backupFolder},
                   {"RejectFolder", "StockReject", state.rejectFolder}};
    for (const auto& f : folders) {
        QString folder;
        Get_GenInfo(QStringLiteral("StockImport"), QString::fromLatin1(f.key), QString(), folder);
        folder = folder.trimmed();
        if (folder.isEmpty())
            folder = appContext().programDir() + QString::fromLatin1(f.defaultName);
        f.folder = folder;
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            Log_Err(QStringLiteral("Stock import folder cannot be created: ") + folder, kLogPlainError);
    }
}

namespace {

// Today's window of day numbers, [start of today, start of tomorrow).
std::pair<double, double> todayWindow() {
    const double today = Now().datePart().days();
    return {today, today + 1};
}

} // namespace

double Orders_Created_Today(int plant) {
    const auto [from, to] = todayWindow();
    return Sum_Orders_Created_Qnt(plant, DateTime(from), DateTime(to));
}

bool Is_Concrete_Item(const QString& item) {
    bool number = false;
    const int head = item.left(2).trimmed().toInt(&number);
    return number && head < 10;
}

double Concrete_Produced_Today(int plant) {
    const auto [from, to] = todayWindow();
    // The item's test is made here: a code whose head is no number would fail the whole statement.
    double total = 0;
    for (const DocketRow& d : Read_Plant_Dockets_Produced_Between(plant, DateTime(from), DateTime(to)))
        if (Is_Concrete_Item(d.item))
            total += d.qnt;
    return total;
}

QString Strip_Sort_Mark(const QString& title) {
    qsizetype at = title.size();
    for (const QString mark : {QStringLiteral("/\\"), QStringLiteral("\\/")}) {
        const qsizetype i = title.indexOf(mark);
        if (i >= 0)
            at = std::min(at, i);
    }
    return title.left(at);
}

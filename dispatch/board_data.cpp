/*
 * Supplies the dispatch board with its plants, message count, daily totals and stock folders, and
 * runs its periodic refresh. Run_Board_Refresh_On_Worker runs Run_Board_Refresh on a second thread
 * and waits for it; the results come back in the job object both share. The stock folders live in
 * one state for the whole program, reached through stockImport and filled by
 * Resolve_Stock_Folders. The two daily totals take their limits from todayWindow.
 */
#include "dispatch/board_data.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "orders/active_orders.h"

#include <QDir>
#include <QSet>
#include <QThread>

QString Board_Plants_Sql(int localPlant, int zone, bool withMaster, const DestinationList& dispatchers) {
    QString sql = QStringLiteral("SELECT * FROM XQ_BR_PL WHERE B_P_IS_COMPANY = 'F' AND ");
    if (!withMaster)
        return sql + QStringLiteral("B_P_NUM = ") + QString::number(localPlant) +
               QStringLiteral(" ORDER BY B_P_NUM");
    // Starts with the own zone so that it is not added again. Zone 3 with dispatchers in zones 3,
    // 5 and 5 gives (B_P_ZONE = 3 OR B_P_ZONE = 5).
    QSet<int> listed{zone};
    sql += QStringLiteral("(B_P_ZONE = ") + QString::number(zone);
    for (const auto& entry : dispatchers) {
        if (listed.contains(entry.second.Zone))
            continue;
        listed.insert(entry.second.Zone);
        sql += QStringLiteral(" OR B_P_ZONE = ") + QString::number(entry.second.Zone);
    }
    return sql + QStringLiteral(") ORDER BY B_P_NUM");
}

// Appends without clearing, so a caller that loads again must empty the list first or the plants
// appear twice.
void Load_Board_Plants(const QString& sql, DestinationList& plants) {
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        TDestination_obj d;
        d.Btt_Plant = int(q.FieldByName(QStringLiteral("B_P_NUM")).AsInteger());
        d.Dest_description = q.FieldByName(QStringLiteral("B_P_NAME")).AsString();
        d.Zone = int(q.FieldByName(QStringLiteral("B_P_ZONE")).AsInteger());
        plants.append({QString::number(d.Btt_Plant), d});
    }
}

int Count_Due_Messages(int userId) {
    TQZRZQQuery q;
    // Uses the same due and status tests as Due_Messages_Sql but also takes destination 0, so the
    // count can be higher than the number of messages listed.
    q.setSqlText(QStringLiteral("SELECT COUNT(*) AS N FROM XQ_MESSAGES WHERE (MSG_DESTINATION = :U OR "
                                "MSG_DESTINATION = 0) AND MSG_TO_DO_DATE < :NOW AND MSG_STATUS = 0"));
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    q.ParamByName(QStringLiteral("NOW")).setAsDateTime(Now());
    q.Open();
    return int(q.FieldByName(QStringLiteral("N")).AsInteger());
}

void Run_Board_Refresh(BoardRefreshJob& job) {
    // Set to true only as the last step, so an exception on the way leaves it false.
    job.succeeded = false;
    try {
        // Every statement of the run goes through this thread's one pooled connection.
        DbBinding connection(ZQ_DATABASE_OBJECT());
        // Runs before the grids are reopened, so they are read after its work is done.
        Reactivate_Orders(job.dispatcher);
        job.connectionName = connection.database().connectionName();
        for (TQZRZQQuery* shadow : job.shadows) {
            // Caught for each grid: one that fails is closed and logged, the others are still
            // read, and the job can still succeed. Success therefore does not mean that every grid
            // is open.
            try {
                shadow->Close();
                shadow->Open();
            } catch (const DbError& e) {
                shadow->Close();
                Log_Err(QStringLiteral("Board refresh: a grid could not be read again: ") + e.text(),
                        kLogPlainError);
            }
        }
        job.msgCount = Count_Due_Messages(job.userId);
        job.succeeded = true;
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("Board refresh failed: ") + e.text(), kLogPlainError);
    } catch (const std::exception& e) {
        Log_Err(QStringLiteral("Board refresh failed: ") + QString::fromLocal8Bit(e.what()), kLogPlainError);
    }
}

void Run_Board_Refresh_On_Worker(BoardRefreshJob& job) {
    // Set before the worker starts and cleared only after it has ended, so the mark covers the
    // whole run.
    ZQ_DATABASE_OBJECT()->Set_thread_safe();
    QThread* thread = QThread::create([&job] { Run_Board_Refresh(job); });
    thread->start();
    // Blocks the caller until the run ends. The worker holds the job by reference, and Qt does not
    // allow a running QThread to be deleted, so both need this wait.
    thread->wait();
    delete thread;
    ZQ_DATABASE_OBJECT()->clear_thread_safe();
}

StockImportState& stockImport() {
    static StockImportState state;
    // Registered once, on the first call. The reset assigns a fresh value to the same object, so
    // references handed out earlier stay valid and see the cleared state.
    static const ResetStep reset([] { state = StockImportState(); });
    return state;
}

void Resolve_Stock_Folders() {
    StockImportState& state = stockImport();
    // The last member is a reference into the shared state, so assigning to it in the loop stores
    // the folder there.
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
        // A missing or blank setting falls back to a folder under the program's own. The parts are
        // joined as they are, so any separator has to come from programDir().
        if (folder.isEmpty())
            folder = appContext().programDir() + QString::fromLatin1(f.defaultName);
        f.folder = folder;
        // The path is already stored at this point: a folder that cannot be created is logged, and
        // the state still names it.
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            Log_Err(QStringLiteral("Stock import folder cannot be created: ") + folder, kLogPlainError);
    }
}

namespace {

// Today's window of day numbers, [start of today, start of tomorrow).
std::pair<double, double> todayWindow() {
    // The clock is read once, so both limits belong to the same day even when midnight passes
    // during the call.
    const double today = Now().datePart().days();
    return {today, today + 1};
}

} // namespace

double Orders_Created_Today(int plant) {
    const auto [from, to] = todayWindow();
    const auto q =
        Open_Sql(QStringLiteral("select sum(COR_QNT) as TOTAL_QUANTITY from XQ_ORDERS where COR_PLANT "
                                "= :P and COR_CREATE_DATE >= :F and COR_CREATE_DATE < :T"),
                 {{"P", plant}, {"F", from}, {"T", to}});
    return q->Eof() ? 0 : q->Fields(0).AsFloat();
}

bool Is_Concrete_Item(const QString& item) {
    bool number = false;
    // Both of the first two characters count: "07-B" gives 7 and is accepted, "12X" gives 12 and
    // is not, and "7A" is no number and is refused.
    const int head = item.left(2).trimmed().toInt(&number);
    return number && head < 10;
}

double Concrete_Produced_Today(int plant) {
    const auto [from, to] = todayWindow();
    // The item's test is made here: a code whose head is no number would fail the whole statement.
    const auto q =
        Open_Sql(QStringLiteral("select SHD_ITEM, SHD_QNT from XQ_SHIP_DOCK where SHD_PLANT = :P and "
                                "SHD_QNT > 0 and SHD_STATUS <> 999 and SHD_STATUS <> 1999 and "
                                "SHD_END_PROD >= :F and SHD_END_PROD < :T"),
                 {{"P", plant}, {"F", from}, {"T", to}});
    double total = 0;
    for (; !q->Eof(); q->Next())
        if (Is_Concrete_Item(q->Fields(0).AsString()))
            total += q->Fields(1).AsFloat();
    return total;
}

QString Strip_Sort_Mark(const QString& title) {
    // Starts at the full length, so a title without a mark comes back whole. Otherwise the cut is
    // at the earlier mark, and a space before it stays.
    qsizetype at = title.size();
    for (const QString mark : {QStringLiteral("/\\"), QStringLiteral("\\/")}) {
        const qsizetype i = title.indexOf(mark);
        if (i >= 0)
            at = std::min(at, i);
    }
    return title.left(at);
}

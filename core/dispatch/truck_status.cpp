#include "core/dispatch/truck_status.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/trip_times.h"
#include "core/dockets/docket_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/trucks/known_work_plan.h"
#include "core/values/value_readers.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <climits>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kDocketStatusPhase = 10;
constexpr int kDocketExported = 1000;
constexpr int kDocketClosedPhase = 9;
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kMinute = 1.0 / 1440.0;
constexpr int kZeroTripSeconds = 1800;

int statusInt(int status, const char* field) {
    int v = 0;
    Get_Val_Fld_Int(kTruckStatusTable, status, QString::fromLatin1(field), v);
    return v;
}

QString statusStr(int status, const char* field) {
    QString v;
    Get_Val_Fld_Str(kTruckStatusTable, status, QString::fromLatin1(field), v);
    return v.trimmed();
}

bool statusBool(int status, const char* field) {
    bool v = false;
    Get_Val_Fld_Bool(kTruckStatusTable, status, QString::fromLatin1(field), v);
    return v;
}

// --- the docket's real columns, read once per database

QMutex g_columnsMutex;
QHash<QString, QSet<QString>> g_columns; // connection text -> upper-cased column names

// The schedule and the column lists are dropped by the application context's reset.
void registerCachesForReset() {
    static const ResetStep reset([] {
        Drop_Truck_Schedule_Cache();
        QMutexLocker lock(&g_columnsMutex);
        g_columns.clear();
    });
}

QSet<QString> docketColumns() {
    registerCachesForReset();
    TZQ_DATABASE_OBJECT* db = ZQ_DATABASE_OBJECT();
    if (!db)
        return {};
    const QString key = db->QZR_connectionString;
    {
        QMutexLocker lock(&g_columnsMutex);
        const auto it = g_columns.constFind(key);
        if (it != g_columns.constEnd())
            return *it;
    }
    DbBinding binding(db);
    QSet<QString> cols;
    for (const QString& c : Dialect::columnNames(binding.database(), QStringLiteral("XQ_SHIP_DOCK")))
        cols.insert(c.toUpper());
    QMutexLocker lock(&g_columnsMutex);
    g_columns.insert(key, cols);
    return cols;
}

// The docket column a field of a status line names: text longer than 4 characters that is a column of
// XQ_SHIP_DOCK other than its key and status. Anything else names no column; a name that is not such
// a column is reported, since a typo in the table would otherwise silently lose the times.
QString docketColumn(int status, const char* field, const QString& text) {
    const QString name = text.trimmed();
    if (name.size() <= 4)
        return QString();
    const QString upper = name.toUpper();
    static const QSet<QString> reserved{QStringLiteral("SHD_PLANT"), QStringLiteral("SHD_NUMBER"),
                                        QStringLiteral("SHD_STATUS")};
    if (!Dialect::isIdentifier(name) || reserved.contains(upper) || !docketColumns().contains(upper)) {
        Tables_Error(QStringLiteral("Not a docket column > ") + QString::fromLatin1(field) +
                     QLatin1Char('*') + name + QStringLiteral(" , Tbl : ") +
                     QString::number(kTruckStatusTable) + QStringLiteral(" , Rec : ") +
                     QString::number(status));
        return QString();
    }
    return upper;
}

int orZero(int seconds) {
    return seconds < 0 ? 0 : seconds;
}

// What a trip close leaves for the learning, which runs after the close has committed.
struct ClosedTrip {
    bool closed = false;
    int docketPlant = 0, docketNumber = 0;
    int physPlant = 0, truckPlant = 0;
    TripKey key;
    double leavePlant = 0, arrive = 0, leaveSite = 0, returned = 0;
};

// The truck's current row with its docket.
struct TruckRow {
    int physPlant = 0, docketStatus = 0, current = 0, truckPlant = 0;
    double qty = 0;
    int docketPlant = 0, docketNumber = 0, orderPlant = 0, orderNumber = 0;
    double nextTime = 0, lastReturn = 0;

    // The inputs of a step's plan.
    bool samePlan(const TruckRow& o) const {
        return physPlant == o.physPlant && current == o.current && qty == o.qty &&
               docketPlant == o.docketPlant && docketNumber == o.docketNumber && orderPlant == o.orderPlant &&
               orderNumber == o.orderNumber;
    }
};

// Every mark in an advance's own statements is compared with or assigned to a column, so they are kept
// prepared on a server too, as the board advances trucks all day. Only those statements: the status
// table and time model called between them run as they always do.
bool readTruckRow(int truckId, TruckRow& row) {
    auto q = Open_Kept_Sql(
        QStringLiteral("select SHD_PHIS_PLANT, SHD_STATUS, TWP_STATUS, TWP_PLANT, TWP_SD_QTY, TWP_SD_PLANT,"
                       " TWP_SD_NUMBER, TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER, TWP_NEXT_STATUS_TIME,"
                       " TWP_LAST_RETURN from XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK"
                       " where SHD_PLANT = TWP_SD_PLANT and SHD_NUMBER = TWP_SD_NUMBER"
                       " and TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
        {{"T", truckId}});
    if (q->Eof())
        return false;
    auto i = [&](const char* f) { return int(q->FieldByName(QString::fromLatin1(f)).AsInteger()); };
    auto r = [&](const char* f) { return q->FieldByName(QString::fromLatin1(f)).AsFloat(); };
    row.physPlant = i("SHD_PHIS_PLANT");
    row.docketStatus = i("SHD_STATUS");
    row.current = i("TWP_STATUS");
    row.truckPlant = i("TWP_PLANT");
    row.qty = r("TWP_SD_QTY");
    row.docketPlant = i("TWP_SD_PLANT");
    row.docketNumber = i("TWP_SD_NUMBER");
    row.orderPlant = i("TWP_SD_ORDER_PLANT");
    row.orderNumber = i("TWP_SD_ORDER_NUMBER");
    row.nextTime = r("TWP_NEXT_STATUS_TIME");
    row.lastReturn = r("TWP_LAST_RETURN");
    return true;
}

// What one step from the truck's status does, worked out from the status table and the time model.
struct StepPlan {
    int next = 0;
    bool closing = false;
    QString eventColumn;
    int docketPhase = 0;
    QString expectedColumn, nsColumn, ewColumn;
    double expected = 0;
};

StepPlan planStep(int truckId, const TruckRow& row, DateTime eventTime) {
    // The trip times below take the truck's order from the row just read.
    const Known_Work_Plan_Docket known(truckId, row.orderPlant, row.orderNumber, row.docketPlant,
                                       row.docketNumber);
    StepPlan p;
    p.next = statusInt(row.current, "NEXT_STATUS");
    p.eventColumn = docketColumn(row.current, "UPDATE_FIELDS", statusStr(row.current, "UPDATE_FIELDS"));
    p.closing = p.next < 1 || statusBool(p.next, "RETURNED_TO_PLANT");
    if (p.closing)
        return p;
    p.docketPhase = statusInt(p.next, "SHIP_DOCK_STATUS");
    const int baseSeconds = statusInt(p.next, "EXPECTED_TIME_TO_END");
    int method = statusInt(p.next, "EXPECTED_TIME_CALC_METHOD");
    p.expectedColumn =
        docketColumn(p.next, "UPDATE_EXPCTD_FIELDS", statusStr(p.next, "UPDATE_EXPCTD_FIELDS"));
    p.nsColumn = docketColumn(p.next, "LOCATION_NS_FN", statusStr(p.next, "LOCATION_NS_FN"));
    p.ewColumn = docketColumn(p.next, "LOCATION_EW_FN", statusStr(p.next, "LOCATION_EW_FN"));

    double expected = eventTime.days() + baseSeconds * kSecond;
    while (method > 0) {
        const int digit = method % 10;
        method /= 10;
        switch (digit) {
        case 1:
            expected += orZero(Get_Production_Time(truckId, 0, 0, row.qty)) * kSecond;
            break;
        case 2:
            expected += orZero(Get_Load_Time(truckId, 0, 0, row.qty)) * kSecond;
            break;
        case 3:
            expected += orZero(Get_Clean_Time(truckId, row.physPlant)) * kSecond;
            break;
        case 4:
        case 7:
            expected += Get_Truck_Trip_Time(truckId, row.physPlant, 0, row.orderPlant, row.orderNumber,
                                            TripKey(), DateTime(expected), digit == 7) *
                        kMinute;
            break;
        case 5:
            expected += orZero(Get_Pouring_Time(truckId, row.orderPlant, row.orderNumber, row.qty)) * kSecond;
            break;
        case 6:
            expected +=
                orZero(Get_Washout_Time(truckId, row.orderPlant, row.orderNumber, TripKey())) * kSecond;
            break;
        default:
            break;
        }
    }
    p.expected = expected;
    return p;
}

// The guard of a work-plan update written from a row read before its transaction: the inputs of the
// step as read, so a truck another program moved or reassigned in between is left alone.
const QString kPlanGuard =
    QStringLiteral(" and coalesce(TWP_STATUS, 0) = :G_CUR and coalesce(TWP_SD_PLANT, 0) = :G_DP"
                   " and coalesce(TWP_SD_NUMBER, 0) = :G_DN and coalesce(TWP_SD_ORDER_PLANT, 0) = :G_OP"
                   " and coalesce(TWP_SD_ORDER_NUMBER, 0) = :G_ON and coalesce(TWP_SD_QTY, 0) = :G_Q"
                   " and coalesce(TWP_NEXT_STATUS_TIME, 0) = :G_X and coalesce(TWP_LAST_RETURN, 0) = :G_L");

// Runs a work-plan update, with the guard when `guarded`; false when the guard kept it from the row.
bool updatePlan(const QString& sets, const QList<QPair<QString, QVariant>>& values, int truckId,
                const TruckRow& row, bool guarded) {
    TQZRZQQuery u;
    u.setDatabaseNumber(0);
    u.setSqlText(QStringLiteral("update XQ_TRC_WORK_PLAN set ") + sets +
                 QStringLiteral(" where TWP_TRUCK_ID = :T and TWP_SERIAL = 0") +
                 (guarded ? kPlanGuard : QString()));
    Keep_On_Server(u);
    for (const auto& [name, value] : values)
        u.ParamByName(name).setValue(value);
    u.ParamByName(QStringLiteral("T")).setAsInteger(truckId);
    if (guarded) {
        u.ParamByName(QStringLiteral("G_CUR")).setAsInteger(row.current);
        u.ParamByName(QStringLiteral("G_DP")).setAsInteger(row.docketPlant);
        u.ParamByName(QStringLiteral("G_DN")).setAsInteger(row.docketNumber);
        u.ParamByName(QStringLiteral("G_OP")).setAsInteger(row.orderPlant);
        u.ParamByName(QStringLiteral("G_ON")).setAsInteger(row.orderNumber);
        u.ParamByName(QStringLiteral("G_Q")).setAsFloat(row.qty);
        u.ParamByName(QStringLiteral("G_X")).setAsFloat(row.nextTime);
        u.ParamByName(QStringLiteral("G_L")).setAsFloat(row.lastReturn);
    }
    return u.ExecSQL() > 0 || !guarded;
}

// Writes one planned step of the truck whose row was read as `row`, inside the caller's transaction.
// With `guarded` the row was read before the transaction: false when it changed since, and then
// nothing was written.
bool writeStep(int truckId, const TruckRow& row, const StepPlan& plan, int eastWest, int northSouth,
               DateTime eventTime, bool guarded, ClosedTrip& closed, DocketStepWrite& docketWrite) {
    const int guard = row.docketStatus % kDocketExported;

    if (plan.closing) {
        if (!updatePlan(QStringLiteral("TWP_STATUS = 0, TWP_OUT_OF_PLANT = 'F', TWP_NEXT_STATUS_TIME = :E,"
                                       " TWP_LAST_RETURN = :E, TWP_SD_PLANT = 0, TWP_SD_NUMBER = 0,"
                                       " TWP_SD_ORDER_PLANT = 0, TWP_SD_ORDER_NUMBER = 0"),
                        {{QStringLiteral("E"), eventTime.days()}}, truckId, row, guarded))
            return false;
        // The export mark goes, so the docket is sent again with its return.
        const int closedStatus = guard - row.docketStatus % kDocketStatusPhase + kDocketClosedPhase;
        const SqlRow returned{{QStringLiteral("SHD_RET_PLANT_NUM"), row.truckPlant},
                              {QStringLiteral("SHD_RET_TO_PLANT"), eventTime.days()}};
        if (Write_Docket_Truck_Step(row.docketPlant, row.docketNumber, guard, closedStatus, returned) > 0)
            docketWrite = {true, row.docketPlant, row.docketNumber, closedStatus, returned};
        auto d =
            Open_Sql(QStringLiteral(
                         "select SHD_WALKIN_CUST_BR, SHD_CUST_CODE, SHD_SITE, SHD_DEST_NUM, SHD_LEAVE_PLANT,"
                         " SHD_ARRIVE, SHD_LEAVE_SITE, SHD_RET_TO_PLANT from XQ_SHIP_DOCK"
                         " where SHD_PLANT = :P and SHD_NUMBER = :N"),
                     {{"P", row.docketPlant}, {"N", row.docketNumber}});
        closed.closed = true;
        closed.docketPlant = row.docketPlant;
        closed.docketNumber = row.docketNumber;
        closed.physPlant = row.physPlant;
        closed.truckPlant = row.truckPlant;
        if (!d->Eof()) {
            auto di = [&](const char* f) { return int(d->FieldByName(QString::fromLatin1(f)).AsInteger()); };
            auto dr = [&](const char* f) { return d->FieldByName(QString::fromLatin1(f)).AsFloat(); };
            closed.key =
                TripKey{di("SHD_WALKIN_CUST_BR"), di("SHD_CUST_CODE"), di("SHD_SITE"), di("SHD_DEST_NUM")};
            closed.leavePlant = dr("SHD_LEAVE_PLANT");
            closed.arrive = dr("SHD_ARRIVE");
            closed.leaveSite = dr("SHD_LEAVE_SITE");
            closed.returned = dr("SHD_RET_TO_PLANT");
        }
        return true;
    }

    // The expected return moves by the truck's delay against plan, except on the step that starts
    // the trip, and only when both times were ever set (a zero time would move it by a century).
    const bool moveReturn =
        row.current != Dispatch_Settings().truckStatusOnNewTicket && row.nextTime > 0 && row.lastReturn > 0;
    const bool written =
        moveReturn
            ? updatePlan(QStringLiteral("TWP_NEXT_STATUS_TIME = :X, TWP_LAST_RETURN = :LR, TWP_STATUS = :S"),
                         {{QStringLiteral("X"), plan.expected},
                          {QStringLiteral("LR"), row.lastReturn + (eventTime.days() - row.nextTime)},
                          {QStringLiteral("S"), plan.next}},
                         truckId, row, guarded)
            : updatePlan(QStringLiteral("TWP_NEXT_STATUS_TIME = :X, TWP_STATUS = :S"),
                         {{QStringLiteral("X"), plan.expected}, {QStringLiteral("S"), plan.next}}, truckId,
                         row, guarded);
    if (!written)
        return false;

    // Later assignments of one column win, as one statement may not set a column twice.
    std::map<QString, QVariant> sets;
    if (!plan.eventColumn.isEmpty())
        sets[plan.eventColumn] = eventTime.days();
    if (!plan.nsColumn.isEmpty())
        sets[plan.nsColumn] = northSouth;
    if (!plan.ewColumn.isEmpty())
        sets[plan.ewColumn] = eastWest;
    if (!plan.expectedColumn.isEmpty())
        sets[plan.expectedColumn] = plan.expected;
    SqlRow columns;
    for (const auto& [column, value] : sets)
        columns.append({column, value});
    const int status = row.docketStatus - row.docketStatus % kDocketStatusPhase + plan.docketPhase;
    if (Write_Docket_Truck_Step(row.docketPlant, row.docketNumber, guard, status, columns) > 0)
        docketWrite = {true, row.docketPlant, row.docketNumber, status, columns};
    return true;
}

// The step is planned before the transaction (the status table and time model may report through a
// message box, which must not wait with the truck's row locked) and written guarded by the row it was
// planned from, which locks the row: one read of the truck per advance. Only when another program
// moved the truck in between is the row locked, read again and, when its inputs changed, planned again.
int advanceOnce(int truckId, int target, int eastWest, int northSouth, DateTime eventTime, bool mayClose,
                ClosedTrip& closed, DocketStepWrite& docketWrite) {
    closed = ClosedTrip();
    docketWrite = DocketStepWrite();
    TruckRow before;
    if (!readTruckRow(truckId, before))
        return -1;
    if (target != 0 && before.current >= target)
        return target;
    StepPlan plan = planStep(truckId, before, eventTime);
    if (plan.closing && !mayClose)
        return -1;
    {
        DbTransaction tx;
        if (writeStep(truckId, before, plan, eastWest, northSouth, eventTime, true, closed, docketWrite)) {
            tx.commit();
            return plan.next;
        }
    }

    DbTransaction tx;
    // Lock the truck's row first: a second program advancing the same truck waits here and then reads
    // what this one wrote.
    Exec_Kept_Sql(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_STATUS = TWP_STATUS where TWP_TRUCK_ID = :T"
                                 " and TWP_SERIAL = 0"),
                  {{"T", truckId}});
    TruckRow row;
    if (!readTruckRow(truckId, row))
        return -1;
    if (target != 0 && row.current >= target)
        return target;
    if (!row.samePlan(before))
        plan = planStep(truckId, row, eventTime);
    if (plan.closing && !mayClose)
        return -1;
    writeStep(truckId, row, plan, eastWest, northSouth, eventTime, false, closed, docketWrite);
    tx.commit();
    return plan.next;
}

// Whole minutes between two moments; none when either is missing or they run backwards, as a trip
// closed without its times must not teach a negative trip.
bool tripMinutes(double from, double to, int& minutes) {
    if (from <= 0 || to <= 0 || to < from)
        return false;
    // Whole milliseconds first: a 31-minute trip between two day numbers is 30.99999 minutes.
    minutes = int(qint64(std::llround((to - from) * 86400000.0)) / 60000);
    return true;
}

void learnClosedTrip(const ClosedTrip& t) {
    const QString docket =
        QString::number(t.docketPlant) + QLatin1Char('/') + QString::number(t.docketNumber);
    int minutes = 0;
    const int tripFrame = Dm_additions()->get_time_frame_for_plant(t.physPlant, DateTime(t.leavePlant));
    if (tripFrame >= 0) {
        if (tripMinutes(t.leavePlant, t.arrive, minutes))
            Learn_Trip_Time(t.physPlant, t.key, tripFrame, minutes);
        else
            Write_Log(QStringLiteral("Trip time not learned, docket ") + docket +
                      QStringLiteral(" lacks its leave or arrival time"));
    }
    const int returnFrame = Dm_additions()->get_time_frame_for_plant(t.truckPlant, DateTime(t.leaveSite));
    if (returnFrame >= 0) {
        if (tripMinutes(t.leaveSite, t.returned, minutes))
            Learn_Return_Time(t.truckPlant, t.key, returnFrame, minutes);
        else
            Write_Log(QStringLiteral("Return time not learned, docket ") + docket +
                      QStringLiteral(" lacks its leave-site or return time"));
    }
}

// --- the schedule cache

QMutex g_scheduleMutex;
bool g_scheduleBuilt = false;
// The dispatch settings' generation the schedule was built under: loading the settings again means
// the status table may have changed.
quint64 g_scheduleGeneration = 0;
std::map<int, TSchedule_obj> g_schedule;

void buildSchedule() {
    registerCachesForReset();
    if (g_scheduleBuilt && g_scheduleGeneration == Dispatch_Settings_Generation())
        return;
    std::vector<int> lines;
    auto q = Open_Sql(
        QStringLiteral("select LINEID from XQVALUES where TABLEID = :T and LINEID >= 0 and LINEID < 10"
                       " order by LINEID"),
        {{"T", kTruckStatusTable}});
    for (q->First(); !q->Eof(); q->Next())
        lines.push_back(int(q->Fields(0).AsInteger()));
    std::map<int, TSchedule_obj> schedule;
    for (int line : lines) {
        TSchedule_obj o;
        o.Status_id = line;
        o.Next_status = statusInt(line, "NEXT_STATUS");
        o.time_base_seconds = statusInt(line, "EXPECTED_TIME_TO_END");
        o.Time_calc_method = statusInt(line, "EXPECTED_TIME_CALC_METHOD");
        o.schedule_shd_fld_name = statusStr(line, "UPDATE_SCHDLD_FIELDS");
        o.expctd_shd_fld_name = statusStr(line, "UPDATE_EXPCTD_FIELDS");
        schedule[line] = o;
    }
    g_schedule = std::move(schedule);
    g_scheduleBuilt = true;
    g_scheduleGeneration = Dispatch_Settings_Generation();
}

void addChecked(qint64& sum, qint64 seconds) {
    sum += seconds;
    if (sum > INT_MAX || sum < INT_MIN)
        throw std::overflow_error("Integer overflow");
}

} // namespace

int Advance_Truck_Status(int truckId, int targetStatus, int eastWest, int northSouth, DateTime eventTime,
                         bool mayClose) {
    DocketStepWrite docketWrite;
    return Advance_Truck_Status(truckId, targetStatus, eastWest, northSouth, eventTime, mayClose,
                                docketWrite);
}

int Advance_Truck_Status(int truckId, int targetStatus, int eastWest, int northSouth, DateTime eventTime,
                         bool mayClose, DocketStepWrite& docketWrite) {
    const DateTime now = Now();
    if (eventTime.days() < now.days() - 1)
        eventTime = now;
    ClosedTrip closed;
    int result = -1;
    Retry_On_Busy([&] {
        result = advanceOnce(truckId, targetStatus, eastWest, northSouth, eventTime, mayClose, closed,
                             docketWrite);
    });
    if (closed.closed)
        learnClosedTrip(closed);
    return result;
}

int Calc_Truck_Schedule(int truckId, int plant, int plantPeriodId, int orderPlant, int orderNumber,
                        int customer, int walkin, int site, int destination, double quantity,
                        DateTime startTime, bool computeAll, TruckSchedule& out) {
    out = TruckSchedule();
    QMutexLocker lock(&g_scheduleMutex);
    buildSchedule();
    const double qty = quantity != 0 ? quantity : Dispatch_Settings().avarageTruckSize;
    TripKey key;
    if (!Resolve_Trip_Key(truckId, orderPlant, orderNumber, TripKey{walkin, customer, site, destination},
                          key))
        return 0;

    const int newTicket = Dispatch_Settings().truckStatusOnNewTicket;
    qint64 toSite = 0, atSite = 0, back = 0;
    double running = startTime.days();
    QSet<int> visited;
    int status = 0;
    for (;;) {
        const auto it = g_schedule.find(status);
        if (it == g_schedule.end())
            break;
        if (visited.contains(status)) {
            Tables_Error(QStringLiteral("Truck status chain loops at status ") + QString::number(status) +
                         QStringLiteral(" , Tbl : ") + QString::number(kTruckStatusTable));
            break;
        }
        visited.insert(status);
        TSchedule_obj& o = it->second;
        o.start_time = DateTime(running);
        if (o.Status_id > newTicket || computeAll) {
            int method = o.Time_calc_method;
            while (method > 0) {
                const int digit = method % 10;
                method /= 10;
                qint64 seconds = 0;
                switch (digit) {
                case 1:
                    seconds = Get_Production_Time(truckId, plant, 0, qty);
                    addChecked(toSite, seconds);
                    break;
                case 2:
                    seconds = Get_Load_Time(truckId, plant, 0, qty);
                    addChecked(toSite, seconds);
                    break;
                case 3:
                    seconds = Get_Clean_Time(truckId, plant);
                    addChecked(toSite, seconds);
                    break;
                case 4:
                case 7: {
                    const int minutes = Get_Truck_Trip_Time(truckId, plant, plantPeriodId, orderPlant,
                                                            orderNumber, key, DateTime(running), digit == 7);
                    seconds = minutes == 0 ? kZeroTripSeconds : qint64(minutes) * 60;
                    addChecked(digit == 4 ? toSite : back, seconds);
                    break;
                }
                case 5:
                    seconds = Get_Pouring_Time(truckId, orderPlant, orderNumber, qty);
                    addChecked(atSite, seconds);
                    break;
                case 6:
                    seconds = Get_Washout_Time(truckId, orderPlant, orderNumber, key);
                    addChecked(atSite, seconds);
                    break;
                default:
                    break;
                }
                running += double(seconds) * kSecond;
            }
        }
        o.end_time = DateTime(running);
        status = o.Next_status;
        if (status == 0)
            break;
    }
    out.secondsToSite = int(toSite);
    out.secondsAtSite = int(atSite);
    out.secondsBack = int(back);
    qint64 total = 0;
    addChecked(total, toSite);
    addChecked(total, atSite);
    addChecked(total, back);
    return int(total);
}

const TSchedule_obj* Truck_Schedule_Status(int status) {
    QMutexLocker lock(&g_scheduleMutex);
    const auto it = g_schedule.find(status);
    return it == g_schedule.end() ? nullptr : &it->second;
}

void Drop_Truck_Schedule_Cache() {
    QMutexLocker lock(&g_scheduleMutex);
    g_schedule.clear();
    g_scheduleBuilt = false;
}

/*
 * Enters trucks into a dispatcher's work plan, transfers them to another dispatcher, lets them
 * leave, and builds the SQL conditions and status choices around that. Current rows have serial 0,
 * planned rows the number of their day. The entry functions start from entryOf and add values from
 * the truck or planned row, the panel and the EntryContext; taking up a planned truck writes a
 * current row and closes the planned one. A refused insert is logged and comes back as a failure
 * text, so a batch goes on with its next truck.
 */
#include "dispatch/trucks/truck_work_plan.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/dispatch/dispatchers.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <QRegularExpression>
#include <QSet>

namespace {
constexpr int kTruckStatusChain = 3230;
constexpr int kTruckStatuses = 3602;
// Used when the hours text is not a number; 99 hours put the end of the shift 4 days and 3 hours
// after its start.
constexpr double kDefaultHours = 99;

std::optional<int> toInt(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The time is dropped first because printing without decimals rounds: 45000.75 would become 45001,
// the next day, instead of 45000.
QString sqlDay(DateTime day) {
    return QString::number(day.datePart().days(), 'f', 0);
}

QString driverNameOf(int code) {
    QString name;
    const ValueErrMsgModeScope logOnly(1);
    Get_Val_Desc(kDriversTable, code, name);
    return name;
}

bool truckStatusActive(int status) {
    bool active = false;
    const ValueErrMsgModeScope logOnly(1);
    return Get_Val_Fld_Bool(kTruckStatuses, status, QStringLiteral("ACTIVE"), active) && active;
}

// The plant of a truck entered with others: a subordinate dispatcher's own plant; else the panel's
// plant for a truck with a plant of its own, or that plant; a truck without one takes the local plant.
int groupEntryPlant(int truckPlant, const EntryContext& ctx) {
    // With isLocal false and local plant 1, a truck of plant 7 gets 3 when the panel has plant 3
    // and 7 when the panel has 0, while a truck without a plant gets 1 even if the panel has 3.
    if (ctx.isLocal)
        return ctx.localPlant;
    if (truckPlant != 0)
        return ctx.plantPick >= 1 ? ctx.plantPick : truckPlant;
    return ctx.localPlant;
}

DateTime shiftEnd(const EntryContext& ctx) {
    return ctx.start.addDays(Entry_Hours(ctx.hours) / 24.0);
}

// Inserts the row; a refusal becomes the failure text (and the log line).
bool insertRow(const WorkPlanEntry& e, QStringList& failures) {
    try {
        Insert_Work_Plan_Row(e);
        return true;
    } catch (const DbError& err) {
        const QString text = Work_Plan_Insert_Failure(e.truckId, e.day, Work_Plan_Serial(e.scheduled, e.day));
        Write_Log(QStringLiteral("Work plan: ") + text + QStringLiteral(": ") +
                  QString::fromUtf8(err.what()));
        failures << text;
        return false;
    }
}

// Fills what the entries share; plant, driver and transporter are left to the caller. A caller
// that takes up a planned row must replace schdStart and schdEnd afterwards, or the planned shift
// is lost.
WorkPlanEntry entryOf(int truckId, const EntryContext& ctx) {
    WorkPlanEntry e;
    e.day = ctx.planDay;
    e.truckId = truckId;
    e.dispatcher = ctx.dispatcher;
    e.sentStatus = ctx.dispatcher;
    e.start = e.schdStart = ctx.start;
    e.schdEnd = shiftEnd(ctx);
    return e;
}
} // namespace

WorkPlanSetup Read_Work_Plan_Setup() {
    WorkPlanSetup s;
    s.workPlanView = ini::concrete::wPlanTbl();
    // Without a setting of its own the scheduled view uses the work plan's, so workPlanView has to
    // be read first.
    s.scheduledView = ini::concrete::scheduledTrucksTbl.valueOr(s.workPlanView);
    s.availableView = ini::concrete::trucksTbl();
    s.localPlant = ini::concrete::plant();
    return s;
}

// Asking also writes: an installation without the setting gets TRUE stored, so scheduling is
// disabled there until the setting is changed.
bool Truck_Scheduling_Disabled() {
    if (!ini::general::disableTruckScheduling.isSet())
        ini::general::disableTruckScheduling.store(QStringLiteral("TRUE"));
    return ini::general::disableTruckScheduling();
}

QString Work_Plan_Condition(bool schedule, DateTime day, int dispatcher) {
    if (schedule)
        return Scheduled_Trucks_Condition(day, dispatcher);
    return QStringLiteral(" TWP_STATUS < 100 and TWP_DISPATCHER=") + QString::number(dispatcher) +
           QStringLiteral(" AND TWP_SERIAL = 0");
}

// The text has no WHERE of its own. The date test runs from the day's midnight up to but not
// including the next, so it also matches rows that carry a time of day: day 45000 covers 45000 up
// to 45001.
QString Scheduled_Trucks_Condition(DateTime day, int dispatcher) {
    const DateTime d = day.datePart();
    return QStringLiteral(" TWP_STATUS < 100 and TWP_DATE>=") + sqlDay(d) + QStringLiteral(" And TWP_DATE<") +
           sqlDay(d.addDays(1)) + QStringLiteral(" AND TWP_DISPATCHER=") + QString::number(dispatcher) +
           QStringLiteral(" AND TWP_SERIAL = ") + QString::number(d.dayNumber());
}

QString Order_By_Clause(const QString& statement) {
    const int at = statement.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : statement.mid(at);
}

// What follows from ORDER BY on is replaced: WHERE A=1 ORDER BY B with a remembered ORDER BY C
// becomes WHERE A=1 AND TRU_STATUS=1 ORDER BY C. The added text starts with AND, so the statement
// must already have a WHERE. Without a remembered sort the status condition is not added either.
QString Keep_Truck_Sort(const QString& statement, const QString& rememberedOrderBy) {
    if (rememberedOrderBy.isEmpty())
        return statement;
    const QString tail = QStringLiteral(" AND TRU_STATUS=1 ") + rememberedOrderBy;
    const int at = statement.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    return at < 0 ? statement + tail : statement.left(at) + tail;
}

double Entry_Hours(const QString& text) {
    return Str_To_Float_Def(text, kDefaultHours);
}

// From 06:00 to 14:30 is 8.5 hours before rounding to step; the result is negative when the end
// lies before the start.
double Hours_Between(DateTime from, DateTime to, double step) {
    const double hours = (to.days() - from.days()) * 24.0;
    return Round_By(QStringLiteral("R"), hours, step);
}

QString Work_Plan_Insert_Failure(int truckId, DateTime day, int serial) {
    return QStringLiteral("truck:") + QString::number(truckId) + QStringLiteral(" Date : ") +
           Format_Short_Date(day.toDate()) + QStringLiteral("serial:") + QString::number(serial);
}

// Entry 0 is a heading, followed by code=description entries in field order. A missing, negative
// or repeated code is skipped, while code 0 is a real choice. Status_Choice_Code depends on this
// form: it refuses index 0 and reads the number before the equals sign.
QStringList Truck_Status_Choices(int status) {
    QStringList choices{Translate_Word(QStringLiteral("Select Status"))};
    QSet<int> seen;
    const ValueErrMsgModeScope logOnly(1);
    for (const char* field : {"NEXT_STATUS_1", "NEXT_STATUS_2", "NEXT_STATUS_3"}) {
        int code = -1;
        if (!Get_Val_Fld_Int(kTruckStatusChain, status, QLatin1String(field), code) || code < 0 ||
            seen.contains(code))
            continue;
        seen.insert(code);
        QString description;
        Get_Val_Desc(kTruckStatusChain, code, description);
        choices << QString::number(code) + QLatin1Char('=') + description;
    }
    if (choices.size() == 1)
        choices[0] = Translate_Word(QStringLiteral("No Options Available"));
    return choices;
}

std::optional<int> Status_Choice_Code(const QStringList& choices, int index) {
    if (index <= 0 || index >= choices.size())
        return std::nullopt;
    const std::optional<int> code = toInt(choices[index].section(QLatin1Char('='), 0, 0));
    return code && *code >= 0 ? code : std::nullopt;
}

QString Entry_Driver_Name(int driverCode, const QString& typed, const QString& truckDriverName) {
    if (driverCode >= 1)
        return driverNameOf(driverCode);
    const QString name = typed.trimmed();
    return name.isEmpty() ? truckDriverName : name;
}

// Outside default mode the entry is refused before anything is written when the driver code is not
// a number or the truck is already in a work plan. In default mode an unreadable code becomes 0,
// so Entry_Driver_Name uses the typed name or the truck's.
EntryResult Enter_Available_Truck(const AvailableTruck& truck, const EntryPanel& panel,
                                  const EntryContext& ctx) {
    EntryResult r;
    int driverCode = 0;
    if (!panel.defaultMode) {
        const std::optional<int> code = toInt(panel.driverCode);
        if (!code) {
            r.failures << Translate_Word(QStringLiteral("Invalid driver code"));
            return r;
        }
        driverCode = *code;
        if (truck.inWorkPlan != 0) {
            r.failures << Translate_Word(QStringLiteral("The Truck is Used by Dispatcher # ")) +
                              QString::number(truck.inWorkPlan);
            return r;
        }
    } else {
        driverCode = toInt(panel.driverCode).value_or(0);
    }
    WorkPlanEntry e = entryOf(truck.id, ctx);
    e.driverCode = driverCode;
    e.driverName = Entry_Driver_Name(driverCode, panel.driverName, truck.driverName);
    e.transporter = toInt(panel.transporter).value_or(truck.owner);
    e.scheduled = ctx.schedule;
    e.plant = e.checkinPlant = ctx.plantPick;
    e.gsmCode = panel.gsmCode.trimmed().isEmpty() ? QStringLiteral("0") : panel.gsmCode.trimmed();
    e.gpsCode = toInt(panel.gpsCode).value_or(0);
    r.written += insertRow(e, r.failures) ? 1 : 0;
    return r;
}

// Rows are inserted one by one without a shared transaction, so a refused truck adds its text to
// failures while those before and after it stay entered.
EntryResult Enter_All_Available(const std::vector<AvailableTruck>& trucks, const EntryContext& ctx) {
    EntryResult r;
    for (const AvailableTruck& truck : trucks) {
        if (truck.inWorkPlan != 0 || !truckStatusActive(truck.status))
            continue;
        WorkPlanEntry e = entryOf(truck.id, ctx);
        e.driverCode = truck.driverCode;
        e.driverName = truck.driverCode < 1 ? truck.driverName : driverNameOf(truck.driverCode);
        e.transporter = truck.owner;
        e.scheduled = ctx.schedule;
        e.plant = e.checkinPlant = groupEntryPlant(truck.defPlant, ctx);
        e.gpsCode = -1;
        r.written += insertRow(e, r.failures) ? 1 : 0;
    }
    return r;
}

// Gives nothing written and no failure when the truck has no planned row for the day. An
// unreadable transporter or driver code falls back to the planned row. The planned shift is kept
// in schdStart and schdEnd, while start comes from the context.
EntryResult Take_Up_Scheduled_Truck(int truckId, const EntryPanel& panel, const EntryContext& ctx) {
    EntryResult r;
    const std::vector<WorkPlanRow> rows = Read_Scheduled_Work_Plan_Rows(ctx.dispatcher, ctx.planDay, truckId);
    if (rows.empty())
        return r;
    const WorkPlanRow& row = rows.front();
    WorkPlanEntry e = entryOf(truckId, ctx);
    e.transporter = toInt(panel.transporter).value_or(row.transporter);
    e.plant = e.checkinPlant = ctx.plantPick >= 1 ? ctx.plantPick : row.plant;
    e.driverName = panel.driverName.trimmed();
    e.gsmCode = panel.gsmCode.trimmed().isEmpty() ? QStringLiteral("0") : panel.gsmCode.trimmed();
    e.gpsCode = toInt(panel.gpsCode).value_or(0);
    e.driverCode = toInt(panel.driverCode).value_or(row.driverCode);
    e.schdStart = row.schdStart;
    e.schdEnd = row.schdEnd;
    try {
        DbTransaction tx;
        Insert_Work_Plan_Row(e);
        Close_Scheduled_Work_Plan_Rows(ctx.dispatcher, ctx.planDay, truckId, ctx.dispatcher);
        tx.commit();
        r.written = 1;
    } catch (const DbError& err) {
        const QString text = Work_Plan_Insert_Failure(truckId, ctx.planDay, 0);
        Write_Log(QStringLiteral("Work plan: ") + text + QStringLiteral(": ") +
                  QString::fromUtf8(err.what()));
        r.failures << text;
    }
    return r;
}

EntryResult Take_Up_All_Scheduled(const EntryContext& ctx) {
    EntryResult r;
    for (const WorkPlanRow& row : Read_Scheduled_Work_Plan_Rows(ctx.dispatcher, ctx.planDay)) {
        WorkPlanEntry e = entryOf(row.truckId, ctx);
        e.transporter = row.transporter;
        e.driverCode = row.driverCode;
        e.driverName = row.driverName;
        e.plant = e.checkinPlant = groupEntryPlant(row.plant, ctx);
        e.gpsCode = -1;
        e.schdStart = row.schdStart;
        e.schdEnd = row.schdEnd;
        try {
            // One transaction per truck, so a truck that fails keeps its planned row and does not
            // undo those taken up before it.
            DbTransaction tx;
            Insert_Work_Plan_Row(e);
            Close_Scheduled_Work_Plan_Rows(ctx.dispatcher, ctx.planDay, row.truckId, ctx.dispatcher);
            tx.commit();
            ++r.written;
        } catch (const DbError& err) {
            const QString text = Work_Plan_Insert_Failure(row.truckId, ctx.planDay, 0);
            Write_Log(QStringLiteral("Work plan: ") + text + QStringLiteral(": ") +
                      QString::fromUtf8(err.what()));
            r.failures << text;
        }
    }
    // Older planned rows of trucks not planned for the day go too, unless a truck stayed out.
    if (r.failures.isEmpty())
        Close_Scheduled_Work_Plan_Rows(ctx.dispatcher, ctx.planDay, 0, ctx.dispatcher);
    return r;
}

// An empty result means success; otherwise it is the message to show. The truck's current row
// supplies transporter, driver and codes, and a planned row for the target dispatcher takes its
// place.
QString Transfer_Truck(const TransferRequest& t) {
    // Only a dispatcher of the list takes a truck over: another number would park it where no
    // dispatcher's screen shows it.
    const std::optional<int> target = toInt(t.targetDispatcher);
    QString targetName;
    if (!target || !Get_Val_Desc(kDispatcherTable, *target, targetName))
        return Translate_Word(QStringLiteral("Dispatcher Is Missing !"));
    const std::optional<WorkPlanRow> row = Read_Work_Plan_Row(t.truckId, 0);
    if (!row)
        return Work_Plan_Insert_Failure(t.truckId, t.planDay, Work_Plan_Serial(true, t.planDay));
    DateTime end = row->schdEnd;
    // Hours that are empty, 0 or unreadable keep the end of the current row. Leaving at 10:00 with
    // 4 hours gives an end at 14:00.
    if (Str_To_Float_Def(t.hours, 0) > 0) {
        double hours = 0;
        if (!parseNumber(t.hours, hours))
            return QStringLiteral("'") + t.hours + QStringLiteral("' is not a valid floating point value");
        end = t.leaveAt.addDays(hours / 24.0);
    }
    WorkPlanEntry e;
    e.day = t.planDay;
    e.truckId = t.truckId;
    e.transporter = row->transporter;
    e.driverCode = row->driverCode;
    e.driverName = row->driverName;
    e.gsmCode = row->gsmCode;
    e.gpsCode = row->gpsCode;
    e.scheduled = true;
    e.dispatcher = *target;
    e.plant = t.targetPlant;
    e.schdStart = t.leaveAt;
    e.schdEnd = end;
    e.start = t.leaveAt;
    e.sentStatus = t.ownDispatcher;
    try {
        // If the insert fails after the row was left, the missing commit undoes the leaving too,
        // and the truck stays with its present dispatcher.
        DbTransaction tx;
        Leave_Work_Plan_Row(t.truckId, t.leaveAt, t.ownDispatcher);
        Insert_Work_Plan_Row(e);
        tx.commit();
        return {};
    } catch (const DbError& err) {
        const QString text =
            Work_Plan_Insert_Failure(t.truckId, t.planDay, Work_Plan_Serial(true, t.planDay));
        Write_Log(QStringLiteral("Work plan transfer: ") + text + QStringLiteral(": ") +
                  QString::fromUtf8(err.what()));
        return text;
    }
}

// Each truck is tried on its own, and a refused one comes back as text like truck:12; an empty
// list means that no leave was refused.
QStringList Leave_Trucks(const std::vector<int>& truckIds, DateTime at, int ownDispatcher) {
    QStringList failures;
    for (int truckId : truckIds) {
        try {
            Leave_Work_Plan_Row(truckId, at, ownDispatcher);
        } catch (const DbError& err) {
            Write_Log(QStringLiteral("Work plan leave: truck %1: ").arg(truckId) +
                      QString::fromUtf8(err.what()));
            failures << QStringLiteral("truck:") + QString::number(truckId);
        }
    }
    return failures;
}

/*
 * Gives trucks their shifts in a day's plan, lays the trucks out for the schedule's grids and
 * stores the changes in the work plan. Shift lengths are settled first, from the driver's limits
 * or default and the user's answers. Giving or removing a shift then changes only the truck object
 * in memory and marks it modified. Saving writes just the marked trucks, and uses the status they
 * had before to decide whether a stored shift must be replaced.
 */
#include "dispatch/trucks/truck_schedule.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "dispatch/planning/plan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDrivers = 3603;
constexpr int kNoMaximum = 999999999;
constexpr int kPlannedShift = 10;

// A driver's field, line 0's when the driver has none (or there is no driver); line 0's read errors
// go to the log.
int driverField(int driverCode, const QString& field) {
    int value = 0;
    if (driverCode > 0)
        Get_Val_Fld_Int(kDrivers, driverCode, field, value);
    if (value == 0) {
        const ValueErrMsgModeScope logOnly(1);
        Get_Val_Fld_Int(kDrivers, 0, field, value);
    }
    return value;
}

// Minutes from the plan start, cleared of the noise of day-number subtraction.
double minutesFrom(DateTime start, DateTime t) {
    // Without the rounding, a difference of 420 minutes could come out as 420.0000001, and the
    // callers' ceil would make it 421.
    return std::round((t.days() - start.days()) * 1440.0 * 1e6) / 1e6;
}

} // namespace

ShiftLimits Driver_Shift_Limits(int driverCode) {
    ShiftLimits limits;
    limits.minMinutes = driverField(driverCode, QStringLiteral("MIN_SHIFT_LENGTH"));
    limits.maxMinutes = driverField(driverCode, QStringLiteral("MAX_SHIFT_LENGTH"));
    // A maximum of 0 means no limit and is replaced by a huge figure, so the comparison needs no
    // special case. A minimum of 0 needs no such step, since no positive length falls below it.
    if (limits.maxMinutes == 0)
        limits.maxMinutes = kNoMaximum;
    return limits;
}

int Driver_Default_Shift(int driverCode) {
    return driverField(driverCode, QStringLiteral("DEF_SHIFT_LENGTH"));
}

// An empty result means that no shift is to be given. With a minimum of 240 minutes and 3 hours
// typed, Yes returns 4, Ignore returns 3 and No returns nothing.
std::optional<double> Shift_Hours_To_Give(const QString& hoursText, const ShiftLimits& limits) {
    const double hours = Str_To_Float_Def(hoursText, 0);
    // Text that is not a number reads as 0 and is refused here. The negated form also catches a
    // value that is not comparable.
    if (!(hours > 0)) {
        Show_Msg(Translate_Word(QStringLiteral("Shift Length Not Defined")));
        return std::nullopt;
    }
    auto askLimit = [](const char* question, double limitHours) -> std::optional<double> {
        switch (appContext().sink().ask(Translate_Word(QString::fromLatin1(question)),
                                        MessageSink::Yes | MessageSink::No | MessageSink::Ignore,
                                        MessageSink::No)) {
        case MessageSink::Yes:
            return limitHours;
        case MessageSink::Ignore:
            return -1.0; // keep the typed length
        default:
            return std::nullopt;
        }
    };
    std::optional<double> answer = hours;
    if (hours < limits.minMinutes / 60.0)
        answer = askLimit("Shift Too Short, Change to Min. Shift Length ?!", limits.minMinutes / 60.0);
    else if (hours > limits.maxMinutes / 60.0)
        answer = askLimit("Shift Too Long, Change to Max. Shift Length ?!", limits.maxMinutes / 60.0);
    // A negative answer is askLimit's marker for Ignore, and it is exchanged here for the typed
    // hours before it can reach the caller.
    if (answer && *answer < 0)
        return hours;
    return answer;
}

std::optional<double> Default_Shift_Hours(int driverCode, const QString& hoursText) {
    const int minutes = Driver_Default_Shift(driverCode);
    if (minutes != 0)
        return minutes / 60.0;
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Def. Shift Length not Define, Use Default from Demand Graph ?!")),
            MessageSink::Yes | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Yes)
        return std::nullopt;
    const double hours = Str_To_Float_Def(hoursText, 0);
    if (!(hours > 0)) {
        Show_Msg(Translate_Word(QStringLiteral("Shift Length not Defined")));
        return std::nullopt;
    }
    return hours;
}

// Takes the plant from the required shift but the start and length from the arguments. Nothing is
// stored until Save_Truck_Schedule runs.
void Give_Truck_Shift(Txq_schdl_truck_obj& truck, const Txq_schdl_truck_obj& required, DateTime start,
                      double hours, DateTime planStart, int driverCode, const QString& driverName) {
    truck.ST_Status = kPlannedShift;
    truck.ST_start = start;
    truck.St_End = start.addDays(hours / 24.0);
    truck.ST_Plant = required.ST_Plant;
    truck.ST_Plant_desc = required.ST_Plant_desc;
    // Plan minutes count from 1, so a shift that starts at or before the plan's start gets minute
    // 1. With a plan from 00:00, 07:00 to 15:00 becomes minutes 420 to 900.
    truck.St_First_minute = std::max(1, int(std::ceil(minutesFrom(planStart, truck.ST_start))));
    // Kept as a double until it has been compared with the plan's length, so a very distant end is
    // cut off before the conversion to int.
    const double last = std::ceil(minutesFrom(planStart, truck.St_End));
    truck.St_Last_minute = last > kPlanMinutes ? kPlanMinutes : int(last);
    // A last minute that does not come after the first is replaced by the plan's last minute.
    if (truck.St_Last_minute <= truck.St_First_minute)
        truck.St_Last_minute = kPlanMinutes;
    truck.ST_Modified = true;
    truck.ST_Driver_code = driverCode;
    truck.ST_Driver_name = driverName;
}

// ST_Prev_status is left alone, because saving needs it to know that a stored shift has to be
// marked replaced. The plant goes back to the truck's default, and its name is looked up only if
// the plant really changes.
void Remove_Truck_Shift(Txq_schdl_truck_obj& truck) {
    truck.ST_Status = 0;
    truck.ST_Modified = true;
    if (truck.ST_Plant != truck.ST_def_Plant) {
        truck.ST_Plant = truck.ST_def_Plant;
        Get_Branch_Name(truck.ST_def_Plant, truck.ST_Plant_desc);
    }
}

// The hours come out in steps of a quarter; 07:00 to 15:00 gives 8.
double Required_Truck_Hours(const Txq_schdl_truck_obj& required) {
    const double hours = minutesFrom(required.ST_start, required.St_End) / 60.0;
    return Round_By(QStringLiteral("U"), hours, 0.25);
}

namespace {

// Year, month and day in this order sort by date even as text. The time is not part of the key, so
// shifts of one day compare as equal.
QString dayKey(DateTime t) {
    return formatDateTime(QStringLiteral("yyyymmdd"), t);
}
QString timeOfDay(DateTime t) {
    return formatDateTime(QStringLiteral("hh:nn"), t);
}

} // namespace

// Splits the trucks into own and other dispatchers' and into available and scheduled. The
// available ones keep the plan's order and go straight into their grids, while the scheduled ones
// are collected with a sort key first. Rows of other dispatchers carry one more cell, the
// dispatcher's number, so their columns are shifted.
TruckGrids Fill_Truck_Grids(const TXQ_Plan_obj& plan) {
    TruckGrids g;
    const int own = plan.current_dispatcher_Plan_obj;
    std::vector<std::pair<QString, const Txq_schdl_truck_obj*>> ownShifts, otherShifts;
    for (int i = 0; i < plan.Trucks_list_Plan_obj.size(); ++i) {
        const Txq_schdl_truck_obj& t = *plan.Trucks_list_Plan_obj.at(i);
        const bool mine = t.ST_disaptcher == own;
        const QString id = QString::number(t.ST_truck_Id);
        if (t.ST_Status == 0) {
            auto& rows = mine ? g.availableOwn : g.availableOther;
            QStringList cells{QString::number(rows.size() + 1), id, t.ST_Plant_desc};
            if (!mine)
                cells << QString::number(t.ST_disaptcher);
            cells << t.st_truck_status_desc << t.ST_Driver_name;
            rows.append({id, cells});
            continue;
        }
        // Ignoring case, "a" sorts before "S", so trucks with any other status come ahead of the
        // planned shifts. The numbers compare as text: "a10" stands before "a9". For other
        // dispatchers the dispatcher's number leads the key, which keeps each one's trucks
        // together.
        const QString key = t.ST_Status == kPlannedShift ? u'S' + dayKey(t.ST_start)
                            : mine                       ? u'a' + id
                                   : u'a' + QString::number(t.ST_disaptcher) + u'$' + id;
        (mine ? ownShifts : otherShifts).emplace_back(key, &t);
    }
    const auto byKey = [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    };
    for (auto* list : {&ownShifts, &otherShifts}) {
        // A stable sort, so that entries with equal keys, such as planned shifts of the same day,
        // keep the plan's order.
        std::stable_sort(list->begin(), list->end(), byKey);
        const bool mine = list == &ownShifts;
        auto& rows = mine ? g.scheduledOwn : g.scheduledOther;
        for (const auto& [key, t] : *list) {
            // Only the planned shifts' keys contain an "S", so the key is enough to choose the
            // letter after the row number, as in "1A" or "2S".
            QStringList cells{QString::number(rows.size() + 1) + (key.contains(u'S') ? u'S' : u'A'),
                              QString::number(t->ST_truck_Id), t->ST_Plant_desc};
            if (!mine)
                cells << QString::number(t->ST_disaptcher);
            cells << timeOfDay(t->ST_start) << timeOfDay(t->St_End) << t->ST_Driver_name;
            rows.append({QString::number(t->ST_truck_Id), cells});
        }
    }
    // The index travels with the key, because the list's own key for the row has to be fetched by
    // position after sorting.
    std::vector<std::pair<QString, int>> required;
    for (int i = 0; i < plan.Req_Trucks_list.size(); ++i)
        required.emplace_back(dayKey(plan.Req_Trucks_list.at(i)->ST_start), i);
    std::stable_sort(required.begin(), required.end(), byKey);
    for (const auto& [key, i] : required) {
        const Txq_schdl_truck_obj& t = *plan.Req_Trucks_list.at(i);
        g.required.append({plan.Req_Trucks_list.key(i),
                           {QString::number(g.required.size() + 1), t.ST_Plant_desc, timeOfDay(t.ST_start),
                            timeOfDay(t.St_End)}});
    }
    return g;
}

// Each truck is saved in a transaction of its own, so a database error on one does not hold up the
// others. The result has one line for each truck that failed and is empty when all went well.
// Errors other than DbError leave the function and end the loop.
QStringList Save_Truck_Schedule(TXQ_Plan_obj& plan, DateTime day, int currentDispatcher) {
    QStringList failures;
    const DateTime date = day.datePart();
    for (int i = 0; i < plan.Trucks_list_Plan_obj.size(); ++i) {
        Txq_schdl_truck_obj& truck = *plan.Trucks_list_Plan_obj.at(i);
        if (!truck.ST_Modified)
            continue;
        try {
            DbTransaction tx;
            // The stored shift is marked replaced before the new one goes in. A truck whose shift
            // was removed has status 0 and gets only this first step; one that had no shift before
            // gets only the insert.
            if (truck.ST_Prev_status != 0)
                Mark_Planned_Shift_Replaced(truck.ST_truck_Id, date, currentDispatcher);
            if (truck.ST_Status > 0) {
                TruckShift shift;
                shift.truckId = truck.ST_truck_Id;
                shift.transporter = truck.st_transporter;
                shift.driverCode = truck.ST_Driver_code;
                shift.driverName = truck.ST_Driver_name;
                shift.dispatcher = plan.current_dispatcher_Plan_obj;
                shift.plant = truck.ST_Plant;
                shift.day = date;
                shift.start = truck.ST_start;
                shift.end = truck.St_End;
                shift.sentStatus = currentDispatcher;
                Insert_Truck_Shift(shift);
            }
            tx.commit();
            // Saved: a second save starts from what is now stored.
            truck.ST_Modified = false;
            truck.ST_Prev_status = truck.ST_Status;
        } catch (const DbError& e) {
            // The commit was not confirmed, so the truck keeps its modified mark and its previous
            // status, and the next save tries it again.
            Write_Log(QStringLiteral("Save Trucks Schedule: truck %1: ").arg(truck.ST_truck_Id) +
                      QString::fromUtf8(e.what()));
            failures << QStringLiteral("truck:") + QString::number(truck.ST_truck_Id) +
                            QStringLiteral(" Date : ") + Format_Short_Date(date.toDate()) +
                            QStringLiteral("serial:") + QString::number(date.dayNumber());
        }
    }
    return failures;
}

/*
 * Fits a period's hours into the columns of a graph, picks the plan's start, and tries one order
 * at different times in a plan. TOrder_Under_Check hands ownership of that order to the plan in
 * include and takes it back in exclude, so the two must be called in turn. Set_Order_Fields and
 * Order_Fields fill and read the order as a map. Scan_For_Start moves it through the day by the
 * steps its caller supplies, and Save_Plan_Orders stores the orders of a plan.
 */
#include "dispatch/planning/concrete_plan.h"

#include "core/db/db_connection.h"
#include "core/dispatch/trip_times.h"
#include "dispatch/planning/plan.h"
#include "orders/supply/active_orders.h"

#include <cmath>
#include <type_traits>

namespace {
constexpr int kColumnWidth = 42;
constexpr double kScanStep = 5.0 / 1440.0;
} // namespace

FrameLength Plan_Frame_Length(const QString& hoursText, int graphWidth) {
    FrameLength f;
    bool ok = false;
    f.hours = hoursText.trimmed().toInt(&ok);
    if (!ok || f.hours <= 0) {
        f.fault = FrameLengthFault::HoursMistaken;
        return f;
    }
    // A graph narrower than 72 pixels still gets one column. For 8 hours on 1000 pixels, 970 / 42
    // gives 23 columns and 480 / 23 gives 20 minutes, so the step is 20. For 24 hours, 1440 / 23
    // gives 62, above the longest step, and the hours are too big.
    const int columns = std::max(1, (graphWidth - 30) / kColumnWidth);
    const int minutes = f.hours * 60 / columns;
    for (int step : {5, 6, 10, 12, 15, 20, 30, 60})
        if (minutes <= step) {
            f.minutes = step;
            return f;
        }
    f.fault = FrameLengthFault::HoursTooBig;
    return f;
}

int Forecast_Frame_Minutes(int periodHours, int resultsWidth) {
    const int columns = std::max(1, (resultsWidth - 30) / kColumnWidth);
    const int minutes = periodHours * 60 / columns;
    for (int step : {5, 6, 10, 12, 15, 20, 30, 60})
        if (minutes <= step)
            return step;
    return minutes;
}

QString Frame_Length_Message(FrameLengthFault fault) {
    switch (fault) {
    case FrameLengthFault::HoursMistaken:
        return QStringLiteral("The Hours Value is Missing or Mistaken!");
    case FrameLengthFault::HoursTooBig:
        return QStringLiteral("The Hours Value is Too Big!");
    case FrameLengthFault::None:
        break;
    }
    return {};
}

DateTime Plan_Start_For_Orders(DateTime dayStart, DateTime earliestLoad) {
    // An earliest load at day number 99998 or later counts as no load, and the day's start stands.
    // The cut to a half hour applies to either start: a load at 10:50 gives 10:30.
    DateTime start = dayStart;
    if (earliestLoad.days() < 99998 && earliestLoad > start)
        start = earliestLoad;
    // A whole half hour, without the noise of the day number's fraction.
    return DateTime(std::floor(start.days() * 48 + 1e-7) / 48);
}

TOrder_Under_Check::TOrder_Under_Check()
    : m_owned(std::make_unique<TXq_Order_Obj>()), m_order(m_owned.get()) {}

QString TOrder_Under_Check::key() const {
    return QString::number(m_order->order_Plant) + u':' + QString::number(m_order->order_Number);
}

// Removes each entry under the order's key, the form's own and a copy alike. The key is made from
// the present plant and number, so these must not change while the order is in the plan: its entry
// would not be found and ownership would not come back.
void TOrder_Under_Check::exclude(TXQ_Plan_obj& plan) {
    auto& list = plan.Active_orders_list_Plan_obj;
    for (int i = list.indexOf(key()); i >= 0; i = list.indexOf(key())) {
        std::unique_ptr<TXq_Order_Obj> taken = list.take(i);
        if (taken.get() == m_order)
            m_owned = std::move(taken); // ours: back to the form
        // else a copy read from the database, freed here
    }
    if (m_plan == &plan)
        m_plan = nullptr;
    m_order->clear_loads();
}

void TOrder_Under_Check::include(TXQ_Plan_obj& plan) {
    if (!m_owned)
        return; // already in a plan
    m_order->end_period_time = plan.End_DateTime_Plan_obj;
    m_order->order_index_in_list = plan.Active_orders_list_Plan_obj.size();
    // Moving the pointer does not move the object, so m_order stays valid while the plan owns the
    // order.
    plan.Active_orders_list_Plan_obj.append(key(), std::move(m_owned));
    m_plan = &plan;
    m_order->build_loads(false, false, true);
}

void TOrder_Under_Check::arriveAt(DateTime arrival, DateTime planEnd) {
    // Taken before the arrival is overwritten. With a load at 09:20 for an arrival at 10:00 the
    // lead is 40 minutes, so a move to 11:00 puts the load at 10:20.
    const double lead = m_order->Next_Arrive_Req_DateTime.days() - m_order->Next_Load_Req_DateTime.days();
    m_order->Next_Arrive_Req_DateTime = arrival;
    m_order->Next_Load_Req_DateTime = arrival.addDays(-lead);
    m_order->end_period_time = planEnd;
    if (included())
        m_order->build_loads(false, false, true);
}

void Set_Order_Fields(TXq_Order_Obj& o, const QVariantMap& f) {
    // The type of the field chooses the conversion, so a new field needs just one more line below,
    // as long as its type is one of these or an integer.
    auto take = [&f](const char* key, auto& field) {
        const auto it = f.constFind(QString::fromLatin1(key));
        if (it == f.cend())
            return;
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, DateTime>)
            field = DateTime(it->toDouble());
        else if constexpr (std::is_same_v<T, bool>)
            field = it->toBool();
        else if constexpr (std::is_same_v<T, double>)
            field = it->toDouble();
        else
            field = it->toInt();
    };
    take("order_Plant", o.order_Plant);
    take("order_Number", o.order_Number);
    take("ordered_Qnt", o.ordered_Qnt);
    take("Order_total_Qnt", o.Order_total_Qnt);
    take("Freq_mins", o.Freq_mins);
    take("do_supply", o.do_supply);
    take("order_Dispatcher", o.order_Dispatcher);
    take("req_plant", o.req_plant);
    take("Req_plant_period_id", o.Req_plant_period_id);
    take("Qnt_Supp", o.Qnt_Supp);
    take("Load_size", o.Load_size);
    take("Cust_Code", o.Cust_Code);
    take("Walkin_Branch", o.Walkin_Branch);
    take("Site", o.Site);
    take("destination", o.destination);
    take("order_def_trip_time", o.order_def_trip_time);
    take("Next_Arrive_Req_DateTime", o.Next_Arrive_Req_DateTime);
    take("Next_Load_Req_DateTime", o.Next_Load_Req_DateTime);
    // Derived anew at each call, even without a Freq_mins key, so the spacing in days agrees with
    // the one in minutes.
    o.Freq_time = o.Freq_mins / 1440.0;
}

QVariantMap Order_Fields(const TXq_Order_Obj& o) {
    // The keys must match those Set_Order_Fields takes. Freq_time is left out because it is
    // derived there.
    return {{QStringLiteral("order_Plant"), o.order_Plant},
            {QStringLiteral("order_Number"), o.order_Number},
            {QStringLiteral("ordered_Qnt"), o.ordered_Qnt},
            {QStringLiteral("Order_total_Qnt"), o.Order_total_Qnt},
            {QStringLiteral("Freq_mins"), o.Freq_mins},
            {QStringLiteral("do_supply"), o.do_supply},
            {QStringLiteral("order_Dispatcher"), o.order_Dispatcher},
            {QStringLiteral("req_plant"), o.req_plant},
            {QStringLiteral("Req_plant_period_id"), o.Req_plant_period_id},
            {QStringLiteral("Qnt_Supp"), o.Qnt_Supp},
            {QStringLiteral("Load_size"), o.Load_size},
            {QStringLiteral("Cust_Code"), o.Cust_Code},
            {QStringLiteral("Walkin_Branch"), o.Walkin_Branch},
            {QStringLiteral("Site"), o.Site},
            {QStringLiteral("destination"), o.destination},
            {QStringLiteral("order_def_trip_time"), o.order_def_trip_time},
            {QStringLiteral("Next_Arrive_Req_DateTime"), o.Next_Arrive_Req_DateTime.days()},
            {QStringLiteral("Next_Load_Req_DateTime"), o.Next_Load_Req_DateTime.days()}};
}

void Save_Plan_Orders(TXQ_Plan_obj& plan, bool isLocal) {
    const QString updateCenter = isLocal ? QStringLiteral("G") : QStringLiteral("F");
    for (int i = 0; i < plan.Active_orders_list_Plan_obj.size(); ++i) {
        TXq_Order_Obj& o = *plan.Active_orders_list_Plan_obj.at(i);
        // An order still being entered has nothing stored to change: its planned loads would be orphans.
        if (o.order_Number == kUnsavedOrderNumber)
            continue;
        // One transaction per order, so an error at a later order leaves the earlier ones stored.
        DbTransaction tx;
        if (o.Load_list_modified)
            o.Save_loads();
        Set_Planned_Order_Timing(o.order_Plant, o.order_Number, o.req_plant, o.order_modified,
                                 o.Next_Load_Req_DateTime, o.Next_Arrive_Req_DateTime, o.Order_priority,
                                 o.Freq_mins, updateCenter);
        tx.commit();
    }
}

std::optional<DateTime> Scan_For_Start(DateTime from, DateTime planEnd, const ScanSteps& steps) {
    // Every step lays the order's loads out again from the same plant, site and pouring rows.
    const TripReadCache keep;
    // The counts without the order are the yardstick, so they are read before it goes in.
    steps.include(false);
    const auto [loads0, trucks0] = steps.overbooked();
    steps.include(true);
    // Each step from the start, to the millisecond, so no drift piles up over the day.
    for (int k = 0;; ++k) {
        const DateTime t = from.addDays(k * kScanStep).roundedToMSec();
        if (t > planEnd)
            break;
        steps.arriveAt(t);
        const auto [loads1, trucks1] = steps.overbooked();
        // Neither count may rise: against 2 and 15 without the order, 2 and 10 passes but 3 and 10
        // does not. The order stays in the plan at the time found.
        if (trucks1 <= trucks0 && loads1 <= loads0)
            return t;
    }
    // The order is still in the plan here, at the last time tried, if there was one.
    return std::nullopt;
}

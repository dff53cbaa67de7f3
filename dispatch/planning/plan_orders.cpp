/*
 * Turns a time frame into list rows, finds the order and load behind a row again, and applies the
 * dispatcher's moves to the plan in memory. A row holds only keys, so its load is looked up with
 * Find_Plan_Load before it can be moved or shown. Moving and respacing change the order's planned
 * loads in place and set flags for the later save; no statement here writes to the database. Times
 * are day counts and spacings whole minutes, and one spacing is held twice, by the load before it
 * and by the load after it.
 */
#include "dispatch/planning/plan_orders.h"

#include "core/records/lookups.h"
#include "core/sites/site_rows.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "dispatch/planning/plan_order.h"
#include "orders/entry/order_customer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinutesPerDay = 1440.0;

// Shifts the three times by one amount, so the lengths of loading, trip and return stay as they
// were. Negative days move the load earlier.
void shift(TXq_Load_List_Obj& load, double days) {
    load.Req_load_DateTime = load.Req_load_DateTime.addDays(days);
    load.Req_arrive_datetime = load.Req_arrive_datetime.addDays(days);
    load.Return_DateTime = load.Return_DateTime.addDays(days);
}

int wholeMinutes(double days) {
    return int(Delphi_Round(days * kMinutesPerDay));
}

PlanOrdersRow rowOf(const TXq_Load_List_Obj& load, PlanRowKind kind) {
    PlanOrdersRow row;
    row.kind = kind;
    row.orderPlant = load.l_ORDER_Plant;
    row.orderNumber = load.l_order_Number;
    row.loadNum = load.L_Load_num;
    return row;
}

QString timeText(DateTime t) {
    return formatDateTime(QStringLiteral("hh:nn"), t);
}

} // namespace

QList<PlanOrdersRow> Plan_Orders_Rows(const TXq_Time_Frame_Obj& frame, bool canModify, int activeDispatcher) {
    KeyedRefs<TXq_Load_List_Obj> main, out;
    const auto& list = frame.Load_List_time_frame;
    for (int i = 0; i < list.size(); ++i) {
        const TXq_Load_List_Obj* load = list.at(i);
        const QString number = QString::number(load->l_order_Number);
        // Trucks out get a key of their own, the return time in ten-thousandths of a day (about 9
        // seconds) and then the order number: 46000.5 becomes 460005000 plus the number.
        if (list.key(i).contains(u'O'))
            out.append(QString::number(Delphi_Round(load->Return_DateTime.days() * 10000)) + number,
                       list.at(i));
        else
            main.append(list.key(i) + number, list.at(i));
    }
    main.sortByKey();
    out.sortByKey();
    QList<PlanOrdersRow> rows;
    for (int i = 0; i < main.size(); ++i) {
        const TXq_Load_List_Obj& load = *main.at(i);
        // The order number added to the key is digits, so a '+' found here still comes from the
        // frame's own marker.
        const bool isLoad = main.key(i).contains(u'+');
        PlanOrdersRow row = rowOf(load, isLoad ? PlanRowKind::Load : PlanRowKind::Return);
        row.changeable = isLoad && canModify && load.L_Dispathcer == activeDispatcher &&
                         load.l_order_Number != kUnsavedOrderNumber &&
                         load.order_inx_in_Planned_load_list >= 0;
        rows.append(row);
    }
    // Added even when no truck is out, so an empty frame still gives one row.
    rows.append(PlanOrdersRow{});
    for (int i = 0; i < out.size(); ++i)
        rows.append(rowOf(*out.at(i), PlanRowKind::Out));
    return rows;
}

TXq_Order_Obj* Find_Plan_Order(const OwnedKeyedList<TXq_Order_Obj>& orders, int orderPlant, int orderNumber) {
    for (int i = 0; i < orders.size(); ++i)
        if (orders.at(i)->order_Plant == orderPlant && orders.at(i)->order_Number == orderNumber)
            return orders.at(i);
    return nullptr;
}

TXq_Load_List_Obj* Find_Plan_Load(const OwnedKeyedList<TXq_Order_Obj>& orders, const PlanOrdersRow& row) {
    // A gap row's key fields are zeros and must not be looked up as if they named an order.
    if (row.kind == PlanRowKind::Gap)
        return nullptr;
    TXq_Order_Obj* order = Find_Plan_Order(orders, row.orderPlant, row.orderNumber);
    if (!order)
        return nullptr;
    for (int i = 0; i < order->Load_List.size(); ++i)
        if (order->Load_List.at(i)->L_Load_num == row.loadNum)
            return order->Load_List.at(i);
    return nullptr;
}

// The position in the list is the column, so a text put in between moves the later ones to other
// columns.
QStringList Plan_Orders_Row_Texts(const TXq_Load_List_Obj& load) {
    QString plant, customer;
    Get_Branch_Name(load.l_Req_plant, plant);
    if (load.l_Walkin_Branch != 0)
        customer = Read_Walkin_Name(load.l_Walkin_Branch).value_or(QString());
    else
        Get_Customer_Name(load.l_Cust_Code, customer);
    const std::optional<SiteRow> site = Read_Site({load.l_Walkin_Branch, load.l_Cust_Code, load.l_Site});
    return {plant,
            QString::number(load.L_Truck_Schedule_number),
            QString::number(load.l_order_Number),
            QString::number(load.L_Dispathcer),
            customer,
            site ? site->description : QString(),
            timeText(load.Req_load_DateTime),
            timeText(load.Req_arrive_datetime),
            timeText(load.Return_DateTime),
            QString::number(load.L_Load_num),
            formatNumber(Round_By(QStringLiteral("R"), load.Qnt, 0.01)),
            formatNumber(Round_By(QStringLiteral("R"), load.Remain_Qnt, 0.01)),
            formatNumber(Round_By(QStringLiteral("R"), load.Total_qnt, 0.01)),
            QString::number(load.l_ORDER_Plant)};
}

// Both refusals come before the first write. After them the order of steps matters: the load is
// shifted, its followers are dragged, and then the spacings to both neighbours are measured from
// the new times.
LoadMoveResult Move_Plan_Load(TXq_Order_Obj& order, TXq_Load_List_Obj& load, const LoadMove& move) {
    auto& planned = order.Planned_load_list;
    const int idx = planned.indexOf(&load);
    if (idx < 0)
        return LoadMoveResult::PriorToPrevious; // not a planned load: nothing here may move it
    const int last = planned.size() - 1;
    const bool isLast = idx == last;

    // Positive: earlier.
    const double d =
        (move.byArrival ? load.Req_arrive_datetime : load.Req_load_DateTime).days() - move.time.days();
    // From 10:00 to 09:40 gives 20, refused when the spacing from the previous load is 15 and
    // accepted when it is 20.
    const int minutes = wholeMinutes(d);
    if (minutes > load.L_spacing_from_prev)
        return LoadMoveResult::PriorToPrevious;
    // A later time gives a negative number: 30 minutes later is -30, refused with a spacing of 20
    // to the next load. With forward set the followers may be dragged along, so the limit does not
    // apply.
    if (minutes < -load.L_spacing_to_next && !isLast && !move.forward)
        return LoadMoveResult::LaterThanNext;

    // The difference was taken on the picked field, so this brings that field to the picked time
    // and takes the other two along.
    shift(load, -d);
    // The picked time itself, not a sum that may carry binary noise.
    (move.byArrival ? load.Req_arrive_datetime : load.Req_load_DateTime) = move.time;
    if (move.plant)
        load.l_Req_plant = *move.plant;
    if (move.truckId) {
        load.L_Truck_Schedule_number = *move.truckId;
        load.Qnt = move.truckQnt;
    } else {
        load.L_Truck_Schedule_number = 0;
    }
    load.L_keep_spacing_forward = move.forward;
    load.L_keep_spacing_backwards = move.backward;
    load.L_modified = true;
    load.L_save_to_db = true;
    order.Load_list_modified = true;

    if (move.forward && !isLast) {
        for (int j = idx + 1; j <= last; ++j) {
            TXq_Load_List_Obj& next = *planned.at(j);
            // A load with a negative period id is stepped over; it neither moves nor ends the
            // chain.
            if (next.l_req_plant_period_id < 0)
                continue;
            // The first follower that does not keep its spacing ends the chain, and the loads
            // behind it stay where they are.
            if (!next.L_keep_spacing_backwards)
                break;
            shift(next, -d);
            next.L_modified = true;
        }
    }
    planned.at(last)->L_spacing_to_next = 0;

    if (idx > 0) {
        TXq_Load_List_Obj& prev = *planned.at(idx - 1);
        // The spacing survives only when both loads want it. It runs from arrival to arrival:
        // 10:00 and 10:25 store 25 in both.
        if (move.backward && prev.L_keep_spacing_forward) {
            const int spacing =
                wholeMinutes(load.Req_arrive_datetime.days() - prev.Req_arrive_datetime.days());
            prev.L_spacing_to_next = load.L_spacing_from_prev = spacing;
        } else {
            prev.L_keep_spacing_forward = false;
            prev.L_spacing_to_next = load.L_spacing_from_prev = 0;
        }
        // Sets the save flag anew up to and including the moved load, so a negative period id also
        // takes back the flag set above.
        for (int k = 0; k <= idx; ++k)
            planned.at(k)->L_save_to_db = planned.at(k)->l_req_plant_period_id >= 0;
    }
    if (!isLast) {
        TXq_Load_List_Obj& next = *planned.at(idx + 1);
        // Measured after the drag, so a follower that moved along keeps its distance between
        // arrivals.
        if (move.forward && next.L_keep_spacing_backwards) {
            const int spacing =
                wholeMinutes(next.Req_arrive_datetime.days() - load.Req_arrive_datetime.days());
            load.L_spacing_to_next = next.L_spacing_from_prev = spacing;
        } else {
            next.L_keep_spacing_backwards = false;
            next.L_save_to_db = true;
            next.L_spacing_from_prev = load.L_spacing_to_next = 0;
        }
    }

    // A new truck quantity changes the totals of the loads behind it too. With 8 before a load of
    // 10 the total is 18, and an order of 30 has 12 remaining.
    for (int k = 1; k <= last; ++k) {
        TXq_Load_List_Obj& l = *planned.at(k);
        l.Qnt_before_load = planned.at(k - 1)->Total_qnt;
        l.Total_qnt = l.Qnt_before_load + l.Qnt;
        l.Remain_Qnt = order.Order_total_Qnt - l.Total_qnt;
    }
    return LoadMoveResult::Moved;
}

QString Load_Move_Message(LoadMoveResult result) {
    switch (result) {
    case LoadMoveResult::PriorToPrevious:
        return QStringLiteral("A load can not be shifted prior to the previous one");
    case LoadMoveResult::LaterThanNext:
        return QStringLiteral("A load can not be shifted later then the next load");
    case LoadMoveResult::Moved:
        break;
    }
    return {};
}

int Spacing_Box_Value(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// The steps build on each other: shift the chain, then unlink it if fixed, then respace. Unlinking
// sets the spacings to 0, so the respacing finds no chain to place.
int Change_Plan_Order(TXq_Order_Obj& order, DateTime arrival, const QString& spacingText, bool fixed) {
    double d = order.Next_Arrive_Req_DateTime.days() - arrival.days();
    // The picker holds whole minutes and milliseconds at best: less than a second is no move.
    if (std::abs(d) * 86400 < 1)
        d = 0;
    else
        order.Next_Arrive_Req_DateTime = arrival;
    order.Next_Load_Req_DateTime = order.Next_Load_Req_DateTime.addDays(-d);
    bool ok = false;
    const int typed = spacingText.trimmed().toInt(&ok);
    const int spacing = ok ? typed : order.Freq_mins;
    order.order_modified = order.order_modified || spacing != order.Freq_mins || d != 0;

    auto& planned = order.Planned_load_list;
    // An index of -1 means no scheduled load, and the first generated one is taken. Loads before
    // this index are left alone.
    const int i = order.first_scheduled_load_in_load_list != -1 ? order.first_scheduled_load_in_load_list
                                                                : order.First_generated_load_in_load_list;
    const bool any = !planned.empty() && i >= 0 && i < planned.size();
    if (any && d != 0) {
        for (int j = i; j < planned.size(); ++j) {
            if (!planned.at(j)->L_keep_spacing_backwards)
                break;
            shift(*planned.at(j), -d);
        }
    }
    if (any && fixed) {
        for (int j = i; j < planned.size(); ++j) {
            TXq_Load_List_Obj& l = *planned.at(j);
            l.L_keep_spacing_forward = l.L_keep_spacing_backwards = false;
            l.L_spacing_to_next = l.L_spacing_from_prev = 0;
        }
    }
    if (any && spacing != order.Freq_mins) {
        const int old = order.Freq_mins;
        for (int j = i + 1; j < planned.size(); ++j) {
            TXq_Load_List_Obj& l = *planned.at(j);
            // Only a spacing equal to the old one follows the change: going from 15 to 20, a 15
            // becomes 20 and a 30 stays.
            if (l.L_spacing_to_next == old)
                l.L_spacing_to_next = spacing;
            if (l.L_spacing_from_prev == old)
                l.L_spacing_from_prev = spacing;
            if (l.L_spacing_from_prev < 1)
                continue; // starts a new chain where it stands
            // The previous load already has its new time, so the changes add up: 10:00, 10:15,
            // 10:30 become 10:00, 10:20, 10:40.
            const TXq_Load_List_Obj& prev = *planned.at(j - 1);
            const double at = prev.Req_arrive_datetime.days() + l.L_spacing_from_prev / kMinutesPerDay;
            shift(l, at - l.Req_arrive_datetime.days());
        }
    }
    order.Freq_time = spacing / kMinutesPerDay;
    order.Freq_mins = spacing;
    return spacing;
}

LoadUrgency Plan_Load_Urgency(DateTime now, DateTime start) {
    const double minutes = (start.days() - now.days()) * kMinutesPerDay;
    if (minutes >= 10)
        return LoadUrgency::None;
    // The small tolerance keeps a start exactly two minutes ahead at Soon when the subtraction
    // gives 1.9999999. A start already past is Late.
    return minutes >= 2 - 1e-6 ? LoadUrgency::Soon : LoadUrgency::Late;
}

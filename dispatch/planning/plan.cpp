/*
 * Builds a plan of up to one day and weighs the trucks its orders need against those available,
 * minute by minute. Main_List holds the sums of the whole plan in entry 0 and one plant in each
 * further entry. build_object makes these entries and build_screen sets their times and frames;
 * Build_Order_objects and Get_Trucks then read orders and trucks for those plants and times.
 * Recalc_objects combines both into per-minute counts, frames and a list of trucks short, and has
 * to run again after a change to orders or trucks. The per-minute arrays are counted from 1 to
 * kPlanMinutes.
 */
#include "dispatch/planning/plan.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/trip_times.h"
#include "core/orders/order_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/trucks/truck_rows.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"
#include "orders/supply/supply_rows.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

constexpr int kOrderStatuses = 3220;
constexpr int kTruckStatuses = 3602;
constexpr int kDrivers = 3603;
constexpr double kMinutesPerDay = 1440.0;
// An order status at or above this is finished or closed.
constexpr int kFinishedStatus = 100;

// Minutes from the plan start, cleared of the binary noise of day-number subtraction, so that a load
// back at 09:10 on a plan from 08:00 is 70 minutes out, not 69.9999.
double minutesFrom(DateTime start, DateTime t) {
    // Keeps fractions of a minute and is negative for a moment before the start. Callers round the
    // result up or cut it off, which is where the noise would cost a whole minute.
    return std::round((t.days() - start.days()) * kMinutesPerDay * 1e6) / 1e6;
}

double averageTruckSize() {
    return Dispatch_Settings().avarageTruckSize;
}

// The same form as TOrder_Under_Check::key, which has to find a copy of its order in the plan's
// list by it.
QString orderKey(int plant, int number) {
    return QString::number(plant) + u':' + QString::number(number);
}

// What an active and a finished order both take from the order.
void copyQuantities(TXq_Order_Obj& order, const OrderRow& o, double avg) {
    order.ordered_Qnt = o.qnt;
    // The row holds the load size in hundredths: 900 becomes 9. A size below 1 is taken as not
    // given, and the average truck size steps in.
    order.Load_size = o.maxLoadSize / 100.0;
    if (order.Load_size < 1)
        order.Load_size = avg;
    order.Order_total_Qnt = o.scheduledQty;
    order.Qnt_Supp = o.prodQtySupp;
    order.Order_Last_load_num = o.loadNum;
    order.Qnt_Curr = o.currQnt;
    order.Terminate_Date = o.terminateDateTime;
    order.Walkin_Branch = o.walkinBranch;
    order.Cust_Code = o.customer;
    order.Site = o.site;
    order.Order_priority = o.priority;
    order.destination = o.destination;
    order.Order_with_plus = o.termination == QLatin1String("+");
}

} // namespace

// Both words are translated once here, since countAvailability puts them into a text per truck and
// frame.
TXQ_Plan_obj::TXQ_Plan_obj()
    : m_wordOnRoad(Translate_Word(QStringLiteral("U"))), m_wordServing(Translate_Word(QStringLiteral("S"))) {}

// Compares calendar days against the clock at each call, so the answer for the same plan changes
// at midnight.
bool TXQ_Plan_obj::isToday() const {
    return Start_DateTime_Plan_obj.dayNumber() == Now().dayNumber();
}

// Dispatcher 0 in the plan means that the orders, loads and trucks of all dispatchers count.
bool TXQ_Plan_obj::belongs(int dispatcher) const {
    return current_dispatcher_Plan_obj == 0 || dispatcher == current_dispatcher_Plan_obj;
}

// ---- building

void TXQ_Plan_obj::build_object() {
    Main_List.clear();
    // Without a plant list the plan still gets its "Main" entry, so entry 0 exists after this
    // method.
    const int n = Plants_Lst_Plan_obj ? int(Plants_Lst_Plan_obj->size()) : 0;
    for (int i = 0; i <= n; ++i) {
        auto e = std::make_unique<TXq_Main_Obj>();
        e->index = i;
        e->Avail_color = Avail_color_plan_obj;
        e->over_booked_color = over_booked_color_plan_obj;
        e->will_call_color = will_call_color_plan_obj;
        e->Used_color = Used_color_plan_obj;
        e->over_booked_will_call_color = over_booked_will_call_color_plan_obj;
        if (i == 0) {
            e->caption = Translate_Word(QStringLiteral("Main"));
            e->Dispatcher_main_obj = is_local_Plan_obj ? 0 : Regional_Dispatcher_Plan_obj;
        } else {
            const TDestination_obj& plant = (*Plants_Lst_Plan_obj)[i - 1].second;
            e->caption = plant.Dest_description;
            e->Plant_Number_main_obj = plant.Btt_Plant;
            e->Dispatcher_main_obj = Get_Plant_Dispatcher(plant.Btt_Plant);
            e->Zone_main_obj = plant.Zone;
            e->Get_Qnt_Per_Hour();
        }
        Main_List.push_back(std::move(e));
    }
    // "Main" has no rate of its own. Its hourly quantity is the sum over the plants and can be
    // taken only when the loop has made them all.
    TXq_Main_Obj& main = *Main_List.front();
    main.Qnt_Per_Period_main_obj = 0;
    main.Qnt_pre_hour = 0;
    for (int i = 1; i <= n; ++i)
        main.Qnt_pre_hour += Main_List[size_t(i)]->Qnt_pre_hour;
}

// Empties the plan but keeps the entries of Main_List. The order list owns its orders, so an order
// under check must be taken out first, or TOrder_Under_Check is left with a pointer to a freed
// object.
void TXQ_Plan_obj::Do_Clear() {
    Active_orders_list_Plan_obj.clear();
    Trucks_list_Plan_obj.clear();
    Req_Trucks_list.clear();
    for (auto& e : Main_List)
        e->do_clear_main_obj();
}

void TXQ_Plan_obj::build_screen() {
    // The per-minute counts cover one day.
    Hours_Plan_obj = std::clamp(Hours_Plan_obj, 0, 24);
    // 8 hours in frames of 20 minutes give 24 frames. A length of 0 gives no frames instead of a
    // division by zero.
    number_of_time_frames_plan_obj =
        time_frame_length_plan_obj_mins > 0
            ? int(Delphi_Round(Hours_Plan_obj * 60.0 / time_frame_length_plan_obj_mins))
            : 0;
    // Today's plan starts now. For another day the start only moves back to an earlier first
    // supply: from 07:00 a first supply at 05:30 moves it to 05:30, while one at 09:00 leaves it.
    if (Check_start_time) {
        if (isToday()) {
            Start_DateTime_Plan_obj = Now();
        } else {
            const DateTime day = Start_DateTime_Plan_obj.datePart();
            const std::optional<DateTime> first = First_Supply_Of_Day(day, day.addDays(1));
            if (!first)
                Start_DateTime_Plan_obj = DateTime(); // a day without orders shows an empty plan
            else if (*first < Start_DateTime_Plan_obj)
                Start_DateTime_Plan_obj = *first;
        }
    }
    // Comes after the start has been settled, so the plan keeps its full length when the start
    // moves.
    End_DateTime_Plan_obj = Start_DateTime_Plan_obj.addDays(Hours_Plan_obj / 24.0);
    for (auto& e : Main_List) {
        e->Hours_main_obj = Hours_Plan_obj;
        e->start_datetime_main_obj = Start_DateTime_Plan_obj;
        e->end_datetime_main_obj = End_DateTime_Plan_obj;
        e->time_frame_length_main_obj = time_frame_length_Plan_obj;
        e->time_frame_length_main_obj_mins = time_frame_length_plan_obj_mins;
        e->number_of_time_frames_main_obj = number_of_time_frames_plan_obj;
        e->Trucks_usage_by_minute.fill(0);
        e->Trucks_availability_by_minute.fill(0);
        // The frame length here is in days, hence the 24: at 60 an hour, a frame of 20 minutes
        // (1/72 day) takes 60 * 24 / 72 = 20. The length in minutes is a separate member, and the
        // two must describe the same frame.
        e->Qnt_Per_Period_main_obj = int(Delphi_Round(e->Qnt_pre_hour * 24.0 * time_frame_length_Plan_obj));
        e->Build_Time_frame_objects();
    }
}

// ---- reading orders

DateTime TXQ_Plan_obj::Build_Order_objects(int Order_plant_prm, int Order_number_prm, bool clear_orders) {
    // Reads the plan's orders and returns the earliest next load among the active ones, or
    // kNoPlannedLoad when there is none. When trucks still serve orders today, the result is no
    // later than now. The clock is read once, so all orders are measured against the same moment.
    const DateTime now = Now();
    // Loads are not planned into the past.
    const DateTime from = now > Start_DateTime_Plan_obj ? now : Start_DateTime_Plan_obj;
    if (clear_orders)
        Active_orders_list_Plan_obj.clear();
    // Emptied for each reading, so that a changed SUPPLY mark of a status counts at the next one.
    m_supplyOfStatus.clear();
    double result = kNoPlannedLoad;
    const bool today = isToday();

    // The rows of the orders' loads in two statements for the whole plan, or for the one order.
    const QHash<PlanOrderKey, OrderLoadRows> loadRows =
        Order_number_prm != 0
            ? QHash<PlanOrderKey, OrderLoadRows>{{PlanOrderKey(Order_plant_prm, Order_number_prm),
                                                  Read_Order_Load_Rows(Order_plant_prm, Order_number_prm)}}
            : Read_All_Order_Load_Rows();
    // Stands in for an order without load rows. rowsOf hands out pointers to it or into loadRows,
    // and these are good only until this method returns.
    const OrderLoadRows none;
    auto rowsOf = [&](int plant, int number) {
        const auto it = loadRows.constFind(PlanOrderKey(plant, number));
        return it == loadRows.cend() ? &none : &it.value();
    };

    // An order may have left the supply queue while a truck still works for it. Without this step
    // its loads, and the trucks they hold, would be missing from today's plan.
    if (today) {
        // The orders the dispatcher's trucks still serve, plant by plant, then read together.
        QList<OrderKey> served;
        // Starts at 1 because entry 0 is "Main", which is no plant.
        for (size_t i = 1; i < Main_List.size(); ++i) {
            const auto q = Open_Kept_Sql(
                QStringLiteral("select TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER from "
                               "XQ_TRC_WORK_PLAN where TWP_DISPATCHER = :D and "
                               "TWP_SD_ORDER_NUMBER > 0 and TWP_PLANT = :P group by "
                               "TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER order by "
                               "TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER"),
                {{"D", current_dispatcher_Plan_obj}, {"P", Main_List[i]->Plant_Number_main_obj}});
            for (; !q->Eof(); q->Next())
                served.append(OrderKey(int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger())));
        }
        if (!served.isEmpty()) {
            result = now.days();
            const QHash<OrderKey, OrderRow> orders = Read_Orders(served);
            // Only finished orders are added here; the others are left to the supply rows below.
            // An order served from two plants is listed twice, and addFinishedOrder skips the
            // second.
            for (const OrderKey& key : std::as_const(served)) {
                const auto it = orders.constFind(key);
                if (it != orders.cend() && it->status >= kFinishedStatus)
                    addFinishedOrder(*it, rowsOf(key.first, key.second));
            }
        }
    }

    for (size_t i = 1; i < Main_List.size(); ++i) {
        SupplyFilter filter;
        filter.reqPlant = Main_List[i]->Plant_Number_main_obj;
        filter.orderPlant = Order_plant_prm;
        filter.orderNumber = Order_number_prm;
        filter.fromStart = !today;
        filter.from = Start_DateTime_Plan_obj;
        filter.to = End_DateTime_Plan_obj;
        filter.planColumns = true;
        // The reading of the rows lies outside the try, so its errors reach the caller. An error
        // in one order is logged and the next order goes on. An order is appended before its loads
        // are built, so one that fails in build_loads stays in the list.
        for (const SupplyRow& row : Read_Supply_Rows(filter)) {
            try {
                const OrderRow& o = row.order;
                // In production units; an order of quantity 0 has supplied nothing.
                const double supplied = o.qnt == 0 ? 0 : o.qntSupp * o.prodQty / o.qnt;
                const OrderLoadRows* rows = rowsOf(row.queue.plant, row.queue.number);
                if (o.scheduledQty <= supplied)
                    addFinishedOrder(o, rows);
                else
                    result = std::min(result, addActiveOrder(row, now, from, rows).days());
            } catch (const DbError& e) {
                Log_Err(e.text(), kLogNoPoolConnection);
            } catch (const std::exception& e) {
                Log_Err(QString::fromLocal8Bit(e.what()), kLogNoPoolConnection);
            }
        }
    }
    return DateTime(result);
}

// Adds an order that still has something to supply and returns its next load time. An order
// already in the list is left alone, and kNoPlannedLoad comes back so that it does not pull the
// caller's minimum forward.
DateTime TXQ_Plan_obj::addActiveOrder(const SupplyRow& row, DateTime now, DateTime from,
                                      const OrderLoadRows* rows) {
    const QString key = orderKey(row.queue.plant, row.queue.number);
    if (Active_orders_list_Plan_obj.indexOf(key) >= 0)
        return DateTime(kNoPlannedLoad);
    const OrderRow& o = row.order;
    auto owned = std::make_unique<TXq_Order_Obj>();
    TXq_Order_Obj& order = *owned;
    order.order_index_in_list = Active_orders_list_Plan_obj.size();
    // The value table is asked once per status, as many orders share one.
    auto supply = m_supplyOfStatus.constFind(o.status);
    if (supply == m_supplyOfStatus.cend()) {
        bool flag = false;
        Get_Val_Fld_Bool(kOrderStatuses, o.status, QStringLiteral("SUPPLY"), flag);
        supply = m_supplyOfStatus.insert(o.status, flag);
    }
    order.do_supply = *supply;

    const double avg = averageTruckSize();
    // Sets the spacing in both units: the exact days and the minutes rounded to a whole number.
    auto spacing = [&](double days) {
        order.Freq_time = days;
        order.Freq_mins = int(Delphi_Round(days * kMinutesPerDay));
    };
    // A spacing given in the order comes first. The branches after it work one out from the time
    // and the number of average loads.
    if (o.freq >= 1) {
        order.Freq_mins = o.freq;
        order.Freq_time = o.freq / kMinutesPerDay;
    } else if (now < o.terminateDateTime) {
        // Spreads what is left over the time left: 40 to supply with trucks of 8 makes 5 loads,
        // and with 100 minutes to go they are 20 minutes apart. With one load or none left the
        // spacing is a minute, which also keeps k = 0 out of the division.
        const double k = std::ceil((o.scheduledQty - o.prodQtySupp) / avg);
        spacing(k > 1 ? (o.terminateDateTime.days() - now.days()) / k : 1 / kMinutesPerDay);
    } else if (o.reqDate < o.terminateDateTime) {
        // The end has passed, so the spacing is the one the whole order had: 60 in trucks of 8
        // makes 8 loads, and over 4 hours they are 30 minutes apart.
        const double k = std::ceil(o.prodQty / avg);
        spacing(k > 1 ? (o.terminateDateTime.days() - o.reqDate.days()) / k : 1 / kMinutesPerDay);
    } else {
        // With no usable span between the required date and the end, loads are 10 minutes apart.
        spacing(10 / kMinutesPerDay);
    }

    order.order_Plant = row.queue.plant;
    order.req_plant = row.queue.reqPlant;
    order.Req_plant_period_id = row.periodDefId;
    order.end_period_time = End_DateTime_Plan_obj;
    order.order_Number = row.queue.number;
    order.order_Dispatcher = row.queue.dispatcher;
    copyQuantities(order, o, avg);
    // The times of the queue are kept as they were, beside the planned ones, which may be moved
    // below.
    order.Order_req_next_supp = row.queue.nextSuppReq;
    order.Order_req_next_arrive_on_site = row.queue.reqDate;
    // An overdue load is moved to just after the earliest time allowed, by less than a tenth of a
    // second, and its arrival has to be worked out anew.
    if (row.queue.nextSuppReq < from) {
        order.Next_Load_Req_DateTime = from.addDays(0.000001);
        int trip = 0;
        // The load time is passed as if it were the arrival, to learn how long before an arrival
        // the loading starts. If 10:00 gives 09:25, the lead is 35 minutes and the arrival becomes
        // 2 * 10:00 - 09:25 = 10:35.
        const DateTime startFor =
            Calc_Load_Start_Time(0, order.req_plant, {o.walkinBranch, o.customer, o.site, o.destination},
                                 order.Next_Load_Req_DateTime, trip);
        // The arrival lies as far after the start as a start lies before an arrival then.
        order.Next_Arrive_Req_DateTime = DateTime(2 * order.Next_Load_Req_DateTime.days() - startFor.days());
    } else {
        order.Next_Load_Req_DateTime = row.queue.nextSuppReq;
        order.Next_Arrive_Req_DateTime = row.queue.reqDate;
    }
    // The list takes ownership, but the object stays in place, so the reference order is still
    // good below.
    Active_orders_list_Plan_obj.append(key, std::move(owned));
    order.build_loads(true, true, true, rows);
    return order.Next_Load_Req_DateTime;
}

// Adds an order with nothing left to supply, for the sake of its existing loads. It gets no
// spacing and no next load time.
void TXQ_Plan_obj::addFinishedOrder(const OrderRow& o, const OrderLoadRows* rows) {
    const QString key = orderKey(o.plant, o.number);
    if (Active_orders_list_Plan_obj.indexOf(key) >= 0)
        return;
    auto owned = std::make_unique<TXq_Order_Obj>();
    TXq_Order_Obj& order = *owned;
    order.order_index_in_list = Active_orders_list_Plan_obj.size();
    // Set whatever the order's status says, so that fillFrames counts these loads as committed.
    order.do_supply = true;
    order.order_Plant = o.plant;
    order.req_plant = o.reqPlant;
    order.order_Number = o.number;
    order.order_Dispatcher = o.dispatcher;
    order.end_period_time = End_DateTime_Plan_obj;
    copyQuantities(order, o, averageTruckSize());
    Active_orders_list_Plan_obj.append(key, std::move(owned));
    order.build_loads(true, false, false, rows);
}

// ---- reading trucks

void TXQ_Plan_obj::Get_Trucks() {
    // Works in two passes. The first takes the active trucks whose default plant is in the plan
    // and gives each a shift over the whole day; the second lays the work-plan rows over them. A
    // truck that the first pass left out is not brought in by a row.
    Trucks_list_Plan_obj.clear();
    Req_Trucks_list.clear();
    QSet<int> plants;
    for (size_t i = 0; i < Main_List.size(); ++i) {
        Main_List[i]->work_plan_exists = false;
        if (i > 0)
            plants.insert(Main_List[i]->Plant_Number_main_obj);
    }
    QHash<int, QString> names;
    auto plantName = [&names](int plant) {
        auto it = names.find(plant);
        if (it == names.end()) {
            QString name;
            Get_Branch_Name(plant, name);
            it = names.insert(plant, name);
        }
        return it.value();
    };
    const DateTime start = Start_DateTime_Plan_obj;

    // Value-table answers per status and driver, asked once a reading.
    struct StatusLine {
        bool active = false;
        QString description;
        std::optional<unsigned> colour; // a stored colour number
    };
    QHash<int, StatusLine> statuses;
    // The reference points into the hash and may not outlive the next insertion, so a caller has
    // to be done with it before asking for another status.
    auto statusLine = [&statuses](int status) -> const StatusLine& {
        auto it = statuses.constFind(status);
        if (it == statuses.cend()) {
            StatusLine line;
            // A status the installation has no line for is not active, and no fault to report per truck.
            if (Find_Val_Fld(kTruckStatuses, status, QStringLiteral("ACTIVE")) < 0 ||
                !Get_Val_Fld_Bool(kTruckStatuses, status, QStringLiteral("ACTIVE"), line.active))
                line.active = false;
            // Description and colour are read for active statuses only, as the trucks of the
            // others are skipped.
            if (line.active) {
                Get_Val_Desc(kTruckStatuses, status, line.description);
                int colour = 0;
                if (Get_Val_Fld_Int(kTruckStatuses, status, QStringLiteral("COLOR"), colour))
                    line.colour = static_cast<unsigned>(colour);
            }
            it = statuses.insert(status, line);
        }
        return *it;
    };
    QHash<int, QString> drivers;
    auto driverName = [&drivers](int code) {
        auto it = drivers.constFind(code);
        if (it == drivers.cend()) {
            QString name;
            Get_Val_Desc(kDrivers, code, name);
            it = drivers.insert(code, name);
        }
        return *it;
    };

    const auto trucks = Open_Kept_Sql(QStringLiteral("select %1 from %2 order by TRU_ID")
                                          .arg(Truck_Row_Shape().columnList(), Truck_Row_Shape().table()));
    const RowBuilder<TruckRow> truckRow(Truck_Row_Shape(), *trucks);
    TruckRow t;
    for (; !trucks->Eof(); trucks->Next()) {
        // The same row object is filled again for each truck, so whatever is kept must be copied
        // into the truck.
        truckRow.fill(t);
        if (!plants.contains(t.defPlant))
            continue;
        const StatusLine& line = statusLine(t.status);
        if (!line.active)
            continue;
        auto truck = std::make_unique<Txq_schdl_truck_obj>();
        truck->ST_truck_Id = t.id;
        truck->ST_Date_integer = start.dayNumber();
        truck->ST_Truck_Lnum = t.number;
        truck->ST_Driver_code = t.driverCode;
        // Without a driver code the name typed in the truck's row is used, else the one from the
        // value table.
        if (t.driverCode < 1)
            truck->ST_Driver_name = t.driverName;
        else
            truck->ST_Driver_name = driverName(t.driverCode);
        // Plant and dispatcher start as the defaults. A work-plan row replaces the current pair,
        // and the defaults remain beside it.
        truck->ST_def_Plant = truck->ST_Plant = t.defPlant;
        truck->ST_Plant_desc = plantName(t.defPlant);
        truck->ST_disaptcher = truck->ST_Def_Dispatcher = t.defDispatcher;
        truck->st_transporter = t.owner;
        truck->st_truck_ststue = t.status;
        truck->st_truck_status_desc = line.description;
        if (line.colour)
            truck->ST_truck_Status_color = *line.colour;
        // ST_Status is not set here: countAvailability takes a value below 1 as a truck without a
        // work-plan row.
        truck->ST_start = start;
        truck->St_End = start.addDays(1);
        truck->St_First_minute = 1;
        truck->St_Last_minute = kPlanMinutes;
        truck->ST_index_in_list = Trucks_list_Plan_obj.size();
        Trucks_list_Plan_obj.append(QString::number(t.id), std::move(truck));
    }

    // A truck's later row (by serial) overrides an earlier one.
    const auto rows = Open_Kept_Sql(
        QStringLiteral(
            "select TWP_TRUCK_ID, TWP_SERIAL, TWP_PLANT, TWP_DISPATCHER, TWP_DRIVER_CODE, "
            "TWP_DRIVER_NAME, TWP_START_DATETIME, TWP_SCHDLD_START_DATETIME, TWP_SCHDLD_END_DATETIME "
            "from XQ_TRC_WORK_PLAN where TWP_STATUS < 100 and ") +
            (isToday() ? QStringLiteral("TWP_DATE <= :D")
                       : QStringLiteral("TWP_SERIAL > 0 and TWP_DATE = :D")) +
            QStringLiteral(" order by TWP_TRUCK_ID, TWP_SERIAL"),
        {{"D", double(start.dayNumber())}});
    // The columns' places, found once.
    auto field = [&rows](const char* name) { return rows->FieldByName(QLatin1String(name)).index(); };
    const int cTruck = field("TWP_TRUCK_ID"), cSerial = field("TWP_SERIAL"), cPlant = field("TWP_PLANT"),
              cDispatcher = field("TWP_DISPATCHER"), cDriverCode = field("TWP_DRIVER_CODE"),
              cDriverName = field("TWP_DRIVER_NAME"), cStart = field("TWP_START_DATETIME"),
              cPlannedStart = field("TWP_SCHDLD_START_DATETIME"), cEnd = field("TWP_SCHDLD_END_DATETIME");
    for (; !rows->Eof(); rows->Next()) {
        Txq_schdl_truck_obj* truck =
            Trucks_list_Plan_obj.find(QString::number(rows->Fields(cTruck).AsInteger()));
        if (!truck)
            continue;
        // A serial below 1 marks the shift under way, which counts from its actual start; other
        // rows count from the scheduled start. Both end at the scheduled end.
        const bool current = rows->Fields(cSerial).AsInteger() < 1;
        truck->ST_Status = current ? 20 : 10;
        truck->ST_start = rows->Fields(current ? cStart : cPlannedStart).AsDateTime();
        truck->St_End = rows->Fields(cEnd).AsDateTime();
        truck->ST_Prev_status = truck->ST_Status;
        truck->ST_Plant = int(rows->Fields(cPlant).AsInteger());
        truck->ST_Plant_desc = plantName(truck->ST_Plant);
        truck->ST_disaptcher = int(rows->Fields(cDispatcher).AsInteger());
        truck->ST_Driver_code = int(rows->Fields(cDriverCode).AsInteger());
        truck->ST_Driver_name = rows->Fields(cDriverName).AsString();

        // On a plan from 08:00 a shift from 22:00 to 06:00 becomes 08:00 to 16:00. The length is
        // taken before the start is overwritten.
        if (!(start < truck->St_End)) {
            // The shift ended before the plan starts: it is taken from the start, as long as it was.
            const double length = truck->St_End.days() - truck->ST_start.days();
            truck->ST_start = start;
            truck->St_End = start.addDays(length);
            truck->St_First_minute = 1;
        } else if (!(start < truck->ST_start)) {
            truck->St_First_minute = 1;
        } else {
            // A shift that starts at 09:30 on a plan from 08:00 begins at minute 90.
            truck->St_First_minute = int(Trunc_Exact(minutesFrom(start, truck->ST_start)));
        }
        if (!(truck->St_End < truck->ST_start)) {
            // A shift that began before the plan counts from the plan start, not for its whole length.
            const DateTime from = truck->ST_start > start ? truck->ST_start : start;
            // The shift from 09:30 to 17:30 ends at minute 90 + 480 = 570. One from 06:00 to 14:00
            // starts at minute 1 and ends at 1 + 360 = 361.
            truck->St_Last_minute =
                truck->St_First_minute + int(Trunc_Exact(minutesFrom(from, truck->St_End)));
        } else {
            // A row whose end lies before its start says nothing usable, so the truck gets the
            // whole day again.
            truck->ST_start = start;
            truck->St_End = start.addDays(1);
            truck->St_First_minute = 1;
            truck->St_Last_minute = kPlanMinutes;
        }
        // A start within the plan's first minute is cut off to 0 and raised to 1 here. Shifts that
        // run past the day stop at its last minute.
        truck->St_First_minute = std::max(truck->St_First_minute, 1);
        truck->St_Last_minute = std::min(truck->St_Last_minute, kPlanMinutes);
        for (auto& e : Main_List)
            if (e->Plant_Number_main_obj == truck->ST_Plant)
                e->work_plan_exists = true;
    }
}

// ---- recalculation

namespace {

// The highest of a per-minute count over a frame's minutes that lie within the day.
template <class F> int overFrame(const TXq_Time_Frame_Obj& frame, int initial, F&& pick) {
    // pick decides how each minute is folded into the value, so the same loop serves highest and
    // lowest counts. A frame without a minute in the day gives back the initial value.
    int value = initial;
    for (int m = std::max(frame.First_minute, 1); m <= std::min(frame.Last_minute, kPlanMinutes); ++m)
        value = pick(value, m);
    return value;
}

// The trucks a frame can count on: the fewest available over its minutes, or, when some minute is
// short, its need less the worst shortage.
void frameAvailability(const TXq_Main_Obj& e, TXq_Time_Frame_Obj& frame) {
    const auto& avail = e.Trucks_availability_by_minute;
    const auto& usage = e.Trucks_usage_by_minute;
    // Outside the day overFrame would give back INT_MAX as an availability, so such a frame is set
    // to 0.
    const bool inDay = std::max(frame.First_minute, 1) <= std::min(frame.Last_minute, kPlanMinutes);
    const int m1 = inDay ? overFrame(frame, INT_MAX, [&](int v, int m) { return std::min(v, avail[m]); }) : 0;
    const int m2 =
        inDay ? overFrame(frame, INT_MAX, [&](int v, int m) { return std::min(v, avail[m] - usage[m]); }) : 0;
    // Suppose one minute has 3 trucks for a need of 2 and another 6 for a need of 8. Then m1 is 3,
    // m2 is -2 and the frame's need is 8, so it shows 8 - 2 = 6, which is 2 short, the true worst
    // shortage; showing 3 would make it 5. Total_Trucks must be filled before this.
    frame.max_trucks_avail_time_frame =
        (m2 < 1 && frame.Total_Trucks != m1 - m2) ? frame.Total_Trucks + m2 : m1;
}

// Element 0 is passed over because the minutes start at 1.
void dayMaxima(TXq_Main_Obj& e) {
    e.Max_trucks_used =
        *std::max_element(e.Trucks_usage_by_minute.begin() + 1, e.Trucks_usage_by_minute.end());
    e.Max_trucks_avail =
        *std::max_element(e.Trucks_availability_by_minute.begin() + 1, e.Trucks_availability_by_minute.end());
}

} // namespace

// Rebuilds all counts from the orders and trucks in memory and returns whether one of them carries
// a change mark. The steps depend on each other: need per minute, then frames, then availability,
// then the trucks short.
bool TXQ_Plan_obj::Recalc_objects(bool Scheduled_trucks_only_prm) {
    Scheduled_trucks_only_last = Scheduled_trucks_only_prm;
    // Everything is set back first, as the steps below only add. The entries and frames also hold
    // plain pointers to orders and loads, which may have gone since the last run.
    for (auto& e : Main_List) {
        e->Orders_List_main_obj.clear();
        for (auto* list : {&e->Time_frames_List_Loads, &e->Time_frames_List_Truck_loads})
            for (int k = 0; k < list->size(); ++k)
                list->at(k)->resetTotals();
        e->Trucks_usage_by_minute.fill(0);
        e->Trucks_Commited_usage_by_minute.fill(0);
        e->Trucks_availability_by_minute.fill(0);
    }
    Work_Plan_Exists_Plan_obj = true;
    bool modified = false;
    if (Main_List.empty())
        return modified;

    countTruckNeed(modified);
    for (auto& e : Main_List)
        fillFrames(*e);
    // Each call adds the plant's availability to that of "Main", so the frames of "Main" can be
    // judged only after this loop.
    for (size_t i = 1; i < Main_List.size(); ++i)
        countAvailability(*Main_List[i], Scheduled_trucks_only_prm, modified);
    // "Main" judges its frames by its own sums, as every plant does.
    TXq_Main_Obj& main = *Main_List.front();
    for (int k = 0; k < main.Time_frames_List_Truck_loads.size(); ++k)
        frameAvailability(main, *main.Time_frames_List_Truck_loads.at(k));
    dayMaxima(main);

    Req_Trucks_list.clear();
    // Numbers the trucks short across all plants, which keeps their keys in the shared list
    // distinct.
    int running = 1;
    for (size_t i = 1; i < Main_List.size(); ++i)
        findRequiredTrucks(*Main_List[i], running);
    return modified;
}

void TXQ_Plan_obj::countTruckNeed(bool& modified) {
    TXq_Main_Obj& main = *Main_List.front();
    const DateTime start = Start_DateTime_Plan_obj;
    for (int i = 0; i < Active_orders_list_Plan_obj.size(); ++i) {
        const TXq_Order_Obj& order = *Active_orders_list_Plan_obj.at(i);
        // Checked before the dispatcher filter, so a change to another dispatcher's order is
        // reported too.
        if (order.order_modified || order.Load_list_modified)
            modified = true;
        if (!belongs(order.order_Dispatcher))
            continue;
        for (int l = 0; l < order.Load_List.size(); ++l) {
            const TXq_Load_List_Obj& load = *order.Load_List.at(l);
            // The truck is held from the minute loading starts to the minute before it is back.
            const int a = int(
                std::clamp(std::ceil(minutesFrom(start, load.Req_load_DateTime)), 1.0, double(kPlanMinutes)));
            // On a plan from 08:00 a load at 08:30 that is back at 09:10 holds its truck from
            // minute 30 to 69. The clamp keeps a far-off return within what an int can hold. A
            // truck back before the plan starts gives b below a and is skipped.
            int b = int(std::clamp(std::trunc(minutesFrom(start, load.Return_DateTime)), -1e9, 1e9)) - 1;
            if (a >= b)
                continue;
            TXq_Main_Obj* plant = nullptr;
            // The load's own plant counts, not the order's. A load from a plant outside the plan
            // is left out of "Main" as well, so "Main" remains the sum of its plants.
            for (size_t e = 1; e < Main_List.size(); ++e)
                if (Main_List[e]->Plant_Number_main_obj == load.l_Req_plant)
                    plant = Main_List[e].get();
            if (!plant)
                continue;
            b = std::min(b, kPlanMinutes);
            for (int m = a; m <= b; ++m) {
                ++plant->Trucks_usage_by_minute[m];
                ++main.Trucks_usage_by_minute[m];
                if (load.l_do_supply) {
                    ++plant->Trucks_Commited_usage_by_minute[m];
                    ++main.Trucks_Commited_usage_by_minute[m];
                }
            }
        }
    }
}

void TXQ_Plan_obj::fillFrames(TXq_Main_Obj& e) {
    auto& loadFrames = e.Time_frames_List_Loads;
    auto& truckFrames = e.Time_frames_List_Truck_loads;
    for (int k = 0; k < truckFrames.size(); ++k) {
        TXq_Time_Frame_Obj& t = *truckFrames.at(k);
        // The need of a frame is its busiest minute, not the number of loads in it, as one truck
        // can follow another within the frame.
        t.Total_Trucks =
            overFrame(t, 0, [&](int v, int m) { return std::max(v, e.Trucks_usage_by_minute[m]); });
        t.Total_Trucks_commited =
            overFrame(t, 0, [&](int v, int m) { return std::max(v, e.Trucks_Commited_usage_by_minute[m]); });
    }
    const bool isMain = e.index == 0;
    // Load frames and truck frames are walked by the same index, so both lists must cover the same
    // times.
    const int frames = std::min(loadFrames.size(), truckFrames.size());
    // Each frame's start, and the moment up to which a load's start counts in it: the next frame's
    // start, as a load in the last second before it (after this frame's nominal end) would otherwise
    // count in no frame.
    std::vector<DateTime> starts(static_cast<size_t>(frames)), nexts(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k) {
        starts[size_t(k)] = loadFrames.at(k)->Start_Date_Time;
        nexts[size_t(k)] = k + 1 < frames ? loadFrames.at(k + 1)->Start_Date_Time
                                          : loadFrames.at(k)->End_Date_Time.addDays(0.00001);
    }
    for (int i = 0; i < Active_orders_list_Plan_obj.size(); ++i) {
        TXq_Order_Obj& order = *Active_orders_list_Plan_obj.at(i);
        bool any = false;
        for (int l = 0; l < order.Load_List.size(); ++l) {
            TXq_Load_List_Obj* load = order.Load_List.at(l);
            // "Main" takes the loads of all plants, a plant only its own.
            if (!isMain && load->l_Req_plant != e.Plant_Number_main_obj)
                continue;
            any = true;
            // Load frames count the loads of every dispatcher, truck frames only those that belong
            // to the plan's dispatcher.
            const bool mine = belongs(load->L_Dispathcer);
            const DateTime start = load->Req_load_DateTime, ret = load->Return_DateTime;
            auto count = [&](TXq_Time_Frame_Obj& f) {
                f.Total_Qnt += load->Qnt;
                ++f.Avg_Trucks;
                if (order.do_supply) {
                    f.Total_Qnt_commited += load->Qnt;
                    ++f.Avg_trucks_commited;
                }
            };
            auto frame = [&](int k) {
                TXq_Time_Frame_Obj& F = *loadFrames.at(k);
                TXq_Time_Frame_Obj& T = *truckFrames.at(k);
                // The load starts in this frame, the one place where its quantity counts. In the
                // truck frame the key ends in "+" for a start and "-" for a return, so a load that
                // does both within the frame is listed twice.
                if (start >= F.Start_Date_Time && start < nexts[size_t(k)]) {
                    F.Load_List_time_frame.append(
                        Plan_Time_Key(load->L_sort_datetime_time_frame_load_list) + u'+', load);
                    count(F);
                    if (mine) {
                        T.Load_List_time_frame.append(Plan_Time_Key(start) + u'+', load);
                        count(T);
                        if (ret >= F.Start_Date_Time && ret <= F.End_Date_Time)
                            T.Load_List_time_frame.append(Plan_Time_Key(ret) + u'-', load);
                    }
                } else if (mine) {
                    // The truck is out for the whole frame: it counts as a truck, but adds no
                    // quantity.
                    if (ret > F.End_Date_Time && start <= F.Start_Date_Time) {
                        T.Load_List_time_frame.append(u'O' + Plan_Time_Key(ret), load);
                        ++T.Avg_Trucks;
                        if (order.do_supply)
                            ++T.Avg_trucks_commited;
                    } else if (ret <= F.End_Date_Time && ret > F.Start_Date_Time) {
                        // A truck that only comes back in this frame is listed but not counted.
                        T.Load_List_time_frame.append(Plan_Time_Key(ret) + u'-', load);
                    } else if (load->L_active_truck && k == 0 && ret > F.Start_Date_Time) {
                        T.Load_List_time_frame.append(Plan_Time_Key(ret) + u'-', load);
                        ++T.Avg_Trucks;
                        ++T.Avg_trucks_commited;
                    }
                }
            };
            // A frame that ends before both the load's start and return, or starts after both, takes
            // nothing of it; only the first frame also takes a truck on the road.
            const int first =
                int(std::upper_bound(nexts.begin(), nexts.end(), std::min(start, ret)) - nexts.begin());
            const DateTime last = std::max(start, ret);
            // With first at 0 the loop below handles frame 0 itself, and a call here would count
            // the load twice.
            if (first > 0)
                frame(0);
            for (int k = first; k < frames && !(last < starts[size_t(k)]); ++k)
                frame(k);
        }
        if (any)
            e.Orders_List_main_obj.append(Active_orders_list_Plan_obj.key(i), &order);
    }
}

void TXQ_Plan_obj::countAvailability(TXq_Main_Obj& e, bool scheduledOnly, bool& modified) {
    auto& frames = e.Time_frames_List_Truck_loads;
    for (int k = 0; k < frames.size(); ++k)
        frames.at(k)->Available_trucks_list.clear();
    for (int i = 0; i < Trucks_list_Plan_obj.size(); ++i) {
        const Txq_schdl_truck_obj& truck = *Trucks_list_Plan_obj.at(i);
        // As with orders, changes are noticed before the filter, so a truck of another plant or
        // dispatcher counts too.
        if (truck.ST_Modified)
            modified = true;
        if (truck.ST_Plant != e.Plant_Number_main_obj || !belongs(truck.ST_disaptcher))
            continue;
        // A truck without a work-plan row is available all day, unless only scheduled trucks are
        // wanted. It is not listed in the frames either way.
        if (truck.ST_Status < 1) {
            if (!scheduledOnly)
                for (int m = 1; m <= kPlanMinutes; ++m)
                    ++e.Trucks_availability_by_minute[m];
            continue;
        }
        for (int m = std::max(truck.St_First_minute, 1); m <= std::min(truck.St_Last_minute, kPlanMinutes);
             ++m)
            ++e.Trucks_availability_by_minute[m];
        if (!e.work_plan_exists)
            continue;
        const QString id = QString::number(truck.ST_truck_Id);
        for (int k = 0; k < frames.size(); ++k) {
            TXq_Time_Frame_Obj& t = *frames.at(k);
            // Shift and frame must truly overlap: a shift that ends exactly when the frame starts
            // is not listed.
            if (!(t.End_Date_Time > truck.ST_start && t.Start_Date_Time < truck.St_End))
                continue;
            // Trucks on the road sort first, then trucks with a load, then free ones.
            QString text = QStringLiteral("9 ") + id;
            for (int l = 0; l < t.Load_List_time_frame.size(); ++l) {
                const TXq_Load_List_Obj& load = *t.Load_List_time_frame.at(l);
                if (load.L_Truck_Schedule_number != truck.ST_truck_Id)
                    continue;
                // A truck on the road outranks the other states, so the search ends here; after a
                // load that is merely planned it goes on, as a later one may be on the road.
                if (load.L_active_truck) {
                    text = u'0' + m_wordOnRoad + id;
                    break;
                }
                text = u'1' + m_wordServing + id;
            }
            t.Available_trucks_list.append(text);
        }
    }
    // Done once all trucks are in, as both the sorting and the fewest available trucks need the
    // complete counts.
    for (int k = 0; k < frames.size(); ++k) {
        frames.at(k)->Available_trucks_list.sort();
        frameAvailability(e, *frames.at(k));
    }
    dayMaxima(e);
    TXq_Main_Obj& main = *Main_List.front();
    // Adds to what the plants before have put in, so a plant may be counted just once after
    // Recalc_objects has zeroed the array.
    for (int m = 1; m <= kPlanMinutes; ++m)
        main.Trucks_availability_by_minute[m] += e.Trucks_availability_by_minute[m];
}

// Turns the shortage curve of a plant into single trucks with a start and an end. If one truck is
// short in minutes 100 to 199, two in 200 to 299 and one in 300 to 399, the forward pass makes an
// entry at minute 100 and one at 200. The backward pass ends the second at 399 and the first at
// 299.
void TXQ_Plan_obj::findRequiredTrucks(const TXq_Main_Obj& e, int& running) {
    const auto& usage = e.Trucks_usage_by_minute;
    const auto& avail = e.Trucks_availability_by_minute;
    const DateTime start = Start_DateTime_Plan_obj;
    // Earlier plants have entries in the same list, so the new ones are counted from here.
    const int first = Req_Trucks_list.size();
    // Forward: one entry per truck short, from the minute the shortage first reaches it.
    int level = 0;
    for (int m = 1; m <= kPlanMinutes; ++m) {
        const int shortBy = usage[m] - avail[m] - level;
        if (shortBy <= 0)
            continue;
        // The level only rises, so a shortage that eases and returns to the same height makes no
        // new entry. The number of entries is the worst shortage of the day.
        level = usage[m] - avail[m];
        for (int n = 0; n < shortBy; ++n) {
            auto truck = std::make_unique<Txq_schdl_truck_obj>();
            truck->ST_Plant = e.Plant_Number_main_obj;
            truck->ST_Plant_desc = e.caption;
            truck->ST_start = start.addDays((m - 1) / kMinutesPerDay);
            truck->ST_index_in_list = Req_Trucks_list.size();
            Req_Trucks_list.append(QString::number(running++), std::move(truck));
        }
    }
    const int count = Req_Trucks_list.size() - first;
    // Backward: the ends, the last entry first.
    level = 0;
    int j = 1;
    // The limit by count keeps the ends from reaching the entries of the plants before.
    for (int m = kPlanMinutes; m >= 1 && j <= count; --m) {
        const int shortBy = usage[m] - avail[m] - level;
        if (shortBy <= 0)
            continue;
        level = usage[m] - avail[m];
        for (int n = 0; n < shortBy && j <= count; ++n, ++j)
            Req_Trucks_list.at(Req_Trucks_list.size() - j)->St_End = start.addDays((m + 1) / kMinutesPerDay);
    }
}

// Both counts are zeroed first, so a plant that is not in the plan reports nothing overbooked.
int TXQ_Plan_obj::is_overbooked(int plant_prm, int& overbooked_loads, int& overbooked_trucks) const {
    overbooked_loads = overbooked_trucks = 0;
    for (const auto& e : Main_List)
        if (e->Plant_Number_main_obj == plant_prm)
            return e->is_overbooked(overbooked_loads, overbooked_trucks);
    return 0;
}

/*
 * Lays out one order's loads along the plan period and writes changed ones back. Rows for trucks
 * on the road and for stored loads are read for one order or for all orders in one go, then
 * build_loads turns them into loads and fills the rest of the quantity with generated ones. The
 * running supplied quantity, remaining quantity, load number and next start and arrival pass from
 * the stored loads to the generated ones, so that order of steps matters. Load_List owns each
 * load, while Planned_load_list only points at the stored and generated ones. Save_loads works on
 * that planned list.
 */
#include "dispatch/planning/plan_order.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/time_frames.h"
#include "core/dispatch/trip_times.h"
#include "core/dispatch/truck_status.h"
#include "core/dockets/docket_rows.h"
#include "core/runtime/app_context.h"
#include "core/trucks/trucks.h"
#include "core/types/rounding.h"
#include "orders/rows/planned_load_writes.h"
#include "orders/supply/active_orders.h"

#include <algorithm>

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinutesPerDay = 1440.0;
// Quantities left below this are binary noise of the subtractions, not a load.
constexpr double kQuantityNoise = 1e-9;

// Sort strings: trucks on the road first, latest return first, then stored loads with a truck the same
// way, then stored loads without one and generated loads by their start.
QString returnSortNumber(DateTime ret) {
    // Subtracting from a fixed number turns latest-first into ascending text order. Returns on
    // days 45000.5 and 45000.6 give 15499950000 and 15499940000, so the later one sorts first. The
    // result keeps eleven digits for days 0 to 100000, which lets text comparison agree with
    // numeric order.
    return QString::number(20000000000LL - Delphi_Round(ret.days() * 100000.0));
}

QString onRoadSql(bool oneOrder) {
    // Joins each work-plan row to its docket by docket plant and number. The read for all orders
    // leaves out rows whose order number is 0, because 0 is also the value that asks readLoadRows
    // for all orders.
    return QStringLiteral("select TWP_TRUCK_ID, TWP_LAST_RETURN, TWP_SD_QTY, TWP_NEXT_STATUS_TIME, "
                          "TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER, SHD_PHIS_PLANT, SHD_QNT, SHD_DATE, "
                          "SHD_LOAD_NUM, SHD_SCHDLD_ON_SITE, SHD_EXPCTD_ON_SITE, SHD_ARRIVE, "
                          "SHD_TOTAL_QTY_SUPP from XQ_TRC_WORK_PLAN, %1 where TWP_SD_PLANT = "
                          "SHD_PLANT and TWP_SD_NUMBER = SHD_NUMBER")
               .arg(Docket_Row_Shape().table()) +
           (oneOrder ? QStringLiteral(" and TWP_SD_ORDER_PLANT = :P and TWP_SD_ORDER_NUMBER = :N")
                     : QStringLiteral(" and TWP_SD_ORDER_NUMBER <> 0")) +
           QStringLiteral(" order by TWP_TRUCK_ID, TWP_SERIAL");
}

QString scheduledSql(bool oneOrder) {
    return QStringLiteral("select SLR_ORDER_PLANT, SLR_ORDER_NUM, SLR_REC_ID, SLR_SCHDLD_PLANT, "
                          "SLR_SCHDLD_START_LOAD, SLR_SCHDLD_ARRIVE_ON_SITE, SLR_SCHDLD_RET_TO_PLANT, "
                          "SLR_SCHDLD_TRUCK_ID, SLR_SPACING_FROM_PREV, SLR_SPACING_TO_NEXT from "
                          "XQ_SCHDLD_LOAD_REQ where SLR_REC_ID > 0") +
           (oneOrder ? QStringLiteral(" and SLR_ORDER_PLANT = :P and SLR_ORDER_NUM = :N") : QString()) +
           QStringLiteral(" order by SLR_ORDER_PLANT, SLR_ORDER_NUM, SLR_REC_ID");
}

// Reads both kinds of rows, of one order (number not 0) or of all, handing each to its order.
template <class Each> void readLoadRows(int orderPlant, int orderNumber, Each&& each) {
    // The number alone decides between one order and all; the plant is ignored when the number is
    // 0. Rows of trucks on the road are handed over first, then stored loads, and each call
    // receives exactly one non-null row pointer.
    const bool oneOrder = orderNumber != 0;
    auto open = [&](const QString& sql) {
        auto q = std::make_unique<TQZRZQQuery>();
        q->setSqlText(sql);
        Keep_On_Server(*q); // each value is compared with a column
        // The SQL contains :P and :N only in its one-order form, so they are bound only then.
        if (oneOrder) {
            q->ParamByName(QStringLiteral("P")).setAsInteger(orderPlant);
            q->ParamByName(QStringLiteral("N")).setAsInteger(orderNumber);
        }
        q->Open();
        return q;
    };
    {
        const auto q = open(onRoadSql(oneOrder));
        // The columns' places, found once.
        auto at = [&](const char* name) { return q->FieldByName(QLatin1String(name)).index(); };
        const int truckId = at("TWP_TRUCK_ID"), lastReturn = at("TWP_LAST_RETURN"), sdQty = at("TWP_SD_QTY"),
                  nextStatus = at("TWP_NEXT_STATUS_TIME"), physPlant = at("SHD_PHIS_PLANT"),
                  docketQnt = at("SHD_QNT"), docketDate = at("SHD_DATE"), loadNum = at("SHD_LOAD_NUM"),
                  schdldOnSite = at("SHD_SCHDLD_ON_SITE"), expctdOnSite = at("SHD_EXPCTD_ON_SITE"),
                  arrive = at("SHD_ARRIVE"), totalQtySupp = at("SHD_TOTAL_QTY_SUPP"),
                  orderPlantAt = at("TWP_SD_ORDER_PLANT"), orderNumberAt = at("TWP_SD_ORDER_NUMBER");
        for (; !q->Eof(); q->Next()) {
            auto f = [&](int column) { return q->Fields(column); };
            OnRoadLoadRow row;
            row.truckId = int(f(truckId).AsInteger());
            row.lastReturn = f(lastReturn).AsDateTime();
            row.sdQty = f(sdQty).AsFloat();
            row.nextStatusTime = f(nextStatus).AsDateTime();
            row.physPlant = int(f(physPlant).AsInteger());
            row.docketQnt = f(docketQnt).AsFloat();
            row.docketDate = f(docketDate).AsDateTime();
            row.loadNum = int(f(loadNum).AsInteger());
            row.schdldOnSite = f(schdldOnSite).AsDateTime();
            row.expctdOnSite = f(expctdOnSite).AsDateTime();
            row.arrive = f(arrive).AsDateTime();
            row.totalQtySupp = f(totalQtySupp).AsFloat();
            // The row lives for one pass of the loop, so the callback must copy whatever it wants
            // to keep.
            each(PlanOrderKey(int(f(orderPlantAt).AsInteger()), int(f(orderNumberAt).AsInteger())), &row,
                 nullptr);
        }
    }
    const auto q = open(scheduledSql(oneOrder));
    auto at = [&](const char* name) { return q->FieldByName(QLatin1String(name)).index(); };
    const int recId = at("SLR_REC_ID"), plant = at("SLR_SCHDLD_PLANT"),
              startLoad = at("SLR_SCHDLD_START_LOAD"), arriveOnSite = at("SLR_SCHDLD_ARRIVE_ON_SITE"),
              retToPlant = at("SLR_SCHDLD_RET_TO_PLANT"), truckId = at("SLR_SCHDLD_TRUCK_ID"),
              fromPrev = at("SLR_SPACING_FROM_PREV"), toNext = at("SLR_SPACING_TO_NEXT"),
              orderPlantAt = at("SLR_ORDER_PLANT"), orderNumberAt = at("SLR_ORDER_NUM");
    for (; !q->Eof(); q->Next()) {
        auto f = [&](int column) { return q->Fields(column); };
        ScheduledLoadRow row;
        row.recId = int(f(recId).AsInteger());
        row.plant = int(f(plant).AsInteger());
        row.startLoad = f(startLoad).AsDateTime();
        row.arriveOnSite = f(arriveOnSite).AsDateTime();
        row.retToPlant = f(retToPlant).AsDateTime();
        row.truckId = int(f(truckId).AsInteger());
        row.spacingFromPrev = int(f(fromPrev).AsInteger());
        row.spacingToNext = int(f(toNext).AsInteger());
        each(PlanOrderKey(int(f(orderPlantAt).AsInteger()), int(f(orderNumberAt).AsInteger())), nullptr,
             &row);
    }
}

// Appending copies the row, which is why the result can outlive the reading loop. Rows keep the
// order of the query.
void collect(OrderLoadRows& rows, const OnRoadLoadRow* onRoad, const ScheduledLoadRow* scheduled) {
    if (onRoad)
        rows.onRoad.append(*onRoad);
    if (scheduled)
        rows.scheduled.append(*scheduled);
}

} // namespace

OrderLoadRows Read_Order_Load_Rows(int orderPlant, int orderNumber) {
    OrderLoadRows rows;
    readLoadRows(
        orderPlant, orderNumber,
        [&](PlanOrderKey, const OnRoadLoadRow* a, const ScheduledLoadRow* b) { collect(rows, a, b); });
    return rows;
}

QHash<PlanOrderKey, OrderLoadRows> Read_All_Order_Load_Rows() {
    QHash<PlanOrderKey, OrderLoadRows> all;
    readLoadRows(0, 0, [&](PlanOrderKey key, const OnRoadLoadRow* a, const ScheduledLoadRow* b) {
        // An order's truck rows and stored rows arrive in two separate passes, so the second pass
        // finds and extends the entry that the first one may have made.
        collect(all[key], a, b);
    });
    return all;
}

void TXq_Order_Obj::clear_loads() {
    // The planned list holds plain pointers into Load_List, so it is emptied before the loads
    // themselves are freed.
    Planned_load_list.clear();
    Load_List.clear();
}

// Makes a load carrying the order's identity and gives it to Load_List, returning a pointer that
// stays valid until the load is freed. A planned load is also entered in Planned_load_list under
// the same key. Times and quantities are left for the caller to fill in.
TXq_Load_List_Obj* TXq_Order_Obj::newLoad(const QString& sortString, DateTime key, bool planned) {
    auto load = std::make_unique<TXq_Load_List_Obj>();
    load->l_ORDER_Plant = order_Plant;
    load->l_order_Number = order_Number;
    load->l_Walkin_Branch = Walkin_Branch;
    load->l_Cust_Code = Cust_Code;
    load->l_Site = Site;
    load->l_destination = destination;
    load->L_Dispathcer = order_Dispatcher;
    load->order_inx_in_order_list = order_index_in_list;
    load->Owner_order_object = this;
    load->L_Sort_string = sortString;
    // Taken before the load is appended, so the current size equals the position it is about to
    // get. A truck on the road gets -1 because it never enters the planned list.
    load->order_inx_in_Planned_load_list = planned ? Planned_load_list.size() : -1;
    const QString k = Plan_Time_Key(key);
    TXq_Load_List_Obj* added = Load_List.append(k, std::move(load));
    if (planned)
        Planned_load_list.append(k, added);
    return added;
}

void TXq_Order_Obj::build_loads(bool Get_active_trucks, bool get_schdld_loads, bool get_planned_loads,
                                const OrderLoadRows* rows) {
    clear_loads();
    OrderLoadRows read;
    // Rows passed in are used as they are, which spares a query per order when all orders were
    // read together. With neither trucks nor stored loads wanted, nothing is read and rows may
    // stay null, since the two calls that use it are skipped.
    if (!rows && (Get_active_trucks || get_schdld_loads)) {
        read = Read_Order_Load_Rows(order_Plant, order_Number);
        rows = &read;
    }
    // Copied before the trucks on the road are laid out, because addOnRoadLoads may change
    // Qnt_Supp while this running figure must stay put.
    double supplied = Qnt_Supp;
    int loadNum = Order_Last_load_num;
    if (Get_active_trucks)
        addOnRoadLoads(rows->onRoad, supplied);
    DateTime r = Next_Load_Req_DateTime;
    DateTime s = Next_Arrive_Req_DateTime;
    // An order with a plus plans one average truck more than its total: with a total of 50, 20
    // supplied and an average truck of 8, 38 remain instead of 30.
    double remaining = Order_total_Qnt - supplied;
    if (Order_with_plus)
        remaining += Dispatch_Settings().avarageTruckSize;
    if (get_schdld_loads)
        addScheduledLoads(rows->scheduled, supplied, remaining, loadNum, r, s);
    if (get_planned_loads)
        addGeneratedLoads(supplied, remaining, loadNum, r, s);
}

void TXq_Order_Obj::addOnRoadLoads(const QList<OnRoadLoadRow>& rows, double& supplied) {
    Q_UNUSED(supplied); // the trucks on the road move the order's figure, not the running one
    if (rows.isEmpty())
        return; // most orders have no truck on the road: the clock is not read for them
    const DateTime now = Now();
    for (const OnRoadLoadRow& row : rows) {
        // How far the truck is behind its next status, never negative. If that status was due ten
        // minutes ago, the estimated arrival and the return both move ten minutes later.
        const double delay = std::max(0.0, now.days() - row.nextStatusTime.days());
        DateTime arrival = row.arrive;
        // A day number of 1 or less counts as no recorded arrival, so the expected time on site is
        // used, or the scheduled one if that is missing too. A recorded arrival gets no delay
        // added.
        if (arrival.days() <= 1)
            arrival = (row.expctdOnSite.days() > 1 ? row.expctdOnSite : row.schdldOnSite).addDays(delay);
        const DateTime late = row.lastReturn.addDays(delay);
        // A truck still on the road cannot have returned already, so a return that is not in the
        // future is put 0.001 day, about 86 seconds, after now.
        const DateTime ret = late > now ? late : now.addDays(0.001);
        TXq_Load_List_Obj* load = newLoad(QStringLiteral("A") + returnSortNumber(ret), row.docketDate, false);
        load->Req_load_DateTime = row.docketDate;
        load->Req_arrive_datetime = arrival;
        load->Return_DateTime = ret;
        load->L_sort_datetime_time_frame_load_list = row.docketDate;
        load->Qnt = row.sdQty;
        Qnt_Supp = row.totalQtySupp;
        load->Remain_Qnt = Order_total_Qnt - row.totalQtySupp;
        // The docket's supplied total already includes this load: with a total of 24 and a docket
        // of 8, 16 was supplied before it.
        load->Qnt_before_load = row.totalQtySupp - row.docketQnt;
        load->Total_qnt = Round_By(QStringLiteral("R"), row.totalQtySupp, 0.1);
        load->l_Req_plant = row.physPlant;
        load->L_Load_num = row.loadNum;
        load->L_Truck_Schedule_number = row.truckId;
        load->l_req_plant_period_id = -2;
        load->L_active_truck = true;
        load->l_do_supply = true;
        load->L_keep_spacing_forward = load->L_keep_spacing_backwards = true;
    }
}

// Lays out the stored loads in record order until the quantity is used up. All running values are
// references, so the generated loads carry on exactly where the last stored load ends.
void TXq_Order_Obj::addScheduledLoads(const QList<ScheduledLoadRow>& rows, double& supplied,
                                      double& remaining, int& loadNum, DateTime& r, DateTime& s) {
    const TripKey trip{Walkin_Branch, Cust_Code, Site, destination};
    // The next load's start and arrival after a load at the given times.
    auto advance = [&](DateTime start, DateTime arrival, int spacingToNext) {
        if (spacingToNext != 0) {
            // s must be set first, because the start in r is worked back from it. A spacing is in
            // minutes, so 30 becomes 30/1440 of a day, whereas Freq_time in the other branch is
            // already a part of a day.
            s = arrival.addDays(spacingToNext / kMinutesPerDay);
            int tripMinutes = 0;
            r = Calc_Load_Start_Time(0, req_plant, trip, s, tripMinutes);
        } else {
            s = arrival.addDays(Freq_time);
            r = start.addDays(Freq_time);
        }
    };
    bool anyRead = false;
    for (const ScheduledLoadRow& row : rows) {
        // Once the quantity is covered, the remaining stored rows get no load.
        if (remaining <= kQuantityNoise)
            break;
        anyRead = true;
        int truck = row.truckId;
        QString truckNo;
        // A truck id that can no longer be resolved does not drop the load; it is planned as one
        // without a truck.
        if (truck > 0 && !Get_Truck_No_By_ID(truck, truckNo))
            truck = 0;
        double size = Load_size;
        if (truck > 0) {
            TruckDetails details;
            Get_Truck_Details(truckNo, details);
            // A smaller truck limits the load, and the remaining quantity limits it again below.
            // With a load size of 9, a truck of 7.5 and 5 remaining, the load is 5.
            size = std::min(details.netQnt, Load_size);
        }
        const double quantity = std::min(size, remaining);

        DateTime start = row.startLoad, arrival = row.arriveOnSite, ret = row.retToPlant;
        DateTime keyTime;
        if (!(row.startLoad > r)) {
            // Too early for the order as it stands: moved to the next possible start, same durations.
            start = r;
            // A load stored as 08:00 start, 08:40 arrival and 10:00 return, with the earliest
            // start at 08:30, becomes 08:30, 09:10 and 10:30.
            arrival = r.addDays(row.arriveOnSite.days() - row.startLoad.days());
            ret = r.addDays(row.retToPlant.days() - row.startLoad.days());
            // start, arrival and ret must be worked out before this call, which moves r on to the
            // next load. The lambda takes its times by value, so overwriting r and s inside it
            // does not disturb its arguments.
            advance(r, s, row.spacingToNext);
            keyTime = r;
        } else {
            keyTime = start;
            // The next load follows this one, not the time before it: otherwise the next stored or
            // generated load would take this load's very slot.
            advance(start, arrival, row.spacingToNext);
        }

        // "L0" puts loads with a truck ahead of the "L1" loads, whatever their times. The first
        // kind is ordered by return, the second by key time.
        TXq_Load_List_Obj* load = newLoad(truck > 0 ? QStringLiteral("L0") + returnSortNumber(ret)
                                                    : QStringLiteral("L1") + Plan_Time_Key(keyTime),
                                          keyTime, true);
        load->Req_load_DateTime = start;
        load->Req_arrive_datetime = arrival;
        load->Return_DateTime = ret;
        load->Qnt = quantity;
        // Read before the quantity is added and again after it: with a total of 50, 20 supplied
        // and a load of 8, the load shows 20 before, 28 in total and 22 still to come.
        load->Qnt_before_load = supplied;
        supplied += quantity;
        load->Remain_Qnt = Order_total_Qnt - supplied;
        load->Total_qnt = supplied;
        load->l_Req_plant = row.plant;
        load->l_req_plant_period_id = 0;
        // loadNum still equals the order's last number only for the first load laid out here. That
        // load sorts by its stored start even when it was moved; later ones sort by their actual
        // start.
        load->L_sort_datetime_time_frame_load_list = loadNum == Order_Last_load_num ? row.startLoad : start;
        load->L_spacing_to_next = row.spacingToNext;
        load->L_spacing_from_prev = row.spacingFromPrev;
        load->L_keep_spacing_forward = row.spacingToNext != 0;
        load->L_keep_spacing_backwards = row.spacingFromPrev != 0;
        load->L_read_from_schdl = true;
        load->L_Truck_Schedule_number = truck;
        load->L_Load_num = loadNum + 1;
        load->l_do_supply = do_supply;
        // Only the first stored load sets this, as a position in Planned_load_list, where
        // Save_loads looks it up.
        if (first_scheduled_load_in_load_list == -1)
            first_scheduled_load_in_load_list = load->order_inx_in_Planned_load_list;
        remaining -= quantity;
        ++loadNum;
    }
    // Whichever spacing rule the last load used, the next start is worked back from the next
    // arrival for the order's own plant. Without any stored load, r keeps the order's requested
    // start.
    if (anyRead) {
        int tripMinutes = 0;
        r = Calc_Load_Start_Time(0, req_plant, trip, s, tripMinutes);
    }
}

// Fills the remaining quantity with loads spaced Freq_time apart on site. The arrival s drives the
// sequence and each start is derived from it. r and s are copies here, so the caller's times do
// not change, while supplied, remaining and loadNum do.
void TXq_Order_Obj::addGeneratedLoads(double& supplied, double& remaining, int& loadNum, DateTime r,
                                      DateTime s) {
    const TripKey key{Walkin_Branch, Cust_Code, Site, destination};
    int trip = 0, back = 0;
    // A trip time depends on the moment only through its time frame: the order's later loads ask
    // again only when they fall in another frame.
    int askedFrame = -2;
    // The starting value -2 differs from the -1 that a negative period id yields, so the first
    // call asks for trip times even then. A positive period id finds the frame by definition, and
    // 0 finds it by plant.
    auto tripAt = [&](DateTime at) {
        const int frame = Req_plant_period_id > 0    ? Dm_additions()->get_time_frame(Req_plant_period_id, at)
                          : Req_plant_period_id == 0 ? Dm_additions()->get_time_frame_for_plant(req_plant, at)
                                                     : -1;
        if (frame == askedFrame)
            return;
        askedFrame = frame;
        Get_Trip_Time(req_plant, Req_plant_period_id, key, at, trip, back);
    };
    double rest = 0, lead = 0;
    if (order_def_trip_time < 1) {
        TruckSchedule schedule;
        const int cycle = Calc_Truck_Schedule(0, req_plant, Req_plant_period_id, order_Plant, order_Number,
                                              Cust_Code, Walkin_Branch, Site, destination,
                                              std::min(remaining, Load_size), r, true, schedule);
        tripAt(r);
        // Splits the cycle, in seconds, into travel and the rest, so that travel can change later
        // while the rest stays fixed. A cycle of 7200 with 30 minutes out and 25 back leaves 3900.
        // If 2700 seconds pass before the site is reached, the lead is 2700 - 1800 = 900. The trip
        // times must be known first, hence the call just above.
        rest = cycle - trip * 60.0 - back * 60.0;
        lead = schedule.secondsToSite - trip * 60.0;
    } else {
        // Fixed minutes serve both directions. Pouring and production time for an average truck
        // then take the place of the measured rest and lead.
        trip = back = order_def_trip_time;
        const double avg = Dispatch_Settings().avarageTruckSize;
        rest = Get_Pouring_Time(0, order_Plant, order_Number, avg);
        lead = Get_Production_Time(0, req_plant, 0, avg);
    }
    // Replaces the start passed in, which served only for the schedule and trip lookups above.
    // With a 30-minute trip and a lead of 900 seconds, loading starts 45 minutes before arrival.
    r = s.addDays(-(trip * 60.0 + lead) / kSecondsPerDay);
    // The small margin, under a second, keeps a load from starting right at the end of the period.
    while (remaining > kQuantityNoise && end_period_time.days() > r.days() + 0.00001) {
        // The last load takes what is left: 20 remaining with a load size of 8 gives 8, 8 and 4.
        const double size = std::min(remaining, Load_size);
        TXq_Load_List_Obj* load = newLoad(QStringLiteral("P") + Plan_Time_Key(r), r, true);
        load->Req_load_DateTime = r;
        load->Req_arrive_datetime = s;
        // Trip, rest and way back together make one full cycle counted from the start of loading.
        load->Return_DateTime = r.addDays((trip * 60.0 + rest + back * 60.0) / kSecondsPerDay);
        load->Qnt = size;
        load->Qnt_before_load = supplied;
        supplied += size;
        load->Remain_Qnt = Order_total_Qnt - supplied;
        load->Total_qnt = supplied;
        load->l_Req_plant = req_plant;
        load->l_req_plant_period_id = Req_plant_period_id;
        // The first load laid out sorts by the time the order asked for, not by its computed
        // start. If stored loads came before, loadNum has moved on and r is used.
        load->L_sort_datetime_time_frame_load_list = loadNum == Order_Last_load_num ? Order_req_next_supp : r;
        load->L_spacing_to_next = load->L_spacing_from_prev = Freq_mins;
        load->L_keep_spacing_forward = load->L_keep_spacing_backwards = true;
        load->l_do_supply = do_supply;
        load->L_Load_num = loadNum + 1;
        if (First_generated_load_in_load_list == -1)
            First_generated_load_in_load_list = load->order_inx_in_Planned_load_list;
        // The order matters: the arrival moves first, the trip time is looked up for that arrival,
        // and only then is the start worked back from both.
        s = s.addDays(Freq_time);
        if (order_def_trip_time < 1)
            tripAt(s);
        r = s.addDays(-(trip * 60.0 + lead) / kSecondsPerDay);
        remaining -= size;
        ++loadNum;
    }
}

namespace {

// A planned load must be stored when the user changed a stored one, asked for it, or unlinked it
// from its neighbours; loads that follow the spacing are generated again.
bool mustKeep(const TXq_Load_List_Obj& load) {
    // L_modified alone does not keep a generated load; it needs the save flag or a broken link to
    // a neighbour. Clearing either spacing flag is enough to count as unlinked.
    return (load.L_read_from_schdl && load.L_modified) || load.L_save_to_db ||
           !(load.L_keep_spacing_forward && load.L_keep_spacing_backwards);
}

} // namespace

// Replaces the order's stored loads with the planned ones up to the last that must be kept, then
// brings the order's own next times into line with its first planned load.
void TXq_Order_Obj::Save_loads() {
    {
        DbTransaction tx;
        // The old rows go before the new ones are inserted, inside the same transaction as the
        // inserts. If no load must be kept, last stays -1 and the order ends with no rows written
        // here.
        Delete_Planned_Loads(order_Plant, order_Number);
        int last = -1;
        for (int i = 0; i < Planned_load_list.size(); ++i)
            if (mustKeep(*Planned_load_list.at(i)))
                last = i;
        int written = 0;
        // Loads before the last kept one are written too, even if they only follow the spacing, so
        // the stored sequence has no gaps. If only the fourth of six loads must be kept, the first
        // four are written and the last two are left out.
        for (int i = 0; i <= last; ++i) {
            const TXq_Load_List_Obj& load = *Planned_load_list.at(i);
            if (load.l_req_plant_period_id < 0)
                continue;
            PlannedLoadRow row;
            row.orderPlant = order_Plant;
            row.orderNumber = order_Number;
            row.recId = load.L_Load_num;
            row.plant = row.retPlant = load.l_Req_plant;
            row.startLoad = row.leavePlant = load.Req_load_DateTime;
            row.arriveOnSite = load.Req_arrive_datetime;
            row.retToPlant = load.Return_DateTime;
            row.truckId = load.L_Truck_Schedule_number;
            // Counts the rows already written, so the first row gets 0 and the third gets 2.
            row.prevRecId = written;
            row.spacingFromPrev = load.L_spacing_from_prev;
            row.nextRecId = written + 1 == Load_List.size() ? 0 : written + 2;
            row.spacingToNext = load.L_spacing_to_next;
            Insert_Planned_Load(row);
            ++written;
        }
        // The queue row changes only when some loads were kept and the first planned one was
        // moved.
        if (last >= 0 && Planned_load_list.at(0)->L_modified) {
            const TXq_Load_List_Obj& first = *Planned_load_list.at(0);
            Set_Planned_Next_Supply(order_Plant, order_Number, first.Req_load_DateTime,
                                    first.Req_arrive_datetime);
        }
        tx.commit();
    }
    // Prefers the first stored load over the first generated one. Both are -1 when no such load
    // was laid out, which the range check below turns into no change.
    const int firstIndex = first_scheduled_load_in_load_list != -1 ? first_scheduled_load_in_load_list
                                                                   : First_generated_load_in_load_list;
    if (firstIndex >= 0 && firstIndex < Planned_load_list.size() &&
        Planned_load_list.at(firstIndex)->L_modified) {
        const TXq_Load_List_Obj& first = *Planned_load_list.at(firstIndex);
        // Runs after the commit, so the next start and arrival in memory change only once the
        // database work is done. A later build_loads starts from these times.
        order_modified = true;
        Next_Load_Req_DateTime = first.Req_load_DateTime;
        Next_Arrive_Req_DateTime = first.Req_arrive_datetime;
    }
}

#pragma once
// The plan of one dispatcher (or of a regional dispatcher over several plants): which loads leave
// which plant when over the next hours, and whether trucks and plant capacity suffice. Element 0 of
// Main_List is "Main" (all plants), element i belongs to plant i - 1 of the owner's plant list.
//
// Each refresh runs, in this order: Do_Clear, build_screen, Build_Order_objects, Get_Trucks,
// Recalc_objects; orders, loads, trucks and per-minute counts never outlive one refresh. The owner
// keeps Hours_Plan_obj at 24 or less (the per-minute counts cover one day). The model has no locks:
// while a worker runs the reading and the recalculation nothing else may touch the plan. A plan is
// created on the main thread (it translates its few words there).

#include "core/dispatch/dispatchers.h"
#include "dispatch/planning/plan_order.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct OrderRow;
struct SupplyRow;

class TXQ_Plan_obj {
public:
    TXQ_Plan_obj();

    // Set by the owner.
    int current_dispatcher_Plan_obj = 0; // 0 = all dispatchers
    int Zone_Plan_obj = 0;
    int Local_Plant_Plan_obj = 0;
    int Regional_Dispatcher_Plan_obj = 0;
    const DestinationList* Dispatchers_Brothers_Plan_obj = nullptr; // not owned
    const DestinationList* Plants_Lst_Plan_obj = nullptr;           // not owned
    bool is_local_Plan_obj = false;
    bool schedule_Or_Plan = false;
    quint32 Avail_color_plan_obj = 0, over_booked_color_plan_obj = 0, will_call_color_plan_obj = 0,
            Used_color_plan_obj = 0, over_booked_will_call_color_plan_obj = 0;
    int Display_mode = 0; // 0: the trucks grid lists available trucks; else the trucks serving loads

    // Set by the owner before each refresh.
    DateTime Start_DateTime_Plan_obj, End_DateTime_Plan_obj;
    bool Check_start_time = true;
    int Hours_Plan_obj = 0;
    int number_of_time_frames_plan_obj = 0;
    double time_frame_length_Plan_obj = 0;
    int time_frame_length_plan_obj_mins = 0;

    // Built by the plan.
    std::vector<std::unique_ptr<TXq_Main_Obj>> Main_List;
    OwnedKeyedList<TXq_Order_Obj> Active_orders_list_Plan_obj; // key "plant:number"
    OwnedKeyedList<Txq_schdl_truck_obj> Trucks_list_Plan_obj;  // key truck id
    OwnedKeyedList<Txq_schdl_truck_obj> Req_Trucks_list;       // key running number from 1
    bool Work_Plan_Exists_Plan_obj = false;
    bool Scheduled_trucks_only_last = true; // as the last Recalc_objects counted the trucks

    // Once: "Main" and one element per plant with its capacity; "Main" has the plants' sum.
    void build_object();
    // Frees the orders, trucks and required trucks and clears every element.
    void Do_Clear();
    // Fixes the period (with Check_start_time: now on today's plan, else the day's first waiting
    // supply when earlier than the start, or 0 when the day has none) and builds every element's frames.
    void build_screen();
    // Reads the orders the plan's plants supply in the period, and on today's plan the finished orders
    // whose last loads are still on the road, with their loads. Returns the earliest next load of the
    // active orders added (now, when trucks of the dispatcher still serve orders today); 99999 when
    // neither. An order that fails to load is logged (991) and skipped.
    DateTime Build_Order_objects(int Order_plant_prm, int Order_number_prm, bool clear_orders);
    // Replaces the trucks (active trucks of the plan's plants, with their work-plan shifts) and
    // empties the required trucks.
    void Get_Trucks();
    // Recomputes the per-minute counts, the frames and the required trucks from the orders, loads and
    // trucks; true when any of them is marked modified. With Scheduled_trucks_only_prm, trucks without
    // a work-plan row count as not available.
    bool Recalc_objects(bool Scheduled_trucks_only_prm);
    // is_overbooked of the first element of the plant (0 = "Main"); 0 when there is none.
    int is_overbooked(int plant_prm, int& overbooked_loads, int& overbooked_trucks) const;

    // The plan's day starts on the clock's day.
    bool isToday() const;

private:
    // `now`: the clock as the reading began.
    DateTime addActiveOrder(const SupplyRow& row, DateTime now, DateTime from, const OrderLoadRows* rows);
    void addFinishedOrder(const OrderRow& order, const OrderLoadRows* rows);
    bool belongs(int dispatcher) const;
    void countTruckNeed(bool& modified);
    void fillFrames(TXq_Main_Obj& e);
    void countAvailability(TXq_Main_Obj& e, bool scheduledOnly, bool& modified);
    void findRequiredTrucks(const TXq_Main_Obj& e, int& running);

    QString m_wordOnRoad, m_wordServing; // "U" and "S", translated where the plan was made
    QHash<int, bool> m_supplyOfStatus;   // the "SUPPLY" flag of an order status, for one reading
};

inline constexpr double kNoPlannedLoad = 99999.0;

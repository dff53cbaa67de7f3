#pragma once
// One order in a plan and the layout of its loads: trucks already on the road with a docket of the
// order, loads stored in the schedule table (XQ_SCHDLD_LOAD_REQ, orders' table: its writers store
// them) and loads generated from the order's spacing up to the end of the plan period; and the
// write-back of a changed load list.
//
// A generated load arrives on site one spacing after the previous one; it starts loading the trip to
// the site and the lead time (batching, loading and the statuses before leaving) before that, and the
// truck is back after one full cycle. Generation stops at the remaining quantity or the plan's end.

#include "dispatch/planning/plan_model.h"

#include <QHash>
#include <QList>
#include <utility>

// A truck whose current trip carries a docket of the order (XQ_TRC_WORK_PLAN with XQ_SHIP_DOCK).
struct OnRoadLoadRow {
    int truckId = 0;
    DateTime lastReturn;
    double sdQty = 0;
    int physPlant = 0;
    double docketQnt = 0;
    DateTime docketDate;
    int loadNum = 0;
    DateTime schdldOnSite, expctdOnSite, arrive;
    double totalQtySupp = 0;
    DateTime nextStatusTime;
};

// A stored planned load (XQ_SCHDLD_LOAD_REQ) still to be taken (record id above 0).
struct ScheduledLoadRow {
    int recId = 0;
    int plant = 0;
    DateTime startLoad, arriveOnSite, retToPlant;
    int truckId = 0;
    int spacingFromPrev = 0, spacingToNext = 0;
};

// The rows one order's layout reads, in their order: trucks by truck, stored loads by record id.
struct OrderLoadRows {
    QList<OnRoadLoadRow> onRoad;
    QList<ScheduledLoadRow> scheduled;
};

// (order plant, order number)
using PlanOrderKey = std::pair<int, int>;

// The rows of one order.
OrderLoadRows Read_Order_Load_Rows(int orderPlant, int orderNumber);
// The rows of every order that has any, in two statements; an order without rows is missing.
QHash<PlanOrderKey, OrderLoadRows> Read_All_Order_Load_Rows();

class TXq_Order_Obj {
public:
    OwnedKeyedList<TXq_Load_List_Obj> Load_List;
    KeyedRefs<TXq_Load_List_Obj> Planned_load_list; // the stored and generated loads of Load_List
    int req_plant = 0;
    int Req_plant_period_id = 0;
    int order_Plant = 0, order_Number = 0;
    bool do_supply = false;
    int order_Dispatcher = 0;
    double Freq_time = 0;
    int Freq_mins = 0;
    DateTime Order_req_next_supp, Order_req_next_arrive_on_site;
    DateTime Next_Load_Req_DateTime, Next_Arrive_Req_DateTime;
    double Order_total_Qnt = 0;
    double ordered_Qnt = 0;
    double Load_size = 0;
    double Qnt_Supp = 0;
    int Order_Last_load_num = 0;
    double Qnt_Curr = 0;
    DateTime Terminate_Date;
    int Walkin_Branch = 0, Cust_Code = 0, Site = 0, destination = 0;
    int Order_priority = 0;
    bool order_modified = false, Load_list_modified = false;
    int first_scheduled_load_in_load_list = -1, First_generated_load_in_load_list = -1;
    int order_index_in_list = 0;
    DateTime end_period_time;
    bool Order_with_plus = false;
    int order_def_trip_time = 0; // fixed trip minutes; 0 = ask the learned trip times

    // Frees the loads and empties the planned list.
    void clear_loads();
    // Lays the loads out again from the database (or from rows already read for it, when given).
    void build_loads(bool Get_active_trucks, bool get_schdld_loads, bool get_planned_loads,
                     const OrderLoadRows* rows = nullptr);
    // Writes the planned loads that must be kept, in one transaction with the order's queue row when
    // its first planned load was moved; generated loads that still follow the spacing are left to be
    // generated again.
    void Save_loads();

private:
    TXq_Load_List_Obj* newLoad(const QString& sortString, DateTime key, bool planned);
    void addOnRoadLoads(const QList<OnRoadLoadRow>& rows, double& supplied);
    void addScheduledLoads(const QList<ScheduledLoadRow>& rows, double& supplied, double& remaining,
                           int& loadNum, DateTime& r, DateTime& s);
    void addGeneratedLoads(double& supplied, double& remaining, int& loadNum, DateTime r, DateTime s);
};

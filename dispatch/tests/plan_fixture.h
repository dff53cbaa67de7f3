#pragma once
// The planning tests' fixture: plants with their batch units and time frames, a plan over them with a
// given period, and writers of orders with their queue rows, trucks with work-plan rows, and loads
// made in memory for the arithmetic cases.

#include "dispatch/planning/plan.h"
#include "testsupport/dispatch_fixture.h"

#include <memory>

class PlanTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        putValueLine(3602, 1, QStringLiteral("Working"), {{QStringLiteral("ACTIVE"), true}});
        putValueLine(3602, 2, QStringLiteral("In the garage"), {{QStringLiteral("ACTIVE"), false}});
    }

    // A plant in the plan's list (and in the plant tree, with an all-day frame).
    void addPlant(int plant, int periodDef = 0) {
        plantWithAllDayFrame(plant, periodDef ? periodDef : plant);
        TDestination_obj d;
        d.Btt_Plant = plant;
        d.Dest_description = QStringLiteral("Plant %1").arg(plant);
        plants.append({QString::number(plant), d});
    }

    // The plan of the listed plants from start, built as its owner builds it for a refresh.
    std::unique_ptr<TXQ_Plan_obj> makePlan(DateTime start, int hours = 10, int frameMinutes = 15,
                                           bool checkStart = false) {
        auto plan = std::make_unique<TXQ_Plan_obj>();
        plan->Plants_Lst_Plan_obj = &plants;
        plan->build_object();
        plan->Do_Clear();
        plan->time_frame_length_plan_obj_mins = frameMinutes;
        plan->time_frame_length_Plan_obj = frameMinutes / 1440.0;
        plan->Hours_Plan_obj = hours;
        plan->Start_DateTime_Plan_obj = start;
        plan->Check_start_time = checkStart;
        plan->build_screen();
        return plan;
    }

    // An order in memory, supplying or not.
    static TXq_Order_Obj& memoryOrder(TXQ_Plan_obj& plan, int number, bool supply = true) {
        auto order = std::make_unique<TXq_Order_Obj>();
        order->order_Plant = 1;
        order->order_Number = number;
        order->do_supply = supply;
        order->order_index_in_list = plan.Active_orders_list_Plan_obj.size();
        return *plan.Active_orders_list_Plan_obj.append(QStringLiteral("1:%1").arg(number), std::move(order));
    }

    // A load of the order at a plant, from start to return.
    static TXq_Load_List_Obj& memoryLoad(TXq_Order_Obj& order, int plant, DateTime start, DateTime ret,
                                         double qnt = 9) {
        auto load = std::make_unique<TXq_Load_List_Obj>();
        load->l_Req_plant = plant;
        load->Req_load_DateTime = start;
        load->L_sort_datetime_time_frame_load_list = start;
        load->Return_DateTime = ret;
        load->Qnt = qnt;
        load->l_do_supply = order.do_supply;
        load->L_Dispathcer = order.order_Dispatcher;
        load->Owner_order_object = &order;
        return *order.Load_List.append(Plan_Time_Key(start), std::move(load));
    }

    // An order with its queue row.
    struct OrderSpec {
        int plant = 1, number = 1, reqPlant = 1, dispatcher = 0, status = 2;
        double qnt = 30, qntSupp = 0, prodQty = 30, scheduledQty = 30, prodQtySupp = 0;
        int freq = 20, maxLoadSize = 900, loadNum = 0;
        DateTime nextSupp, reqDate, terminate;
        QString termination = QStringLiteral("=");
        QString active = QStringLiteral("T");
    };
    void addOrder(const OrderSpec& o) {
        insertRow("XQ_ORDERS",
                  {"COR_PLANT", "COR_NUMBER", "COR_STATUS", "COR_QNT", "COR_QNT_SUPP", "COR_PROD_QTY",
                   "COR_SCHEDULED_QTY", "COR_PROD_QTY_SUPP", "COR_FREQ", "COR_MAX_LOAD_SIZE", "COR_LOAD_NUM",
                   "COR_REQ_DATE", "COR_TERMINATE_DATETIME", "COR_TERMINATION", "COR_DISPATCHER",
                   "COR_REQ_PLANT"},
                  {o.plant, o.number, o.status, o.qnt, o.qntSupp, o.prodQty, o.scheduledQty, o.prodQtySupp,
                   o.freq, o.maxLoadSize, o.loadNum, o.reqDate.days(), o.terminate.days(), o.termination,
                   o.dispatcher, o.reqPlant});
        insertRow(
            "XQ_ACTIVE_ORDER",
            {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_PLANT", "ACO_NEXT_SUPP_REQ",
             "ACO_REQ_DATE", "ACO_ACTIVE"},
            {o.plant, o.number, o.dispatcher, o.reqPlant, o.nextSupp.days(), o.reqDate.days(), o.active});
    }

    // A truck of a plant, of status 1 (active) unless said.
    void addTruck(int id, int plant, int status = 1) {
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_DEF_PLANT", "TRU_STATUS", "TRU_NET_QNT"},
                  {id, QStringLiteral("T-%1").arg(id), plant, status, 9.0});
    }
    // A work-plan row of a truck: serial 0 is its current row, else the planned day.
    void addShift(int truck, int serial, int plant, DateTime day, DateTime start, DateTime end) {
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_DATE", "TWP_START_DATETIME",
                   "TWP_SCHDLD_START_DATETIME", "TWP_SCHDLD_END_DATETIME"},
                  {truck, serial, 0, plant, day.days(), start.days(), start.days(), end.days()});
    }

    void setNow(DateTime t) { clock->set(t.toQDateTime()); }

    static DateTime minutesAfter(DateTime t, double minutes) { return t.addDays(minutes / 1440.0); }

    DestinationList plants;
};

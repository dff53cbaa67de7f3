#pragma once
// A truck's work-plan row as the caller has just read it. While a Known_Work_Plan_Docket lives on this
// thread, Get_Truck_Work_Plan_Docket gives that truck's order and docket from it instead of reading the
// row again: a step of a truck's status reads the row first, and its trip times would read it again.
// Lives for one step; other trucks are read as ever.

class Known_Work_Plan_Docket {
public:
    Known_Work_Plan_Docket(int truckId, int orderPlant, int orderNumber, int docketPlant, int docketNumber);
    ~Known_Work_Plan_Docket();
    Known_Work_Plan_Docket(const Known_Work_Plan_Docket&) = delete;
    Known_Work_Plan_Docket& operator=(const Known_Work_Plan_Docket&) = delete;

    // The innermost one living on this thread for that truck, or nullptr.
    static const Known_Work_Plan_Docket* of(int truckId);

    const int truckId, orderPlant, orderNumber, docketPlant, docketNumber;

private:
    const Known_Work_Plan_Docket* const m_outer;
};

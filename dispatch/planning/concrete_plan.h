#pragma once
// The decisions of the concrete and trucks plan form, without widgets: the frame length for the
// period and the graph's width, where a day's plan starts, the order under check that the order form
// tries in the plan, and the scan for the first start of it that overloads nothing more.

#include "core/types/datetime.h"
#include "dispatch/planning/plan_order.h"
#include "dispatch/planning/plan_orders.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class TXQ_Plan_obj;

enum class FrameLengthFault {
    None,
    HoursMistaken, // "The Hours Value is Missing or Mistaken!"
    HoursTooBig,   // "The Hours Value is Too Big!"
};
struct FrameLength {
    FrameLengthFault fault = FrameLengthFault::None;
    int hours = 0;
    int minutes = 0; // with no fault
};
// The frame length for the hours in the box and a graph this wide: one column per 42 pixels (at least
// one), the minutes a column covers raised to 5, 6, 10, 12, 15, 20, 30 or 60.
FrameLength Plan_Frame_Length(const QString& hoursText, int graphWidth);
QString Frame_Length_Message(FrameLengthFault fault); // untranslated

// The minutes a column of the demand forecast covers: the hours shown over one column per 42 pixels of
// the results area less 30 (at least one column), raised to 5, 6, 10, 12, 15, 20, 30 or 60; more than
// 60 stays as it is.
int Forecast_Frame_Minutes(int periodHours, int resultsWidth);

// The plan starts at the earliest next load of its orders when that is later than the day's start,
// cut down to a whole half hour.
DateTime Plan_Start_For_Orders(DateTime dayStart, DateTime earliestLoad);

// The order the order form tries in the plan. It stays the form's: the plan holds it only while it is
// included, and hands it back when it is taken out: take it out before the plan clears its orders.
class TOrder_Under_Check {
public:
    TOrder_Under_Check();
    TXq_Order_Obj& order() { return *m_order; }
    bool included() const { return m_plan != nullptr; }
    QString key() const;

    // Takes the order (and any copy of it read from the database) out of the plan and empties its loads.
    void exclude(TXQ_Plan_obj& plan);
    // Puts the order into the plan with loads generated from its next load up to the plan's end.
    void include(TXQ_Plan_obj& plan);
    // Moves the order's arrival, keeping its lead time from the load start, and lays its loads out again
    // when it is in the plan.
    void arriveAt(DateTime arrival, DateTime planEnd);

private:
    std::unique_ptr<TXq_Order_Obj> m_owned; // while not in the plan
    TXq_Order_Obj* m_order = nullptr;
    TXQ_Plan_obj* m_plan = nullptr;
};

// The order under check as the order form hands it over and reads it back: keys are the order's field
// names, moments are day numbers. Keys not given leave the field as it was.
void Set_Order_Fields(TXq_Order_Obj& order, const QVariantMap& fields);
QVariantMap Order_Fields(const TXq_Order_Obj& order);

// Saves the plan's orders, each in one transaction: a changed load list through Save_loads, a changed
// timing to the order's queue row, and the spacing, supplying plant and head-office mark of the order
// ("G" from a local plan, else "F").
void Save_Plan_Orders(TXQ_Plan_obj& plan, bool isLocal);

// The steps Scan takes on the plan, supplied by its owner.
struct ScanSteps {
    std::function<void(bool include)> include;       // the order into or out of the plan, recalculated
    std::function<void(DateTime arrival)> arriveAt;  // the order planned at this arrival, recalculated
    std::function<std::pair<int, int>()> overbooked; // (frames, minutes) overbooked of the watched element
};
// The first arrival from `from` on, in steps of 5 minutes up to the plan's end, at which the order
// overbooks no more frames or minutes than the plan without it; none when there is no such time.
std::optional<DateTime> Scan_For_Start(DateTime from, DateTime planEnd, const ScanSteps& steps);

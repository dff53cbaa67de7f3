/*
 * Turns the texts of the order form into the named fields of a supply plan, and reads the values a
 * dispatcher accepted back out of such a map. Build_Order_Plan_Check parses the input, stops with
 * a failure text when no plan or trip can be worked out, and otherwise computes the load start
 * before filling the fields. Accepted_Order_Plan reads four of the same keys, so a key renamed in
 * one function must be renamed in the other.
 */
#include "orders/entry/order_plan_check.h"

#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/trip_times.h"

namespace {

// The fallback replaces only text that is not a number, blank included; a typed 0 stays 0.
double numberOr(const QString& text, double fallback, bool* ok = nullptr) {
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : fallback;
}
int intOr(const QString& text, int fallback) {
    bool good = false;
    const int v = text.trimmed().toInt(&good);
    return good ? v : fallback;
}

} // namespace

OrderPlanCheck Build_Order_Plan_Check(const OrderPlanInput& in, DateTime now) {
    OrderPlanCheck check;
    const QString noTrip = QStringLiteral("Could not determine trip time");
    const int reqPlant = intOr(in.requiredPlant, in.localPlant);
    const double ordered = numberOr(in.orderedQnt, 0);
    bool scheduledOk = false;
    // A scheduled quantity that is blank or unreadable is derived: 10 ordered at a ratio of 2.4
    // gives 24. A typed 0 is kept and fails the check below.
    const double scheduled = numberOr(in.scheduledQnt, ordered * in.prodRatio, &scheduledOk);
    const int spacing = intOr(in.spacing, 0);
    // An order the plan cannot lay out has no trip either.
    if (!in.hasDispatcherList || reqPlant <= 0 || scheduled <= 0 || spacing <= 0 ||
        in.itemCode.trimmed().isEmpty()) {
        check.failure = noTrip;
        return check;
    }
    int site = in.site, customer = in.customer, walkin = in.walkin, destination = in.destination;
    int defaultTrip = 0;
    // Without a site of its own the order borrows the mirror site, and the customer, walk-in and
    // destination are cleared because they do not belong to it. The default trip time counts only
    // when there is no mirror site either.
    if (site <= 0) {
        customer = walkin = destination = 0;
        site = in.mirrorSite;
        if (site <= 0)
            defaultTrip = intOr(in.defaultTripTime, 0);
    }
    if (site <= 0 && defaultTrip <= 0) {
        check.failure = noTrip;
        return check;
    }
    int tripMinutes = 0;
    DateTime arrival = in.arrival;
    DateTime start =
        Calc_Load_Start_Time(0, reqPlant, TripKey{walkin, customer, site, destination}, arrival, tripMinutes);
    if (start < now) {
        // Too late for the asked time: both move so the first load leaves now.
        const double lead = arrival.days() - start.days();
        // The lead from load to arrival is kept: a load due at 9:20 for 10:00, checked at 9:50,
        // starts at 9:50 and arrives at 10:30.
        start = now;
        arrival = now.addDays(lead);
    }
    double loadSize = numberOr(in.maxLoad, 0);
    // A blank, unreadable or zero maximum load falls back on the truck size from the dispatch
    // settings.
    if (loadSize == 0)
        loadSize = Dispatch_Settings().avarageTruckSize;

    QVariantMap& f = check.fields;
    // An order not saved yet has number 0; it goes into the plan under the local plant and the
    // reserved number kUnsavedPlanOrder.
    const bool isNew = in.orderNumber == 0;
    f[QStringLiteral("order_Plant")] = isNew ? in.localPlant : in.orderPlant;
    f[QStringLiteral("order_Number")] = isNew ? kUnsavedPlanOrder : in.orderNumber;
    f[QStringLiteral("ordered_Qnt")] = ordered;
    f[QStringLiteral("Order_total_Qnt")] = scheduled;
    f[QStringLiteral("Freq_mins")] = spacing;
    f[QStringLiteral("do_supply")] = true;
    f[QStringLiteral("order_Dispatcher")] = intOr(in.dispatcher, in.localDispatcher);
    f[QStringLiteral("req_plant")] = reqPlant;
    f[QStringLiteral("Load_size")] = loadSize;
    f[QStringLiteral("Cust_Code")] = customer;
    f[QStringLiteral("Walkin_Branch")] = walkin;
    f[QStringLiteral("Site")] = site;
    f[QStringLiteral("destination")] = destination;
    f[QStringLiteral("order_def_trip_time")] = defaultTrip;
    f[QStringLiteral("Next_Arrive_Req_DateTime")] = arrival.days();
    f[QStringLiteral("Next_Load_Req_DateTime")] = start.days();
    return check;
}

// A key absent from the map reads as 0 here, so the caller should pass a complete map.
AcceptedOrderPlan Accepted_Order_Plan(const QVariantMap& fields) {
    AcceptedOrderPlan a;
    a.arrival = DateTime(fields.value(QStringLiteral("Next_Arrive_Req_DateTime")).toDouble());
    a.spacing = fields.value(QStringLiteral("Freq_mins")).toInt();
    a.dispatcher = fields.value(QStringLiteral("order_Dispatcher")).toInt();
    a.requiredPlant = fields.value(QStringLiteral("req_plant")).toInt();
    return a;
}

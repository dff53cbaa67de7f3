#pragma once
// The order being entered, tried in the day's concrete plan before it is saved: the fields the plan
// form takes as its order under check, and when its first load must leave the plant. Nothing is
// written to the database here.

#include "core/types/datetime.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// What the order form holds when the dispatcher asks for the plan. Texts are the boxes as typed.
struct OrderPlanInput {
    int orderPlant = 0, orderNumber = 0; // number 0: a new order
    int localPlant = 0, localDispatcher = 0;
    bool hasDispatcherList = false;
    QString orderedQnt, scheduledQnt, spacing, dispatcher, requiredPlant, maxLoad, defaultTripTime;
    QString itemCode;
    double prodRatio = 1;
    int customer = 0, walkin = 0, site = 0, destination = 0; // site 0: no site chosen
    int mirrorSite = 0;
    DateTime arrival; // the requested start on site
};

// The order under check as the plan form's Order_to_check fields, or none with the text to show
// ("Could not determine trip time") when the order lacks what the plan needs or no trip is known.
struct OrderPlanCheck {
    QVariantMap fields;
    QString failure;
};
OrderPlanCheck Build_Order_Plan_Check(const OrderPlanInput& in, DateTime now);

// The times and spacing the dispatcher accepted in the plan.
struct AcceptedOrderPlan {
    DateTime arrival;
    int spacing = 0;
    int dispatcher = 0;
    int requiredPlant = 0;
};
AcceptedOrderPlan Accepted_Order_Plan(const QVariantMap& fields);

inline constexpr int kUnsavedPlanOrder = 999999999;

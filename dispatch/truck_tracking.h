#pragma once
// What the truck-tracking screen decides without a window: which display mode an installation's
// setting means, the trucks of the dispatcher now on a trip grouped by order, where each order and
// truck stands in the grid, the font on a coloured cell, and the moment a picked time of day means.
//
// Display modes: the units digit 1 puts an order's trucks in consecutive columns of one row, 2 gives
// one column per truck status (an order takes as many rows as its busiest status has trucks); any other
// units digit is shown as 1. A tens digit of 1 shows only the orders that have trucks on a trip.

#include "core/types/datetime.h"

#include <QList>
#include <QString>
#include <QTime>
#include <array>

int Tracking_Units_Digit(int displayMode);
bool Tracking_Only_Orders_With_Trucks(int displayMode);

// A truck of the dispatcher on a trip for an order.
struct TrackedTruck {
    int truckId = 0;
    int status = 0;
    int docketPlant = 0, docketNumber = 0;
    DateTime nextStatusTime, lastReturn;
};

// An order of the grid, its trucks in the order they were read and how many are at each status.
struct TrackedOrder {
    int plant = 0, number = 0;
    QList<TrackedTruck> trucks;
    std::array<int, 100> perStatus{};
    int busiestStatusCount() const;
};

// The dispatcher's trucks on a trip (status 0 to 99, current docket set) grouped by their order, the
// orders in the order their first truck was read (trucks by id).
QList<TrackedOrder> Read_Trucks_On_Trip(int dispatcher);

// Adds the orders of the order list (plant, number) not yet listed, after the others, unless the mode
// shows only orders with trucks.
void Add_Orders_Without_Trucks(QList<TrackedOrder>& orders, const QList<QPair<int, int>>& activeOrders,
                               int displayMode);

// Where the grid puts each order and truck. Rows count from 1 (row 0 holds the titles); truck columns
// count from 0 after the order columns. statusColumns: the statuses of the status columns (mode 2).
struct TrackingPlace {
    int row = 0, column = 0;
};
struct TrackingLayout {
    int rows = 1;         // with the title row
    int truckColumns = 0; // beside the order columns
    QList<int> orderFirstRow;
    QList<QList<TrackingPlace>> truckPlaces; // per order, per truck; column -1: no column for its status
};
TrackingLayout Layout_Tracking(const QList<TrackedOrder>& orders, int unitsDigit,
                               const QList<int>& statusColumns);

// The font on a coloured cell: black when red, green and blue add up to 300 or more, else white.
bool Tracking_Font_Black(int red, int green, int blue);

// The moment a time of day picked at `now` means: today, or the day before or after when today's lies
// more than 18 hours away; with the label "(-1)", "(+1)" or none.
struct StatusChangeMoment {
    DateTime at;
    QString dayOffset;
};
StatusChangeMoment Status_Change_Moment(QTime picked, DateTime now);

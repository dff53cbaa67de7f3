#pragma once
// What the truck-tracking screen decides without a window: which display mode an installation's
// setting means, the trucks of the dispatcher now on a trip grouped by order, where each order and
// truck stands in the grid, the font on a coloured cell, and the moment a picked time of day means.
//
// Display modes: the units digit 1 puts an order's trucks in consecutive columns of one row, 2 gives
// one column per truck status (an order takes as many rows as its busiest status has trucks); any other
// units digit is shown as 1. A tens digit of 1 shows only the orders that have trucks on a trip.

#include "core/types/datetime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTime>
#include <array>

class TQZRZQQuery;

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

// The status columns and colours: the lines of value table 3230 (0 to 99) with their short description,
// COLOR and COLOR_LATE (-1: no colour).
struct TrackingStatus {
    int status = 0;
    QString shortDesc;
    int colour = -1, colourLate = -1;
};
QList<TrackingStatus> Tracking_Statuses();

// An order column and its colour rule: colour table 0 gives no colour; else the colour line is
// colourNum when 0 or more, or the value of colourField ("T" = line 1, else 0, for a boolean field).
struct TrackingColumn {
    QString field;
    int colourTable = 0;
    QString colourField;
    int colourNum = -1;
    bool colourFieldBoolean = false;
};

// An order's cell: the field's text and the COLOR of its colour line (-1: none).
struct TrackingCell {
    QString text;
    int colour = -1;
};

// One refresh's result, built apart from the screen and handed over whole.
struct TrackingRead {
    QList<TrackedOrder> orders;
    QList<QHash<QString, TrackingCell>> cells; // per order, by field name
    bool succeeded = false;
};

// The refresh: the dispatcher's trucks on a trip, then the rows of the order query (ACO_PLANT,
// ACO_NUMBER and the columns' fields), which list the orders without trucks unless the mode hides them.
// Any failure gives succeeded false and is logged.
TrackingRead Read_Tracking(TQZRZQQuery& orderQuery, int dispatcher, int displayMode,
                           const QList<TrackingColumn>& columns);

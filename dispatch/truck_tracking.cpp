/*
 * Turns the dispatcher's work plan rows into a grid layout for the tracking screen. The trucks are
 * read and grouped by order, orders without trucks may be added behind them, and the layout then
 * gives each order its first row and each truck a cell. The layout's lists run parallel to the
 * order list, so the orders must not be rearranged once it is made. The remaining functions are
 * small rules that need neither the database nor the grid.
 */
#include "dispatch/truck_tracking.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"

#include <QPair>
#include <algorithm>
#include <cmath>

// Only the last digit counts: 2 and 12 give 2, while 1, 11 and 13 give 1.
int Tracking_Units_Digit(int displayMode) {
    return displayMode % 10 == 2 ? 2 : 1;
}

bool Tracking_Only_Orders_With_Trucks(int displayMode) {
    return displayMode >= 10;
}

// The array has 100 entries whatever the order holds, so there is a maximum to read even without
// trucks; it is then 0.
int TrackedOrder::busiestStatusCount() const {
    return *std::max_element(perStatus.begin(), perStatus.end());
}

QList<TrackedOrder> Read_Trucks_On_Trip(int dispatcher) {
    const auto q =
        Open_Sql(QStringLiteral(
                     "select TWP_TRUCK_ID, TWP_STATUS, TWP_SD_PLANT, TWP_SD_NUMBER, TWP_SD_ORDER_PLANT, "
                     "TWP_SD_ORDER_NUMBER, TWP_NEXT_STATUS_TIME, TWP_LAST_RETURN from XQ_TRC_WORK_PLAN join "
                     "XQ_TRUCKS on TRU_ID = TWP_TRUCK_ID where TWP_STATUS >= 0 and TWP_STATUS <= 99 and "
                     "TWP_SERIAL = 0 and TWP_SD_NUMBER > 0 and TWP_DISPATCHER = :D order by TWP_TRUCK_ID"),
                 {{"D", dispatcher}});
    QList<TrackedOrder> orders;
    for (q->First(); !q->Eof(); q->Next()) {
        const int orderPlant = int(q->FieldByName(QStringLiteral("TWP_SD_ORDER_PLANT")).AsInteger());
        if (orderPlant <= 0)
            continue;
        const int orderNumber = int(q->FieldByName(QStringLiteral("TWP_SD_ORDER_NUMBER")).AsInteger());
        auto it = std::find_if(orders.begin(), orders.end(), [&](const TrackedOrder& o) {
            return o.plant == orderPlant && o.number == orderNumber;
        });
        if (it == orders.end()) {
            orders.append(TrackedOrder{orderPlant, orderNumber, {}, {}});
            // Appending can move the list's storage and make earlier iterators invalid, so the
            // iterator is taken again from the end.
            it = orders.end() - 1;
        }
        TrackedTruck t;
        t.truckId = int(q->FieldByName(QStringLiteral("TWP_TRUCK_ID")).AsInteger());
        t.status = int(q->FieldByName(QStringLiteral("TWP_STATUS")).AsInteger());
        t.docketPlant = int(q->FieldByName(QStringLiteral("TWP_SD_PLANT")).AsInteger());
        t.docketNumber = int(q->FieldByName(QStringLiteral("TWP_SD_NUMBER")).AsInteger());
        t.nextStatusTime = q->FieldByName(QStringLiteral("TWP_NEXT_STATUS_TIME")).AsDateTime();
        t.lastReturn = q->FieldByName(QStringLiteral("TWP_LAST_RETURN")).AsDateTime();
        it->trucks.append(t);
        // The status is used as an index into 100 counters. The query's limits of 0 and 99 keep it
        // in range, so widening them means enlarging the array too.
        ++it->perStatus[std::size_t(t.status)];
    }
    return orders;
}

void Add_Orders_Without_Trucks(QList<TrackedOrder>& orders, const QList<QPair<int, int>>& activeOrders,
                               int displayMode) {
    if (Tracking_Only_Orders_With_Trucks(displayMode))
        return;
    for (const auto& [plant, number] : activeOrders) {
        // The search also covers orders appended in earlier passes, so a pair that occurs twice in
        // activeOrders is added once.
        const bool listed = std::any_of(orders.begin(), orders.end(), [&](const TrackedOrder& o) {
            return o.plant == plant && o.number == number;
        });
        if (!listed)
            orders.append(TrackedOrder{plant, number, {}, {}});
    }
}

TrackingLayout Layout_Tracking(const QList<TrackedOrder>& orders, int unitsDigit,
                               const QList<int>& statusColumns) {
    TrackingLayout layout;
    if (unitsDigit == 2)
        layout.truckColumns = int(statusColumns.size());
    for (const TrackedOrder& o : orders) {
        const int first = layout.rows;
        layout.orderFirstRow.append(first);
        QList<TrackingPlace> places;
        if (unitsDigit == 2) {
            // At least one row, so that an order without trucks still shows. The count comes from
            // perStatus, which must agree with the truck list, or trucks could run into the next
            // order's rows.
            const int rows = std::max(1, o.busiestStatusCount());
            QList<int> usedInColumn(statusColumns.size(), 0);
            for (const TrackedTruck& t : o.trucks) {
                const int column = int(statusColumns.indexOf(t.status));
                if (column < 0) {
                    places.append({first, -1});
                    continue;
                }
                // Each column fills downwards on its own. With columns for statuses 1 and 3, first
                // = 4 and trucks at 3, 3 and 1, the places are (4,1), (5,1) and (4,0), and the
                // next order starts at row 6.
                places.append({first + usedInColumn[column]++, column});
            }
            layout.rows += rows;
        } else {
            for (int i = 0; i < o.trucks.size(); ++i)
                places.append({first, i});
            layout.truckColumns = std::max(layout.truckColumns, int(o.trucks.size()));
            layout.rows += 1;
        }
        layout.truckPlaces.append(places);
    }
    return layout;
}

bool Tracking_Font_Black(int red, int green, int blue) {
    return red + green + blue >= 300;
}

// Picked at 23:30, 00:15 would lie 23.25 hours back today, so it means tomorrow. Picked at 00:10,
// 23:50 would lie over 23 hours ahead, so it means yesterday. A difference of exactly 18 hours
// stays today.
StatusChangeMoment Status_Change_Moment(QTime picked, DateTime now) {
    const DateTime today = DateTime::fromDateAndTime(now.toDate(), picked);
    if (today.days() < now.days() - 0.75)
        return {today.addDays(1), QStringLiteral("(+1)")};
    if (today.days() > now.days() + 0.75)
        return {today.addDays(-1), QStringLiteral("(-1)")};
    return {today, QString()};
}

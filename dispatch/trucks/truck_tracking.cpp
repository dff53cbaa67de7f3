/*
 * Builds the contents and grid positions of the truck-tracking screen from the work plan, the
 * order query and the value tables. Read_Tracking runs a refresh: it groups the dispatcher's
 * trucks by order, adds orders that have none, then fills the order cells in a second pass over
 * the same query. Layout_Tracking turns the resulting list into rows and columns without touching
 * the database. Cells and places are matched to orders and trucks by list position, so the lists
 * must keep their order between the steps.
 */
#include "dispatch/trucks/truck_tracking.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/truck_status.h"
#include "core/runtime/log.h"
#include "core/trucks/truck_rows.h"
#include "core/types/format_settings.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"

#include <QPair>
#include <algorithm>
#include <cmath>

// Modes 2 and 12 give 2; 0, 1, 11 and 13 give 1, so callers have just two layouts to handle.
int Tracking_Units_Digit(int displayMode) {
    return displayMode % 10 == 2 ? 2 : 1;
}

bool Tracking_Only_Orders_With_Trucks(int displayMode) {
    return displayMode >= 10;
}

int TrackedOrder::busiestStatusCount() const {
    return *std::max_element(perStatus.begin(), perStatus.end());
}

QList<TrackedOrder> Read_Trucks_On_Trip(int dispatcher) {
    // The status range also guards the count below: perStatus has 100 entries, and a status
    // outside 0 to 99 would index past them. The join drops rows whose truck is not in the truck
    // table, and sorting by truck id fixes the order of the trucks as well as that of the orders.
    const auto q =
        Open_Sql(QStringLiteral(
                     "select TWP_TRUCK_ID, TWP_STATUS, TWP_SD_PLANT, TWP_SD_NUMBER, TWP_SD_ORDER_PLANT, "
                     "TWP_SD_ORDER_NUMBER, TWP_NEXT_STATUS_TIME, TWP_LAST_RETURN from XQ_TRC_WORK_PLAN join "
                     "%1 on TRU_ID = TWP_TRUCK_ID where TWP_STATUS >= 0 and TWP_STATUS <= 99 and "
                     "TWP_SERIAL = 0 and TWP_SD_NUMBER > 0 and TWP_DISPATCHER = :D order by TWP_TRUCK_ID")
                     .arg(Truck_Row_Shape().table()),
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
        // append may move the list's storage and leave the iterator dangling, so it is taken again
        // from the new end before the truck is added through it.
        if (it == orders.end()) {
            orders.append(TrackedOrder{orderPlant, orderNumber, {}, {}});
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
        ++it->perStatus[std::size_t(t.status)];
    }
    return orders;
}

// The search covers the growing list, so an order that occurs twice in activeOrders is added once.
void Add_Orders_Without_Trucks(QList<TrackedOrder>& orders, const QList<QPair<int, int>>& activeOrders,
                               int displayMode) {
    if (Tracking_Only_Orders_With_Trucks(displayMode))
        return;
    for (const auto& [plant, number] : activeOrders) {
        const bool listed = std::any_of(orders.begin(), orders.end(), [&](const TrackedOrder& o) {
            return o.plant == plant && o.number == number;
        });
        if (!listed)
            orders.append(TrackedOrder{plant, number, {}, {}});
    }
}

// With status columns 3 and 5, a first order with trucks at 3, 3 and 5 gets rows 1 and 2: its
// trucks stand at (1,0), (2,0) and (1,1), and the next order starts at row 3. In the other mode
// the same trucks stand at (1,0), (1,1) and (1,2), and the next order starts at row 2.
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
            const int rows = std::max(1, o.busiestStatusCount());
            QList<int> usedInColumn(statusColumns.size(), 0);
            for (const TrackedTruck& t : o.trucks) {
                const int column = int(statusColumns.indexOf(t.status));
                // The truck still gets an entry because places runs parallel to o.trucks; skipping
                // it would shift the positions of the trucks after it.
                if (column < 0) {
                    places.append({first, -1});
                    continue;
                }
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

// Differences are in days, so 0.75 is 18 hours. At 23:00 a picked 01:00 lies 22 hours back and
// therefore means tomorrow; at 01:00 a picked 23:00 means yesterday. At 20:00 a picked 03:00 is 17
// hours back and stays today.
StatusChangeMoment Status_Change_Moment(QTime picked, DateTime now) {
    const DateTime today = DateTime::fromDateAndTime(now.toDate(), picked);
    if (today.days() < now.days() - 0.75)
        return {today.addDays(1), QStringLiteral("(+1)")};
    if (today.days() > now.days() + 0.75)
        return {today.addDays(-1), QStringLiteral("(-1)")};
    return {today, QString()};
}

QList<TrackingStatus> Tracking_Statuses() {
    QStringList lines;
    Fill_Values_List(kTruckStatusTable, lines);
    QList<TrackingStatus> statuses;
    for (const QString& line : lines) {
        bool ok = false;
        // Lines have the form code=description; the range kept here matches the statuses that
        // Read_Trucks_On_Trip selects.
        const int status = line.section(QLatin1Char('='), 0, 0).toInt(&ok);
        if (!ok || status < 0 || status > 99)
            continue;
        TrackingStatus s;
        s.status = status;
        // Installations whose status kind lacks a field keep the description and no colour.
        auto field = [status](const char* name) {
            QString text;
            if (Find_Val_Fld(kTruckStatusTable, status, QLatin1String(name)) >= 0)
                Get_Val_Fld_Str(kTruckStatusTable, status, QLatin1String(name), text);
            return text.trimmed();
        };
        s.shortDesc = field("SHORT_DESC");
        if (s.shortDesc.isEmpty())
            s.shortDesc = line.section(QLatin1Char('='), 1).trimmed();
        auto colour = [status](const char* name) {
            int value = -1;
            if (Find_Val_Fld(kTruckStatusTable, status, QLatin1String(name)) < 0 ||
                !Get_Val_Fld_Int(kTruckStatusTable, status, QLatin1String(name), value))
                return -1;
            return value;
        };
        s.colour = colour("COLOR");
        s.colourLate = colour("COLOR_LATE");
        statuses.append(s);
    }
    return statuses;
}

namespace {

QString fieldText(TQZRZQQuery& q, const QString& name) {
    const TField f = q.FieldByName(name);
    if (f.IsNull())
        return QString();
    const int fi = q.fieldIndex(name);
    if (fi >= 0 && q.fieldDefs()[std::size_t(fi)].type == FieldType::DateTime)
        return formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), f.AsDateTime());
    return f.AsString();
}

int cellColour(TQZRZQQuery& q, const TrackingColumn& c) {
    if (c.colourTable == 0)
        return -1;
    int line = c.colourNum;
    if (line < 0) {
        const TField f = q.FindField(c.colourField);
        if (f.index() < 0)
            return -1;
        line = c.colourFieldBoolean ? (f.AsString() == QLatin1String("T") ? 1 : 0) : int(f.AsInteger());
    }
    int colour = -1;
    if (Find_Val_Fld(c.colourTable, line, QStringLiteral("COLOR")) < 0 ||
        !Get_Val_Fld_Int(c.colourTable, line, QStringLiteral("COLOR"), colour))
        return -1;
    return colour;
}

} // namespace

// succeeded is set after the last row, so a result where it is false may hold part of the orders
// or cells and must not be taken as complete. The query is closed on the failing ways out too.
TrackingRead Read_Tracking(TQZRZQQuery& orderQuery, int dispatcher, int displayMode,
                           const QList<TrackingColumn>& columns) {
    TrackingRead read;
    try {
        orderQuery.Close();
        orderQuery.Open();
        read.orders = Read_Trucks_On_Trip(dispatcher);
        // Holds one entry per query row, in row order; the second pass relies on that to find its
        // order by row number.
        QList<QPair<int, int>> active;
        for (orderQuery.First(); !orderQuery.Eof(); orderQuery.Next())
            active.append({int(orderQuery.FieldByName(QStringLiteral("ACO_PLANT")).AsInteger()),
                           int(orderQuery.FieldByName(QStringLiteral("ACO_NUMBER")).AsInteger())});
        Add_Orders_Without_Trucks(read.orders, active, displayMode);
        // Sized once the order list is complete, since cells is indexed by an order's position in
        // it. An order the query does not return keeps an empty hash.
        read.cells.resize(read.orders.size());
        int row = 0;
        for (orderQuery.First(); !orderQuery.Eof(); orderQuery.Next(), ++row) {
            const auto& [plant, number] = active[row];
            const auto it = std::find_if(read.orders.begin(), read.orders.end(), [&](const TrackedOrder& o) {
                return o.plant == plant && o.number == number;
            });
            if (it == read.orders.end())
                continue;
            QHash<QString, TrackingCell>& cells = read.cells[int(it - read.orders.begin())];
            for (const TrackingColumn& c : columns) {
                if (orderQuery.fieldIndex(c.field) < 0)
                    continue;
                cells.insert(c.field,
                             TrackingCell{fieldText(orderQuery, c.field), cellColour(orderQuery, c)});
            }
        }
        orderQuery.Close();
        read.succeeded = true;
    } catch (const DbError& e) {
        orderQuery.Close();
        Log_Err(QStringLiteral("Truck tracking refresh failed: ") + e.text(), kLogPlainError);
    } catch (const std::exception& e) {
        orderQuery.Close();
        Log_Err(QStringLiteral("Truck tracking refresh failed: ") + QString::fromLocal8Bit(e.what()),
                kLogPlainError);
    }
    return read;
}

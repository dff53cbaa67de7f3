/*
 * Resolves a badge to a truck and works out a truck's tare data from stored rows. A badge leads
 * first to a truck number, then to the details under that number. Tare data joins the truck row,
 * which gives the weight limits and the check interval, with the newest unexpired weighing, which
 * gives the weight and the due date.
 */
#include "plant/truck_routines.h"

#include "core/db/db_statements.h"
#include "core/plants/plant_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"

#include <cmath>

namespace {
QString truckNoOfBadge(const QString& badge) {
    const std::optional<TruckRow> truck = Read_Truck_By_Badge(badge);
    return truck ? truck->number : QString();
}

struct TruckTareRow {
    bool found = false;
    int frequency = 0;
    double maxWeight = 0, maxWeightTrailer = 0;
};
TruckTareRow truckTareRow(const QString& truckNo) {
    const std::optional<TruckRow> truck = Read_Truck_By_Number(truckNo);
    if (!truck)
        return {};
    return {true, truck->taraFreq, truck->maxWeight, truck->maxWeightTrailer};
}

struct TareWeighing {
    bool found = false;
    double weight = 0;
    DateTime date, next;
};
// The latest done weighing of the key whose validity runs past now.
TareWeighing lastValidTare(const QString& key, DateTime now) {
    auto q = Open_Sql(
        QStringLiteral("select TARA_WGHT, TARA_DATE, TARA_NEXT from XQ_TARA_WGHT where TARA_TRUCK = :K"
                       " and TARA_DONE = 'T' and TARA_NEXT > :NOW order by TARA_DATE desc"),
        {{"K", key}, {"NOW", now.days()}});
    // The rows come newest first, so only the first one is read.
    if (q->Eof())
        return {};
    return {true, q->FieldByName(QStringLiteral("TARA_WGHT")).AsFloat(),
            DateTime(q->FieldByName(QStringLiteral("TARA_DATE")).AsFloat()),
            DateTime(q->FieldByName(QStringLiteral("TARA_NEXT")).AsFloat())};
}
} // namespace

BadgeTruck Get_Truck_By_Badge(const QString& badge) {
    BadgeTruck t;
    const QString truckNo = truckNoOfBadge(badge);
    TruckDetails d;
    // A badge without a truck, or a number without details, returns the untouched defaults.
    if (truckNo.isEmpty() || !Get_Truck_Details(truckNo, d))
        return t;
    t.truckNo = truckNo;
    t.truckId = d.id;
    t.driverName = d.driverName;
    t.defLoadQnt = d.defLoadSize;
    t.netQnt = d.netQnt;
    t.owner = d.owner;
    t.driverCode = d.driverCode;
    return t;
}

int Get_Truck_Tare_Data(const QString& truckNo, const QString& trailerNo, TareData& out) {
    out = TareData();
    const DateTime now = Now();
    const QString key = Tara_Key(truckNo.trimmed(), trailerNo).trimmed();
    const TruckTareRow truck = truckTareRow(truckNo.trimmed());
    // The ini section's name is spelled so in every installation.
    out.frequencyDays = truck.found ? truck.frequency : ini::cocnrete::tareFreq();
    // An interval of zero, from the truck row or from the settings, becomes 180 days.
    if (out.frequencyDays == 0)
        out.frequencyDays = 180;
    out.maxWeight = int(trailerNo.trimmed().isEmpty() ? truck.maxWeight : truck.maxWeightTrailer);
    const TareWeighing tare = lastValidTare(key, now);
    if (!tare.found) {
        // Without a valid weighing the truck is due today; the limit and interval set above stay
        // filled.
        out.nextTareDate = now.datePart();
        return 0;
    }
    out.nextTareDate = tare.next.datePart();
    // Without a truck row the weighing's own validity replaces the interval set above: days
    // 45000.75 to 45180.25 span 179.5, which gives 179.
    if (!truck.found)
        out.frequencyDays = int(std::trunc(tare.next.days() - tare.date.days()));
    // The fraction is cut, not rounded: 14250.9 returns 14250.
    return int(tare.weight);
}

void Update_Last_Daily_Proc(int plant, bool up) {
    Set_Plant_Last_Daily_Proc(plant, up ? Now().days() : 0.0);
}

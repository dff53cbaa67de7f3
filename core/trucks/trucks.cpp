/*
 * Looks trucks up by number or id, works out what one may carry for an order, tests whether it is
 * free for a trip, and decides when it must be weighed empty. Lookups run their own SQL and hand
 * results back through reference parameters, which are reset when no row is found. Missing load
 * figures on the truck fall back to its type, read through the value readers. The tare functions
 * share one key, built by Tara_Key: Check_Tara_Required looks for the last finished weighing under
 * it and Insert_Tara_Request opens the next one, so both must use the same form of key.
 */
#include "core/trucks/trucks.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/log.h"
#include "core/trucks/known_work_plan.h"
#include "core/values/value_readers.h"

#include <QRandomGenerator>
#include <QSet>
#include <cmath>

namespace {

// The table numbers handed to the value readers: a truck type, driver code or unit code only has a
// meaning together with its table.
constexpr int kTruckTypes = 3601;
constexpr int kDrivers = 3603;
constexpr int kUnits = 301;
// One minute as a fraction of a day, the unit of DateTime::days(): 5 * kMinute is about 0.00347.
constexpr double kMinute = 1.0 / 1440.0;

// A type without a line (or without the field) reads as 0: the truck's own net quantity stands in.
double typeField(int truckType, const char* field) {
    double v = 0;
    const QString name = QString::fromLatin1(field);
    // The value is read only when the lookup reports a field, at an index of 0 or more; otherwise
    // v keeps its 0, which callers take as "not set".
    if (Find_Val_Fld(kTruckTypes, truckType, name) >= 0)
        Get_Val_Fld_Real(kTruckTypes, truckType, name, v);
    return v;
}

} // namespace

bool Get_Truck_ID(const QString& truckNo, int& truckId) {
    auto q = Open_Sql(QStringLiteral("select TRU_ID from XQ_TRUCKS where TRU_NO = :NO"), {{"NO", truckNo}});
    // A miss overwrites truckId with 0, so a caller that ignores the result does not go on with an
    // old id.
    truckId = q->Eof() ? 0 : int(q->FieldByName(QStringLiteral("TRU_ID")).AsInteger());
    return !q->Eof();
}

// truckNo and truckId are both search input and result: a filled number wins and truckId is then
// ignored as input, but both are overwritten from the row found.
bool Get_Truck_Codes(QString& truckNo, int& truckId, QString& gsmCode, int& gpsCode) {
    const QString columns =
        QStringLiteral("select TRU_ID, TRU_NO, TRU_GSM_CODE, TRU_GPS_CODE from XQ_TRUCKS");
    auto q = truckNo.isEmpty() ? Open_Sql(columns + QStringLiteral(" where TRU_ID = :ID"), {{"ID", truckId}})
                               : Open_Sql(columns + QStringLiteral(" where TRU_NO = :NO"), {{"NO", truckNo}});
    // The inputs are cleared too, so after a miss the id or number searched for is gone from the
    // caller's variables.
    if (q->Eof()) {
        truckNo.clear();
        truckId = 0;
        gsmCode.clear();
        gpsCode = 0;
        return false;
    }
    truckNo = q->FieldByName(QStringLiteral("TRU_NO")).AsString();
    truckId = int(q->FieldByName(QStringLiteral("TRU_ID")).AsInteger());
    gsmCode = q->FieldByName(QStringLiteral("TRU_GSM_CODE")).AsString();
    gpsCode = int(q->FieldByName(QStringLiteral("TRU_GPS_CODE")).AsInteger());
    return true;
}

bool Get_Truck_No_By_ID(int truckId, QString& truckNo) {
    auto q = Open_Sql(QStringLiteral("select TRU_NO from XQ_TRUCKS where TRU_ID = :ID"), {{"ID", truckId}});
    truckNo = q->Eof() ? QString() : q->FieldByName(QStringLiteral("TRU_NO")).AsString();
    return !q->Eof();
}

bool Get_Truck_Details(const QString& truckNo, TruckDetails& details) {
    // Reset before the query, so a reused struct carries nothing over from the truck it held
    // before.
    details = TruckDetails();
    auto q = Open_Sql(QStringLiteral("select * from XQ_TRUCKS where TRU_NO = :NO"), {{"NO", truckNo}});
    if (q->Eof())
        return false;
    details.id = int(q->FieldByName(QStringLiteral("TRU_ID")).AsInteger());
    details.badge = q->FieldByName(QStringLiteral("TRU_BADGE_ID")).AsString();
    details.driverCode = int(q->FieldByName(QStringLiteral("TRU_DRIVER_CODE")).AsInteger());
    // A driver code takes the name from the drivers' value table; the name typed on the truck's
    // own row counts only when the code is 0.
    if (details.driverCode != 0)
        Get_Val_Desc(kDrivers, details.driverCode, details.driverName);
    else
        details.driverName = q->FieldByName(QStringLiteral("TRU_DRIVER_NAME")).AsString();
    details.owner = int(q->FieldByName(QStringLiteral("TRU_OWNER")).AsInteger());
    const int type = int(q->FieldByName(QStringLiteral("TRU_TYPE")).AsInteger());
    // The fraction is cut before the test for 0, so 8.75 gives 8, while 0.9 gives 0 and falls back
    // to the type's MAX_LOAD_SIZE.
    details.netQnt = std::trunc(q->FieldByName(QStringLiteral("TRU_NET_QNT")).AsFloat());
    if (details.netQnt == 0)
        details.netQnt = typeField(type, "MAX_LOAD_SIZE");
    // Must follow the net quantity, which may itself have come from the type: with no
    // DEF_LOAD_SIZE on the type, the default load becomes that final netQnt.
    details.defLoadSize = typeField(type, "DEF_LOAD_SIZE");
    if (details.defLoadSize == 0)
        details.defLoadSize = details.netQnt;
    details.defTrailer = q->FieldByName(QStringLiteral("TRU_DEF_TRAILER")).AsStringAscii();
    return true;
}

double Get_Truck_Load_Qnt(int orderPlant, int orderNumber, int truckId) {
    // A truck whose features cannot be checked is not sent: it might lack one the order requires.
    try {
        auto have = Open_Sql(QStringLiteral("select TRF_FEATURE from XQ_TRUCK_FEATURES where TRF_ID = :ID"),
                             {{"ID", truckId}});
        auto need = Open_Sql(QStringLiteral("select OTF_TRUCK_FEATURE from XQ_ORDER_TRUCK_FEATURES"
                                            " where OTF_PLANT_NUM = :P and OTF_ORDER_NUM = :N"),
                             {{"P", orderPlant}, {"N", orderNumber}});
        // The truck's features go into a set first, then each feature the order needs is looked up
        // in it. An order that needs none passes for any truck, and one missing feature ends the
        // call with 0.
        QSet<QString> features;
        for (have->First(); !have->Eof(); have->Next())
            features.insert(QString::number(have->Fields(0).AsInteger()));
        for (need->First(); !need->Eof(); need->Next())
            if (!features.contains(QString::number(need->Fields(0).AsInteger())))
                return 0;
    } catch (const DbError& e) {
        // Only the feature check is covered by this handler; a DbError raised by the order or
        // truck query further down goes on to the caller.
        Log_Err(QStringLiteral("Truck features cannot be checked (truck %1, order %2/%3): ")
                        .arg(truckId)
                        .arg(orderPlant)
                        .arg(orderNumber) +
                    e.text(),
                kLogPlainError);
        return 0;
    }

    double max = 0;
    double density = 0;
    // The left join keeps the order's row, and with it the maximum load, when its item has no line
    // in XQ_ITEMS.
    auto order = Open_Sql(QStringLiteral("select COR_MAX_LOAD_SIZE, ITM_UNIT_CODE from XQ_ORDERS"
                                         " left join XQ_ITEMS on ITEM_CODE = COR_ITEM"
                                         " where COR_PLANT = :P and COR_NUMBER = :N"),
                          {{"P", orderPlant}, {"N", orderNumber}});
    if (!order->Eof()) {
        // The column holds hundredths: 600 stands for a maximum of 6. When the order has no row,
        // max and density stay 0 and the truck's own figures decide.
        max = order->FieldByName(QStringLiteral("COR_MAX_LOAD_SIZE")).AsFloat() / 100.0;
        const int unit = int(order->FieldByName(QStringLiteral("ITM_UNIT_CODE")).AsInteger());
        Get_Val_Fld_Real(kUnits, unit, QStringLiteral("DENSITY_FACTOR"), density);
    }

    auto truck = Open_Sql(QStringLiteral("select TRU_TARA_WEIGHT, TRU_NET_QNT, TRU_MAX_WEIGHT, TRU_TYPE"
                                         " from XQ_TRUCKS where TRU_ID = :ID"),
                          {{"ID", truckId}});
    double tare = 0, net = 0, maxWeight = 0;
    int type = 0;
    if (!truck->Eof()) {
        tare = truck->FieldByName(QStringLiteral("TRU_TARA_WEIGHT")).AsFloat();
        net = truck->FieldByName(QStringLiteral("TRU_NET_QNT")).AsFloat();
        maxWeight = truck->FieldByName(QStringLiteral("TRU_MAX_WEIGHT")).AsFloat();
        type = int(truck->FieldByName(QStringLiteral("TRU_TYPE")).AsInteger());
    }

    if (tare > 0 && density > 0) {
        const double limit = max != 0 ? max : maxWeight;
        return (limit - tare) / density;
    }
    // Reached when the tare or the density is not above 0. As in Get_Truck_Details, the whole part
    // of the net quantity counts, and the type's maximum replaces a 0.
    double qnt = std::trunc(net);
    if (qnt == 0)
        qnt = typeField(type, "MAX_LOAD_SIZE");
    // The order's maximum can only lower the result: with a truck quantity of 8, a maximum of 6
    // gives 6 and one of 10 leaves 8. A maximum of 1 or less is not applied here.
    if (max > 1 && max < qnt)
        qnt = max;
    return qnt;
}

bool Get_Truck_Work_Plan_Docket(int truckId, int& orderPlant, int& orderNumber, int& docketPlant,
                                int& docketNumber) {
    // An entry already known for the truck answers without touching the database, so it takes
    // precedence over whatever the table holds.
    if (const Known_Work_Plan_Docket* known = Known_Work_Plan_Docket::of(truckId)) {
        orderPlant = known->orderPlant;
        orderNumber = known->orderNumber;
        docketPlant = known->docketPlant;
        docketNumber = known->docketNumber;
        return true;
    }
    // Zeroed before the query, so the early return for a truck without a row needs no cleanup.
    orderPlant = orderNumber = docketPlant = docketNumber = 0;
    // Kept prepared on a server too: the trip times of a load read it.
    auto q = Open_Kept_Sql(
        QStringLiteral("select TWP_SD_ORDER_PLANT, TWP_SD_ORDER_NUMBER, TWP_SD_PLANT, TWP_SD_NUMBER"
                       " from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = :T and TWP_SERIAL = 0"),
        {{"T", truckId}});
    if (q->Eof())
        return false;
    orderPlant = int(q->FieldByName(QStringLiteral("TWP_SD_ORDER_PLANT")).AsInteger());
    orderNumber = int(q->FieldByName(QStringLiteral("TWP_SD_ORDER_NUMBER")).AsInteger());
    docketPlant = int(q->FieldByName(QStringLiteral("TWP_SD_PLANT")).AsInteger());
    docketNumber = int(q->FieldByName(QStringLiteral("TWP_SD_NUMBER")).AsInteger());
    return true;
}

bool Is_Truck_Free(const QString& truckNo, int dispatcher, int requestNumber, DateTime windowStart,
                   DateTime windowEnd) {
    const QString no = truckNo.trimmed();
    // Blank or "0" means no truck is named, and so nothing can be in conflict.
    if (no.isEmpty() || no == QLatin1String("0"))
        return true;
    const DateTime now = Now();
    // The request asked about must not block itself. It is recognized by dispatcher and SDT_DATE
    // together, the latter compared with requestNumber: for dispatcher 3 and request 41, row (3,
    // 41) is skipped while (3, 42) and (4, 41) count.
    const QString others = QStringLiteral("select SDT_DISPATCHER from XQ_SHD_TEMP where SDT_TRUCK_NO = :NO"
                                          " and SDT_DISPATCHER > 0 and SDT_PHYSICAL_NUM >= 0"
                                          " and (SDT_DISPATCHER <> :D or SDT_DATE <> :R)");
    std::unique_ptr<TQZRZQQuery> q;
    // A window at least five minutes ahead is tested for overlap, where a row's end is its
    // requested time plus the trip's length, return less departure. For 10:00 to 11:00, a request
    // at 11:05 blocks because ten minutes are added to the end; a one-hour trip from 9:00 ends
    // exactly at 10:00 and does not.
    if (windowStart.days() >= now.days() + 5 * kMinute) {
        const QString sql = others + QStringLiteral(" and SDT_REQ_DATE < :END_LIMIT and SDT_REQ_DATE +"
                                                    " (SDT_SCHDLD_RETURN - SDT_SCHDLD_LEAVE_PLANT) > :START");
        Show_Debug_Msg_Level(3200, sql);
        q = Open_Sql(sql, {{"NO", no},
                           {"D", dispatcher},
                           {"R", requestNumber},
                           {"END_LIMIT", windowEnd.days() + 10 * kMinute},
                           {"START", windowStart.days()}});
    } else {
        // A window that starts sooner has no lower bound: any other request due before the limit
        // keeps the truck busy, however early it began. The limit is now plus five minutes plus
        // the window's length, so at 10:00 a window from 10:02 to 11:02 reaches to 11:05.
        const QString sql = others + QStringLiteral(" and SDT_REQ_DATE < :LIMIT");
        Show_Debug_Msg_Level(3200, sql);
        q = Open_Sql(sql, {{"NO", no},
                           {"D", dispatcher},
                           {"R", requestNumber},
                           {"LIMIT", now.days() + 5 * kMinute + (windowEnd.days() - windowStart.days())}});
    }
    return q->Eof();
}

QString Tara_Key(const QString& truckNo, const QString& trailer) {
    // Each trailer gets a weighing history of its own: truck 12 with " T7 " gives "12:T7", while a
    // one-character trailer shares the key "12" with the truck alone.
    if (trailer.trimmed().size() >= 2)
        return truckNo + QLatin1Char(':') + trailer.trimmed();
    return truckNo;
}

bool Is_Tara_Pending(const QString& taraKey) {
    auto q = Open_Sql(
        QStringLiteral("select TARA_TRUCK from XQ_TARA_WGHT where TARA_TRUCK = :K and TARA_DONE = 'F'"),
        {{"K", taraKey}});
    return !q->Eof();
}

bool Insert_Tara_Request(const QString& taraKey, DateTime nextDue) {
    // Keeps at most one open request for a key when calls follow one another; the existing request
    // keeps its dates.
    if (Is_Tara_Pending(taraKey))
        return false;
    Exec_Sql(QStringLiteral("insert into XQ_TARA_WGHT (TARA_TRUCK, TARA_PLANT, TARA_SCALE, TARA_REQ_DATE,"
                            " TARA_DATE, TARA_WGHT, TARA_DONE, TARA_NEXT)"
                            " values (:K, 0, 0, :REQ, 0, 0, 'F', :NEXT)"),
             {{"K", taraKey}, {"REQ", Now().days()}, {"NEXT", nextDue.days()}});
    return false;
}

bool Check_Tara_Required(const QString& truckNo, const QString& trailer) {
    auto truck = Open_Sql(
        QStringLiteral("select TRU_TARA_FREQ, TRU_TARA_PROBABILITY from XQ_TRUCKS where TRU_NO = :NO"),
        {{"NO", truckNo}});
    // An unknown truck gets 0 for both settings, which switches off both rules below, so it is not
    // required to be weighed.
    const int freq = truck->Eof() ? 0 : int(truck->FieldByName(QStringLiteral("TRU_TARA_FREQ")).AsInteger());
    const int probability =
        truck->Eof() ? 0 : int(truck->FieldByName(QStringLiteral("TRU_TARA_PROBABILITY")).AsInteger());
    const QString key = Tara_Key(truckNo, trailer);
    const DateTime now = Now();

    bool required = false;
    if (freq > 0) {
        // Newest first, as only the first row is read. Open requests are left out because they
        // have no weighing date yet.
        auto last =
            Open_Sql(QStringLiteral("select TARA_DATE, TARA_NEXT from XQ_TARA_WGHT"
                                    " where TARA_TRUCK = :K and TARA_DONE = 'T' order by TARA_DATE desc"),
                     {{"K", key}});
        if (last->Eof())
            required = true;
        else {
            const double done = last->FieldByName(QStringLiteral("TARA_DATE")).AsFloat();
            const double next = last->FieldByName(QStringLiteral("TARA_NEXT")).AsFloat();
            // Whole days are compared: with a frequency of 7, 7.9 days since the weighing is still
            // within it and 8 days is past it. The next date stored with that request can make the
            // weighing due earlier.
            required = std::trunc(now.days() - done) > freq || next < now.days();
        }
    }
    // A share of the weighings is chosen at random, so a driver cannot predict when it comes.
    if (!required && probability > 0)
        required = int(QRandomGenerator::global()->bounded(100)) > probability;
    // The due date stored counts from this request, not from the weighing that will answer it. The
    // insert's result is ignored, since it is false whether or not a row was added.
    if (required)
        Insert_Tara_Request(key, now.addDays(freq));
    return required;
}

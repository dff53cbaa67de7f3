/*
 * Loads truck rows through one shared mapping of columns to fields. Reads by id or by a list of
 * ids go straight to that mapping, while reads by number or badge build their own query from its
 * column list and table name, then fill the row through the same mapping.
 */
#include "core/trucks/truck_rows.h"

#include "core/db/db_statements.h"

const RowShape<TruckRow>& Truck_Row_Shape() {
    using R = TruckRow;
    // Built once, on the first call, and shared by later ones, so the returned reference stays
    // valid. A new field of TruckRow is loaded by these reads only once it is paired with its
    // column here.
    static const RowShape<R> shape(QStringLiteral("XQ_TRUCKS"), {QStringLiteral("TRU_ID")},
                                   {
                                       {"TRU_ID", &R::id},
                                       {"TRU_NO", &R::number},
                                       {"TRU_CLEAN_TIME", &R::cleanTime},
                                       {"TRU_WASH_TIME", &R::washTime},
                                       {"TRU_GPS_CODE", &R::gpsCode},
                                       {"TRU_GSM_CODE", &R::gsmCode},
                                       {"TRU_BADGE_ID", &R::badge},
                                       {"TRU_DRIVER_CODE", &R::driverCode},
                                       {"TRU_DRIVER_NAME", &R::driverName},
                                       {"TRU_OWNER", &R::owner},
                                       {"TRU_NET_QNT", &R::netQnt},
                                       {"TRU_TYPE", &R::type},
                                       {"TRU_DEF_TRAILER", &R::defTrailer},
                                       {"TRU_TARA_FREQ", &R::taraFreq},
                                       {"TRU_TARA_PROBABILITY", &R::taraProbability},
                                       {"TRU_TARA_WEIGHT", &R::taraWeight},
                                       {"TRU_MAX_WEIGHT", &R::maxWeight},
                                       {"TRU_TRANS_CONT", &R::transportContract},
                                       {"TRU_STATUS", &R::status},
                                       {"TRU_TYPE_WITH_TRAILER", &R::typeWithTrailer},
                                       {"TRU_DEF_PLANT", &R::defPlant},
                                       {"TRU_DEF_DISPATCHER", &R::defDispatcher},
                                       {"TRU_MAX_WEIGHT_TRLR", &R::maxWeightTrailer},
                                   });
    return shape;
}

std::optional<TruckRow> Read_Truck(int id, int dbNumber) {
    return Truck_Row_Shape().read({id}, dbNumber);
}

// The result is keyed by each row's own id, so look trucks up by id and don't rely on the order of
// the list.
QHash<int, TruckRow> Read_Trucks(const QList<int>& ids, int dbNumber) {
    return Truck_Row_Shape().readKeyed(ids, &TruckRow::id, dbNumber);
}

// --- reads by a filter, for callers outside the owner

namespace {

// The condition becomes part of the SQL text, so it must be fixed text with values passed in
// params. Several rows may match: if trucks 4 and 9 share a number, the ordering makes 4 the
// answer each time.
std::optional<TruckRow> firstTruckWhere(const QString& condition, SqlParams params) {
    const auto q = Open_Sql(QStringLiteral("select %1 from %2 where %3 order by TRU_ID")
                                .arg(Truck_Row_Shape().columnList(), Truck_Row_Shape().table(), condition),
                            params);
    if (q->Eof())
        return std::nullopt;
    // The select list came from this same shape, so the builder finds the columns it expects.
    return RowBuilder<TruckRow>(Truck_Row_Shape(), *q).build();
}

} // namespace

std::optional<TruckRow> Read_Truck_By_Number(const QString& truckNo) {
    return firstTruckWhere(QStringLiteral("TRU_NO = :N"), {{"N", truckNo}});
}

// As with the number, no match gives nullopt and the lowest id wins among duplicates.
std::optional<TruckRow> Read_Truck_By_Badge(const QString& badge) {
    return firstTruckWhere(QStringLiteral("TRU_BADGE_ID = :B"), {{"B", badge}});
}

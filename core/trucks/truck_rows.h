#pragma once
// The typed row of a truck (XQ_TRUCKS) and its readers: one truck by id, many in one statement, and
// the column list with its builder for a join (core/db/typed_rows.h).

#include "core/db/typed_rows.h"

struct TruckRow {
    int id = 0;
    QString number; // TRU_NO
    int cleanTime = 0;
    int washTime = 0;
    int gpsCode = 0;
    QString gsmCode;
    QString badge;
    int driverCode = 0;
    QString driverName;
    int owner = 0;
    double netQnt = 0;
    int type = 0;
    QString defTrailer;
    int taraFreq = 0;
    int taraProbability = 0;
    double taraWeight = 0;
    double maxWeight = 0;
    int transportContract = 0;
    int status = 0;
    int typeWithTrailer = 0;
    int defPlant = 0;
    int defDispatcher = 0;
    double maxWeightTrailer = 0;
};

const RowShape<TruckRow>& Truck_Row_Shape();
std::optional<TruckRow> Read_Truck(int id, int dbNumber = 0);
// The trucks of the ids by id; an id no truck has is missing.
QHash<int, TruckRow> Read_Trucks(const QList<int>& ids, int dbNumber = 0);

// --- reads by a filter, for callers outside the owner

// The truck of the number; nothing when none has it.
std::optional<TruckRow> Read_Truck_By_Number(const QString& truckNo);
// The truck that carries the badge, the lowest id when several do; nothing when none does.
std::optional<TruckRow> Read_Truck_By_Badge(const QString& badge);

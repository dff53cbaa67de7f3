#pragma once
// Trucks: finding one by number or id, the quantity it may carry for an order, whether it is free
// for a trip window, the order and docket of its current trip, and the tare weighing schedule that
// decides when it must be weighed empty again.

#include "core/types/datetime.h"

#include <QString>

bool Get_Truck_ID(const QString& truckNo, int& truckId);
// By number when the number is not empty, else by id. Not found: false, number empty, numbers 0.
bool Get_Truck_Codes(QString& truckNo, int& truckId, QString& gsmCode, int& gpsCode);
bool Get_Truck_No_By_ID(int truckId, QString& truckNo);

struct TruckDetails {
    int id = 0;
    QString badge;
    int driverCode = 0;
    QString driverName;
    int owner = 0;
    double netQnt = 0;
    double defLoadSize = 0;
    QString defTrailer;
};
// False (and all zero or empty) when the truck does not exist.
bool Get_Truck_Details(const QString& truckNo, TruckDetails& details);

// The quantity the truck can carry for the order; 0 when it lacks a feature the order requires, or
// when its features cannot be read (logged).
double Get_Truck_Load_Qnt(int orderPlant, int orderNumber, int truckId);

// The order and docket of the truck's current work-plan row; false and zeros when it has none.
bool Get_Truck_Work_Plan_Docket(int truckId, int& orderPlant, int& orderNumber, int& docketPlant,
                                int& docketNumber);

// True when no other load request keeps the truck busy between the window's start and end.
bool Is_Truck_Free(const QString& truckNo, int dispatcher, int requestNumber, DateTime windowStart,
                   DateTime windowEnd);

// The tare key: the truck number, or number ":" trailer for a trailer of two or more characters.
QString Tara_Key(const QString& truckNo, const QString& trailer);
bool Is_Tara_Pending(const QString& taraKey);
// Inserts a weighing request unless one is open; always false.
bool Insert_Tara_Request(const QString& taraKey, DateTime nextDue);
// True when the truck must be weighed; a request then exists.
bool Check_Tara_Required(const QString& truckNo, const QString& trailer);

#pragma once
// The typed row of a company, branch or plant of the plant tree (XQ_BR_PL) and its readers: one by
// number, many in one statement, and the column list with its builder for a join
// (core/db/typed_rows.h).

#include "core/db/typed_rows.h"

struct PlantRow {
    int number = 0;
    QString name;
    bool isCompany = false;
    int company = 0;
    int zone = 0;
    QString roundRule; // R, U, D or N
    double roundFactor = 0;
    int authorizedDealer = 0;
    int vat00 = 0, vat01 = 0, vat10 = 0, vat11 = 0;
    int walkinCustomer = 0;
    int walkinPriceList = 0;
    int periodDefId = 0;
    int cashCloseBranch = 0;
    int cleanOutTime = 0;
    DateTime lastDailyProc;
    QString engName;
    QString address;
    QString city;
    QString phone1;
    QString email;
    int firmId = 0;
    int locationCode = 0;
    double gpsN = 0, gpsW = 0;
    int vatAccountCredit = 0; // the branch's tax credit account in the ledger
    int discountAccount = 0;
};

const RowShape<PlantRow>& Plant_Row_Shape();
std::optional<PlantRow> Read_Plant(int number, int dbNumber = 0);
// The rows of the numbers by number; a number no row has is missing.
QHash<int, PlantRow> Read_Plants(const QList<int>& numbers, int dbNumber = 0);

// The plants (not companies) that belong to a zone (above 0), by number.
std::vector<PlantRow> Read_Zoned_Plants(int dbNumber = 0);

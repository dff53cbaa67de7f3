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

// The rows of numbers from..to whose last daily processing is before the moment, by number; a row
// never processed (no date) is not among them.
QList<PlantRow> Read_Plants_Processed_Before(int from, int to, DateTime before, int dbNumber = 0);
// The rows whose walk-in customers are kept under the account, by number.
QList<PlantRow> Read_Walkin_Account_Plants(int account, int dbNumber = 0);

// Which rows of the tree a read takes: each condition that is set must hold.
struct PlantFilter {
    std::optional<bool> isCompany; // a company row, or a branch or plant row
    std::optional<int> company;    // the company the row belongs to (a company's own row carries its number)
};
enum class PlantOrder { Number, Name };
// The rows the filter takes, by number or by name (then number), in one statement.
std::vector<PlantRow> Read_Plant_Rows(const PlantFilter& filter, PlantOrder order = PlantOrder::Number,
                                      int dbNumber = 0);

// The plants (not companies) that belong to a zone (above 0), by number.
std::vector<PlantRow> Read_Zoned_Plants(int dbNumber = 0);

#pragma once
// The typed rows of a contract (XQ_CONTRACTS) and of a price-list line (XQ_PRICE_LIST) and their
// readers: one by key, many in one statement, and the column lists with their builders for a join
// (core/db/typed_rows.h).

#include "core/db/typed_rows.h"
#include "customers/rows/xmt_marks.h"

struct ContractRow {
    int number = 0, status = 0, branch = 0, customer = 0, activeVer = 0;
    double activeVerDate = 0; // day number
    QString description;
    QString descriptionEng;
    DateTime date, startDate, endDate;
    int baseContract = 0;
    int currency = 0;
    int type = 0;
    int paymentTerms = 0;
    bool priceIncludesVat = false;
    QString allowSupplyWithoutPrice; // "F": additions are supplied only with a price; blank is no rule
    int indexType = 0;
    double indexPercent = 0;
    QString autoIndex;
    double minDailyQnt = 0;
    int transportContract = 0;
};

const RowShape<ContractRow>& Contract_Row_Shape();
std::optional<ContractRow> Read_Contract_Row(int number, int dbNumber = 0);
// The contracts of the numbers by number; a number no contract has is missing.
QHash<int, ContractRow> Read_Contracts(const QList<int>& numbers, int dbNumber = 0);

// One price line of a contract version (or of a price list, which is a contract too).
struct PriceLineRow {
    int number = 0, version = 0;
    DateTime date;
    QString item;
    int branch = 0;
    int discountType = 0;
    double itemPrice = 0;
    double itemDiscount = 0;
    int baseContract = 0;
    int paymentTerms = 0;
    int index = 0;
    double indexPercent = 0;
    int extraBase = 0;
    double extraCost = 0;
    int extDiscountType = 0;
    double extDiscount = 0;
    double qntForDiscount = 0;
    int qntDiscountType = 0;
    double qntDiscPrice = 0;
    double qnt1ForDiscount = 0;
    int qnt1DiscountType = 0;
    double qnt1DiscPrice = 0;
    bool qntDiscountProgressive = false;
    double minSellQnt = 0;
};

struct PriceLineKey {
    int number = 0, version = 0;
    QString item;
    int branch = 0;
};

const RowShape<PriceLineRow>& Price_Line_Row_Shape();
std::optional<PriceLineRow> Read_Price_Line(const PriceLineKey& key, int dbNumber = 0);
// In key order; a key no line has is left out.
std::vector<PriceLineRow> Read_Price_Lines(const QList<PriceLineKey>& keys, int dbNumber = 0);

// The newest version of a price list dated before the given date, with that version's own date;
// both 0 when there is none. Returns 0.
int Get_Price_List_Version(int priceList, int& version, DateTime& versionDate, DateTime before);

// --- reads by a filter, for callers outside the owner

// The branch's contracts marked to go to the head office (marker 0 or more), with the marker read, in
// number order.
QList<ContractXmtKey> Read_Contracts_To_Send(int branch);

// The customer's own contracts running at the moment (started on or before it, ending on or after it),
// by number; a contract without both dates is not running.
std::vector<ContractRow> Read_Customer_Contracts_Valid_At(int customer, DateTime at, int dbNumber = 0);

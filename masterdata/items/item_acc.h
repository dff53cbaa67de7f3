#pragma once
// The ledger accounts of an item or item group per station (XQ_ITEMS_ACC rows with account 0), and
// the best-fit choice of the row that posts an item's sales.
//
// A row's IA_ITEM_CODE is an item code, a group code covering every item whose code begins with it,
// a pattern where "?" stands for any character, or "@" for every item. Station 0 is the fallback of
// every station.

#include <QList>
#include <QString>
#include <array>
#include <optional>

// --- best fit

// The score of a row's code against an item code: the equal characters over the shorter of the two
// (a "?" in the row's code matches without scoring); "@" scores 0; nothing when a character differs.
// Trailing blanks do not count and letters compare without case.
std::optional<int> Item_Account_Fit(const QString& rowCode, const QString& itemCode);

struct ItemAccountKey {
    int station = 0;
    QString itemCode;
};
// The index of the row that fits the item best at the station: the highest score, the first row on a
// tie. When the best score there is below 1 (only "@" fits, or nothing), station 0 is searched the same
// way and its row, when one fits, is taken. -1 when no row fits at either.
int Best_Fit_Item_Account(const QList<ItemAccountKey>& rows, int station, const QString& itemCode);

// --- the rows of one code

// The debit and credit pairs in the order the screen checks them: regular, untaxed, foreign, internal.
inline constexpr int Item_Account_Count = 8;
inline const std::array<const char*, Item_Account_Count> Item_Account_Columns = {
    "IA_DEB_NRML", "IA_CRE_NRML", "IA_DEB_UNTAXED", "IA_CRE_UNTAXED",
    "IA_DEB_FRN",  "IA_CRE_FRN",  "IA_DEB_FIX",     "IA_CRE_FIX"};

struct ItemAccountRow {
    int station = 0;
    QString itemCode;
    std::array<int, Item_Account_Count> accounts{};
};

// The station typed: a whole number other than -1.
std::optional<int> Item_Account_Station(const QString& text);
// The typed accounts (an empty one counts as 0), or the index of the first that is not a whole
// number of at least 0.
struct TypedAccounts {
    std::array<int, Item_Account_Count> accounts{};
    int wrong = -1;
};
TypedAccounts Item_Account_Numbers(const std::array<QString, Item_Account_Count>& texts);

QList<ItemAccountRow> Read_Item_Accounts(const QString& itemCode);
// The rows of a station (account 0) by item code.
QList<ItemAccountRow> Read_Station_Item_Accounts(int station);
bool Item_Account_Exists(int station, const QString& itemCode);
// Inserts the row with account 0; throws DbError (an existing row among them).
void Insert_Item_Account(const ItemAccountRow& row);
// Updates the eight accounts of the row of that station and code; returns the rows changed.
int Update_Item_Account(const ItemAccountRow& row);
void Delete_Item_Account(int station, const QString& itemCode);

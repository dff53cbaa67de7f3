#pragma once
// TDm_Contracts holds one customer contract (or general price list) open for pricing: its row, the
// lines of the price-list version in force at Value_Date, the first line of the next version and the
// contract's automatic additions. The version's lines are read once and every later look-up is a
// locate in memory; the module reloads only for another contract or for a date outside From_Date to
// To_Date. Price runs keep several modules as a cache and pick slots by Hit_Counter.

#include "core/db/db_query.h"
#include "core/types/datetime.h"
#include "customers/rows/contract_rows.h"

#include <QString>

class TDm_Contracts {
public:
    TDm_Contracts();

    // Makes the module hold the requested contract (or, with Contract_No_Req 0, the one of the
    // requested site or account) at Value_Date; true when a contract is open.
    bool OpenDm();
    // Loads contract Req_Cont_No and its version at Value_Date into the given queries; Cont_No and
    // act_ver receive what is held. False when the contract has no row.
    bool Open_cont(TQZRZQQuery& Qry_Contract, TQZRZQQuery& Qry_price_list, TQZRZQQuery& Qry_Next_Ver_Pl,
                   int Req_Cont_No, int& Cont_No, int& act_ver);
    // Opens the module and positions Price_List on the item's line for the plant: 0 the plant's own
    // line, 1 the plant group's, 2 the line for all plants, 10 the best pattern, 99 no line, 100 no
    // contract. The caller then reads the current rows of Price_List and contract.
    int Find(const QString& ITEM_CODE, int Plant);
    // The index factor of the current price line at a date; 1 when no index applies.
    double calc_auto_index(DateTime calc_to_date);
    // The score of a price-line pattern ("?" for any character) against an item code: 0 for a
    // pattern without "?", -1 when a fixed character differs, else the number of equal characters.
    static int Match_Item_Pattern(const QString& item, const QString& pattern);

    TQZRZQQuery contract;
    TQZRZQQuery Price_List;
    TQZRZQQuery Next_Ver_PL;
    TQZRZQQuery cont_additions;

    int auto_index_type = -1; // -1 none, 0 "F", 1 "T", 2 "U" (up only), 3 "D" (down only)
    int Walkin_Branch_req = 0;
    int Account_no_req = 0;
    int Site_no_req = 0;
    int Contract_No_Req = 0;
    DateTime Value_Date;
    int Walkin_Branch = 0;
    int Account_no = 0;
    int Site_no = 0;
    int Contract_No = 0;
    int Trans_contract_no = 0;
    int Active_Ver = 0;
    DateTime From_Date;
    DateTime To_Date;
    int num_of_auto_add = 0;
    // A new module's counter: any slot that found a line goes before it.
    static constexpr int kNewHitCounter = 999999998;
    int Hit_Counter = kNewHitCounter;

private:
    int resolveRequest();
    void openAdditions(int contractNo);
};

// The transport contract of a contract, taken from its base contracts while it has none of its own;
// 0 when none is found or the contract does not exist.
int Contract_Trans_Contract(int contractNo);

// The contract's row read with a statement kept prepared on the server: pricing reads a contract for
// each docket it prices. Nothing when no contract has the number.
std::optional<ContractRow> Read_Contract_Kept(int contractNo);

#pragma once
// TDm_trn_Contracts holds one transport contract open for pricing: its header, the lines of the
// version in force at Value_Date (the version of the latest line dated by then), the next version
// and, for contracts priced by a distance table (calculation mode 2), that version's range rows.
// Look-ups are locates in the rows read at open; the module reloads only for another contract or a
// date outside From_Date to To_Date.

#include "core/db/db_query.h"
#include "core/types/datetime.h"

#include <QString>

class TDm_trn_Contracts {
public:
    TDm_trn_Contracts();

    // Opens the requested contract at Value_Date; false when none is requested, it does not exist,
    // or a range-table contract has no range rows in its version.
    bool OpenDm();
    // Loads contract Req_Cont_No and its version into the given queries; Cont_No and act_ver receive
    // what is held.
    bool Open_cont(TQZRZQQuery& Qry_Contract, TQZRZQQuery& Qry_price_list, TQZRZQQuery& Qry_Next_Ver_Pl,
                   int Req_Cont_No, int& Cont_No, int& act_ver);
    // Positions Price_List on the line for the plant, item transport group and truck type, trying
    // the plant's own line (0), all plants (1), any truck type (2), the plant group with any truck
    // type (3), all plants with any truck type (4) and the contract's general line (5); 99 when no
    // line (or, for a range-table contract, no range row for the distance), 100 when not open. The
    // line's plant, group and truck type come back in Plant, Item_Grp and TrucK_Type, the contract's
    // calculation mode in calc_type_p; Trn_Rngs stands on the range row.
    int Find(int& Plant, QString& Item_Grp, int& TrucK_Type, double Site_range, int& calc_type_p);
    // The contract's index factor at a date (both directions); 1 when no index applies.
    double calc_auto_index(DateTime calc_to_date);

    TQZRZQQuery contract;
    TQZRZQQuery Price_List;
    TQZRZQQuery Next_Ver_PL;
    TQZRZQQuery Trn_Rngs;

    int Account_no_req = 0;
    int Contract_No_Req = 0;
    DateTime Value_Date;
    int Contract_No = 0;
    int Active_Ver = 0;
    DateTime From_Date;
    DateTime To_Date;
    // A new module's counter: any slot that found a line goes before it.
    static constexpr int kNewHitCounter = 999999998;
    int Hit_Counter = kNewHitCounter;

private:
    int calcMode();
};

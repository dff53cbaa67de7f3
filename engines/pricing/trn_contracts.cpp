/*
 * Keeps one transport contract loaded and finds the price line for a trip in it. The caller sets
 * Contract_No_Req and Value_Date and calls Find, which goes through OpenDm to Open_cont; that one
 * queries the header and lines only when the contract or the date no longer fits what is held.
 * Find leaves Price_List and, for range tables, Trn_Rngs on the matching rows for the caller to
 * read. calc_auto_index relies on the header and From_Date of that load, so it comes after Find.
 */
#include "engines/pricing/trn_contracts.h"

#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/typed_fields.h"
#include "core/runtime/app_context.h"
#include "core/runtime/settings.h"
#include "customers/prices/index_factor.h"

namespace {

constexpr int kRangeTable = 2; // calculation mode (mod 10) priced by the distance table

// 0 stands for no value found; calc_auto_index then applies no index.
double indexValue(int code, DateTime at) {
    double value = 0;
    return Index_Value_On_Or_Before(code, at, value) ? value : 0;
}

} // namespace

TDm_trn_Contracts::TDm_trn_Contracts() {
    for (TQZRZQQuery* q : {&contract, &Price_List, &Next_Ver_PL, &Trn_Rngs})
        q->setDatabaseNumber(0);
    // A price run opens the same few texts over and over with other contracts and dates.
    for (TQZRZQQuery* q : {&contract, &Price_List, &Trn_Rngs})
        Keep_On_Server(*q);
}

int TDm_trn_Contracts::calcMode() {
    return intOf(contract, QStringLiteral("TRC_CALC_MODE"));
}

bool TDm_trn_Contracts::OpenDm() {
    if (Contract_No_Req == 0 ||
        !Open_cont(contract, Price_List, Next_Ver_PL, Contract_No_Req, Contract_No, Active_Ver))
        return false;
    if (calcMode() % 10 != kRangeTable)
        return true;
    // Requested on each call, even when Open_cont kept its rows. A version without range rows
    // makes OpenDm fail, so Find answers 100 here and not 99.
    Open_Sql_In(Trn_Rngs,
                QStringLiteral("select * from XQ_TRANS_CONT_RNG where TRCR_NUMBER = :C and TRCR_VER = :V "
                               "order by TRCR_NUMBER, TRCR_VER, TRCR_PLANT, TRCR_ITEM_GRP, TRCR_TRUCK_TYPE, "
                               "TRCR_RANGE"),
                {{"C", Contract_No}, {"V", Active_Ver}});
    return !Trn_Rngs.IsEmpty();
}

bool TDm_trn_Contracts::Open_cont(TQZRZQQuery& Qry_Contract, TQZRZQQuery& Qry_price_list,
                                  TQZRZQQuery& Qry_Next_Ver_Pl, int Req_Cont_No, int& Cont_No, int& act_ver) {
    if (Req_Cont_No == Cont_No && From_Date <= Value_Date && Value_Date <= To_Date)
        return true;
    // Nothing counts as held until the load has succeeded, so a failed one cannot pass the check
    // above on the next call.
    Cont_No = 0;
    // The contract's row with the versions around the value date. Unlike customer price lists, the
    // version is the one of the latest line dated by the value date; the version held ends where the
    // first line dated after the value date begins, whatever its number: versions need not be numbered
    // in the order of their dates, nor without gaps.
    Open_Sql_In(
        Qry_Contract,
        QStringLiteral("select T.*, (select L.TRCL_VER from XQ_TRANS_CONT_LNS L where L.TRCL_NUMBER = "
                       "T.TRC_NUMBER and L.TRCL_DATE <= :D order by L.TRCL_DATE desc, L.TRCL_VER desc "
                       "limit 1) TRCL_LATEST_VER, (select L.TRCL_DATE from XQ_TRANS_CONT_LNS L where "
                       "L.TRCL_NUMBER = T.TRC_NUMBER and L.TRCL_DATE > :E order by L.TRCL_DATE, "
                       "L.TRCL_VER limit 1) TRCL_NEXT_DATE from XQ_TRANS_CONT T where T.TRC_NUMBER = :C"),
        {{"D", Value_Date.days()}, {"E", Value_Date.days()}, {"C", Req_Cont_No}});
    if (Qry_Contract.Eof())
        return false;
    Qry_Next_Ver_Pl.Close();
    if (Qry_Contract.FieldByName(QStringLiteral("TRCL_LATEST_VER")).IsNull()) {
        // No line is dated by the value date: the contract still opens, but with the price list
        // closed, which Find reports as 99.
        act_ver = 0;
        From_Date = DateTime();
        To_Date = Now();
        Qry_price_list.Close();
    } else {
        act_ver = intOf(Qry_Contract, QStringLiteral("TRCL_LATEST_VER"));
        Open_Sql_In(Qry_price_list,
                    QStringLiteral("select * from XQ_TRANS_CONT_LNS where TRCL_NUMBER = :C and TRCL_VER = :V "
                                   "order by TRCL_NUMBER, TRCL_VER, TRCL_PLANT, TRCL_ITEM_GRP, "
                                   "TRCL_TRUCK_TYPE"),
                    {{"C", Req_Cont_No}, {"V", act_ver}});
        // Read from the first row only, so the lines of a version must share one date. With lines
        // dated day 100 (version 3), 160 (version 5) and 220 (version 4), value day 200 holds
        // version 5 from 160 to 220.
        From_Date = Qry_price_list.FieldByName(QStringLiteral("TRCL_DATE")).AsDateTime();
        const TField next = Qry_Contract.FieldByName(QStringLiteral("TRCL_NEXT_DATE"));
        To_Date = next.IsNull() ? Now() : next.AsDateTime();
    }
    Cont_No = Req_Cont_No;
    return true;
}

int TDm_trn_Contracts::Find(int& Plant, QString& Item_Grp, int& TrucK_Type, double Site_range,
                            int& calc_type_p) {
    if (!OpenDm())
        return 100;
    if (!Price_List.Active())
        return 99;
    const int breakDown = ini::concrete::plantBreakDown();
    struct Step {
        int plant;
        QString group;
        int truckType;
    };
    QList<Step> steps{{Plant, Item_Grp, TrucK_Type}, {0, Item_Grp, TrucK_Type}, {Plant, Item_Grp, 0}};
    // Plant 1234 with a break-down of 100 looks for plant 1200.
    if (breakDown > 0)
        steps.append({Plant - Plant % breakDown, Item_Grp, 0});
    steps.append({0, Item_Grp, 0});
    steps.append({0, QStringLiteral("0"), 0});
    // Runs parallel to steps: without the plant group step, code 3 is left out so that 4 and 5
    // keep their meaning. A step added above needs its code here.
    const QList<int> codes = breakDown > 0 ? QList<int>{0, 1, 2, 3, 4, 5} : QList<int>{0, 1, 2, 4, 5};
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!Price_List.Locate(QStringLiteral("TRCL_PLANT;TRCL_ITEM_GRP;TRCL_TRUCK_TYPE"),
                               {steps[i].plant, steps[i].group, steps[i].truckType}))
            continue;
        Plant = intOf(Price_List, QStringLiteral("TRCL_PLANT"));
        Item_Grp = Price_List.FieldByName(QStringLiteral("TRCL_ITEM_GRP")).AsString();
        TrucK_Type = intOf(Price_List, QStringLiteral("TRCL_TRUCK_TYPE"));
        calc_type_p = calcMode();
        if (calc_type_p % 10 == kRangeTable) {
            // Searched with the keys of the line found, not those asked for. A missing range row
            // ends the search; no more general line is tried.
            if (!Trn_Rngs.Locate(QStringLiteral("TRCR_PLANT;TRCR_ITEM_GRP;TRCR_TRUCK_TYPE;TRCR_RANGE"),
                                 {Plant, Item_Grp, TrucK_Type, Site_range}))
                return 99;
        }
        return codes[i];
    }
    return 99;
}

double TDm_trn_Contracts::calc_auto_index(DateTime calc_to_date) {
    const int code = intOf(contract, QStringLiteral("TRC_INDEX_TYPE"));
    if (code <= 0)
        return 1;
    const double percent = contract.FieldByName(QStringLiteral("TRC_INDEX_PERCENT")).AsFloat() / 100.0;
    const double base = indexValue(code, From_Date);
    const double current = indexValue(code, calc_to_date);
    // A missing current value would read as 0 and wipe the price out; no value, no index.
    if (base <= 0 || current <= 0)
        return 1;
    // A stored percent of 5000 has become 50 above; with base 200 and current 220 the factor is 1
    // + 20 * 50 / 20000 = 1.05. An index that fell gives a factor below 1.
    return 1 + (current - base) * percent / (base * 100.0);
}

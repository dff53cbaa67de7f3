#include "plant/batchunit/unit/load_end.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/production_rows.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "engines/batch/request_card.h"
#include "engines/stock/production_use.h"
#include "engines/stock/usage_stock.h"
#include "links/ul_client.h"
#include "masterdata/plants/unit_silo_writes.h"
#include "orders/requests/load_request.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/request_preparation.h"
#include "plant/batchunit/unit/unit_common.h"
#include "plant/plant_context.h"

#include <algorithm>

using namespace unit_common;

namespace {

using B = BatchUnit::Button;

constexpr int kDocketNotFound = 10023;

// Each channel's scale figures of every batch weighed, under the docket (or the request while it has
// none); a row the database refuses is skipped.
void writeScaleQuantities(const BatchUnit& u) {
    const bool byRequest = u.Bu_Shd_number == 0;
    for (int b = 1; b <= u.bu_Status / 10 && b <= kMaxBatches; ++b)
        for (int c = 1; c <= u.No_Of_Channels; ++c) {
            const TBu_Channel* ch = u.Channels[size_t(c)].get();
            if (!ch || ch->Channel_Actual_qnt[size_t(b)] <= 0)
                continue;
            BatchScaleRow row;
            row.plant = byRequest ? -u.Shd_Temp_Disp : u.bu_shd_plant;
            row.docketNumber = byRequest ? -u.Shd_Temp_No : u.Bu_Shd_number;
            row.batchId = b;
            row.scale = c;
            row.tareStart = ch->Channel_Tare_start[size_t(b)];
            row.tareEnd = ch->Channel_Tare_end[size_t(b)];
            row.actual = ch->Channel_Actual_qnt[size_t(b)];
            Run_Tolerated([&] { Insert_Batch_Scale_Qnt(row); });
        }
}

// Each counted batch's weighing of each silo that has one, under the key of the load.
void writeBatchQuantities(const BatchUnit& u, int keyPlant, int keyNumber) {
    for (int j = 1; j <= kMaxBatches; ++j) {
        if (u.Batch_id[size_t(j)] <= 0)
            continue;
        for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i) {
            const TSilo_Obj* s = u.Silos[size_t(i)].get();
            if (!s || !(s->S_Batch_req[size_t(j)] > 0 || s->s_Batch_Target[size_t(j)] > 0 ||
                        s->s_Batch_qnt[size_t(j)] > 0))
                continue;
            BatchQntRow row;
            row.plant = keyPlant;
            row.docketNumber = keyNumber;
            row.batchId = u.Batch_id[size_t(j)];
            row.silo = s->silo_Num;
            row.rawMat = s->Raw_MAt;
            row.requested = Round_By(QStringLiteral("R"), s->S_Batch_req[size_t(j)], 0.1);
            row.target = Round_By(QStringLiteral("R"), s->s_Batch_Target[size_t(j)], 0.1);
            row.actual = Round_By(QStringLiteral("R"), s->s_Batch_qnt[size_t(j)], 0.1);
            row.moisture = Round_By(QStringLiteral("R"), s->s_Batch_Moisture[size_t(j)], 0.01);
            Run_Tolerated([&] { Insert_Batch_Qnt(row); });
        }
    }
}

// The docket's use of the silo's material from the query's row of its sums; false when the database
// refused the row.
bool insertDocketUse(TQZRZQQuery& q, int keyPlant, int keyNumber) {
    const int humCount = intField(q, "HUM_COUNT");
    const double moisture =
        humCount > 0 ? double(Trunc_Exact(realField(q, "HUM_SUM")) / humCount) / 100.0 : 0;
    DocketUseRow row;
    row.plant = keyPlant;
    row.number = keyNumber;
    row.rawMat = intField(q, "PHS_RAW_MAT_CODE");
    row.silo = intField(q, "PHS_NUM");
    row.req = Round_By_Size(realField(q, "REQ_QNT"));
    row.real = Round_By_Size(realField(q, "ACTUAL_QNT"));
    row.base = Round_By_Size(realField(q, "BASE_REQ_QNT"));
    row.target = Round_By_Size(realField(q, "TARGET_QNT"));
    row.moisture = Round_By_Size(moisture);
    return Run_Tolerated([&] { Insert_Docket_Use(row); });
}

// The stock factors of the material: those of its last silo line, else the material's own; 1 for none.
std::pair<qint64, qint64> stockFactors(const BatchUnit& u, int rawMat) {
    qint64 mult = 0, div = 0;
    for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i)
        if (const TSilo_Obj* s = u.Silos[size_t(i)].get(); s && s->Raw_MAt == rawMat) {
            mult = s->Stock_Mult;
            div = s->Stock_div;
        }
    if (mult == 0 && div == 0) {
        auto rm = Open_Sql(
            QStringLiteral("select RM_USAGE_FACTOR_M, RM_USAGE_FACTOR_D from XQ_RAW_MAT where RM_CODE = :R"),
            {{"R", rawMat}});
        if (!rm->IsEmpty()) {
            mult = Delphi_Round(rm->Fields(0).AsFloat());
            div = Delphi_Round(rm->Fields(1).AsFloat());
        }
    }
    return {mult == 0 ? 1 : mult, div == 0 ? 1 : div};
}

// Where a silo's use goes: the plant's usage transaction of the docket's day, the silo's line of it.
struct SiloUse {
    int plant = 0, tranNo = 0, silo = 0, rawMat = 0;
    DateTime docketDate;
    int line() const { return -silo; }
};

// A use posted onto a line counted in today's inventory before it: the day's use is posted again
// around the count.
void repostAroundInventory(const SiloUse& at, DateTime lineFrom) {
    auto inv =
        Open_Sql(QStringLiteral("select INV_DATE_TIME from XQ_INVENTORY where INV_PLANT_NUMBER = :P and "
                                "INV_SILO_NUMBER = :S order by INV_DATE_TIME desc"),
                 {{"P", at.plant}, {"S", at.silo}});
    const DateTime counted = inv->IsEmpty() ? DateTime() : DateTime(inv->Fields(0).AsFloat());
    if (inv->IsEmpty() || counted.days() < Now().datePart().days())
        return;
    auto after =
        Open_Sql(QStringLiteral("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                                "STTR_RCV_PLANT = :P and STTR_TRANSACTION_NO = :N and STTR_LINE_NO = :L "
                                "and STTR_DATETIME_FROM >= :I"),
                 {{"P", at.plant}, {"N", at.tranNo}, {"L", at.line()}, {"I", counted.days()}});
    if (after->Fields(0).AsInteger() > 0)
        return;
    // Re-post the day's use around the inventory count.
    Post_Usage_To_Stock_Tran(at.plant, at.silo, at.rawMat, 0, counted.addDays(-0.00001), lineFrom);
    Plant_Sleep(1000);
    Post_Usage_To_Stock_Tran(at.plant, at.silo, at.rawMat, at.line(), at.docketDate.addDays(0.00001),
                             counted.addDays(0.00001));
}

// Adds the use to the silo's line of the transaction, or starts the line from the silo's last posting.
void postSiloUse(const SiloUse& at, double use) {
    auto tran =
        Open_Sql(QStringLiteral("select STTR_DATETIME_FROM from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                                "STTR_RCV_PLANT = :P and STTR_TRANSACTION_NO = :N and STTR_LINE_NO = :L"),
                 {{"P", at.plant}, {"N", at.tranNo}, {"L", at.line()}});
    if (!tran->IsEmpty()) {
        const DateTime from(tran->Fields(0).AsFloat());
        Add_Use_To_Stock_Line(at.plant, at.tranNo, at.line(), use, at.docketDate.addDays(0.001));
        Set_Silo_Last_Prod_To_Inv(at.plant, at.silo, at.docketDate);
        if (Plant().settings.New_Inventory)
            repostAroundInventory(at, from);
        return;
    }
    auto last =
        Open_Sql(QStringLiteral("select max(STTR_DATETIME) from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                                "STTR_RCV_PLANT = :P and STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :R "
                                "and STTR_DATETIME < :D"),
                 {{"P", at.plant}, {"S", at.silo}, {"R", at.rawMat}, {"D", at.docketDate.days()}});
    const DateTime start(last->Fields(0).AsFloat());
    Insert_Use_Stock_Line(at.plant, at.tranNo, at.line(), at.silo, at.rawMat, at.docketDate.addDays(0.001),
                          start, use);
    Set_Silo_Last_Prod_To_Inv(at.plant, at.silo, at.docketDate);
}

// The silo totals of the counted batches (force_end: without targets, End_Prod: with them).
void siloTotals(BatchUnit& u, TSilo_Obj& s, bool withTarget) {
    s.Qnt_Total_req = 0;
    s.Qnt_Total = 0;
    s.Humidity_percent = 0;
    if (withTarget)
        s.Qnt_Target = 0;
    else
        s.Qnt_Target_total = 0;
    int counted = 0;
    for (int b = 1; b <= kMaxBatches; ++b) {
        if (u.Batch_id[size_t(b)] < 1)
            continue;
        ++counted;
        s.Qnt_Total_req += s.S_Batch_req[size_t(b)];
        s.Qnt_Total += s.s_Batch_qnt[size_t(b)];
        s.Humidity_percent += int(Trunc_Exact(s.s_Batch_Moisture[size_t(b)] * 100));
        if (withTarget)
            s.Qnt_Target += s.s_Batch_Target[size_t(b)];
    }
    if (counted > 0)
        s.Humidity_percent /= counted; // integer division: the average truncated
}

// Each silo line's totals of the load onto its silo row: those of the counted batches, or those of the
// UL controller's result record matched to the load.
void writeSiloEndTotals(BatchUnit& u, bool ulAutomatic) {
    for (int i = 1; i <= kMaxSiloLines; ++i) {
        TSilo_Obj* s = u.Silos[size_t(i)].get();
        if (!s)
            continue;
        if (!ulAutomatic) {
            siloTotals(u, *s, true);
        } else {
            // The controller's result record matched to this load gives the silo's values; a silo it
            // does not hold keeps what it has.
            double actual = 0, target = 0, moisture = 0;
            if (!u.Ul.UL_Last_msg_rcvd ||
                !Get_UL_Silo_Result(u.Ul.UL_Fields, u.Ul.UL_Last_msg_rcvd->Data_fields, s->silo_Num,
                                    s->Raw_MAt, actual, target, moisture))
                continue;
            s->Qnt_Total = actual;
            s->Qnt_Actual = actual;
            s->Qnt_Target_total = target;
            s->Humidity_percent = int(Trunc_Exact(moisture * 100));
        }
        UnitSiloTotals t;
        t.actualTotal = Round_By_Size(s->Qnt_Total);
        t.reqTotal = Round_By_Size(s->Qnt_Total_req);
        t.req = Round_By_Size(s->Qnt_Req);
        t.actual = s->Qnt_Actual;
        t.withTargets = true;
        t.target = Round_By_Size(s->Qnt_Target);
        t.targetTotal = Round_By_Size(s->Qnt_Target_total);
        t.humidityPercent = s->Humidity_percent;
        Write_Unit_Silo_Totals(u.Bu_Plant, s->S_BU_Num, s->silo_Num, t);
    }
}

// The retried end's guard: whether an end tried before stored the load already. The docket keys of
// the load are taken either way.
bool endStoredBefore(BatchUnit& u, bool ulAutomatic) {
    // An end tried before may have stored the load and then failed (the database stopped answering
    // before the docket was ended): the request it marked produced says so, and the load is stored no
    // second time. The docket the request names is the load's, also after a try whose number went
    // back with its transaction. A load a UL controller produced on its own is marked produced when the
    // unit takes it, before its end: it was stored once it has its docket number too.
    const std::optional<LoadRequestRow> request = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    const bool storedHere = u.Shd_Temp_No != 0 && u.End_Stored.dispatcher == u.Shd_Temp_Disp &&
                            u.End_Stored.request == u.Shd_Temp_No;
    const bool stored = storedHere || (request && request->status >= kProductionEnd &&
                                       (!ulAutomatic || request->docketNumber != 0));
    if (request) {
        u.bu_shd_plant = request->docketPlant;
        u.Bu_Shd_number = request->docketNumber;
    } else if (storedHere) {
        u.bu_shd_plant = u.End_Stored.docketPlant;
        u.Bu_Shd_number = u.End_Stored.docketNumber;
    }
    return stored;
}

// In one transaction: the request marked produced, the silos' totals, the batch and scale weighings
// and the docket's use stored (once, however often the end is tried), and the docket number taken.
void keepWeighings(BatchUnit& u, int batcher) {
    const bool ulAutomatic = u.Bu_Type == 2 && !u.bu_Manual && !u.Bu_Virtual_production;
    const bool weighOnExit = u.Ticket && u.Ticket->ITM_WEIGH_ON_EXIT;
    const double prodQnt = u.Ticket ? u.Ticket->Prod_qnt : 0;
    DbTransaction tx;
    const bool stored = endStoredBefore(u, ulAutomatic);
    End_Kept_Load(u.Bu_Plant, u.Bu_Num, u.Shd_Temp_Disp, u.Shd_Temp_No);
    u.Kept_Load.reset();
    if (stored)
        Write_Log(QStringLiteral("end_prod: Load#") + QString::number(u.Shd_Temp_No) +
                      QStringLiteral(" stored before, its docket ended now"),
                  kBatch);
    if (!ulAutomatic && !stored) {
        const int unitCode = u.Bu_Num * 10000 + u.Bu_terminal;
        Mark_Request_Produced(u.Shd_Temp_Disp, u.Shd_Temp_No, weighOnExit ? kProductionEnd : kProduced, Now(),
                              u.Bu_Virtual_production ? -unitCode : unitCode, batcher, false);
    }
    if (prodQnt > 0 && !stored) {
        writeSiloEndTotals(u, ulAutomatic);
        save_qnt(u, u.bu_shd_plant, u.Bu_Shd_number);
        if (u.Bu_Shd_number < 1)
            u.Ticket->save_Returned_qnt(-u.Shd_Temp_Disp, -u.Shd_Temp_No);
        else
            u.Ticket->save_Returned_qnt(u.bu_shd_plant, u.Bu_Shd_number);
        writeScaleQuantities(u);
    }
    if (!weighOnExit && !stored)
        Prepare_SHD_TEMP(u, u.bu_shd_plant, u.Bu_Shd_number,
                         u.Bu_Type == 2 || u.Bu_Virtual_production ? kProduced : 0);
    tx.commit();
    u.End_Stored = {u.Shd_Temp_Disp, u.Shd_Temp_No, u.bu_shd_plant, u.Bu_Shd_number};
}

// Waits a little for the docket step to build the docket, then ends its production.
void endDocket(BatchUnit& u, int batcher) {
    // The docket step of this or another plant program may build the docket meanwhile.
    bool found = false;
    for (int retry = 0;; ++retry) {
        found = Docket_Exists(u.bu_shd_plant, u.Bu_Shd_number);
        if (found || retry >= 10)
            break;
        Plant_Sleep(1000);
    }
    DbTransaction tx;
    if (!found)
        Log_Err(QStringLiteral("Ticker Not found after production end:") + QString::number(u.Bu_Shd_number),
                kDocketNotFound);
    else
        End_Docket_Production(u.bu_shd_plant, u.Bu_Shd_number, Now(), batcher,
                              u.Bu_Virtual_production ? -u.Bu_Num : u.Bu_Num);
    Delete_Stored_Card(u.Shd_Temp_Disp, u.Shd_Temp_No);
    tx.commit();
}

// The unit lets the load's request go and rests.
void releaseRequest(BatchUnit& u) {
    // The matched result record has served its load; until here an end that failed keeps it.
    u.Ul.UL_Last_msg_rcvd.reset();
    u.End_Stored = {};
    u.Shd_Temp_Disp = 0;
    u.Shd_Temp_No = 0;
    if (u.Ticket)
        u.Ticket->close(false);
    u.bu_Status = 0;
    u.heartbeat_timer = -1;
    u.Bu_Virtual_production = false;
    u.Show_First_Page();
    u.Enable_Buttons({B::Force_end, B::End_Prod}, false);
    u.Start_First_Time = true;
    u.last_batch_started = 0;
    u.last_batch_started_manualy = 0;
    // Nothing of this load stays on the status line, nor on the next load's.
    u.Refresh_Lbl_Status();
}

} // namespace

// An end the database did not take is tried again with the controller's next report or the next tick:
// meanwhile the status line says what the load waits for.
void force_end(BatchUnit& u) try {
    Write_Log(QStringLiteral("Force End: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    if (u.Ticket && u.Ticket->Prod_qnt > 0) {
        const bool counted =
            std::any_of(u.Batch_id.begin() + 1, u.Batch_id.end(), [](int id) { return id >= 1; });
        for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i) {
            TSilo_Obj* s = u.Silos[size_t(i)].get();
            if (!s)
                continue;
            s->Req_Unit_Text.clear();
            s->Req_Text.clear();
            s->Req_Unit_Editable = true;
            s->Total_Text = Unit_Num_Text(s->Qnt_Total);
            siloTotals(u, *s, false);
            if (counted) {
                Write_Log(QStringLiteral("UPD SILO for Load#") + QString::number(u.Shd_Temp_No) +
                              QStringLiteral("Silo:") + QString::number(s->S_BU_Num) +
                              QStringLiteral("Qty:") + Unit_Num_Text(s->Qnt_Total),
                          kBatch);
                UnitSiloTotals t;
                t.actual = s->Qnt_Actual;
                t.req = s->Qnt_Req;
                t.actualTotal = s->Qnt_Total;
                t.reqTotal = s->Qnt_Total_req;
                t.humidityPercent = s->Humidity_percent;
                Write_Unit_Silo_Totals(u.Bu_Plant, s->S_BU_Num, s->silo_Num, t);
            }
            s->Qnt_Req = 0;
            s->Qnt_Actual = 0;
        }
    }
    u.Show_Silo_Lines();
    u.bu_Status = u.bu_Status / 10 * 10 + BuStage::EndOfLoad;
    u.Enable_Buttons({B::Start, B::End_Prod, B::Return_to_wait}, true);
    u.Enable_Buttons({B::Whgt, B::Load, B::Manual, B::Force_end}, false);
    u.Refresh_Lbl_Status();
    // Without an operator nothing else ends the load: the plant server ends it here for every type.
    const bool goOn = u.Bu_Virtual_production || u.Bu_Type == 2 ||
                      ((u.Bu_Type == 1 || u.Bu_Type == 3) && !u.Allow_manual_additions) || u.Loaded_fromSrvr;
    if (goOn)
        End_Prod(u);
} catch (const DbError& e) {
    if (e.notAnswered())
        Show_End_Waits_For_Database(u);
    throw;
}

void End_Prod(BatchUnit& u) try {
    u.Enable_Buttons({B::Start, B::Whgt, B::Load, B::Manual, B::Return_to_wait}, false);
    Write_Log(QStringLiteral("end_prod: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    u.clear_error_status();
    const int batcher = Current_User_Id();
    keepWeighings(u, batcher);
    endDocket(u, batcher);
    releaseRequest(u);
} catch (const DbError& e) {
    if (e.notAnswered())
        Show_End_Waits_For_Database(u);
    throw;
}

void Show_End_Waits_For_Database(BatchUnit& u) {
    u.Show_Status_Text(
        Translate_Word(QStringLiteral("The end of Load#%1 waits for the database")).arg(u.Shd_Temp_No),
        BuColor::Red);
}

void Prepare_SHD_TEMP(BatchUnit& u, int& shd_plant, int& shd_number, int New_sdt_status_prm) {
    const std::optional<LoadRequestRow> r = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    if (!r) {
        shd_plant = 0;
        shd_number = 0;
        return;
    }
    shd_number = r->docketNumber;
    shd_plant = r->docketPlant;
    if (shd_number != 0) {
        // Numbered before the load ended (at a reported discharge): what the end of production stored
        // under the request goes onto that docket, which the docket step may have built already.
        DbTransaction tx;
        Rekey_Production_Rows(-u.Shd_Temp_Disp, -u.Shd_Temp_No, shd_plant, shd_number);
        Rekey_Docket_Use(-u.Shd_Temp_Disp, -u.Shd_Temp_No, shd_plant, shd_number);
        tx.commit();
        return;
    }
    DbTransaction tx;
    shd_number = Take_Docket_Number(u, QStringLiteral("Prepare_SHD_TEMP"), r->customer, r->item, shd_plant);
    RequestDocketNumber v;
    v.docketPlant = shd_plant;
    v.docketNumber = shd_number;
    v.status = New_sdt_status_prm;
    if (u.Ticket) {
        v.truckNo = u.Ticket->Truck_No;
        v.truckId = u.Ticket->Truck_id;
        v.driverCode = u.Ticket->Driver_id;
        v.driverName = u.Ticket->Driver_name;
        v.transporter = u.Ticket->Transporter;
    }
    v.batcher = Current_User_Id();
    v.physicalNum = u.bu_Manual ? 999999999 : u.Bu_Virtual_production ? -1 : 0;
    Take_Request_Docket_Number(u.Shd_Temp_Disp, u.Shd_Temp_No, v);
    Rekey_Production_Rows(-u.Shd_Temp_Disp, -u.Shd_Temp_No, shd_plant, shd_number);
    Rekey_Docket_Use(-u.Shd_Temp_Disp, -u.Shd_Temp_No, shd_plant, shd_number);
    tx.commit();
    Write_Log(QStringLiteral("Prepare_SHD_TEMP: Set SDT_SHD_NUM= ") + QString::number(shd_number) +
                  QStringLiteral(" on Req#") + QString::number(u.Shd_Temp_No),
              kZolt);
    Write_Log(New_sdt_status_prm != 0
                  ? QStringLiteral("Prepare_SHD_TEMP: set SDT_STATUS=") + QString::number(New_sdt_status_prm)
                  : QStringLiteral("Prepare_SHD_TEMP: set SDT_STATUS=SDT_STATUS+100"),
              kZolt);
}

void save_qnt(BatchUnit& u, int shd_plant, int shd_number) {
    DateTime docketDate = Now();
    if (const std::optional<DocketRow> d = Read_Docket(shd_plant, shd_number))
        docketDate = d->date;
    const bool byRequest = (u.Ticket && u.Ticket->ITM_WEIGH_ON_EXIT) || shd_number == 0;
    const int keyPlant = byRequest ? -u.Shd_Temp_Disp : shd_plant;
    const int keyNumber = byRequest ? -u.Shd_Temp_No : shd_number;
    if (u.Enable_Batchs)
        writeBatchQuantities(u, keyPlant, keyNumber);

    // The moisture is the average of the silos' whole hundredths, truncated as integer averaging does.
    auto q = Open_Sql(
        QStringLiteral("select sum(BUS_ACTUAL_QNT_TOTAL) as ACTUAL_QNT, sum(BUS_REQ_QNT_TOTAL) as REQ_QNT, "
                       "sum(BUS_BASE_REQ_QNT) as BASE_REQ_QNT, sum(BUS_TARGET_QNT_TOTAL) as TARGET_QNT, "
                       "sum(BUS_HUMIDITY_PERCENT) as HUM_SUM, count(BUS_HUMIDITY_PERCENT) as HUM_COUNT, "
                       "PHS_NUM, PHS_RAW_MAT_CODE from XQ_BU_SILOS, XQ_PHIS_SILOS "
                       "where BUS_PLANT = :P and BUS_BU_NUMBER = :U and BUS_PHISICAL_SILO_NUM = PHS_NUM "
                       "and PHS_PLANT = BUS_PLANT and (BUS_REQ_QNT > 0 or BUS_ACTUAL_QNT > 0 or "
                       "BUS_BASE_REQ_QNT > 0 or BUS_ACTUAL_QNT_TOTAL > 0) and BUS_RAW_MAT_PERCENT >= 0 "
                       "group by PHS_NUM, PHS_RAW_MAT_CODE order by PHS_NUM, PHS_RAW_MAT_CODE"),
        {{"P", u.Bu_Plant}, {"U", u.Bu_Num}});
    Write_Log(QStringLiteral("save_qnt: ") + QString::number(q->RecordCount()) +
                  QStringLiteral(" materials for ") + QString::number(shd_number),
              kZolt);
    const int tranNo = Usage_Tran_No(docketDate, u.Bu_Plant);
    for (q->First(); !q->Eof(); q->Next()) {
        if (!insertDocketUse(*q, keyPlant, keyNumber))
            continue; // no row, no posting
        const int silo = intField(*q, "PHS_NUM");
        const int rawMat = intField(*q, "PHS_RAW_MAT_CODE");
        const auto [mult, div] = stockFactors(u, rawMat);
        const double use = double(mult) * realField(*q, "ACTUAL_QNT") / double(div);
        postSiloUse({u.Bu_Plant, tranNo, silo, rawMat, docketDate}, use);
    }
}

void Kelvane_Save_Returned_Qnt(BatchUnit& u) {
    auto q = Open_Sql(
        QStringLiteral("select * from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_PHISICAL_SILO_NUM = PHS_NUM and PHS_PLANT = BUS_PLANT "
                       "and BUS_RET_QTY_REAL > 0 order by BUS_NUM"),
        {{"P", u.Bu_Plant}, {"U", u.Bu_Num}});
    Write_Log(QStringLiteral("save_Returned_qnt: ") + QString::number(q->RecordCount()) +
                  QStringLiteral(" materials for ") + QString::number(u.Bu_Shd_number),
              kZolt);
    for (q->First(); !q->Eof(); q->Next()) {
        DocketUseRow row;
        row.plant = u.bu_shd_plant;
        row.number = u.Bu_Shd_number;
        row.rawMat = intField(*q, "PHS_RAW_MAT_CODE");
        row.silo = -intField(*q, "PHS_NUM"); // a negative silo marks returned concrete
        row.real = double(Trunc_Exact(realField(*q, "BUS_RET_QTY_REAL")));
        Insert_Docket_Use(row);
    }
}

void Kelvane_End_prod(BatchUnit& u) {
    Write_Log(QStringLiteral("Kelvane_End_prod: SHD_NUMBER=") + QString::number(u.Bu_Shd_number) +
                  QStringLiteral(", SDT_DISPATCHER=") + QString::number(u.Shd_Temp_Disp) +
                  QStringLiteral(", SDT_DATE=") + QString::number(u.Shd_Temp_No),
              kZolt);
    DbTransaction tx;
    // Deleting the request claims its end: a second server that read the same row finds it gone and
    // stores the load's quantities and stock no second time.
    if (Delete_Produced_Request(u.Shd_Temp_Disp, u.Shd_Temp_No) == 0) {
        Write_Log(QStringLiteral("Kelvane_End_prod: Req#") + QString::number(u.Shd_Temp_No) +
                      QStringLiteral(" already ended"),
                  kZolt);
        return;
    }
    save_qnt(u, u.bu_shd_plant, u.Bu_Shd_number);
    Kelvane_Save_Returned_Qnt(u);
    End_Docket_Production(u.bu_shd_plant, u.Bu_Shd_number, Now());
    tx.commit();
}

#include "plant/batchunit/load/load_start.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dockets/production_rows.h"
#include "core/items/item_rows.h"
#include "core/orders/load_request_codes.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/trucks/trucks.h"
#include "core/types/rounding.h"
#include "engines/batch/request_card.h"
#include "links/controller_link.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "links/zq_udp_comm.h"
#include "masterdata/plants/unit_silo_writes.h"
#include "orders/requests/load_request_plant.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/batchunit/base/modifications.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/load/load_handoff.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/request_preparation.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/batchunit/unit/unit_requests.h"

#include <exception>
#include <optional>

namespace {

const QString kBatch = QStringLiteral("BATCH");
// Physical ticket numbers of a plant.
constexpr int kTicketCounter = 12;

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// The start of the plant's book period now in force; a null date when the plant has none.
DateTime bookPeriodStart(int plant) {
    auto q = Open_Sql(QStringLiteral("select PLB_PERIOD_START from XQ_PLANT_BOOKS where PLB_PLANT = :P "
                                     "and PLB_PERIOD_START < :N order by PLB_PERIOD_START desc"),
                      {{"P", plant}, {"N", Now().days()}});
    q->First();
    return q->Eof() ? DateTime() : DateTime(q->Fields(0).AsFloat());
}

// The card's header from the request row.
void takeRequest(BatchUnit& u, const LoadRequestRow& r) {
    BatchCard& card = *u.Ticket;
    u.Shd_expected_total_trip_time = r.schdReturn.days() - r.schdLeavePlant.days();
    Start_Production_Card(card, r.itemProd, r.trimWater, r.prodTrimWaterRatio);

    card.ITM_WEIGH_ON_EXIT = Check_Itm_Weigh_On_Exit(r.item);
    Take_Request_Truck(card, r);

    double prod = Str_To_Float_Def(Load_Start_Settings().Prod_Qnt_Text, -1);
    if (prod < 0)
        prod = Round_By(QStringLiteral("R"), r.qntProd, 0.01);
    card.Prod_qnt = prod;

    u.bu_shd_plant = 0;
    u.Bu_Shd_number = 0;
    Take_Request_Load(card, r);
    card.W_order_code = 0;
    card.D_Method_code = 0;
    u.Ul.Shd_Ul_ticket_num = r.physicalNum;
}

// The card of the request, with its additions, split over the unit's silos; false when the load cannot
// be taken (the request is gone or the split failed). A card rebuilt for a load started before records
// its additions no second time and takes none of the host's one-shot settings.
bool prepareCard(BatchUnit& u, bool startedBefore = false) {
    if (!u.Ticket)
        u.Ticket = std::make_unique<BatchCard>();
    BatchCard& card = *u.Ticket;
    card.clearLines();
    const std::optional<LoadRequestRow> r = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    if (!r)
        return false;
    takeRequest(u, *r);
    if (card.Prod_qnt > 0) {
        card.Load_batch_card(true);
        const DateTime period = bookPeriodStart(u.Bu_Plant);
        if (!period.isNull())
            Apply_Tech_Additions(u, u.Bu_Num, period, !startedBefore, card.Prod_qnt, 0, 0, false);
        QString message;
        if (card.build_for_bu(u.Bu_Plant, u.Bu_Num, message) != 0)
            return false;
        Apply_Silo_Adjustments(u);
    }
    if (!startedBefore) {
        LoadStartSettings& s = Load_Start_Settings();
        u.Bu_Virtual_production = s.Virtual_Production;
        s.Virtual_Production = false;
    }
    card.calc_total_qnt(false, true);
    return true;
}

void notAccepted(BatchUnit& u) {
    u.Bu_Virtual_production = false;
    Return_to_wait(u);
}

// The request went while the unit held it (a day-old one the docket step gave back and removed): no
// load starts without it, and the quantities sent for it to the unit's silos go too.
void refuseGoneRequest(BatchUnit& u) {
    const QString number = QString::number(u.Shd_Temp_No);
    Write_Log(QStringLiteral("Start: Load#") + number + QStringLiteral(" is gone, not started"), kBatch);
    Clear_Unit_Silo_Requests(u.Bu_Plant, u.Bu_Num);
    u.Clear_silos();
    Leave_Request(u, false);
    Show_Msg(word("Load request not found, not started: ") + number);
}

// The request does not wait prepared and is not the unit's own started load: started by another unit
// or program, so no second load and no second ticket; or not prepared (yet). A unit that was starting it
// afresh lets it go, and passes over one started elsewhere.
void refuseUnpreparedRequest(BatchUnit& u, bool fresh, int status) {
    const QString number = QString::number(u.Shd_Temp_No);
    const bool started = status >= RequestStatus::BatchingStarted;
    Write_Log(QStringLiteral("Start: Load#") + number +
                  (started ? QStringLiteral(" is started already, not started again")
                           : QStringLiteral(" is not prepared (status %1), not started").arg(status)),
              kBatch);
    if (fresh) {
        if (started)
            u.Passed_Over.append({u.Shd_Temp_Disp, u.Shd_Temp_No});
        u.Ul.Shd_Ul_ticket_num = 0;
        u.Clear_silos();
        Leave_Request(u, false);
    }
    Show_Msg(word(started ? "Load already started, not started again: "
                          : "Load request not prepared, not started: ") +
             number);
}

// Steps 16 and 17: the ticket number, the mark on the request and the hand-over to the weighing step.
// The mark is written while the request waits prepared, and the ticket is drawn with it; the unit's own
// started load keeps both when it is started again. So two starts of one request make one load with one
// ticket.
void markAndHandOver(BatchUnit& u, bool fresh) {
    if (!u.Ticket)
        u.Ticket = std::make_unique<BatchCard>();
    const int ticketBefore = u.Ul.Shd_Ul_ticket_num;
    int marked = 0;
    {
        DbTransaction tx;
        if (u.Bu_Virtual_production)
            u.Ul.Shd_Ul_ticket_num = 0;
        else if (u.Ul.Shd_Ul_ticket_num <= 0)
            u.Ul.Shd_Ul_ticket_num = int(Next_Counter(u.Bu_Plant, kTicketCounter));
        marked = Mark_Request_Started(u.Shd_Temp_Disp, u.Shd_Temp_No, u.Ticket->Prod_qnt, u.Bu_Num, Now(),
                                      u.Ul.Shd_Ul_ticket_num);
        // The unit's own load, started before (Start again after a forced end, or after "No
        // Quantities"), is handed over again with its ticket and its one start mark.
        if (marked == 0 && !fresh && u.Shd_Temp_No > 0)
            marked = Mark_Request_Started_Again(u.Shd_Temp_Disp, u.Shd_Temp_No, u.Ticket->Prod_qnt, u.Bu_Num,
                                                Now(), u.Ul.Shd_Ul_ticket_num);
        if (marked > 0 || u.Shd_Temp_No <= 0)
            tx.commit();
    }
    if (marked == 0 && u.Shd_Temp_No > 0) {
        u.Ul.Shd_Ul_ticket_num = ticketBefore;
        if (const std::optional<LoadRequestRow> r = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No))
            refuseUnpreparedRequest(u, fresh, r->status);
        else
            refuseGoneRequest(u);
        return;
    }
    u.bu_Manual = false;
    if (!Check_Req_qty(u)) {
        // The operator types what each silo is to give, per unit of product, and starts again.
        for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i)
            if (TSilo_Obj* s = u.Silos[size_t(i)].get())
                s->Req_Unit_Editable = true;
        u.Show_Silo_Lines();
        Show_Msg(word("No Quantities"));
        return;
    }
    using B = BatchUnit::Button;
    u.Enable_Buttons({B::Start, B::Whgt, B::Load, B::Manual, B::Force_end, B::End_Prod}, false);
    u.Enable_Buttons({B::Return_to_wait}, true);
    u.error_code = 0;
    u.error_desc.clear();
    u.Error_Cleared();
    u.last_batch_started_manualy = u.last_batch_started;
    if (u.Bu_Virtual_production || u.Bu_Type == 0 || u.Bu_Type == 2 || u.Bu_Type == 3 || u.Bu_Type == 10) {
        if (u.Bu_Type == 2 || u.Bu_Type == 3)
            u.heartbeat_timer = 60;
        Whgt(u, nullptr);
    } else if (u.Bu_Type == 1) {
        u.bu_Status = u.bu_Status / 10 * 10 + BuStage::WaitWeighing;
        if (xmt_silo_request(u)) {
            u.Wdog_Timer = 3;
        } else {
            Show_Msg(word("No Communication With Driver "));
            Man(u, nullptr);
        }
    }
}

// Steps 13 to 18, once the card is accepted or refused.
void finishStart(BatchUnit& u, bool accepted) {
    // The operator's dialog may have stayed open while another program took the unit.
    if (!u.Driven_Here())
        return;
    if (accepted) {
        // The request must still be the unit's: for its plant and the unit's terminal.
        const std::optional<LoadRequestRow> r = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
        accepted = r && r->reqPlant == u.Bu_Plant && r->reqBatchTerminal == u.Bu_terminal;
    }
    if (!accepted) {
        notAccepted(u);
        return;
    }
    BatchCard& card = *u.Ticket;
    if (card.Prod_qnt > 0) {
        {
            DbTransaction tx;
            card.send_to_bu(u.Bu_Plant, u.Bu_Num);
            if (u.Bu_Type == 2)
                card.Save_batch_card(true, false);
            tx.commit();
        }
        u.Clear_silos();
        u.Load_silos();
    }
    u.Enable_Buttons({BatchUnit::Button::Return_to_wait}, true);
    u.Start_First_Time = false;
    markAndHandOver(u, true);
}

} // namespace

LoadStartSettings& Load_Start_Settings() {
    static LoadStartSettings settings;
    static const ResetStep reset([] { settings = LoadStartSettings(); });
    return settings;
}

void Start(BatchUnit& u) {
    if (u.Waiting_For_Operator || !u.Driven_Here())
        return;
    Show_Debug_Msg_Level(0, QString::number(u.Bu_Num));
    u.clear_error_status();
    Write_Log(QStringLiteral("Start: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    u.Bu_status_before_stop = 0;
    if (!(u.Start_First_Time && u.bu_Status == 0 && u.Shd_Temp_No > 0)) {
        // The load was taken before: only the mark and the hand-over again.
        markAndHandOver(u, false);
        return;
    }
    if (!prepareCard(u)) {
        notAccepted(u);
        return;
    }
    LoadStartSettings& s = Load_Start_Settings();
    BatchCard& card = *u.Ticket;
    if (s.Modif_Type < 1 || u.Bu_Virtual_production || u.Loaded_fromSrvr) {
        if (card.Prod_qnt > 0)
            card.calc_total_qnt(true, true);
        if (u.Bu_Virtual_production)
            s.Prod_Qnt_Text.clear();
        finishStart(u, true);
        return;
    }
    Sort_Card_Lines(card);
    u.Waiting_For_Operator = true;
    u.Show_Modifications(s.Modif_Type, [&u](bool accepted) {
        u.Waiting_For_Operator = false;
        finishStart(u, accepted);
    });
}

namespace {
// The request waits prepared (99) while the unit's tab does not show it (the program was started again
// after preparing it): the tab shows it as the preparation left it, its card and silo lines, nothing
// written or sent. Whether it showed the load.
bool showPreparedLoad(BatchUnit& u) {
    // The card keeps the request's number (its plant becomes the unit's with the split).
    if (u.Ticket && u.Ticket->Date_time == u.Shd_Temp_No)
        return false; // shown since its preparation
    // The card as the preparation left it; the unit's silos still ask for what it wrote to them.
    if (!prepareCard(u, true))
        return false;
    u.Clear_silos();
    u.Load_silos();
    u.Show_Shd_Num(QStringLiteral("T-") + QString::number(u.Shd_Temp_No));
    return true;
}

QString takeBackStartedLoad(BatchUnit& u) {
    if (!u.Takes_Own_Requests() || u.bu_Status != 0 || !u.Start_First_Time || u.Shd_Temp_No <= 0 ||
        u.Passed_Over.contains({u.Shd_Temp_Disp, u.Shd_Temp_No}))
        return {};
    const std::optional<LoadRequestRow> r = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    if (r && r->prodUnit == u.Bu_Num && r->status == RequestStatus::TakenByPlant)
        return showPreparedLoad(u) ? QStringLiteral("Prepared Req#") + QString::number(u.Shd_Temp_No) +
                                         QStringLiteral(" shown on unit ") + QString::number(u.Bu_Num)
                                   : QString();
    if (!r || r->prodUnit != u.Bu_Num ||
        r->status != RequestStatus::TakenByPlant + RequestStatus::BatchingStarted)
        return {};
    // The card as the start built it; the unit's silos still ask for what the start wrote to them.
    if (!prepareCard(u, true))
        return {};
    u.Bu_Virtual_production = false;
    u.Clear_silos();
    u.Load_silos();
    u.Start_First_Time = false;
    u.bu_Manual = false;
    u.last_batch_started = 0;
    u.last_batch_started_manualy = 0;
    // Where the hand-over left it, or where the controller's reports kept before the stop left it: its
    // further reports go on from there, and its silence is watched as after a start.
    u.bu_Status = BuStage::WaitWeighing;
    const bool kept = u.Restore_Load_Progress();
    QString where;
    if (kept)
        where = QStringLiteral(", at ") + Status_Line(u.bu_Status, u.last_batch_started_manualy, QString()) +
                QStringLiteral(" with %1 weighings kept").arg(u.Kept_Load->weighings.size());
    using B = BatchUnit::Button;
    u.Enable_Buttons({B::Start, B::Whgt, B::Load}, false);
    u.Enable_Buttons({B::Manual, B::Force_end, B::End_Prod, B::Return_to_wait}, true);
    if (u.Bu_Type == 2 || u.Bu_Type == 3)
        u.heartbeat_timer = 60;
    if (u.Bu_Type == 10)
        u.Enable_Link_Timer();
    Write_Log(QStringLiteral("Load#") + QString::number(u.Shd_Temp_No) + QStringLiteral(" of unit ") +
                  QString::number(u.Bu_Num) + QStringLiteral(" started before, taken back with its ticket ") +
                  QString::number(u.Ul.Shd_Ul_ticket_num) + where,
              QStringLiteral("ZOLT"));
    u.Show_Shd_Num(QStringLiteral("T-") + QString::number(u.Shd_Temp_No));
    u.Refresh_Lbl_Status();
    return QStringLiteral("Took back the started load Req#") + QString::number(u.Shd_Temp_No) +
           QStringLiteral(" -> Ticket# ") + QString::number(u.Ul.Shd_Ul_ticket_num) + where;
}

} // namespace

QString Take_Back_Started_Load(BatchUnit& u) {
    const QString text = takeBackStartedLoad(u);
    // Looked for (an error on the way reaches the caller, and the reports wait for the next look).
    u.Reports_Wait_For_Take_Back = false;
    return text;
}

void reset_controller(BatchUnit& u) {
    u.bu_Status = 0;
    u.PhYsical_status = 0;
    // Without an operator the controller is left as it is.
    if (appContext().sink().ask(word("Are You Sure You Want to Reset the Controller?"),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return;
    switch (u.Bu_Type) {
    case 1:
        Send_msg_to_controller(u, QStringLiteral("R"), {{u.Internal_id, 2}});
        break;
    case 2:
        if (u.Ul.BU_UL_client)
            u.Ul.BU_UL_client->Reset_ul_client();
        break;
    case 3:
        if (u.Udp.BU_ZQ_Udp_Client) {
            u.Udp.BU_ZQ_Udp_Client->clear_buffers();
            u.Udp.BU_ZQ_Udp_Client->re_activate_client();
            u.Udp.BU_ZQ_Udp_Client->Xmt_data_string(QStringLiteral("CMD=35"));
        }
        break;
    default:
        break;
    }
}

namespace {

// The alarm row of the unit's load, or of the unit without a load; a failed insert is logged and dropped,
// or, with unansweredReachesCaller, reaches the caller when the database did not answer.
void insertAlarm(BatchUnit& u, int silo_num_prm, int alarm_code, bool unansweredReachesCaller) {
    BatchMsgRow row;
    const bool withLoad = u.Shd_Temp_No != 0;
    row.plant = withLoad ? u.Shd_Temp_Disp : u.Bu_Plant;
    row.docketNumber = withLoad ? u.Shd_Temp_No : u.Bu_Num;
    row.at = Now();
    row.unit = u.Bu_Num;
    row.batchId = u.bu_Status / 10;
    row.silo = silo_num_prm;
    row.errorCode = alarm_code;
    QString error;
    std::optional<DbError> failure;
    // An alarm that cannot be kept must not stop the link that reported it.
    if (Run_Tolerated(
            [&] {
                try {
                    Insert_Batch_Msg(row);
                } catch (const DbError& e) {
                    failure = e;
                    throw;
                }
            },
            0, &error))
        return;
    if (unansweredReachesCaller && failure && failure->notAnswered())
        throw *failure;
    Write_Log(QStringLiteral("Write_alarm_Msg failed: ") + error, kBatch);
}

} // namespace

void Write_alarm_Msg(BatchUnit& u, int silo_num_prm, int alarm_code) {
    insertAlarm(u, silo_num_prm, alarm_code, false);
}

void Keep_alarm_Msg(BatchUnit& u, int silo_num_prm, int alarm_code) {
    insertAlarm(u, silo_num_prm, alarm_code, true);
}

bool Check_Itm_Weigh_On_Exit(const QString& Item_Code) {
    const std::optional<ItemRow> item = Read_Item_Kept(Item_Code);
    return item && item->weighOnExit.toUpper() == QLatin1String("T");
}

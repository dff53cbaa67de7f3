#include "plant/batchunit/load/loading.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/typed_fields.h"
#include "core/items/item_rows.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "engines/batch/request_card.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "links/zq_udp_comm.h"
#include "masterdata/plants/unit_silo_writes.h"
#include "orders/requests/load_request_plant.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/load/stop_continue.h"
#include "plant/batchunit/load/truck_check.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/plant_context.h"

#include <functional>

namespace {

using B = BatchUnit::Button;

const QString kBatch = QStringLiteral("BATCH");
constexpr int kResultsRecord = 13;
constexpr int kProduced = 10000;
constexpr int kWeighedOnExit = 9999;
constexpr int kNoSuchTicket = 99999999;

int stage(const BatchUnit& u) {
    return u.bu_Status % 10;
}

void setStage(BatchUnit& u, int digit) {
    u.bu_Status = u.bu_Status / 10 * 10 + digit;
}

// The truck check runs while the unit shows stage 4, and the unit waits on its flag while the
// operator's dialog is open; the unit's stage comes back before done runs with the verdict.
void checkTruck(BatchUnit& u, std::function<void(bool ok)> done) {
    const int before = u.bu_Status;
    setStage(u, BuStage::Discharging);
    u.Waiting_For_Operator = true;
    Truck_No_Ok(u, [&u, before, done = std::move(done)](bool ok) {
        u.Waiting_For_Operator = false;
        u.bu_Status = before;
        done(ok);
    });
}

int requestDocket(const BatchUnit& u) {
    const std::optional<LoadRequestRow> r = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    return r ? r->docketNumber : 0;
}

// A request the controller produced on its own, found by its physical ticket number: the unit takes it
// as its current load. False when not exactly one request without a docket has the number.
bool adoptRequest(BatchUnit& u, int ticket) {
    const std::vector<LoadRequestRow> found = Read_Undocketed_Requests_With_Physical_Num(ticket);
    if (found.size() != 1)
        return false;
    const LoadRequestRow& r = found.front();
    u.Shd_Temp_Disp = r.dispatcher;
    u.Shd_Temp_No = r.number;
    BatchCard& card = *u.Ticket;
    card.Cust_code = 0;
    card.Job_site_code = 0;
    card.Item_Code = r.itemProd;
    card.Mix_Plant = ini::concrete::mixPlant();
    card.Mix_Batch_Unit = ini::concrete::mixBatchUnit();

    const std::optional<ItemRow> item = Lookup_Item_Code(r.item);
    card.ITM_WEIGH_ON_EXIT = item && item->weighOnExit.toUpper() == QLatin1String("T");
    card.Truck_No = r.truckNo;
    card.Transporter = r.transporter;
    card.Truck_id = 0;
    card.Driver_id = r.driverCode;
    card.Driver_name = r.driverName;
    card.Prod_qnt = r.qntProd;
    Take_Request_Load(card, r);
    u.bu_shd_plant = r.docketPlant;
    u.Bu_Shd_number = r.docketNumber;
    card.Load_batch_card(false);
    card.send_to_bu(u.Bu_Plant, u.Bu_Num);
    Mark_Request_Produced(u.Shd_Temp_Disp, u.Shd_Temp_No, card.ITM_WEIGH_ON_EXIT ? kWeighedOnExit : kProduced,
                          Now(), u.Bu_Num * 10000 + u.Bu_terminal, Current_User_Id(), false);
    // Last: a record given back part-way through is adopted again, not taken for the unit's own load.
    u.Ul.Shd_Ul_ticket_num = ticket;
    return true;
}

// A result record whose load the database did not take goes back to the link, to be handled again; the
// load's end waits for the database.
void giveBackUlResult(BatchUnit& u, std::unique_ptr<TUL_Msg> record) {
    if (!u.Ul.BU_UL_client || !record)
        return;
    Write_Log(QStringLiteral("UL result of Load#") + QString::number(u.Shd_Temp_No) +
                  QStringLiteral(" kept until the database answers"),
              kBatch);
    u.Ul.BU_UL_client->Give_Back_Data_record(std::move(record));
    Show_End_Waits_For_Database(u);
}

// A UL unit in automatic operation: the oldest record the controller sent, matched to the current load or
// to the request it names. Whether the record was matched; a matched record stays with the unit for the
// end of production, any other is dropped.
bool matchUlResult(BatchUnit& u, bool& truckChecked, bool& truckToCheck) {
    truckChecked = false;
    truckToCheck = false;
    if (!u.Ul.BU_UL_client || !u.Ul.BU_UL_client->Data_avail)
        return false;
    std::unique_ptr<TUL_Msg> record = u.Ul.BU_UL_client->Get_Data_record();
    if (!record || record->Msg_type != kResultsRecord)
        return false;
    int ticket = 0;
    bool adopted = false;
    try {
        ticket = Save_UL_Result_To_Shd_Temp(u.Ul.UL_Fields, record->Data_fields, u.Bu_Plant, u.Bu_Num);
        adopted = ticket >= 1 && ticket != u.Ul.Shd_Ul_ticket_num && u.Ticket && adoptRequest(u, ticket);
    } catch (const DbError& e) {
        if (e.notAnswered())
            giveBackUlResult(u, std::move(record));
        throw;
    }
    bool matched = false;
    if (ticket < 1) {
        Log_Err(QStringLiteral("Rcvd Ticket Record with Ticket # 0"), 2003);
    } else if (adopted) {
        matched = true;
        truckChecked = true;
    } else if (ticket == u.Ul.Shd_Ul_ticket_num) {
        matched = true;
        if (Plant().settings.Simulation_Mode) {
            truckChecked = true;
        } else {
            u.Bu_Shd_number = 0;
            truckToCheck = true;
        }
    } else {
        Log_Err(QStringLiteral("Phisical Ticket #") + QString::number(ticket) +
                    QStringLiteral(" Was not found in the DataBase"),
                2002);
        u.Bu_Shd_number = kNoSuchTicket;
    }
    if (matched)
        u.Ul.UL_Last_msg_rcvd = std::move(record);
    return matched;
}

// The discharge by link type, once the truck is checked.
void discharge(BatchUnit& u, bool ulMatched) {
    if (u.bu_Manual || u.Bu_Virtual_production || u.Bu_Type == 0) {
        setStage(u, BuStage::Discharging);
        force_end(u);
        return;
    }
    switch (u.Bu_Type) {
    case 1:
        if (Send_msg_to_controller(u, QStringLiteral("D"), {{u.Internal_id, 2}})) {
            setStage(u, BuStage::Discharging);
            u.Enable_Buttons({B::Manual}, true);
        }
        break;
    case 2:
        if (ulMatched) {
            setStage(u, BuStage::Discharging);
            u.Enable_Buttons({B::Load}, false);
            try {
                force_end(u);
            } catch (const DbError& e) {
                // The end keeps the matched record until it has stored the load.
                if (e.notAnswered())
                    giveBackUlResult(u, std::move(u.Ul.UL_Last_msg_rcvd));
                throw;
            }
        }
        break;
    case 3:
        setStage(u, BuStage::Discharging);
        if (u.Udp.BU_ZQ_Udp_Client)
            u.Udp.BU_ZQ_Udp_Client->Xmt_data_string(QStringLiteral("CMD=22"));
        break;
    case 10:
        setStage(u, BuStage::Discharging); // the file-exchange timer follows the exchange files
        break;
    default:
        break;
    }
}

} // namespace

QList<HandFedSilo> Hand_Fed_Silos(int plant, int unit) {
    auto q = Open_Sql(QStringLiteral("select BUS_NUM, BUS_REQ_QNT, RM_DESCRIPTION, BUS_DESCRIPTION"
                                     " from XQ_BU_SILOS, XQ_PHIS_SILOS, XQ_RAW_MAT"
                                     " where BUS_PLANT = :P and BUS_BU_NUMBER = :U and BUS_REQ_QNT > 0"
                                     " and BUS_RAW_MAT_PERCENT > 0 and BUS_PLANT = PHS_PLANT"
                                     " and BUS_PHISICAL_SILO_NUM = PHS_NUM and PHS_RAW_MAT_CODE = RM_CODE"
                                     " and BUS_WGH_CHN_NUM = 0 order by BUS_WGH_ORDER, BUS_NUM"),
                      {{"P", plant}, {"U", unit}});
    QList<HandFedSilo> silos;
    for (; !q->Eof(); q->Next())
        silos.append({intOf(*q, "BUS_NUM"), realOf(*q, "BUS_REQ_QNT"), textOf(*q, "RM_DESCRIPTION").trimmed(),
                      textOf(*q, "BUS_DESCRIPTION").trimmed()});
    return silos;
}

void Save_Hand_Fed_Quantities(int plant, int unit, const QList<HandFedSilo>& silos,
                              const QStringList& entries) {
    DbTransaction tx;
    for (int i = 0; i < silos.size() && i < entries.size(); ++i) {
        const double qnt = Str_To_Float_Def(entries[i], 0);
        if (qnt > 0)
            Write_Unit_Silo_Actual_Total(plant, unit, silos[i].siloNum, qnt);
    }
    tx.commit();
}

namespace {

// The rest of the discharge once the truck check has given its verdict.
void finishLoad(BatchUnit& u, bool checked, bool ulMatched) {
    if (u.Bu_Shd_number != 0) {
        checked = true;
    } else if (checked && u.Ticket && u.Ticket->Prod_qnt > 0 &&
               !Hand_Fed_Silos(u.Bu_Plant, u.Bu_Num).isEmpty()) {
        // The discharge waits for the operator's entries of what was added by hand.
        u.Waiting_For_Operator = true;
        u.Show_Manual_Weighing([&u, ulMatched] {
            u.Waiting_For_Operator = false;
            discharge(u, ulMatched);
            u.Refresh_Lbl_Status();
        });
        return;
    }
    if (checked)
        discharge(u, ulMatched);
    u.Refresh_Lbl_Status();
}

} // namespace

void Load(BatchUnit& u, QObject* sender) {
    (void)sender;
    // An operator's dialog of this load is open: its close goes on with the step.
    if (u.Waiting_For_Operator)
        return;
    if (stage(u) == BuStage::Stopped) {
        if (appContext().sink().ask(Translate_Word(QStringLiteral("Process is Stopped, Reactivate ?")),
                                    MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes)
            continue_proc(u, nullptr);
        return;
    }
    Write_Log(QStringLiteral("Load: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    bool checked = false;
    bool ulMatched = false;
    const bool hasDocket = u.bu_Status >= 14 && u.Bu_Shd_number != 0;
    if (hasDocket) {
        checked = true;
    } else {
        u.clear_error_status();
        const bool ulAutomatic = u.Bu_Type == 2 && !u.bu_Manual && !u.Bu_Virtual_production;
        bool truckToCheck = false;
        if (!ulAutomatic) {
            if (Plant().settings.Simulation_Mode) {
                checked = true;
            } else {
                u.Bu_Shd_number = requestDocket(u);
                checked = u.Bu_Shd_number != 0;
                truckToCheck = !checked;
            }
        } else {
            ulMatched = matchUlResult(u, checked, truckToCheck);
        }
        if (truckToCheck) {
            checkTruck(u, [&u, ulMatched](bool ok) { finishLoad(u, ok, ulMatched); });
            return;
        }
    }
    finishLoad(u, checked, ulMatched);
}

void Man(BatchUnit& u, QObject* sender) {
    (void)sender;
    u.bu_Manual = true;
    Write_Log(QStringLiteral("Manual Mode: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i) {
        TSilo_Obj* s = u.Silos[size_t(i)].get();
        if (!s)
            continue;
        s->Actual_Editable = true;
        if (stage(u) >= BuStage::Discharging)
            s->edt_actual_onexit(s->Actual_Text);
    }
    u.Show_Silo_Lines();
    switch (stage(u)) {
    case BuStage::Ready:
        if (u.Shd_Temp_No >= 1) {
            ++u.last_batch_started;
            u.bu_Status = u.last_batch_started * 10 + BuStage::WaitWeighing;
        }
        break;
    case BuStage::WaitWeighing:
        u.bu_Status = u.last_batch_started * 10 + BuStage::Weighing;
        u.Enable_Buttons({B::Load}, true);
        break;
    case BuStage::Weighing:
        setStage(u, BuStage::WaitDischarge);
        u.Enable_Buttons({B::Load}, true);
        break;
    case BuStage::WaitDischarge:
        Load(u, u.Button_Object(B::Load));
        break;
    case BuStage::Discharging:
        force_end(u);
        break;
    default:
        if (stage(u) >= BuStage::EndOfLoad)
            u.Enable_Buttons({B::Force_end}, true);
        break;
    }
    u.Refresh_Lbl_Status();
}

#include "plant/batchunit/unit/unit_requests.h"

#include "core/db/db_connection.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "orders/requests/load_request.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/request_preparation.h"
#include "plant/batchunit/unit/unit_common.h"
#include "plant/batchunit/unit/unit_link.h"

#include <algorithm>

using namespace unit_common;

namespace {

using B = BatchUnit::Button;

// Enables Start on a unit at rest whose current request is prepared (status 99), disables it
// otherwise; a load under way keeps its buttons.
void offerStart(BatchUnit& u, int requestStatus) {
    // The operator starts a prepared request on a unit at rest; until then nothing can be started.
    if (u.bu_Status == 0 && u.Start_First_Time)
        u.Enable_Buttons({B::Start}, u.Shd_Temp_No > 0 && requestStatus == RequestStatus::TakenByPlant);
}

// Takes the next request of the unit's plant and terminal that no unit holds, in the order the board
// lists the terminal's loads, those passed over last (the status line says so); false when there is
// none to take.
bool takeNextRequest(BatchUnit& u) {
    if (!u.Takes_Own_Requests() || u.bu_Status != 0 || u.Bu_terminal < 1)
        return false;
    std::vector<LoadRequestRow> waiting = Read_Unheld_Terminal_Requests(u.Bu_Plant, u.Bu_terminal);
    // The loads this unit passed over wait behind every other load of the terminal: it takes one again
    // only when no other is left to take.
    const auto passedOver = [&u](const LoadRequestRow& r) {
        return u.Passed_Over.contains({r.dispatcher, r.number});
    };
    std::stable_partition(waiting.begin(), waiting.end(),
                          [&](const LoadRequestRow& r) { return !passedOver(r); });
    for (const LoadRequestRow& r : waiting) {
        // Another unit, or a controller, may take it between the read and the write: one of them wins.
        if (Take_Request_For_Unit(r.dispatcher, r.number, u.Bu_Plant, u.Bu_terminal, u.Bu_Num) == 0)
            continue;
        const bool again = passedOver(r);
        u.Passed_Over.clear();
        Write_Log(QStringLiteral("Req#") + QString::number(r.number) + QStringLiteral(" of terminal ") +
                      QString::number(u.Bu_terminal) + QStringLiteral(" taken by unit ") +
                      QString::number(u.Bu_Num),
                  kZolt);
        if (again) {
            // The operator sees that this is the load handed back before.
            const QString text = QStringLiteral("Returned load taken again: Req#");
            Write_Log(text + QString::number(r.number), kZolt);
            u.Show_Status_Text(Translate_Word(text) + QString::number(r.number), BuColor::Yellow);
        }
        return true;
    }
    return false;
}

// Lets go of a request the unit took itself and could not prepare.
void leaveUnpreparedRequest(BatchUnit& u, const LoadRequestRow& prepared) {
    // A request the unit took itself and could not prepare waits for the office without holding the
    // unit, which goes on with the terminal's next load.
    if (prepared.status != RequestStatus::New || !u.Takes_Own_Requests() ||
        Leave_Failed_Request(u.Shd_Temp_Disp, u.Shd_Temp_No, u.Bu_Num) == 0)
        return;
    Write_Log(QStringLiteral("Kelvane_Interface: Req#") + QString::number(u.Shd_Temp_No) +
                  QStringLiteral(" not prepared (") + QString::number(prepared.errCode) +
                  QStringLiteral("), left to the office by unit ") + QString::number(u.Bu_Num),
              kZolt);
    u.Shd_Temp_Disp = u.Shd_Temp_No = 0;
}

// The requests assigned to the unit that it acts on; when it has none, the next one it takes itself.
std::vector<LoadRequestRow> assignedRequests(BatchUnit& u) {
    std::vector<LoadRequestRow> requests = Read_Unit_Load_Requests(u.Bu_Plant, u.Bu_Num);
    // A load of a unit linked by messages whose item is weighed on exit ends at 9999 without a docket
    // number: the number comes with its weighing on exit, not from here, and the unit goes on with its
    // next request meanwhile. A Kelvane controller's 9999 is its end of production.
    if (u.Bu_Type != 11)
        std::erase_if(requests, [](const LoadRequestRow& r) {
            return r.status == kProductionEnd && r.docketNumber == 0;
        });
    if (requests.empty() && takeNextRequest(u))
        requests = Read_Unit_Load_Requests(u.Bu_Plant, u.Bu_Num);
    if (requests.size() > 1)
        Write_Log(QStringLiteral("Kelvane_Interface WARNING: ") + QString::number(requests.size()), kZolt);
    return requests;
}

// A request that waits for its preparation.
QString prepareRequest(BatchUnit& u, const LoadRequestRow& row) {
    const QString request = QString::number(u.Shd_Temp_No);
    Kelvane_Start(u, row);
    const std::optional<LoadRequestRow> prepared = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    if (prepared)
        leaveUnpreparedRequest(u, *prepared);
    offerStart(u, prepared ? prepared->status : 0);
    // A unit linked by messages or files only prepares here; its operator starts the load.
    return u.Bu_Type == 11 ? QStringLiteral("Start Kelvane Production on Req#") + request
                           : QStringLiteral("Prepare Load on Req#") + request + QStringLiteral(" for unit ") +
                                 QString::number(u.Bu_Num);
}

// A request whose controller reported its end: its docket numbered, then built, then the request ended.
QString endReportedLoad(BatchUnit& u, LoadRequestRow row) {
    const QString request = QString::number(u.Shd_Temp_No);
    // A request without a docket number still needs its docket, whatever its flag says: the office
    // saves a normal request with 'T' and no number. Built means flagged 'T' with a number.
    const auto docketBuilt = [&row] { return row.docketNumber != 0 && row.docketCreated; };
    // Ended by the controller with its error flag: produced, the docket still to be built. Once the
    // docket is built the row is not marked unbuilt again, or the docket step would build it twice.
    if (row.errCode == 1 && !docketBuilt()) {
        Mark_Request_Produced(u.Shd_Temp_Disp, u.Shd_Temp_No, kProduced, Now(),
                              -(u.Bu_Num * 10000 + u.Bu_terminal), -u.Bu_Num, true);
        const std::optional<LoadRequestRow> marked = Read_Load_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
        if (!marked)
            return {};
        row = *marked;
    }
    if (row.docketNumber == 0) {
        // The docket step builds the docket later in this cycle; the end follows in the next.
        Kelvane_Prepare_shd_temp(u, row);
        return QStringLiteral("Build Ticket from Req# ") + request + QStringLiteral(" -> Ticket# ") +
               QString::number(u.Bu_Shd_number);
    }
    // The request is ended once, and only after its docket exists: the docket step needs the row.
    if (!docketBuilt())
        return {};
    if (u.Bu_Type == 11) {
        Kelvane_End_prod(u);
        return QStringLiteral("Received Production End from Kelvane on Ticket# ") +
               QString::number(u.Bu_Shd_number);
    }
    // Any other unit's End_Prod stored the load already: only the row goes.
    Delete_Produced_Request(u.Shd_Temp_Disp, u.Shd_Temp_No);
    Write_Log(QStringLiteral("Kelvane_Interface: Req#") + request +
                  QStringLiteral(" deleted after its docket ") + QString::number(u.Bu_Shd_number),
              kZolt);
    return {};
}

// The load is given back: what was kept of it goes.
void forgetKeptLoad(BatchUnit& u) {
    Forget_Kept_Load(u.Bu_Plant, u.Bu_Num);
    u.Kept_Load.reset();
}

} // namespace

QString Kelvane_Interface(BatchUnit& u) {
    const std::vector<LoadRequestRow> requests = assignedRequests(u);
    if (requests.empty()) {
        offerStart(u, 0);
        return {};
    }
    const LoadRequestRow& row = requests.front();
    u.Shd_Temp_Disp = row.dispatcher;
    u.Shd_Temp_No = row.number;
    u.Bu_Shd_number = row.docketNumber;
    u.bu_shd_plant = row.docketPlant;
    if (row.status == 1)
        return prepareRequest(u, row);
    offerStart(u, row.status);
    if (row.status == 100) {
        if (row.docketNumber != 0)
            return {};
        Kelvane_Prepare_shd_temp(u, row);
        return QStringLiteral("Received Discharge From Kelvane, Req# ") + QString::number(u.Shd_Temp_No) +
               QStringLiteral(" -> Ticket# ") + QString::number(u.Bu_Shd_number);
    }
    if (row.status < kProductionEnd)
        return {};
    return endReportedLoad(u, row);
}

void Return_to_wait(BatchUnit& u) {
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Are you Sure ? By Confiming This Message All Data Will Be Lost.")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return;
    Leave_Request(u, true);
}

void Leave_Request(BatchUnit& u, bool giveBack) {
    u.Enable_Buttons({B::Start, B::Whgt, B::Load, B::Manual, B::Return_to_wait}, false);
    {
        DbTransaction tx;
        if (giveBack) {
            // A unit that takes its loads itself hands the request back to its terminal, unheld, and
            // takes it again only when no other load of the terminal waits.
            Give_Request_Back(u.Shd_Temp_Disp, u.Shd_Temp_No, u.Takes_Own_Requests());
            if (u.Takes_Own_Requests() && u.Shd_Temp_No > 0)
                u.Passed_Over.append({u.Shd_Temp_Disp, u.Shd_Temp_No});
        }
        forgetKeptLoad(u);
        tx.commit();
    }
    u.Bu_Virtual_production = false;
    if (u.Bu_Type == 1 && u.error_code > 0)
        Send_msg_to_controller(u, QStringLiteral("R"), {{u.Internal_id, 2}});
    if (u.Bu_Type == 2 && u.Ul.Shd_Ul_ticket_num > 0 && u.Ul.BU_UL_client)
        u.Ul.BU_UL_client->Add_msg_2_buff(QStringLiteral("T006") + QString::number(u.Ul.Shd_Ul_ticket_num),
                                          21, QStringLiteral("T017"), QStringLiteral("T021"));
    u.Shd_Temp_Disp = u.Shd_Temp_No = u.bu_shd_plant = u.Bu_Shd_number = u.bu_Status = u.error_code = 0;
    u.End_Stored = {};
    u.error_desc.clear();
    u.Start_First_Time = true;
    u.Error_Cleared();
    u.Show_First_Page();
}

#include "plant/batchunit/timers/udp_link_timer.h"

#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "links/udp_frames.h"
#include "links/zq_udp_comm.h"
#include "plant/batchunit/base/controller_errors.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/zolt_log.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

using B = BatchUnit::Button;
const QString kBatch = QStringLiteral("BATCH");
const char* const kTimeOut = "Time out for Communication with the Controller";
// The error log's code of a load the controller may hold twice or not at all.
constexpr int kLoadInDoubtCode = 10006;

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// An integer field of a message; the default when it is missing or not a number.
int intField(const QStringList& fields, const char* name, int defaultValue) {
    if (!Has_Field(fields, QLatin1String(name)))
        return defaultValue;
    bool ok = false;
    const int value = Field_Value(fields, QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

double realField(const QStringList& fields, const char* name) {
    return Str_To_Float_Def(Field_Value(fields, QLatin1String(name)).trimmed(), 0);
}

int stage(const BatchUnit& u) {
    return u.bu_Status % 10;
}

void clearError(BatchUnit& u) {
    u.error_code = 0;
    u.error_desc.clear();
    u.Error_color = BuColor::Yellow;
}

QString statusText(const BatchUnit& u) {
    return QStringLiteral("BU_Status=") + QString::number(u.bu_Status) +
           QStringLiteral(",BU_PHYSICAL_STATUS=") + QString::number(u.PhYsical_status) +
           QStringLiteral(",Error_CODE=") + QString::number(u.error_code) +
           QStringLiteral(",Cont_Error_CODE=") + QString::number(u.Controller_error_code);
}

// During a load the operator may weigh by hand when the controller is out of reach.
void offerManual(BatchUnit& u) {
    if (u.Shd_Temp_No > 0 && stage(u) > 0)
        u.Enable_Buttons({B::Manual}, true);
}

void announce(BatchUnit& u, TZQ_UDP_Comm_obj& link) {
    const QChar q = QLatin1Char('"');
    const QString text = QStringLiteral("CMD=20") + QLatin1Char(',') + QStringLiteral("PLANT") +
                         QLatin1Char('=') + QString::number(u.Bu_Plant) + QLatin1Char(',') + q +
                         QStringLiteral("PLANT_DESC") + QLatin1Char('=') + u.BU_plant_desc + q +
                         QLatin1Char(',') + QStringLiteral("BU") + QLatin1Char('=') +
                         QString::number(u.Bu_Num) + QLatin1Char(',') + q + QStringLiteral("BU_DESC") +
                         QLatin1Char('=') + u.BU_desc + q;
    link.Xmt_data_string(text);
}

void statusMessage(BatchUnit& u, TZQ_UDP_Comm_obj& link, const QStringList& f) {
    int e = intField(f, "ERROR", 0);
    u.Controller_error_code = e;
    int color = BuColor::Red;
    if (e > 0) {
        int silo = 0;
        bool goOn = false;
        if (u.Error_tbl > 0) {
            silo = intField(f, "SILO", 0);
            const ControllerErrorLine line = Read_Controller_Error(u.Error_tbl, e);
            u.error_desc =
                line.found ? line.desc : QStringLiteral("(") + QString::number(e) + QLatin1Char(')');
            color = line.color;
            if (line.hasXjtCode) {
                goOn = line.continues;
                e = line.xjtCode;
                if (e == 0)
                    u.error_desc.clear();
            }
        } else {
            u.error_desc = QStringLiteral("(") + QString::number(e) + QLatin1Char(')');
        }
        u.error_code = e;
        const QString shown = QStringLiteral(" (") + QString::number(e) + QStringLiteral(") ") +
                              u.error_desc + QLatin1Char(' ') + QString::number(silo);
        if (e > 0) {
            u.Show_Status_Text(word(e >= 100 ? "Operation Error" : "Operation Msg") + shown, color);
            u.Error_color = color;
        } else {
            u.error_desc.clear();
            u.Error_color = BuColor::Yellow;
        }
        if (e >= 200 || (e > 100 && u.bu_Status > 0)) {
            Keep_alarm_Msg(u, silo, e);
            if (!goOn) {
                Show_Msg(word("Operation Error") + shown);
                u.Enable_Buttons({B::Manual}, true);
            }
        }
        return;
    }
    clearError(u);
    if (u.heartbeat_timer < 0) {
        if (u.Button_Enabled(B::Manual))
            u.Refresh_Lbl_Status();
        u.Enable_Buttons({B::Manual}, false);
        if (link.Xmt_buff_empty)
            u.heartbeat_timer = kHeartbeatTicks;
    }
}

void siloResult(BatchUnit& u, const QStringList& f, int statusBatch) {
    clearError(u);
    const int siloCode = intField(f, "SILO", 0);
    const int i = u.get_silo_Inx(siloCode, 0, 0);
    TSilo_Obj* s = i >= 1 && i <= kMaxSiloLines ? u.Silos[size_t(i)].get() : nullptr;
    if (!s || siloCode > 99) {
        Write_Log(QStringLiteral("Error on RCVD Silo #") + QString::number(siloCode), kBatch);
        return;
    }
    const double factor = double(s->S_Div) / double(s->S_Mult);
    const double target = realField(f, "TARGET") * factor;
    const double qty = realField(f, "QTY") * factor;
    const double moisture = realField(f, "MOISTURE");
    const int batch = intField(f, "BATCHID", statusBatch) + u.last_batch_started_manualy;
    if (batch < 1 || batch > kMaxBatches) {
        Write_Log(QStringLiteral("Error on RCVD Batch #") + QString::number(batch) + QLatin1Char('/') +
                      QString::number(u.last_batch_started_manualy),
                  kBatch);
        return;
    }
    u.Batch_id[size_t(batch)] = batch;
    s->s_Batch_Target[size_t(batch)] = target;
    s->s_Batch_qnt[size_t(batch)] = qty;
    s->s_Batch_Moisture[size_t(batch)] = moisture;
    s->Show_Weighed(moisture);
    s->edt_moisture_onexit(s->Moisture_Text);
    u.Show_Silo_Lines();
}

void discharge(BatchUnit& u) {
    clearError(u);
    if (stage(u) >= 1 && u.bu_Status < 14) {
        LinkTimerPause pause(u);
        Load(u, nullptr);
    }
}

void batchStarted(BatchUnit& u, const QStringList& f, int statusBatch) {
    clearError(u);
    if (stage(u) != 1 && stage(u) != 6)
        return;
    u.Wdog_Timer = -1;
    u.last_batch_started = intField(f, "BATCHID", statusBatch) + u.last_batch_started_manualy;
    u.bu_Status = u.last_batch_started * 10 + BuStage::Weighing;
    u.Refresh_Lbl_Status();
}

// A report of a load's weighing or end reaches the unit at rest. The controller sends it again when our
// acknowledgement of the end of the load this unit ended last was lost (a restart of either side): it is
// acknowledged and logged. Any other is out of sync, for the operator to look into.
void reportAtRest(BatchUnit& u, int type) {
    if (const std::optional<std::pair<int, int>> ended = Read_Ended_Load(u.Bu_Plant, u.Bu_Num)) {
        Write_Log(
            QStringLiteral("Report %1 sent again for Load#%2, whose end was stored before: acknowledged")
                .arg(type)
                .arg(ended->second),
            kBatch);
        return;
    }
    Show_Msg(word("System Out of Sync.") + QStringLiteral("(%1)").arg(type));
}

void batchWeighed(BatchUnit& u, int statusBatch) {
    clearError(u);
    if (stage(u) < 1) {
        reportAtRest(u, 68);
        return;
    }
    if (statusBatch >= 1 && statusBatch <= kMaxBatches)
        u.Batch_id[size_t(statusBatch)] = statusBatch;
    u.bu_Status = u.last_batch_started * 10 + BuStage::NoText;
    u.Refresh_Lbl_Status();
}

void productionEnd(BatchUnit& u) {
    clearError(u);
    if (stage(u) < 1) {
        reportAtRest(u, 69);
        return;
    }
    force_end(u);
}

// The first message not yet handled, in buffer order; none when all are.
Tcommon_msg* nextNew(TZQ_UDP_Comm_obj& link) {
    for (const auto& m : link.RCV_Buffer)
        if (m->Msg_status == Tcommon_msg::kNew)
            return m.get();
    return nullptr;
}

void handleReport(BatchUnit& u, TZQ_UDP_Comm_obj& link, int type, const QStringList& fields, int batch) {
    switch (type) {
    case 50:
        statusMessage(u, link, fields);
        break;
    case 51:
        siloResult(u, fields, batch);
        break;
    case 53:
    case 54:
        discharge(u);
        break;
    case 61:
        clearError(u);
        u.last_batch_started = 0;
        u.Wdog_Timer = 10;
        break;
    case 62:
        batchStarted(u, fields, batch);
        break;
    case 68:
        batchWeighed(u, batch);
        break;
    case 69:
        productionEnd(u);
        break;
    default:
        break;
    }
}

void handleMessages(BatchUnit& u, TZQ_UDP_Comm_obj& link, QString& marker) {
    if (!link.new_rcvd || u.Reports_Wait_For_Take_Back)
        return;
    // A handler may let the event loop run (the end of a load waits for its docket), and the link may
    // then take datagrams and drop handled messages: each message is copied out before it is handled.
    while (Tcommon_msg* m = nextNew(link)) {
        const int batch = u.bu_Status / 10;
        m->Msg_status = Tcommon_msg::kProcessed;
        const int number = m->msg_number;
        const QStringList fields = m->Msg_Fields;
        const int type = m->packetType;
        Write_Log(QStringLiteral("Respond to Msg:") + Comma_Text_Join(fields), kBatch);
        Write_Log(QStringLiteral("Rcvd Msg:") + statusText(u), kBatch);
        marker = QStringLiteral("Start ") + QString::number(type);
        // A report is acknowledged once the load as it leaves it is kept. One the database did not take
        // goes back unacknowledged: the controller resends it, and its handling again finds done what was
        // done. Any other failure is logged and the report acknowledged, as no resend would mend it.
        try {
            handleReport(u, link, type, fields, batch);
            u.Keep_Load_Progress();
        } catch (const DbError& e) {
            if (e.notAnswered())
                link.Rcvd_msg_Not_Kept(number);
            else
                link.Rcvd_msg_Kept(number);
            throw;
        } catch (...) {
            link.Rcvd_msg_Kept(number);
            throw;
        }
        link.Rcvd_msg_Kept(number);
        marker.clear();
        // The controller answers again: a time-out its silence showed goes from the status line.
        if (u.Status_Text == word(kTimeOut)) {
            u.Status_Text.clear();
            u.Refresh_Lbl_Status();
        }
        Write_Log(QStringLiteral("After Msg RCVD :") + statusText(u), kBatch);
        // Every handled message restarts the silence limit while the heartbeat runs.
        if (link.Xmt_buff_empty && u.heartbeat_timer >= 0)
            u.heartbeat_timer = kHeartbeatTicks;
    }
}

// A load the link settled only through a connect frame that named it: the controller may hold it twice
// or not at all, which the link cannot tell. The operator checks the controller before the next load.
void reportLoadsInDoubt(BatchUnit& u, TZQ_UDP_Comm_obj& link) {
    for (const SettledThroughConnect& m : std::exchange(link.Settled_Through_Connect, {})) {
        if (Field_Value(m.fields, QStringLiteral("CMD")).trimmed() != QLatin1String("21") ||
            m.number != u.Udp.Load_Msg_Number)
            continue;
        const QString text =
            QStringLiteral("the controller may have taken Req#%1 twice or not at all: check it")
                .arg(u.Udp.Load_Msg_Request);
        u.Show_Load_Doubt(Translate_Word(text));
        Log_Zolt(QStringLiteral("Batch unit %1: ").arg(u.Bu_Num) + text, kLoadInDoubtCode);
    }
}

void linkSteps(BatchUnit& u, QString& marker) {
    if (u.Bu_Virtual_production)
        return;
    TZQ_UDP_Comm_obj* link = u.Udp.BU_ZQ_Udp_Client.data();
    if (!link || link->Comm_status == 0) {
        // Down: the unit is announced again once the link is back.
        u.Udp.prev_bu_zq_udp_comm_status = 0;
        u.last_rcvd_msg_for_display = word("No Communication With ZQ Batch Driver");
        u.last_rcv_msg_datetime = Now();
        u.Show_Last_Rcvd();
        offerManual(u);
    } else {
        if (u.heartbeat_timer > 0 && --u.heartbeat_timer == 0) {
            offerManual(u);
            u.heartbeat_timer = -1;
            u.Show_Status_Text(word(kTimeOut), BuColor::Red);
        }
        // Every handshake, also one the unit never saw the link drop for (a controller that restarted
        // between two ticks), is a new connection that must learn the plant and unit again.
        if (u.Udp.prev_bu_zq_udp_comm_status == 0 || link->Do_refresh_link) {
            marker = QStringLiteral("Before sending plant & BU # again");
            link->Do_refresh_link = false;
            announce(u, *link);
            marker.clear();
            u.Udp.prev_bu_zq_udp_comm_status = link->Comm_status;
        }
        if (!link->last_rcvd_data.isEmpty()) {
            u.last_rcvd_msg_for_display = QStringLiteral("Comm OK,") + link->last_rcvd_data;
            u.last_rcv_msg_datetime = Now();
            link->last_rcvd_data.clear();
            u.Show_Last_Rcvd();
        }
    }
    if (link) {
        reportLoadsInDoubt(u, *link);
        handleMessages(u, *link, marker);
    }
}

} // namespace

void TimerBUTimer_03(BatchUnit& u, QObject*) {
    if (!u.Link_Timer_Enabled())
        return;
    if (u.in_timer_operation) {
        if (--u.Bu_wdog_counter <= 0)
            u.in_timer_operation = false;
        return;
    }
    u.in_timer_operation = true;
    u.Bu_wdog_counter = 10;
    QString marker;
    QString failure;
    try {
        linkSteps(u, marker);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    if (!failure.isNull()) {
        const QString line =
            QStringLiteral("Error on ZQ_BATCH_INTERFACE->") + marker + QStringLiteral(",ERR_MSG:") + failure;
        Log_Err(line, 10005);
        Write_Log(line, kBatch);
    }
    u.in_timer_operation = false;
}

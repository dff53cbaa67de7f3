/*
 * Sends the stop and go-on commands of a load, as P and N messages for unit type 1 and as UDP
 * strings for type 3.
 */
#include "plant/batchunit/load/stop_continue.h"

#include "core/runtime/log.h"
#include "links/yzo_udp.h"
#include "links/zq_udp_comm.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_link.h"

namespace {
const QString kBatch = QStringLiteral("BATCH");
} // namespace

void stop_proc(BatchUnit& u, QObject*) {
    if (u.bu_Manual)
        return;
    if (u.Bu_Type == 1) {
        Send_msg_to_controller(u, QStringLiteral("P"), {{u.Internal_id, 2}});
    } else if (u.Bu_Type == 3) {
        if (u.Udp.BU_ZQ_Udp_Client)
            u.Udp.BU_ZQ_Udp_Client->Xmt_data_string(QStringLiteral("CMD=31"));
        // Keeps the tens and replaces only the last digit: a status of 23 becomes 20 plus
        // BuStage::Stopped. It is set even when there is no UDP client to send to.
        u.bu_Status = u.bu_Status / 10 * 10 + BuStage::Stopped;
        u.Refresh_Lbl_Status(); // the operator sees the load stopped
    }
}

void continue_proc(BatchUnit& u, QObject*) {
    // Runs for a manual load too, as does the log line.
    u.clear_error_status();
    if (!u.bu_Manual) {
        if (u.Bu_Type == 1)
            Send_msg_to_controller(u, QStringLiteral("N"), {{u.Internal_id, 2}});
        else if (u.Bu_Type == 3 && u.Udp.BU_ZQ_Udp_Client)
            u.Udp.BU_ZQ_Udp_Client->Xmt_data_string(QStringLiteral("CMD=32"));
    }
    Write_Log(QStringLiteral("Continue: Load#") + QString::number(u.Shd_Temp_No), kBatch);
}

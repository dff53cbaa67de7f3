#include "plant/batchunit/loading.h"

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "links/yzo_udp.h"
#include "links/zq_udp_comm.h"
#include "plant/batchunit/batch_unit.h"
#include "plant/batchunit/stop_continue.h"
#include "plant/batchunit/truck_check.h"
#include "plant/batchunit/unit_status.h"
#include "plant/plant_context.h"

namespace {

using B = BatchUnit::Button;
const QString kBatch = QStringLiteral("BATCH");

void setStage(BatchUnit& u, int stage) {
    u.bu_Status = u.bu_Status / 10 * 10 + stage;
}

// The truck check of a load that is not a UL unit's automatic one: a load whose request already has its
// docket number counts as checked; the check runs with the stage digit at "discharging".
bool truckChecked(BatchUnit& u) {
    if (Plant().settings.Simulation_Mode)
        return true;
    auto q = Open_Sql(
        QStringLiteral("select SDT_SHD_NUM from XQ_SHD_TEMP where SDT_DISPATCHER = :D and SDT_DATE = :N"),
        {{"D", u.Shd_Temp_Disp}, {"N", u.Shd_Temp_No}});
    q->First();
    u.Bu_Shd_number = q->Eof() ? 0 : int(q->Fields(0).AsInteger());
    const int before = u.bu_Status;
    setStage(u, BuStage::Discharging);
    const bool checked = u.Bu_Shd_number != 0 || Truck_No_Ok(u);
    u.bu_Status = before;
    return checked;
}

} // namespace

void Man(BatchUnit& u, QObject*) {
    Write_Log(QStringLiteral("Man: Load#") + QString::number(u.Shd_Temp_No), kBatch);
}

void Load(BatchUnit& u, QObject*) {
    if (u.bu_Status % 10 == BuStage::Stopped) {
        if (appContext().sink().ask(Translate_Word(QStringLiteral("Process is Stopped, Reactivate ?")),
                                    MessageSink::Yes | MessageSink::No, MessageSink::No) == MessageSink::Yes)
            continue_proc(u, nullptr);
        return;
    }
    Write_Log(QStringLiteral("Load: Load#") + QString::number(u.Shd_Temp_No), kBatch);
    const bool ulAutomatic = u.Bu_Type == 2 && !u.bu_Manual && !u.Bu_Virtual_production;
    bool checked = u.bu_Status >= 14 && u.Bu_Shd_number != 0;
    if (!checked) {
        u.clear_error_status();
        // The results record of a UL unit in automatic operation is matched to its request by the
        // UL result step, which this step does not take: such a load is not discharged here.
        checked = !ulAutomatic && truckChecked(u);
    }
    if (checked) {
        if (u.bu_Manual || u.Bu_Virtual_production || u.Bu_Type == 0) {
            setStage(u, BuStage::Discharging);
            u.force_end();
        } else if (u.Bu_Type == 1) {
            if (u.Send_msg_to_controller(QStringLiteral("D"), {{u.Internal_id, 2}})) {
                setStage(u, BuStage::Discharging);
                u.Enable_Buttons({B::Manual}, true);
            }
        } else if (u.Bu_Type == 3) {
            setStage(u, BuStage::Discharging);
            if (u.BU_ZQ_Udp_Client)
                u.BU_ZQ_Udp_Client->Xmt_data_string(QStringLiteral("CMD=22"));
        } else if (u.Bu_Type == 10) {
            setStage(u, BuStage::Discharging); // the file-exchange timer follows the files from here
        }
    }
    u.Refresh_Lbl_Status();
}

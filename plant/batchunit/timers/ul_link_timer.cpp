/*
 * Turns the state of a unit's UL link into the unit's error state, batch stage and discharge, one
 * pass per tick. The pass first handles a status code that differs from the one the unit saw last,
 * then discharges a waiting result or paces the link, and last refreshes what is shown. The
 * discharge comes second, so it overwrites the stage that the status change has just set. A
 * virtual production unit gets only the status and display steps.
 */
#include "plant/batchunit/timers/ul_link_timer.h"

#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "links/ul_client.h"
#include "plant/batchunit/base/controller_errors.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/load/loading.h"
#include "plant/batchunit/unit/batch_unit.h"

namespace {

// The tens of bu_Status hold the batch and the last digit the stage, so only that digit is
// replaced: 12 with stage 7 becomes 17.
void setStage(BatchUnit& u, int stage) {
    u.bu_Status = u.bu_Status / 10 * 10 + stage;
}

void statusChange(BatchUnit& u, int c) {
    u.Controller_error_code = c;
    bool goOn = false;
    if (u.Error_tbl <= 0) {
        u.error_desc = QStringLiteral("(") + QString::number(c) + QLatin1Char(')');
    } else {
        const ControllerErrorLine line = Read_Controller_Error(u.Error_tbl, c);
        u.error_desc = line.found ? line.desc : QStringLiteral("(") + QString::number(c) + QLatin1Char(')');
        // With an error table, a code that has no mapping raises its alarm without a message box;
        // only a mapped line that does not continue brings the box back.
        goOn = true;
        if (line.hasXjtCode) {
            goOn = line.continues;
            c = line.xjtCode;
            if (c == 0) {
                u.error_desc.clear();
                u.Error_color = BuColor::Yellow;
            }
        }
    }
    u.error_code = c;
    // From here c is the mapped code. 200 and above is an alarm at any time, 101 to 199 only
    // during a load: 150 at status 0 raises none.
    if (c >= 200 || (c > 100 && u.bu_Status > 0)) {
        Write_alarm_Msg(u, 0, u.error_code);
        if (!goOn)
            Show_Msg(Translate_Word(QStringLiteral("Operation Error")) + QStringLiteral(" (") +
                     QString::number(c) + QStringLiteral(") ") + u.error_desc);
        if (u.bu_Status > 0)
            setStage(u, BuStage::Alarm);
        u.Error_color = BuColor::Red;
    } else {
        if (u.bu_Status > 0)
            setStage(u, BuStage::Weighing);
        u.Error_color = BuColor::Yellow;
    }
}

void linkSteps(BatchUnit& u, TUL_Client& link) {
    if (link.Ul_status_code != u.Controller_error_code)
        statusChange(u, link.Ul_status_code);
    if (!u.Bu_Virtual_production) {
        if (link.Data_avail) {
            // Also when the discharge fails: a result record the database did not take waits for the
            // next tick.
            LinkTimerPause pause(u);
            u.bu_Manual = false;
            u.bu_Status = 12;
            Load(u, nullptr);
        } else if (!link.XMT_Buff.empty()) {
            link.Wdog_activate();
        } else {
            link.Poll_Ul_in_x_seconds(u.bu_Status == 0 && link.Comm_status != 0 ? 30 : 3);
        }
    }
    u.Refresh_Lbl_Status();
    if (!link.Last_rcvd_data.isEmpty()) {
        u.last_rcvd_msg_for_display = u.error_desc + QLatin1Char('-') + link.Last_rcvd_data;
        u.last_rcv_msg_datetime = Now();
        link.Last_rcvd_data.clear();
        u.Show_Last_Rcvd();
    }
}

} // namespace

void TimerBUTimer_02(BatchUnit& u, QObject*) {
    if (!u.Link_Timer_Enabled())
        return;
    if (u.in_timer_operation) {
        if (--u.Bu_wdog_counter < 1)
            u.in_timer_operation = false;
        return;
    }
    u.in_timer_operation = true;
    u.Bu_wdog_counter = 10;
    // The flag is cleared however the steps end; the tab's guard reports what escaped.
    struct ClearFlag {
        BatchUnit& u;
        ~ClearFlag() { u.in_timer_operation = false; }
    } clearFlag{u};
    if (u.Ul.BU_UL_client)
        linkSteps(u, *u.Ul.BU_UL_client);
}

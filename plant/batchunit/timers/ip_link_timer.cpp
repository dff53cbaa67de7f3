/*
 * Works through the text lines a unit's controller has sent over IP and moves the load on
 * accordingly. TimerBUTimer_01 takes the lines from the unit's receive buffer in order, splits
 * each with Split_IP_Line and hands its body to one handler chosen by the message letter. Handlers
 * share the BatchUnit: bu_Status holds the batch number in its tens and the stage in its last
 * digit, and PhYsical_status holds the status last matched with the controller. A malformed field
 * ends the pass through BadField. A database that does not answer puts the line back for the next
 * tick, and an open operator dialog holds back the lines behind it.
 */
#include "plant/batchunit/timers/ip_link_timer.h"

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "engines/stock/production_use.h"
#include "links/yzo_udp.h"
#include "plant/batchunit/base/controller_errors.h"
#include "plant/batchunit/load/load_handoff.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/load_end.h"
#include "plant/batchunit/unit/unit_link.h"
#include "plant/batchunit/unit/unit_requests.h"

#include <cmath>
#include <stdexcept>

namespace {

using B = BatchUnit::Button;
const QString kBatch = QStringLiteral("BATCH");
const QString kIpLog = QStringLiteral("IP_LOG");
// A controller resends an unacknowledged "Z" within seconds; the same drawing twice by hand, to the
// gram, from the same silo within this time is no real case.
constexpr qint64 kDrawnRepeatSecs = 60;

// A field that is not a number: the pass ends.
struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// The digits at a 1-based body position; anything else ends the pass.
qint64 field(const QString& body, int pos, int len) {
    // Positions count from 1, so position 5 with length 4 takes characters 5 to 8. A body that is
    // too short gives a shorter text and is refused by the size test.
    const QString text = body.mid(pos - 1, len);
    bool ok = text.size() == len;
    // Only the ASCII digits pass: a sign, a blank or a digit of another script refuses the field.
    // The widest field read here has 8 digits, so the conversion cannot overflow.
    for (QChar c : text)
        ok = ok && c.unicode() >= '0' && c.unicode() <= '9';
    if (!ok)
        throw BadField("field " + std::to_string(pos) + "," + std::to_string(len) + " is not a number");
    return text.toLongLong();
}

int stage(const BatchUnit& u) {
    return u.bu_Status % 10;
}
void setStage(BatchUnit& u, int s) {
    // The integer division drops the old stage and keeps the batch: status 24 set to stage 2
    // becomes 22.
    u.bu_Status = u.bu_Status / 10 * 10 + s;
}

// Silo lines are numbered from 1. An index outside the array and an empty slot both give null, so
// callers can pass on the result of get_silo_Inx unchecked and test only the pointer.
TSilo_Obj* siloLine(BatchUnit& u, int index) {
    return index >= 1 && index <= kMaxSiloLines ? u.Silos[size_t(index)].get() : nullptr;
}

// Turns a controller quantity into the silo line's own unit; with S_Div 1 and S_Mult 2 a
// controller value of 12.5 becomes 6.25. Both sides are made double first, as an integer division
// would lose the fraction.
double factor(const TSilo_Obj& s) {
    return double(s.S_Div) / double(s.S_Mult);
}

QString statusText(const BatchUnit& u) {
    return QStringLiteral("BU_Status=") + QString::number(u.bu_Status) +
           QStringLiteral(",BU_PHYSICAL_STATUS=") + QString::number(u.PhYsical_status) +
           QStringLiteral(",CONTROLLER_Error_CODE=") + QString::number(u.Controller_error_code);
}

// A quantity on a line's edit: to 0.01 below 100, else its whole part.
QString qntText(double value) {
    // The limit is tested on the absolute value, so negative differences follow it too: 57.128
    // shows as 57.13, 123.9 as 123 and -123.9 as -123.
    return std::fabs(value) < 100 ? Unit_Num_Text(Round_By(QStringLiteral("R"), value, 0.01))
                                  : Unit_Num_Text(double(Trunc_Exact(value)));
}

// --- "S"

void controllerError(BatchUnit& u, int e, int silo) {
    // The code is remembered at once, because statusMessage calls this step only when the code
    // differs from the remembered one; an error repeated in each status raises one alarm.
    u.Controller_error_code = e;
    int color = 0;
    bool goOn = false;
    // Without an error table the text is just the number in brackets, and goOn stays false, so an
    // alarm code also enables the Manual button.
    if (u.Error_tbl <= 0) {
        u.error_desc = QStringLiteral("(") + QString::number(e) + QLatin1Char(')');
    } else {
        const ControllerErrorLine line = Read_Controller_Error(u.Error_tbl, e);
        u.error_desc = line.found ? line.desc : QStringLiteral("(") + QString::number(e) + QLatin1Char(')');
        // A table line with an xjt code decides for itself whether work goes on and which colour
        // is shown, and a code of 0 blanks the text. Without such a code the work counts as going
        // on, so Manual is not enabled here.
        if (line.hasXjtCode) {
            goOn = line.continues;
            color = line.color;
            if (line.xjtCode == 0)
                u.error_desc.clear();
        } else {
            goOn = true;
        }
    }
    u.error_code = e;
    // Codes from 200 raise an alarm in any state, codes 101 to 199 only while a status is set.
    // Code 150 at status 0 therefore only colours the display, while at status 12 it writes an
    // alarm.
    if (e >= 200 || (e > 100 && u.bu_Status >= 1)) {
        Write_alarm_Msg(u, silo, e);
        if (!goOn)
            u.Enable_Buttons({B::Manual}, true);
        if (u.bu_Status >= 1) {
            Write_Log(QStringLiteral("Error Condition :BU_Status=") + QString::number(u.bu_Status) +
                          QStringLiteral(",Error_code=") + QString::number(u.error_code) +
                          QStringLiteral(",CONTROLLER_Error_CODE=") +
                          QString::number(u.Controller_error_code),
                      kBatch);
            u.Error_color = color != 0 ? color : BuColor::Red;
        }
    } else {
        u.Error_color = color != 0 ? color : BuColor::Yellow;
    }
}

void resend(BatchUnit& u) {
    // After a status message in this stage statusMessage makes both statuses equal, so repeated
    // idle reports do not hand the same load over again and again. A physical status of 0, as
    // continueLoad leaves it, lets the next report do so.
    if (u.PhYsical_status != u.bu_Status)
        Whgt(u, nullptr);
}

void nextBatch(BatchUnit& u) {
    // The quantities are saved while bu_Status still carries the finished batch; after the next
    // lines it names the new one.
    u.Save_Qnt_To_Current_Batch();
    // Status 24 gives counter 3 and, with weighing as stage 2, status 32. The bounds test guards
    // only the Batch_id array.
    const int counter = u.bu_Status / 10 + 1;
    u.bu_Status = counter * 10 + BuStage::Weighing;
    if (counter >= 1 && counter <= kMaxBatches)
        u.Batch_id[size_t(counter)] = counter;
}

void stop(BatchUnit& u) {
    // The whole status is kept, batch and stage, so that continueLoad can return to the exact
    // point. It has to be copied before the stage digit is overwritten.
    u.Bu_status_before_stop = u.bu_Status;
    setStage(u, BuStage::Stopped);
}

void outOfSync(const char* text) {
    Show_Msg(word(text));
}

void giveBack(BatchUnit& u) {
    Return_to_wait(u);
}

void continueLoad(BatchUnit& u) {
    u.bu_Status = u.Bu_status_before_stop;
    u.Bu_status_before_stop = 0;
    Send_msg_to_controller(u, QStringLiteral("E"), {{u.Internal_id, 2}});
    // Zero marks the controller's state as unknown. The next status 0 then hands a waiting load
    // over again, and during weighing it is not yet taken as out of sync.
    u.PhYsical_status = 0;
    u.clear_error_status();
}

// The stage table of a unit with a current request.
void stageStep(BatchUnit& u, int s) {
    // Read once before the switch, so the branches decide on the docket as it stood when the
    // message arrived. A load that has its docket number is ended rather than given back where
    // this flag is tested.
    const bool hasDocket = u.Bu_Shd_number != 0;
    switch (stage(u)) {
    case BuStage::WaitWeighing:
        if (s == 0) {
            resend(u);
        } else if (s == 1) {
        } else if (s == 5) {
            // A watchdog of -1 stays off: statusMessage winds it up to 5 only when it is 1 or
            // more.
            u.Wdog_Timer = -1;
            u.bu_Status += 1;
            u.clear_error_status();
            u.Enable_Buttons({B::Load}, true);
        } else if (s == 899) {
            resend(u);
            u.Enable_Buttons({B::Load}, true);
        } else if (s == 900) {
            stop(u);
        } else {
            // Any status not listed above means the controller is busy with something other than
            // this load. The load stays in its stage, and the operator may go on by hand through
            // the Manual button.
            Show_Msg(word("Another Process is Active "));
            u.error_code = 999;
            u.Enable_Buttons({B::Manual}, true);
        }
        break;
    case BuStage::Weighing:
        if (s == 0) {
            // Status 0 counts as lost step only if the controller had already been matched with
            // this very status. Right after a resumed load the two differ, so one such report is
            // let through and the next one is acted on.
            if (u.PhYsical_status == u.bu_Status) {
                outOfSync("System out of sync-1 ");
                // A load in manual operation is not given back; the operator only sees the
                // message.
                if (!u.bu_Manual)
                    giveBack(u);
            }
        } else if (s == 1) {
            force_end(u);
        } else if (s == 2) {
            // Saved before the batch number goes up, for the same reason as in nextBatch. Adding
            // 10 leaves the stage alone: 12 becomes 22, the next batch already weighing.
            u.Save_Qnt_To_Current_Batch();
            u.bu_Status += 10;
            const int counter = u.bu_Status / 10;
            if (counter >= 1 && counter <= kMaxBatches)
                u.Batch_id[size_t(counter)] = counter;
        } else if (s == 3) {
            u.bu_Status += 1;
            u.Enable_Buttons({B::Load}, true);
            u.clear_error_status();
        } else if (s == 5) {
            u.Wdog_Timer = -1;
            setStage(u, BuStage::Weighing);
        } else if (s == 900) {
            stop(u);
        }
        break;
    case BuStage::WaitDischarge:
        if (s == 0) {
            outOfSync("System out of sync-2 ");
            if (!u.bu_Manual)
                giveBack(u);
        } else if (s == 1) {
            force_end(u);
        } else if (s == 2) {
            nextBatch(u);
            u.clear_error_status();
        } else if (s == 3) {
            outOfSync("System out of sync -2-3");
            giveBack(u);
        } else if (s == 5) {
            u.Wdog_Timer = -1;
        } else if (s == 900) {
            stop(u);
        }
        break;
    case BuStage::Discharging:
        if (s == 0) {
            outOfSync("System out of sync-3 ");
            // With a docket number the load is ended even in manual operation. Without one it goes
            // back to waiting, unless it is manual.
            if (hasDocket)
                force_end(u);
            else if (!u.bu_Manual)
                giveBack(u);
        } else if (s == 1) {
            force_end(u);
        } else if (s == 2) {
            nextBatch(u);
        } else if (s == 900) {
            stop(u);
        }
        break;
    case BuStage::Alarm:
    case BuStage::Aborted:
        if (s == 0) {
            if (hasDocket)
                force_end(u);
            else
                giveBack(u);
        } else if (s == 1) {
            force_end(u);
        } else if (s == 2) {
            nextBatch(u);
        } else if (s == 3) {
            // A load with a docket number is not put back to waiting for discharge, since its
            // truck step would then be open to a second run.
            if (!hasDocket) {
                setStage(u, BuStage::WaitDischarge);
                u.Enable_Buttons({B::Load}, true);
            }
        } else if (s == 5) {
            setStage(u, BuStage::Weighing);
        } else if (s == 900) {
            stop(u);
        }
        break;
    case BuStage::Stopped:
        // Any of these statuses shows the controller running again. The status itself is not
        // applied to the load; the next status message is judged from the restored stage.
        if (s >= 0 && s <= 5)
            continueLoad(u);
        break;
    default:
        break; // ready, end of load, batch weighed: the controller's status changes nothing
    }
}

void statusMessage(BatchUnit& u, const QString& body) {
    // All four fields are read before anything changes, so a malformed status message leaves the
    // unit as it was.
    const int s = int(field(body, 5, 4));
    const int e = int(field(body, 9, 4));
    const int channel = int(field(body, 15, 2));
    const int logical = int(field(body, 17, 2));
    Write_Log(QStringLiteral("Rcvd Status Msg:") + statusText(u), kBatch);
    // Each status message winds up a running watchdog again; one that is switched off stays off.
    if (u.Wdog_Timer >= 1)
        u.Wdog_Timer = 5;
    if (e >= 1 && e != u.Controller_error_code)
        controllerError(u, e, logical);
    int silo = 0;
    if (u.Shd_Temp_No > 0 && channel > 0 && logical > 0)
        if (const TSilo_Obj* line = siloLine(u, u.get_silo_Inx(0, channel, logical)))
            silo = line->silo_Num;
    // Codes above 900 set the stage directly, past the stage table, and leave PhYsical_status as
    // it is. Code 900 itself is not among them and is handled by stageStep.
    if (s > 900) {
        if (s == 2000)
            setStage(u, BuStage::Stopped);
        else if (s == 2001)
            setStage(u, BuStage::Aborted);
    } else if (u.Shd_Temp_No <= 0) {
        // With no current request there is no load to move: 0 resets the unit to idle, 5 shows it
        // as weighing, and anything else becomes an alarm numbered from 10000, so status 3 gives
        // 10003.
        if (s == 0) {
            u.Show_Idle_Text(
                formatDateTime(formats().shortDateFormat + QLatin1Char(' ') + formats().longTimeFormat,
                               Now()) +
                QStringLiteral(": unit #") + QString::number(u.Bu_Num) + QLatin1Char(' ') + word("Idle"));
            u.bu_Status = 0;
        } else if (s == 5) {
            setStage(u, BuStage::Weighing);
        } else {
            Write_alarm_Msg(u, silo, 10000 + s);
        }
        u.PhYsical_status = u.bu_Status;
    } else {
        // The stage is taken before stageStep can change it. Coming from the stopped stage,
        // PhYsical_status is not copied, which keeps the 0 that continueLoad has just set.
        const int before = stage(u);
        stageStep(u, s);
        if ((before >= 1 && before <= 4) || before == BuStage::Alarm || before == BuStage::Aborted)
            u.PhYsical_status = u.bu_Status;
    }
    u.Refresh_Lbl_Status();
    Write_Log(QStringLiteral("Status After Status Msg:Status_code=") + QString::number(s) +
                  QStringLiteral("Error_code_lcl=") + QString::number(e) + QLatin1Char(',') + statusText(u),
              kBatch);
}

// --- "Q", "Z", "H", "F"

void quantityMessage(BatchUnit& u, const QString& body) {
    Write_Log(QStringLiteral("Rcvd Status Msg:BU_Status=") + QString::number(u.bu_Status) +
                  QStringLiteral(",SHD_TEMP_NO=") + QString::number(u.Shd_Temp_No) + QStringLiteral(",MSG=") +
                  body,
              kBatch);
    if (u.Shd_Temp_No <= 0 || u.bu_Status == 0)
        return;
    const int silo = int(field(body, 3, 2));
    const int channel = int(field(body, 5, 2));
    const int logical = int(field(body, 7, 2));
    const qint64 target = field(body, 11, 8);
    const qint64 actual = field(body, 19, 8);
    const int moisture = int(field(body, 27, 4));
    TSilo_Obj* s = siloLine(u, u.get_silo_Inx(silo, channel, logical));
    if (!s) {
        Write_alarm_Msg(u, silo, 9901);
        return;
    }
    // A stage digit of 0 gets here only with a batch number, such as status 20, because status 0
    // has already returned. Those quantities go to Write_Qnt instead of the silo line.
    if (stage(u) > 0) {
        const int b = u.bu_Status / 10;
        // The message counts in thousandths: 00012500 is 12.5 before the factor. The new values
        // replace the old ones rather than add to them, so the same message received twice does no
        // harm.
        s->Qnt_Target = double(target) / 1000 * factor(*s);
        s->Qnt_Actual = double(actual) / 1000 * factor(*s);
        if (b >= 1 && b <= kMaxBatches) {
            s->s_Batch_Target[size_t(b)] = s->Qnt_Target;
            s->s_Batch_qnt[size_t(b)] = s->Qnt_Actual;
            s->s_Batch_Moisture[size_t(b)] = moisture;
        }
    } else {
        u.Write_Qnt(s->silo_Num, int(Trunc_Exact(double(target) * factor(*s))),
                    int(Trunc_Exact(double(actual) * factor(*s))));
    }
}

void drawnMessage(BatchUnit& u, const QString& body) {
    const int id = int(field(body, 1, 2));
    const int silo = int(field(body, 3, 2));
    const int channel = int(field(body, 5, 2));
    const int logical = int(field(body, 7, 2));
    const qint64 raw = field(body, 11, 8);
    TSilo_Obj* s = siloLine(u, u.get_silo_Inx(silo, channel, logical));
    if (!s) {
        Write_alarm_Msg(u, silo, 9902);
        return;
    }
    const double qnt = double(raw) / 1000 * factor(*s);
    // The same message again soon after: the controller missed our acknowledgement and resent it.
    const DateTime now = Now();
    // The second test refuses a stored time later than now, as after the clock was set back; such
    // a message is posted as new.
    const bool repeat = body == u.Ip.Last_drawn_msg &&
                        now.toQDateTime() >= u.Ip.Last_drawn_time.toQDateTime() &&
                        u.Ip.Last_drawn_time.toQDateTime().secsTo(now.toQDateTime()) <= kDrawnRepeatSecs;
    if (repeat) {
        Write_Log(QStringLiteral("Drawn material already posted, acknowledged again: ") + body, kIpLog);
    } else if (qnt != 0) {
        const double day = std::floor(now.days());
        // Tenths of a second since midnight, counted on the clock rather than on the day fraction,
        // whose binary form may fall just short of a whole tenth.
        const int line = now.toQDateTime().time().msecsSinceStartOfDay() / 100;
        // Stock is kept in its own unit: 2.5 on the silo line with Stock_Mult 1 and Stock_div 1000
        // is posted as 0.0025.
        const double stock = qnt * double(s->Stock_Mult) / double(s->Stock_div);
        try {
            Insert_Drawn_Stock_Line(u.Bu_Plant, int(day), line, s->Phis_silo_num, s->Raw_MAt, now, stock);
            // Remembered only once the line is stored. Had it been set before, a message whose
            // insert failed would be taken for a repeat when it came again and would never be
            // posted.
            u.Ip.Last_drawn_msg = body;
            u.Ip.Last_drawn_time = now;
        } catch (const DbError& e) {
            // A database that did not answer leaves the report unacknowledged, to be posted once it
            // answers; a line refused must not stop the messages behind it.
            if (e.notAnswered())
                throw;
            Write_Log(QStringLiteral("Drawn material not saved: ") + e.text(), kIpLog);
        }
    }
    // The acknowledgement follows the insert, so the controller is not told of a drawing that
    // still waits for the database. Repeats, zero quantities and refused lines are acknowledged
    // too, which ends their resending.
    Send_msg_to_controller(u, QStringLiteral("Z"), {{id, 2}, {silo, 2}, {channel, 2}, {logical, 2}});
}

void taresMessage(BatchUnit& u, const QString& body) {
    if (u.Shd_Temp_No <= 0 || stage(u) <= 0)
        return;
    const int c = int(field(body, 3, 2));
    const qint64 start = field(body, 7, 8), end = field(body, 15, 8), actual = field(body, 23, 8);
    const int b = u.bu_Status / 10;
    // Both the channel and the batch index arrays counted from 1, so a status below 10, with batch
    // 0, stores nothing.
    if (c < 1 || c > kMaxChannels || !u.Channels[size_t(c)] || b < 1 || b > kMaxBatches)
        return;
    TBu_Channel& ch = *u.Channels[size_t(c)];
    // Under the default rounding mode 12500 gives 12 and 13500 gives 14.
    const auto kg = [](qint64 v) { return int(std::nearbyint(double(v) / 1000)); }; // halves to even
    ch.Channel_Tare_start[size_t(b)] = kg(start);
    ch.Channel_Tare_end[size_t(b)] = kg(end);
    ch.Channel_Actual_qnt[size_t(b)] = kg(actual);
}

void flowMessage(BatchUnit& u, const QString& body) {
    if (stage(u) <= 0)
        return;
    const int silo = int(field(body, 3, 2));
    const int channel = int(field(body, 5, 2));
    const int logical = int(field(body, 7, 2));
    const qint64 flow = field(body, 11, 8);
    const int moisture = int(field(body, 20, 4));
    // Silo 0 stands for no single silo: only the channel's progress changes and the silo lines
    // stay as they are.
    if (silo == 0) {
        // The whole channel: scaled by the factor of its first silo line with a quantity.
        for (int c = 1; c <= u.No_Of_Channels && c <= kMaxChannels; ++c) {
            TBu_Channel* ch = u.Channels[size_t(c)].get();
            if (!ch || ch->Channel_Number != channel)
                continue;
            // The factor stays 1 when no requested silo line belongs to the channel. With factor
            // 0.5 a flow of 00250000 shows as 125.
            double f = 1;
            for (int i = 1; i <= u.No_Of_Silos; ++i)
                if (const TSilo_Obj* s = siloLine(u, i); s && s->S_Channel_num == channel && s->Qnt_Req > 0) {
                    f = factor(*s);
                    break;
                }
            ch->Progress = int(Trunc_Exact(double(flow) / 1000 * f));
            u.Show_Channel_Flow(c);
        }
        return;
    }
    TSilo_Obj* s = siloLine(u, u.get_silo_Inx(silo, channel, logical));
    if (!s)
        return;
    s->Qnt_on_fly = double(flow) / 1000 * factor(*s);
    // The flow comes on top of what the last quantity message stored. With 40 stored, 10 flowing
    // and 80 requested the line shows 50, a difference of -30 and a gauge of 62, the fraction of
    // 62.5 being cut.
    const double a = s->Qnt_Actual + s->Qnt_on_fly;
    s->Actual_Text = qntText(a);
    if (s->Humidity_check) {
        // The raw hundredths are kept in the field and only the text is scaled: 0525 is stored as
        // 525 and shown as 5.25.
        s->Humidity_percent = moisture;
        s->Moisture_Text = Unit_Num_Text(moisture / 100.0);
    }
    // A line with nothing requested gets a full gauge, which also keeps the division below from a
    // zero request. A total whose whole part is 0 leaves the gauge as it was.
    if (s->Qnt_Req > 0) {
        s->Diff_Text = qntText(a - s->Qnt_Req);
        if (a > s->Qnt_Req)
            s->Gauge = kGaugeMax;
        else if (Trunc_Exact(a) > 0)
            s->Gauge = int(Trunc_Exact(a / s->Qnt_Req * 100));
    } else {
        s->Gauge = kGaugeMax;
    }
    u.Show_Silo_Lines();
}

// --- "X"

// True when the controller was told of the replacement; only then does the rest of the request move.
bool changeSilo(BatchUnit& u, int i, int j, int channel, int silo) {
    // The caller has already checked that both lines exist, so the pointers are used without a
    // test.
    TSilo_Obj& from = *siloLine(u, i);
    TSilo_Obj& to = *siloLine(u, j);
    if (!Send_msg_to_controller(u, QStringLiteral("X"),
                                {{u.Internal_id, 2}, {channel, 2}, {silo, 2}, {to.silo_Num, 2}}))
        return false;
    const int b = u.bu_Status / 10;
    // The new silo takes what is still open: 500 requested, 200 stored and 50 flowing leave 250.
    // This has to come before the old line's request and flow are overwritten below.
    to.Qnt_Req = from.Qnt_Req - from.Qnt_Actual - from.Qnt_on_fly;
    if (b >= 1 && b <= kMaxBatches) {
        const size_t k = size_t(b);
        // The batch figures split the same way: of 300 requested with 200 weighed, the new line
        // gets 100 and the old one is closed at 200. The new line's values are computed first, as
        // they need the old ones.
        to.S_Batch_req[k] = from.S_Batch_req[k] - from.s_Batch_qnt[k];
        to.s_Batch_Target[k] = from.s_Batch_Target[k] - from.s_Batch_qnt[k];
        from.S_Batch_req[k] = from.s_Batch_qnt[k];
        from.s_Batch_Target[k] = from.s_Batch_qnt[k];
    }
    from.Qnt_Req = from.Qnt_Actual;
    from.S_silo_active = false;
    to.S_silo_active = true;
    from.Gauge = kGaugeMax;
    from.Diff_Text = QStringLiteral("0");
    from.Actual_Text = from.Req_Text = Unit_Num_Text(double(Trunc_Exact(from.Qnt_Req)));
    from.Qnt_on_fly = 0;
    to.Gauge = 0;
    to.Qnt_on_fly = 0;
    to.Diff_Text = to.Actual_Text = QStringLiteral("0");
    to.Req_Text = Unit_Num_Text(double(Trunc_Exact(to.Qnt_Req)));
    u.Show_Silo_Lines();
    return true;
}

void flowProblem(BatchUnit& u, const QString& body) {
    if (u.Shd_Temp_No <= 0)
        return;
    const int silo = int(field(body, 5, 2));
    const int channel = int(field(body, 7, 2));
    const int logical = int(field(body, 9, 2));
    const int i = u.get_silo_Inx(silo, channel, logical);
    const TSilo_Obj* problem = siloLine(u, i);
    if (!problem)
        return;
    QStringList options{QStringLiteral("0 .") + word("Continue")};
    // The leading 0 stands for "Continue", so a choice has the same index in both lists: option 2
    // is the second replacement silo and lines.at(2) is its line number.
    QList<int> lines{0};
    for (int k = 1; k <= u.No_Of_Silos; ++k)
        if (const TSilo_Obj* s = siloLine(u, k);
            s && s->Raw_MAt == problem->Raw_MAt && s->silo_Num != problem->silo_Num) {
            options << QString::number(lines.size()) + QStringLiteral(". ") + s->silo_desc;
            lines << k;
        }
    // Set before the dialog is shown, so the timer loop stops after this message and the later
    // ones stay in the buffer. Setting it afterwards could undo the reset of an answer that came
    // at once.
    u.Waiting_For_Operator = true;
    BatchUnit* unit = &u;
    u.Show_Change_Silo(problem->silo_desc, options,
                       [unit, i, lines, channel, silo](bool confirmed, int option) {
                           // Cleared before any return, so each way out of the dialog lets the
                           // buffer run again.
                           unit->Waiting_For_Operator = false;
                           if (!confirmed)
                               return;
                           // The silo lines are looked up again because they may have changed
                           // while the dialog was open. Choosing "Continue", a line that is gone
                           // or a failed "X" message all end in the "N" answer; closing without
                           // confirming sends neither.
                           const bool replaced = option >= 1 && option < lines.size() && siloLine(*unit, i) &&
                                                 siloLine(*unit, lines.at(option)) &&
                                                 changeSilo(*unit, i, lines.at(option), channel, silo);
                           if (!replaced)
                               Send_msg_to_controller(*unit, QStringLiteral("N"), {{unit->Internal_id, 2}});
                       });
}

} // namespace

IpLine Split_IP_Line(const QString& line) {
    // "host:3000>S0112" gives address "host", port 3000, letter "S" and body "0112". A port that
    // is not a number becomes 0, and without ">" the letter and body keep their defaults.
    IpLine l;
    const int colon = int(line.indexOf(QLatin1Char(':')));
    const int gt = int(line.indexOf(QLatin1Char('>'), colon + 1));
    l.address = line.left(std::max(colon, 0));
    bool ok = false;
    l.port = line.mid(colon + 1, gt - colon - 1).toInt(&ok);
    if (!ok)
        l.port = 0;
    if (gt >= 0 && gt + 1 < line.size()) {
        l.letter = line.at(gt + 1);
        l.body = line.mid(gt + 2);
    }
    return l;
}

void TimerBUTimer_01(BatchUnit& u, QObject*) {
    // The operator flag is tested before each line, because the line just handled may have opened
    // the dialog.
    while (!u.Ip.Rcv_Buffer.isEmpty() && !u.Waiting_For_Operator) {
        const QString line = u.Ip.Rcv_Buffer.takeFirst();
        Write_Log(QStringLiteral("Rcvd IP Msg >> ") + line, kIpLog);
        const IpLine msg = Split_IP_Line(line);
        // Both statuses are noted before the handler runs, to be put back if the database does not
        // answer.
        const int statusBefore = u.bu_Status;
        const int physicalBefore = u.PhYsical_status;
        try {
            // The value is not used: the call only refuses a line whose body does not begin with
            // two digits. In virtual production this is the only check, and the line then changes
            // nothing in the load.
            field(msg.body, 1, 2); // the unit identifier
            if (!u.Bu_Virtual_production) {
                Write_Log(QStringLiteral("Rcvd Msg:") + statusText(u), kIpLog);
                switch (msg.letter.unicode()) {
                case 'S':
                    statusMessage(u, msg.body);
                    break;
                case 'Q':
                    quantityMessage(u, msg.body);
                    break;
                case 'Z':
                    drawnMessage(u, msg.body);
                    break;
                case 'H':
                    taresMessage(u, msg.body);
                    break;
                case 'F':
                    flowMessage(u, msg.body);
                    break;
                case 'X':
                    flowProblem(u, msg.body);
                    break;
                default:
                    break;
                }
            }
        } catch (const BadField& e) {
            Write_Log(QStringLiteral("Rcvd IP Msg refused (") + QString::fromUtf8(e.what()) +
                          QStringLiteral("): ") + line,
                      kIpLog);
            // The refused line has already left the buffer and is not read again; the lines behind
            // it wait for the next tick.
            return;
        } catch (const DbError& e) {
            if (e.notAnswered()) {
                // Nothing tells the controller to send a report again: the line goes back to the head of
                // the buffer and is handled at the next tick from the stage it found, whose steps find
                // stored what was stored.
                u.bu_Status = statusBefore;
                u.PhYsical_status = physicalBefore;
                u.Ip.Rcv_Buffer.prepend(line);
                Write_Log(QStringLiteral("Rcvd IP Msg kept until the database answers: ") + line, kIpLog);
            }
            // Other database errors are passed on as well, but their line is not put back, so it
            // cannot block the buffer by failing at every tick.
            throw;
        }
        u.last_rcvd_msg_for_display = line + QLatin1Char(':') + u.error_desc;
    }
}

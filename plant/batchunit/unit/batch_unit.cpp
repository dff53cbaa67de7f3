/*
 * Keeps the working state of one batch unit: its weighing channels, the silo lines of the current
 * load with their quantities per batch, and the load's progress as last kept in the database.
 * Start_Build and Build_Channels come first, because lines are placed in channel boxes;
 * Load_Silo_State then builds the lines from the silo table and the card in Ticket, and
 * Restore_Load_Progress can put kept weighings back on them. Channels, lines and batches count
 * from 1. bu_Status holds the batch in its tens and the stage in its last digit.
 */
#include "plant/batchunit/unit/batch_unit.h"

#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/dispatch/silo_stock.h"
#include "core/dockets/production_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "links/controller_link.h"
#include "links/tiris_reader.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "orders/requests/load_request.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/unit/unit_common.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace unit_common;

namespace {

// The one silo-table query of the unit; rows of one weighing channel follow one another.
const char* const kSiloTableSql =
    "select * from XQ_BU_SILOS, XQ_PHIS_SILOS, XQ_RAW_MAT where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
    "and BUS_RAW_MAT_PERCENT >= 0 and BUS_PLANT = PHS_PLANT and BUS_PHISICAL_SILO_NUM = PHS_NUM "
    "and PHS_RAW_MAT_CODE = RM_CODE and BUS_WGH_CHN_NUM > 0 "
    "order by BUS_WGH_CHN_NUM, BUS_WGH_ORDER, PHS_RAW_MAT_CODE, BUS_NUM";

} // namespace

QString Unit_Num_Text(double value) {
    return QString::number(value, 'g', 15);
}

namespace {

// The 1-based place of the weighing channel among the unit's channels; the last place for a channel the
// unit does not show.
int channelPlace(const BatchUnit& u, int channelNum) {
    for (int c = 1; c <= u.No_Of_Channels; ++c)
        if (u.Channels[size_t(c)] && u.Channels[size_t(c)]->Channel_Number == channelNum)
            return c;
    // Channels beyond kMaxChannels have no box of their own, so their silos end up in the last
    // one. With no channels at all this is 0, which is no valid place; Build_Silo_Lines returns
    // before it could get here.
    return u.No_Of_Channels;
}

// The line's settings, stock factors, request and texts from its row of the silo table; a line with a
// requested quantity takes the next weighing order of its channel (withQuantity counts them).
void fillSiloLine(TSilo_Obj& s, TQZRZQQuery& q, double prod, int& withQuantity) {
    s.Phis_silo_num = intField(q, "BUS_PHISICAL_SILO_NUM");
    s.S_Bu_Logical_Num = intField(q, "BUS_LOGICAL_NUM");
    s.D_method = std::max(1, intField(q, "BUS_WGH_ORDER"));
    s.S_Mult = q.FieldByName(QStringLiteral("BUS_PROD_MULT")).AsInteger();
    s.S_Div = q.FieldByName(QStringLiteral("BUS_PROD_DIV")).AsInteger();
    // Both factors are used as divisors or multipliers of reported quantities, so a zero from the
    // table becomes 1, which leaves the quantity unchanged.
    if (s.S_Mult == 0)
        s.S_Mult = 1;
    if (s.S_Div == 0)
        s.S_Div = 1;
    s.Stock_Mult = Delphi_Round(realField(q, "RM_USAGE_FACTOR_M"));
    s.Stock_div = Delphi_Round(realField(q, "RM_USAGE_FACTOR_D"));
    // The material's own usage factors win; if either is zero the pair is taken from the ratio of
    // the usage unit to the stock unit, and whatever is still zero after that becomes 1.
    if (s.Stock_Mult == 0 || s.Stock_div == 0)
        Get_Unit_Ratio(intField(q, "RM_USAGE_UNIT"), intField(q, "RM_STOCK_UNIT"), s.Stock_Mult, s.Stock_div);
    if (s.Stock_Mult == 0)
        s.Stock_Mult = 1;
    if (s.Stock_div == 0)
        s.Stock_div = 1;
    s.Percent = intField(q, "BUS_RAW_MAT_PERCENT");
    s.Qnt_Req = realField(q, "BUS_REQ_QNT");
    // Written as a negation so that a NaN also counts as no request. Requests of 500, 0 and 300 on
    // one channel get the weighing orders 1, 0 and 2: a line without a quantity keeps its place on
    // the screen but takes no order.
    if (!(s.Qnt_Req > 0)) {
        s.W_order = 0;
        s.Qnt_Req = 0;
        s.S_Batch_req[1] = 0;
        s.S_silo_active = false;
    } else {
        s.W_order = ++withQuantity;
        // The whole request starts out on batch 1; the edits of the request fields spread it over
        // later batches.
        s.S_Batch_req[1] = s.Qnt_Req;
        s.S_silo_active = true;
    }
    s.Qnt_Base_req = realField(q, "BUS_REQ_QNT");
    s.Humidity_check = textField(q, "BUS_HUMIDITY_CHECK").toUpper() == QLatin1String("T");
    s.Humidity_percent = int(Delphi_Round(realField(q, "BUS_HUMIDITY_PERCENT")));
    const QString material = textField(q, "RM_DESCRIPTION");
    const QString siloName = textField(q, "BUS_DESCRIPTION");
    s.silo_desc = material + QLatin1Char(' ') + word("in silo") + QLatin1Char(' ') + siloName +
                  QLatin1Char('(') + QString::number(s.silo_Num) + QLatin1Char(')');
    s.Caption = material;
    s.Desc_Text = material + QStringLiteral(" (") + siloName + QLatin1Char(')');
    if (prod > 0)
        s.Req_Unit_Text = Unit_Num_Text(Round_By_Size(s.Qnt_Base_req / prod));
    s.Req_Text = Unit_Num_Text(Round_By_Size(s.Qnt_Req)).left(6);
    // A line with nothing to weigh shows a full gauge, as if it were finished.
    s.Gauge = s.Qnt_Req == 0 ? kGaugeMax : 0;
    // Humidity_percent holds hundredths of a percent, so 250 is shown as 2.5; edt_moisture_onexit
    // converts the other way.
    s.Moisture_Text = Unit_Num_Text(s.Humidity_percent / 100.0);
}

} // namespace

// Types 1 and 3 tick every 100 ms and type 2 every 200 ms, running from the start, while type 10
// waits for a load. Lacks uses hasHandler to decide whether missing link settings are worth
// reporting, so a new link type needs its case here.
LinkTimerSetup Link_Timer_Setup(int linkType) {
    switch (linkType) {
    case 1:
        return {100, true, true};
    case 2:
        return {200, true, true};
    case 3:
        return {100, true, true};
    case 10:
        return {1500, false, true}; // the hand-off of a load starts it
    default:
        return {}; // created and left off; no link
    }
}

// --- silo line

double TSilo_Obj::prodQnt() const {
    return S_Batch_unit_owner && S_Batch_unit_owner->Ticket ? S_Batch_unit_owner->Ticket->Prod_qnt : 0;
}

void TSilo_Obj::setGaugeByRequest(int whenNoRequest) {
    Gauge = Qnt_Req > 0 ? truncInt(Qnt_Actual / Qnt_Req * 100) : whenNoRequest;
}

// Takes the old actual out of the running total before adding the new one: with a total of 500 and
// an actual of 100, typing 120 gives 520. Text that is not a number counts as 0.
void TSilo_Obj::edt_actual_onexit(const QString& typed) {
    Qnt_Total -= Qnt_Actual;
    Qnt_Actual = Str_To_Float_Def(typed, 0);
    Qnt_Total += Qnt_Actual;
    const int status = S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status : 0;
    Show_Debug_Msg_Level(0, QStringLiteral("bu stat") + QString::number(status));
    // Above 9 the tens hold a batch, so there is one to store the quantity under. It goes to the
    // batch started last, and the range check keeps the index inside the array.
    if (status > 9) {
        const int batch = S_Batch_unit_owner->last_batch_started;
        if (batch >= 1 && batch <= kMaxBatches)
            s_Batch_qnt[size_t(batch)] = Qnt_Actual;
    }
    Total_Text = Unit_Num_Text(Qnt_Total);
    const double diff = Qnt_Actual - Qnt_Req;
    // Differences under 100 are shown to two decimals, larger ones cut to whole units: 12.345
    // keeps its fraction, while 250.7 is shown as 250.
    Diff_Text = std::fabs(diff) < 100 ? Unit_Num_Text(Round_By(QStringLiteral("R"), diff, 0.01))
                                      : Unit_Num_Text(double(Trunc_Exact(diff)));
    setGaugeByRequest(kGaugeMax);
}

// A changed request applies to the batch after the current one, since the current one may already
// be weighing: status 0 gives batch 1, status 12 gives batch 2. Past kMaxBatches only the line's
// own request changes. Without a production quantity the per-unit text shows the request itself.
void TSilo_Obj::edt_qnt_req_onexit(const QString& typed) {
    Qnt_Req = Str_To_Float_Def(typed, 0);
    const int batch = (S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status / 10 : 0) + 1;
    if (batch >= 1 && batch <= kMaxBatches)
        S_Batch_req[size_t(batch)] = Qnt_Req;
    const double prod = prodQnt();
    Req_Unit_Text = Unit_Num_Text(Round_By_Size(prod > 0 ? Qnt_Req / prod : Qnt_Req));
    setGaugeByRequest(0);
}

void TSilo_Obj::edt_req_unit_onexit(const QString& typed) {
    // The edit keeps what was typed: the next batches take their quantities from it.
    Req_Unit_Text = typed;
    // The counterpart of edt_qnt_req_onexit: the quantity follows from the rate, so 300 per unit
    // with a production quantity of 2 requests 600. With no production quantity the typed number
    // is taken as the quantity.
    const double perUnit = Str_To_Float_Def(typed, 0);
    const double prod = prodQnt();
    Qnt_Req = Round_By_Size(prod > 0 ? perUnit * prod : perUnit);
    const int batch = (S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status / 10 : 0) + 1;
    if (batch >= 1 && batch <= kMaxBatches)
        S_Batch_req[size_t(batch)] = Qnt_Req;
    Req_Text = Unit_Num_Text(Qnt_Req);
    setGaugeByRequest(0);
}

// Stores the moisture under the batch started last once a batch is under way, and keeps it on the
// line in hundredths either way: 2.5 becomes 250. The UDP link calls this too, right after
// Show_Weighed, with the text that Show_Weighed has set.
void TSilo_Obj::edt_moisture_onexit(const QString& typed) {
    const double moisture = Str_To_Float_Def(typed, 0);
    if (S_Batch_unit_owner && S_Batch_unit_owner->bu_Status > 9) {
        const int batch = S_Batch_unit_owner->last_batch_started;
        if (batch >= 1 && batch <= kMaxBatches)
            s_Batch_Moisture[size_t(batch)] = moisture;
    }
    Humidity_percent = truncInt(moisture * 100);
}

// Recomputes the actual from the stored batch quantities instead of adding to it, so a report
// received twice does not count twice. Batches up to last_batch_started_manualy are left out: with
// 2 of those and 4 as the last batch, only 3 and 4 are summed. An empty range gives 0.
void TSilo_Obj::Show_Weighed(double moisture) {
    const int manual = S_Batch_unit_owner ? S_Batch_unit_owner->last_batch_started_manualy : 0;
    const int last = S_Batch_unit_owner ? S_Batch_unit_owner->last_batch_started : 0;
    Qnt_Actual = 0;
    for (int b = std::max(1, manual + 1); b <= std::min(kMaxBatches, last); ++b)
        Qnt_Actual += s_Batch_qnt[size_t(b)];
    Actual_Text = Unit_Num_Text(Qnt_Actual);
    Moisture_Text = Unit_Num_Text(moisture);
    const double diff = Qnt_Actual - Qnt_Req;
    Diff_Text = std::fabs(diff) < 100 ? Unit_Num_Text(Round_By(QStringLiteral("R"), diff, 0.01))
                                      : Unit_Num_Text(double(Trunc_Exact(diff)));
    Gauge = Qnt_Req > 0 ? truncInt(Qnt_Actual / Qnt_Req * 100) : kGaugeMax;
}

// --- unit

BatchUnit::BatchUnit() = default;
// The unit owns its UDP client and deletes it here; a unit without one deletes null, which does
// nothing.
BatchUnit::~BatchUnit() {
    delete Udp.BU_ZQ_Udp_Client.data();
}

void BatchUnit::Start_Build(TQZRZQQuery& q) {
    bu_Status = 0;
    PhYsical_status = 0;
    Files.File_status = 0;
    error_code = 0;
    Shd_Temp_Disp = 0;
    Shd_Temp_No = 0;
    // No status code has been seen yet. The UL timer acts only on a code that differs from this
    // one, so even a first code of 0 is handled and sets the error state.
    Controller_error_code = -1;
    in_timer_operation = false;
    BU_desc = q.FieldByName(QStringLiteral("BTU_DESCRIPTION")).AsString();
    // The controller link announces the plant by its name.
    Get_Branch_Name(Bu_Plant, BU_plant_desc);
    Ticket = std::make_unique<BatchCard>();
    Ticket->SilentMode = SilentMode;
    last_batch_started = 0;
    last_batch_started_manualy = 0;
    Channel_tbl = int(q.FieldByName(QStringLiteral("BTU_CHANNEL_TBL")).AsInteger());
    if (Channel_tbl == 0)
        Channel_tbl = kDefaultChannelTable;
    // With 0 here the link timers look nothing up and show the controller's code as a bare number
    // in parentheses.
    Error_tbl = int(q.FieldByName(QStringLiteral("BTU_ERROR_TBL")).AsInteger());
}

// Counts over the unit's own plant and number, whatever arguments are passed. A negative
// percentage or a missing weighing channel takes a silo out of the count, by the same conditions
// as the query of the silo lines.
int BatchUnit::Count_Silos_In_Bu(int, int) const {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_BU_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_RAW_MAT_PERCENT >= 0 and BUS_WGH_CHN_NUM > 0"),
        {{"P", Bu_Plant}, {"U", Bu_Num}});
    return int(q->Fields(0).AsInteger());
}

// Gives a sensible answer only after Count_Silos_In_Bu has returned 0: the same query without the
// channel condition then tells silos that lack a channel from no silos at all.
QString BatchUnit::No_Silos_Reason() const {
    // The unit's silos count only on a weighing channel; a new silo is on none until one is set.
    auto q = Open_Sql(QStringLiteral("select count(*) from XQ_BU_SILOS where BUS_PLANT = :P and "
                                     "BUS_BU_NUMBER = :U and BUS_RAW_MAT_PERCENT >= 0"),
                      {{"P", Bu_Plant}, {"U", Bu_Num}});
    return q->Fields(0).AsInteger() > 0
               ? QStringLiteral(
                     "its silos are on no weighing channel (Weighing channel, BUS_WGH_CHN_NUM, is 0)")
               : QStringLiteral("it has no silos (BATCH_UNIT_SILOS of the unit in the System Tree)");
}

// Call it after Build_Channels, which sets No_Of_Channels. Zero channels can mean that no silos
// were counted or that the channel table is empty, so the silos are counted again to name the
// right cause.
QStringList BatchUnit::Lacks() const {
    QStringList lines;
    if (Link_Timer_Setup(Bu_Type).hasHandler && !Link_Settings_Found)
        lines << QStringLiteral(
                     "Batch unit %1 is not served: it has no link settings (its Data in the System "
                     "Tree: %2)")
                     .arg(Bu_Num)
                     .arg(Bu_Type == 10 ? QStringLiteral("File exchange")
                                        : QStringLiteral("Controller link"));
    if (No_Of_Channels == 0)
        lines << QStringLiteral("Batch unit %1 shows no silo lines: ").arg(Bu_Num) +
                     (Count_Silos_In_Bu(Bu_Plant, Bu_Num) == 0
                          ? No_Silos_Reason()
                          : QStringLiteral(
                                "its weighing channels (value table %1) have no lines (File > Tables)")
                                .arg(Channel_tbl));
    return lines;
}

int BatchUnit::Count_Silos_In_channel(int Channel_No) const {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_BU_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_WGH_CHN_NUM = :C and BUS_RAW_MAT_PERCENT >= 0"),
        {{"P", Bu_Plant}, {"U", Bu_Num}, {"C", Channel_No}});
    return int(q->Fields(0).AsInteger());
}

// Prepares the channel boxes from the unit's channel table and returns false when there are no
// silos or no table lines. The silo count has to come first because the line height is divided by
// it. Old silo lines go together with the old channels, since each line refers to its channel by
// place.
bool BatchUnit::Build_Channels(int tabHeight) {
    No_Of_Silos = Count_Silos_In_Bu(Bu_Plant, Bu_Num);
    if (No_Of_Silos == 0) {
        Show_Msg(word("No Silos Defined for this Bathc Unit") + QStringLiteral(" %1: ").arg(Bu_Num) +
                 No_Silos_Reason());
        return false;
    }
    for (auto& s : Silos)
        s.reset();
    for (auto& c : Channels)
        c.reset();
    No_Of_Channels = 0;
    auto q =
        Open_Sql(QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T and LINEID > 0 "
                                "order by LINEID"),
                 {{"T", Channel_tbl}});
    if (q->IsEmpty())
        return false;
    const int rows = q->RecordCount();
    if (rows > kMaxChannels) {
        QStringList extra;
        int i = 0;
        for (q->First(); !q->Eof(); q->Next())
            if (++i > kMaxChannels)
                extra << q->Fields(0).AsString();
        Write_Log(QStringLiteral("Unit %1 shows only %2 weighing channels; not shown: %3")
                      .arg(Bu_Num)
                      .arg(kMaxChannels)
                      .arg(extra.join(QStringLiteral(", "))),
                  QStringLiteral("BATCH"));
    }
    No_Of_Channels = std::min(rows, kMaxChannels);
    // The space left after margins and 25 per channel is shared among the configured silos: a tab
    // of 800 with 2 channels and 10 silos gives (720 - 60 - 50) / 10 = 61. Relayout_Silo_Lines
    // computes it anew once the load's lines are known.
    Silo_Height = truncInt((tabHeight * 0.9 - 60 - No_Of_Channels * 25) / No_Of_Silos);
    int i = 0;
    for (q->First(); !q->Eof() && i < kMaxChannels; q->Next()) {
        ++i;
        auto c = std::make_unique<TBu_Channel>();
        c->Channel_Number = int(q->Fields(0).AsInteger());
        c->Configured_silos = Count_Silos_In_channel(c->Channel_Number);
        c->C_Bu_Num = Bu_Num;
        c->Caption = QString::number(c->Channel_Number) + QLatin1Char(' ') + q->Fields(1).AsString();
        // Sized for the silos configured on the channel, as no load is known yet: 3 silos at a
        // height of 61 give 203.
        c->Box_Height = Silo_Height * c->Configured_silos + 20;
        c->Chn_Serial = i;
        c->C_Bu_Serial = Bu_Serial;
        Channels[size_t(i)] = std::move(c);
    }
    return true;
}

// Searches by silo number, or by channel and logical number when the silo number is 0. It returns
// the first match, or 0 when there is none; slot 0 is not a line, so callers have to check the
// result before they use it as an index.
int BatchUnit::get_silo_Inx(int silo_num_prm, int channel_num, int logical_silo) const {
    for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i) {
        const TSilo_Obj* s = Silos[size_t(i)].get();
        if (!s)
            continue;
        if (silo_num_prm != 0 ? s->silo_Num == silo_num_prm
                              : s->S_Channel_num == channel_num && s->S_Bu_Logical_Num == logical_silo)
            return i;
    }
    return 0;
}

QString BatchUnit::Item_Desc_Text() const {
    return Ticket ? Ticket->item_desc : QString();
}

QString BatchUnit::Driver_Truck_Text() const {
    // A load without a truck and a driver shows none, rather than "/0/".
    if (!Ticket || (Ticket->Truck_No.trimmed().isEmpty() && Ticket->Driver_name.trimmed().isEmpty()))
        return {};
    return Ticket->Truck_No + QLatin1Char('/') + QString::number(Ticket->Truck_id) + QLatin1Char('/') +
           Ticket->Driver_name;
}

QString BatchUnit::Qnt_Text() const {
    if (!Ticket)
        return {};
    QString text = word("Qty") + QLatin1Char(' ') + Unit_Num_Text(Ticket->Prod_qnt);
    if (Ticket->Returned_Shd_Qnt > 0)
        text +=
            QLatin1Char(',') + word("Returned") + QLatin1Char(' ') + Unit_Num_Text(Ticket->Returned_Shd_Qnt);
    return text;
}

// Makes one line for each silo whose material the card in Ticket uses, and returns false when
// there are no channels or the silo table gives no rows. True can still mean zero lines, for
// instance without a card. Slots past the new No_Of_Silos are not emptied here, so loops over the
// lines must stop at that count.
bool BatchUnit::Build_Silo_Lines() {
    Write_Log(QStringLiteral("Build Silo List: Load#") + QString::number(Shd_Temp_No),
              QStringLiteral("BATCH"));
    for (int c = 1; c <= No_Of_Channels; ++c)
        if (Channels[size_t(c)])
            Channels[size_t(c)]->Num_of_silos_on_chn = 0;
    Batch_id.fill(0);
    // From here No_Of_Silos counts the lines of the load, none when it returns false.
    No_Of_Silos = 0;
    if (No_Of_Channels < 1)
        return false; // no channel box to put a line in
    auto q = Open_Sql(QLatin1String(kSiloTableSql), {{"P", Bu_Plant}, {"U", Bu_Num}});
    if (q->IsEmpty())
        return false;
    Show_Debug_Qry(q.get());
    const double prod = Ticket ? Ticket->Prod_qnt : 0;
    int prevChannel = 0;
    int position = -1;
    int withQuantity = 0;
    QStringList notShown;
    for (q->First(); !q->Eof(); q->Next()) {
        const int rawMat = int(q->FieldByName(QStringLiteral("RM_CODE")).AsInteger());
        const int cardIndex = Ticket ? Ticket->get_index_of_batched_RM(rawMat) : -1;
        if (cardIndex < 0)
            continue; // the load does not use this material
        const int silo = int(q->FieldByName(QStringLiteral("BUS_NUM")).AsInteger());
        // The row is noted for the log instead of ending the loop, so that the log names each silo
        // left out.
        if (No_Of_Silos >= kMaxSiloLines) {
            notShown << QString::number(silo);
            continue;
        }
        const int channelNum = int(q->FieldByName(QStringLiteral("BUS_WGH_CHN_NUM")).AsInteger());
        // Rows come sorted by channel, so a change of channel number starts a new box: the
        // position and the weighing order both begin again. Materials the load does not use were
        // skipped above and leave no gap in the positions.
        if (position < 0 || channelNum != prevChannel) {
            position = 0;
            withQuantity = 0;
        } else {
            ++position;
        }
        prevChannel = channelNum;
        const int channelIndex = channelPlace(*this, channelNum);
        const int i = ++No_Of_Silos;
        auto line = std::make_unique<TSilo_Obj>();
        TSilo_Obj& s = *line;
        s.S_Batch_unit_owner = this;
        s.silo_Num = silo;
        s.Silo_Serial = i;
        s.Silo_chn_serail = position;
        // Build_Channels filled the places 1 to No_Of_Channels, and channelPlace returns one of
        // these, so the box exists.
        Channels[size_t(channelIndex)]->Num_of_silos_on_chn += 1;
        s.Height = Silo_Height;
        // A first layout with a gap of 2 between lines: at a height of 61 the lines start at 20,
        // 83 and 146.
        s.Top = (Silo_Height + 2) * position + 20;
        s.S_BU_Num = Bu_Num;
        s.S_Bu_Serial = Bu_Serial;
        s.S_Channel_num = channelNum;
        s.S_Channel_Serial = channelIndex;
        s.Raw_MAt = rawMat;
        s.Raw_MAt_type = Ticket->line(cardIndex).RM_TYPE; // the first letter of its group's TYPE
        // The silo number must be set before this call, because the line's description includes
        // it.
        fillSiloLine(s, *q, prod, withQuantity);
        Silos[size_t(i)] = std::move(line);
    }
    if (!notShown.isEmpty())
        Write_Log(QStringLiteral("Load#%1 shows only %2 silo lines; not shown: silos %3")
                      .arg(Shd_Temp_No)
                      .arg(kMaxSiloLines)
                      .arg(notShown.join(QStringLiteral(", "))),
                  QStringLiteral("BATCH"));
    return true;
}

// Shares the tab among the lines of the load rather than all configured silos, which makes them
// taller: 800 with 2 channels and 5 lines gives (720 - 60 - 60) / 5 = 120. Each line is then 115
// high, starting at 20, 140 and 260, and a box with 3 lines is 380 high. Without lines it returns
// before the division.
void BatchUnit::Relayout_Silo_Lines(int tabHeight) {
    if (No_Of_Silos < 1)
        return;
    Silo_Height = truncInt((tabHeight * 0.9 - 60 - No_Of_Channels * 30) / No_Of_Silos);
    for (int i = 1; i <= No_Of_Silos; ++i)
        if (TSilo_Obj* s = Silos[size_t(i)].get()) {
            s->Height = Silo_Height - 5;
            s->Top = Silo_Height * s->Silo_chn_serail + 20;
        }
    for (int c = 1; c <= No_Of_Channels; ++c)
        if (TBu_Channel* ch = Channels[size_t(c)].get())
            ch->Box_Height = ch->Num_of_silos_on_chn * Silo_Height + 20;
}

// Runs also when no lines could be built, so the batch counters of the previous load never carry
// over.
void BatchUnit::Finish_Silo_Lines() {
    last_batch_started = 0;
    last_batch_started_manualy = 0;
    Write_Log(QStringLiteral("After Build Silo List: Load#") + QString::number(Shd_Temp_No),
              QStringLiteral("BATCH"));
}

// The layout needs the line count from the build, and the counters are reset last.
// Restore_Load_Progress therefore has to come after this call: it needs the lines and sets the
// counters again.
bool BatchUnit::Load_Silo_State(int tabHeight) {
    const bool result = Build_Silo_Lines();
    if (result)
        Relayout_Silo_Lines(tabHeight);
    Finish_Silo_Lines();
    return result;
}

void BatchUnit::Clear_Silo_State() {
    for (auto& s : Silos)
        s.reset();
    No_Of_Silos = 0;
}

// Recomputes each line's sums from its per-batch arrays. The totals cover all batches, but the
// shown request and actual only those from last_batch_started on: with 500 requested in each of
// three batches and batch 2 started, the total is 1500 and the shown request 1000. With no batch
// started the two agree.
void BatchUnit::Save_Qnt_To_Current_Batch() {
    for (int i = 1; i <= No_Of_Silos; ++i) {
        TSilo_Obj* s = Silos[size_t(i)].get();
        if (!s)
            continue;
        s->Qnt_Total_req = s->Qnt_Total = s->Qnt_Target_total = s->Qnt_Req = s->Qnt_Actual = 0;
        for (int b = 1; b <= kMaxBatches; ++b) {
            s->Qnt_Total_req += s->S_Batch_req[size_t(b)];
            s->Qnt_Total += s->s_Batch_qnt[size_t(b)];
            s->Qnt_Target_total += s->s_Batch_Target[size_t(b)];
            if (b >= last_batch_started) {
                s->Qnt_Req += s->S_Batch_req[size_t(b)];
                s->Qnt_Actual += s->s_Batch_qnt[size_t(b)];
            }
        }
        s->Req_Text = Unit_Num_Text(Round_By_Size(s->Qnt_Req));
        s->Diff_Text = Unit_Num_Text(Round_By_Size(s->Qnt_Actual - s->Qnt_Req));
        s->Actual_Text = Unit_Num_Text(Round_By_Size(s->Qnt_Actual));
        s->Gauge = s->Qnt_Req > 0 ? truncInt(s->Qnt_Actual / s->Qnt_Req * 100) : kGaugeMax;
    }
    Show_Silo_Lines();
}

// Stores a quantity that belongs to no docket, under negative keys made from the clock: 5 March
// 2024 at 14:07:09 gives docket -20240305 and batch -140709. The unit is folded into the silo
// number, so silo 12 of unit 3 becomes 300012. The batch key is exact only to the second. A failed
// insert is logged and the caller goes on.
void BatchUnit::Write_Qnt(int param_silo_num, int Target_qnt, int Actual_qnt) {
    const QDateTime now = Now().toQDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    BatchQntRow row;
    row.plant = Bu_Plant;
    row.docketNumber = -(d.year() * 10000 + d.month() * 100 + d.day());
    row.batchId = -(t.hour() * 10000 + t.minute() * 100 + t.second());
    row.silo = Bu_Num * 100000 + param_silo_num;
    row.target = Target_qnt;
    row.actual = Actual_qnt;
    QString error;
    if (!Run_Tolerated([&] { Insert_Batch_Qnt(row); }, 0, &error))
        Log_Err(QStringLiteral("Write_Qnt: unit %1 silo %2 not saved: %3")
                    .arg(Bu_Num)
                    .arg(param_silo_num)
                    .arg(error),
                kLogPlainError);
}

// Returns true only for a unit at rest. A request already assigned is marked as taken at that
// point; during a load nothing is touched.
bool BatchUnit::On_Show() {
    if (bu_Status != 0)
        return false;
    if (Shd_Temp_No > 0) {
        Mark_Request_Taken(Shd_Temp_Disp, Shd_Temp_No);
        Write_Log(QStringLiteral("do_on_show: Shd_Temp_No=") + QString::number(Shd_Temp_No),
                  QStringLiteral("ZOLT"));
    }
    return true;
}

// --- the silo lines, as the logic alone keeps them

bool BatchUnit::Load_silos() {
    return Load_Silo_State(Tab_Height());
}

void BatchUnit::Clear_silos() {
    Clear_Silo_State();
}

// --- where an operator would be asked: a unit without one (the plant server's) never waits for one

namespace {
QString loadText(const BatchUnit& u) {
    return QStringLiteral("Load#") + QString::number(u.Shd_Temp_No) + QStringLiteral(" of unit ") +
           QString::number(u.Bu_Num) + QStringLiteral(": ");
}
} // namespace

// Like the three questions after it, this calls done before it returns, so the caller's
// continuation runs inside the call. Here the answer is a refusal.
void BatchUnit::Show_Modifications(int modifType, std::function<void(bool accepted)> done) {
    (void)modifType;
    Write_Log(loadText(*this) + QStringLiteral("not started, no operator to confirm its modifications"),
              kZolt);
    done(false);
}

void BatchUnit::Check_Truck_Dialog(const TruckChoice& choice, std::function<void(const TruckChoice&)> done) {
    error_desc = Translate_Word(QStringLiteral("Held: no operator to confirm the truck"));
    Error_color = BuColor::Red;
    Write_Log(loadText(*this) +
                  QStringLiteral("held, its truck is missing or must be confirmed and no operator "
                                 "is present; it goes on when its request names a truck"),
              kZolt);
    // The choice goes back unchanged, so nothing is confirmed on the operator's behalf; the red
    // text set above shows why the load is held.
    done(choice);
}

void BatchUnit::Show_Manual_Weighing(std::function<void()> done) {
    Write_Log(loadText(*this) + QStringLiteral("materials added by hand not entered, no operator is present"),
              kZolt);
    done();
}

void BatchUnit::Show_Change_Silo(const QString& label, const QStringList& options,
                                 std::function<void(bool confirmed, int option)> done) {
    (void)options;
    Write_Log(loadText(*this) + QStringLiteral("no operator to change the silo: ") + label, kZolt);
    done(false, 0);
}

void BatchUnit::clear_error_status() {
    error_code = 0;
    // Zero also becomes the code the UL timer compares with, so a controller that still reports an
    // error is handled as a change at the next tick and the error appears again.
    Controller_error_code = 0;
    error_desc.clear();
    Error_Cleared();
    Write_Log(QStringLiteral("Clear error status : Load#") + QString::number(Shd_Temp_No), kBatch);
}

// --- the load kept as the controller's reports move it

namespace {

// The unit's load as it stands; a weighing kept before stays in it, also when it went back to zero.
KeptLoad currentLoad(const BatchUnit& u) {
    KeptLoad k;
    k.dispatcher = u.Shd_Temp_Disp;
    k.request = u.Shd_Temp_No;
    k.status = u.bu_Status;
    k.lastBatch = u.last_batch_started;
    k.lastBatchManual = u.last_batch_started_manualy;
    for (int b = 1; b <= kMaxBatches; ++b)
        if (u.Batch_id[size_t(b)] >= 1)
            k.batches << b;
    const KeptLoad* before = u.Kept_Load.get();
    // Only a copy of the same dispatcher and request may contribute its weighings; one left from
    // an earlier load would add entries that are not part of this one.
    const bool sameLoad = before && before->dispatcher == k.dispatcher && before->request == k.request;
    for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i) {
        const TSilo_Obj* s = u.Silos[size_t(i)].get();
        if (!s)
            continue;
        for (int b = 1; b <= kMaxBatches; ++b) {
            const KeptLoad::Weighing w{s->S_Batch_req[size_t(b)], s->s_Batch_Target[size_t(b)],
                                       s->s_Batch_qnt[size_t(b)], s->s_Batch_Moisture[size_t(b)]};
            const std::pair key{b, s->silo_Num};
            // A request alone makes no entry. If batch 2 of a silo was kept with 300 and now
            // stands at 0, it stays in as a zero, so the correction reaches the database instead
            // of the entry just disappearing.
            if (w.target != 0 || w.actual != 0 || w.moisture != 0 ||
                (sameLoad && before->weighings.contains(key)))
                k.weighings.insert(key, w);
        }
    }
    return k;
}

} // namespace

// Does nothing without a load or at status 0, and writes only when something differs from the last
// kept state. The UDP link calls this before it acknowledges a report, so an error has to reach
// the caller.
void BatchUnit::Keep_Load_Progress() {
    if (Shd_Temp_No <= 0 || bu_Status <= 0)
        return;
    KeptLoad now = currentLoad(*this);
    if (Kept_Load && *Kept_Load == now)
        return;
    Write_Kept_Load(Bu_Plant, Bu_Num, Kept_Load.get(), now);
    // Replaced only after the write has succeeded. If the write throws, the old copy stays, and
    // the next call finds the difference and writes again.
    Kept_Load = std::make_unique<KeptLoad>(std::move(now));
}

// Puts a kept load back on the unit and returns false, changing nothing, when none is stored for
// this request. The silo lines must already be built, since the weighings are matched to them by
// silo number.
bool BatchUnit::Restore_Load_Progress() {
    std::optional<KeptLoad> k = Read_Kept_Load(Bu_Plant, Bu_Num, Shd_Temp_Disp, Shd_Temp_No);
    if (!k)
        return false;
    // The counters come back before the weighings because Show_Weighed uses them to choose the
    // batches it sums.
    bu_Status = k->status;
    last_batch_started = k->lastBatch;
    last_batch_started_manualy = k->lastBatchManual;
    Batch_id.fill(0);
    for (int b : std::as_const(k->batches))
        if (b >= 1 && b <= kMaxBatches)
            Batch_id[size_t(b)] = b;
    // The moisture each silo reported last, as its line showed it.
    QMap<int, double> lastMoisture;
    for (auto it = k->weighings.cbegin(); it != k->weighings.cend(); ++it) {
        const auto [b, silo] = it.key();
        const int i = get_silo_Inx(silo, 0, 0);
        TSilo_Obj* s = i >= 1 && i <= kMaxSiloLines ? Silos[size_t(i)].get() : nullptr;
        if (!s || b < 1 || b > kMaxBatches)
            continue; // a silo the card no longer batches: nothing of the load to put it on
        const KeptLoad::Weighing& w = it.value();
        s->S_Batch_req[size_t(b)] = w.req;
        s->s_Batch_Target[size_t(b)] = w.target;
        s->s_Batch_qnt[size_t(b)] = w.actual;
        s->s_Batch_Moisture[size_t(b)] = w.moisture;
        // Each insert replaces the one before it for the same line, so the entry visited last
        // decides the moisture shown.
        lastMoisture.insert(i, w.moisture);
    }
    // A second loop, because Show_Weighed sums over batches and needs all of a line's quantities
    // in place.
    for (auto it = lastMoisture.cbegin(); it != lastMoisture.cend(); ++it) {
        TSilo_Obj& s = *Silos[size_t(it.key())];
        s.Show_Weighed(it.value());
        // Set directly, since edt_moisture_onexit would also write the value into the batch
        // started last.
        s.Humidity_percent = truncInt(it.value() * 100);
    }
    // The state just read becomes the base for comparison, so Keep_Load_Progress writes only what
    // changes from here on.
    Kept_Load = std::make_unique<KeptLoad>(std::move(*k));
    Show_Silo_Lines();
    return true;
}

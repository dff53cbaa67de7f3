/*
 * Holds the working picture of one batch unit: its weighing channels, the silo lines of the
 * current load and the quantities of each batch. Start_Build resets the unit, Build_Channels makes
 * the channel boxes, and Build_Silo_Lines then turns the silo table into lines for the materials
 * on the batch card; the channels must come first because every line is counted on one. The silo
 * lines reach the unit's status and card through a back pointer, and their edit handlers use
 * bu_Status to choose the batch slot they write. Channels, lines and batch slots are all numbered
 * from 1.
 */
#include "plant/batchunit/batch_unit.h"

#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/dispatch/silo_stock.h"
#include "core/records/production_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/trailer_bool.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "orders/load_request_plant.h"

#include <cmath>
#include <functional>

namespace {

// Integer part of a quotient, as the old code's Trunc did.
int truncInt(double value) {
    return int(Trunc_Exact(value));
}

QString word(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// The one silo-table query of the unit; rows of one weighing channel follow one another.
const char* const kSiloTableSql =
    "select * from XQ_BU_SILOS, XQ_PHIS_SILOS, XQ_RAW_MAT where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
    "and BUS_RAW_MAT_PERCENT >= 0 and BUS_PLANT = PHS_PLANT and BUS_PHISICAL_SILO_NUM = PHS_NUM "
    "and PHS_RAW_MAT_CODE = RM_CODE and BUS_WGH_CHN_NUM > 0 "
    "order by BUS_WGH_CHN_NUM, BUS_WGH_ORDER, PHS_RAW_MAT_CODE, BUS_NUM";

} // namespace

// Up to 15 significant digits without trailing zeros, which hides binary noise: 0.1 + 0.2 shows as
// 0.3.
QString Unit_Num_Text(double value) {
    return QString::number(value, 'g', 15);
}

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
    // 0 stands for "no quantity known" (no owner or no card); callers test for it before they
    // divide.
    return S_Batch_unit_owner && S_Batch_unit_owner->Ticket ? S_Batch_unit_owner->Ticket->Prod_qnt : 0;
}

// Whole percent of the request, fraction dropped: 45 of 60 gives 75. The value is not capped, so
// an overrun goes above 100. Without a positive request there is nothing to divide by and the
// caller's value is used.
void TSilo_Obj::setGaugeByRequest(int whenNoRequest) {
    Gauge = Qnt_Req > 0 ? truncInt(Qnt_Actual / Qnt_Req * 100) : whenNoRequest;
}

// Takes the old actual out of the total before adding the new one, so leaving the field twice does
// not count it twice: total 500 with actual 200 becomes 550 when 250 is typed.
// Calc_And_Move_qnt_Req also calls this with "*", which has to read as 0.
void TSilo_Obj::edt_actual_onexit(const QString& typed) {
    Qnt_Total -= Qnt_Actual;
    Qnt_Actual = Str_To_Float_Def(typed, 0);
    Qnt_Total += Qnt_Actual;
    const int status = S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status : 0;
    Show_Debug_Msg_Level(0, QStringLiteral("bu stat") + QString::number(status));
    // Above 9 at least one batch has been started. The actual belongs to that running batch, so it
    // goes to slot last_batch_started, while the request handlers below write to the slot of the
    // next batch.
    if (status > 9) {
        const int batch = S_Batch_unit_owner->last_batch_started;
        if (batch >= 1 && batch <= kMaxBatches)
            s_Batch_qnt[size_t(batch)] = Qnt_Actual;
    }
    Total_Text = Unit_Num_Text(Qnt_Total);
    // A difference under 100 either way keeps two decimals; a larger one shows its whole part, so
    // -134.8 becomes -134.
    const double diff = Qnt_Actual - Qnt_Req;
    Diff_Text = std::fabs(diff) < 100 ? Unit_Num_Text(Round_By(QStringLiteral("R"), diff, 0.01))
                                      : Unit_Num_Text(double(Trunc_Exact(diff)));
    setGaugeByRequest(kGaugeMax);
}

// The typed request is meant for the batch not yet started, hence the counter plus one: status 0
// writes slot 1, status 15 writes slot 2. A slot past kMaxBatches is not written, but Qnt_Req
// still changes.
void TSilo_Obj::edt_qnt_req_onexit(const QString& typed) {
    Qnt_Req = Str_To_Float_Def(typed, 0);
    const int batch = (S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status / 10 : 0) + 1;
    if (batch >= 1 && batch <= kMaxBatches)
        S_Batch_req[size_t(batch)] = Qnt_Req;
    const double prod = prodQnt();
    // A request of 2400 for a production quantity of 8 shows 300 per unit; without a production
    // quantity the request itself is shown.
    Req_Unit_Text = Unit_Num_Text(Round_By_Size(prod > 0 ? Qnt_Req / prod : Qnt_Req));
    setGaugeByRequest(0);
}

// The reverse of edt_qnt_req_onexit: 300 per unit at a production quantity of 8 gives a request of
// 2400. The product is rounded before it is stored, so the slot, the line and the text all hold
// the same figure.
void TSilo_Obj::edt_req_unit_onexit(const QString& typed) {
    const double perUnit = Str_To_Float_Def(typed, 0);
    const double prod = prodQnt();
    Qnt_Req = Round_By_Size(prod > 0 ? perUnit * prod : perUnit);
    const int batch = (S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status / 10 : 0) + 1;
    if (batch >= 1 && batch <= kMaxBatches)
        S_Batch_req[size_t(batch)] = Qnt_Req;
    Req_Text = Unit_Num_Text(Qnt_Req);
    setGaugeByRequest(0);
}

void TSilo_Obj::edt_moisture_onexit(const QString& typed) {
    const double moisture = Str_To_Float_Def(typed, 0);
    if (S_Batch_unit_owner && S_Batch_unit_owner->bu_Status > 9) {
        const int batch = S_Batch_unit_owner->last_batch_started;
        if (batch >= 1 && batch <= kMaxBatches)
            s_Batch_Moisture[size_t(batch)] = moisture;
    }
    Humidity_percent = truncInt(moisture * 100);
}

// --- unit

BatchUnit::BatchUnit() = default;
BatchUnit::~BatchUnit() = default;

// Expects q to stand on the unit's record. SilentMode has to be set before the call, because it is
// copied to the new card here. The former card is destroyed, so pointers to it must not be kept
// across this call.
void BatchUnit::Start_Build(TQZRZQQuery& q) {
    bu_Status = 0;
    PhYsical_status = 0;
    File_status = 0;
    error_code = 0;
    Shd_Temp_Disp = 0;
    Shd_Temp_No = 0;
    Controller_error_code = -1;
    in_timer_operation = false;
    BU_desc = q.FieldByName(QStringLiteral("BTU_DESCRIPTION")).AsString();
    Ticket = std::make_unique<BatchCard>();
    Ticket->SilentMode = SilentMode;
    last_batch_started = 0;
    last_batch_started_manualy = 0;
    Channel_tbl = int(q.FieldByName(QStringLiteral("BTU_CHANNEL_TBL")).AsInteger());
    // 0 means that no channel table is chosen for the unit; Build_Channels needs a table number to
    // find its rows.
    if (Channel_tbl == 0)
        Channel_tbl = kDefaultChannelTable;
    Error_tbl = int(q.FieldByName(QStringLiteral("BTU_ERROR_TBL")).AsInteger());
}

// Writes just the settings named in fields; the others keep the value they had. A name that is not
// in the table below is passed over without a message.
void BatchUnit::readLinkSettings(int recordType, const QStringList& fields) {
    // Every setting's default first: a unit without its record keeps them.
    struct Setting {
        // Exactly one of the three pointers is set in each row, and it decides which default and
        // which reader apply. A new setting needs a row here and its name in the list of each unit
        // type that uses it.
        const char* name;
        int* integer;
        QString* text;
        bool* flag;
    };
    const Setting settings[] = {
        {"IP_PORT", &bu_IP_Port, nullptr, nullptr},
        {"LOCAL_IP_PORT", &bu_Local_IP_Port, nullptr, nullptr},
        {"TIME_OUT", &bu_read_time_out, nullptr, nullptr},
        {"INTERNAL_ID", &Internal_id, nullptr, nullptr},
        {"IP_ADDR", nullptr, &bu_IP_Address, nullptr},
        {"UL_ID", nullptr, &UL_ID, nullptr},
        {"ENABLE_BATCHS", nullptr, nullptr, &Enable_Batchs},
        {"MANUAL_ADDITIONS", nullptr, nullptr, &Allow_manual_additions},
        {"SCALE_INFO", nullptr, nullptr, &Scale_info},
        {"SEND_TBL", &Send_tbl, nullptr, nullptr},
        {"Comm_Dir", nullptr, &Comm_dir, nullptr},
        {"Send_Template", nullptr, &Send_Template, nullptr},
        {"Send_FName", nullptr, &Send_FName, nullptr},
        {"RCV_Template", nullptr, &RCV_Template, nullptr},
        {"RCV_FName", nullptr, &RCV_FName, nullptr},
        {"W_END_FNAME", nullptr, &W_END_FNAME, nullptr},
        {"RCV_FILE_TYPE", &RCV_FILE_TYPE, nullptr, nullptr},
    };
    // The module's object type for batch units is never set in the plant program: 0.
    const int objectType = 0;
    const bool recordExists = Load_Trlr_Fields(Bu_Num, objectType, recordType, Bu_Plant, 0);
    for (const QString& field : fields) {
        for (const Setting& s : settings) {
            // The comparison is case-sensitive: "Comm_Dir" matches, "COMM_DIR" would not.
            if (field != QLatin1String(s.name))
                continue;
            if (s.integer) {
                *s.integer = -1;
                if (recordExists)
                    Get_Trlr_Int(Bu_Num, objectType, recordType, *s.integer, field, Bu_Plant, 0);
            } else if (s.text) {
                s.text->clear();
                if (recordExists)
                    Get_Trlr_Str(Bu_Num, objectType, recordType, *s.text, field, Bu_Plant, 0);
            } else {
                *s.flag = false;
                if (recordExists)
                    Get_Trlr_Bool(Bu_Num, objectType, recordType, *s.flag, field, Bu_Plant, 0);
            }
        }
    }
}

// Unit types 1 to 3 take their settings from record type 1 and type 10 from record type 10; for
// other types nothing is read and the members stay as they are.
void BatchUnit::Read_Link_Settings() {
    switch (Bu_Type) {
    case 1:
        readLinkSettings(
            1, {"IP_PORT", "IP_ADDR", "INTERNAL_ID", "ENABLE_BATCHS", "MANUAL_ADDITIONS", "SCALE_INFO"});
        Rcv_Buffer.clear();
        break;
    case 2:
        // The list for this type does not name ENABLE_BATCHS, so the flag is cleared here;
        // otherwise it would keep its earlier value.
        Enable_Batchs = false;
        readLinkSettings(1, {"IP_PORT", "LOCAL_IP_PORT", "TIME_OUT", "IP_ADDR", "UL_ID", "INTERNAL_ID"});
        break;
    case 3:
        readLinkSettings(
            1, {"IP_PORT", "LOCAL_IP_PORT", "TIME_OUT", "ENABLE_BATCHS", "IP_ADDR", "MANUAL_ADDITIONS"});
        break;
    case 10:
        readLinkSettings(10, {"SEND_TBL", "Comm_Dir", "Send_Template", "Send_FName", "RCV_Template",
                              "RCV_FName", "W_END_FNAME", "RCV_FILE_TYPE"});
        break;
    default:
        break;
    }
}

// The two arguments are ignored: the query runs on the unit's own plant and number. A count
// returns one row even when nothing matches, so field 0 can be read without an empty check.
int BatchUnit::Count_Silos_In_Bu(int, int) const {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_BU_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_RAW_MAT_PERCENT >= 0 and BUS_WGH_CHN_NUM > 0"),
        {{"P", Bu_Plant}, {"U", Bu_Num}});
    return int(q->Fields(0).AsInteger());
}

// Sizes the channel box before a load is known; Relayout_Silo_Lines later uses the lines the load
// really has.
int BatchUnit::Count_Silos_In_channel(int Channel_No) const {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_BU_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_WGH_CHN_NUM = :C and BUS_RAW_MAT_PERCENT >= 0"),
        {{"P", Bu_Plant}, {"U", Bu_Num}, {"C", Channel_No}});
    return int(q->Fields(0).AsInteger());
}

// Returns false when the unit has no silos or the channel table has no rows. On success
// No_Of_Silos holds the configured silos, until Build_Silo_Lines replaces it with the lines of a
// load.
bool BatchUnit::Build_Channels(int tabHeight) {
    No_Of_Silos = Count_Silos_In_Bu(Bu_Plant, Bu_Num);
    // Must stop here: No_Of_Silos is the divisor of Silo_Height below. Nothing has been cleared at
    // this point.
    if (No_Of_Silos == 0) {
        Show_Msg(word("No Silos Defined for this Bathc Unit"));
        return false;
    }
    // The arrays own their objects, so this destroys the old lines and boxes; a pointer taken from
    // them earlier is no longer valid.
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
    // A tab height of 800 with 4 channels and 10 silos gives (720 - 60 - 100) / 10 = 56.
    Silo_Height = truncInt((tabHeight * 0.9 - 60 - No_Of_Channels * 25) / No_Of_Silos);
    int i = 0;
    for (q->First(); !q->Eof() && i < kMaxChannels; q->Next()) {
        // Raised before use, so the first channel goes to slot 1 and slot 0 stays empty, as the
        // loops over Channels expect.
        ++i;
        auto c = std::make_unique<TBu_Channel>();
        c->Channel_Number = int(q->Fields(0).AsInteger());
        c->Configured_silos = Count_Silos_In_channel(c->Channel_Number);
        c->C_Bu_Num = Bu_Num;
        c->Caption = QString::number(c->Channel_Number) + QLatin1Char(' ') + q->Fields(1).AsString();
        // The extra 20 is the offset at which the first line starts inside the box: 3 silos of
        // height 56 need 188.
        c->Box_Height = Silo_Height * c->Configured_silos + 20;
        c->Chn_Serial = i;
        c->C_Bu_Serial = Bu_Serial;
        Channels[size_t(i)] = std::move(c);
    }
    return true;
}

// A silo number other than 0 decides alone; channel and logical number count only when it is 0.
// The first match wins. The result 0 means not found, which cannot be mistaken for a line because
// lines start at 1.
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
    if (!Ticket)
        return {};
    return Ticket->Truck_No + QLatin1Char('/') + QString::number(Ticket->Truck_id) + QLatin1Char('/') +
           Ticket->Driver_name;
}

// The returned part appears only when something was returned: "Qty 8,Returned 1.5", otherwise "Qty
// 8".
QString BatchUnit::Qnt_Text() const {
    if (!Ticket)
        return {};
    QString text = word("Qty") + QLatin1Char(' ') + Unit_Num_Text(Ticket->Prod_qnt);
    if (Ticket->Returned_Shd_Qnt > 0)
        text +=
            QLatin1Char(',') + word("Returned") + QLatin1Char(' ') + Unit_Num_Text(Ticket->Returned_Shd_Qnt);
    return text;
}

// Walks the silo table in channel order and makes a line for each silo whose material is on the
// card. Needs the channels and Silo_Height from Build_Channels and a filled card. It overwrites
// the slots it uses and leaves the rest; Clear_Silo_State empties them all. True means that the
// query had rows, not that a line was made: without a card every row is skipped.
bool BatchUnit::Build_Silo_Lines() {
    Write_Log(QStringLiteral("Build Silo List: Load#") + QString::number(Shd_Temp_No),
              QStringLiteral("BATCH"));
    // The counts are raised line by line below, so they have to start at 0 for each load.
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
        // Tested after the material check, so the log names only silos that the load would have
        // used.
        if (No_Of_Silos >= kMaxSiloLines) {
            notShown << QString::number(silo);
            continue;
        }
        const int channelNum = int(q->FieldByName(QStringLiteral("BUS_WGH_CHN_NUM")).AsInteger());
        // Position and weighing count start again with each channel. This relies on the query
        // sorting by channel: rows of channels 1, 1, 2 get positions 0, 1, 0. A position of -1
        // marks the first line.
        if (position < 0 || channelNum != prevChannel) {
            position = 0;
            withQuantity = 0;
        } else {
            ++position;
        }
        prevChannel = channelNum;
        // A channel number without a box falls back to the last box, so the line still has a
        // place; S_Channel_num keeps the real number.
        int channelIndex = No_Of_Channels;
        for (int c = 1; c <= No_Of_Channels; ++c)
            if (Channels[size_t(c)] && Channels[size_t(c)]->Channel_Number == channelNum) {
                channelIndex = c;
                break;
            }

        const int i = ++No_Of_Silos;
        auto line = std::make_unique<TSilo_Obj>();
        TSilo_Obj& s = *line;
        // The edit handlers read status, batch and card through this pointer, so the unit must
        // stay at its address as long as its lines exist.
        s.S_Batch_unit_owner = this;
        s.silo_Num = silo;
        s.Phis_silo_num = int(q->FieldByName(QStringLiteral("BUS_PHISICAL_SILO_NUM")).AsInteger());
        s.Silo_Serial = i;
        s.Silo_chn_serail = position;
        Channels[size_t(channelIndex)]->Num_of_silos_on_chn += 1;
        s.Height = Silo_Height;
        // At height 56 the third line of a channel (position 2) starts at 58 * 2 + 20 = 136.
        s.Top = (Silo_Height + 2) * position + 20;
        s.S_BU_Num = Bu_Num;
        s.S_Bu_Serial = Bu_Serial;
        s.S_Channel_num = channelNum;
        s.S_Channel_Serial = channelIndex;
        s.S_Bu_Logical_Num = int(q->FieldByName(QStringLiteral("BUS_LOGICAL_NUM")).AsInteger());
        s.Raw_MAt = rawMat;
        s.D_method = std::max(1, int(q->FieldByName(QStringLiteral("BUS_WGH_ORDER")).AsInteger()));
        // Ticket cannot be null here: without a card the index is -1 and the row has been skipped
        // above.
        s.Raw_MAt_type = Ticket->line(cardIndex).RM_TYPE; // the first letter of its group's TYPE
        s.S_Mult = q->FieldByName(QStringLiteral("BUS_PROD_MULT")).AsInteger();
        s.S_Div = q->FieldByName(QStringLiteral("BUS_PROD_DIV")).AsInteger();
        // The factors later multiply and divide the request sent to a controller, so 0 would wipe
        // out the quantity or divide by zero.
        if (s.S_Mult == 0)
            s.S_Mult = 1;
        if (s.S_Div == 0)
            s.S_Div = 1;
        s.Stock_Mult = Delphi_Round(q->FieldByName(QStringLiteral("RM_USAGE_FACTOR_M")).AsFloat());
        s.Stock_div = Delphi_Round(q->FieldByName(QStringLiteral("RM_USAGE_FACTOR_D")).AsFloat());
        // The material's own usage factors come first. If either is 0, the pair is asked from the
        // usage and stock units, and whatever is still 0 becomes 1, a neutral ratio.
        if (s.Stock_Mult == 0 || s.Stock_div == 0)
            Get_Unit_Ratio(int(q->FieldByName(QStringLiteral("RM_USAGE_UNIT")).AsInteger()),
                           int(q->FieldByName(QStringLiteral("RM_STOCK_UNIT")).AsInteger()), s.Stock_Mult,
                           s.Stock_div);
        if (s.Stock_Mult == 0)
            s.Stock_Mult = 1;
        if (s.Stock_div == 0)
            s.Stock_div = 1;
        s.Percent = int(q->FieldByName(QStringLiteral("BUS_RAW_MAT_PERCENT")).AsInteger());
        s.Qnt_Req = q->FieldByName(QStringLiteral("BUS_REQ_QNT")).AsFloat();
        // Written as a negation so that a value that is not a number also ends up as no request.
        if (!(s.Qnt_Req > 0)) {
            s.W_order = 0;
            s.Qnt_Req = 0;
            s.S_Batch_req[1] = 0;
            s.S_silo_active = false;
        } else {
            // Counts only the lines of the channel that have a quantity: requests of 500, 0 and
            // 200 get the orders 1, 0 and 2.
            s.W_order = ++withQuantity;
            // Slot 1, because no batch has started yet; edt_qnt_req_onexit writes the same slot at
            // status 0.
            s.S_Batch_req[1] = s.Qnt_Req;
            s.S_silo_active = true;
        }
        // Keeps the value as read, even a negative one that Qnt_Req has just replaced with 0.
        s.Qnt_Base_req = q->FieldByName(QStringLiteral("BUS_REQ_QNT")).AsFloat();
        s.Humidity_check =
            q->FieldByName(QStringLiteral("BUS_HUMIDITY_CHECK")).AsString().toUpper() == QLatin1String("T");
        s.Humidity_percent =
            int(Delphi_Round(q->FieldByName(QStringLiteral("BUS_HUMIDITY_PERCENT")).AsFloat()));
        const QString material = q->FieldByName(QStringLiteral("RM_DESCRIPTION")).AsString();
        const QString siloName = q->FieldByName(QStringLiteral("BUS_DESCRIPTION")).AsString();
        s.silo_desc = material + QLatin1Char(' ') + word("in silo") + QLatin1Char(' ') + siloName +
                      QLatin1Char('(') + QString::number(silo) + QLatin1Char(')');
        s.Caption = material;
        s.Desc_Text = material + QStringLiteral(" (") + siloName + QLatin1Char(')');
        if (prod > 0)
            s.Req_Unit_Text = Unit_Num_Text(Round_By_Size(s.Qnt_Base_req / prod));
        // Only the shown text is cut to six characters; Qnt_Req keeps its full value.
        s.Req_Text = Unit_Num_Text(Round_By_Size(s.Qnt_Req)).left(6);
        // A line with nothing to weigh shows as complete from the start.
        s.Gauge = s.Qnt_Req == 0 ? kGaugeMax : 0;
        s.Moisture_Text = Unit_Num_Text(s.Humidity_percent / 100.0);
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

void BatchUnit::Finish_Silo_Lines() {
    last_batch_started = 0;
    last_batch_started_manualy = 0;
    Write_Log(QStringLiteral("After Build Silo List: Load#") + QString::number(Shd_Temp_No),
              QStringLiteral("BATCH"));
}

// The layout comes after the build because it needs the line count and the count per channel.
// Finish_Silo_Lines runs even when the build fails, so the batch numbers of an earlier load do not
// remain.
bool BatchUnit::Load_Silo_State(int tabHeight) {
    const bool result = Build_Silo_Lines();
    if (result)
        Relayout_Silo_Lines(tabHeight);
    Finish_Silo_Lines();
    return result;
}

// Empties every slot, not just the counted ones. The channel boxes stay, so a new load can be
// built without Build_Channels.
void BatchUnit::Clear_Silo_State() {
    for (auto& s : Silos)
        s.reset();
    No_Of_Silos = 0;
}

// Rebuilds the figures of each line from its batch slots, after which the shown texts follow from
// the sums. Anything in Qnt_Req or Qnt_Actual that was not stored in a slot is lost.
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
            // The totals cover all batches, the shown request and actual only those from the last
            // started one on. With requests of 100, 200 and 300 and batch 2 started, the total is
            // 600 and Qnt_Req 500.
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
}

// Saves a weighing that has no docket. The negated date and time take the place of docket number
// and batch id, so they cannot meet positive numbers: 14:07:09 becomes batch id -140709. The silo
// carries its unit: silo 12 of unit 3 is 300012.
void BatchUnit::Write_Qnt(int param_silo_num, int Target_qnt, int Actual_qnt) {
    // The clock is read once, so date and time belong to the same moment even around midnight.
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
    // A failed insert is logged and the caller goes on; it gets no sign that the row is absent.
    if (!Run_Tolerated([&] { Insert_Batch_Qnt(row); }, 0, &error))
        Log_Err(QStringLiteral("Write_Qnt: unit %1 silo %2 not saved: %3")
                    .arg(Bu_Num)
                    .arg(param_silo_num)
                    .arg(error),
                kLogPlainError);
}

// Acts only at status 0, before any batch: a status of 10 is also stage 0 but returns false. True
// is returned without a request number too, when there is nothing to mark as taken.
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

#include "plant/batchunit/unit/batch_unit.h"

#include "core/books/batch_books.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/dispatch/silo_stock.h"
#include "core/dispatch/time_frames.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/production_rows.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "core/values/definition_reads.h"
#include "core/values/trailer_bool.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "engines/batch/request_card.h"
#include "engines/card/stored_card.h"
#include "engines/stock/production_use.h"
#include "engines/stock/usage_stock.h"
#include "links/controller_link.h"
#include "links/tiris_reader.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "masterdata/plants/unit_silo_writes.h"
#include "orders/requests/load_request.h"
#include "orders/requests/load_request_plant.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/plant_context.h"
#include "plant/zolt_log.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Integer part of a quotient, as the old code's Trunc did.
// Error-log codes of a message the controller did not get: the socket refused it, or it threw.
constexpr int kNoCommSendFailed = 1001;
constexpr int kNoCommException = 1002;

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
    return S_Batch_unit_owner && S_Batch_unit_owner->Ticket ? S_Batch_unit_owner->Ticket->Prod_qnt : 0;
}

void TSilo_Obj::setGaugeByRequest(int whenNoRequest) {
    Gauge = Qnt_Req > 0 ? truncInt(Qnt_Actual / Qnt_Req * 100) : whenNoRequest;
}

void TSilo_Obj::edt_actual_onexit(const QString& typed) {
    Qnt_Total -= Qnt_Actual;
    Qnt_Actual = Str_To_Float_Def(typed, 0);
    Qnt_Total += Qnt_Actual;
    const int status = S_Batch_unit_owner ? S_Batch_unit_owner->bu_Status : 0;
    Show_Debug_Msg_Level(0, QStringLiteral("bu stat") + QString::number(status));
    if (status > 9) {
        const int batch = S_Batch_unit_owner->last_batch_started;
        if (batch >= 1 && batch <= kMaxBatches)
            s_Batch_qnt[size_t(batch)] = Qnt_Actual;
    }
    Total_Text = Unit_Num_Text(Qnt_Total);
    const double diff = Qnt_Actual - Qnt_Req;
    Diff_Text = std::fabs(diff) < 100 ? Unit_Num_Text(Round_By(QStringLiteral("R"), diff, 0.01))
                                      : Unit_Num_Text(double(Trunc_Exact(diff)));
    setGaugeByRequest(kGaugeMax);
}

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
BatchUnit::~BatchUnit() {
    delete BU_ZQ_Udp_Client.data();
}

void BatchUnit::Create_Udp_Link(QObject* owner) {
    ControllerLinkSettings settings;
    settings.unitNumber = Bu_Num;
    settings.host = bu_IP_Address;
    settings.ipPort = bu_IP_Port;
    settings.localPort = bu_Local_IP_Port;
    settings.readTimeOut = bu_read_time_out;
    delete BU_ZQ_Udp_Client.data();
    BU_ZQ_Udp_Client = Create_Controller_Link(owner, settings);
    prev_bu_zq_udp_comm_status = BU_ZQ_Udp_Client->Comm_status;
}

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
    // The controller link announces the plant by its name.
    Get_Branch_Name(Bu_Plant, BU_plant_desc);
    Ticket = std::make_unique<BatchCard>();
    Ticket->SilentMode = SilentMode;
    last_batch_started = 0;
    last_batch_started_manualy = 0;
    Channel_tbl = int(q.FieldByName(QStringLiteral("BTU_CHANNEL_TBL")).AsInteger());
    if (Channel_tbl == 0)
        Channel_tbl = kDefaultChannelTable;
    Error_tbl = int(q.FieldByName(QStringLiteral("BTU_ERROR_TBL")).AsInteger());
}

void BatchUnit::readLinkSettings(int recordType, const QStringList& fields) {
    // Every setting's default first: a unit without its record keeps them.
    struct Setting {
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
    const int objectType = linkSettingsObjectType(recordType);
    const bool recordExists = Load_Trlr_Fields(Bu_Num, objectType, recordType, Bu_Plant, 0);
    Link_Settings_Found = recordExists;
    for (const QString& field : fields) {
        for (const Setting& s : settings) {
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

namespace {
// The message mode of the value readers that drops their reports.
constexpr int kDropValueReports = 9;

// The object type of the batch units' own records: that of the System Tree's batch unit view, whose
// "Data" keeps a unit's link settings under it. 0 when no view is named.
int batchUnitObjectType() {
    TblDef view;
    const int table = ini::concrete::batchUnitsViewTbl();
    return table > 0 && Read_Tbl_Def(table, view) ? view.OBJECTTYPE : 0;
}
} // namespace

int BatchUnit::linkSettingsObjectType(int recordType) const {
    // Settings entered before the System Tree kept them were entered under object type 0, and stay
    // read there; the tree's record wins where a unit has both.
    const int own = batchUnitObjectType();
    if (own != 0 && Load_Trlr_Fields(Bu_Num, own, recordType, Bu_Plant, 0))
        return own;
    return 0;
}

void BatchUnit::Build_Link() {
    if (Bu_Type == 1)
        buildIpSocket();
    if (Bu_Type == 2)
        buildUlClient();
    buildTagReader();
}

void BatchUnit::buildIpSocket() {
    // The listening port is no setting of the type: read without a report when the record lacks it.
    int localPort = -1;
    {
        const ValueErrMsgModeScope quiet(kDropValueReports);
        const int objectType = linkSettingsObjectType(1);
        if (Load_Trlr_Fields(Bu_Num, objectType, 1, Bu_Plant, 0))
            Get_Trlr_Int(Bu_Num, objectType, 1, localPort, QStringLiteral("LOCAL_IP_PORT"), Bu_Plant, 0);
    }
    try {
        msg_tcp_udp = std::make_unique<TYzoUdp>();
        msg_tcp_udp->OnDataAvailable = [this](const QByteArray& data, const QString& ip,
                                              const QString& port) { Receive_IP_Msg(data, ip, port); };
        msg_tcp_udp->OnNotify = [](const QString& text) { Write_Log(text, QStringLiteral("IP_LOG")); };
        msg_tcp_udp->setDestinationAddress(bu_IP_Address);
        if (bu_IP_Port > 0)
            msg_tcp_udp->setDestinationPort(QString::number(bu_IP_Port));
        msg_tcp_udp->setListeningPort(QString::number(localPort > 0 ? localPort : 0));
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Unit %1 IP messages: ").arg(Bu_Num) + QString::fromUtf8(e.what()), 0);
    }
}

bool BatchUnit::Receive_IP_Msg(const QByteArray& data, const QString& senderIp, const QString& senderPort) {
    const QString tag = QStringLiteral("IP_LOG");
    const QString from = senderIp + QLatin1Char(':') + senderPort;
    // Only the controller may move a load's stage: its address, any port.
    if (!msg_tcp_udp || senderIp != msg_tcp_udp->DestinationAddress()) {
        Write_Log(QStringLiteral("RCV IP Msg dropped, not from the controller: ") + from, tag);
        return false;
    }
    QString message;
    const QString refusal = IP_Msg_Refusal(data, &message);
    if (!refusal.isEmpty()) {
        Write_Log(QStringLiteral("RCV IP Msg refused (") + refusal + QStringLiteral(") from ") + from +
                      QStringLiteral(": ") +
                      QString::fromLatin1(data.left(kIpMsgMaxBytes).toPercentEncoding()),
                  tag);
        return false;
    }
    const QString line = from + QLatin1Char('>') + message;
    Rcv_Buffer << line;
    last_rcvd_msg_for_display = line;
    Show_Last_Rcvd();
    return true;
}

bool BatchUnit::Send_msg_to_controller(const QString& op_code, const QList<IpMsgField>& fields) {
    if (bu_IP_Address.isEmpty() || bu_IP_Port <= 0)
        return false;
    const auto failed = [this](int code) {
        Log_Err(QStringLiteral("No comm to Batch unit : ") + QString::number(Bu_Num) +
                    QStringLiteral(", Plant : ") + QString::number(Bu_Plant),
                code);
        last_rcvd_msg_for_display = Translate_Word(QStringLiteral("No Comm with Driver"));
        Show_Last_Rcvd();
        return false;
    };
    QList<IpMsgField> sent;
    for (const IpMsgField& f : fields)
        if (f.width > 0)
            sent << f;
    // The fields as the one IP-message writer pads them, after an op code of any length.
    const QString prefix = QStringLiteral(":0>x");
    const QString text = bu_IP_Address + QLatin1Char(':') + QString::number(bu_IP_Port) + QLatin1Char('>') +
                         op_code + IP_Msg_Text(QString(), 0, QLatin1Char('x'), sent).mid(prefix.size());
    // No socket (the unit was built without one) is a failed send like any other.
    if (!msg_tcp_udp)
        return failed(kNoCommSendFailed);
    try {
        msg_tcp_udp->setDestinationAddress(bu_IP_Address);
        msg_tcp_udp->setDestinationPort(QString::number(bu_IP_Port));
        Write_Log(QStringLiteral("XMT IP Msg >") + text, QStringLiteral("IP_LOG"));
        if (!msg_tcp_udp->SendString(text))
            return failed(kNoCommSendFailed);
    } catch (const std::exception&) {
        return failed(kNoCommException);
    }
    return true;
}

void BatchUnit::buildUlClient() {
    BU_UL_client = std::make_unique<TUL_Client>();
    TUL_Client& c = *BU_UL_client;
    if (bu_IP_Port > 0)
        c.port = bu_IP_Port;
    c.host = bu_IP_Address;
    if (bu_read_time_out > 0)
        c.Read_Time_Out = bu_read_time_out;
    if (bu_Local_IP_Port > 0)
        c.local_port = bu_Local_IP_Port;
    if (!UL_ID.trimmed().isEmpty())
        c.Server_id = UL_ID;
    c.Error_tbl = Error_tbl;
    Load_UL_Field_Set(UL_Fields);
    c.do_connect();
}

void BatchUnit::buildTagReader() {
    const QString port = ini::tagReader::port.text(QString::number(Bu_Num)).trimmed();
    if (port.isEmpty() || port == QLatin1String("*"))
        return;
    auto reader = std::make_unique<TFrm_Tiris_chk>();
    reader->Unit_id = Bu_Num;
    try {
        reader->FormShow();
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Unit %1 tag reader: ").arg(Bu_Num) + QString::fromUtf8(e.what()), 0);
    }
    Frm_Tiris = std::move(reader);
}

void BatchUnit::Read_Link_Settings() {
    switch (Bu_Type) {
    case 1:
        readLinkSettings(
            1, {"IP_PORT", "IP_ADDR", "INTERNAL_ID", "ENABLE_BATCHS", "MANUAL_ADDITIONS", "SCALE_INFO"});
        Rcv_Buffer.clear();
        break;
    case 2:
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

int BatchUnit::Count_Silos_In_Bu(int, int) const {
    auto q = Open_Sql(
        QStringLiteral("select count(*) from XQ_BU_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_RAW_MAT_PERCENT >= 0 and BUS_WGH_CHN_NUM > 0"),
        {{"P", Bu_Plant}, {"U", Bu_Num}});
    return int(q->Fields(0).AsInteger());
}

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
    Silo_Height = truncInt((tabHeight * 0.9 - 60 - No_Of_Channels * 25) / No_Of_Silos);
    int i = 0;
    for (q->First(); !q->Eof() && i < kMaxChannels; q->Next()) {
        ++i;
        auto c = std::make_unique<TBu_Channel>();
        c->Channel_Number = int(q->Fields(0).AsInteger());
        c->Configured_silos = Count_Silos_In_channel(c->Channel_Number);
        c->C_Bu_Num = Bu_Num;
        c->Caption = QString::number(c->Channel_Number) + QLatin1Char(' ') + q->Fields(1).AsString();
        c->Box_Height = Silo_Height * c->Configured_silos + 20;
        c->Chn_Serial = i;
        c->C_Bu_Serial = Bu_Serial;
        Channels[size_t(i)] = std::move(c);
    }
    return true;
}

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
        if (No_Of_Silos >= kMaxSiloLines) {
            notShown << QString::number(silo);
            continue;
        }
        const int channelNum = int(q->FieldByName(QStringLiteral("BUS_WGH_CHN_NUM")).AsInteger());
        if (position < 0 || channelNum != prevChannel) {
            position = 0;
            withQuantity = 0;
        } else {
            ++position;
        }
        prevChannel = channelNum;
        int channelIndex = No_Of_Channels;
        for (int c = 1; c <= No_Of_Channels; ++c)
            if (Channels[size_t(c)] && Channels[size_t(c)]->Channel_Number == channelNum) {
                channelIndex = c;
                break;
            }

        const int i = ++No_Of_Silos;
        auto line = std::make_unique<TSilo_Obj>();
        TSilo_Obj& s = *line;
        s.S_Batch_unit_owner = this;
        s.silo_Num = silo;
        s.Phis_silo_num = int(q->FieldByName(QStringLiteral("BUS_PHISICAL_SILO_NUM")).AsInteger());
        s.Silo_Serial = i;
        s.Silo_chn_serail = position;
        Channels[size_t(channelIndex)]->Num_of_silos_on_chn += 1;
        s.Height = Silo_Height;
        s.Top = (Silo_Height + 2) * position + 20;
        s.S_BU_Num = Bu_Num;
        s.S_Bu_Serial = Bu_Serial;
        s.S_Channel_num = channelNum;
        s.S_Channel_Serial = channelIndex;
        s.S_Bu_Logical_Num = int(q->FieldByName(QStringLiteral("BUS_LOGICAL_NUM")).AsInteger());
        s.Raw_MAt = rawMat;
        s.D_method = std::max(1, int(q->FieldByName(QStringLiteral("BUS_WGH_ORDER")).AsInteger()));
        s.Raw_MAt_type = Ticket->line(cardIndex).RM_TYPE; // the first letter of its group's TYPE
        s.S_Mult = q->FieldByName(QStringLiteral("BUS_PROD_MULT")).AsInteger();
        s.S_Div = q->FieldByName(QStringLiteral("BUS_PROD_DIV")).AsInteger();
        if (s.S_Mult == 0)
            s.S_Mult = 1;
        if (s.S_Div == 0)
            s.S_Div = 1;
        s.Stock_Mult = Delphi_Round(q->FieldByName(QStringLiteral("RM_USAGE_FACTOR_M")).AsFloat());
        s.Stock_div = Delphi_Round(q->FieldByName(QStringLiteral("RM_USAGE_FACTOR_D")).AsFloat());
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
        if (!(s.Qnt_Req > 0)) {
            s.W_order = 0;
            s.Qnt_Req = 0;
            s.S_Batch_req[1] = 0;
            s.S_silo_active = false;
        } else {
            s.W_order = ++withQuantity;
            s.S_Batch_req[1] = s.Qnt_Req;
            s.S_silo_active = true;
        }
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
        s.Req_Text = Unit_Num_Text(Round_By_Size(s.Qnt_Req)).left(6);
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

// --- database interface and end of production

namespace {

const QString kZolt = QStringLiteral("ZOLT");
const QString kBatch = QStringLiteral("BATCH");
// The counter of docket numbers.
constexpr int kDocketCounter = 11;
constexpr int kCounterOutOfStep = 170829;
constexpr int kDocketNotFound = 10023;
constexpr int kNegativeAddition = 2502;
// Status 9999 and above from a controller ends production.
constexpr int kProductionEnd = RequestStatus::WeighedOnExitOnly;
constexpr int kProduced = 10000;

int intField(TQZRZQQuery& q, const char* name) {
    return int(q.FieldByName(QLatin1String(name)).AsInteger());
}
double realField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsFloat();
}
QString textField(TQZRZQQuery& q, const char* name) {
    return q.FieldByName(QLatin1String(name)).AsString();
}

} // namespace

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
    Controller_error_code = 0;
    error_desc.clear();
    Error_Cleared();
    Write_Log(QStringLiteral("Clear error status : Load#") + QString::number(Shd_Temp_No), kBatch);
}

// --- database interface

QString BatchUnit::Kelvane_Interface() {
    std::vector<LoadRequestRow> requests = Read_Unit_Load_Requests(Bu_Plant, Bu_Num);
    // A load of a unit linked by messages whose item is weighed on exit ends at 9999 without a docket
    // number: the number comes with its weighing on exit, not from here, and the unit goes on with its
    // next request meanwhile. A Kelvane controller's 9999 is its end of production.
    if (Bu_Type != 11)
        std::erase_if(requests, [](const LoadRequestRow& r) {
            return r.status == kProductionEnd && r.docketNumber == 0;
        });
    if (requests.empty() && takeNextRequest())
        requests = Read_Unit_Load_Requests(Bu_Plant, Bu_Num);
    if (requests.empty()) {
        offerStart(0);
        return {};
    }
    if (requests.size() > 1)
        Write_Log(QStringLiteral("Kelvane_Interface WARNING: ") + QString::number(requests.size()), kZolt);
    std::optional<LoadRequestRow> row = requests.front();
    Shd_Temp_Disp = row->dispatcher;
    Shd_Temp_No = row->number;
    Bu_Shd_number = row->docketNumber;
    bu_shd_plant = row->docketPlant;
    const int status = row->status;
    // A request without a docket number still needs its docket, whatever its flag says: the office
    // saves a normal request with 'T' and no number. Built means flagged 'T' with a number.
    const auto docketNumbered = [&row] { return row->docketNumber != 0; };
    const auto docketBuilt = [&row, &docketNumbered] { return docketNumbered() && row->docketCreated; };
    const QString request = QString::number(Shd_Temp_No);

    if (status == 1) {
        Kelvane_Start(*row);
        const std::optional<LoadRequestRow> prepared = Read_Load_Request(Shd_Temp_Disp, Shd_Temp_No);
        if (prepared)
            leaveUnpreparedRequest(*prepared);
        offerStart(prepared ? prepared->status : 0);
        // A unit linked by messages or files only prepares here; its operator starts the load.
        return Bu_Type == 11 ? QStringLiteral("Start Kelvane Production on Req#") + request
                             : QStringLiteral("Prepare Load on Req#") + request +
                                   QStringLiteral(" for unit ") + QString::number(Bu_Num);
    }
    offerStart(status);
    if (status == 100) {
        if (docketNumbered())
            return {};
        Kelvane_Prepare_shd_temp(*row);
        return QStringLiteral("Received Discharge From Kelvane, Req# ") + request +
               QStringLiteral(" -> Ticket# ") + QString::number(Bu_Shd_number);
    }
    if (status < kProductionEnd)
        return {};

    // Ended by the controller with its error flag: produced, the docket still to be built. Once the
    // docket is built the row is not marked unbuilt again, or the docket step would build it twice.
    if (row->errCode == 1 && !docketBuilt()) {
        Mark_Request_Produced(Shd_Temp_Disp, Shd_Temp_No, kProduced, Now(), -(Bu_Num * 10000 + Bu_terminal),
                              -Bu_Num, true);
        row = Read_Load_Request(Shd_Temp_Disp, Shd_Temp_No);
        if (!row)
            return {};
    }
    if (!docketNumbered()) {
        // The docket step builds the docket later in this cycle; the end follows in the next.
        Kelvane_Prepare_shd_temp(*row);
        return QStringLiteral("Build Ticket from Req# ") + request + QStringLiteral(" -> Ticket# ") +
               QString::number(Bu_Shd_number);
    }
    // The request is ended once, and only after its docket exists: the docket step needs the row.
    if (!docketBuilt())
        return {};
    if (Bu_Type == 11) {
        Kelvane_End_prod();
        return QStringLiteral("Received Production End from Kelvane on Ticket# ") +
               QString::number(Bu_Shd_number);
    }
    // Any other unit's End_Prod stored the load already: only the row goes.
    Delete_Produced_Request(Shd_Temp_Disp, Shd_Temp_No);
    Write_Log(QStringLiteral("Kelvane_Interface: Req#") + request +
                  QStringLiteral(" deleted after its docket ") + QString::number(Bu_Shd_number),
              kZolt);
    return {};
}

void BatchUnit::leaveUnpreparedRequest(const LoadRequestRow& prepared) {
    // A request the unit took itself and could not prepare waits for the office without holding the
    // unit, which goes on with the terminal's next load.
    if (prepared.status != RequestStatus::New || !Takes_Own_Requests() ||
        Leave_Failed_Request(Shd_Temp_Disp, Shd_Temp_No, Bu_Num) == 0)
        return;
    Write_Log(QStringLiteral("Kelvane_Interface: Req#") + QString::number(Shd_Temp_No) +
                  QStringLiteral(" not prepared (") + QString::number(prepared.errCode) +
                  QStringLiteral("), left to the office by unit ") + QString::number(Bu_Num),
              kZolt);
    Shd_Temp_Disp = Shd_Temp_No = 0;
}

bool BatchUnit::takeNextRequest() {
    if (!Takes_Own_Requests() || bu_Status != 0 || Bu_terminal < 1)
        return false;
    std::vector<LoadRequestRow> waiting = Read_Unheld_Terminal_Requests(Bu_Plant, Bu_terminal);
    // The loads this unit passed over wait behind every other load of the terminal: it takes one again
    // only when no other is left to take.
    const auto passedOver = [this](const LoadRequestRow& r) {
        return Passed_Over.contains({r.dispatcher, r.number});
    };
    std::stable_partition(waiting.begin(), waiting.end(),
                          [&](const LoadRequestRow& r) { return !passedOver(r); });
    for (const LoadRequestRow& r : waiting) {
        // Another unit, or a controller, may take it between the read and the write: one of them wins.
        if (Take_Request_For_Unit(r.dispatcher, r.number, Bu_Plant, Bu_terminal, Bu_Num) == 0)
            continue;
        const bool again = passedOver(r);
        Passed_Over.clear();
        Write_Log(QStringLiteral("Req#") + QString::number(r.number) + QStringLiteral(" of terminal ") +
                      QString::number(Bu_terminal) + QStringLiteral(" taken by unit ") +
                      QString::number(Bu_Num),
                  kZolt);
        if (again) {
            // The operator sees that this is the load handed back before.
            const QString text = QStringLiteral("Returned load taken again: Req#");
            Write_Log(text + QString::number(r.number), kZolt);
            Show_Status_Text(Translate_Word(text) + QString::number(r.number), BuColor::Yellow);
        }
        return true;
    }
    return false;
}

void BatchUnit::offerStart(int requestStatus) {
    // The operator starts a prepared request on a unit at rest; until then nothing can be started.
    if (bu_Status == 0 && Start_First_Time)
        Enable_Buttons({Button::Start}, Shd_Temp_No > 0 && requestStatus == RequestStatus::TakenByPlant);
}

void BatchUnit::applyTechAdditions(int unitNumber, DateTime bookDate, bool saveModif, double prodQnt,
                                   int customer, int site, bool bySite) {
    auto q = Open_Sql(QStringLiteral("select * from XQ_TECH_ADD where TCA_PLANT = :P and TCA_BU_NUMBER = :U "
                                     "and TCA_START_DATE <= :HI and TCA_START_DATE >= :LO"),
                      {{"P", Bu_Plant},
                       {"U", unitNumber},
                       {"HI", bookDate.days() + 0.0001},
                       {"LO", bookDate.days() - 0.0001}});
    std::unique_ptr<TDm_additions> frames;
    const bool siteFilter = bySite && appContext().Tech_Add_Site_Installed;
    for (q->First(); !q->Eof(); q->Next()) {
        const int type = intField(*q, "TCA_ADDITION_TYPE");
        if (type <= 0)
            continue;
        const double to = realField(*q, "TCA_PROD_QTY_TO");
        if (!(to <= 0 || (realField(*q, "TCA_PROD_QTY_FROM") <= prodQnt && prodQnt <= to)))
            continue;
        const int period = intField(*q, "TCA_PERIOD_CODE");
        if (period >= 1) {
            if (!frames)
                frames = std::make_unique<TDm_additions>();
            if (frames->get_time_frame(period, Now()) <= 0)
                continue;
        }
        if (siteFilter) {
            const int cust = intField(*q, "TCA_CUST_CODE");
            if (!(cust < 0 || (cust == customer && intField(*q, "TCA_SITE") == site)))
                continue;
        }
        int book = 0;
        Get_Val_Fld_Int(3205, type, QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        if (book <= 0)
            continue;
        double factor = realField(*q, "TCA_QNT");
        if (factor == 0)
            factor = 1;
        Ticket->Modify_book(book, factor, false, saveModif);
    }
}

QList<int> BatchUnit::Apply_Card_Additions(DateTime bookDate, int customer, int site) {
    BatchCard& card = *Ticket;
    if (bookDate.days() > 0)
        applyTechAdditions(0, bookDate, false, card.Prod_qnt, customer, site);
    QList<int> negativeCodes;
    auto adds =
        Open_Sql(QStringLiteral("select * from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and "
                                "SDAT_DATETIME = :N and SDAT_MANUAL = 0 order by SDAT_TYPE, SDAT_CODE"),
                 {{"D", card.Plant_no}, {"N", card.Date_time}});
    for (adds->First(); !adds->Eof(); adds->Next()) {
        const QString type = textField(*adds, "SDAT_TYPE").toUpper();
        const int code = intField(*adds, "SDAT_CODE");
        const int table = type == QLatin1String("C") ? 3203 : type == QLatin1String("T") ? 3205 : 0;
        if (type == QLatin1String("C") && code < 0)
            negativeCodes << code;
        if (table == 0 || code <= 0)
            continue;
        int book = 0;
        Get_Val_Fld_Int(table, code, QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        if (book <= 0)
            continue;
        double factor = realField(*adds, "SDAT_QNT");
        if (factor == 0)
            factor = 1;
        card.Modify_book(book, factor, type == QLatin1String("C"), false);
    }
    applyTechAdditions(Bu_Num, bookDate, true, card.Prod_qnt, customer, site);
    return negativeCodes;
}

void BatchUnit::Apply_Silo_Adjustments() {
    BatchCard& card = *Ticket;
    auto silos =
        Open_Sql(QStringLiteral("select * from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = PHS_PLANT "
                                "and BUS_PHISICAL_SILO_NUM = PHS_NUM and BUS_RAW_MAT_PERCENT > 0 "
                                "and BUS_PLANT = :P and BUS_BU_NUMBER = :U order by BUS_NUM"),
                 {{"P", Bu_Plant}, {"U", Bu_Num}});
    for (silos->First(); !silos->Eof(); silos->Next()) {
        const int book = intField(*silos, "PHS_ADJ_OPER_BOOK");
        if (card.get_index_of_batched_RM(intField(*silos, "PHS_RAW_MAT_CODE")) < 0 || book <= 0)
            continue;
        card.Modify_book(
            book, realField(*silos, "PHS_ADJ_OPER_QNT") * intField(*silos, "BUS_RAW_MAT_PERCENT") / 100,
            false, false);
    }
}

void BatchUnit::Kelvane_Start(const LoadRequestRow& r) {
    Show_Shd_Num(QStringLiteral("T-") + QString::number(Shd_Temp_No));
    if (!Ticket)
        Ticket = std::make_unique<BatchCard>();
    Ticket->clearLines();
    double trim = r.trimWater;
    const double ratio = r.prodTrimWaterRatio;
    if (ratio > 0)
        trim = ratio * trim;
    BatchCard& card = *Ticket;
    const DateTime now = Now();
    card.Calc_datetime = now;
    card.Cust_code = 0;
    card.Job_site_code = 0;
    card.Item_Code = r.itemProd;
    card.Mix_Plant = ini::concrete::mixPlant();
    card.Mix_Batch_Unit = ini::concrete::mixBatchUnit();

    card.Prod_qnt = r.qntProd;
    card.Trim_water_per_unit = trim;
    Take_Request_Load(card, r);
    // The tab's top line shows the load's truck and driver.
    Take_Request_Truck(card, r);
    DateTime bookDate;
    if (card.Batch_book <= 0) {
        bookDate = now;
        card.Batch_book = Get_Plant_Batch_Book(Bu_Plant, bookDate);
    }
    const int customer = r.customer;
    const int site = r.site;

    bool negativeCode = false, movedOn = false;
    int status = 0;
    QString message;
    {
        DbTransaction tx;
        // Each computation on the way stores the card; inside this transaction only the last store is
        // ever seen, so the ones before it are held and the rows written once.
        Hold_Card_Row_Saves held(card);
        int error = card.Calc_qnt();
        if (error == 0) {
            const QList<int> negativeCodes = Apply_Card_Additions(bookDate, customer, site);
            for (const int code : negativeCodes)
                Log_Zolt(QStringLiteral("The code of the customer addition is negative, SDAT_DATETIME = ") +
                             QString::number(card.Date_time) + QStringLiteral(", SDAT_CODE = ") +
                             QString::number(code),
                         kNegativeAddition);
            negativeCode = !negativeCodes.isEmpty();
            card.Calc_Returned_Qnt();
            Apply_Silo_Adjustments();
            if (negativeCode || card.build_for_bu(Bu_Plant, Bu_Num, message) != 0) {
                error = 999;
                status = 0;
                Clear_Unit_Silo_Requests(Bu_Plant, Bu_Num);
            } else {
                error = 0;
                held.stopHolding();
                card.calc_total_qnt(false, true);
                card.send_to_bu(Bu_Plant, Bu_Num);
                Clear_silos();
                Load_silos();
                status = RequestStatus::TakenByPlant;
            }
        }
        held.finish();
        // Written only while the request keeps the status read: when the controller took it or another
        // server prepared it meanwhile, the preparation is undone (the transaction rolls back).
        movedOn = Write_Preparation_Result(Shd_Temp_Disp, Shd_Temp_No, r.status, card.Batch_book, now, status,
                                           error, card.D_Method_code, message) == 0;
        if (!movedOn)
            tx.commit();
    }
    if (movedOn) {
        Clear_silos();
        Load_silos();
        Log_Zolt(QStringLiteral("Kelvane_Start: request %1 left status %2 meanwhile, nothing written")
                     .arg(Shd_Temp_No)
                     .arg(r.status),
                 0);
        return;
    }
    Write_Log(QStringLiteral("Kelvane_Start: set SDT_STATUS=") + QString::number(status), kZolt);
    if (negativeCode)
        Show_Msg(Translate_Word(QStringLiteral("The code of the customer addition is negative")));
}

int BatchUnit::takeDocketNumber(const QString& who, int customer, const QString& item, int& plant) const {
    int branch = 0, company = 0;
    Get_Factory_Branch(customer, branch, company);
    if (company == 0)
        company = ini::general::company();
    int printer = 0, groupType = 0;
    plant = Bu_Plant;
    Get_Plant_Mapping(Bu_Plant, company, item, printer, groupType, plant);
    const qint64 previous = Get_Counter(plant, kDocketCounter);
    int number = int(Next_Counter(plant, kDocketCounter));
    if (number < 1)
        number = 1;
    if (number > 1 && number != previous + 1)
        Log_Err(who + QStringLiteral(": inc_counter ERROR: ") + QString::number(previous + 1) +
                    QLatin1Char(' ') + QString::number(number),
                kCounterOutOfStep);
    return number;
}

void BatchUnit::Kelvane_Prepare_shd_temp(const LoadRequestRow& r) {
    {
        DbTransaction tx;
        const int number =
            takeDocketNumber(QStringLiteral("Kelvane_Prepare_shd_temp"), r.customer, r.item, bu_shd_plant);
        // A second server on the database may have numbered the request since it was read: the number
        // drawn goes back with the transaction and the request keeps the one it has.
        if (Set_Request_Docket(Shd_Temp_Disp, Shd_Temp_No, bu_shd_plant, number) == 0) {
            Write_Log(QStringLiteral("Kelvane_Prepare_shd_temp: Req#") + QString::number(Shd_Temp_No) +
                          QStringLiteral(" already numbered or gone"),
                      kZolt);
            return;
        }
        Bu_Shd_number = number;
        tx.commit();
    }
    Write_Log(QStringLiteral("Kelvane_Prepare_shd_temp: Set SDT_SHD_NUM= ") + QString::number(Bu_Shd_number) +
                  QStringLiteral(" on Req#") + QString::number(Shd_Temp_Disp) +
                  QStringLiteral("\\SDT_DATE=") + QString::number(Shd_Temp_No),
              kZolt);
    Show_Shd_Num(QString::number(Bu_Shd_number));
}

void BatchUnit::Kelvane_Save_Returned_Qnt() {
    auto q = Open_Sql(
        QStringLiteral("select * from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = :P and BUS_BU_NUMBER = :U "
                       "and BUS_PHISICAL_SILO_NUM = PHS_NUM and PHS_PLANT = BUS_PLANT "
                       "and BUS_RET_QTY_REAL > 0 order by BUS_NUM"),
        {{"P", Bu_Plant}, {"U", Bu_Num}});
    Write_Log(QStringLiteral("save_Returned_qnt: ") + QString::number(q->RecordCount()) +
                  QStringLiteral(" materials for ") + QString::number(Bu_Shd_number),
              kZolt);
    for (q->First(); !q->Eof(); q->Next()) {
        DocketUseRow row;
        row.plant = bu_shd_plant;
        row.number = Bu_Shd_number;
        row.rawMat = intField(*q, "PHS_RAW_MAT_CODE");
        row.silo = -intField(*q, "PHS_NUM"); // a negative silo marks returned concrete
        row.real = double(Trunc_Exact(realField(*q, "BUS_RET_QTY_REAL")));
        Insert_Docket_Use(row);
    }
}

void BatchUnit::Kelvane_End_prod() {
    Write_Log(QStringLiteral("Kelvane_End_prod: SHD_NUMBER=") + QString::number(Bu_Shd_number) +
                  QStringLiteral(", SDT_DISPATCHER=") + QString::number(Shd_Temp_Disp) +
                  QStringLiteral(", SDT_DATE=") + QString::number(Shd_Temp_No),
              kZolt);
    DbTransaction tx;
    // Deleting the request claims its end: a second server that read the same row finds it gone and
    // stores the load's quantities and stock no second time.
    if (Delete_Produced_Request(Shd_Temp_Disp, Shd_Temp_No) == 0) {
        Write_Log(QStringLiteral("Kelvane_End_prod: Req#") + QString::number(Shd_Temp_No) +
                      QStringLiteral(" already ended"),
                  kZolt);
        return;
    }
    save_qnt(bu_shd_plant, Bu_Shd_number);
    Kelvane_Save_Returned_Qnt();
    End_Docket_Production(bu_shd_plant, Bu_Shd_number, Now());
    tx.commit();
}

// --- end of production

void BatchUnit::siloTotals(TSilo_Obj& s, bool withTarget) const {
    s.Qnt_Total_req = 0;
    s.Qnt_Total = 0;
    s.Humidity_percent = 0;
    if (withTarget)
        s.Qnt_Target = 0;
    else
        s.Qnt_Target_total = 0;
    int counted = 0;
    for (int b = 1; b <= kMaxBatches; ++b) {
        if (Batch_id[size_t(b)] < 1)
            continue;
        ++counted;
        s.Qnt_Total_req += s.S_Batch_req[size_t(b)];
        s.Qnt_Total += s.s_Batch_qnt[size_t(b)];
        s.Humidity_percent += int(Trunc_Exact(s.s_Batch_Moisture[size_t(b)] * 100));
        if (withTarget)
            s.Qnt_Target += s.s_Batch_Target[size_t(b)];
    }
    if (counted > 0)
        s.Humidity_percent /= counted; // integer division: the average truncated
}

// An end the database did not take is tried again with the controller's next report or the next tick:
// meanwhile the status line says what the load waits for.
void BatchUnit::force_end() try {
    Write_Log(QStringLiteral("Force End: Load#") + QString::number(Shd_Temp_No), kBatch);
    if (Ticket && Ticket->Prod_qnt > 0) {
        const bool counted =
            std::any_of(Batch_id.begin() + 1, Batch_id.end(), [](int id) { return id >= 1; });
        for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i) {
            TSilo_Obj* s = Silos[size_t(i)].get();
            if (!s)
                continue;
            s->Req_Unit_Text.clear();
            s->Req_Text.clear();
            s->Req_Unit_Editable = true;
            s->Total_Text = Unit_Num_Text(s->Qnt_Total);
            siloTotals(*s, false);
            if (counted) {
                Write_Log(QStringLiteral("UPD SILO for Load#") + QString::number(Shd_Temp_No) +
                              QStringLiteral("Silo:") + QString::number(s->S_BU_Num) +
                              QStringLiteral("Qty:") + Unit_Num_Text(s->Qnt_Total),
                          kBatch);
                UnitSiloTotals t;
                t.actual = s->Qnt_Actual;
                t.req = s->Qnt_Req;
                t.actualTotal = s->Qnt_Total;
                t.reqTotal = s->Qnt_Total_req;
                t.humidityPercent = s->Humidity_percent;
                Write_Unit_Silo_Totals(Bu_Plant, s->S_BU_Num, s->silo_Num, t);
            }
            s->Qnt_Req = 0;
            s->Qnt_Actual = 0;
        }
    }
    Show_Silo_Lines();
    bu_Status = bu_Status / 10 * 10 + BuStage::EndOfLoad;
    Enable_Buttons({Button::Start, Button::End_Prod, Button::Return_to_wait}, true);
    Enable_Buttons({Button::Whgt, Button::Load, Button::Manual, Button::Force_end}, false);
    Refresh_Lbl_Status();
    // Without an operator nothing else ends the load: the plant server ends it here for every type.
    const bool goOn = Bu_Virtual_production || Bu_Type == 2 ||
                      ((Bu_Type == 1 || Bu_Type == 3) && !Allow_manual_additions) || Loaded_fromSrvr;
    if (goOn)
        End_Prod();
} catch (const DbError& e) {
    if (e.notAnswered())
        Show_End_Waits_For_Database();
    throw;
}

void BatchUnit::End_Prod() try {
    Enable_Buttons({Button::Start, Button::Whgt, Button::Load, Button::Manual, Button::Return_to_wait},
                   false);
    Write_Log(QStringLiteral("end_prod: Load#") + QString::number(Shd_Temp_No), kBatch);
    clear_error_status();
    const bool ulAutomatic = Bu_Type == 2 && !bu_Manual && !Bu_Virtual_production;
    const bool weighOnExit = Ticket && Ticket->ITM_WEIGH_ON_EXIT;
    const double prodQnt = Ticket ? Ticket->Prod_qnt : 0;
    const int batcher = Current_User_Id();
    {
        DbTransaction tx;
        // An end tried before may have stored the load and then failed (the database stopped answering
        // before the docket was ended): the request it marked produced says so, and the load is stored no
        // second time. The docket the request names is the load's, also after a try whose number went
        // back with its transaction. A load a UL controller produced on its own is marked produced when the
        // unit takes it, before its end: it was stored once it has its docket number too.
        const std::optional<LoadRequestRow> request = Read_Load_Request(Shd_Temp_Disp, Shd_Temp_No);
        const bool storedHere =
            Shd_Temp_No != 0 && m_endStored.dispatcher == Shd_Temp_Disp && m_endStored.request == Shd_Temp_No;
        const bool stored = storedHere || (request && request->status >= kProductionEnd &&
                                           (!ulAutomatic || request->docketNumber != 0));
        if (request) {
            bu_shd_plant = request->docketPlant;
            Bu_Shd_number = request->docketNumber;
        } else if (storedHere) {
            bu_shd_plant = m_endStored.docketPlant;
            Bu_Shd_number = m_endStored.docketNumber;
        }
        End_Kept_Load(Bu_Plant, Bu_Num, Shd_Temp_Disp, Shd_Temp_No);
        Kept_Load.reset();
        if (stored)
            Write_Log(QStringLiteral("end_prod: Load#") + QString::number(Shd_Temp_No) +
                          QStringLiteral(" stored before, its docket ended now"),
                      kBatch);
        if (!ulAutomatic && !stored) {
            const int unitCode = Bu_Num * 10000 + Bu_terminal;
            Mark_Request_Produced(Shd_Temp_Disp, Shd_Temp_No, weighOnExit ? kProductionEnd : kProduced, Now(),
                                  Bu_Virtual_production ? -unitCode : unitCode, batcher, false);
        }
        if (prodQnt > 0 && !stored) {
            for (int i = 1; i <= kMaxSiloLines; ++i) {
                TSilo_Obj* s = Silos[size_t(i)].get();
                if (!s)
                    continue;
                if (!ulAutomatic) {
                    siloTotals(*s, true);
                } else {
                    // The controller's result record matched to this load gives the silo's values; a
                    // silo it does not hold keeps what it has.
                    double actual = 0, target = 0, moisture = 0;
                    if (!UL_Last_msg_rcvd ||
                        !Get_UL_Silo_Result(UL_Fields, UL_Last_msg_rcvd->Data_fields, s->silo_Num, s->Raw_MAt,
                                            actual, target, moisture))
                        continue;
                    s->Qnt_Total = actual;
                    s->Qnt_Actual = actual;
                    s->Qnt_Target_total = target;
                    s->Humidity_percent = int(Trunc_Exact(moisture * 100));
                }
                UnitSiloTotals t;
                t.actualTotal = Round_By_Size(s->Qnt_Total);
                t.reqTotal = Round_By_Size(s->Qnt_Total_req);
                t.req = Round_By_Size(s->Qnt_Req);
                t.actual = s->Qnt_Actual;
                t.withTargets = true;
                t.target = Round_By_Size(s->Qnt_Target);
                t.targetTotal = Round_By_Size(s->Qnt_Target_total);
                t.humidityPercent = s->Humidity_percent;
                Write_Unit_Silo_Totals(Bu_Plant, s->S_BU_Num, s->silo_Num, t);
            }
            save_qnt(bu_shd_plant, Bu_Shd_number);
            if (Bu_Shd_number < 1)
                Ticket->save_Returned_qnt(-Shd_Temp_Disp, -Shd_Temp_No);
            else
                Ticket->save_Returned_qnt(bu_shd_plant, Bu_Shd_number);
            const bool byRequest = Bu_Shd_number == 0;
            for (int b = 1; b <= bu_Status / 10 && b <= kMaxBatches; ++b)
                for (int c = 1; c <= No_Of_Channels; ++c) {
                    const TBu_Channel* ch = Channels[size_t(c)].get();
                    if (!ch || ch->Channel_Actual_qnt[size_t(b)] <= 0)
                        continue;
                    BatchScaleRow row;
                    row.plant = byRequest ? -Shd_Temp_Disp : bu_shd_plant;
                    row.docketNumber = byRequest ? -Shd_Temp_No : Bu_Shd_number;
                    row.batchId = b;
                    row.scale = c;
                    row.tareStart = ch->Channel_Tare_start[size_t(b)];
                    row.tareEnd = ch->Channel_Tare_end[size_t(b)];
                    row.actual = ch->Channel_Actual_qnt[size_t(b)];
                    Run_Tolerated([&] { Insert_Batch_Scale_Qnt(row); });
                }
        }
        if (!weighOnExit && !stored)
            Prepare_SHD_TEMP(bu_shd_plant, Bu_Shd_number,
                             Bu_Type == 2 || Bu_Virtual_production ? kProduced : 0);
        tx.commit();
        m_endStored = {Shd_Temp_Disp, Shd_Temp_No, bu_shd_plant, Bu_Shd_number};
    }
    // The docket step of this or another plant program may build the docket meanwhile.
    bool found = false;
    for (int retry = 0;; ++retry) {
        found = Docket_Exists(bu_shd_plant, Bu_Shd_number);
        if (found || retry >= 10)
            break;
        Plant_Sleep(1000);
    }
    {
        DbTransaction tx;
        if (!found)
            Log_Err(QStringLiteral("Ticker Not found after production end:") + QString::number(Bu_Shd_number),
                    kDocketNotFound);
        else
            End_Docket_Production(bu_shd_plant, Bu_Shd_number, Now(), batcher,
                                  Bu_Virtual_production ? -Bu_Num : Bu_Num);
        Delete_Stored_Card(Shd_Temp_Disp, Shd_Temp_No);
        tx.commit();
    }
    // The matched result record has served its load; until here an end that failed keeps it.
    UL_Last_msg_rcvd.reset();
    m_endStored = {};
    Shd_Temp_Disp = 0;
    Shd_Temp_No = 0;
    if (Ticket)
        Ticket->close(false);
    bu_Status = 0;
    heartbeat_timer = -1;
    Bu_Virtual_production = false;
    Show_First_Page();
    Enable_Buttons({Button::Force_end, Button::End_Prod}, false);
    Start_First_Time = true;
    last_batch_started = 0;
    last_batch_started_manualy = 0;
    // Nothing of this load stays on the status line, nor on the next load's.
    Refresh_Lbl_Status();
} catch (const DbError& e) {
    if (e.notAnswered())
        Show_End_Waits_For_Database();
    throw;
}

void BatchUnit::Show_End_Waits_For_Database() {
    Show_Status_Text(
        Translate_Word(QStringLiteral("The end of Load#%1 waits for the database")).arg(Shd_Temp_No),
        BuColor::Red);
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
    const bool sameLoad = before && before->dispatcher == k.dispatcher && before->request == k.request;
    for (int i = 1; i <= u.No_Of_Silos && i <= kMaxSiloLines; ++i) {
        const TSilo_Obj* s = u.Silos[size_t(i)].get();
        if (!s)
            continue;
        for (int b = 1; b <= kMaxBatches; ++b) {
            const KeptLoad::Weighing w{s->S_Batch_req[size_t(b)], s->s_Batch_Target[size_t(b)],
                                       s->s_Batch_qnt[size_t(b)], s->s_Batch_Moisture[size_t(b)]};
            const std::pair key{b, s->silo_Num};
            if (w.target != 0 || w.actual != 0 || w.moisture != 0 ||
                (sameLoad && before->weighings.contains(key)))
                k.weighings.insert(key, w);
        }
    }
    return k;
}

} // namespace

void BatchUnit::Keep_Load_Progress() {
    if (Shd_Temp_No <= 0 || bu_Status <= 0)
        return;
    KeptLoad now = currentLoad(*this);
    if (Kept_Load && *Kept_Load == now)
        return;
    Write_Kept_Load(Bu_Plant, Bu_Num, Kept_Load.get(), now);
    Kept_Load = std::make_unique<KeptLoad>(std::move(now));
}

bool BatchUnit::Restore_Load_Progress() {
    std::optional<KeptLoad> k = Read_Kept_Load(Bu_Plant, Bu_Num, Shd_Temp_Disp, Shd_Temp_No);
    if (!k)
        return false;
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
        lastMoisture.insert(i, w.moisture);
    }
    for (auto it = lastMoisture.cbegin(); it != lastMoisture.cend(); ++it) {
        TSilo_Obj& s = *Silos[size_t(it.key())];
        s.Show_Weighed(it.value());
        s.Humidity_percent = truncInt(it.value() * 100);
    }
    Kept_Load = std::make_unique<KeptLoad>(std::move(*k));
    Show_Silo_Lines();
    return true;
}

void BatchUnit::forgetKeptLoad() {
    Forget_Kept_Load(Bu_Plant, Bu_Num);
    Kept_Load.reset();
}

void BatchUnit::Return_to_wait() {
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Are you Sure ? By Confiming This Message All Data Will Be Lost.")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return;
    Leave_Request(true);
}

void BatchUnit::Leave_Request(bool giveBack) {
    Enable_Buttons({Button::Start, Button::Whgt, Button::Load, Button::Manual, Button::Return_to_wait},
                   false);
    {
        DbTransaction tx;
        if (giveBack) {
            // A unit that takes its loads itself hands the request back to its terminal, unheld, and
            // takes it again only when no other load of the terminal waits.
            Give_Request_Back(Shd_Temp_Disp, Shd_Temp_No, Takes_Own_Requests());
            if (Takes_Own_Requests() && Shd_Temp_No > 0)
                Passed_Over.append({Shd_Temp_Disp, Shd_Temp_No});
        }
        forgetKeptLoad();
        tx.commit();
    }
    Bu_Virtual_production = false;
    if (Bu_Type == 1 && error_code > 0)
        Send_msg_to_controller(QStringLiteral("R"), {{Internal_id, 2}});
    if (Bu_Type == 2 && Shd_Ul_ticket_num > 0 && BU_UL_client)
        BU_UL_client->Add_msg_2_buff(QStringLiteral("T006") + QString::number(Shd_Ul_ticket_num), 21,
                                     QStringLiteral("T017"), QStringLiteral("T021"));
    Shd_Temp_Disp = Shd_Temp_No = bu_shd_plant = Bu_Shd_number = bu_Status = error_code = 0;
    m_endStored = {};
    error_desc.clear();
    Start_First_Time = true;
    Error_Cleared();
    Show_First_Page();
}

void BatchUnit::Prepare_SHD_TEMP(int& shd_plant, int& shd_number, int New_sdt_status_prm) {
    const std::optional<LoadRequestRow> r = Read_Load_Request(Shd_Temp_Disp, Shd_Temp_No);
    if (!r) {
        shd_plant = 0;
        shd_number = 0;
        return;
    }
    shd_number = r->docketNumber;
    shd_plant = r->docketPlant;
    if (shd_number != 0) {
        // Numbered before the load ended (at a reported discharge): what the end of production stored
        // under the request goes onto that docket, which the docket step may have built already.
        DbTransaction tx;
        Rekey_Production_Rows(-Shd_Temp_Disp, -Shd_Temp_No, shd_plant, shd_number);
        Rekey_Docket_Use(-Shd_Temp_Disp, -Shd_Temp_No, shd_plant, shd_number);
        tx.commit();
        return;
    }
    DbTransaction tx;
    shd_number = takeDocketNumber(QStringLiteral("Prepare_SHD_TEMP"), r->customer, r->item, shd_plant);
    RequestDocketNumber v;
    v.docketPlant = shd_plant;
    v.docketNumber = shd_number;
    v.status = New_sdt_status_prm;
    if (Ticket) {
        v.truckNo = Ticket->Truck_No;
        v.truckId = Ticket->Truck_id;
        v.driverCode = Ticket->Driver_id;
        v.driverName = Ticket->Driver_name;
        v.transporter = Ticket->Transporter;
    }
    v.batcher = Current_User_Id();
    v.physicalNum = bu_Manual ? 999999999 : Bu_Virtual_production ? -1 : 0;
    Take_Request_Docket_Number(Shd_Temp_Disp, Shd_Temp_No, v);
    Rekey_Production_Rows(-Shd_Temp_Disp, -Shd_Temp_No, shd_plant, shd_number);
    Rekey_Docket_Use(-Shd_Temp_Disp, -Shd_Temp_No, shd_plant, shd_number);
    tx.commit();
    Write_Log(QStringLiteral("Prepare_SHD_TEMP: Set SDT_SHD_NUM= ") + QString::number(shd_number) +
                  QStringLiteral(" on Req#") + QString::number(Shd_Temp_No),
              kZolt);
    Write_Log(New_sdt_status_prm != 0
                  ? QStringLiteral("Prepare_SHD_TEMP: set SDT_STATUS=") + QString::number(New_sdt_status_prm)
                  : QStringLiteral("Prepare_SHD_TEMP: set SDT_STATUS=SDT_STATUS+100"),
              kZolt);
}

void BatchUnit::save_qnt(int shd_plant, int shd_number) {
    DateTime docketDate = Now();
    {
        if (const std::optional<DocketRow> d = Read_Docket(shd_plant, shd_number))
            docketDate = d->date;
    }
    const bool byRequest = (Ticket && Ticket->ITM_WEIGH_ON_EXIT) || shd_number == 0;
    const int keyPlant = byRequest ? -Shd_Temp_Disp : shd_plant;
    const int keyNumber = byRequest ? -Shd_Temp_No : shd_number;

    if (Enable_Batchs)
        for (int j = 1; j <= kMaxBatches; ++j) {
            if (Batch_id[size_t(j)] <= 0)
                continue;
            for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i) {
                const TSilo_Obj* s = Silos[size_t(i)].get();
                if (!s || !(s->S_Batch_req[size_t(j)] > 0 || s->s_Batch_Target[size_t(j)] > 0 ||
                            s->s_Batch_qnt[size_t(j)] > 0))
                    continue;
                BatchQntRow row;
                row.plant = keyPlant;
                row.docketNumber = keyNumber;
                row.batchId = Batch_id[size_t(j)];
                row.silo = s->silo_Num;
                row.rawMat = s->Raw_MAt;
                row.requested = Round_By(QStringLiteral("R"), s->S_Batch_req[size_t(j)], 0.1);
                row.target = Round_By(QStringLiteral("R"), s->s_Batch_Target[size_t(j)], 0.1);
                row.actual = Round_By(QStringLiteral("R"), s->s_Batch_qnt[size_t(j)], 0.1);
                row.moisture = Round_By(QStringLiteral("R"), s->s_Batch_Moisture[size_t(j)], 0.01);
                Run_Tolerated([&] { Insert_Batch_Qnt(row); });
            }
        }

    // The moisture is the average of the silos' whole hundredths, truncated as integer averaging does.
    auto q = Open_Sql(
        QStringLiteral("select sum(BUS_ACTUAL_QNT_TOTAL) as ACTUAL_QNT, sum(BUS_REQ_QNT_TOTAL) as REQ_QNT, "
                       "sum(BUS_BASE_REQ_QNT) as BASE_REQ_QNT, sum(BUS_TARGET_QNT_TOTAL) as TARGET_QNT, "
                       "sum(BUS_HUMIDITY_PERCENT) as HUM_SUM, count(BUS_HUMIDITY_PERCENT) as HUM_COUNT, "
                       "PHS_NUM, PHS_RAW_MAT_CODE from XQ_BU_SILOS, XQ_PHIS_SILOS "
                       "where BUS_PLANT = :P and BUS_BU_NUMBER = :U and BUS_PHISICAL_SILO_NUM = PHS_NUM "
                       "and PHS_PLANT = BUS_PLANT and (BUS_REQ_QNT > 0 or BUS_ACTUAL_QNT > 0 or "
                       "BUS_BASE_REQ_QNT > 0 or BUS_ACTUAL_QNT_TOTAL > 0) and BUS_RAW_MAT_PERCENT >= 0 "
                       "group by PHS_NUM, PHS_RAW_MAT_CODE order by PHS_NUM, PHS_RAW_MAT_CODE"),
        {{"P", Bu_Plant}, {"U", Bu_Num}});
    Write_Log(QStringLiteral("save_qnt: ") + QString::number(q->RecordCount()) +
                  QStringLiteral(" materials for ") + QString::number(shd_number),
              kZolt);
    const int tranNo = Usage_Tran_No(docketDate, Bu_Plant);
    for (q->First(); !q->Eof(); q->Next()) {
        const int silo = intField(*q, "PHS_NUM");
        const int rawMat = intField(*q, "PHS_RAW_MAT_CODE");
        const double actual = realField(*q, "ACTUAL_QNT");
        const int humCount = intField(*q, "HUM_COUNT");
        const double moisture =
            humCount > 0 ? double(Trunc_Exact(realField(*q, "HUM_SUM")) / humCount) / 100.0 : 0;
        DocketUseRow row;
        row.plant = keyPlant;
        row.number = keyNumber;
        row.rawMat = rawMat;
        row.silo = silo;
        row.req = Round_By_Size(realField(*q, "REQ_QNT"));
        row.real = Round_By_Size(actual);
        row.base = Round_By_Size(realField(*q, "BASE_REQ_QNT"));
        row.target = Round_By_Size(realField(*q, "TARGET_QNT"));
        row.moisture = Round_By_Size(moisture);
        if (!Run_Tolerated([&] { Insert_Docket_Use(row); }))
            continue; // no row, no posting

        qint64 mult = 0, div = 0;
        for (int i = 1; i <= No_Of_Silos && i <= kMaxSiloLines; ++i)
            if (const TSilo_Obj* s = Silos[size_t(i)].get(); s && s->Raw_MAt == rawMat) {
                mult = s->Stock_Mult;
                div = s->Stock_div;
            }
        if (mult == 0 && div == 0) {
            auto rm = Open_Sql(
                QStringLiteral(
                    "select RM_USAGE_FACTOR_M, RM_USAGE_FACTOR_D from XQ_RAW_MAT where RM_CODE = :R"),
                {{"R", rawMat}});
            if (!rm->IsEmpty()) {
                mult = Delphi_Round(rm->Fields(0).AsFloat());
                div = Delphi_Round(rm->Fields(1).AsFloat());
            }
        }
        if (mult == 0)
            mult = 1;
        if (div == 0)
            div = 1;
        const double use = double(mult) * actual / double(div);
        const int line = -silo;
        auto tran =
            Open_Sql(QStringLiteral("select STTR_DATETIME_FROM from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                                    "STTR_RCV_PLANT = :P and STTR_TRANSACTION_NO = :N and STTR_LINE_NO = :L"),
                     {{"P", Bu_Plant}, {"N", tranNo}, {"L", line}});
        if (!tran->IsEmpty()) {
            const DateTime from(tran->Fields(0).AsFloat());
            Add_Use_To_Stock_Line(Bu_Plant, tranNo, line, use, docketDate.addDays(0.001));
            Set_Silo_Last_Prod_To_Inv(Bu_Plant, silo, docketDate);
            if (!Plant().settings.New_Inventory)
                continue;
            auto inv = Open_Sql(
                QStringLiteral("select INV_DATE_TIME from XQ_INVENTORY where INV_PLANT_NUMBER = :P and "
                               "INV_SILO_NUMBER = :S order by INV_DATE_TIME desc"),
                {{"P", Bu_Plant}, {"S", silo}});
            const DateTime counted = inv->IsEmpty() ? DateTime() : DateTime(inv->Fields(0).AsFloat());
            if (inv->IsEmpty() || counted.days() < Now().datePart().days())
                continue;
            auto after = Open_Sql(
                QStringLiteral("select count(*) from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                               "STTR_RCV_PLANT = :P and STTR_TRANSACTION_NO = :N and STTR_LINE_NO = :L "
                               "and STTR_DATETIME_FROM >= :I"),
                {{"P", Bu_Plant}, {"N", tranNo}, {"L", line}, {"I", counted.days()}});
            if (after->Fields(0).AsInteger() > 0)
                continue;
            // Re-post the day's use around the inventory count.
            Post_Usage_To_Stock_Tran(Bu_Plant, silo, rawMat, 0, counted.addDays(-0.00001), from);
            Plant_Sleep(1000);
            Post_Usage_To_Stock_Tran(Bu_Plant, silo, rawMat, line, docketDate.addDays(0.00001),
                                     counted.addDays(0.00001));
        } else {
            auto last = Open_Sql(
                QStringLiteral("select max(STTR_DATETIME) from XQ_STOCK_TRAN where STTR_TYPE = 0 and "
                               "STTR_RCV_PLANT = :P and STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :R "
                               "and STTR_DATETIME < :D"),
                {{"P", Bu_Plant}, {"S", silo}, {"R", rawMat}, {"D", docketDate.days()}});
            const DateTime start(last->Fields(0).AsFloat());
            Insert_Use_Stock_Line(Bu_Plant, tranNo, line, silo, rawMat, docketDate.addDays(0.001), start,
                                  use);
            Set_Silo_Last_Prod_To_Inv(Bu_Plant, silo, docketDate);
        }
    }
}

void Start_Production_Card(BatchCard& card, const QString& item, double trimWater, double trimRatio) {
    card.Calc_datetime = Now();
    card.Cust_code = 0;
    card.Job_site_code = 0;
    card.Item_Code = item;
    card.Trim_water_per_unit = trimRatio > 0 ? trimWater * trimRatio : trimWater;
    card.Mix_Plant = ini::concrete::mixPlant();
    card.Mix_Batch_Unit = ini::concrete::mixBatchUnit();
}

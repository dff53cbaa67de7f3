#include "plant/batchunit/unit/unit_link.h"

#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/trailer_bool.h"
#include "core/values/value_readers.h"
#include "links/controller_link.h"
#include "links/tiris_reader.h"
#include "links/ul_client.h"
#include "links/yzo_udp.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/zolt_log.h"

namespace {
// Error-log codes of a message the controller did not get: the socket refused it, or it threw.
constexpr int kNoCommSendFailed = 1001;
constexpr int kNoCommException = 1002;
// The message mode of the value readers that drops their reports.
constexpr int kDropValueReports = 9;

// The object type of the batch units' own records: that of the System Tree's batch unit view, whose
// "Data" keeps a unit's link settings under it. 0 when no view is named.
int batchUnitObjectType() {
    TblDef view;
    const int table = ini::concrete::batchUnitsViewTbl();
    return table > 0 && Read_Tbl_Def(table, view) ? view.OBJECTTYPE : 0;
}

// The object type the unit's link settings of the record type are read under.
int linkSettingsObjectType(BatchUnit& u, int recordType) {
    // Settings entered before the System Tree kept them were entered under object type 0, and stay
    // read there; the tree's record wins where a unit has both.
    const int own = batchUnitObjectType();
    if (own != 0 && Load_Trlr_Fields(u.Bu_Num, own, recordType, u.Bu_Plant, 0))
        return own;
    return 0;
}

// Every field named of the record type: its default first, then the unit's record's value.
void readLinkSettings(BatchUnit& u, int recordType, const QStringList& fields) {
    // Every setting's default first: a unit without its record keeps them.
    struct Setting {
        const char* name;
        int* integer;
        QString* text;
        bool* flag;
    };
    const Setting settings[] = {
        {"IP_PORT", &u.bu_IP_Port, nullptr, nullptr},
        {"LOCAL_IP_PORT", &u.bu_Local_IP_Port, nullptr, nullptr},
        {"TIME_OUT", &u.bu_read_time_out, nullptr, nullptr},
        {"INTERNAL_ID", &u.Internal_id, nullptr, nullptr},
        {"IP_ADDR", nullptr, &u.bu_IP_Address, nullptr},
        {"UL_ID", nullptr, &u.UL_ID, nullptr},
        {"ENABLE_BATCHS", nullptr, nullptr, &u.Enable_Batchs},
        {"MANUAL_ADDITIONS", nullptr, nullptr, &u.Allow_manual_additions},
        {"SCALE_INFO", nullptr, nullptr, &u.Scale_info},
        {"SEND_TBL", &u.Send_tbl, nullptr, nullptr},
        {"Comm_Dir", nullptr, &u.Comm_dir, nullptr},
        {"Send_Template", nullptr, &u.Send_Template, nullptr},
        {"Send_FName", nullptr, &u.Send_FName, nullptr},
        {"RCV_Template", nullptr, &u.RCV_Template, nullptr},
        {"RCV_FName", nullptr, &u.RCV_FName, nullptr},
        {"W_END_FNAME", nullptr, &u.W_END_FNAME, nullptr},
        {"RCV_FILE_TYPE", &u.RCV_FILE_TYPE, nullptr, nullptr},
    };
    const int objectType = linkSettingsObjectType(u, recordType);
    const bool recordExists = Load_Trlr_Fields(u.Bu_Num, objectType, recordType, u.Bu_Plant, 0);
    u.Link_Settings_Found = recordExists;
    for (const QString& field : fields) {
        for (const Setting& s : settings) {
            if (field != QLatin1String(s.name))
                continue;
            if (s.integer) {
                *s.integer = -1;
                if (recordExists)
                    Get_Trlr_Int(u.Bu_Num, objectType, recordType, *s.integer, field, u.Bu_Plant, 0);
            } else if (s.text) {
                s.text->clear();
                if (recordExists)
                    Get_Trlr_Str(u.Bu_Num, objectType, recordType, *s.text, field, u.Bu_Plant, 0);
            } else {
                *s.flag = false;
                if (recordExists)
                    Get_Trlr_Bool(u.Bu_Num, objectType, recordType, *s.flag, field, u.Bu_Plant, 0);
            }
        }
    }
}

void buildIpSocket(BatchUnit& u) {
    // The listening port is no setting of the type: read without a report when the record lacks it.
    int localPort = -1;
    {
        const ValueErrMsgModeScope quiet(kDropValueReports);
        const int objectType = linkSettingsObjectType(u, 1);
        if (Load_Trlr_Fields(u.Bu_Num, objectType, 1, u.Bu_Plant, 0))
            Get_Trlr_Int(u.Bu_Num, objectType, 1, localPort, QStringLiteral("LOCAL_IP_PORT"), u.Bu_Plant, 0);
    }
    try {
        u.Ip.msg_tcp_udp = std::make_unique<TYzoUdp>();
        u.Ip.msg_tcp_udp->OnDataAvailable = [&u](const QByteArray& data, const QString& ip,
                                                 const QString& port) { Receive_IP_Msg(u, data, ip, port); };
        u.Ip.msg_tcp_udp->OnNotify = [](const QString& text) { Write_Log(text, QStringLiteral("IP_LOG")); };
        u.Ip.msg_tcp_udp->setDestinationAddress(u.bu_IP_Address);
        if (u.bu_IP_Port > 0)
            u.Ip.msg_tcp_udp->setDestinationPort(QString::number(u.bu_IP_Port));
        u.Ip.msg_tcp_udp->setListeningPort(QString::number(localPort > 0 ? localPort : 0));
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Unit %1 IP messages: ").arg(u.Bu_Num) + QString::fromUtf8(e.what()), 0);
    }
}

void buildUlClient(BatchUnit& u) {
    u.Ul.BU_UL_client = std::make_unique<TUL_Client>();
    TUL_Client& c = *u.Ul.BU_UL_client;
    if (u.bu_IP_Port > 0)
        c.port = u.bu_IP_Port;
    c.host = u.bu_IP_Address;
    if (u.bu_read_time_out > 0)
        c.Read_Time_Out = u.bu_read_time_out;
    if (u.bu_Local_IP_Port > 0)
        c.local_port = u.bu_Local_IP_Port;
    if (!u.UL_ID.trimmed().isEmpty())
        c.Server_id = u.UL_ID;
    c.Error_tbl = u.Error_tbl;
    Load_UL_Field_Set(u.Ul.UL_Fields);
    c.do_connect();
}

void buildTagReader(BatchUnit& u) {
    const QString port = ini::tagReader::port.text(QString::number(u.Bu_Num)).trimmed();
    if (port.isEmpty() || port == QLatin1String("*"))
        return;
    auto reader = std::make_unique<TFrm_Tiris_chk>();
    reader->Unit_id = u.Bu_Num;
    try {
        reader->FormShow();
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("Unit %1 tag reader: ").arg(u.Bu_Num) + QString::fromUtf8(e.what()), 0);
    }
    u.Frm_Tiris = std::move(reader);
}

} // namespace

void Create_Udp_Link(BatchUnit& u, QObject* owner) {
    ControllerLinkSettings settings;
    settings.unitNumber = u.Bu_Num;
    settings.host = u.bu_IP_Address;
    settings.ipPort = u.bu_IP_Port;
    settings.localPort = u.bu_Local_IP_Port;
    settings.readTimeOut = u.bu_read_time_out;
    delete u.Udp.BU_ZQ_Udp_Client.data();
    u.Udp.BU_ZQ_Udp_Client = Create_Controller_Link(owner, settings);
    u.Udp.prev_bu_zq_udp_comm_status = u.Udp.BU_ZQ_Udp_Client->Comm_status;
}

void Build_Link(BatchUnit& u) {
    if (u.Bu_Type == 1)
        buildIpSocket(u);
    if (u.Bu_Type == 2)
        buildUlClient(u);
    buildTagReader(u);
}

bool Receive_IP_Msg(BatchUnit& u, const QByteArray& data, const QString& senderIp,
                    const QString& senderPort) {
    const QString tag = QStringLiteral("IP_LOG");
    const QString from = senderIp + QLatin1Char(':') + senderPort;
    // Only the controller may move a load's stage: its address, any port.
    if (!u.Ip.msg_tcp_udp || senderIp != u.Ip.msg_tcp_udp->DestinationAddress()) {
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
    u.Ip.Rcv_Buffer << line;
    u.last_rcvd_msg_for_display = line;
    u.Show_Last_Rcvd();
    return true;
}

bool Send_msg_to_controller(BatchUnit& u, const QString& op_code, const QList<IpMsgField>& fields) {
    if (u.bu_IP_Address.isEmpty() || u.bu_IP_Port <= 0)
        return false;
    const auto failed = [&u](int code) {
        Log_Err(QStringLiteral("No comm to Batch unit : ") + QString::number(u.Bu_Num) +
                    QStringLiteral(", Plant : ") + QString::number(u.Bu_Plant),
                code);
        u.last_rcvd_msg_for_display = Translate_Word(QStringLiteral("No Comm with Driver"));
        u.Show_Last_Rcvd();
        return false;
    };
    QList<IpMsgField> sent;
    for (const IpMsgField& f : fields)
        if (f.width > 0)
            sent << f;
    // The fields as the one IP-message writer pads them, after an op code of any length.
    const QString prefix = QStringLiteral(":0>x");
    const QString text = u.bu_IP_Address + QLatin1Char(':') + QString::number(u.bu_IP_Port) +
                         QLatin1Char('>') + op_code +
                         IP_Msg_Text(QString(), 0, QLatin1Char('x'), sent).mid(prefix.size());
    // No socket (the unit was built without one) is a failed send like any other.
    if (!u.Ip.msg_tcp_udp)
        return failed(kNoCommSendFailed);
    try {
        u.Ip.msg_tcp_udp->setDestinationAddress(u.bu_IP_Address);
        u.Ip.msg_tcp_udp->setDestinationPort(QString::number(u.bu_IP_Port));
        Write_Log(QStringLiteral("XMT IP Msg >") + text, QStringLiteral("IP_LOG"));
        if (!u.Ip.msg_tcp_udp->SendString(text))
            return failed(kNoCommSendFailed);
    } catch (const std::exception&) {
        return failed(kNoCommException);
    }
    return true;
}

void Read_Link_Settings(BatchUnit& u) {
    switch (u.Bu_Type) {
    case 1:
        readLinkSettings(
            u, 1, {"IP_PORT", "IP_ADDR", "INTERNAL_ID", "ENABLE_BATCHS", "MANUAL_ADDITIONS", "SCALE_INFO"});
        u.Ip.Rcv_Buffer.clear();
        break;
    case 2:
        u.Enable_Batchs = false;
        readLinkSettings(u, 1, {"IP_PORT", "LOCAL_IP_PORT", "TIME_OUT", "IP_ADDR", "UL_ID", "INTERNAL_ID"});
        break;
    case 3:
        readLinkSettings(
            u, 1, {"IP_PORT", "LOCAL_IP_PORT", "TIME_OUT", "ENABLE_BATCHS", "IP_ADDR", "MANUAL_ADDITIONS"});
        break;
    case 10:
        readLinkSettings(u, 10,
                         {"SEND_TBL", "Comm_Dir", "Send_Template", "Send_FName", "RCV_Template", "RCV_FName",
                          "W_END_FNAME", "RCV_FILE_TYPE"});
        break;
    default:
        break;
    }
}

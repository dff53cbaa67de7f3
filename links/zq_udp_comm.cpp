#include "links/zq_udp_comm.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {

// A datagram is taken up to this size; a buffer that would reach the limit is emptied.
constexpr int kMaxDatagram = 2048;
constexpr int kBufferLimit = 1000;
// The watchdog acts on every eleventh tick; a connect request waits about 11.1 s for the next one.
constexpr int kIdleTicks = 10;
constexpr int kConnectPause = -100;
constexpr int kActNow = 100;
// 51 transmissions in all: the first and 50 resends.
constexpr int kMaxResends = 50;
// Unanswered asks for a message the peer may have taken before each further ask is followed by a
// connect frame: a controller started anew may answer nothing until it has a handshake.
constexpr int kAsksBeforeConnect = 3;
// Out-of-sequence frames answered in a row before the seventh drops the link.
constexpr int kMaxOutOfSync = 6;
// A client with nothing to send keeps the link alive after this much silence.
constexpr qint64 kKeepAliveMs = 86400; // 0.001 day

bool sameAddress(const QHostAddress& a, const QHostAddress& b) {
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

} // namespace

TZQ_UDP_Comm_obj::TZQ_UDP_Comm_obj(QObject* owner) : QObject(owner) {
    Last_Xmt_Time = now();
    time_of_last_data_trans = now().addDays(-1);
    Wdog_Timer = new QTimer(this);
    Wdog_Timer->setInterval(100);
    connect(Wdog_Timer, &QTimer::timeout, this, [this] { guarded("Wdog_tick", [this] { Wdog_tick(); }); });
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this,
            [this] { guarded("ClientUDPRead", [this] { readPending(); }); });
}

TZQ_UDP_Comm_obj::~TZQ_UDP_Comm_obj() {
    Current_xmted_msg = nullptr;
    XMT_Buffer.clear();
    RCV_Buffer.clear();
    if (is_client && m_socket->state() == QAbstractSocket::BoundState) {
        const QString body =
            QStringLiteral("MSGID=") + QString::number(Last_acked_msg + 1) + QStringLiteral(",CMD=11");
        sendToHost(QStringLiteral("M:") + With_Crc(body));
    }
}

QDateTime TZQ_UDP_Comm_obj::now() const {
    return appContext().clock().now();
}

void TZQ_UDP_Comm_obj::logLine(const QString& text) const {
    Write_Log(text, comm_log_name);
}

bool TZQ_UDP_Comm_obj::Start_client() {
    m_host = QHostAddress(host_ip);
    if (m_host.isNull() && !host_ip.isEmpty()) {
        // A name rather than an address: resolved once, at start.
        const QHostInfo info = QHostInfo::fromName(host_ip);
        if (!info.addresses().isEmpty())
            m_host = info.addresses().first();
    }
    // A fixed local port only when one is set; else one the system chooses.
    const quint16 port = local_port_num > 0 ? quint16(local_port_num) : 0;
    server_running = m_socket->bind(QHostAddress::AnyIPv4, port);
    if (!server_running)
        logLine(QStringLiteral("Open socket failed: ") + m_socket->errorString());
    Wdog_Timer->start();
    return server_running;
}

quint16 TZQ_UDP_Comm_obj::localPort() const {
    return m_socket->localPort();
}

bool TZQ_UDP_Comm_obj::sendText(const QString& frameText, const QHostAddress& to, quint16 port) {
    if (to.isNull() || port == 0)
        return false;
    const QByteArray bytes = Frame_Bytes(frameText);
    return m_socket->writeDatagram(bytes, to, port) == bytes.size();
}

bool TZQ_UDP_Comm_obj::sendToHost(const QString& frameText) {
    return sendText(frameText, m_host, quint16(host_port));
}

int TZQ_UDP_Comm_obj::Xmt_data_string(const QString& commaText) {
    auto msg = std::make_unique<Tcommon_msg>();
    msg->Msg_Fields = Comma_Text_Split(commaText);
    return xmt_data_msg(std::move(msg));
}

int TZQ_UDP_Comm_obj::Xmt_data_fields(const QStringList& fields) {
    auto msg = std::make_unique<Tcommon_msg>();
    msg->Msg_Fields = fields;
    return xmt_data_msg(std::move(msg));
}

int TZQ_UDP_Comm_obj::xmt_data_msg(std::unique_ptr<Tcommon_msg> msg) {
    clear_xmted_msgs();
    msg->msg_number = ++Last_xmted_msg;
    msg->Build_xmt_str();
    const int number = msg->msg_number;
    XMT_Buffer.push_back(std::move(msg));
    Xmt_buff_empty = false;
    Start_data_excheange();
    return number;
}

void TZQ_UDP_Comm_obj::Start_data_excheange() {
    if (client_registered)
        oper_counter = kActNow;
}

void TZQ_UDP_Comm_obj::clear_xmted_msgs() {
    for (auto it = XMT_Buffer.end(); it != XMT_Buffer.begin();) {
        --it;
        if (!*it || (*it)->Msg_status == Tcommon_msg::kAcked) {
            if (it->get() == Current_xmted_msg)
                Current_xmted_msg = nullptr;
            it = XMT_Buffer.erase(it);
        }
    }
}

int TZQ_UDP_Comm_obj::was_msg_xmtd_ok(int number) const {
    for (const auto& m : XMT_Buffer) {
        if (m->msg_number == number)
            return m->Msg_retries;
    }
    return 0;
}

void TZQ_UDP_Comm_obj::add_Rcvd_msg(std::unique_ptr<Tcommon_msg> msg) {
    std::erase_if(RCV_Buffer, [](const auto& m) { return m->Msg_status == Tcommon_msg::kProcessed; });
    if (msg) {
        bool ok = false;
        const int number = Field_Value(msg->Msg_Fields, QStringLiteral("MSGID")).trimmed().toInt(&ok);
        if (ok) {
            msg->msg_number = number;
            RCV_Buffer.push_back(std::move(msg));
        }
    }
    new_rcvd = !RCV_Buffer.empty();
}

void TZQ_UDP_Comm_obj::add_Rcvd_record(const QString& commaText) {
    auto msg = std::make_unique<Tcommon_msg>();
    msg->Msg_Fields = Comma_Text_Split(commaText);
    add_Rcvd_msg(std::move(msg));
}

QString TZQ_UDP_Comm_obj::connectBody(const QString& cmd, bool withSys) const {
    return connectBody(cmd, withSys, Last_acked_msg);
}

QString TZQ_UDP_Comm_obj::connectBody(const QString& cmd, bool withSys, int number) const {
    QString body = QStringLiteral("MSGID=") + QString::number(number);
    if (withSys)
        body += QStringLiteral(",SYS=") + Client_id;
    return body + QStringLiteral(",CMD=") + cmd;
}

void TZQ_UDP_Comm_obj::re_activate_client() {
    const QString frame = QStringLiteral("C:") + With_Crc(connectBody(QStringLiteral("11"), true));
    if (sendToHost(frame))
        logLine(QStringLiteral("Xmt Msg ->") + frame);
    else
        logLine(QStringLiteral("Xmt Msg Failed ->") + frame);
}

void TZQ_UDP_Comm_obj::Rcvd_msg_Kept(int number) {
    if (number == 0 || number != m_awaitingKeep)
        return;
    m_awaitingKeep = 0;
    sendToHost(QStringLiteral("A:") + With_Crc(QStringLiteral("MSGID=") + QString::number(number)));
}

void TZQ_UDP_Comm_obj::Rcvd_msg_Not_Kept(int number) {
    if (number == 0 || number != m_awaitingKeep)
        return;
    m_awaitingKeep = 0;
    if (Last_rcvd_msg == number)
        --Last_rcvd_msg;
    if (m_lastQueuedNumber == number) {
        m_lastQueuedNumber = 0;
        m_lastQueuedBody.clear();
    }
    std::erase_if(RCV_Buffer, [number](const auto& m) { return m->msg_number == number; });
    new_rcvd = !RCV_Buffer.empty();
    logLine(QStringLiteral("Rcv Msg Not Kept, left unacknowledged ->MSGID=") + QString::number(number));
}

void TZQ_UDP_Comm_obj::requestConnect() {
    re_activate_client();
    oper_counter = kConnectPause;
}

void TZQ_UDP_Comm_obj::clear_buffers() {
    Current_xmted_msg = nullptr;
    XMT_Buffer.clear();
    Xmt_buff_empty = true;
    Last_xmted_msg = 0;
    Last_acked_msg = 0;
    m_connectOwed = false;
    m_unansweredAsks = 0;
    m_claimed = 0;
    m_namedInConnect.clear();
}

void TZQ_UDP_Comm_obj::add_to_trace(const QString& line) {
    Comm_trace_flag = true;
    if (Comm_Trace.size() > auto_trace_size && !Comm_Trace.isEmpty())
        Comm_Trace.removeFirst();
    Comm_Trace << line;
    Comm_trace_flag = false;
}

QString TZQ_UDP_Comm_obj::Read_from_trace() {
    if (Comm_trace_flag || Comm_Trace.isEmpty())
        return QString();
    return Comm_Trace.takeFirst();
}

void TZQ_UDP_Comm_obj::readPending() {
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram(kMaxDatagram * 4);
        ClientUDPRead(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

void TZQ_UDP_Comm_obj::ClientUDPRead(const QByteArray& data, const QHostAddress& sender, quint16 senderPort) {
    in_comm_proc = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{in_comm_proc};

    if (is_client && (!sameAddress(sender, m_host) || senderPort != host_port))
        return;
    const QByteArray bytes = data.left(kMaxDatagram);
    if (temp_buff_len + bytes.size() >= kBufferLimit) {
        logLine(QStringLiteral("Rcv Buffer Dropped (") + QString::number(temp_buff_len + bytes.size()) +
                QStringLiteral(" chars)"));
        temp_buff_len = 0;
        Temp_buffer.clear();
        return;
    }
    Temp_buffer = Temp_buffer.left(temp_buff_len) + QString::fromLatin1(bytes);
    temp_buff_len = int(Temp_buffer.size());
    const int end = int(Temp_buffer.indexOf(end_of_msg_char));
    if (end < 0)
        return;
    // No frame: dropped at once, so that the next datagram is read (kept, it would hold every later
    // frame until the buffer filled); the peer's resend repairs what is lost.
    if (Temp_buffer.size() < 2 || Temp_buffer.at(1) != QLatin1Char(':')) {
        logLine(QStringLiteral("Rcv Msg Refused (no frame) ->") + Temp_buffer.left(end));
        Temp_buffer.clear();
        temp_buff_len = 0;
        return;
    }
    const QChar letter = Temp_buffer.at(0);
    const QString body = Temp_buffer.mid(2, end - 2);
    const QString seen = QString(letter) + QLatin1Char(':') + body;
    last_rcvd_data = QStringLiteral("RCV:") + sender.toString() + QLatin1Char(':') +
                     QString::number(senderPort) + QStringLiteral("->") + seen;
    logLine(QStringLiteral("Rcv Msg ->") + seen);
    if (auto_trace_size > 0)
        add_to_trace(last_rcvd_data);

    if (letter == QLatin1Char('A'))
        handleAck(body);
    else if (letter == QLatin1Char('C'))
        handleConnect(body, sender, senderPort);
    else if (letter == QLatin1Char('M'))
        handleData(body, sender, senderPort);
    else if (letter == QLatin1Char('N'))
        handleNak(body);

    // What followed the end character in the same datagram is dropped with the frame.
    Temp_buffer.clear();
    temp_buff_len = 0;
}

Tcommon_msg* TZQ_UDP_Comm_obj::firstUnacked() const {
    for (const auto& m : XMT_Buffer) {
        if (m->Msg_status < Tcommon_msg::kAcked)
            return m.get();
    }
    return nullptr;
}

void TZQ_UDP_Comm_obj::sendInFlight(const QString& okLine, const QString& failLine) {
    Tcommon_msg* m = Current_xmted_msg;
    if (sendToHost(m->Xmt_str))
        logLine(okLine + m->Xmt_str);
    else
        logLine(failLine + m->Xmt_str);
}

void TZQ_UDP_Comm_obj::handleAck(const QString& body) {
    QStringList fields;
    int number = 0;
    const int check = Check_Rcvd_Frame(body, fields, number);
    if (check != kFrameGood) {
        logLine(QStringLiteral("Rcv Msg Refused (") + QString::number(check) + QStringLiteral(") ->A:") +
                body);
        return;
    }
    if (!Current_xmted_msg || Current_xmted_msg->msg_number != number)
        return;
    time_of_last_data_trans = now();
    Last_Xmt_Time = now();
    Current_xmted_msg->Msg_status = Tcommon_msg::kAcked;
    if (m_namedInConnect.removeAll(number) > 0 && Lists_Settled_Through_Connect)
        Settled_Through_Connect.push_back({number, Current_xmted_msg->Msg_Fields});
    Current_xmted_msg = nullptr;
    Last_acked_msg = number;
    m_unansweredAsks = 0;
    m_claimed = 0;
    // The message is settled: the handshake it held back names it now.
    if (m_connectOwed) {
        m_connectOwed = false;
        completeConnect(true, m_owedNumber, m_owedSender, m_owedPort);
        if (!client_registered)
            return;
    } else if (is_client && !client_registered) {
        requestConnect();
        return;
    }
    Tcommon_msg* next = firstUnacked();
    if (!next) {
        Xmt_buff_empty = true;
        return;
    }
    Current_xmted_msg = next;
    next->Msg_status = Tcommon_msg::kInFlight;
    next->Msg_retries = 1;
    next->Msg_last_xmt = now();
    Last_Xmt_Time = now();
    sendInFlight(QStringLiteral("Xmt Msg -> (2)"), QStringLiteral("Xmt Msg Failed -> (2)"));
}

void TZQ_UDP_Comm_obj::handleConnect(const QString& body, const QHostAddress& sender, quint16 senderPort) {
    QStringList fields;
    const int check = Check_Connect_Frame(body, fields);
    bool ok = false;
    const int msgId = Field_Value(fields, QStringLiteral("MSGID")).trimmed().toInt(&ok);
    if (check != kFrameGood || !ok || msgId < 0) {
        logLine(QStringLiteral("Rcv Msg Refused (") + QString::number(check) + QStringLiteral(") ->C:") +
                body);
        return;
    }
    if (!is_client) {
        host_ip = sender.toString();
        m_host = sender;
        host_port = senderPort;
    }
    const QString cmd = Field_Value(fields, QStringLiteral("CMD"));
    if (cmd != QLatin1String("11") && cmd != QLatin1String("12"))
        return;
    const bool request = cmd == QLatin1String("11");
    Tcommon_msg* m = unsettled();
    if (m && request) {
        // Answered now, the peer would count from our last acknowledged number and take the message
        // again: it is asked for first, and the answer follows its acknowledgement. Once our own
        // connect frame went with the ask, its answer registers the link instead.
        m_connectOwed = !askForUnsettled(m, sender, senderPort);
        m_owedNumber = msgId;
        m_owedSender = sender;
        m_owedPort = senderPort;
        return;
    }
    if (m && m_claimed == m->msg_number) {
        // The peer took the connect frame that named the message but had not answered the ask before
        // it: it ignored the ask and never took the message. Its count goes back before the message,
        // which then follows the handshake as new.
        m_claimed = 0;
        const QString frame = QStringLiteral("C:") + With_Crc(connectBody(QStringLiteral("11"), true));
        logLine((sendText(frame, sender, senderPort) ? QStringLiteral("Xmt Msg ->")
                                                     : QStringLiteral("Xmt Msg Failed ->")) +
                frame);
        return;
    }
    completeConnect(request, msgId, sender, senderPort);
}

void TZQ_UDP_Comm_obj::completeConnect(bool request, int number, const QHostAddress& sender,
                                       quint16 senderPort) {
    Comm_status = 1;
    m_connectOwed = false;
    m_unansweredAsks = 0;
    m_claimed = 0;
    // The message that was in flight keeps its status and goes out again first.
    Current_xmted_msg = nullptr;
    client_registered = true;
    Last_rcvd_msg = number;
    if (request) {
        const QString frame = QStringLiteral("C:") + With_Crc(connectBody(QStringLiteral("12"), is_client));
        if (!sendText(frame, sender, senderPort)) {
            logLine(QStringLiteral("Xmt Msg Failed ->") + frame);
            client_registered = false;
            Comm_status = 0;
            return;
        }
        logLine(QStringLiteral("Xmt Msg ->") + frame);
    }
    Do_refresh_link = true;
}

Tcommon_msg* TZQ_UDP_Comm_obj::unsettled() const {
    for (const auto& m : XMT_Buffer) {
        if (m->Msg_status == Tcommon_msg::kInFlight)
            return m.get();
    }
    return nullptr;
}

bool TZQ_UDP_Comm_obj::askForUnsettled(Tcommon_msg* m, const QHostAddress& to, quint16 port) {
    Current_xmted_msg = m;
    const QDateTime at = now();
    m->Msg_last_xmt = at;
    Last_Xmt_Time = at;
    if (sendText(m->Xmt_str, to, port))
        logLine(QStringLiteral("Xmt Msg (1) ->") + m->Xmt_str);
    else
        logLine(QStringLiteral("Xmt Msg Failed (1) ->") + m->Xmt_str);
    if (++m_unansweredAsks <= kAsksBeforeConnect)
        return false;
    // Asked in vain: the controller may answer nothing until it has a handshake. A connect frame
    // follows the ask and names the message itself, so a controller that answers every frame and
    // took it (now, from the ask, or before) keeps its count; one that ignored the ask answers the
    // handshake alone, and its count is then set back before the message.
    m_claimed = m->msg_number;
    if (!m_namedInConnect.contains(m->msg_number))
        m_namedInConnect << m->msg_number;
    const QString frame =
        QStringLiteral("C:") + With_Crc(connectBody(QStringLiteral("11"), true, m->msg_number));
    logLine((sendText(frame, to, port) ? QStringLiteral("Xmt Msg ->") : QStringLiteral("Xmt Msg Failed ->")) +
            frame);
    return true;
}

void TZQ_UDP_Comm_obj::handleData(const QString& body, const QHostAddress& sender, quint16 senderPort) {
    QStringList fields;
    int number = 0;
    const int check = Check_Rcvd_Frame(body, fields, number);
    if (check != kFrameGood) {
        logLine(QStringLiteral("Rcv Msg Refused (") + QString::number(check) + QStringLiteral(") ->M:") +
                body);
        sendText(QStringLiteral("N:") + With_Crc(QStringLiteral("MSGID=0,ERROR_CODE=3")), sender, senderPort);
        return;
    }
    const QString ack = QStringLiteral("A:") + With_Crc(QStringLiteral("MSGID=") + QString::number(number));
    // In 64 bits: a peer's number may be the largest there is.
    if (qint64(number) == qint64(Last_rcvd_msg) + 1) {
        const bool repeat = number == m_lastQueuedNumber && body == m_lastQueuedBody;
        ++Last_rcvd_msg;
        time_of_last_data_trans = now();
        out_of_sync_counter = 0;
        if (repeat && number == m_awaitingKeep) {
            // Taken before the reconnect and not kept yet: its acknowledgement follows the keeping.
            logLine(QStringLiteral("Rcv Msg Awaiting Keep ->M:") + body);
            return;
        }
        if (!Ack_When_Kept || repeat)
            sendText(ack, sender, senderPort);
        if (repeat) {
            // Already taken before the reconnect: the peer only missed its acknowledgement.
            logLine(QStringLiteral("Rcv Msg Repeated ->M:") + body);
            return;
        }
        m_lastQueuedNumber = number;
        m_lastQueuedBody = body;
        if (Ack_When_Kept)
            m_awaitingKeep = number;
        auto msg = std::make_unique<Tcommon_msg>();
        msg->msg_number = number;
        msg->Msg_Fields = fields;
        msg->packetType = Field_Value(fields, QStringLiteral("CMD")).trimmed().toInt();
        msg->msg_rcv_time = now();
        add_Rcvd_msg(std::move(msg));
        return;
    }
    // The peer resends what it has not heard acknowledged: no answer, and no step out of sequence.
    if (number == m_awaitingKeep && number == Last_rcvd_msg) {
        logLine(QStringLiteral("Rcv Msg Awaiting Keep ->M:") + body);
        return;
    }
    if (out_of_sync_counter < kMaxOutOfSync) {
        ++out_of_sync_counter;
        const QString answer =
            number == Last_rcvd_msg
                ? QStringLiteral("A:MSGID=") + QString::number(number)
                : QStringLiteral("N:MSGID=") + QString::number(number) + QStringLiteral(",ERROR_CODE=0");
        sendText(answer.left(2) + With_Crc(answer.mid(2)), sender, senderPort);
        return;
    }
    client_registered = false;
    Comm_status = 0;
    const QString frame = QStringLiteral("C:") + With_Crc(connectBody(QStringLiteral("11"), true));
    if (sendText(frame, sender, senderPort))
        logLine(QStringLiteral("Xmt Msg ->") + frame);
    else
        logLine(QStringLiteral("Xmt Msg Failed ->") + frame);
    out_of_sync_counter = 0;
}

void TZQ_UDP_Comm_obj::handleNak(const QString& body) {
    QStringList fields;
    int number = 0;
    const int check = Check_Rcvd_Frame(body, fields, number);
    if (check != kFrameGood) {
        logLine(QStringLiteral("Rcv Msg Refused (") + QString::number(check) + QStringLiteral(") ->N:") +
                body);
        return;
    }
    if (!Current_xmted_msg || Current_xmted_msg->msg_number != number)
        return;
    m_unansweredAsks = 0;
    m_claimed = 0;
    // Refused while asked for before a handshake: the peer counts elsewhere and knows nothing of it.
    // The handshake goes on under the last acknowledged number; the message follows it as new.
    if (m_connectOwed) {
        m_connectOwed = false;
        completeConnect(true, m_owedNumber, m_owedSender, m_owedPort);
        return;
    }
    if (is_client && !client_registered) {
        requestConnect();
        return;
    }
    // Sent again at once, within the limit the time-out's resends keep: a peer that refuses every
    // transmission drops the link as a silent one does.
    Tcommon_msg* m = Current_xmted_msg;
    if (m->Msg_retries > kMaxResends) {
        dropLink();
        m->Msg_retries = 1;
        return;
    }
    sendToHost(m->Xmt_str);
    ++m->Msg_retries;
    m->Msg_last_xmt = now();
    Last_Xmt_Time = now();
}

void TZQ_UDP_Comm_obj::dropLink() {
    client_registered = false;
    Comm_status = 0;
}

void TZQ_UDP_Comm_obj::Wdog_tick() {
    // The program is closing: the link stops talking; the farewell goes when it is destroyed.
    if (Service_Flags().Kill_Server) {
        Wdog_Timer->stop();
        return;
    }
    if (oper_counter < kIdleTicks) {
        ++oper_counter;
        return;
    }
    if (is_client && !client_registered) {
        if (Tcommon_msg* m = unsettled()) {
            askForUnsettled(m, m_host, quint16(host_port));
            oper_counter = kConnectPause;
        } else {
            requestConnect();
        }
        return;
    }
    if (in_comm_proc)
        return;
    oper_counter = 0;
    const QDateTime at = now();
    if (Current_xmted_msg) {
        Tcommon_msg* m = Current_xmted_msg;
        if (m->Msg_last_xmt.msecsTo(at) <= Read_Time_Out)
            return;
        if (m->Msg_retries <= kMaxResends) {
            sendInFlight(QStringLiteral("Xmt Msg (1) ->"), QStringLiteral("Xmt Msg Failed (1) ->"));
            ++m->Msg_retries;
            m->Msg_last_xmt = at;
            Last_Xmt_Time = at;
        } else {
            dropLink();
            m->Msg_retries = 1;
        }
        return;
    }
    Tcommon_msg* next = firstUnacked();
    if (next) {
        Current_xmted_msg = next;
        next->Msg_status = Tcommon_msg::kInFlight;
        next->Msg_retries = 1;
        next->Msg_last_xmt = at;
        Last_Xmt_Time = at;
        sendInFlight(QStringLiteral("Xmt Msg (0)->"), QStringLiteral("Xmt Msg Failed (0)->"));
        return;
    }
    Xmt_buff_empty = true;
    if (is_client && time_of_last_data_trans.msecsTo(at) > kKeepAliveMs)
        Xmt_data_string(QStringLiteral("CMD=10"));
}

#pragma once
// A reliable message link to one peer over UDP, as the batching controllers of link type 3 and the
// truck-tracking server speak it (frames in udp_frames.h).
//
// Invariants a reader must not break:
// - exactly one own data message is in flight until the peer acknowledges its number; it is resent
//   every Read_Time_Out ms at the watchdog's steps, and after 51 transmissions the link drops (it
//   stays in flight and goes out first after the next handshake);
// - received data messages are queued only in sequence (Last_rcvd_msg + 1); repeats are acknowledged
//   again, other numbers refused, and the seventh out-of-sequence frame in a row drops the link;
// - a message is applied once: after a reconnect the peer may resend the one whose acknowledgement it
//   lost (its connect frame names the number before it), and that frame is acknowledged, not queued;
// - the same holds the other way: a connect frame sets the peer's count to our last acknowledged
//   number, so while an own message went out unacknowledged (the peer may have taken it) no connect
//   frame goes out. The message is sent again under its number first: the peer acknowledges it once,
//   whether it takes it now or had taken it, and the handshake then names it. A peer that refuses the
//   number knows nothing of it; the handshake goes on and the message follows as new. A controller
//   started anew may answer nothing until it has a handshake: after three unanswered asks each ask is
//   followed by a connect frame naming the message, and the controller's answers decide (its
//   acknowledgement settles the message; a handshake without it sets its count back before the
//   message, which then goes as new). Neither answer rules out that a lost datagram left the peer
//   holding the message twice or not at all, so a message a connect frame of ours named is listed,
//   once settled, for its owner to tell the operator (Settled_Through_Connect);
// - a negative acknowledgement's resend counts with the time-out's: 51 transmissions in all;
// - with Ack_When_Kept, a received data message is acknowledged only once its owner has kept it: until
//   then a repeat of it gets no answer, and a message its owner could not keep is given back, so that
//   the peer's resend of it is taken as new;
// - everything runs on the thread that owns the object (datagrams arrive through the event loop);
//   every "now" comes from the application's clock.

#include "links/udp_frames.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QTimer;
class QUdpSocket;

// An own data message that a connect frame of ours named while it was unsettled, acknowledged since.
struct SettledThroughConnect {
    int number = 0;
    QStringList fields; // the message's fields, without its number
};

class TZQ_UDP_Comm_obj : public QObject {
    Q_OBJECT
public:
    explicit TZQ_UDP_Comm_obj(QObject* owner = nullptr);
    // A client says farewell with an unqueued CMD=11 data frame.
    ~TZQ_UDP_Comm_obj() override;

    int Last_xmted_msg = 0;
    int Last_rcvd_msg = 0;
    int Last_acked_msg = 0;
    QDateTime Last_Xmt_Time;
    bool in_comm_proc = false;
    int oper_counter = 0;
    // Bytes received but not yet a whole frame, one character a byte.
    QString Temp_buffer;
    int temp_buff_len = 0;
    QChar end_of_msg_char = QChar(13);
    bool Comm_trace_flag = false;
    QString comm_log_name = QStringLiteral("ZQ_UDP");
    int auto_trace_size = 0;
    QString last_rcvd_data;
    QStringList Comm_Trace;
    QString host_ip;
    int host_port = 0;
    int local_port_num = 0;
    QTimer* Wdog_Timer = nullptr;
    // Queues in the order of queuing; each owns its messages.
    std::vector<std::unique_ptr<Tcommon_msg>> XMT_Buffer;
    std::vector<std::unique_ptr<Tcommon_msg>> RCV_Buffer;
    bool is_client = true;
    bool server_running = false;
    int Client_code = 0;
    QString Client_id = QStringLiteral("01");
    bool client_registered = false;
    Tcommon_msg* Current_xmted_msg = nullptr;
    bool new_rcvd = false;
    bool Xmt_buff_empty = true;
    QDateTime time_of_last_data_trans;
    int out_of_sync_counter = 0;
    int Comm_status = 0;
    int Read_Time_Out = 3000;
    bool Do_refresh_link = false;
    // Set by an owner that must keep each received data message before the peer may count it delivered:
    // the message is acknowledged when the owner says it was kept, not on arrival.
    bool Ack_When_Kept = false;
    // Set by an owner that tells the operator of the own messages settled after a connect frame named
    // them: they are listed, in the order settled, and the owner takes them.
    bool Lists_Settled_Through_Connect = false;
    std::vector<SettledThroughConnect> Settled_Through_Connect;

    // Opens the socket and starts the watchdog. False when the socket could not be opened.
    bool Start_client();
    // The local port the socket is bound to (0 when closed).
    quint16 localPort() const;

    int Xmt_data_string(const QString& commaText);
    int Xmt_data_fields(const QStringList& fields);
    int xmt_data_msg(std::unique_ptr<Tcommon_msg> msg);
    void Start_data_excheange();
    void clear_xmted_msgs();
    int was_msg_xmtd_ok(int number) const;
    void add_Rcvd_msg(std::unique_ptr<Tcommon_msg> msg);
    void add_Rcvd_record(const QString& commaText);
    void Refresh_link() { Do_refresh_link = true; }
    void re_activate_client();
    // The owner kept the received message of that number: it is acknowledged now.
    void Rcvd_msg_Kept(int number);
    // The owner could not keep it: it leaves the receive queue unacknowledged, and the peer's resend of
    // it is taken as a new message.
    void Rcvd_msg_Not_Kept(int number);
    void clear_buffers();
    void add_to_trace(const QString& line);
    QString Read_from_trace();

    // One received datagram; the socket's read event calls it on the owner's thread.
    void ClientUDPRead(const QByteArray& data, const QHostAddress& sender, quint16 senderPort);
    // The watchdog's 100 ms step; the timer calls it, tests call it with the clock moved.
    void Wdog_tick();

private:
    void readPending();
    bool sendText(const QString& frameText, const QHostAddress& to, quint16 port);
    bool sendToHost(const QString& frameText);
    void sendInFlight(const QString& okLine, const QString& failLine);
    Tcommon_msg* firstUnacked() const;
    void logLine(const QString& text) const;
    void handleAck(const QString& body);
    void handleConnect(const QString& body, const QHostAddress& sender, quint16 senderPort);
    void handleData(const QString& body, const QHostAddress& sender, quint16 senderPort);
    void handleNak(const QString& body);
    QString connectBody(const QString& cmd, bool withSys) const;
    QString connectBody(const QString& cmd, bool withSys, int number) const;
    // Registers the peer whose connect frame named `number`; answers a request (CMD 11).
    void completeConnect(bool request, int number, const QHostAddress& sender, quint16 senderPort);
    // The own message that went out and is not acknowledged: the peer may have taken it.
    Tcommon_msg* unsettled() const;
    // Sends it again, in flight, to ask the peer for it before any handshake; after unanswered asks a
    // connect frame naming it follows (true then).
    bool askForUnsettled(Tcommon_msg* m, const QHostAddress& to, quint16 port);
    // A connect request now; the next one waits about 11.1 s.
    void requestConnect();
    void dropLink();
    QDateTime now() const;

    QUdpSocket* m_socket = nullptr;
    QHostAddress m_host;
    // The last data message queued, by number and body: its resend after a reconnect is no new message.
    int m_lastQueuedNumber = 0;
    QString m_lastQueuedBody;
    // The received message taken and not yet kept by the owner (0: none); it is acknowledged once kept.
    int m_awaitingKeep = 0;
    // A peer's connect request answered once the unsettled message is: its number and sender.
    bool m_connectOwed = false;
    int m_owedNumber = 0;
    QHostAddress m_owedSender;
    quint16 m_owedPort = 0;
    // Asks for the unsettled message since its last answer or handshake.
    int m_unansweredAsks = 0;
    // The unsettled message a connect frame of ours named, until an answer settles what the peer holds.
    int m_claimed = 0;
    // Every own message a connect frame of ours named, until it is acknowledged.
    QList<int> m_namedInConnect;
};

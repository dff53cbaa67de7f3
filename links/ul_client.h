#pragma once
// The UL controller link over one TCP connection. Records wait in a queue and go one at a time from a
// 100 ms watchdog on the main thread; each waits for an answer (CR lines up to the first one holding
// EOT) that holds its acknowledgement or its refusal text. A pass first drops what the controller sent
// unasked (until 2000 ms of silence), then sends the head record and reads its answer line by line,
// each within Read_Time_Out. The pass is a state machine stepped by the socket's data and the
// watchdog, so no read blocks the thread; every time-out is measured on the application's clock.
//
// Invariants: one pass at a time (in_do_xmt); a record leaves the queue when acknowledged or when the
// error table's retry rule drops it, never because the connection was lost (it goes again after the
// reconnection); a pass and its answer are bounded in time and size; the time synchronisation goes
// out once, first, after the first connection.

#include "links/ul_protocol.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QTcpSocket;
class QTimer;

// One record of the link.
class TUL_Msg {
public:
    int Msg_type = 0;
    QString Ack_msg;
    QString Nack_msg;
    QByteArray Data_rec;
    QStringList Data_fields; // the answer lines of a results record
    int num_of_xmt = 0;      // failed transmissions so far
};

class TUL_Client : public QObject {
public:
    explicit TUL_Client(QObject* owner = nullptr);
    ~TUL_Client() override;

    QTimer* Wdog_Timer = nullptr;
    bool thread_active = false; // a connection attempt runs
    bool Ul_Data_available = false;
    int Last_msg_num = 0;
    bool ul_Syncronised = false;
    QDateTime Next_Xmt_Time;
    bool in_do_xmt = false;
    std::vector<std::unique_ptr<TUL_Msg>> XMT_Buff;
    std::vector<std::unique_ptr<TUL_Msg>> RCV_Buff;
    int Ul_global_num_of_retries = 0;
    QString Last_rcvd_data;
    QDateTime Last_rcvd_time;
    QString Server_id = QStringLiteral("  1");
    int Comm_status = 0; // 0 not connected, 1 connected and idle, 2 a record on its way
    QChar UL_status = QLatin1Char('*');
    int Ul_status_code = 0;
    int Error_tbl = 0;
    int Read_Time_Out = 2000;
    bool Data_avail = false;
    bool Ul_responsed = true;
    QString host = QStringLiteral("0.0.0.0");
    int port = 7000;
    int local_port = 0;

    void do_connect();
    void Add_msg_2_buff(const QString& text, int type, const QString& ack, const QString& nack);
    void Add_Fields_msg_2_buff(const QStringList& lines, int type, const QString& ack, const QString& nack);
    void Poll_Ul(bool atOnce);
    void Poll_Ul_in_x_seconds(int seconds);
    void Xmt_Sync(bool atOnce);
    void Wdog_activate();
    // The oldest results record, taken off RCV_Buff; none when empty.
    std::unique_ptr<TUL_Msg> Get_Data_record();
    // A results record its taker could not store yet goes back to the head of RCV_Buff, taken again next:
    // the controller hands its results over once.
    void Give_Back_Data_record(std::unique_ptr<TUL_Msg> record);
    void Reset_ul_client();
    void Wdog_tick();
    // Starts a transmit pass (nothing while one runs).
    void Do_Xmt();
    void Connect_Done();

private:
    enum class Pass { Idle, Draining, Answer };

    std::unique_ptr<TUL_Msg> makeRecord(const QByteArray& framed, int type, const QString& ack,
                                        const QString& nack);
    void queueRecord(std::unique_ptr<TUL_Msg> msg);
    void queuePoll();
    void queueSync(bool inFront);
    void onReadyRead();
    void step();
    void startRecord();
    void sendHead();
    void evaluateAnswer();
    void applyLetter(QChar letter, bool queueResultsRequest);
    void fail(int code, const QString& why);
    void connectionLost(const QString& why);
    void endPass();
    void logLine(const QString& text) const;
    QDateTime now() const;

    QTcpSocket* m_socket = nullptr;
    Pass m_pass = Pass::Idle;
    QDateTime m_since;     // start of the silence of a drain, or of the wait for the next answer line
    QDateTime m_passStart; // start of the record's pass
    QByteArray m_inbox;
    QStringList m_answer;
    qsizetype m_answerBytes = 0;
};

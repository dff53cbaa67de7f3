/*
 * Sends queued records to the UL controller over TCP and sorts out the answers. The watchdog calls
 * Do_Xmt, which connects when there is no link or else starts a pass on the head of XMT_Buff:
 * startRecord drains, sendHead writes, onReadyRead collects lines and evaluateAnswer judges them.
 * A pass ends through endPass, after an acknowledgement, fail or connectionLost. Comm_status,
 * m_pass and in_do_xmt together describe the state and have to change in step. Results records
 * wait in RCV_Buff for their taker.
 */
#include "links/ul_client.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kTag = QStringLiteral("UL_LOG");
// What the controller sent unasked is dropped until it has been silent this long.
constexpr qint64 kDrainSilenceMs = 2000;
// A record's pass ends with an error code after this long, however the controller keeps talking: a
// controller that chatters within the silence or the answer time-out would hold it for ever.
constexpr qint64 kMaxPassMs = 20000;
// An answer longer than this is no answer (nothing a controller sends comes near it).
constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
// A missing controller is tried again after 0.0003 day.
constexpr qint64 kReconnectMs = 25920;
constexpr int kMaxRecordNumber = 1000000;
const QChar kEot = QChar(4);
const QString kPollAck = QStringLiteral("\x16\x06");

QString plusLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines)
        out += l + QLatin1Char('+');
    return out;
}

} // namespace

TUL_Client::TUL_Client(QObject* owner) : QObject(owner) {
    Next_Xmt_Time = now();
    Wdog_Timer = new QTimer(this);
    Wdog_Timer->setInterval(100);
    connect(Wdog_Timer, &QTimer::timeout, this, [this] { guarded("UL Wdog_tick", [this] { Wdog_tick(); }); });
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this,
            [this] { guarded("UL read", [this] { onReadyRead(); }); });
    connect(m_socket, &QTcpSocket::connected, this,
            [this] { guarded("UL connected", [this] { Connect_Done(); }); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        guarded("UL disconnected", [this] {
            // A connection closed between passes is not reported here; the next Do_Xmt finds it
            // from the socket's state.
            if (m_pass != Pass::Idle)
                connectionLost(QStringLiteral("connection closed"));
        });
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        guarded("UL socket error", [this] {
            // During a connection attempt an error means the attempt failed, and Connect_Done
            // handles both outcomes by looking at the socket's state.
            if (thread_active)
                Connect_Done();
            else if (m_pass != Pass::Idle && m_socket->state() != QAbstractSocket::ConnectedState)
                connectionLost(QStringLiteral("read error"));
        });
    });
}

TUL_Client::~TUL_Client() {
    // The handlers are cut off first, because aborting an open connection emits disconnected and
    // would call into an object being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

QDateTime TUL_Client::now() const {
    return appContext().clock().now();
}

void TUL_Client::logLine(const QString& text) const {
    Write_Log(text, kTag);
}

// Only one attempt runs at a time: thread_active stays set until Connect_Done, so watchdog ticks
// in between change nothing.
void TUL_Client::do_connect() {
    if (thread_active)
        return;
    thread_active = true;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        // Queued so that Connect_Done runs from the event loop after the caller has finished, as
        // it does when the socket reports a connection later.
        QMetaObject::invokeMethod(
            this, [this] { guarded("UL connect", [this] { Connect_Done(); }); }, Qt::QueuedConnection);
        return;
    }
    m_socket->abort();
    if (local_port > 0)
        m_socket->bind(QHostAddress::AnyIPv4, quint16(local_port));
    m_socket->connectToHost(host, quint16(port));
}

// A failed attempt is repeated after 25.92 seconds. On success an empty queue gets a poll,
// followed by the time synchronisation if that is still due; with records waiting, the
// synchronisation goes ahead of them and the pass starts at once.
void TUL_Client::Connect_Done() {
    thread_active = false;
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_socket->abort();
        Next_Xmt_Time = now().addMSecs(kReconnectMs);
        Wdog_Timer->start();
        Comm_status = 0;
        return;
    }
    Comm_status = 1;
    if (XMT_Buff.empty()) {
        queuePoll();
        if (!ul_Syncronised)
            queueSync(false);
        Wdog_activate();
        return;
    }
    if (!ul_Syncronised)
        queueSync(true);
    Do_Xmt();
}

std::unique_ptr<TUL_Msg> TUL_Client::makeRecord(const QByteArray& framed, int type, const QString& ack,
                                                const QString& nack) {
    auto msg = std::make_unique<TUL_Msg>();
    msg->Msg_type = type;
    msg->Ack_msg = ack;
    msg->Nack_msg = nack;
    msg->Data_rec = framed;
    // The count goes from 1000000 back to 0; the number itself is not put into the record.
    Last_msg_num = Last_msg_num >= kMaxRecordNumber ? 0 : Last_msg_num + 1;
    return msg;
}

// Setting Next_Xmt_Time to now also cuts short a running retry or reconnection wait, so the head
// of the queue is tried again early.
void TUL_Client::queueRecord(std::unique_ptr<TUL_Msg> msg) {
    XMT_Buff.push_back(std::move(msg));
    Next_Xmt_Time = now();
    Wdog_activate();
}

void TUL_Client::Add_msg_2_buff(const QString& text, int type, const QString& ack, const QString& nack) {
    queueRecord(makeRecord(UL_Data_Record(text), type, ack, nack));
}

void TUL_Client::Add_Fields_msg_2_buff(const QStringList& lines, int type, const QString& ack,
                                       const QString& nack) {
    QString text;
    for (const QString& l : lines)
        text += l + QChar(13);
    Add_msg_2_buff(text, type, ack, nack);
}

void TUL_Client::queuePoll() {
    // A poll has no refusal text, so an answer without kPollAck in its first line counts as
    // unknown.
    XMT_Buff.push_back(makeRecord(UL_Poll_Record(Server_id), kUlPoll, kPollAck, QString()));
}

// The running pass takes the front of XMT_Buff to be the record it sent, so inserting in front is
// allowed only while no pass runs. The flag is set on queueing, not on acknowledgement.
void TUL_Client::queueSync(bool inFront) {
    auto sync = makeRecord(UL_Data_Record(UL_Time_Text(now())), kUlTimeSync, QStringLiteral("W017"),
                           QStringLiteral("W021"));
    if (inFront)
        XMT_Buff.insert(XMT_Buff.begin(), std::move(sync));
    else
        XMT_Buff.push_back(std::move(sync));
    ul_Syncronised = true;
}

// Without a connection no poll is queued; the watchdog is started instead and its tick makes the
// connection. During a pass the poll waits for its turn in the queue.
void TUL_Client::Poll_Ul(bool atOnce) {
    if (Comm_status > 0) {
        queuePoll();
        if (atOnce && !in_do_xmt)
            Do_Xmt();
    }
    Wdog_Timer->start();
}

// The delay holds back the whole queue, not just this poll. While a record is on its way
// (Comm_status 2) no poll is added.
void TUL_Client::Poll_Ul_in_x_seconds(int seconds) {
    if (Comm_status != 1) {
        Wdog_activate();
        return;
    }
    queuePoll();
    Next_Xmt_Time = now().addSecs(seconds);
    Wdog_Timer->start();
}

void TUL_Client::Xmt_Sync(bool atOnce) {
    if (Comm_status <= 0)
        return;
    queueSync(false);
    if (atOnce && !in_do_xmt)
        Do_Xmt();
}

void TUL_Client::Wdog_activate() {
    // A watchdog already running is left alone, so that a wait set in Next_Xmt_Time is kept.
    if ((!XMT_Buff.empty() || Comm_status == 0) && !Wdog_Timer->isActive()) {
        Next_Xmt_Time = now();
        Wdog_Timer->start();
    }
}

// Ownership passes to the caller, and Data_avail follows whether RCV_Buff still holds anything.
std::unique_ptr<TUL_Msg> TUL_Client::Get_Data_record() {
    if (RCV_Buff.empty())
        return nullptr;
    auto msg = std::move(RCV_Buff.front());
    RCV_Buff.erase(RCV_Buff.begin());
    Data_avail = !RCV_Buff.empty();
    return msg;
}

void TUL_Client::Give_Back_Data_record(std::unique_ptr<TUL_Msg> record) {
    if (!record)
        return;
    RCV_Buff.insert(RCV_Buff.begin(), std::move(record));
    Data_avail = true;
}

void TUL_Client::Reset_ul_client() {
    // Aborting in the middle of a pass runs connectionLost at once through the disconnected
    // signal. It therefore comes before the queues are cleared and the status code is set back to
    // 0.
    m_socket->abort();
    XMT_Buff.clear();
    RCV_Buff.clear();
    Data_avail = false;
    Comm_status = 0;
    Next_Xmt_Time = now();
    Ul_status_code = 0;
    do_connect();
}

// During a pass a tick only checks the time limits; otherwise it starts a pass once Next_Xmt_Time
// is reached.
void TUL_Client::Wdog_tick() {
    if (in_do_xmt) {
        step();
        return;
    }
    if (now() >= Next_Xmt_Time)
        Do_Xmt();
}

void TUL_Client::Do_Xmt() {
    if (in_do_xmt)
        return;
    in_do_xmt = true;
    if (Comm_status != 0 && m_socket->state() != QAbstractSocket::ConnectedState) {
        connectionLost(QStringLiteral("connection lost"));
        return;
    }
    if (Comm_status == 0) {
        // Released before connecting, because Connect_Done calls Do_Xmt, which does nothing while
        // a pass is marked as running.
        in_do_xmt = false;
        do_connect();
        return;
    }
    if (Comm_status != 1 || XMT_Buff.empty()) {
        endPass();
        return;
    }
    if (XMT_Buff.front()->Msg_type == kUlResultsRequest)
        Ul_status_code = 0;
    startRecord();
}

// Each record gets its own drain and its own 20 second limit, also when it follows another
// directly. Calling onReadyRead in the draining state throws away what the socket already holds.
void TUL_Client::startRecord() {
    m_pass = Pass::Draining;
    m_since = now();
    m_passStart = m_since;
    m_inbox.clear();
    m_answer.clear();
    onReadyRead();
    step();
}

// The order matters: a lost connection must not count as the record's failure, so it is tested
// before the limits. A controller sending a line every 1.5 seconds never reaches 2000 ms of
// silence, and the pass limit then ends the drain after 20 seconds.
void TUL_Client::step() {
    if (m_pass != Pass::Idle && m_socket->state() != QAbstractSocket::ConnectedState)
        connectionLost(QStringLiteral("connection lost"));
    else if (m_pass != Pass::Idle && m_passStart.msecsTo(now()) > kMaxPassMs)
        fail(kUlNoAnswer, m_pass == Pass::Draining ? QStringLiteral("the controller is never silent")
                                                   : QStringLiteral("no end of the answer"));
    else if (m_pass == Pass::Draining && m_since.msecsTo(now()) >= kDrainSilenceMs)
        sendHead();
    else if (m_pass == Pass::Answer && m_since.msecsTo(now()) > Read_Time_Out)
        fail(kUlNoAnswer, QStringLiteral("no complete answer"));
}

void TUL_Client::sendHead() {
    TUL_Msg& head = *XMT_Buff.front();
    Comm_status = 2;
    m_pass = Pass::Answer;
    m_since = now();
    m_answer.clear();
    m_answerBytes = 0;
    // Leftovers are cleared so that no part of an unasked line is taken for the start of the
    // answer.
    m_inbox.clear();
    QString shown = QString::fromLatin1(head.Data_rec);
    logLine(QStringLiteral("XMT>") + shown.replace(QChar(13), QLatin1Char('+')));
    if (m_socket->write(head.Data_rec) != head.Data_rec.size()) {
        // A short write on a dead connection leaves the record uncounted in the queue; on a live
        // one it counts as a failure of the record.
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            connectionLost(QStringLiteral("write failed"));
            return;
        }
        Comm_status = 1;
        fail(kUlWriteFailed, QStringLiteral("write failed"));
        return;
    }
    m_socket->flush();
}

// Unfinished lines stay in m_inbox between calls while an answer is read. Only complete lines
// restart the silence of a drain or the wait for an answer, so Read_Time_Out applies to each line
// and not to the whole answer.
void TUL_Client::onReadyRead() {
    m_inbox += m_socket->readAll();
    for (int cr = int(m_inbox.indexOf('\r')); cr >= 0; cr = int(m_inbox.indexOf('\r'))) {
        const QString line = QString::fromLatin1(m_inbox.left(cr));
        m_inbox.remove(0, cr + 1);
        if (m_pass == Pass::Draining) {
            // Unasked lines are dropped, and the silence starts again.
            m_since = now();
        } else if (m_pass == Pass::Answer) {
            m_answer << line;
            m_answerBytes += line.size() + 1;
            m_since = now();
            if (line.contains(kEot)) {
                evaluateAnswer();
                // The loop has to stop here, since evaluateAnswer may already have started the
                // next record and emptied or reused m_inbox and m_answer.
                return;
            }
            if (m_answerBytes > kMaxAnswerBytes) {
                fail(kUlUnknownAnswer, QStringLiteral("answer too long"));
                return;
            }
        }
    }
    // Outside an answer nothing is kept: it was sent unasked.
    if (m_pass != Pass::Answer)
        m_inbox.clear();
    else if (m_answerBytes + m_inbox.size() > kMaxAnswerBytes)
        fail(kUlUnknownAnswer, QStringLiteral("answer too long"));
}

void TUL_Client::connectionLost(const QString& why) {
    // Not the record's failure: it stays at the head of the queue, uncounted, and goes again once the
    // link is back; the status code shows the loss meanwhile.
    Ul_status_code = kUlConnectionLost;
    Comm_status = 0;
    // The pass is idle before the socket is aborted below, so the disconnected signal from that
    // abort does not lead back into this method.
    m_pass = Pass::Idle;
    m_inbox.clear();
    m_answer.clear();
    m_answerBytes = 0;
    const TUL_Msg* head = XMT_Buff.empty() ? nullptr : XMT_Buff.front().get();
    logLine(QStringLiteral("Refused (") + QString::number(kUlConnectionLost) + QStringLiteral(") ") + why +
            (head ? QStringLiteral(", sent again after the reconnection: ") +
                        QString::fromLatin1(head->Data_rec).replace(QChar(13), QLatin1Char('+'))
                  : QString()));
    m_socket->abort();
    // The first reconnection is tried on the next watchdog tick; only a failed attempt brings the
    // longer wait.
    Next_Xmt_Time = now();
    endPass();
}

// A letter that reports waiting data sets Ul_Data_available, which keeps the watchdog running.
// Only the answer to a poll also queues the request that fetches the results.
void TUL_Client::applyLetter(QChar letter, bool queueResultsRequest) {
    bool waiting = false;
    const int code = UL_Status_Letter_Code(letter, &waiting);
    UL_status = letter;
    Ul_status_code = UL_Replace_Status_Code(Ul_status_code, code);
    if (waiting) {
        Ul_Data_available = true;
        if (queueResultsRequest)
            XMT_Buff.push_back(makeRecord(UL_Data_Record(QStringLiteral("T013")), kUlResultsRequest,
                                          QStringLiteral("T014"), QStringLiteral("T021")));
    }
}

void TUL_Client::evaluateAnswer() {
    Comm_status = 1;
    m_pass = Pass::Idle;
    m_inbox.clear();
    logLine(QStringLiteral("RCV>") + plusLines(m_answer));
    Last_rcvd_data.clear();
    for (const QString& l : m_answer)
        Last_rcvd_data += QLatin1Char('|') + l;
    Last_rcvd_time = now();
    TUL_Msg& head = *XMT_Buff.front();
    // Only the first line is searched for the acknowledgement or refusal text, the acknowledgement
    // first. There is a first line, because this runs just after one was added.
    const QString first = m_answer.first();
    if (!head.Ack_msg.isEmpty() && first.contains(head.Ack_msg)) {
        // The record leaves the queue before its answer is handled, and done keeps it alive until
        // the end of the branch. A results request added by applyLetter lines up behind the
        // records still waiting.
        std::unique_ptr<TUL_Msg> done = std::move(XMT_Buff.front());
        XMT_Buff.erase(XMT_Buff.begin());
        if (done->Msg_type == kUlPoll) {
            const QString last = m_answer.last();
            // The status letter is the third character of the last line; a shorter line changes
            // nothing.
            if (last.size() >= 3)
                applyLetter(last.at(2), true);
        } else if (done->Msg_type == kUlTicket) {
            Ul_responsed = true;
        } else if (done->Msg_type == kUlResultsRequest) {
            auto results = std::make_unique<TUL_Msg>();
            results->Msg_type = kUlResults;
            // The answer lines are kept as received, including the one with the EOT.
            results->Data_fields = m_answer;
            Ul_Data_available = false;
            logLine(QStringLiteral("RCV_Results>") + plusLines(m_answer));
            RCV_Buff.push_back(std::move(results));
            Data_avail = true;
        }
        if (XMT_Buff.empty())
            endPass();
        else
            startRecord();
        return;
    }
    const int refusedAt = head.Nack_msg.isEmpty() ? -1 : int(first.indexOf(head.Nack_msg));
    if (refusedAt >= 0) {
        // The letter directly follows the refusal text: with "T021" found at index 0, it is read
        // at index 4. If the line ends there, the earlier status code is used.
        const int letterAt = refusedAt + int(head.Nack_msg.size());
        if (letterAt < first.size())
            applyLetter(first.at(letterAt), false);
        fail(Ul_status_code, QStringLiteral("refused"));
        return;
    }
    // Neither text: counted as a failure, so the record cannot go again at once without end.
    Ul_status_code = kUlUnknownAnswer;
    fail(kUlUnknownAnswer, QStringLiteral("unknown answer"));
}

// Codes below kUlNoAnswer leave Ul_status_code as applyLetter left it. The retry rule gets the
// failures so far and decides between dropping the record and keeping it for another try.
void TUL_Client::fail(int code, const QString& why) {
    if (code >= kUlNoAnswer)
        Ul_status_code = code;
    if (Comm_status == 2)
        Comm_status = 1;
    m_pass = Pass::Idle;
    m_inbox.clear();
    m_answer.clear();
    m_answerBytes = 0;
    TUL_Msg* head = XMT_Buff.empty() ? nullptr : XMT_Buff.front().get();
    // A reference, so the new count lands in the record itself, or in the global counter when the
    // queue is empty.
    int& count = head ? head->num_of_xmt : Ul_global_num_of_retries;
    const UlRetry r = UL_Retry_Rule(Error_tbl, code, count);
    count = r.failures;
    logLine(QStringLiteral("Refused (") + QString::number(code) + QStringLiteral(") ") + why +
            (head ? QStringLiteral(": ") +
                        QString::fromLatin1(head->Data_rec).replace(QChar(13), QLatin1Char('+'))
                  : QString()));
    if (r.drop) {
        if (head)
            XMT_Buff.erase(XMT_Buff.begin());
        if (r.resetLink) {
            // The pass is ended first, so that the abort in Reset_ul_client is not taken for a
            // lost connection.
            endPass();
            Reset_ul_client();
            return;
        }
    } else {
        // The record stays at the head, so those behind it wait as well.
        Next_Xmt_Time = now().addSecs(r.waitSeconds);
    }
    endPass();
}

// The watchdog rests only when the link is up, the queue is empty and no announced results are
// outstanding. Without a link it keeps running, as its ticks bring the reconnection.
void TUL_Client::endPass() {
    in_do_xmt = false;
    m_pass = Pass::Idle;
    if (!Ul_Data_available && XMT_Buff.empty() && Comm_status != 0)
        Wdog_Timer->stop();
    else
        Wdog_Timer->start();
}

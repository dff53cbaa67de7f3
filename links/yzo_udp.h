#pragma once
// A small library over the system's sockets: a thread base whose loop runs a work step and reports on
// the main thread, a blocking socket, a UDP socket, and a UDP socket thread that waits for datagrams
// and hands each to the main thread. A type-1 batch unit talks to its controller through one TYzoUdp.
// Errors carry the classic socket error codes and texts the plant's logs have always shown, mapped from
// errno.
//
// Invariants: the thread only receives; sends are made by the callers on their own thread; every
// notice and every datagram reaches the main thread through a queued call, with its own copy of the
// bytes.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/types.h>

// A socket's failure, with its text.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The classic socket error code of an errno value (0 stays 0; an unknown value gives itself).
int WinSock_Error_Code(int errnoValue);
// The text of a classic socket error code.
QString WinSock_Error_Text(int code);

using TOnNotify = std::function<void(const QString& sMess)>;

class TBaseThread : public QThread {
public:
    explicit TBaseThread(QObject* parent = nullptr);
    ~TBaseThread() override;

    QMutex csLock;
    QString sMess;
    TOnNotify OnNotify;

    // Keeps the text and hands it to OnNotify on the main thread.
    virtual void Notify(const QString& text);
    virtual void ProcessStep() = 0;
    // Asks the loop to end and waits for it.
    void Stop();

protected:
    void run() override;
    bool stopRequested() const { return m_stop; }

private:
    std::atomic<bool> m_stop{false};
};

class TYzoBlockSocket;
using TOnDisconnect = std::function<void(TYzoBlockSocket* blkSocket)>;

class TYzoBlockSocket {
public:
    explicit TYzoBlockSocket(TBaseThread* ownerThread = nullptr);
    virtual ~TYzoBlockSocket();
    TYzoBlockSocket(const TYzoBlockSocket&) = delete;
    TYzoBlockSocket& operator=(const TYzoBlockSocket&) = delete;

    int sktSocket = -1;
    bool bConnected = false;
    sockaddr_in rServerAddress{};
    int iLastError = 0; // errno of the last failure
    QString sPortNr = QStringLiteral("<unset>");
    QString sServerAddress = QStringLiteral("<unknown>");
    QByteArray pRcvBuf;
    TBaseThread* thrdOwnerThread = nullptr;
    TOnNotify OnNotify;
    TOnDisconnect OnDisconnect;

    virtual bool CanWrite();
    virtual void Disconnect();
    virtual int Connect();
    virtual bool SendData(const QByteArray& buffer);
    // The bytes received; empty (and *received false) when nothing came.
    virtual QByteArray ReceiveData(bool* received = nullptr);
    virtual bool CanRead(int seconds);
    virtual QString GetPort();
    virtual QString GetServerAddress();
    virtual void CloseSocket();

    void SetServerAddress(const QString& text);
    void SetPort(const QString& text);
    QString GetSocketLastError() const;
    int GetSocket() const { return sktSocket; }
    void SetSocket(int handle);

protected:
    void report(const QString& text);
    // Waits for the socket to become readable or writable; false on time-out or error.
    bool waitFor(short events, int timeoutMs);
    // The address of a text, dotted or a name; raises "Invalid address: " + name.
    static sockaddr_in resolve(const QString& text, QString* dotted);
    // The port of a text, digits or a service name; raises "Invalid port: " + name.
    static quint16 portOf(const QString& text);
    // A trimmed, non-empty text sets the address or port and its kept text; an empty one does nothing.
    static bool setAddressText(const QString& text, sockaddr_in& address, QString& kept);
    static bool setPortText(const QString& text, sockaddr_in& address, QString& kept);
    // The peer's or the socket's own address; raises the error text.
    sockaddr_in socketName(bool peer);
    // Receives what waits into pRcvBuf (with its sender when asked); the byte count, or -1.
    ssize_t receiveWaiting(sockaddr_in* from);
};

class TYzoUdpSocket : public TYzoBlockSocket {
public:
    explicit TYzoUdpSocket(TBaseThread* ownerThread = nullptr);

    sockaddr_in rRemoteAddress{};
    QString sRemoteAddress = QStringLiteral("<unset>");
    QString sRemotePort = QStringLiteral("<unset>");
    sockaddr_in rRcvAddress{};
    QString sRcvAddress = QStringLiteral("<unset>");
    QString sRcvPort;
    bool bBound = false;

    void Disconnect() override {}
    int Connect() override { return 0; }
    bool SendData(const QByteArray& buffer) override;
    QByteArray ReceiveData(bool* received = nullptr) override;
    QString GetPort() override;
    QString GetServerAddress() override;

    void setRemoteAddress(const QString& text);
    void setRemotePort(const QString& text);
    QString ReceiveAddress() const { return sRcvAddress; }
    QString ReceivePort() const { return sRcvPort; }
    bool Listening() const { return bBound; }
    void setListening(bool on);
    void SetReplyAddress();
};

// A datagram as it reaches the main thread: its bytes and its sender.
using TOnUdpDataAvailable =
    std::function<void(const QByteArray& data, const QString& sRemoteIP, const QString& sPort)>;

class TYzoUdp : public TBaseThread {
public:
    // Raises "Invalid udp-socket returned, message: " when the system gives no socket.
    explicit TYzoUdp(QObject* parent = nullptr);
    ~TYzoUdp() override;

    QByteArray ptrMess;
    int iMessSize = 0;
    QString sListeningPort;
    std::unique_ptr<TYzoUdpSocket> udpSock;
    TOnUdpDataAvailable OnDataAvailable;

    QString DestinationAddress() const { return udpSock->sRemoteAddress; }
    void setDestinationAddress(const QString& text) { udpSock->setRemoteAddress(text); }
    QString DestinationPort() const { return udpSock->sRemotePort; }
    void setDestinationPort(const QString& text) { udpSock->setRemotePort(text); }
    QString LastSendersAddress() const { return udpSock->ReceiveAddress(); }
    QString LastSendersPort() const { return udpSock->ReceivePort(); }
    QString ListeningPort() const { return sListeningPort; }
    // Rebinds on a new socket to the port ("0": one the system chooses) and lets the thread run.
    void setListeningPort(const QString& text);

    void ProcessStep() override;
    bool SendData(const QByteArray& buffer);
    // The text, one byte a character, and a zero byte.
    bool SendString(const QString& text);
    bool Reply(const QByteArray& buffer);
    bool ReplyStr(const QString& text);

private:
    void newSocket();
};

// --- IP messages

// One field of an IP message: a whole number and its width.
struct IpMsgField {
    qint64 value = 0;
    int width = 0;
};
// address ":" port ">" letter and the fields, each zero-filled to its width (at most 12 zeros; a longer
// number is written whole).
QString IP_Msg_Text(const QString& address, int port, QChar letter, const QList<IpMsgField>& fields);
// The fields of the "L" message: the id, (produced - returned) x 100 and the batch size x 100, whole parts.
QList<IpMsgField> IP_Load_Msg_Fields(int internalId, double produced, double returned, double batchSize);

// A received datagram's longest sensible size: the longest message, with the optional address prefix.
inline constexpr int kIpMsgMaxBytes = 128;
// Checks a datagram from the controller: its text up to the first zero byte, optionally starting with
// address ":" port ">", then one upper-case letter and at least the two digits of the unit's id, all
// digits. Empty when it is one, with the letter and its digits in *message; else the reason ("short",
// "oversized", "garbage").
QString IP_Msg_Refusal(const QByteArray& datagram, QString* message);

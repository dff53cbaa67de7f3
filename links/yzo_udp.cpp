/*
 * Carries datagrams between a UDP socket and the main thread, and builds and checks the short text
 * messages exchanged over it. TYzoUdp owns one TYzoUdpSocket; its thread loop repeats ProcessStep,
 * which waits up to a second for a datagram and queues a copy for OnDataAvailable. Calling
 * setListeningPort binds the socket and starts that loop, while the destination must be set before
 * SendData is called. A failed system call on a socket leaves its errno in iLastError, from which
 * the classic code and text are derived for exceptions and reports.
 */
#include "links/yzo_udp.h"

#include "core/types/rounding.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The header's initialisers spell this same text. The tests in setListening, SetReplyAddress and
// TYzoUdp::SendData compare against it, so both spellings must stay equal.
const QString kUnset = QStringLiteral("<unset>");
constexpr int kMaxZeros = 12;

QString dotted(const sockaddr_in& a) {
    char buf[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

// Empty text counts as not being digits, hence the final test: the loop alone would accept it.
bool allDigits(const QString& s) {
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

} // namespace

// Searches the table in order. ECONNREFUSED becomes 10061, which WinSock_Error_Text shows as
// "Connection refused"; an errno without a row, such as EPIPE, comes back unchanged and reads
// there as "Not a WinSock error".
int WinSock_Error_Code(int e) {
    struct Pair {
        int err;
        int code;
    };
    static const Pair pairs[] = {
        {EINTR, 10004},         {EBADF, 10009},        {EACCES, 10013},          {EFAULT, 10014},
        {EINVAL, 10022},        {EMFILE, 10024},       {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},
        {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044},
        {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
        {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},     {ENETRESET, 10052},
        {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {ENOBUFS, 10055},         {EISCONN, 10056},
        {ENOTCONN, 10057},      {ESHUTDOWN, 10058},    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061},  {ELOOP, 10062},        {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},
        {EHOSTUNREACH, 10065},  {ENOTEMPTY, 10066},    {EUSERS, 10068},          {EDQUOT, 10069},
        {ESTALE, 10070},        {EREMOTE, 10071},
    };
    if (e == 0)
        return 0;
    for (const Pair& p : pairs)
        if (p.err == e)
            return p.code;
    return e;
}

QString WinSock_Error_Text(int code) {
    struct Text {
        int code;
        const char* text;
    };
    static const Text texts[] = {
        {0, "No Error"},
        {10004, "Interrupted system call"},
        {10009, "Bad file number"},
        {10013, "Permission denied"},
        {10014, "Bad address"},
        {10022, "Invalid argument"},
        {10024, "Too many open files"},
        {10035, "Operation would block"},
        {10036, "Operation now in progress"},
        {10037, "Operation already in progress"},
        {10038, "Socket operation on non-socket"},
        {10039, "Destination address required"},
        {10040, "Message too long"},
        {10041, "Protocol wrong type for socket"},
        {10042, "Protocol not available"},
        {10043, "Protocol not supported"},
        {10044, "Socket type not supported"},
        {10045, "Operation not supported on socket"},
        {10046, "Protocol family not supported"},
        {10047, "Address family not supported by protocol family"},
        {10048, "Address already in use"},
        {10049, "Address not available"},
        {10050, "Network is down"},
        {10051, "Network is unreachable"},
        {10052, "Network dropped connection on reset"},
        {10053, "Connection aborted"},
        {10054, "Connection reset by peer"},
        {10055, "No buffer space available"},
        {10056, "Socket is already connected"},
        {10057, "Socket is not connected"},
        {10058, "Can't send after socket shutdown"},
        {10059, "Too many references: can't splice"},
        {10060, "Connection timed out"},
        {10061, "Connection refused"},
        {10062, "Too many levels of symbolic links"},
        {10063, "File name too long"},
        {10064, "Host is down"},
        {10065, "No route to host"},
        {10066, "Directory not empty"},
        {10067, "Too many processes"},
        {10068, "Too many users"},
        {10069, "Disc quota exceeded"},
        {10070, "Stale NFS file handle"},
        {10071, "Too many levels of remote in path"},
        {10091, "Network sub-system is unusable"},
        {10092, "WinSock DLL cannot support this application"},
        {10093, "WinSock not initialized"},
        {11001, "Host not found"},
        {11002, "Non-authoritative host not found"},
        {11003, "Non-recoverable error"},
        {11004, ""},
    };
    for (const Text& t : texts)
        if (t.code == code)
            return QString::fromLatin1(t.text);
    return QStringLiteral("Not a WinSock error");
}

// --- TBaseThread

TBaseThread::TBaseThread(QObject* parent) : QThread(parent) {}

// Covers only what the base itself needs. ProcessStep is pure virtual here, so a derived class has
// to call Stop in its own destructor, while its override and members still exist.
TBaseThread::~TBaseThread() {
    Stop();
}

// The flag is looked at only between steps, so this blocks until the current ProcessStep returns.
// It is cleared afterwards so that a later start() runs the loop again instead of ending at once.
void TBaseThread::Stop() {
    m_stop = true;
    wait();
    m_stop = false;
}

void TBaseThread::Notify(const QString& text) {
    {
        // csLock guards sMess, which the worker and other threads may both write. The lock is
        // released before the call is queued, so OnNotify never runs under it.
        QMutexLocker lock(&csLock);
        sMess = text;
    }
    // Runs where this object lives: the main thread.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // Tested on delivery, not when queued, so a handler set or cleared in between takes
            // effect. The text is captured by value because the caller's string may be gone by
            // then.
            if (OnNotify)
                OnNotify(text);
        },
        Qt::QueuedConnection);
}

void TBaseThread::run() {
    while (!m_stop) {
        try {
            ProcessStep();
        } catch (const std::exception& e) {
            // An exception ends the loop for good; the thread has to be started again. Its text
            // lasts only through the queued notice, since sMess is overwritten with "ended" just
            // below.
            Notify(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
            break;
        }
    }
    QMutexLocker lock(&csLock);
    sMess = QStringLiteral("ended");
}

// --- TYzoBlockSocket

TYzoBlockSocket::TYzoBlockSocket(TBaseThread* ownerThread) : thrdOwnerThread(ownerThread) {
    // The address and port setters fill in only their own member of the structure, so the family
    // has to be set once here.
    rServerAddress.sin_family = AF_INET;
}

TYzoBlockSocket::~TYzoBlockSocket() {
    CloseSocket();
}

// The owner thread comes first, then the socket's own handler, then standard output. Only the
// owner's route is queued to the main thread; the other two run on the calling thread.
void TYzoBlockSocket::report(const QString& text) {
    if (thrdOwnerThread)
        thrdOwnerThread->Notify(text);
    else if (OnNotify)
        OnNotify(text);
    else
        std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

// Can be called repeatedly, as -1 marks a closed socket. The kept port text goes back to unset, so
// listening again needs a new SetPort first. OnDisconnect is not called from here; that is left to
// Disconnect.
void TYzoBlockSocket::CloseSocket() {
    if (sktSocket != -1) {
        ::shutdown(sktSocket, SHUT_RDWR);
        ::close(sktSocket);
    }
    bConnected = false;
    sktSocket = -1;
    sPortNr = kUnset;
    sServerAddress = QStringLiteral("<unknown>");
}

void TYzoBlockSocket::Disconnect() {
    if (!bConnected)
        return;
    CloseSocket();
    if (OnDisconnect)
        OnDisconnect(this);
}

int TYzoBlockSocket::Connect() {
    const int r =
        ::connect(sktSocket, reinterpret_cast<const sockaddr*>(&rServerAddress), sizeof rServerAddress);
    if (r != 0)
        iLastError = errno;
    return r;
}

sockaddr_in TYzoBlockSocket::resolve(const QString& text, QString* dottedText) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    const QByteArray name = text.toLatin1();
    // Dotted text is taken as it stands, without a name lookup, which could block.
    if (inet_pton(AF_INET, name.constData(), &a.sin_addr) == 1) {
        *dottedText = text;
        return a;
    }
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast of ai_addr to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        throw SocketError(("Invalid address: " + text).toStdString());
    // The first result is used, and copied out before freeaddrinfo releases the list.
    a.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    *dottedText = dotted(a);
    return a;
}

quint16 TYzoBlockSocket::portOf(const QString& text) {
    // Digits are settled here and never tried as a service name: "8080" gives 8080, while "70000"
    // is above 65535 and throws.
    if (allDigits(text)) {
        bool ok = false;
        const uint port = text.toUInt(&ok);
        if (ok && port <= 65535)
            return quint16(port);
        throw SocketError(("Invalid port: " + text).toStdString());
    }
    const servent* s = getservbyname(text.toLatin1().constData(), nullptr);
    if (!s)
        throw SocketError(("Invalid port: " + text).toStdString());
    // The service table holds the port in network order; the result of this method is in host
    // order on both paths.
    return ntohs(quint16(s->s_port));
}

bool TYzoBlockSocket::setAddressText(const QString& text, sockaddr_in& address, QString& kept) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only sin_addr is taken, so the port and family already in the address survive. When resolve
    // throws, neither the address nor the kept text has changed.
    address.sin_addr = resolve(t, &kept).sin_addr;
    return true;
}

bool TYzoBlockSocket::setPortText(const QString& text, sockaddr_in& address, QString& kept) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Converted before anything is written, so an invalid text leaves both the port and its kept
    // text as they were.
    const quint16 port = portOf(t);
    address.sin_port = htons(port);
    // Digits are kept as typed, while a service name is kept as the number it stands for.
    kept = allDigits(t) ? t : QString::number(port);
    return true;
}

void TYzoBlockSocket::SetServerAddress(const QString& text) {
    setAddressText(text, rServerAddress, sServerAddress);
}

void TYzoBlockSocket::SetPort(const QString& text) {
    // Must come before the new port is stored: closing the socket resets sPortNr and would wipe it
    // out.
    if (bConnected)
        Disconnect();
    setPortText(text, rServerAddress, sPortNr);
}

sockaddr_in TYzoBlockSocket::socketName(bool peer) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const int r = peer ? getpeername(sktSocket, reinterpret_cast<sockaddr*>(&a), &len)
                       : getsockname(sktSocket, reinterpret_cast<sockaddr*>(&a), &len);
    if (r != 0) {
        iLastError = errno;
        throw SocketError(GetSocketLastError().toStdString());
    }
    return a;
}

// With an open socket the peer is asked for from the system, not read from the kept text; if the
// socket has no peer, socketName throws.
QString TYzoBlockSocket::GetServerAddress() {
    return sktSocket == -1 ? sServerAddress : dotted(socketName(true));
}

QString TYzoBlockSocket::GetPort() {
    return sktSocket == -1 ? sPortNr : QString::number(ntohs(socketName(true).sin_port));
}

// A time-out leaves iLastError untouched, so an older error may still be there after a false
// result. An error or hang-up flag without the requested event also counts as not ready.
bool TYzoBlockSocket::waitFor(short events, int timeoutMs) {
    if (sktSocket == -1)
        return false;
    pollfd p{sktSocket, events, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0)
        iLastError = errno;
    return r > 0 && (p.revents & events);
}

bool TYzoBlockSocket::CanRead(int seconds) {
    return waitFor(POLLIN, seconds * 1000);
}

bool TYzoBlockSocket::CanWrite() {
    // The finest wait poll offers: nothing, rather than 10 microseconds.
    return waitFor(POLLOUT, 0);
}

ssize_t TYzoBlockSocket::receiveWaiting(sockaddr_in* from) {
    int waiting = 0;
    // Asks how much is waiting so that the buffer fits it, since a datagram read into a shorter
    // buffer loses its tail.
    if (::ioctl(sktSocket, FIONREAD, &waiting) != 0) {
        iLastError = errno;
        report(QStringLiteral("Ioctl went wrong, message: ") + GetSocketLastError());
        return -1;
    }
    // At least one byte, so that the read also takes place when nothing is counted: an empty
    // datagram is then consumed and a closed stream is seen as 0.
    pRcvBuf = QByteArray(std::max(waiting, 1), '\0');
    socklen_t len = sizeof(sockaddr_in);
    const ssize_t n = ::recvfrom(sktSocket, pRcvBuf.data(), size_t(pRcvBuf.size()), 0,
                                 reinterpret_cast<sockaddr*>(from), from ? &len : nullptr);
    if (n < 0)
        iLastError = errno;
    // Cuts the buffer to what was really read; after an error it is empty.
    pRcvBuf.truncate(int(std::max<ssize_t>(n, 0)));
    return n;
}

QByteArray TYzoBlockSocket::ReceiveData(bool* received) {
    if (received)
        *received = false;
    if (!bConnected)
        throw SocketError("No connection established");
    // Waits up to one second. Running out of time is no failure: the connection stays and
    // *received remains false.
    if (!CanRead(1))
        return {};
    const ssize_t n = receiveWaiting(nullptr);
    if (n <= 0) {
        // Readable with nothing to read: the peer has closed.
        Disconnect();
        return {};
    }
    if (received)
        *received = true;
    return pRcvBuf;
}

bool TYzoBlockSocket::SendData(const QByteArray& buffer) {
    if (!bConnected)
        throw SocketError("No connection established");
    // A full send buffer gives false but keeps the connection, whereas a failed send below also
    // disconnects; bConnected tells the two apart.
    if (!CanWrite())
        return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // by default end the process.
    if (::send(sktSocket, buffer.constData(), size_t(buffer.size()), MSG_NOSIGNAL) < 0) {
        iLastError = errno;
        Disconnect();
        return false;
    }
    return true;
}

QString TYzoBlockSocket::GetSocketLastError() const {
    return WinSock_Error_Text(WinSock_Error_Code(iLastError));
}

void TYzoBlockSocket::SetSocket(int handle) {
    if (sktSocket != -1) {
        bConnected = true; // so Disconnect closes it
        Disconnect();
    }
    if (handle != -1) {
        sktSocket = handle;
        bConnected = true;
    }
}

// --- TYzoUdpSocket

TYzoUdpSocket::TYzoUdpSocket(TBaseThread* ownerThread) : TYzoBlockSocket(ownerThread) {
    rRemoteAddress.sin_family = AF_INET;
}

void TYzoUdpSocket::setRemoteAddress(const QString& text) {
    setAddressText(text, rRemoteAddress, sRemoteAddress);
}

void TYzoUdpSocket::setRemotePort(const QString& text) {
    setPortText(text, rRemoteAddress, sRemotePort);
}

// A UDP socket here has no connected peer, so this and GetPort give its own bound end. After
// listening on port "0", GetPort shows the port the system chose, while ListeningPort of TYzoUdp
// still says "0".
QString TYzoUdpSocket::GetServerAddress() {
    return sktSocket == -1 || !bBound ? kUnset : dotted(socketName(false));
}

QString TYzoUdpSocket::GetPort() {
    return sktSocket == -1 || !bBound ? kUnset : QString::number(ntohs(socketName(false).sin_port));
}

QByteArray TYzoUdpSocket::ReceiveData(bool* received) {
    if (received)
        *received = false;
    if (!CanRead(1))
        return {};
    // The sender is stored with each datagram, as SetReplyAddress needs it later.
    const ssize_t n = receiveWaiting(&rRcvAddress);
    if (n < 0) {
        report(GetSocketLastError());
        return {};
    }
    sRcvAddress = dotted(rRcvAddress);
    sRcvPort = QString::number(ntohs(rRcvAddress.sin_port));
    // An empty datagram still updates the sender but counts as nothing received, so TYzoUdp does
    // not pass it on.
    if (received)
        *received = n > 0;
    return n > 0 ? pRcvBuf : QByteArray();
}

// Sends from the same socket that listens, so once it is bound the other side sees the listening
// port as the source and can answer to it.
bool TYzoUdpSocket::SendData(const QByteArray& buffer) {
    const ssize_t n = ::sendto(sktSocket, buffer.constData(), size_t(buffer.size()), 0,
                               reinterpret_cast<const sockaddr*>(&rRemoteAddress), sizeof rRemoteAddress);
    if (n < 0)
        iLastError = errno;
    return n >= 0;
}

void TYzoUdpSocket::setListening(bool on) {
    if (on == bBound)
        return;
    if (!on) {
        CloseSocket();
        bBound = false;
        return;
    }
    // The port text is the sign that SetPort has been called; the number itself is taken from
    // rServerAddress below.
    if (sPortNr == kUnset)
        throw SocketError("UDP Server-port not set");
    if (sktSocket == -1) {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0) {
            iLastError = errno;
            report(GetSocketLastError());
            return;
        }
        sktSocket = s;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Binds on all local interfaces; the address given to SetServerAddress plays no part.
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = rServerAddress.sin_port;
    // A port already in use ends up here. It is reported, not thrown, so the caller has to ask
    // Listening() whether the bind worked.
    if (::bind(sktSocket, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        iLastError = errno;
        report(GetSocketLastError());
        bBound = false;
        return;
    }
    bBound = true;
}

// Replaces destination address and port together, so later plain sends go to this sender as well.
// Before the first datagram there is no sender and the destination stays.
void TYzoUdpSocket::SetReplyAddress() {
    if (sRcvAddress == kUnset)
        return;
    rRemoteAddress = rRcvAddress;
}

// --- TYzoUdp

TYzoUdp::TYzoUdp(QObject* parent) : TBaseThread(parent), udpSock(std::make_unique<TYzoUdpSocket>(this)) {
    // Opened at once, unbound, so that sending is possible without ever listening.
    newSocket();
}

TYzoUdp::~TYzoUdp() {
    // Has to happen here: udpSock is destroyed before the base destructor runs, and the loop may
    // still be using it.
    Stop();
}

void TYzoUdp::newSocket() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        udpSock->iLastError = errno;
        throw SocketError(
            ("Invalid udp-socket returned, message: " + udpSock->GetSocketLastError()).toStdString());
    }
    udpSock->SetSocket(s);
}

void TYzoUdp::setListeningPort(const QString& text) {
    // The loop may be waiting on the socket that is about to be closed, so it has to end first;
    // this can take as long as its one-second wait.
    if (isRunning())
        Stop();
    udpSock->setListening(false);
    // After setListening(false), because closing clears the kept port. An invalid text throws
    // here, with the thread already ended.
    udpSock->SetPort(text);
    newSocket();
    sListeningPort = text;
    udpSock->setListening(true);
    // After a failed bind the thread stays stopped, since there would be nothing to receive.
    if (udpSock->Listening())
        start();
}

void TYzoUdp::ProcessStep() {
    bool received = false;
    // Returns after about a second at the latest when nothing arrives, which lets the loop notice
    // a stop request.
    const QByteArray data = udpSock->ReceiveData(&received);
    if (!received)
        return;
    ptrMess = data;
    iMessSize = int(data.size());
    // Copied along with the data before queuing, because the next datagram overwrites the socket's
    // sender fields, possibly before the main thread gets to this one.
    const QString ip = LastSendersAddress();
    const QString port = LastSendersPort();
    QMetaObject::invokeMethod(
        this,
        [this, data, ip, port] {
            if (OnDataAvailable)
                OnDataAvailable(data, ip, port);
        },
        Qt::QueuedConnection);
}

bool TYzoUdp::SendData(const QByteArray& buffer) {
    // The setters store these texts only after a successful conversion, so a text other than unset
    // means that the address or port was resolved.
    if (DestinationAddress() == kUnset)
        throw SocketError("Destination-address not set.");
    if (DestinationPort() == kUnset)
        throw SocketError("Destination-port not set");
    return udpSock->SendData(buffer);
}

bool TYzoUdp::SendString(const QString& text) {
    QByteArray bytes = text.toLatin1();
    bytes.append('\0');
    return SendData(bytes);
}

bool TYzoUdp::Reply(const QByteArray& buffer) {
    udpSock->SetReplyAddress();
    return SendData(buffer);
}

bool TYzoUdp::ReplyStr(const QString& text) {
    QByteArray bytes = text.toLatin1();
    bytes.append('\0');
    return Reply(bytes);
}

// --- IP messages

QString IP_Msg_Text(const QString& address, int port, QChar letter, const QList<IpMsgField>& fields) {
    QString text = address + QLatin1Char(':') + QString::number(port) + QLatin1Char('>') + letter;
    for (const IpMsgField& f : fields) {
        const QString digits = QString::number(f.value);
        // 7 in width 2 gives "07". For 123 in width 2 the difference is -1, which the clamp raises
        // to 0 so that the number is written whole.
        text += QString(std::clamp(f.width - int(digits.size()), 0, kMaxZeros), QLatin1Char('0')) + digits;
    }
    return text;
}

QList<IpMsgField> IP_Load_Msg_Fields(int internalId, double produced, double returned, double batchSize) {
    // With id 7, 12.5 produced, 2.25 returned and a batch of 6, the values are 7, 1025 and 600,
    // which IP_Msg_Text writes as "07", "00001025" and "00000600".
    return {{internalId, 2}, {Trunc_Hundredths(produced - returned), 8}, {Trunc_Hundredths(batchSize), 8}};
}

QString IP_Msg_Refusal(const QByteArray& datagram, QString* message) {
    // Checked on the raw size, before the cut at the zero byte, so padding after the text counts
    // too.
    if (datagram.size() > kIpMsgMaxBytes)
        return QStringLiteral("oversized");
    const qsizetype zero = datagram.indexOf('\0');
    // Latin-1 gives one character for each byte, so any byte can be decoded and is left for the
    // pattern to judge.
    const QString text = QString::fromLatin1(zero >= 0 ? datagram.left(zero) : datagram);
    // The prefix is matched without being captured, so group 1 starts at the letter. Its digits
    // are optional here so that "L" or "L7" is refused below as "short" and not as "garbage".
    static const QRegularExpression form(QStringLiteral("^(?:[0-9.]+:[0-9]+>)?([A-Z][0-9]*)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (text.isEmpty())
        return QStringLiteral("short");
    if (!m.hasMatch())
        return QStringLiteral("garbage");
    // The letter and the unit's id at least.
    if (m.captured(1).size() < 3)
        return QStringLiteral("short");
    // Written only on acceptance; after a refusal the caller's string is unchanged.
    if (message)
        *message = m.captured(1);
    return {};
}

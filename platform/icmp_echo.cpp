/*
 * Sends one ICMP echo request and waits for the reply that belongs to it. EchoSocket opens the
 * socket, records which kind it got and closes it on every return path. Icmp_Echo builds the
 * packet by hand, then reads whatever arrives until a reply matches or the time is used up. The
 * sequence counter is shared by the whole process and atomic, so calls on several threads take
 * different numbers until it wraps.
 */
#include "platform/icmp_echo.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
struct EchoSocket {
    int fd = -1;
    bool raw = false;
    EchoSocket() {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd < 0) {
            fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
            raw = fd >= 0;
        }
    }
    ~EchoSocket() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Internet checksum: the one's complement of the sum of big-endian 16-bit words. An odd last byte
// counts as the high half of a word whose low half is zero.
quint16 checksum(const unsigned char* data, size_t size) {
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    if (size % 2)
        sum += quint32(data[size - 1] << 8);
    // Folding once may carry again, hence the loop: 0x2fffe gives 0xfffe + 2 = 0x10000, which then
    // gives 1.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

std::atomic<quint16> nextSequence{1};
} // namespace

bool Icmp_Echo_Available() {
    return EchoSocket().fd >= 0;
}

int Icmp_Echo(const QString& address, int timeoutMs) {
    const QByteArray text = address.toLatin1();
    const in_addr_t target = ::inet_addr(text.constData());
    if (target == INADDR_NONE || address.isEmpty())
        return -1;
    EchoSocket s;
    if (s.fd < 0)
        return -1;
    const quint16 id = quint16(::getpid() & 0xffff);
    const quint16 seq = nextSequence++;
    unsigned char packet[8 + 2] = {ICMP_ECHO, 0, 0, 0, 0, 0, 0, 0, 'Z', 'Q'};
    packet[4] = quint8(id >> 8);
    packet[5] = quint8(id);
    packet[6] = quint8(seq >> 8);
    packet[7] = quint8(seq);
    // Must be computed while bytes 2 and 3 are still zero, since the sum covers its own field.
    const quint16 sum = checksum(packet, sizeof packet);
    packet[2] = quint8(sum >> 8);
    packet[3] = quint8(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = target;
    QElapsedTimer timer;
    timer.start();
    if (::sendto(s.fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return -1;
    unsigned char reply[1500];
    for (;;) {
        // Taken anew on each pass, so unrelated packets cannot extend the total wait.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return -1;
        pollfd p{s.fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            return -1;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t n =
            ::recvfrom(s.fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n < 0 || from.sin_addr.s_addr != target)
            continue;
        // A raw socket hands over the IP header too; the datagram socket only the ICMP message, whose
        // identifier the system sets itself.
        size_t at = 0;
        if (s.raw) {
            if (n < 1)
                continue;
            // The low four bits give the header length in 32-bit words: 0x45 gives 5 * 4 = 20
            // bytes.
            at = size_t(reply[0] & 0x0f) * 4;
        }
        if (size_t(n) < at + 8)
            continue;
        const unsigned char* icmp = reply + at;
        const quint16 replyId = quint16(icmp[4] << 8 | icmp[5]);
        const quint16 replySeq = quint16(icmp[6] << 8 | icmp[7]);
        // A raw socket also sees other processes' ICMP traffic, so there the identifier has to
        // match too.
        if (icmp[0] != ICMP_ECHOREPLY || replySeq != seq || (s.raw && replyId != id))
            continue;
        return int(timer.elapsed());
    }
}

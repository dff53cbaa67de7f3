#pragma once
// One ICMP echo ("ping") to an IPv4 address: over an ICMP datagram socket where the system allows it
// to this user, else over a raw socket (which needs the privilege). Blocks up to the time-out.

#include <QString>

// The round trip in milliseconds, or -1 when the address is not a dotted IPv4 address (names are not
// resolved), no socket can be opened, or no reply came within timeoutMs. The payload is "ZQ".
int Icmp_Echo(const QString& address, int timeoutMs);
// Whether an echo socket of either kind can be opened by this process.
bool Icmp_Echo_Available();

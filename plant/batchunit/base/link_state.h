#pragma once
// What each kind of controller link keeps between its timer's ticks, one struct per link type. The unit
// owns one of each; only the code of that link type reads or writes it: the link's build
// (plant/batchunit/unit/unit_link.h), its timer (plant/batchunit/timers) and the hand-off and handling
// of a load by link type (plant/batchunit/load).

#include "core/types/datetime.h"
#include "plant/batchunit/base/ul_records.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class TUL_Client;
class TUL_Msg;
class TYzoUdp;
class TZQ_UDP_Comm_obj;

// Link type 1: IP messages.
struct IpLinkState {
    // The socket; it takes datagrams from the controller's address only.
    std::unique_ptr<TYzoUdp> msg_tcp_udp;
    // Received messages, oldest first.
    QStringList Rcv_Buffer;
    // The last "Z" (material drawn) posted and when: the controller's resend of it, after our
    // acknowledgement was lost, is acknowledged again but not posted twice.
    QString Last_drawn_msg;
    DateTime Last_drawn_time;
};

// Link type 2: the UL link.
struct UlLinkState {
    std::unique_ptr<TUL_Client> BU_UL_client;
    // The layout of its ticket and result records.
    TUL_Field_Set UL_Fields;
    // The ticket number of the current load's ticket record.
    int Shd_Ul_ticket_num = 0;
    // The result record matched to the current load, kept for its end of production.
    std::unique_ptr<TUL_Msg> UL_Last_msg_rcvd;
};

// Link type 3: the UDP controller link.
struct UdpLinkState {
    // The link, freed with the unit; the link state the unit last saw.
    QPointer<TZQ_UDP_Comm_obj> BU_ZQ_Udp_Client;
    int prev_bu_zq_udp_comm_status = 0;
    // The last load handed to the link, by its message number and request: when the link can no longer
    // tell whether the controller took it once, the unit names the request to the operator, and the text
    // stays until the next load goes to the controller.
    int Load_Msg_Number = 0;
    int Load_Msg_Request = 0;
    QString Load_Doubt_Text;
};

// Link type 10: the file exchange.
struct FileLinkState {
    int File_status = 0;
};

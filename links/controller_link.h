#pragma once
// The UDP link of a batch unit whose controller speaks the message link (link type 3), made from the
// unit's link settings.

#include "links/zq_udp_comm.h"

struct ControllerLinkSettings {
    int unitNumber = 0;
    QString host;        // IP_ADDR
    int ipPort = 0;      // IP_PORT; below 1 the controller's usual port
    int localPort = -1;  // LOCAL_IP_PORT; bound only when above 0
    int readTimeOut = 0; // TIME_OUT in milliseconds; the link's own when not above 0
};

inline constexpr int kDefaultControllerPort = 2071;

// Creates and starts the link (owned by `owner`); its log is "ZQ_DRV_" + the unit number. A socket
// that cannot be opened leaves the link created and logs it; the unit sees Comm_status 0. The
// controller's reports are acknowledged once the unit has kept them (Ack_When_Kept), and the messages
// settled only through a connect frame are listed for the unit (Lists_Settled_Through_Connect).
TZQ_UDP_Comm_obj* Create_Controller_Link(QObject* owner, const ControllerLinkSettings& settings);

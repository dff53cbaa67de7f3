#include "links/controller_link.h"

TZQ_UDP_Comm_obj* Create_Controller_Link(QObject* owner, const ControllerLinkSettings& settings) {
    auto* link = new TZQ_UDP_Comm_obj(owner);
    link->comm_log_name = QStringLiteral("ZQ_DRV_") + QString::number(settings.unitNumber);
    link->host_port = settings.ipPort < 1 ? kDefaultControllerPort : settings.ipPort;
    link->host_ip = settings.host;
    link->local_port_num = settings.localPort;
    if (settings.readTimeOut > 0)
        link->Read_Time_Out = settings.readTimeOut;
    // A report is the controller's to resend until the unit has stored it.
    link->Ack_When_Kept = true;
    // A load it could settle only through a connect frame is named to the operator.
    link->Lists_Settled_Through_Connect = true;
    link->Start_client();
    return link;
}

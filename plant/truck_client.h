#pragma once
// The truck-tracking server link: the UDP message link (links/zq_udp_comm.h) plus the truck traffic.
// It tells the server the plant's trucks that carry a GPS code, their trips with the geo-fences of the
// job destination and of the plants, and the text messages for trucks; it takes geo-fences, truck
// states and emergency calls back into the database.
//
// The sent-lists keep the server from being told a thing twice: trucks until withdrawn, plants until
// the next handshake's full resend, destinations until then or the next day. Everything runs on the
// main thread from the plant's truck-tracking timer and cycle.

#include "core/types/datetime.h"
#include "links/zq_udp_comm.h"

#include <QStringList>

class TTrck_Client : public TZQ_UDP_Comm_obj {
    Q_OBJECT
public:
    // The link as the TR_SRVR settings name it: CLIENT_ID, SERVER_IP, SERVER_PORT.
    explicit TTrck_Client(QObject* owner = nullptr);

    QStringList Xmted_plants;
    QStringList Xmted_Job_sites;
    QStringList Xmted_trucks;
    DateTime last_destinations_activity;
    QStringList dispatchers_list;

    // Announces the open trucks with a GPS code (of the truck when above 0, else of the dispatcher)
    // not yet announced; returns the work-plan rows found.
    int send_truck_2_truck_server(int truckId, int dispatcher);
    // Withdraws a truck; 0 withdraws every truck.
    void remove_truck_2_truck_server(int truckId);
    // Sends the due text messages for trucks once each and deletes them.
    void xmt_truck_msgs();
    // Announces the trip of a docket (23 on its start, 33 when repeated after a handshake).
    void start_trip(int plant, int number, bool firstTime);
    QString send_plant_location_2_truck_server(int plant);
    QString send_job_destination_2_truck_server(int account, int walkin, int site, int destination);
    // After a handshake: tells the server to forget everything, then sends the whole picture again.
    void perform_Refresh_link(int dispatcher);
    // Handles every new message from the server, then purges them.
    void exec_server_commands();
    void Process_server_msg(Tcommon_msg& msg);

private:
    void queue(const QStringList& fields) { Xmt_data_fields(fields); }
};

// Applies a truck status the server reported to the truck's current work-plan row: a row without a
// docket takes it as it is; a return to the plant or a status ahead of the row's moves the status
// machine (step by step, at most 10 steps); any other status is set directly.
void Update_Truck_Work_Status(int truckId, int status, int longitude, bool mayClose, DateTime eventTime,
                              int latitude);

// The plant program's one truck link: made at start-up when tracking mode is 2, driven by the truck
// timer's steps (installed by Install_Truck_Link_Steps), ended with the program. None until started.
TTrck_Client* Truck_Link();
void Install_Truck_Link_Steps();
// The truck timer's work once the link is registered: the queued text messages, a pending refresh
// after a handshake, and the dispatcher's trucks with a tracking unit. Nothing without a link.
void Truck_Server_Step(int dispatcher, TTrck_Client* link);
// The commands the server sent, executed; nothing without a link.
void Truck_Server_Commands(TTrck_Client* link);
// The docket step's announcement of a new trip; does nothing while no link runs.
void Truck_Link_Start_Trip(int docketPlant, int docketNumber);
// The work-plan history's withdrawal of a truck whose day ended; does nothing while no link runs.
void Truck_Link_Remove_Truck(int truckId);

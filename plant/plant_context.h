#pragma once
// The plant program's process-wide state: the launch flags, the settings read at start, the FTP
// state the cycle watches, and the steps of the main cycle that the plant's routines install. The
// application context's reset() empties it, so every test starts from a fresh program.
//
// A cycle step that nobody installed does nothing: the cycle runs its order whatever is installed.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class BatchUnit;

// Settings read by the initialisation, in the order it reads them.
struct PlantSettings {
    int number_of_silo_sensors_files = 10;
    bool Weigh_Order = false;
    bool file_trace = false;
    bool New_Inventory = true;
    int Local_Branch = 0;
    int P_Timer = 1000;
    bool Simulation_Mode = false;
    int Truck_Tracking_Mode = 0; // 0 none, 1 work plan only, 2 truck-tracking server link
    DateTime P_Last_Cycle;
    int Local_Plant = 0;
    int Zolt_terminal = 0;
    int Kelvane_BU_type = 11;
    // The plant's operator station rather than its server (plant_startup.h).
    bool Operator_Station = false;
    int Local_Dispatcher = 0;
    bool Online = false;

    QString LCLDIR; // the local exchange folder, trimmed
    QString RmtDirXmt, RmtDirRcv;
    int Ftp_timeout = 5000;
    QString Comm_Stat_File;
    int ZOLT_BATCH_OPERATION = -1;

    // XML export and import definitions.
    int Order_Xml_E = 0, Order_Xml_I = 0, SDT_XML_E = 0, SD_XML_E = 0, SUP_SD_XML_E = 0, Samples_exp_tbl = 0,
        Cust_XML_E = 0, Walkin_Xml_e = 0, Site_Xml_E = 0, CONTRACT_XML_E = 0, Cust_XML_I = 0,
        comm_req_xml_e = 0, CONTRACT_XML_I = 0, invoice_xml_e = 0, Rcpt_xml_e = 0, SD_XML_E_LOCAL_D = 0,
        rcpt_xml_e_short = 0, truck_work_plan_exp_tbl = 0, complaint_exp_tbl = 0, SD_XML_STOCK_MANUAL = 0;

    // The head-office transfer; below 1 it is off, and so is the latency monitor.
    int Comm_Interval = 0;
    int ftp_comm_counter = 0;
    QString FtpGetPut_Username, FtpGetPut_Password, FtpGetPut_Host;
    int FtpGetPut_Port = 0;
    bool Ftp_Passive_mode = false;
    int ftp_wdog_time_out = 30;
};

// The steps of the main cycle and of the truck-tracking timer, installed by their owners.
struct PlantCycleSteps {
    std::function<void()> Do_Comm_Status;
    // Builds the dockets of produced loads; the text shows as the last docket built.
    std::function<QString(bool online)> Do_Shd;
    std::function<void(int dispatcher)> Dispatcher_Step;
    // One head-office exchange pass; true when it did work.
    std::function<bool()> Do_Import_Export;
    std::function<void()> Move_Work_Plan_To_History;
    std::function<void(int operation)> Start_Exec_Batch_Operation;
    std::function<void(int dispatcher)> Daily_Step;
    // The latency monitor of the head-office host (made when the transfer is on), and one sample of it
    // with the text the main form shows.
    std::function<void(const QString& host, int samples)> Create_Latency_Monitor;
    std::function<QString()> Latency_Sample;
    // The transfer's watchdog, every second while the transfer is on.
    std::function<void()> StartGetPut;

    // The truck-tracking link: its start (tracking mode 2), then its timer's steps.
    std::function<void(int dispatcher)> Start_Truck_Link;
    std::function<bool()> Do_refresh_link;
    std::function<void(int dispatcher)> Truck_Server_Step;
    std::function<void()> Truck_Server_Commands;
    // The next line of the link's trace; empty when none is left.
    std::function<QString()> Read_from_trace;

    // The silent instance's work: the plant's mail parameters (false: the process ends), the mail
    // component with the server's settings (sets Mail_Sent when a test mail went), and the
    // material-usage calculation of the first unit.
    std::function<bool()> LoadMailParameters;
    std::function<void()> Setup_Mail;
    std::function<void(BatchUnit& unit)> Material_Usage_Calc;
};

class PlantContext {
public:
    // Kill_Server and Silent_Mode are core's service flags (core/runtime/service_flags.h): code below
    // the plant reads them.
    bool Restart_after_destroy = false;
    std::atomic<bool> Mail_Sent{false};
    std::atomic<bool> Mail_Done{false};
    bool Calc_Launched_This_Hour = false;
    // The hour the daily calculator runs (the plant row's usage alarm hour).
    int Calc_Hour = 16;

    // The FTP thread runs; the close waits for it a few ticks.
    std::atomic<bool> Ftp_Active{false};
    std::atomic<int> ftp_wdog_counter{0};

    // Invoices go to the head office only after the receipts before them left the plant: a pass that
    // sends receipts clears it, a successful transfer sets it.
    std::atomic<bool> Can_export_invoices{true};
    // The file number of the current exchange pass, and the turn of the silo-sensor file names.
    qint64 file_xmt_counter = 0;
    int file_xmt_counter_silo = 0;

    PlantSettings settings;
    PlantCycleSteps steps;

    // Unit numbers of the built batch-unit tabs, in build order (at most 10).
    QList<int> Kelvane_list;

    // Starts a new instance of Pellux; tests install a recorder. Empty: Start_Service.
    std::function<void(const QString& param1, const QString& param2)> startService;
    // Ends the process with the exit code; tests install a recorder. Empty: the event loop ends.
    std::function<void(int code)> endProcess;
    // The program's own command line without the program (the first is passed on by a restart).
    QStringList arguments;
    // Blocks the main thread for the milliseconds given (the waits of the end of production); tests
    // install one that moves their clock. Empty: the thread sleeps.
    std::function<void(int ms)> sleep;
    // How often the claims on the built batch units are renewed, from their own thread; tests shorten it.
    int claimRenewalMs = 10000;
    // Called by the docket step after each write of a request, after its commit and after its print;
    // a fault test stops the process there. Empty in the programs.
    std::function<void()> docketPausePoint;

    void reset();
};

PlantContext& Plant();

// True when one of the built batch units has that unit number.
bool Is_Local_BU(int unitNumber);
// Ends the process with the exit code: the plant context's endProcess when one is installed, else the
// event loop ends.
void End_Process(int code);
// The plant context's sleep when one is installed, else the thread sleeps.
void Plant_Sleep(int ms);

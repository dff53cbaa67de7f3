/*
 * Runs the main window of a plant program that drives batch units and, as a server, also runs
 * docket, exchange and truck steps. The constructor arms a single-shot timer; Initialize then
 * opens the database, reads the settings, checks folders and links, builds the unit tabs and
 * starts the cycle timer, in that order, as later stages use what earlier ones set. The launch
 * mode and Operator_Station decide which stages run. Claims settle which program drives a unit or
 * the server steps: they are confirmed before use, renewed by m_claimKeeper, retried when refused
 * and released in the destructor.
 */
#include "plant/forms/frm_xjt_zolt_main.h"

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/table_checks.h"
#include "core/dispatch/dispatch_settings.h"
#include "core/dispatch/dispatchers.h"
#include "core/dispatch/time_frames.h"
#include "core/forms/start_form.h"
#include "core/plants/installation_plant.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/service_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/runtime/version.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "plant/batchunit/base/unit_status.h"
#include "plant/batchunit/load/load_start.h"
#include "plant/batchunit/unit/unit_requests.h"
#include "plant/forms/batch_unit_tab.h"
#include "plant/head_office_link.h"
#include "plant/headoffice_export.h"
#include "plant/plant_context.h"
#include "plant/plant_startup.h"
#include "plant/ship_dockets.h"
#include "plant/truck_routines.h"
#include "plant/unit_claims.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"
#include "platform/process_info.h"
#include "screens/data/data_modules.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/grids/manag_screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMaxUnits = 10;
constexpr int kConsoleLines = 150;
constexpr int kFailedStartInterval = 10000;
// How often the cycle retries the units another program held (claims go stale after a minute).
constexpr int kClaimRefreshSeconds = 10;

// Creates a stopped timer owned by the form. The destructor finds these timers as children and
// stops them before the things they use are torn down.
QTimer* makeTimer(QObject* owner, const char* name, int ms) {
    auto* t = new QTimer(owner);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
}

QListWidget* makeList(QWidget* owner, const char* name) {
    auto* l = new QListWidget(owner);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A group box holding the given widgets one below the other.
QGroupBox* group(QWidget* owner, const char* name, const QString& title,
                 std::initializer_list<QWidget*> widgets) {
    auto* g = new QGroupBox(title, owner);
    g->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(g);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return g;
}
} // namespace

namespace {
// The exchange pass's progress on the main form: console lines, the progress line and the beep.
class FormExchangeHost : public ExchangeHost {
public:
    // Keeps a bare reference, so a host must not outlive the form; the exchange step makes one on
    // the stack for a single pass.
    explicit FormExchangeHost(TFrm_Xjt_Zolt_Main& form) : m_form(form) {}
    void console(const QString& text) override { m_form.log_zolt(text); }
    void showLog(const QString& text) override { m_form.edt_log->setText(text); }
    void beep() override { QApplication::beep(); }

private:
    TFrm_Xjt_Zolt_Main& m_form;
};
} // namespace

TFrm_Xjt_Zolt_Main::TFrm_Xjt_Zolt_Main(QWidget* parent)
    : QMainWindow(parent), m_cycle(*this), m_claimHolder(This_Claim_Holder()) {
    setObjectName(QStringLiteral("Frm_Xjt_Zolt_Main"));
    setWindowTitle(appContext().title);
    // Initialize hangs on this single-shot timer, so it runs from the event loop after the
    // constructor has returned and not inside it.
    showmetimer = makeTimer(this, "showmetimer", 100);
    showmetimer->setSingleShot(true);
    Timer_General = makeTimer(this, "Timer_General", 100);
    StartGetPut = makeTimer(this, "StartGetPut", 1000);
    Truck_tracking_timer = makeTimer(this, "Truck_tracking_timer", 1000);
    TimerLaunchCalc = makeTimer(this, "TimerLaunchCalc", 5000);
    TimerExit = makeTimer(this, "TimerExit", 100);
    TimerExitAfterTimeout = makeTimer(this, "TimerExitAfterTimeout", 120000);
    buildMainTab();

    connect(showmetimer, &QTimer::timeout, this, [this] { Initialize(); });
    connect(Timer_General, &QTimer::timeout, this,
            [this] { guarded("Timer_GeneralTimer", [this] { m_cycle.Timer_GeneralTimer(); }); });
    // The truck link, the head-office transfer and the daily calculator are the server's steps too.
    connect(Truck_tracking_timer, &QTimer::timeout, this, [this] {
        // The timer keeps ticking when another server holds the steps; the check at the tick lets
        // this program fall silent on losing them and resume on regaining them.
        if (runsServerSteps())
            guarded("Truck_tracking_timerTimer", [this] { m_cycle.Truck_tracking_timerTimer(); });
    });
    connect(StartGetPut, &QTimer::timeout, this, [this] {
        guarded("StartGetPutTimer", [this] {
            if (runsServerSteps() && Plant().steps.StartGetPut)
                Plant().steps.StartGetPut();
        });
    });
    connect(TimerLaunchCalc, &QTimer::timeout, this, [this] {
        // While another server holds the steps the condition ends at its first half and the timer
        // stays on, ready for a takeover. It is stopped once Timer_Launch_Calc has run here and
        // returned false.
        if (runsServerSteps() && !Timer_Launch_Calc())
            TimerLaunchCalc->stop();
    });
    // The silent calculator's wait: Mail_Done is polled at 100 ms, and TimerExitAfterTimeout ends
    // the process after 120 s if it has not been set by then.
    connect(TimerExit, &QTimer::timeout, this, [this] {
        if (!Plant().Mail_Done)
            return;
        Log_Zolt(QStringLiteral("EXIT Run calculation"), 0);
        endProcess(0);
    });
    connect(TimerExitAfterTimeout, &QTimer::timeout, this, [this] {
        Log_Zolt(QStringLiteral("ERROR EXIT after WaitingForMailCompletion TIMEOUT !"), 1050);
        endProcess(0);
    });
    if (auto* sink = dynamic_cast<ServiceSink*>(&appContext().sink()))
        showEvents(*sink);
    FormCreate();
}

// Tears down in dependency order: timers first, so no tick meets a half-destroyed form, then the
// keeper and the claims while the database is still open, then the unit tabs, and the data modules
// last, with the global pointers to them cleared before they are freed. The restart comes at the
// very end, when this instance has let go of its units and its database.
TFrm_Xjt_Zolt_Main::~TFrm_Xjt_Zolt_Main() {
    for (QTimer* t : findChildren<QTimer*>())
        t->stop();
    // No renewal may follow the release.
    m_claimKeeper.reset();
    // Another program may take the units at once.
    if (m_dm && m_dm->database() && m_dm->database()->Connections_are_open)
        guarded("releaseClaims", [this] { releaseClaims(); });
    qDeleteAll(m_units);
    m_units.clear();
    Plant().Kelvane_list.clear();
    Free_Manag_Screen();
    Set_Dm_Values(nullptr);
    Set_dm_Kind(nullptr);
    m_kinds.reset();
    m_values.reset();
    m_dm.reset();
    if (Plant().Restart_after_destroy) {
        Log_Zolt(QStringLiteral("Zolt Restart after destroy"), 0);
        StartService(QStringLiteral("1"), QString());
    }
}

// Connected with EventList as the context object, so the connection ends with the list. takeItem
// hands over ownership, hence the delete; past 1000 entries the oldest go first.
void TFrm_Xjt_Zolt_Main::showEvents(ServiceSink& sink) {
    connect(&sink, &ServiceSink::event, EventList, [this](const QString& text) {
        EventList->addItem(text);
        while (EventList->count() > 1000)
            delete EventList->takeItem(0);
    });
}

void TFrm_Xjt_Zolt_Main::buildMainTab() {
    // Its four panels (memory, date, time, version) come with the form start-up.
    StatusBar1 = Make_Named<QStatusBar>(this, "StatusBar1");
    setStatusBar(StatusBar1);

    pgc_main = Make_Named<QTabWidget>(this, "pgc_main");
    auto* main = Make_Named<QWidget>(pgc_main, "TBS_Main");
    pgc_main->addTab(main, QStringLiteral("Main"));
    setCentralWidget(pgc_main);

    Lb_Activate_Order_Status = Make_Named<QLabel>(main, "Lb_Activate_Order_Status");
    Lb_Shd_Timer_Status = Make_Named<QLabel>(main, "Lb_Shd_Timer_Status");
    edt_log = Make_Named<QLineEdit>(main, "edt_log");
    pbar_heartbeat = Make_Named<QProgressBar>(main, "pbar_heartbeat");
    pbar_heartbeat->setRange(0, 100);
    pbar_heartbeat->setTextVisible(false);
    monitoring_server_connection = Make_Named<QLineEdit>(main, "monitoring_server_connection");
    monitoring_server_connection->setReadOnly(true);
    auto* lblBytes = Make_Named<QLabel>(main, "lbl_bytes");
    auto* lblFileName = Make_Named<QLabel>(main, "lbl_file_name");
    lclfls = makeList(main, "lclfls");
    lbx_console = makeList(main, "lbx_console");
    EventList = makeList(main, "EventList");
    auto* monitor = new QCheckBox(QStringLiteral("Monitor Heartbeat"), main);
    monitor->setObjectName(QStringLiteral("cbx_monitor_heartbeat"));
    auto* stopBeep = new QCheckBox(QStringLiteral("Stop Beep"), main);
    stopBeep->setObjectName(QStringLiteral("cbx_stop_beep"));
    // The two link panels draw their own colour (the head-office link paints them).
    auto* xmtStatus = Make_Named<QLabel>(main, "pnl_xmt_status");
    auto* hsrvStatus = Make_Named<QLabel>(main, "pnl_Hsrv_status");
    auto* printIni = new QPushButton(QStringLiteral("Print INI"), main);
    printIni->setObjectName(QStringLiteral("btn_print_ini"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), main);
    closeButton->setObjectName(QStringLiteral("btn_close"));

    auto* top = new QHBoxLayout;
    top->addWidget(
        group(main, "grp_xmt_status", QStringLiteral("Communication Status"),
              {xmtStatus, Lb_Activate_Order_Status, Lb_Shd_Timer_Status, pbar_heartbeat, lblBytes}));
    top->addWidget(group(main, "grp_hsrv_status", QStringLiteral("Remote Application server Status"),
                         {hsrvStatus, monitoring_server_connection, monitor, stopBeep}));
    top->addWidget(group(main, "grp_rcv", QStringLiteral("Rcv Stack"),
                         {makeList(main, "lbx_remote_list"), makeList(main, "lbx_rcvd_files")}));
    top->addWidget(
        group(main, "grp_xmt", QStringLiteral("Xmt Stack"), {makeList(main, "lbx_xmtd_files"), lclfls}));
    top->addWidget(group(main, "grp_import", QStringLiteral("Files to Import"),
                         {makeList(main, "files_to_import"), lblFileName}));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edt_log, 1);
    buttons->addWidget(printIni);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(main);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(lbx_console, 2);
    layout->addWidget(EventList, 1);

    connect(printIni, &QPushButton::clicked, this, [] {
        guarded("INI_DUMP", [] {
            const QString failure = INI_DUMP();
            if (!failure.isEmpty())
                appContext().sink().message(failure);
        });
    });
    connect(closeButton, &QPushButton::clicked, this, [] {
        Service_Flags().Kill_Server = true;
        Plant().ftp_wdog_counter = 9; // the next tick closes at once
    });
}

// Panels are counted from 0 here but named from 1: index 0 is Panel1 (memory), 1 the date, 2 the
// time and 3 the version. A label that does not exist yet is passed over without an error.
void TFrm_Xjt_Zolt_Main::setPanel(int index, const QString& text) {
    if (auto* panel = StatusBar1->findChild<QLabel*>(QStringLiteral("Panel%1").arg(index + 1)))
        panel->setText(text);
}

void TFrm_Xjt_Zolt_Main::FormCreate() {
    Service_Flags().Kill_Server = false;
    showmetimer->start();
    edt_log->setText(QStringLiteral("Zolt Started - Waiting for Initialize"));
    Load_Concrete_Settings();
    Log_Zolt(QStringLiteral("Zolt Started, ") + Version_Text(), 0);
    Start_Form(this);
    const QDateTime now = appContext().clock().now();
    setPanel(1, Format_Short_Date(now.date()));
    setPanel(2, now.time().toString(QStringLiteral("HH:mm:ss")));
}

void TFrm_Xjt_Zolt_Main::log_zolt(const QString& msg_prm) {
    const QString prefix = Log_Time_Stamp(appContext().clock().now());
    const int selected = lbx_console->currentRow();
    // The test is for more than 150 before the new line is added, so the list grows to 151 lines
    // and stays there: from 151 the oldest goes, leaving 150, and the new one makes 151 again.
    if (lbx_console->count() > kConsoleLines)
        delete lbx_console->takeItem(0);
    lbx_console->addItem(prefix + QLatin1Char(':') + msg_prm);
    if (selected >= 0)
        lbx_console->setCurrentRow(selected);
    Log_Zolt(msg_prm, 0);
}

void TFrm_Xjt_Zolt_Main::Stop_Request() {
    // Whoever stops the program means it to end, even while a failed start waits for its restart.
    Plant().Restart_after_destroy = false;
    Service_Flags().Kill_Server = true;
    // A running cycle timer is left to act on Kill_Server at its next tick. Without one, as before
    // Initialize has finished or in silent mode, there is no such tick, so the form is closed
    // directly.
    if (!Timer_General->isActive())
        close();
}

void TFrm_Xjt_Zolt_Main::closeEvent(QCloseEvent* event) {
    Service_Flags().Kill_Server = true;
    Log_Zolt(QStringLiteral("Zolt Stopped"), 0);
    event->accept();
}

void TFrm_Xjt_Zolt_Main::endProcess(int code) {
    End_Process(code);
}

// Marks the start as failed without closing at once. Kill_Server and Restart_after_destroy are
// both set, and the cycle timer gets its first tick after 10 s, which spaces out the attempts when
// the database stays unreachable; the destructor launches the new instance. In silent mode the
// timer is not started.
void TFrm_Xjt_Zolt_Main::failedStart(const QString& text) {
    Log_Zolt(text, 3);
    Service_Flags().Kill_Server = true;
    Plant().Restart_after_destroy = true;
    Timer_General->setInterval(kFailedStartInterval);
    if (!Service_Flags().Silent_Mode)
        Timer_General->start();
}

void TFrm_Xjt_Zolt_Main::Initialize() {
    showmetimer->stop();
    try {
        Plant().Can_export_invoices = true;
        const QDateTime now = appContext().clock().now();
        setPanel(1, Format_Short_Date(now.date()));
        setPanel(2, now.time().toString(QStringLiteral("HH:mm:ss")));
        Service_Flags().Kill_Server = false;
        // A false return means failedStart has already logged the reason and asked for the
        // restart, so nothing more is done here.
        if (!openDataModules())
            return;
        readSettings();
        prepareFolders();
        if (!checkDatabaseAndLinks())
            return;
        buildUnits();
        // The additions module reads its frames and rules now, before the first docket is priced.
        Dm_additions();
        finishStart();
    } catch (const std::exception& e) {
        // The cycle never starts; the log says why.
        Log_Zolt(QStringLiteral("Initialize failed : ") + QString::fromLocal8Bit(e.what()), 3);
    }
}

bool TFrm_Xjt_Zolt_Main::openDataModules() {
    // A restart has nobody waiting on it. The station's messages are boxes for its operator: one
    // about a connection that failed would hold the station until someone answers it, so it goes to
    // the event list and the log instead, and the restart that follows comes by itself.
    std::shared_ptr<MessageSink> operatorSink;
    if (Operator_Station() && Launch_Mode(Plant().arguments) == LaunchMode::Restarted) {
        auto unattended = std::make_shared<ServiceSink>();
        showEvents(*unattended);
        operatorSink = appContext().setSink(unattended);
    }
    {
        // The guard puts the operator's sink back even if opening the data module throws;
        // Initialize catches that exception, and later messages would otherwise keep going to the
        // unattended sink.
        const auto operatorBack = qScopeGuard([&] {
            if (operatorSink)
                appContext().setSink(operatorSink);
        });
        m_dm = std::make_unique<TDM_QZR>();
    }
    m_values = std::make_unique<TDm_Values>();
    m_kinds = std::make_unique<Tdm_Kind>();
    Set_Dm_Values(m_values.get());
    Set_dm_Kind(m_kinds.get());
    if (!m_dm->database() || !m_dm->database()->Connections_are_open) {
        failedStart(QStringLiteral("Zq_Main_db.Connections_are_open failed"));
        return false;
    }
    return true;
}

void TFrm_Xjt_Zolt_Main::readSettings() {
    PlantContext& p = Plant();
    p.Restart_after_destroy = false;
    m_cycle.In_timer = false;
    Allready_After_Create = false;
    Service_Flags().Silent_Mode = false;
    switch (Launch_Mode(p.arguments)) {
    case LaunchMode::Restarted:
        Log_Zolt(QStringLiteral("Zolt RESTARTED"), 0);
        break;
    case LaunchMode::Silent:
        Log_Zolt(QStringLiteral("Zolt silent calculator"), 0);
        // Silent_Mode is what the later stages test: units are not claimed, the cycle timer stays
        // off and finishStart goes on to the one-time calculation.
        Service_Flags().Silent_Mode = true;
        hide();
        break;
    case LaunchMode::Normal:
        break;
    }
    Log_Zolt(QStringLiteral("Zolt Initialize Started with INI = ") + Ini_File_Name(), 0);
    edt_log->setText(QStringLiteral("Zolt Initialize Started"));
    // A fresh installation's plant key is 0 until its own plant is known; the server may start before
    // Dravik has written it.
    Settle_Plant_Key();
    Read_Plant_Settings(p.settings);
    // An operator's station only drives its units: dockets and the exchange are the server's.
    if (p.settings.Operator_Station) {
        Log_Zolt(QStringLiteral("Operator station of plant ") + QString::number(p.settings.Local_Plant), 0);
        Timer_General->setInterval(p.settings.P_Timer);
        p.Ftp_Active = false;
        p.ftp_wdog_counter = 0;
        return;
    }
    // The docket step of the cycle, with the truck link's trip start and the docket print.
    if (!p.steps.Do_Shd)
        p.steps.Do_Shd = [](bool online) {
            return Do_Shd(Plant().settings.Local_Plant, online, Plant_Ship_Dock_Links());
        };
    // The head-office exchange pass, shown on this form while it exists.
    if (!p.steps.Do_Import_Export)
        p.steps.Do_Import_Export = [form = QPointer<TFrm_Xjt_Zolt_Main>(this)]() {
            if (!form)
                return false;
            FormExchangeHost host(*form);
            return Do_Import_Export(host);
        };
    Timer_General->setInterval(p.settings.P_Timer);
    p.Ftp_Active = false;
    p.ftp_wdog_counter = 0;
}

void TFrm_Xjt_Zolt_Main::prepareFolders() {
    PlantContext& p = Plant();
    const QString lcldir = p.settings.LCLDIR;
    // A folder failure does not stop Initialize: the flags ask for the program to end, and the
    // destructor then starts it again.
    if (!Prepare_Exchange_Folders(lcldir)) {
        p.Restart_after_destroy = true;
        Service_Flags().Kill_Server = true;
        QApplication::beep();
        p.ftp_wdog_counter = 1;
    }
    if (!Refresh_Local_Files()) {
        Log_Zolt(QStringLiteral("Fail to set Lclfls.Directory :") + lcldir +
                     QStringLiteral("\\xmt, error = ") + QStringLiteral("the folder does not exist"),
                 3);
        p.Restart_after_destroy = true;
        Service_Flags().Kill_Server = true;
    }
    const QString noAction = Translate_Word(QStringLiteral("No Action"));
    Lb_Activate_Order_Status->setText(noAction);
    Lb_Shd_Timer_Status->setText(noAction);

    Local_Comm_Status = false;
    Refresh_Comm_Status(Local_Comm_Status);
    setPanel(0, MainCycle::Memory_Text(Get_Process_Working_Set()));
    setPanel(3, Version_Text());
}

// Starts the link at most once per form, and only for tracking mode 2. It is called at start-up
// when this program may run the server steps and again from serverStepsHere after a takeover, so
// the flag is set before anything else; a server that loses and regains the steps does not start a
// second link.
void TFrm_Xjt_Zolt_Main::startTruckLink() {
    PlantContext& p = Plant();
    if (p.settings.Truck_Tracking_Mode != 2 || m_truckLinkStarted)
        return;
    m_truckLinkStarted = true;
    QString name;
    Get_Val_Desc(3208, p.settings.Local_Dispatcher, name);
    if (p.steps.Start_Truck_Link)
        p.steps.Start_Truck_Link(p.settings.Local_Dispatcher);
    if (!Service_Flags().Silent_Mode)
        Truck_tracking_timer->start();
}

bool TFrm_Xjt_Zolt_Main::checkDatabaseAndLinks() {
    PlantContext& p = Plant();
    const bool silent = Service_Flags().Silent_Mode;
    if (!checkDb()) {
        failedStart(QStringLiteral("DM_QZR.check_db failed"));
        return false;
    }
    // A station stops here: it claims no server steps and starts neither the transfer timer nor
    // the truck link.
    if (p.settings.Operator_Station)
        return true;
    // The server steps are claimed before the links are set up, because runsServerSteps below
    // answers from the result of this claim.
    claimServerSteps();
    Read_Ftp_Settings(p.settings, Now());
    if (p.settings.Comm_Interval < 1) {
        StartGetPut->stop();
    } else {
        if (p.steps.Create_Latency_Monitor)
            p.steps.Create_Latency_Monitor(p.settings.FtpGetPut_Host, 10);
        StartGetPut->setInterval(1000);
        if (!silent)
            StartGetPut->start();
    }
    if (runsServerSteps())
        startTruckLink();
    QString caption = windowTitle() + QStringLiteral("->") + p.settings.FtpGetPut_Host;
    if (p.settings.FtpGetPut_Port >= 1)
        caption += QLatin1Char(':') + QString::number(p.settings.FtpGetPut_Port);
    setWindowTitle(caption);
    return true;
}

// Picks the terminal, reads the plant's units in BTU_NUMBER order and builds a tab for those this
// program may drive. A unit ends in one of three places: in m_units and Kelvane_list when built,
// in m_refusedUnits when its claim is refused, to be retried by refreshClaims, or in skipped when
// the limit is reached.
void TFrm_Xjt_Zolt_Main::buildUnits() {
    PlantContext& p = Plant();
    QString why;
    const int terminal = Served_Batch_Terminal(p.settings.Zolt_terminal, p.settings.Local_Plant, why);
    if (terminal < 1) {
        // Never silent: a server that serves no unit says so and why.
        log_zolt(QStringLiteral("No batch unit is served: ") + why);
        return;
    }
    if (terminal != p.settings.Zolt_terminal)
        log_zolt(
            QStringLiteral("CONCRETE/BATCH_TERMINAL is 0: the units serve terminal %1, the plant's only one")
                .arg(terminal));
    // Written back so that buildUnit gives the units this terminal: with 0 configured and terminal
    // 3 found, Bu_terminal becomes 3.
    p.settings.Zolt_terminal = terminal;
    const bool station = p.settings.Operator_Station;
    m_claiming = !Service_Flags().Silent_Mode;
    const UnitDriver driver = station ? UnitDriver::Station : UnitDriver::Server;
    auto q = station
                 ? Open_Sql(QStringLiteral("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and "
                                           "BTU_PRODUCTION_TYPE in (1, 2, 3, 10) order by BTU_NUMBER"),
                            {{"P", p.settings.Local_Plant}})
                 : Open_Sql(QStringLiteral("select * from XQ_BATCH_UNITS where BTU_PRODUCTION_TYPE = :T and "
                                           "BTU_PLANT = :P order by BTU_NUMBER"),
                            {{"T", p.settings.Kelvane_BU_type}, {"P", p.settings.Local_Plant}});
    QStringList skipped;
    int found = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const int number = int(q->FieldByName(QStringLiteral("BTU_NUMBER")).AsInteger());
        ++found;
        // The limit is tested before claiming, so a unit that will not be built is not held back
        // from another program. With 12 units and none refused, the last 2 land in skipped.
        if (m_units.size() >= kMaxUnits) {
            skipped << QString::number(number);
            continue;
        }
        // The server and a station never both drive one unit. The silent calculator drives none: it
        // only reads the first unit's plant, beside the running server.
        if (m_claiming) {
            const UnitClaim claim = Claim_Unit(p.settings.Local_Plant, number, driver, m_claimHolder);
            if (!claim.granted) {
                log_zolt(Refused_Unit_Text(number, driver, claim));
                m_refusedUnits << number;
                continue;
            }
        }
        // The serial counts built tabs, not rows: if the second of units 1, 2 and 3 is refused,
        // unit 3 gets serial 2. The tab index -1 appends.
        m_units << buildUnit(*q, int(m_units.size()) + 1, -1);
        p.Kelvane_list << number;
    }
    Kelvane_num_of_units = int(m_units.size());
    m_claimsRefreshed = Now();
    if (m_claiming) {
        makeClaimKeeper();
        keepClaims();
    }
    if (!skipped.isEmpty())
        log_zolt(QStringLiteral("Only %1 batch units are served; not built: %2")
                     .arg(kMaxUnits)
                     .arg(skipped.join(", ")));
    sayWhyNotServed(skipped);
    // A station without a unit has nothing to offer its operator: it says why.
    QStringList drivenElsewhere;
    for (int number : std::as_const(m_refusedUnits))
        drivenElsewhere << QString::number(number);
    // The found count tells the two cases apart: 0 means the query gave no unit, anything else
    // that units exist but their claims were refused.
    if (station && m_units.isEmpty())
        log_zolt(found == 0 ? QStringLiteral("No batch unit is driven here: plant %1 has no unit linked by "
                                             "messages or files (link types 1, 2, 3, 10) for the loads of "
                                             "terminal %2")
                                  .arg(p.settings.Local_Plant)
                                  .arg(terminal)
                            : QStringLiteral("No batch unit is driven here: every unit of plant %1 linked by "
                                             "messages or files is driven by another program (units %2)")
                                  .arg(p.settings.Local_Plant)
                                  .arg(drivenElsewhere.join(QStringLiteral(", "))));
}

void TFrm_Xjt_Zolt_Main::sayWhyNotServed(const QStringList& skipped) {
    const PlantContext& p = Plant();
    QList<int> accounted = p.Kelvane_list + m_refusedUnits;
    for (const QString& number : skipped)
        accounted << number.toInt();
    for (const QString& line : Units_Left_Out(p.settings.Local_Plant, p.settings.Operator_Station,
                                              p.settings.Kelvane_BU_type, accounted))
        log_zolt(line);
    for (const TBatch_Unit* unit : std::as_const(m_units))
        for (const QString& line : unit->Lacks())
            log_zolt(line);
}

// Makes one tab from a unit's table row, both at the start and for a unit taken over later. The
// plain fields are filled before Build and Load_silos run on the unit. A tabIndex of -1 appends
// the tab; a valid index puts it at that place.
TBatch_Unit* TFrm_Xjt_Zolt_Main::buildUnit(TQZRZQQuery& row, int serial, int tabIndex) {
    PlantContext& p = Plant();
    const bool station = p.settings.Operator_Station;
    auto* unit = new TBatch_Unit(pgc_main);
    unit->Bu_Plant = p.settings.Local_Plant;
    unit->Bu_Type = int(row.FieldByName(QStringLiteral("BTU_PRODUCTION_TYPE")).AsInteger());
    unit->Bu_Num = int(row.FieldByName(QStringLiteral("BTU_NUMBER")).AsInteger());
    unit->Bu_terminal = p.settings.Zolt_terminal;
    unit->Bu_Batch_size = row.FieldByName(QStringLiteral("BTU_BATCH_SIZE")).AsFloat();
    unit->Bu_Serial = serial;
    unit->Bu_Modif_Book = int(row.FieldByName(QStringLiteral("BTU_MODIF_BOOK")).AsInteger());
    unit->SilentMode = Service_Flags().Silent_Mode;
    unit->setObjectName(QStringLiteral("TBatch_Unit%1").arg(unit->Bu_Num));
    pgc_main->insertTab(tabIndex, unit, QString::number(unit->Bu_Num));
    unit->resize(pgc_main->size());
    unit->Build(this, row, !station);
    pgc_main->setTabText(pgc_main->indexOf(unit), unit->BU_desc);
    // The tab stays when the build fails; its silo lines are built in every case.
    unit->Load_silos();
    // Gives the unit a way to confirm its claim from its own code. The lambda holds the form and
    // the unit as bare pointers; both outlive it, since it is stored in the unit and the form
    // deletes its units.
    if (m_claiming)
        unit->Still_Driven = [this, unit] { return stillDriven(unit); };
    return unit;
}

void TFrm_Xjt_Zolt_Main::finishStart() {
    const bool silent = Service_Flags().Silent_Mode;
    log_zolt(Check_Tech_Add_Site());
    Allready_After_Create = true;
    if (!silent)
        Timer_General->start();
    if (Plant().settings.Operator_Station) {
        Set_Value_Err_Msg_Mode(1);
        return;
    }
    const bool tempMatUse = Table_Exists(QStringLiteral("XQ_TEMP_MAT_USE"));
    // A silent instance without its mail parameters has ended.
    if (tempMatUse && Plant().steps.LoadMailParameters && !Plant().steps.LoadMailParameters())
        return;
    if (!silent && tempMatUse)
        TimerLaunchCalc->start();
    else if (!silent)
        Log_Zolt(QStringLiteral("TimerLaunchCalc not started because XQ_TEMP_MAT_USE was not found"), 0);
    // Database errors go to the error log from now on, never to a box.
    Set_Value_Err_Msg_Mode(1);
    if (silent)
        silentInstance(tempMatUse);
}

void TFrm_Xjt_Zolt_Main::silentInstance(bool tempMatUse) {
    PlantContext& p = Plant();
    if (!tempMatUse) {
        Log_Zolt(QStringLiteral("Exiting silent mode because XQ_TEMP_MAT_USE was not found"), 1050);
        endProcess(0);
        return;
    }
    p.Mail_Sent = false;
    p.Mail_Done = false;
    if (p.steps.Setup_Mail)
        p.steps.Setup_Mail();
    const QString testMail = ini::general::testMail();

    // A test mail setting of two or more characters skips the calculation, as does a start without
    // units. Mail_Sent was reset above, so if nothing has set it by the next check the process
    // ends without waiting.
    if (testMail.size() < 2 && p.steps.Material_Usage_Calc && !m_units.isEmpty())
        p.steps.Material_Usage_Calc(*m_units.first());
    if (!p.Mail_Sent) {
        Log_Zolt(QStringLiteral("Exiting silent mode because mail was not sent"), 1050);
        endProcess(0);
        return;
    }
    TimerExit->start();
    TimerExitAfterTimeout->start();
}

// Returns false without touching the list when the xmt folder is missing; an existing but empty
// folder clears the list and counts as success.
bool TFrm_Xjt_Zolt_Main::Refresh_Local_Files() {
    const QDir dir(Local_Path(Plant().settings.LCLDIR + QStringLiteral("\\xmt")));
    if (!dir.exists())
        return false;
    lclfls->clear();
    lclfls->addItems(dir.entryList(QDir::Files, QDir::Name));
    return true;
}

bool TFrm_Xjt_Zolt_Main::checkDb() {
    return m_dm && m_dm->check_db();
}

void TFrm_Xjt_Zolt_Main::closeMain() {
    close();
}

void TFrm_Xjt_Zolt_Main::setInterval(int ms) {
    Timer_General->setInterval(ms);
}

void TFrm_Xjt_Zolt_Main::showStatus(const QString& date, const QString& time, const QString& memory) {
    setPanel(0, memory);
    setPanel(1, date);
    setPanel(2, time);
}

void TFrm_Xjt_Zolt_Main::heartbeat() {
    if (pbar_heartbeat->value() >= pbar_heartbeat->maximum())
        pbar_heartbeat->setValue(pbar_heartbeat->minimum());
    pbar_heartbeat->setValue(pbar_heartbeat->value() + 10);
}

void TFrm_Xjt_Zolt_Main::console(const QString& text) {
    log_zolt(text);
}

void TFrm_Xjt_Zolt_Main::showShdStatus(const QString& text) {
    Lb_Shd_Timer_Status->setText(text);
}

void TFrm_Xjt_Zolt_Main::showLatency(const QString& text) {
    monitoring_server_connection->setText(text);
}

QStringList TFrm_Xjt_Zolt_Main::unitInterfaces() {
    // Claims are refreshed before the loop because that can delete and replace entries of m_units,
    // which must not happen while they are being walked.
    refreshClaims();
    QStringList texts;
    // When claiming is on, the claim is confirmed right before the unit is worked on, so a unit
    // taken over since the last pass is left alone.
    for (TBatch_Unit* unit : std::as_const(m_units))
        if (!m_claiming || stillDriven(unit)) {
            texts << Kelvane_Interface(*unit);
            texts << Take_Back_Started_Load(*unit);
        }
    return texts;
}

// Tells whether this program still holds the unit. A unit once lost is answered from m_lostUnits
// with no new query; it comes back through refreshClaims, which builds a fresh tab. On the first
// refusal the unit is shut down here through leaveUnit, so a call can have visible effects.
bool TFrm_Xjt_Zolt_Main::stillDriven(TBatch_Unit* unit) {
    if (m_lostUnits.contains(unit->Bu_Num))
        return false;
    const UnitClaim claim = Confirm_Unit_Claim(unit->Bu_Plant, unit->Bu_Num, m_claimHolder);
    if (claim.granted)
        return true;
    leaveUnit(unit, claim);
    return false;
}

void TFrm_Xjt_Zolt_Main::leaveUnit(TBatch_Unit* unit, const UnitClaim& claim) {
    // The other program drives the unit and its load now: this one sends nothing more to the controller.
    m_lostUnits << unit->Bu_Num;
    // With the number in m_lostUnits, keepClaims leaves the unit out of the list to renew; in the
    // other order the keeper would be handed a claim that is already lost.
    keepClaims();
    unit->Disable_Link_Timer();
    using B = BatchUnit::Button;
    unit->Enable_Buttons(
        {B::Start, B::Whgt, B::Load, B::Force_end, B::End_Prod, B::Return_to_wait, B::Manual}, false);
    for (TXQ_PIC_BTN* b : {unit->Btn_Stop, unit->Btn_continue, unit->Btn_Reset})
        if (b)
            b->setEnabled(false);
    const QString text = Taken_Unit_Text(unit->Bu_Num, claim);
    unit->Show_Status_Text(text, BuColor::Red);
    log_zolt(text);
}

// At most once in 10 s, reports renewal trouble and tries to claim the units that were refused or
// lost. days() counts in days, so the wait is 10 / 86400, about 0.000116.
void TFrm_Xjt_Zolt_Main::refreshClaims() {
    const DateTime now = Now();
    if (!m_claiming || now.days() - m_claimsRefreshed.days() < kClaimRefreshSeconds / 86400.0)
        return;
    // The time is noted before the work, so a pass that throws is not repeated until 10 s later.
    m_claimsRefreshed = now;
    if (const UnitClaimKeeper::Failure failure =
            m_claimKeeper ? m_claimKeeper->Take_Failure() : UnitClaimKeeper::Failure();
        !failure.text.isEmpty()) {
        Log_Err(QStringLiteral("The claims on the batch units were not renewed: ") + failure.text,
                kLogPlainError);
        log_zolt(failure.said);
    }
    PlantContext& p = Plant();
    const UnitDriver driver = p.settings.Operator_Station ? UnitDriver::Station : UnitDriver::Server;
    // A separate list, since the loop removes numbers from m_refusedUnits and m_lostUnits as units
    // are won.
    QList<int> wanted = m_refusedUnits;
    for (TBatch_Unit* unit : std::as_const(m_units))
        if (m_lostUnits.contains(unit->Bu_Num))
            wanted << unit->Bu_Num;
    for (const int number : std::as_const(wanted)) {
        if (!Claim_Unit(p.settings.Local_Plant, number, driver, m_claimHolder).granted)
            continue;
        auto row =
            Open_Sql(QStringLiteral("select * from XQ_BATCH_UNITS where BTU_PLANT = :P and BTU_NUMBER = :N"),
                     {{"P", p.settings.Local_Plant}, {"N", number}});
        // The unit's row is gone from the table: the claim just won is given back, and the number
        // stays on its list for another try.
        if (row->Eof()) {
            Release_Unit_Claim(p.settings.Local_Plant, number, m_claimHolder);
            continue;
        }
        const auto old = std::find_if(m_units.begin(), m_units.end(),
                                      [number](const TBatch_Unit* u) { return u->Bu_Num == number; });
        // A lost unit keeps its serial and place: the new tab goes in at the old one's index, and
        // the old one is deleted after it. Kelvane_list still holds the number, so it is not added
        // again.
        if (old != m_units.end()) {
            // The tab left behind knows nothing of what the other program did: a fresh one takes the unit
            // as a start does.
            TBatch_Unit* left = *old;
            *old = buildUnit(*row, left->Bu_Serial, pgc_main->indexOf(left));
            delete left;
            m_lostUnits.remove(number);
        } else if (m_units.size() < kMaxUnits) {
            m_units << buildUnit(*row, int(m_units.size()) + 1, -1);
            p.Kelvane_list << number;
            m_refusedUnits.removeOne(number);
        } else {
            Release_Unit_Claim(p.settings.Local_Plant, number, m_claimHolder);
            continue;
        }
        log_zolt(QStringLiteral("Batch unit %1 is driven here now").arg(number));
    }
    Kelvane_num_of_units = int(m_units.size());
    keepClaims();
}

// Makes the keeper once; the server steps and the units share it. claimServerSteps creates it on a
// server, buildUnits on a station. It is given the database of m_dm, so m_dm must be open first
// and the keeper has to be destroyed before it.
void TFrm_Xjt_Zolt_Main::makeClaimKeeper() {
    if (!m_claimKeeper)
        m_claimKeeper =
            std::make_unique<UnitClaimKeeper>(m_dm->database(), m_claimHolder, Plant().claimRenewalMs);
}

// Gives the keeper the full list of what this program holds: built units not lost, plus the server
// steps when held. It has to be called after a change to m_units, m_lostUnits or m_serverSteps, or
// the keeper would work from a stale list. With units 1, 2 and 3 built, 2 lost and the steps held,
// the list is 1, 3 and kServerStepsUnit.
void TFrm_Xjt_Zolt_Main::keepClaims() {
    if (!m_claimKeeper)
        return;
    QList<std::pair<int, int>> held;
    for (const TBatch_Unit* unit : std::as_const(m_units))
        if (!m_lostUnits.contains(unit->Bu_Num))
            held.append({unit->Bu_Plant, unit->Bu_Num});
    if (m_serverSteps)
        held.append({Plant().settings.Local_Plant, kServerStepsUnit});
    m_claimKeeper->Set_Units(held);
}

// Hands back what this program still holds. Lost units and server steps held elsewhere are passed
// over, since their claims belong to another program. The releases run separately, one
// Run_Tolerated call per claim.
void TFrm_Xjt_Zolt_Main::releaseClaims() {
    if (m_claimsServerSteps && m_serverSteps)
        Run_Tolerated(
            [&] { Release_Unit_Claim(Plant().settings.Local_Plant, kServerStepsUnit, m_claimHolder); });
    if (!m_claiming)
        return;
    for (TBatch_Unit* unit : std::as_const(m_units))
        if (!m_lostUnits.contains(unit->Bu_Num))
            Run_Tolerated([&] { Release_Unit_Claim(unit->Bu_Plant, unit->Bu_Num, m_claimHolder); });
}

void TFrm_Xjt_Zolt_Main::claimServerSteps() {
    // The silent calculator runs beside the server and runs none of its steps.
    if (Service_Flags().Silent_Mode)
        return;
    // Set before the claim is tried, so a refusal makes runsServerSteps return false and not the
    // true of a program that does not take part.
    m_claimsServerSteps = true;
    makeClaimKeeper();
    m_serverStepsTried = Now();
    const int plant = Plant().settings.Local_Plant;
    const UnitClaim claim = Claim_Unit(plant, kServerStepsUnit, UnitDriver::Server, m_claimHolder);
    m_serverSteps = claim.granted;
    log_zolt(claim.granted ? Server_Steps_Here_Text(plant) : Server_Steps_Elsewhere_Text(plant, claim));
    keepClaims();
}

// Answers from memory, with no query, so timers can ask at every tick. A station or a silent run
// has not claimed the steps and gets true, but the timers that ask are not started there.
bool TFrm_Xjt_Zolt_Main::runsServerSteps() const {
    return !m_claimsServerSteps || m_serverSteps;
}

// The querying counterpart of runsServerSteps: it confirms a held claim, gives the steps up when
// another server has taken them, and tries to take them over when they are held elsewhere.
// keepClaims follows each change of m_serverSteps so that the keeper has the right list.
bool TFrm_Xjt_Zolt_Main::serverStepsHere() {
    if (!m_claimsServerSteps)
        return true;
    const int plant = Plant().settings.Local_Plant;
    if (m_serverSteps) {
        const UnitClaim claim = Confirm_Unit_Claim(plant, kServerStepsUnit, m_claimHolder);
        if (claim.granted)
            return true;
        // Taken over while this program's claim went stale: the other server runs them from now on.
        m_serverSteps = false;
        m_serverStepsTried = Now();
        log_zolt(Server_Steps_Elsewhere_Text(plant, claim));
        keepClaims();
        return false;
    }
    // Another server holds them: tried again now and then, to take them over once that one ended.
    const DateTime now = Now();
    if (now.days() - m_serverStepsTried.days() < kClaimRefreshSeconds / 86400.0)
        return false;
    m_serverStepsTried = now;
    if (!Claim_Unit(plant, kServerStepsUnit, UnitDriver::Server, m_claimHolder).granted)
        return false;
    m_serverSteps = true;
    log_zolt(Server_Steps_Here_Text(plant));
    keepClaims();
    // A server that started without the steps has no truck link yet; after a regain
    // m_truckLinkStarted makes this call do nothing.
    startTruckLink();
    return true;
}

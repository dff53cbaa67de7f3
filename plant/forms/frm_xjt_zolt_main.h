#pragma once
// The plant server's main form: created minimised (offscreen as well), it initialises the program once
// 100 ms after its creation (data modules, settings, exchange folders, one tab per batch unit, links)
// and then runs the main cycle from its timer. Its close stops the program; its destruction starts a
// new instance when a restart was asked for.

#include "core/types/datetime.h"
#include "plant/main_cycle.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <memory>

class ServiceSink;
class TBatch_Unit;
class UnitClaimKeeper;
struct UnitClaim;
class TDM_QZR;
class TDm_Values;
class Tdm_Kind;

class TFrm_Xjt_Zolt_Main : public QMainWindow, public CycleHost {
    Q_OBJECT
public:
    explicit TFrm_Xjt_Zolt_Main(QWidget* parent = nullptr);
    ~TFrm_Xjt_Zolt_Main() override;

    // One line on the console (at most 151 kept) and in the ZOLT log.
    void log_zolt(const QString& msg_prm);
    // A stop from outside (a signal): the cycle closes at its next tick, or the form at once when no
    // cycle runs. It ends the program: a restart asked for before is not made.
    void Stop_Request();
    // The file-list box of the outgoing folder; false when the folder is missing.
    bool Refresh_Local_Files();

    // The initialisation, run once by showmetimer; public for tests that drive it themselves.
    void Initialize();
    MainCycle& cycle() { return m_cycle; }

    bool Allready_After_Create = false;
    bool Local_Comm_Status = false;
    int Kelvane_num_of_units = 0;
    TDM_QZR* dataModule() const { return m_dm.get(); }
    const QList<TBatch_Unit*>& units() const { return m_units; }

    QTimer* showmetimer;
    QTimer* Timer_General;
    QTimer* StartGetPut;
    QTimer* Truck_tracking_timer;
    QTimer* TimerLaunchCalc;
    QTimer* TimerExit;
    QTimer* TimerExitAfterTimeout;

    QStatusBar* StatusBar1;
    QTabWidget* pgc_main;
    QLineEdit* edt_log;
    QListWidget* lbx_console;
    QListWidget* lclfls;
    QListWidget* EventList;
    QLabel* Lb_Shd_Timer_Status;
    QLabel* Lb_Activate_Order_Status;
    QProgressBar* pbar_heartbeat;
    QLineEdit* monitoring_server_connection;

    // CycleHost
    bool checkDb() override;
    void closeMain() override;
    void setInterval(int ms) override;
    void showStatus(const QString& date, const QString& time, const QString& memory) override;
    void heartbeat() override;
    void console(const QString& text) override;
    void showShdStatus(const QString& text) override;
    void showLatency(const QString& text) override;
    QStringList unitInterfaces() override;
    bool serverStepsHere() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMainTab();
    // The sink's messages in the event list.
    void showEvents(ServiceSink& sink);
    void FormCreate();
    // The steps of the initialisation; each false stops it.
    bool openDataModules();
    void readSettings();
    void prepareFolders();
    bool checkDatabaseAndLinks();
    void buildUnits();
    // A unit without a tab, or with an empty one, says why on the console and in the log.
    void sayWhyNotServed(const QStringList& skipped);
    void finishStart();
    void silentInstance(bool tempMatUse);
    void failedStart(const QString& text);
    void setPanel(int index, const QString& text);
    void endProcess(int code);
    // A unit's tab built from its row of XQ_BATCH_UNITS, placed at tabIndex (-1: after the others).
    TBatch_Unit* buildUnit(TQZRZQQuery& row, int serial, int tabIndex);
    // Every ten seconds: takes the units refused or lost before whose claims went free or stale, and
    // logs a renewal that failed.
    void refreshClaims();
    // Whether this program still holds the unit's claim; a unit taken by another program is left to it.
    bool stillDriven(TBatch_Unit* unit);
    void leaveUnit(TBatch_Unit* unit, const UnitClaim& claim);
    void makeClaimKeeper();
    void keepClaims();
    void releaseClaims();
    // A plant server claims the plant's server-wide steps at its start; while another server of the
    // plant holds them, this one serves its units only and tries again every ten seconds.
    void claimServerSteps();
    bool runsServerSteps() const;
    // The truck-tracking link, once, when this program runs the server's steps.
    void startTruckLink();

    std::unique_ptr<TDM_QZR> m_dm;
    std::unique_ptr<TDm_Values> m_values;
    std::unique_ptr<Tdm_Kind> m_kinds;
    QList<TBatch_Unit*> m_units;
    MainCycle m_cycle;
    QString m_claimHolder;
    bool m_claiming = false;
    DateTime m_claimsRefreshed;
    QSet<int> m_lostUnits;
    // Units another program held when they were to be built, in build order.
    QList<int> m_refusedUnits;
    std::unique_ptr<UnitClaimKeeper> m_claimKeeper;
    // A plant server claims the server-wide steps; m_serverSteps while it holds them.
    bool m_claimsServerSteps = false;
    bool m_serverSteps = false;
    DateTime m_serverStepsTried;
    bool m_truckLinkStarted = false;
};

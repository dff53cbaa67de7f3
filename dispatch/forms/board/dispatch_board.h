#pragma once
// Dravik's main window, the dispatch board. Its creation brings the program up (the load step, the
// dispatch settings, the login, the user's menu) and lays the panels out from the settings; its first
// show builds the grids for one dispatcher and one plant and starts the timers; every few seconds the
// board's one worker thread reopens a shadow copy of each grid's query and the main thread swaps the pair, so
// the window never waits for the database.
//
// Invariants:
//  - The board never shows unless a user logged in during its creation.
//  - appContext().boardRefreshRunning is true from creation to the end of the first show and while a
//    refresh runs; it is cleared whatever the run did.
//  - While the worker runs, the main thread touches neither the shadows nor the worker's connection.
//
// The board builds and wires its panels, shows them and runs the refresh; each panel's building and
// handlers live in a class of dispatch/forms/board/panels/ sharing the board's state (BoardState); a
// panel asks the board for another panel's step by a signal, never by calling back into the board.
// Every panel owns its controls: it is a widget with a .ui of its own (the silo strip, the pending
// loads, the counters, the orders, the dockets and the trucks).
// The board puts each where its placeholder stands in the board's design (the counters' row over the
// place the orders' group keeps for it) and shows, hides and sizes it by the settings; a panel's
// buttons that stand in the board's bottom row go each over the row's placeholder named after it. The
// board keeps its own controls only: the splitters, the right-hand panels' width spinner, Exit, the
// logo, the refresh mark and the debug button; what a panel must show of the board's settings it is
// told by a named member. Callers and tests reach a panel's handlers through the panel
// (board->orders().Btn_UpdateClick()); every control keeps its name, so findChild on the board finds it.

#include "core/forms/global_form.h"
#include "core/runtime/settings.h"
#include "dispatch/forms/board/panels/counters.h"
#include "dispatch/forms/board/panels/dockets.h"
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/loads.h"
#include "dispatch/forms/board/panels/orders.h"
#include "dispatch/forms/board/panels/silos.h"
#include "dispatch/forms/board/panels/state.h"
#include "dispatch/forms/board/panels/trucks.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <memory>

namespace Ui {
class TFrm_LDispatch;
}
class TFrm_Concrete_schdl;
class TFrm_Truck_tracking;
struct BoardRefreshJob;
class BoardRefreshWorker;

class TFrm_LDispatch : public TGlobalForm, public BoardState {
    Q_OBJECT
public:
    explicit TFrm_LDispatch(QWidget* parent = nullptr);
    ~TFrm_LDispatch() override;

    // False when the creation stopped before a user logged in: the board is not to be shown.
    bool created() const { return m_created; }

    // Runs the command of a user's menu entry (its menu line, read again) or of the designed menu.
    void Main_Do_Operation(QAction* item) override;

    // The refresh tick (100 ms), the docket reload (200 ms) and the close request; the timers call
    // them, tests call them tick by tick.
    void Timer1Timer();
    void Timer_ShdTimer();
    void Btn_ExitClick();
    // True while a refresh handed to the worker has not handed its results back.
    bool refreshThreadRunning() const { return m_refreshInFlight; }
    // The refresh's worker thread, kept from the first refresh until the board closes.
    const BoardRefreshWorker& refreshWorker() const { return *m_worker; }

    // The panels, each with its own handlers: openers, timers and tests call a handler through its
    // panel (board->orders().Btn_UpdateClick()).
    BoardCounters& counters() { return *m_counters; }
    BoardSilos& silos() { return *m_silos; }
    BoardLoads& loads() { return *m_loads; }
    BoardOrders& orders() { return *m_orders; }
    BoardDockets& dockets() { return *m_dockets; }
    BoardTrucks& trucks() { return *m_trucks; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void readBoardSettings();
    void FormShow();
    void FormResize();
    void readLayoutSettings();
    void startStockImport();
    // The right-hand panels' widths: as set when the board has room, sharing a narrow board's width.
    void fitLeftPanel();
    void setTrucksWidth(int width);
    int m_leftPanelWanted = 0;
    void layoutTrucksArea();
    void buildUserMenu();
    void wireDesignedMenu();
    void buildDestinations();
    void startRefresh();
    void Refresh_Done();
    // Whether the database answers; while it does not, the board reads nothing and its status bar says
    // it waits for it. Coming back, it refreshes at once.
    bool databaseAnswers();
    bool m_databaseAnswered = true;
    // Waits for a running refresh and hands its results over, then stops the worker: the board's close.
    void stopRefreshWorker();
    void btn_debugClick();
    void AvoidHiddingPanels();
    void Ud_TrucksClick(int step);
    void UD_ProdChangingEx(bool up);

    // The truck-tracking screen (and the demand forecast) beside the board, as the settings ask.
    void Show_Forecast_And_Tracking();
    QPointer<TFrm_Truck_tracking> Frm_Truck_tracking;
    QPointer<TFrm_Concrete_schdl> Frm_Concrete_schdl;

    std::unique_ptr<Ui::TFrm_LDispatch> ui;
    // The panels, over the board's widgets and state.
    BoardGrids m_grids;
    BoardCounters* m_counters = nullptr;
    BoardSilos* m_silos = nullptr;
    BoardLoads* m_loads = nullptr;
    BoardOrders* m_orders = nullptr;
    BoardDockets* m_dockets = nullptr;
    BoardTrucks* m_trucks = nullptr;
    QList<QIcon> ImageListCmd;
    bool m_created = false;
    bool m_connectionsOpen = false;
    bool m_trucksGridBuilt = false;
    // The worker of every refresh, with its own connection; stopped when the board closes.
    std::unique_ptr<BoardRefreshWorker> m_worker;
    int m_refreshSerial = 0; // numbers the runs, so a run's late hand-over is known
    std::unique_ptr<BoardRefreshJob> m_job;
    // Which shadows the running job reopens, so the exchange swaps those pairs only.
    bool m_refreshOrders = false;
    bool m_refreshTrucks = false;
    bool m_refreshShd = false;
    bool m_refreshLoads = false;
    // The current row of the trucks grid was chosen by the user (cell click).
    bool m_truckSelected = false;
};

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
// The handlers keep their names on the board, where its timers, tests and connections call them.

#include "core/forms/global_form.h"
#include "core/runtime/settings.h"
#include "dispatch/forms/board/panels/counters.h"
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/loads.h"
#include "dispatch/forms/board/panels/orders.h"
#include "dispatch/forms/board/panels/silos.h"
#include "dispatch/forms/board/panels/state.h"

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

    // Load requests: the waiting list and the plant's batch terminals.
    void Do_Read_Terminals_List() { m_loads.Do_Read_Terminals_List(); }
    void Do_Refresh_Wait_List() { m_loads.Do_Refresh_Wait_List(); }
    void Do_Refresh_Terminal_List(int terminal) { m_loads.Do_Refresh_Terminal_List(terminal); }
    int Find_Terminal_Of_Grid(const QTableView* grid) const { return m_loads.Find_Terminal_Of_Grid(grid); }
    void btn_move_to_terminalClick() { m_loads.btn_move_to_terminalClick(); }
    void btn_move_to_waitClick() { m_loads.btn_move_to_waitClick(); }
    void Btn_Remove_Temp_SdClick() { m_loads.Btn_Remove_Temp_SdClick(); }
    void Do_Upd_Docket(TQZRZQQuery* dataSet) { m_loads.Do_Upd_Docket(dataSet); }
    void Btn_ShdClick() { m_orders.Btn_ShdClick(); }
    // The truck of a new load.
    void Dbg_TrucksCellClick() { m_orders.Dbg_TrucksCellClick(); }
    void Dbg_TrucksDblClick() { m_orders.Dbg_TrucksDblClick(); }
    void Btn_No_TruckClick() { m_orders.Btn_No_TruckClick(); }
    void btn_choose_truckClick() { m_orders.btn_choose_truckClick(); }
    // Orders, trucks and dockets.
    void Qry_Active_OrderAfterScroll() { m_orders.Qry_Active_OrderAfterScroll(); }
    void Edt_Current_QntExit() { m_orders.Edt_Current_QntExit(); }
    void Btn_UpdateClick() { m_orders.Btn_UpdateClick(); }
    void Recount_Order_Totals() { m_orders.Recount_Order_Totals(); }
    void TRucks_AfterScroll() { m_orders.TRucks_AfterScroll(); }
    void Btn_Truck_connect_disconnectDblClick() { m_orders.Btn_Truck_connect_disconnectDblClick(); }
    void bt_Truck_ReturnClick() { m_orders.bt_Truck_ReturnClick(); }
    void Show_Ship_Docks_Of_Order(int plant, int order, bool build) {
        m_orders.Show_Ship_Docks_Of_Order(plant, order, build);
    }
    void Do_Shd_View(TQZRZQQuery* dataSet) { m_orders.Do_Shd_View(dataSet); }
    void btn_print_LastClick() { m_orders.btn_print_LastClick(); }
    void Do_Upd_Order() { m_orders.Do_Upd_Order(); }
    void Orders_GRIDDblClick() { m_orders.Orders_GRIDDblClick(); }
    void Show_Orders(bool filterClientOrders) { m_orders.Show_Orders(filterClientOrders); }
    // The key names the pump item asked for once and kept; none: a plain copy.
    void OpenOrderWithPumpAddition(const IniString* setting) { m_orders.OpenOrderWithPumpAddition(setting); }
    void ShareWithPlantClick(int plant) { m_orders.ShareWithPlantClick(plant); }
    void chkTomorrowClick() { m_orders.chkTomorrowClick(); }
    // A field button of the orders grid's view: opens the sub-table of the current order.
    void Tbl_Btn_Click(const QString& buttonName) { m_orders.Tbl_Btn_Click(buttonName); }
    // Opens docket management on the current docket of the order with an opening operation.
    void Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher) {
        m_orders.Open_Shd_Manag(operation, fromDispatch, dispatcher);
    }

    // The counters of the button rows and their looks; the blink timer calls TimerBlinkTimer, tests
    // call it tick by tick.
    void Refresh_App_Orders_Button(int plant) { m_counters.Refresh_App_Orders_Button(plant); }
    void Update_Order_Buttons(int plant) { m_counters.Update_Order_Buttons(plant); }
    void Order_App_Blink_Start() { m_counters.Order_App_Blink_Start(); }
    void Order_App_Blink_Stop() { m_counters.Order_App_Blink_Stop(); }
    void TimerBlinkTimer() { m_counters.TimerBlinkTimer(); }
    void Btn_Order_App_Click(bool daily) { m_counters.Btn_Order_App_Click(daily); }
    void Show_Orders_View(int button) { m_counters.Show_Orders_View(button); }
    void Btn_Orders_MsgClick(int orderNum) { m_counters.Btn_Orders_MsgClick(orderNum); }
    void btnStockImportClick() { m_counters.btnStockImportClick(); }
    void Image2DblClick() { m_counters.Image2DblClick(); }
    // The silo strip: one frame per silo of the plant with a capacity (at most 20), reloaded by its
    // timer, which also shows the plant's newest down-tons alarm once.
    void LoadSilosView() { m_silos.LoadSilosView(); }
    void ResizeSiloView() { m_silos.ResizeSiloView(); }
    void tmrSilosViewTimer() { m_silos.tmrSilosViewTimer(); }
    void OnSiloViewsClick(TTavrinSiloView* view) { m_silos.OnSiloViewsClick(view); }
    void CheckDownTonsAlarm() { m_silos.CheckDownTonsAlarm(); }

    // The new-messages pop-up of the refresh by the confirmation mode (2 closes itself, 3 stays, 4 and
    // above modal).
    void Show_Confirm_Msgs(int newMessages, int mode) { m_counters.Show_Confirm_Msgs(newMessages, mode); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void readBoardSettings();
    void FormShow();
    void FormActivate();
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
    void wireBoardHandlers();
    void wireOrderEdits();
    void buildOrdersPopup();
    void buildDocketsPopup();
    void startRefresh();
    void Refresh_Done();
    // Waits for a running refresh and hands its results over, then stops the worker: the board's close.
    void stopRefreshWorker();
    void showMessagesButton(int count);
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
    BoardCounters m_counters;
    BoardSilos m_silos;
    BoardLoads m_loads;
    BoardOrders m_orders;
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

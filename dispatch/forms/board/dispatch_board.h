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

#include "core/dispatch/dispatchers.h"
#include "core/forms/form_registry.h"
#include "core/forms/global_form.h"
#include "core/runtime/settings.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace Ui {
class TFrm_LDispatch;
}
class QThread;
class TDBCtrlGrid;
class TTavrinSiloView;
class TFrm_Concrete_schdl;
class TFrm_Truck_tracking;
struct BoardRefreshJob;
class BoardRefreshWorker;

// One batch terminal's page of the board: its pair of queries and the grids over them. The page
// "Automatic" has the key "0".
struct TBatch_Terminal_Obj {
    TQZRZQQuery* Qry = nullptr;
    TQZRZQQuery* qry_rfsh = nullptr;
    QWidget* Pn_Bottom = nullptr;
    QWidget* Pn_Top = nullptr;
    QTableView* gRD = nullptr;
    TDBCtrlGrid* Grd_Ctrl = nullptr;
    bool isCtrlGrid = false;
};

class TFrm_LDispatch : public TGlobalForm {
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
    void Do_Read_Terminals_List();
    void Do_Refresh_Wait_List();
    void Do_Refresh_Terminal_List(int terminal);
    int Find_Terminal_Of_Grid(const QTableView* grid) const;
    void btn_move_to_terminalClick();
    void btn_move_to_waitClick();
    void Btn_Remove_Temp_SdClick();
    void Do_Upd_Docket(TQZRZQQuery* dataSet);
    void Btn_ShdClick();
    // The truck of a new load.
    void Dbg_TrucksCellClick();
    void Dbg_TrucksDblClick();
    void Btn_No_TruckClick();
    void btn_choose_truckClick();
    // Orders, trucks and dockets.
    void Qry_Active_OrderAfterScroll();
    void Edt_Current_QntExit();
    void Btn_UpdateClick();
    void Recount_Order_Totals();
    void TRucks_AfterScroll();
    void Btn_Truck_connect_disconnectDblClick();
    void bt_Truck_ReturnClick();
    void Show_Ship_Docks_Of_Order(int plant, int order, bool build);
    void Do_Shd_View(TQZRZQQuery* dataSet);
    void btn_print_LastClick();
    void Do_Upd_Order();
    void Orders_GRIDDblClick();
    void Show_Orders(bool filterClientOrders);
    // The key names the pump item asked for once and kept; none: a plain copy.
    void OpenOrderWithPumpAddition(const IniString* setting);
    void ShareWithPlantClick(int plant);
    void chkTomorrowClick();
    // A field button of the orders grid's view: opens the sub-table of the current order.
    void Tbl_Btn_Click(const QString& buttonName);
    // Opens docket management on the current docket of the order with an opening operation.
    void Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher);

    // Asks for a text (title, prompt, start text); false when cancelled. Tests answer it.
    std::function<bool(const QString&, const QString&, QString&)> Input_Box;

    // The sound of new messages; tests count it.
    std::function<void()> Beep;
    // Asks for a password without showing it (title, prompt); false when cancelled. Tests answer it.
    std::function<bool(const QString&, const QString&, QString&)> Password_Box;

    // The counters of the button rows and their looks; the blink timer calls TimerBlinkTimer, tests
    // call it tick by tick.
    void Refresh_App_Orders_Button(int plant);
    void Update_Order_Buttons(int plant);
    void Order_App_Blink_Start();
    void Order_App_Blink_Stop();
    void TimerBlinkTimer();
    void Btn_Order_App_Click(bool daily);
    void Show_Orders_View(int button);
    void Btn_Orders_MsgClick(int orderNum);
    void btnStockImportClick();
    void Image2DblClick();
    // The silo strip: one frame per silo of the plant with a capacity (at most 20), reloaded by its
    // timer, which also shows the plant's newest down-tons alarm once.
    void LoadSilosView();
    void ResizeSiloView();
    void tmrSilosViewTimer();
    void OnSiloViewsClick(TTavrinSiloView* view);
    void CheckDownTonsAlarm();
    int SilosCount = 0;
    QList<TTavrinSiloView*> SiloViews;

    // The new-messages pop-up of the refresh by the confirmation mode (2 closes itself, 3 stays, 4 and
    // above modal).
    void Show_Confirm_Msgs(int newMessages, int mode);

    // Board state.
    int Local_Dispatcher = 0;
    int local_Plant = 0;
    int Local_ZONE = 0;
    int Regional_dispatcher = 0;
    int DISP_AORDER_VIEW_TBL = 0;
    int DISP_AORDER_VIEW_TBL_TOMORROW = 32312;
    int W_Plan_tbl = 0;
    int SHD_TEMP_VIEW_TBL = 0;
    int DISPATCH_SDK_TBL_NO = 0;
    int Truck_tracking_orders_tbl = 0;
    int Truck_tracking_display_mode = 0;
    int Schedule_Form_Mode = 0;
    int Truck_selection_Wait_time = 0;
    int Truck_selection_time_counter = -1;

    TQZRZQQuery* Qry_Active_Order = nullptr;
    TQZRZQQuery* Qry_Trucks = nullptr;
    TQZRZQQuery* Qry_Shd = nullptr;
    TQZRZQQuery* Qry_Wait_List = nullptr;
    TQZRZQQuery* Qry_active_order_rfsh = nullptr;
    TQZRZQQuery* Qry_trucks_rfsh = nullptr;
    TQZRZQQuery* qry_shd_rfsh = nullptr;
    TQZRZQQuery* Qry_Wait_List_rfsh = nullptr;

    DestinationList Dispatchers_list;
    DestinationList plants_list;
    DestinationList Local_batch_term_list;
    QList<std::pair<QString, std::shared_ptr<TBatch_Terminal_Obj>>> Lst_Terminals;
    // The data set a request or docket window opened from the board works on; none otherwise.
    TQZRZQQuery* Global_Qry_To_Update = nullptr;
    double COR_QNT_TOTAL = 0;
    double COR_QNT_SUPP_TOTAL = 0;

    bool Is_Ctrl_Grid_AOrder = false;
    bool Is_Ctrl_Grid_Trucks = false;
    bool Is_Ctrl_Grid_SD = false;
    bool Is_Ctrl_Grid_Wait_List = false;
    bool Is_Ctrl_Grid_Plants = false;
    // The panel grids, made when a definition asks for one instead of the plain grid.
    TDBCtrlGrid* Dbg_Active_Orders_Ctrl = nullptr;
    TDBCtrlGrid* Dbg_Trucks_Ctrl = nullptr;
    TDBCtrlGrid* Dbg_Shd_Ctrl = nullptr;
    TDBCtrlGrid* Dbg_Waiting_List_Ctrl = nullptr;
    bool Screen_Build = false;
    bool In_Show = false;
    bool do_close = false;
    bool No_Truck = false;
    bool order_info_changed = false;
    bool FORCE_UPDATE_STATUS_NOW = false;
    bool Flag_SHD_View_Quantities = false;
    bool bAPP_ORDER_VIEW_TBL = false;
    bool bDISP_CORDER_VIEW_TBL_NEW = false;
    bool SilosModule = false;

    int Timer_Min = 0;
    int Timer_Max = 200;
    int Timer_Interval = 0;
    int Shd_Timer_Interval = 0;
    int Current_Order_Plant = 0;
    int Current_Order_No = 0;
    int Current_SHD_Plant = 0;
    int Current_SHD = 0;
    int current_truck_id = 0;

    QTimer* Timer1 = nullptr;
    QTimer* Timer_Shd = nullptr;
    QTimer* tmrSilosView = nullptr;
    QTimer* TimerBlink = nullptr;

    // The supplier stock import's screen, made at creation when the import is on; none when this
    // program has no such screen.
    QPointer<QWidget> Frm_Stock_Single_Import;

    // The widths of the trucks panel (0: the trucks sit in the dockets panel).
    int FRM_DISP_TR_W = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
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
    void wireScreenButtons();
    void wireCounterButtons();
    // The plant of the current order; the board's own plant when the grid has no row.
    int currentOrderPlant() const;
    // Opens a screen of another subsystem from a board button, modally, through the form registry;
    // until that screen is in the program the user is told so.
    OpenedForm openBoardScreen(const QString& where, const QString& caption, const QString& className,
                               const QVariantMap& presets);
    OpenedForm openBoardScreen(const QPushButton* button, const QString& className,
                               const QVariantMap& presets);
    // Opens the load request form for a new load of the order with the chosen truck (requested plant 0:
    // the order's own).
    void openNewLoad(int plant, int number, int requestedPlant);
    // The board's own dispatcher, plant, master dispatcher and lists under the names a screen takes them.
    QVariantMap boardPresets() const;
    // The current row of the orders grid (plant, number); false when there is none.
    bool currentOrder(int& plant, int& number) const;
    void buildDestinations();
    // One grid of the board over its pair of queries: the plain grid, or the panel grid when the
    // definition asks for one.
    struct GridPair {
        TQZRZQQuery*& visible;
        TQZRZQQuery*& shadow;
        QTableView* grid;
        QWidget* topPanel;
        QWidget* bottomPanel;
        TDBCtrlGrid*& ctrlGrid;
        const char* ctrlGridName;
        bool& isCtrlGrid;
        std::function<void()> dblClick;
    };
    // Builds a grid over its pair by the pattern every grid of the board follows; false when the view
    // could not be built (the builder has said why).
    bool buildPair(int tableId, const QVariantList& values, const GridPair& pair);
    // Swaps the pair: the shadow becomes the grid's query, the old query the next shadow.
    bool buildPlainGrid(int tableId, QVariantList& values, const GridPair& pair);
    bool buildCtrlGrid(int tableId, QVariantList& values, const GridPair& pair);
    void exchange(const GridPair& pair);
    void exchangePlain(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, QTableView* grid);
    void exchangeCtrl(TQZRZQQuery*& visible, TQZRZQQuery*& shadow, TDBCtrlGrid* grid);
    GridPair ordersPair();
    GridPair trucksPair();
    GridPair shdPair();
    GridPair waitPair();
    GridPair terminalPair(TBatch_Terminal_Obj& t);
    TBatch_Terminal_Obj* Add_Terminal_Page(const QString& key, const QString& caption);
    TBatch_Terminal_Obj* terminal(int number) const;
    // The rebuilds after a move wait for a running refresh, which holds the shadows.
    void rebuildAfterMove(int terminal);
    void runPendingRebuilds();
    void wireBoardHandlers();
    // Opens a window on the current row of a grid's data set, which is read again afterwards; nothing
    // when it has no rows. Global_Qry_To_Update names the data set meanwhile.
    void openOnGridRow(TQZRZQQuery* dataSet, const std::function<void()>& open);
    // The truck of a new load: the trucks grid's current one unless "No TrK" is on.
    int selectedTruck() const;
    void chooseTruck(bool tell);
    void setTotals(const QStringList& texts);
    // Builds the orders grid from a view with its values, its hooks and its field buttons.
    void buildOrdersGrid(int tableId, const QVariantList& values);
    // A panel grid follows its panel's height and runs its grid's double click.
    void watchCtrlGrid(TDBCtrlGrid* grid);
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
    QHash<TDBCtrlGrid*, std::function<void()>> m_ctrlGridDblClick;
    QList<QIcon> ImageListCmd;
    // The pictures of the large flat buttons' looks.
    QList<QIcon> ImageList1;
    bool m_created = false;
    bool m_connectionsOpen = false;
    bool m_shdGridBuilt = false;
    bool m_trucksGridBuilt = false;
    // The worker of every refresh, with its own connection; stopped when the board closes.
    std::unique_ptr<BoardRefreshWorker> m_worker;
    bool m_refreshInFlight = false;
    int m_refreshSerial = 0; // numbers the runs, so a run's late hand-over is known
    std::unique_ptr<BoardRefreshJob> m_job;
    // Which shadows the running job reopens, so the exchange swaps those pairs only.
    bool m_refreshOrders = false;
    bool m_refreshTrucks = false;
    bool m_refreshShd = false;
    bool m_refreshLoads = false;
    bool m_waitRebuildPending = false;
    QList<int> m_terminalRebuildPending;
    // The current row of the trucks grid was chosen by the user (cell click).
    bool m_truckSelected = false;
};

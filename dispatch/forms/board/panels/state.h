#pragma once
// What the dispatch board shares with its panels (the classes beside this one): the board's state as
// the board holds it between handlers and refreshes, and the few steps every panel takes (a screen
// opened from a button, the current order). The board derives from it, so tests and the board itself
// still read and set these fields on the board.

#include "core/dispatch/dispatchers.h"
#include "core/forms/form_registry.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class TDBCtrlGrid;
class TTavrinSiloView;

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

// A number field of the current row of a board query.
int boardIntField(TQZRZQQuery* q, const char* name);
// The query is open and has a current row.
bool hasBoardRows(const TQZRZQQuery* q);

class BoardState {
public:
    explicit BoardState(QWidget* board);
    virtual ~BoardState();
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;

    // Asks for a text (title, prompt, start text); false when cancelled. Tests answer it.
    std::function<bool(const QString&, const QString&, QString&)> Input_Box;
    // The sound of new messages; tests count it.
    std::function<void()> Beep;
    // Asks for a password without showing it (title, prompt); false when cancelled. Tests answer it.
    std::function<bool(const QString&, const QString&, QString&)> Password_Box;

    // The silo strip: one frame per silo of the plant with a capacity (at most 20).
    int SilosCount = 0;
    QList<TTavrinSiloView*> SiloViews;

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

    // The pictures of the large flat buttons' looks.
    QList<QIcon> ImageList1;
    // The dockets' grid was built once (the refresh leaves out a pair whose grid never was).
    bool m_shdGridBuilt = false;
    // True while a refresh handed to the worker has not handed its results back.
    bool m_refreshInFlight = false;

    // The steps every panel takes.

    // Opens a screen of another subsystem from a board button, modally, through the form registry;
    // until that screen is in the program the user is told so.
    OpenedForm openBoardScreen(const QString& where, const QString& caption, const QString& className,
                               const QVariantMap& presets);
    OpenedForm openBoardScreen(const QPushButton* button, const QString& className,
                               const QVariantMap& presets);
    // The board's own dispatcher, plant, master dispatcher and lists under the names a screen takes them.
    QVariantMap boardPresets() const;
    // The current row of the orders grid (plant, number); false when there is none.
    bool currentOrder(int& plant, int& number) const;
    // The plant of the current order; the board's own plant when the grid has no row.
    int currentOrderPlant() const;
    // The truck of a new load: the trucks grid's current one unless "No TrK" is on; 0 for none.
    int chosenTruck() const;
    // Opens a window on the current row of a grid's data set, which is read again afterwards; nothing
    // when it has no rows. Global_Qry_To_Update names the data set meanwhile.
    void openOnGridRow(TQZRZQQuery* dataSet, const std::function<void()>& open);

protected:
    // The board's window: the parent of what the panels open.
    QWidget* const m_board;
};

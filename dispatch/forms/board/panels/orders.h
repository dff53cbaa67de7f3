#pragma once
// The board's orders, trucks and dockets: the grids of the orders and the dockets of the current
// order, what follows the choice of an order, the quick change of its quantity and next supply time,
// the totals, the truck of a new load, the truck link and return, and the screens opened on an order
// or a docket. What the board's counters must follow it says by a signal. It wires its controls and
// builds its grids' popups itself; the controls stay in the board's design, since they stand in three
// of its columns and in its bottom row among the counters' buttons.
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/state.h"

#include <QObject>
#include <QStringList>

namespace Ui {
class TFrm_LDispatch;
}
struct IniString;

class BoardOrders : public QObject {
    Q_OBJECT
public:
    BoardOrders(BoardState& state, BoardGrids& grids, Ui::TFrm_LDispatch* ui, QWidget* board);

    // The buttons that open an order, a docket or another subsystem's screen.
    void wireScreenButtons();
    // The handlers of the orders', dockets' and trucks' controls, and the grids' popups.
    void wireOrderControls();

    // The truck of a new load.
    void Btn_ShdClick();
    void Dbg_TrucksCellClick();
    void Dbg_TrucksDblClick();
    void Btn_No_TruckClick();
    void btn_choose_truckClick();
    // Opens the load request form for a new load of the order with the chosen truck (requested plant 0:
    // the order's own).
    void openNewLoad(int plant, int number, int requestedPlant);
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
    void Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher);
    void btn_print_LastClick();
    void Do_Upd_Order();
    void Orders_GRIDDblClick();
    void Show_Orders(bool filterClientOrders);
    void OpenOrderWithPumpAddition(const IniString* setting);
    void ShareWithPlantClick(int plant);
    void chkTomorrowClick();
    void Tbl_Btn_Click(const QString& buttonName);
    // Builds the orders grid from a view with its values, its hooks and its field buttons.
    void buildOrdersGrid(int tableId, const QVariantList& values);
    // The pairs of the orders, dockets and trucks grids, for their builds and the refresh's exchange.
    BoardGridPair ordersPair();
    BoardGridPair shdPair();
    BoardGridPair trucksPair();

signals:
    // An order of the plant was entered or changed: its counter buttons are due.
    void ordersChanged(int plant);

private:
    // Any change of the order's details waits for "Update".
    void wireOrderEdits();
    void buildOrdersPopup();
    void buildDocketsPopup();
    // The truck of a new load: the trucks grid's current one unless "No TrK" is on.
    int selectedTruck() const;
    void chooseTruck(bool tell);
    void setTotals(const QStringList& texts);

    BoardState& st;
    BoardGrids& m_grids;
    Ui::TFrm_LDispatch* ui;
    QWidget* m_board; // the board: the parent of what this part opens
};

#pragma once
// The board's orders, trucks and dockets: the grids of the orders and the dockets of the current
// order, what follows the choice of an order, the quick change of its quantity and next supply time,
// the totals, the truck of a new load, the truck link and return, and the screens opened on an order
// or a docket. What the board's counters must follow it says by a signal, and a step of the trucks'
// width spinner by another. It wires its controls and builds its grids' popups itself.
// Its controls stand in three columns of the board, so the panel owns three widgets, each with a .ui
// of its own: itself, the orders' column (board_orders.ui, which also holds the orders' buttons of
// the board's bottom row and keeps the place of the counters' row), the dockets (board_dockets.ui) and
// the trucks (board_trucks.ui). The board puts each over its placeholder and sizes them.
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/state.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class BoardOrders;
class BoardDockets;
class BoardTrucks;
} // namespace Ui
class QPushButton;
struct IniString;

class BoardOrders : public QWidget {
    Q_OBJECT
public:
    BoardOrders(BoardState& state, BoardGrids& grids, QWidget* board);
    ~BoardOrders() override;

    // The dockets' and the trucks' columns (Pn_SHD, Pn_Trucks), made by the panel, placed by the board.
    QWidget* docketsPanel() const { return m_dockets; }
    QWidget* trucksPanel() const { return m_trucks; }
    // Where the counters' row stands in the orders' group.
    QWidget* countersPlace() const;
    // The orders' buttons that stand in the board's bottom row, each over the board's placeholder
    // named after it with "_Place".
    QList<QPushButton*> bottomRowButtons() const;
    void showTomorrow(bool on);
    // Without the trucks' plan: the trucks hidden and "No TrK" in red.
    void hideTrucks();
    // The trucks take the top half of the dockets panel.
    void putTrucksInDockets();
    // The trucks' width in the spinner, without a step (and its largest when not negative).
    void showTrucksWidth(int width, int maximum = -1);
    // The dockets keep their buttons in one row.
    void keepDocketButtonsInOneRow();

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
    // The trucks' width spinner was stepped up (1) or down (-1).
    void trucksWidthStep(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Any change of the order's details waits for "Update".
    void wireOrderEdits();
    void buildOrdersPopup();
    void buildDocketsPopup();
    // The truck of a new load: the trucks grid's current one unless "No TrK" is on.
    int selectedTruck() const;
    void chooseTruck(bool tell);
    void setTotals(const QStringList& texts);

    std::unique_ptr<Ui::BoardOrders> ui;
    std::unique_ptr<Ui::BoardDockets> shd;
    std::unique_ptr<Ui::BoardTrucks> trk;
    BoardState& st;
    BoardGrids& m_grids;
    QWidget* m_board; // the board: the parent of what this part opens
    QWidget* m_dockets;
    QWidget* m_trucks;
};

#pragma once
// The board's orders: their grid and its popup, what follows the choice of an order, the quick change
// of its quantity and next supply time, the totals, a new load of the order with the chosen truck, and
// the screens opened on an order. What the board's counters must follow it says by
// a signal. It wires its controls and builds its grid's popup itself.
// The panel is the orders' column (board_orders.ui), which also holds the orders' buttons of the
// board's bottom row and keeps the place of the counters' row; the board puts it over its placeholder.
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/state.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class BoardOrders;
} // namespace Ui
class QPushButton;
struct IniString;

class BoardOrders : public QWidget {
    Q_OBJECT
public:
    BoardOrders(BoardState& state, BoardGrids& grids, QWidget* board);
    ~BoardOrders() override;

    // Where the counters' row stands in the orders' group.
    QWidget* countersPlace() const;
    // The orders' buttons that stand in the board's bottom row, each over the board's placeholder
    // named after it with "_Place".
    QList<QPushButton*> bottomRowButtons() const;
    void showTomorrow(bool on);
    // The focus on the orders grid ("No TrK" sends the dispatcher back to the orders).
    void focusOrders();

    // The buttons that open an order, a docket or another subsystem's screen.
    void wireScreenButtons();
    // The handlers of the orders' controls, and the grid's popup.
    void wireOrderControls();

    // A new load of the current order, with the chosen truck.
    void Btn_ShdClick();
    void btn_choose_truckClick();
    // Opens the load request form for a new load of the order with the chosen truck (requested plant 0:
    // the order's own).
    void openNewLoad(int plant, int number, int requestedPlant);
    void Qry_Active_OrderAfterScroll();
    void Edt_Current_QntExit();
    void Btn_UpdateClick();
    void Recount_Order_Totals();
    void Do_Upd_Order();
    void Orders_GRIDDblClick();
    void Show_Orders(bool filterClientOrders);
    void OpenOrderWithPumpAddition(const IniString* setting);
    void ShareWithPlantClick(int plant);
    void chkTomorrowClick();
    void Tbl_Btn_Click(const QString& buttonName);
    // Builds the orders grid from a view with its values, its hooks and its field buttons.
    void buildOrdersGrid(int tableId, const QVariantList& values);
    // The pair of the orders grid, for its builds and the refresh's exchange.
    BoardGridPair ordersPair();
    // How the choice of an order asks whether the dispatcher's pick of a truck still stands (the trucks
    // panel keeps it): true when the order's truck may be proposed.
    void askTruckChoiceBy(std::function<bool()> truckChoiceFree);

signals:
    // An order of the plant was entered or changed: its counter buttons are due.
    void ordersChanged(int plant);
    // "Create Load" opened a new load: the dispatcher's pick of a truck no longer stands.
    void newLoadOpened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Any change of the order's details waits for "Update".
    void wireOrderEdits();
    void buildOrdersPopup();
    void chooseTruck(bool tell);
    void setTotals(const QStringList& texts);

    std::unique_ptr<Ui::BoardOrders> ui;
    BoardState& st;
    BoardGrids& m_grids;
    QWidget* m_board; // the board: the parent of what this part opens
    std::function<bool()> m_truckChoiceFree = [] { return false; };
};

#pragma once
// The board's trucks of the work plan: their grid, the truck a new load takes (or "No TrK") and how long
// the dispatcher's pick of it stands, the link of a truck to the current order and its return, and the
// width of the column. The panel is the trucks'
// column with its own controls (board_trucks.ui); the board places it, sizes it by its width spinner
// (a step of which it says by a signal) and may put the trucks in the top half of the dockets instead.
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/state.h"

#include <QWidget>
#include <memory>

namespace Ui {
class BoardTrucks;
}

class BoardTrucks : public QWidget {
    Q_OBJECT
public:
    BoardTrucks(BoardState& state, QWidget* board);
    ~BoardTrucks() override;

    // The handlers of its buttons and its grid.
    void wireTruckControls();
    // The pair of the trucks grid, for its build and the refresh's exchange.
    BoardGridPair trucksPair();
    // Without the trucks' plan: the trucks hidden and "No TrK" in red.
    void hideTrucks();
    // The trucks take the top half of the dockets' column.
    void putTrucksInDockets(QWidget* dockets);
    // The trucks' width in the spinner, without a step (and its largest when not negative).
    void showTrucksWidth(int width, int maximum = -1);

    // The truck the dispatcher picks stays the new load's truck for the installation's wait, counted in
    // the board's ticks; meanwhile an order's choice proposes no truck. Only this panel keeps the
    // countdown: the board starts and ticks it, the orders ask whether it ran out and say when a load was
    // started. waitTime: the installation's wait, none when not positive.
    void startTruckChoice(int waitTime);
    void tickTruckChoice();
    // A new load was started: the next order's choice proposes its truck again.
    void freeTruckChoice();
    // An order's choice proposes its truck (the countdown ran out, and there is a wait at all).
    bool truckChoiceFree() const;
    // The ticks left: -1 without a wait, 0 when run out.
    int truckChoiceCountdown() const;

    void Dbg_TrucksCellClick();
    void Dbg_TrucksDblClick();
    void Btn_No_TruckClick();
    void TRucks_AfterScroll();
    void Btn_Truck_connect_disconnectDblClick();
    void bt_Truck_ReturnClick();

signals:
    // The width spinner was stepped up (1) or down (-1).
    void trucksWidthStep(int step);
    // "No TrK": the dispatcher goes back to the orders.
    void ordersWanted();

protected:
    // Inside the dockets' column the trucks keep half its height whenever it changes size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::BoardTrucks> trk;
    BoardState& st;
    QWidget* m_board;             // the board: the parent of what this panel opens
    QWidget* m_dockets = nullptr; // the dockets' column, once the trucks stand in it
    int m_truckWait = 0;
    int m_truckCountdown = -1;
};

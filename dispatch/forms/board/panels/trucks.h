#pragma once
// The board's trucks of the work plan: their grid, the truck a new load takes (or "No TrK"), the link of
// a truck to the current order and its return, and the width of the column. The panel is the trucks'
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
};

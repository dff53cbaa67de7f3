#pragma once
// The board's dockets of the current order: their grid and its popup, the screens opened on a docket
// (view, management and its operations) and the print of the plant's last docket. The panel is the
// dockets' column with its own controls (board_dockets.ui); the board places it and shows or hides it by
// the settings, and the trucks may stand in its top half.
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/state.h"

#include <QWidget>
#include <memory>

namespace Ui {
class BoardDockets;
}

class BoardDockets : public QWidget {
    Q_OBJECT
public:
    BoardDockets(BoardState& state, BoardGrids& grids, QWidget* board);
    ~BoardDockets() override;

    // The handlers of its buttons and its grid's popup.
    void wireDocketControls();
    // The buttons keep one row.
    void keepDocketButtonsInOneRow();
    // The pair of the dockets grid, for its build and the refresh's exchange.
    BoardGridPair shdPair();

    void Show_Ship_Docks_Of_Order(int plant, int order, bool build);
    void Do_Shd_View(TQZRZQQuery* dataSet);
    void Open_Shd_Manag(int operation, bool fromDispatch, int dispatcher);
    void btn_print_LastClick();

private:
    void buildDocketsPopup();

    std::unique_ptr<Ui::BoardDockets> shd;
    BoardState& st;
    BoardGrids& m_grids;
    QWidget* m_board; // the board: the parent of what this panel opens
};

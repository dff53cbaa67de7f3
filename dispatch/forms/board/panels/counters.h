#pragma once
// The board's counter buttons and the other large buttons of its button rows: the application orders
// (their count and blink), the waiting, active and daily orders, the incoming and outgoing messages,
// the supplier stock import, the updater behind the logo, and the new-messages pop-up. The buttons
// stay in the board's design, since they stand in the orders' group and in the bottom row among the
// orders' buttons; this class wires them itself.
#include "dispatch/forms/board/panels/state.h"

namespace Ui {
class TFrm_LDispatch;
}

class BoardCounters {
public:
    BoardCounters(BoardState& state, Ui::TFrm_LDispatch* ui, QWidget* board);

    void wireCounterButtons();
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
    void Show_Confirm_Msgs(int newMessages, int mode);

private:
    BoardState& st;
    Ui::TFrm_LDispatch* ui;
    QWidget* m_board; // the board: the parent of what this part opens
};

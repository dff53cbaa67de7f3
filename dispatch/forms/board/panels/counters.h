#pragma once
// The board's counter buttons and the other large buttons of its button rows: the application orders
// (their count and blink), the waiting, active and daily orders, the incoming and outgoing messages,
// the supplier stock import, the updater behind the logo, and the new-messages pop-up. The panel is
// the counters' row of the orders' group with its own controls (board_counters.ui), which also holds
// the counters' buttons of the board's bottom row: the board puts the row over the place the orders'
// group keeps for it and each of those buttons in its own place among the orders' buttons.
#include "dispatch/forms/board/panels/state.h"

#include <QList>
#include <memory>

namespace Ui {
class BoardCounters;
}
class QPushButton;

class BoardCounters : public QWidget {
    Q_OBJECT
public:
    BoardCounters(BoardState& state, QWidget* board);
    ~BoardCounters() override;

    // The counters' buttons that stand in the board's bottom row, each over the board's placeholder
    // named after it with "_Place".
    QList<QPushButton*> bottomRowButtons() const;
    // Shows the buttons as the settings read by the board ask (the app orders, the counters' row).
    void showAsSet();
    void showStockImport(bool on);
    // The messages button: the installation's pictures of the picture folder when it has them, else
    // the caption alone.
    void showMessagesButton(int count);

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
    std::unique_ptr<Ui::BoardCounters> ui;
    BoardState& st;
    QWidget* m_board; // the board: the parent of what this part opens
};

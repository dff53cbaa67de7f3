#pragma once
// The board's load requests: the waiting list, one page per batch terminal of the plant, the moves
// between them, and the request window opened on a row. A move's rebuild of the pages waits for a
// running refresh, which holds the shadows. The panel is the pending loads' column with its own
// controls (board_loads.ui); the board places it and shows or hides it by the settings.
#include "dispatch/forms/board/panels/grids.h"
#include "dispatch/forms/board/panels/state.h"

#include <memory>

namespace Ui {
class BoardLoads;
}

class BoardLoads : public QWidget {
    Q_OBJECT
public:
    BoardLoads(BoardState& state, BoardGrids& grids, QWidget* board);
    ~BoardLoads() override;

    void Do_Read_Terminals_List();
    void Do_Refresh_Wait_List();
    void Do_Refresh_Terminal_List(int terminal);
    int Find_Terminal_Of_Grid(const QTableView* grid) const;
    void btn_move_to_terminalClick();
    void btn_move_to_waitClick();
    void Btn_Remove_Temp_SdClick();
    void Do_Upd_Docket(TQZRZQQuery* dataSet);
    // The pairs of the waiting list and of a terminal's page, for the refresh's exchange.
    BoardGridPair waitPair();
    BoardGridPair terminalPair(TBatch_Terminal_Obj& t);
    // The rebuilds a move asked for while a refresh ran; the refresh runs them when it has ended.
    void runPendingRebuilds();

protected:
    // The terminals take half of what the pending loads leave beside the move buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBatch_Terminal_Obj* Add_Terminal_Page(const QString& key, const QString& caption);
    TBatch_Terminal_Obj* terminal(int number) const;
    void rebuildAfterMove(int terminal);

    std::unique_ptr<Ui::BoardLoads> ui;
    BoardState& st;
    BoardGrids& m_grids;
    QWidget* m_board; // the board: the parent of the pages' queries
    bool m_waitRebuildPending = false;
    QList<int> m_terminalRebuildPending;
};

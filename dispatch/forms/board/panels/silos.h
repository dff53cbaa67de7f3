#pragma once
// The board's silo strip: one frame per silo of the plant with a capacity (at most 20), reloaded by
// its timer, which also shows the plant's newest down-tons alarm once.
#include "dispatch/forms/board/panels/state.h"

namespace Ui {
class TFrm_LDispatch;
}

class BoardSilos {
public:
    BoardSilos(BoardState& state, Ui::TFrm_LDispatch* ui, QWidget* board);

    void LoadSilosView();
    void ResizeSiloView();
    void tmrSilosViewTimer();
    void OnSiloViewsClick(TTavrinSiloView* view);
    void CheckDownTonsAlarm();

private:
    BoardState& st;
    Ui::TFrm_LDispatch* ui;
    QWidget* m_board; // the board: the parent of what this part opens
};

#pragma once
// The board's silo strip: one frame per silo of the plant with a capacity (at most 20), reloaded by
// its timer, which also shows the plant's newest down-tons alarm once. The strip is the frame itself
// (board_silos.ui); the board places it above its panels.
#include "dispatch/forms/board/panels/state.h"

#include <QFrame>
#include <memory>

namespace Ui {
class BoardSilos;
}

class BoardSilos : public QFrame {
    Q_OBJECT
public:
    BoardSilos(BoardState& state, QWidget* board);
    ~BoardSilos() override;

    void LoadSilosView();
    void ResizeSiloView();
    void tmrSilosViewTimer();
    void OnSiloViewsClick(TTavrinSiloView* view);
    void CheckDownTonsAlarm();

private:
    std::unique_ptr<Ui::BoardSilos> ui;
    BoardState& st;
    QWidget* m_board; // the board: the parent of what this part opens
};

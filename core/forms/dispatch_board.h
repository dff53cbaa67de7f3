#pragma once
// Dravik's main window, the dispatch board. This is its frame only: the dispatch subsystem extends
// it with the board itself (its grids, timers, menu and login), and moves it to its own forms.

#include <QMainWindow>

class TFrm_LDispatch : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_LDispatch(QWidget* parent = nullptr);
};

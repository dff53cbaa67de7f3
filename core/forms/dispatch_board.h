#pragma once
// Dravik's main window, the dispatch board. This is its frame only: the dispatch subsystem extends
// it with the board itself (its grids, timers, menu and login), and moves it to its own forms.

#include "core/forms/global_form.h"

class TFrm_LDispatch : public TGlobalForm {
    Q_OBJECT
public:
    explicit TFrm_LDispatch(QWidget* parent = nullptr);
    // Runs the command a menu item stands for: until the board has its own commands, the item itself.
    void Main_Do_Operation(QAction* item) override;
};

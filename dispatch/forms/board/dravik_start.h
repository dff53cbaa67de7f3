#pragma once
// Dravik's start after its services are installed: the main data module (connection and schema, and
// the report manager its connected steps make), the screen engine's data modules, the dispatch board (whose
// creation asks for the login) and the report printing form. The board is shown only when a user logged in.

#include <memory>

class TDM_QZR;
class TDM_TABLES;
class TDm_Values;
class Tdm_Kind;
class TFrm_LDispatch;
class QWidget;

struct DravikRun {
    std::unique_ptr<TDM_QZR> dataModule;
    // The screen engine's data modules: value tables, grid kinds, tables.
    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
    std::unique_ptr<TDM_TABLES> tables;
    std::unique_ptr<TFrm_LDispatch> board;
    std::unique_ptr<QWidget> reportPrinting;

    // True when the board is up and the program is to run its event loop.
    bool running() const;
    DravikRun();
    ~DravikRun();
};

// Creates everything in order and shows the board; on a cancelled login the board is gone and
// running() is false.
std::unique_ptr<DravikRun> Start_Dravik();

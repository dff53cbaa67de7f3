#include "dispatch/forms/board/dravik_start.h"

#include "core/app/dm_qzr.h"
#include "core/db/db_connection.h"
#include "core/forms/form_registry.h"
#include "dispatch/forms/board/dispatch_board.h"
#include "screens/data/data_modules.h"
#include "screens/forms/grids/manag_screen.h"

#include <QScreen>

DravikRun::DravikRun() = default;

DravikRun::~DravikRun() {
    reportPrinting.reset();
    board.reset();
    Free_Manag_Screen();
    Set_Dm_Values(nullptr);
    Set_dm_Kind(nullptr);
    Set_DM_TABLES(nullptr);
    tables.reset();
    kinds.reset();
    values.reset();
    dataModule.reset();
}

bool DravikRun::running() const {
    return board && board->created();
}

std::unique_ptr<DravikRun> Start_Dravik() {
    auto run = std::make_unique<DravikRun>();
    run->dataModule = std::make_unique<TDM_QZR>();
    run->values = std::make_unique<TDm_Values>();
    run->kinds = std::make_unique<Tdm_Kind>();
    run->tables = std::make_unique<TDM_TABLES>();
    Set_Dm_Values(run->values.get());
    Set_dm_Kind(run->kinds.get());
    Set_DM_TABLES(run->tables.get());
    run->board = std::make_unique<TFrm_LDispatch>();
    if (!run->board->created()) {
        run->board.reset();
        return run;
    }
    // The hidden report printing form, when this program has the report service.
    run->reportPrinting.reset(Create_Form(QStringLiteral("Tfrm_Prepare_Rep_qry"), {}));
    // Without a window manager (a virtual display) maximising does nothing, and the board keeps its
    // designed height, which a 1280x800 screen cannot show: the board takes the screen's free area
    // first.
    if (const QScreen* screen = run->board->screen())
        run->board->setGeometry(screen->availableGeometry());
    run->board->showMaximized();
    return run;
}

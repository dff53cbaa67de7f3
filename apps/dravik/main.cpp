// Dravik: the office and dispatch program.

#include "billing/forms/registry/billing_forms.h"
#include "billing/invoices/settlement.h"
#include "billing/printing/document_printing.h"
#include "core/db/database_file.h"
#include "core/forms/box_sink.h"
#include "core/forms/startup.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/version.h"
#include "core/services/report_service.h"
#include "customers/contracts/contract_store.h"
#include "customers/forms/registry/customers_forms.h"
#include "dispatch/forms/board/dispatch_forms.h"
#include "dispatch/forms/board/dravik_start.h"
#include "dispatch/forms/menus/user_menu_builder.h"
#include "dispatch/menus/action_dispatcher.h"
#include "dockets/forms/dockets_forms.h"
#include "engines/forms/progress_form.h"
#include "engines/services/engines_services.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "orders/forms/orders_forms.h"
#include "production/forms/registry/production_forms.h"
#include "reports/forms/report_printer_host.h"
#include "reports/forms/view_histogram.h"
#include "reports/forms/view_tables.h"
#include "screens/forms/startup/screen_engine_install.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (!Display_Available(argc, argv)) {
        std::fprintf(stderr,
                     "No display is available, so Dravik's window cannot open.\n"
                     "Run it under a virtual display:   xvfb-run -a %s [ini file]\n"
                     "(with -platform offscreen it would wait at its login, which nobody can answer)\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    appContext().program = ProgramKind::Dravik;
    Set_Create_Missing_Database(false);
    appContext().setSink(std::make_shared<BoxSink>());
    // Before the main data module: it makes the screen engine's host form when it connects.
    Install_Screen_Engine();
    Register_Masterdata_Forms();
    Register_Customers_Forms();
    Register_Orders_Forms();
    Register_Dockets_Forms();
    Register_Production_Forms();
    Register_Billing_Forms();
    Register_Dispatch_Forms();

    // The restart after an out-of-memory condition, and the pricing services this build offers with
    // the progress window they show.
    appContext().exitService = Exit_Service;
    Install_Engines_Services();
    Install_Progress_Window();
    Install_Report_Service();
    Register_View_Tables_Form();
    Register_View_Histogram_Form();
    Install_Billing_Printers();
    Install_Contract_Service();
    // Invoice-receipt settlement and balances for the folders built before billing.
    Install_Settlement_Service();
    // The board's menu service, and what a click on an entry of a user's menu runs.
    Install_Dispatch_Service();
    appContext().Menu_Click_Event = Run_Menu_Entry;

    // The first ini read: it also works out where the ini file is.
    Apply_Visual_Style();
    appContext().title = QStringLiteral("Sovrane");
    QApplication::setApplicationName(appContext().title);
    Write_Log(QStringLiteral("Start ") + Version_Text());

    // The data module, the board with the login, and the report forms; without a login the program
    // ends here.
    const std::unique_ptr<DravikRun> run = Start_Dravik();
    if (!run->running()) {
        Write_Log(QStringLiteral("End"));
        return 0;
    }
    const int status = app.exec();
    Write_Log(QStringLiteral("End"));
    return status;
}

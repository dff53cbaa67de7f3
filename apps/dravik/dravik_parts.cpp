#include "apps/dravik/dravik_parts.h"

#include "billing/forms/registry/billing_forms.h"
#include "billing/invoices/settlement.h"
#include "billing/printing/document_printing.h"
#include "core/runtime/app_context.h"
#include "core/runtime/program_restart.h"
#include "core/services/report_service.h"
#include "customers/contracts/contract_store.h"
#include "customers/forms/registry/customers_forms.h"
#include "dispatch/forms/board/dispatch_forms.h"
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

void Install_Dravik_Parts() {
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
}

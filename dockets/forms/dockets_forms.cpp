#include "dockets/forms/dockets_forms.h"

#include "core/forms/form_registry.h"
#include "dockets/forms/cust_complaints_form.h"
#include "dockets/forms/dockets_to_close_form.h"
#include "dockets/forms/man_shd_entry_form.h"
#include "dockets/forms/shd_manag_form.h"
#include "dockets/forms/shd_view_form.h"
#include "dockets/forms/tickets_chooser_form.h"
#include "orders/lifecycle/order_close.h"

void Register_Dockets_Forms() {
    // Docket management
    Register_Form(kShdManagForm, [](QWidget* owner) { return new Tfrm_Shd_Manag(owner); });
    // The dockets an order still has open, which the order close lists
    Register_Form(kDocketsToCloseForm, [](QWidget* owner) { return new TFrm_Ship_Dockets_To_Close(owner); });
    // Manual docket entry: from the menu, or for an order from the orders view
    Register_Form(kManShdEntryForm, [](QWidget* owner) { return new TFrm_Man_Shd_Entry(owner); });
    // The docket view, from the menus (also in the accounting export mode) and a customer's account
    Register_Form(kShdViewForm, [](QWidget* owner) { return new TFrm_Shd_View(owner); });
    // Customer complaints (menu 430)
    Register_Form(kCustComplaintsForm, [](QWidget* owner) { return new TFrm_cust_complaints(owner); });
    // The docket chooser, which the complaints take a reference docket from
    Register_Form(kTicketsChooserForm, [](QWidget* owner) { return new Tfrm_tickets_chooser(owner); });
}

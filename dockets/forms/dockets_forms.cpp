#include "dockets/forms/dockets_forms.h"

#include "core/forms/form_registry.h"
#include "dockets/forms/dockets_to_close_form.h"
#include "dockets/forms/shd_manag_form.h"
#include "orders/order_close.h"

void Register_Dockets_Forms() {
    // Docket management
    Register_Form(kShdManagForm, [](QWidget* owner) { return new Tfrm_Shd_Manag(owner); });
    // The dockets an order still has open, which the order close lists
    Register_Form(kDocketsToCloseForm, [](QWidget* owner) { return new TFrm_Ship_Dockets_To_Close(owner); });
}

#include "dockets/forms/dockets_forms.h"

#include "core/forms/form_registry.h"
#include "dockets/forms/shd_manag_form.h"

void Register_Dockets_Forms() {
    // Docket management
    Register_Form(kShdManagForm, [](QWidget* owner) { return new Tfrm_Shd_Manag(owner); });
}

#include "customers/forms/customers_forms.h"

#include "core/forms/form_registry.h"
#include "customers/forms/new_account_form.h"

void Register_Customers_Forms() {
    // Accounts
    Register_Form(QStringLiteral("TFRM_NEW_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_NEW_ACCOUNT(owner); });
}

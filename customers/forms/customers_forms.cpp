/*
 * Registers three customer screens, each under its class name with a function that builds the form
 * for a given owner; registering creates no form, since the constructors run only when those
 * functions are called.
 */
#include "customers/forms/customers_forms.h"

#include "core/forms/form_registry.h"
#include "customers/forms/geo_fences_form.h"
#include "customers/forms/new_account_form.h"
#include "customers/forms/walkin_list_form.h"

void Register_Customers_Forms() {
    // Accounts
    Register_Form(QStringLiteral("TFRM_NEW_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_NEW_ACCOUNT(owner); });

    // Geo-fences
    Register_Form(QStringLiteral("Tfrm_geo_fences_def"),
                  [](QWidget* owner) { return new Tfrm_geo_fences_def(owner); });

    // Walk-in customers
    Register_Form(QStringLiteral("TWalkin_I_S_F"), [](QWidget* owner) { return new TWalkin_I_S_F(owner); });
}

#include "customers/forms/customers_forms.h"

#include "core/forms/form_registry.h"
#include "customers/forms/contract_editor_form.h"
#include "customers/forms/contracts_form.h"
#include "customers/forms/new_account_form.h"
#include "customers/forms/version_date_form.h"

void Register_Customers_Forms() {
    // Accounts
    Register_Form(QStringLiteral("TFRM_NEW_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_NEW_ACCOUNT(owner); });

    // Contracts and price lists
    Register_Form(QStringLiteral("TFrm_Xq_Contracts"),
                  [](QWidget* owner) { return new TFrm_Xq_Contracts(owner); });
    Register_Form(QStringLiteral("TFrm_Xq_Contracts_Update"),
                  [](QWidget* owner) { return new TFrm_Xq_Contracts_Update(owner); });
    Register_Form(QStringLiteral("TFrm_Select_Version_Date"),
                  [](QWidget* owner) { return new TFrm_Select_Version_Date(owner); });
}

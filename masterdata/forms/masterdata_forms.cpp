/*
 * Ties form names to factories, so a screen can be opened by its name without the caller including
 * the form's class. Each factory only constructs a new form on the owner widget it is given, so
 * whatever else a form works on has to be set after construction.
 */
#include "masterdata/forms/masterdata_forms.h"

#include "core/forms/form_registry.h"
#include "masterdata/forms/account_details_form.h"
#include "masterdata/forms/account_picker.h"
#include "masterdata/forms/accounts_form.h"
#include "masterdata/forms/finance_form.h"
#include "masterdata/forms/item_groups_forms.h"
#include "masterdata/forms/item_picker.h"
#include "masterdata/forms/items_forms.h"
#include "masterdata/forms/plant_tree_form.h"

// Has to run before one of these names is asked for. The string is the lookup key, independent of
// the C++ class name, so changing it means changing the places that open the form by that string.
void Register_Masterdata_Forms() {
    // The system tree.
    Register_Form(QStringLiteral("TFrm_Tree"), [](QWidget* owner) { return new TFrm_Tree(owner); });

    // The item catalogue.
    Register_Form(QStringLiteral("TFRM_ITEM_GROUPS"),
                  [](QWidget* owner) { return new TFRM_ITEM_GROUPS(owner); });
    Register_Form(QStringLiteral("TFRM_ITEMS"), [](QWidget* owner) { return new TFRM_ITEMS(owner); });
    Register_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  [](QWidget* owner) { return new TFRM_SELECT_ITEM(owner); });

    // Accounts
    Register_Form(QStringLiteral("TFRM_ACCOUNTS"), [](QWidget* owner) { return new TFRM_ACCOUNTS(owner); });
    Register_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_SELECT_ACCOUNT(owner); });
    Register_Form(QStringLiteral("TFRM_CUSTOMER_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_CUSTOMER_ACCOUNT(owner); });
    Register_Form(QStringLiteral("TFRM_SUPPLIER_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_SUPPLIER_ACCOUNT(owner); });

    // The account statement
    Register_Form(QStringLiteral("TFm_Finance"), [](QWidget* owner) { return new TFm_Finance(owner); });
}

/*
 * Ties class names to small factories, so that other code can open a master-data screen by name
 * without including its header. Registering builds no form; a factory creates one when it is
 * called and passes the owner it receives to the form's constructor. Registration has to come
 * before the first request for one of these names.
 */
#include "masterdata/forms/registry/masterdata_forms.h"

#include "core/forms/form_registry.h"
#include "masterdata/forms/accounts/account_details_form.h"
#include "masterdata/forms/accounts/account_picker.h"
#include "masterdata/forms/accounts/accounts_form.h"
#include "masterdata/forms/accounts/finance_form.h"
#include "masterdata/forms/items/item_acc_form.h"
#include "masterdata/forms/items/item_def_price_form.h"
#include "masterdata/forms/items/item_generate_form.h"
#include "masterdata/forms/items/item_groups_forms.h"
#include "masterdata/forms/items/item_picker.h"
#include "masterdata/forms/items/item_update_form.h"
#include "masterdata/forms/items/items_forms.h"
#include "masterdata/forms/plants/plant_tree_form.h"
#include "masterdata/forms/plants/ticket_print_form.h"

// The key repeats the class name letter for letter. The prefixes differ in case, as in TFRM_ITEMS,
// TFrm_Tree, Tfrm_ticket_print_def and TFm_Finance, so copy a name instead of typing it by
// pattern. A new screen needs its header included above and an entry here.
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

    // Item details, generation, default prices, accounts, and the docket's plant mapping and print formats.
    Register_Form(QStringLiteral("TFRM_UPDATE_ITEM"),
                  [](QWidget* owner) { return new TFRM_UPDATE_ITEM(owner); });
    Register_Form(QStringLiteral("TFRM_GENERATE_ITEMS"),
                  [](QWidget* owner) { return new TFRM_GENERATE_ITEMS(owner); });
    Register_Form(QStringLiteral("TFrm_item_def_price_f"),
                  [](QWidget* owner) { return new TFrm_item_def_price_f(owner); });
    Register_Form(QStringLiteral("TFrm_Acc_Item_Def"),
                  [](QWidget* owner) { return new TFrm_Acc_Item_Def(owner); });
    // This form deletes itself on closing, so whoever opens it by name must not keep the returned
    // pointer past that point.
    Register_Form(QStringLiteral("Tfrm_ticket_print_def"),
                  [](QWidget* owner) { return new Tfrm_ticket_print_def(owner); });
    // The account statement
    Register_Form(QStringLiteral("TFm_Finance"), [](QWidget* owner) { return new TFm_Finance(owner); });
}

/*
 * Makes the customers module's forms available by name. One function pairs each form's class name,
 * as text, with a small factory that creates the form for a given owner. Nothing is built while
 * registering: a form comes into being when its factory is called, and each call gives a new one.
 * Code that opens a form this way needs only its name and not its header, so the function has to
 * run before the first such request.
 */
#include "customers/forms/registry/customers_forms.h"

#include "core/forms/form_registry.h"
#include "customers/forms/accounts/new_account_form.h"
#include "customers/forms/accounts/plant_relation_form.h"
#include "customers/forms/accounts/walkin_list_form.h"
#include "customers/forms/contracts/contract_editor_form.h"
#include "customers/forms/contracts/contracts_form.h"
#include "customers/forms/contracts/trans_contract_form.h"
#include "customers/forms/contracts/version_date_form.h"
#include "customers/forms/prices/calc_ship_dock_form.h"
#include "customers/forms/prices/item_cost_form.h"
#include "customers/forms/prices/price_index_form.h"
#include "customers/forms/prices/price_modif_form.h"
#include "customers/forms/quotes/contacts_form.h"
#include "customers/forms/quotes/quotes_form.h"
#include "customers/forms/sites/contact_persons_form.h"
#include "customers/forms/sites/geo_fences_form.h"
#include "customers/forms/sites/projects_form.h"
#include "customers/forms/sites/site_distance_form.h"
#include "customers/forms/sites/sites_features_form.h"
#include "customers/forms/sites/sites_form.h"

// The owner becomes the new form's parent, so Qt deletes the form along with it unless it is
// deleted earlier. The factories capture nothing and hold no state, so the order of the
// registrations below does not matter to them.
void Register_Customers_Forms() {
    // Accounts
    Register_Form(QStringLiteral("TFRM_NEW_ACCOUNT"),
                  [](QWidget* owner) { return new TFRM_NEW_ACCOUNT(owner); });

    // Contracts and price lists
    Register_Form(QStringLiteral("TFrm_Xq_Contracts"),
                  [](QWidget* owner) { return new TFrm_Xq_Contracts(owner); });
    // The text is the key that callers use, and the compiler does not compare it with the class
    // created beside it. When a class is renamed, the text and the callers' text have to be
    // changed by hand.
    Register_Form(QStringLiteral("TFrm_Xq_Contracts_Update"),
                  [](QWidget* owner) { return new TFrm_Xq_Contracts_Update(owner); });
    Register_Form(QStringLiteral("TFrm_Select_Version_Date"),
                  [](QWidget* owner) { return new TFrm_Select_Version_Date(owner); });
    // Job sites, their distances and plant relations
    Register_Form(QStringLiteral("TFRM_SITES"), [](QWidget* owner) { return new TFRM_SITES(owner); });
    // The prefixes differ in case from form to form (TFRM_, TFrm_, Tfrm_), and each key repeats
    // its class name exactly. Evening them out would change the names that callers pass.
    Register_Form(QStringLiteral("Tfrm_get_features"),
                  [](QWidget* owner) { return new Tfrm_get_features(owner); });
    Register_Form(QStringLiteral("Tfrm_Site_Distance"),
                  [](QWidget* owner) { return new Tfrm_Site_Distance(owner); });
    Register_Form(QStringLiteral("Tfrm_cust_plant_relation"),
                  [](QWidget* owner) { return new Tfrm_cust_plant_relation(owner); });
    // Projects
    Register_Form(QStringLiteral("TFRM_Projects"), [](QWidget* owner) { return new TFRM_Projects(owner); });

    // Geo-fences
    Register_Form(QStringLiteral("Tfrm_geo_fences_def"),
                  [](QWidget* owner) { return new Tfrm_geo_fences_def(owner); });

    // Quotes
    Register_Form(QStringLiteral("TFrm_Quotes"), [](QWidget* owner) { return new TFrm_Quotes(owner); });

    // Contact persons and the contact log
    Register_Form(QStringLiteral("TFrm_Contact_Persons"),
                  [](QWidget* owner) { return new TFrm_Contact_Persons(owner); });
    // The quotes screen opens the contact persons and contact log dialogs by name, so it depends
    // on these keys and not on the classes.
    Register_Form(QStringLiteral("TFrm_Contacts"), [](QWidget* owner) { return new TFrm_Contacts(owner); });

    // Transport contracts and item cost
    Register_Form(QStringLiteral("TFrm_Trans_Contract"),
                  [](QWidget* owner) { return new TFrm_Trans_Contract(owner); });
    Register_Form(QStringLiteral("Tfrm_Item_Cost"), [](QWidget* owner) { return new Tfrm_Item_Cost(owner); });

    // Walk-in customers
    Register_Form(QStringLiteral("TWalkin_I_S_F"), [](QWidget* owner) { return new TWalkin_I_S_F(owner); });

    // Price indices, price modification sets and the recalculation of docket prices
    Register_Form(QStringLiteral("TFrm_Index_B"), [](QWidget* owner) { return new TFrm_Index_B(owner); });
    Register_Form(QStringLiteral("TFrm_Index_C"), [](QWidget* owner) { return new TFrm_Index_C(owner); });
    Register_Form(QStringLiteral("TFrm_Contract_Index_Upd"),
                  [](QWidget* owner) { return new TFrm_Contract_Index_Upd(owner); });
    Register_Form(QStringLiteral("Tfrm_Price_Modif"),
                  [](QWidget* owner) { return new Tfrm_Price_Modif(owner); });
    // Has a key of its own, so it can be created without going through Tfrm_Price_Modif.
    Register_Form(QStringLiteral("TFrm_Price_Modif_Entry"),
                  [](QWidget* owner) { return new TFrm_Price_Modif_Entry(owner); });
    Register_Form(QStringLiteral("TFrm_Calc_Ship_dock"),
                  [](QWidget* owner) { return new TFrm_Calc_Ship_dock(owner); });
    // Differs from the key above only by "Supp_". A mix-up of the two would still compile and
    // would show only when the wrong form opens.
    Register_Form(QStringLiteral("TFrm_Calc_Supp_Ship_dock"),
                  [](QWidget* owner) { return new TFrm_Calc_Supp_Ship_dock(owner); });
}

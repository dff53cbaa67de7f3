/*
 * Gives the form registry a factory for the order screens, keyed by class name, so that callers
 * can open them without including their headers. Nothing is built here: a factory creates its form
 * when it is called.
 */
#include "orders/forms/orders_forms.h"

#include "core/forms/form_registry.h"
#include "orders/forms/cus_order_form.h"
#include "orders/forms/orders_app_form.h"
#include "orders/forms/orders_msg_form.h"
#include "orders/forms/orders_view_form.h"
#include "orders/forms/select_site_form.h"
#include "orders/forms/shd_temp_form.h"

// The owner becomes the new form's Qt parent and deletes it with itself, unless the form is
// deleted earlier.
void Register_Orders_Forms() {
    // The customer order
    Register_Form(kCusOrderForm, [](QWidget* owner) { return new Tfrm_Cus_Order(owner); });
    Register_Form(QStringLiteral("TFRM_SELECT_SITE"),
                  [](QWidget* owner) { return new TFRM_SELECT_SITE(owner); });
    // The lists around the orders
    Register_Form(kCusOrdersViewForm, [](QWidget* owner) { return new TFrm_Cus_Orders_View(owner); });
    Register_Form(kOrdersAppForm, [](QWidget* owner) { return new TFrm_Orders_App(owner); });
    Register_Form(kOrdersMsgForm, [](QWidget* owner) { return new TFrm_Orders_Msg(owner); });
    // Load requests
    Register_Form(QStringLiteral("TFrm_SHD_TEMP"), [](QWidget* owner) { return new TFrm_SHD_TEMP(owner); });
}

/*
 * Fills the form registry with one factory for each dispatch screen, keyed by a name constant, so
 * a caller can open a screen without including its header. Registering builds no widget: a form is
 * made only when its factory runs. The calls don't depend on one another, but a screen must be
 * registered before it is asked for by name.
 */
#include "dispatch/forms/board/dispatch_forms.h"

#include "core/forms/form_registry.h"
#include "dispatch/forms/planning/concrete_plan_form.h"
#include "dispatch/forms/planning/concrete_schdl_form.h"
#include "dispatch/forms/satellites/disp_oper_form.h"
#include "dispatch/forms/satellites/messages_forms.h"
#include "dispatch/forms/satellites/regional_orders_form.h"
#include "dispatch/forms/satellites/silo_details_form.h"
#include "dispatch/forms/satellites/stock_import_form.h"
#include "dispatch/forms/trucks/truck_tracking_form.h"
#include "dispatch/forms/trucks/work_plan_form.h"

void Register_Dispatch_Forms() {
    // The lambdas capture nothing, so they stay valid however long they are kept, and each call
    // makes a new form.
    Register_Form(kWorkPlanForm, [](QWidget* owner) { return new TFrm_Work_Plan(owner); });
    Register_Form(kInsertMessagesForm, [](QWidget* owner) { return new Tfrm_Insert_Messages(owner); });
    Register_Form(kDueMessagesForm, [](QWidget* owner) { return new TFrm_Msg(owner); });
    Register_Form(kDispOperForm, [](QWidget* owner) { return new TFrm_Disp_Oper(owner); });
    Register_Form(kRegionalOrdersForm, [](QWidget* owner) { return new Tfrm_Regional_Orders(owner); });
    Register_Form(kSiloDetailsForm, [](QWidget* owner) { return new TFrm_Silo_Details(owner); });
    Register_Form(kTruckTrackingForm, [](QWidget* owner) { return new TFrm_Truck_tracking(owner); });
    Register_Form(kConcretePlanForm, [](QWidget* owner) { return new TFrm_Concrete_Plan(owner); });
    Register_Form(kConcreteSchdlForm, [](QWidget* owner) { return new TFrm_Concrete_schdl(owner); });
    Register_Form(kStockSingleImportForm, [](QWidget* owner) { return new TFrm_Stock_Single_Import(owner); });
}

#include "customers/forms/customers_forms.h"

#include "core/forms/form_registry.h"

void Register_Customers_Forms() {}

#include "masterdata/forms/masterdata_forms.h"

#include "core/forms/form_registry.h"

void Register_Masterdata_Forms() {}

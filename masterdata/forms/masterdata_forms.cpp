#include "masterdata/forms/masterdata_forms.h"

#include "core/forms/form_registry.h"
#include "masterdata/forms/item_groups_forms.h"
#include "masterdata/forms/item_picker.h"
#include "masterdata/forms/items_forms.h"

void Register_Masterdata_Forms() {
    // The item catalogue.
    Register_Form(QStringLiteral("TFRM_SELECT_ITEM"),
                  [](QWidget* owner) { return new TFRM_SELECT_ITEM(owner); });
}

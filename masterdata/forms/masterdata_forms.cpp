#include "masterdata/forms/masterdata_forms.h"

#include "core/forms/form_registry.h"
#include "masterdata/forms/plant_tree_form.h"

void Register_Masterdata_Forms() {
    // The system tree.
    Register_Form(QStringLiteral("TFrm_Tree"), [](QWidget* owner) { return new TFrm_Tree(owner); });
}

#include "production/forms/production_forms.h"

#include "core/forms/form_registry.h"
#include "production/forms/frm_sample_entry.h"
#include "production/forms/raw_material_form.h"

void Register_Production_Forms() {
    // The raw material master (menu 701)
    Register_Form(QStringLiteral("TFrm_Raw_Material"),
                  [](QWidget* owner) { return new TFrm_Raw_Material(owner); });
    // Sample entry, opened from a docket or a raw-material receipt
    Register_Form(QStringLiteral("Tfrm_Sample_entry"),
                  [](QWidget* owner) { return new Tfrm_Sample_entry(owner); });
}

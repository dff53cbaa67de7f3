#include "core/forms/report_forms.h"

#include "core/forms/form_datasets.h"
#include "core/forms/start_form.h"

Tfrm_rep_Manage::Tfrm_rep_Manage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_rep_Manage"));
    // The first form start-up of the program: it loads the settings and the dictionary.
    Open_Form_Datasets(this);
}

#include "moc_report_forms.cpp"

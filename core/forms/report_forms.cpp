#include "core/forms/report_forms.h"

Tfrm_rep_Manage::Tfrm_rep_Manage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_rep_Manage"));
}

Tfrm_Prepare_Rep_qry::Tfrm_Prepare_Rep_qry(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Prepare_Rep_qry"));
}

#include "moc_report_forms.cpp"

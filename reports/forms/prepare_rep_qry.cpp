/*
 * A bare dialog that only gets an object name.
 */
#include "reports/forms/prepare_rep_qry.h"

Tfrm_Prepare_Rep_qry::Tfrm_Prepare_Rep_qry(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Prepare_Rep_qry"));
}

#include "moc_prepare_rep_qry.cpp"

/*
 * Turns typed requests into the named values Open_Form takes, so callers need not know a form's
 * class or field names. The invoice and receipt views share rangeFields and differ only in the
 * prefix of their fields. The strings are the only link to the forms and the compiler cannot check
 * them, so a field renamed in a form must be renamed here too.
 */
#include "core/forms/shared_forms.h"

#include "core/forms/form_registry.h"

namespace {

// With the prefix "invoice" the first date becomes "invoice_frmDate"; Do_Range alone carries no
// prefix.
FormFields rangeFields(const DocumentRange& r, const QString& prefix) {
    FormFields fields{{QStringLiteral("Do_Range"), r.doRange},
                      {prefix + QStringLiteral("_TYPE"), r.type},
                      {prefix + QStringLiteral("_frmDate"), r.fromDate},
                      {prefix + QStringLiteral("_toDate"), r.toDate},
                      {prefix + QStringLiteral("_frmBRANCH"), r.fromBranch},
                      {prefix + QStringLiteral("_toBRANCH"), r.toBranch},
                      {prefix + QStringLiteral("_frmNumber"), r.fromNumber},
                      {prefix + QStringLiteral("_toNumber"), r.toNumber}};
    // This and the next two are left out when empty, so the form is not handed a blank value. The
    // prefix is not checked: on an invoice range they would go out as "invoice_status" and so on,
    // so they must stay empty there.
    if (!r.status.isEmpty())
        fields.insert(prefix + QStringLiteral("_status"), r.status);
    if (!r.walkinBranch.isEmpty())
        fields.insert(prefix + QStringLiteral("_walkinBr"), r.walkinBranch);
    if (!r.customer.isEmpty())
        fields.insert(prefix + QStringLiteral("_cust"), r.customer);
    return fields;
}

} // namespace

// All seven values are passed even at their defaults, so a 0 code or an empty name reaches the
// form as well.
void Show_Tax_Exemptions(const TaxExemptionsScope& s, QWidget* owner) {
    Open_Form(QStringLiteral("TFrm_Tax_Exemptions"),
              {{QStringLiteral("Tax_code_public"), s.taxCode},
               {QStringLiteral("Cust_code_public"), s.custCode},
               {QStringLiteral("walkin_code_public"), s.walkinCode},
               {QStringLiteral("Job_site_public"), s.jobSite},
               {QStringLiteral("cust_name_public"), s.custName},
               {QStringLiteral("Walkin_name_Public"), s.walkinName},
               {QStringLiteral("Job_site_name_public"), s.jobSiteName}},
              true, owner);
}

void Show_Invoice_View(const DocumentRange& range, QWidget* owner) {
    Open_Form(QStringLiteral("TInvoiceFrmView"), rangeFields(range, QStringLiteral("invoice")), true, owner);
}

void Show_Receipts_View(const DocumentRange& range, QWidget* owner) {
    Open_Form(QStringLiteral("TFrmReceiptsView"), rangeFields(range, QStringLiteral("receipt")), true, owner);
}

// Bounds of 0 and rights left false are passed on as they are; a caller has to switch on each
// right it means to give.
void Show_Table_Window(const TableWindowRequest& r, QWidget* owner) {
    FormFields fields{{QStringLiteral("Tbl_Def_No"), r.tableDefNo},
                      {QStringLiteral("db_Id"), r.dbId},
                      {QStringLiteral("Var_Arr"), r.params},
                      {QStringLiteral("Qbf_Before"), r.qbfBefore},
                      {QStringLiteral("Special_Top"), r.top},
                      {QStringLiteral("Special_Left"), r.left},
                      {QStringLiteral("Special_Height"), r.height},
                      {QStringLiteral("Special_Width"), r.width},
                      {QStringLiteral("Security_set"), r.securitySet},
                      {QStringLiteral("do_Enable_Design"), r.enableDesign},
                      {QStringLiteral("do_Enable_Modify"), r.enableModify},
                      {QStringLiteral("Do_Enable_Delete"), r.enableDelete},
                      {QStringLiteral("Do_Enable_Add"), r.enableAdd}};
    // An empty name would replace the window's own objectName, the key Saved_Form_Location looks
    // its place up by.
    if (!r.windowName.isEmpty())
        fields.insert(QStringLiteral("objectName"), r.windowName);
    Open_Form(QStringLiteral("TFrm_View_Tbl"), fields, true, owner);
}

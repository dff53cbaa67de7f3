#include "billing/forms/registry/billing_forms.h"

#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/accounting/acc_trn_view_form.h"
#include "billing/forms/accounting/accounting_def_form.h"
#include "billing/forms/cash/cash_closing_form.h"
#include "billing/forms/cash/currency_rates_form.h"
#include "billing/forms/cash/deposit_view_form.h"
#include "billing/forms/cash/deposits_form.h"
#include "billing/forms/collection/charge_orders_form.h"
#include "billing/forms/collection/installment_form.h"
#include "billing/forms/collection/lien_view_form.h"
#include "billing/forms/invoices/gov_confirmation_form.h"
#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/forms/invoices/invoice_production_form.h"
#include "billing/forms/invoices/invoices_view_form.h"
#include "billing/forms/invoices/periodic_invoice_form.h"
#include "billing/forms/invoices/select_trn_form.h"
#include "billing/forms/invoices/tax_exemptions_form.h"
#include "billing/forms/invoices/update_invoice_form.h"
#include "billing/forms/receipts/receipt_lines_form.h"
#include "billing/forms/receipts/receipts_form.h"
#include "billing/forms/receipts/receipts_view_form.h"
#include "billing/forms/receipts/select_invoice_form.h"
#include "billing/rows/receipt_header.h"
#include "core/forms/form_registry.h"

void Register_Billing_Forms() {
    // The details of a manual invoice, also opened by the walk-in order close
    Register_Form(kInvoiceDetailsForm, [](QWidget* owner) { return new TInvoice_lines_F(owner); });
    // Invoice production, opened by the main menu and the docket view
    Register_Form(kInvoiceProductionForm, [](QWidget* owner) { return new TInvoice_F(owner); });
    // The choice of an invoice's dockets
    Register_Form(kSelectTrnForm, [](QWidget* owner) { return new TFRM_SELECT_TRN(owner); });
    // Receipt entry, opened by the main menu: its header, its lines and the choice of open invoices
    Register_Form(kReceiptsForm, [](QWidget* owner) { return new TFrm_Receipts(owner); });
    Register_Form(kReceiptLinesForm, [](QWidget* owner) { return new TFRM_RECEIPTS_LINES(owner); });
    Register_Form(kSelectInvoiceForm, [](QWidget* owner) { return new TFRM_SELECT_INVOICE(owner); });
    // The invoices waiting for the tax authority's approval, opened by the main menu
    Register_Form(kGovConfirmationForm, [](QWidget* owner) { return new TForm_GovConfirmation(owner); });
    // The periodic invoicing run, opened by the main menu, and the list of the invoices it produced
    Register_Form(kPeriodicInvoiceForm, [](QWidget* owner) { return new TFRM_PRIOD_INVOICE(owner); });
    Register_Form(kProducedInvoicesForm, [](QWidget* owner) { return new TFRM_PROD_INVOICES(owner); });
    // The transfer to accounting: the accounts per branch, linking documents to transactions (by the
    // main menu in range mode, by the document views with their chosen documents) and one document
    Register_Form(kAccountingDefForm, [](QWidget* owner) { return new Tfrm_Accounting_Def(owner); });
    Register_Form(kAccTrnLinkForm, [](QWidget* owner) { return new Tfrm_Acc_Trn_Lnk(owner); });
    Register_Form(kLinkDocForm, [](QWidget* owner) { return new Tfrm_Link_Doc(owner); });
    // The accounting transactions view: lines, export, links and the accounting reference
    Register_Form(kAccTrnViewForm, [](QWidget* owner) { return new TFrm_Acc_Trn_View(owner); });
    // Direct-debit charge orders, opened by the main menu
    Register_Form(kChargeOrdersForm, [](QWidget* owner) { return new TFrm_Msv_Cr(owner); });
    // Installments, opened by the main menu
    Register_Form(kInstallmentForm, [](QWidget* owner) { return new TFrm_Installment(owner); });
    // Tax exemptions, opened by the main menu and the account, site and project forms
    Register_Form(kTaxExemptionsForm, [](QWidget* owner) { return new TFrm_Tax_Exemptions(owner); });
    // Currency rates, opened by the main menu without an owner
    Register_Form(kNewRatesForm, [](QWidget* owner) { return new TFrm_New_Rates(owner); });
    Register_Form(kSetRatesForm, [](QWidget* owner) { return new TFrm_Set_Rate(owner); });
    // The cash closings of a branch, opened by the main menu
    Register_Form(kCashClosingViewForm, [](QWidget* owner) { return new TFrm_Cash_Closing_View(owner); });
    // Liens, opened by the main menu
    Register_Form(kLienViewForm, [](QWidget* owner) { return new Tfrm_Lien_View(owner); });
    // The receipts view with its allocations, opened by the main menu and, on a preset range, by the
    // walk-in payment, the invoices view and the customer finance screen
    Register_Form(kReceiptsViewForm, [](QWidget* owner) { return new TFrmReceiptsView(owner); });
    // The invoices view, opened by the main menu and, on a preset range, by the receipts view and the
    // customer finance screen; and its change of collection mode and due date
    Register_Form(kInvoicesViewForm, [](QWidget* owner) { return new TInvoiceFrmView(owner); });
    Register_Form(kUpdateInvoiceForm, [](QWidget* owner) { return new TFrm_Update_Invoice(owner); });
    // Bank deposits and the deposits view, opened by the main menu
    Register_Form(kDepositsForm, [](QWidget* owner) { return new TFRM_DEPOSITS(owner); });
    Register_Form(kDepositViewForm, [](QWidget* owner) { return new TDeposit_View(owner); });
}

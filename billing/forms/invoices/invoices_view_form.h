#pragma once
// "Invoice View": invoices found by a range, listed in the grid of a table-view definition with their
// details, lines and receipt links, and the actions on the invoice under the cursor: collection mode
// and due date, a receipt for it, prints and the PDF by mail, recalculation of the paid amounts, the
// accounting link, the tax authority's approval, the receipts view of a link, and its cancellation
// (billing/invoices/invoice_cancel.h) on the "Cancel Invoice" tab. Opened by the main menu without an owner,
// and modally by the receipts view and the customer finance screen with a preset range (the
// invoice_... fields) and Do_Range.

#include "billing/forms/widgets/view_pages_form.h"
#include "billing/rows/invoice_rows.h"
#include "core/forms/shared_forms.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

inline const QString kInvoicesViewForm = QStringLiteral("TInvoiceFrmView");

class TInvoiceFrmView : public TViewPagesForm {
    Q_OBJECT
    Q_PROPERTY(bool Do_Range MEMBER Do_Range)
public:
    explicit TInvoiceFrmView(QWidget* parent = nullptr);
    ~TInvoiceFrmView() override;

    bool Do_Range = false;
    int Xq_Invoices_ID = 0, Xq_Invoices_ID_from = 0, Xq_Invoices_ID_To = 0, Xq_InvoicesLines_ID = 0;

    QWidget* Ts_Range;
    QDateEdit* PckDateFrom;
    QDateEdit* PckDateTo;
    QLineEdit* EdtNFrom;
    QLineEdit* EdtNTo;
    TSlctAdo* SelBFrom;
    TSlctAdo* SelBTo;
    TSlctAdo* Edt_Type;
    TSlctAdo* Select_From_Status;
    TSlctAdo* Select_To_Status;
    TSlctAdo* Slct_View_Type;
    QCheckBox* cbx_cust_range;
    QWidget* pnl_cust_range;
    QCheckBox* CheckWalkin;
    TSlctAdo* SelectBRANCH;
    TSlctAdo* SelectCustNo;
    QPushButton* btupd;
    QPushButton* btn_clear;
    GridPage List, Lines;
    QPushButton* btn_update;
    QPushButton* Btn_Do_receipt;
    QPushButton* Btn_Print_All;
    QPushButton* Btn_Print_Invoice;
    QPushButton* Btn_Print_Pdf;
    QPushButton* Btn_Send_Pdf;
    QPushButton* Btn_Recalc;
    QPushButton* btn_cancel_inv;
    QPushButton* btn_lnk_acc;
    QPushButton* btn_gov;
    QWidget* Ts_Details;
    QWidget* Pn_Details = nullptr;
    QWidget* Ts_Line_Details;
    QWidget* Pn_Line_Details = nullptr;
    QWidget* Ts_Links;
    QTableView* DBG_Link;
    std::unique_ptr<TQZRZQQuery> Qry_Link;
    Txqprint* xqprint_Link_Receipts;
    TXQQBF* XQQBF_Link_Receipts;
    QPushButton* Btt_Link;
    // Cancel Invoice
    QWidget* Tsht_Cancel_Inv;
    QLineEdit* Edt_Invoice_BRANCH;
    QLineEdit* Edt_INVOICE_NO;
    QLineEdit* Edt_INVOICE_TOTAL;
    QLineEdit* Edt_Remark_Canceled;
    QLineEdit* Edt_Remark_New;
    QDateEdit* Dtp_Cancel_Date;
    QPushButton* bbtn_Cancel_Invoice;

    void Clear_Range();
    // False when the range was refused (its message shown) and nothing was queried.
    bool DO_OK();
    void ExternalCalling();
    void From_Status_Left();
    void Walkin_Clicked();
    void setInvoiceLine();
    void Set_Qry_Link();
    void Page_Shown(QWidget* page);
    void Update_Click();
    void Issue_Receipt();
    void Print_Invoice_Click();
    void Print_All();
    void Print_Pdf();
    void Send_Pdf();
    void Recalc();
    void Void_Click();
    void Cancel_Invoice_Click();
    void Link_To_Acc();
    void Gov_Request();
    void Receipt_View();
    void Cell_Clicked();

    // The invoice under the list's cursor: false when the list has no rows.
    bool Current(InvoiceKey& key) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildRangeTab();
    void buildListTabs();
    void buildLinksTab();
    void buildCancelTab();
    void wireControls();
    int subTableView(const GridPage&) const override { return Xq_Invoices_ID; }
    void reopenList();
    QueryTableModel* m_linkModel = nullptr;
    QString m_condition, m_description;
    bool m_activated = false;
};

// The receipts view on a link of an invoice: the receipt's type, branch and number, from 730 days
// before the invoice's day to 730 days after it, less a second.
DocumentRange Invoice_Receipts_Range(int type, int branch, int number, DateTime invoiceDate);

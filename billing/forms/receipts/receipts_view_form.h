#pragma once
// "Receipts View": receipts found by a range, listed in the grid of a table-view definition with their
// details, their payment lines, the print of a receipt and the hand-over to the accounting link; its
// "Invoices Connected" tab changes a receipt's allocations to invoices
// (billing/receipts/receipt_allocation.h). Opened by the main menu without an owner, and modally by the
// walk-in payment, the invoices view and the customer finance screen with a preset range (the receipt_...
// fields) and Do_Range.

#include "billing/forms/widgets/view_pages_form.h"
#include "billing/rows/receipt_rows.h"
#include "core/forms/shared_forms.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

class TReceipt_Cancel_Page;

inline const QString kReceiptsViewForm = QStringLiteral("TFrmReceiptsView");

class TFrmReceiptsView : public TViewPagesForm {
    Q_OBJECT
    Q_PROPERTY(bool Do_Range MEMBER Do_Range)
public:
    explicit TFrmReceiptsView(QWidget* parent = nullptr);
    ~TFrmReceiptsView() override;

    // A page with a grid built from a table-view definition, the bottom panel the screen engine fills
    // with sub-table buttons, and its print and query-by-form buttons.
    bool Do_Range = false;
    int Receipts_Tbl = 0, Receipts_Tbl_To = 0, Lines_Tbl = 0;
    int Payment_Types_Tbl = 131;

    // Range
    QWidget* Ts_Range;
    QDateEdit* Dtp_From;
    QDateEdit* Dtp_To;
    QLineEdit* Edt_From_No;
    QLineEdit* Edt_To_No;
    TSlctAdo* Slct_From_Branch;
    TSlctAdo* Slct_To_Branch;
    QComboBox* Rg_Type;   // Regular Receipts, Supplier receipts, All
    QComboBox* Rg_Status; // New, Print Source, Payed, Annulled, All
    TSlctAdo* Slct_View_Type;
    TSlctAdo* Slct_Payment;
    QWidget* Pn_Search;
    QLabel* Lbl_Main;
    QLabel* Lbl_Sec;
    QLabel* Lbl_Sub;
    QLineEdit* Edt_Main;
    QLineEdit* Edt_Sec;
    QLineEdit* Edt_Sub;
    QCheckBox* Chk_By_Customer;
    QWidget* Pn_Customer;
    QCheckBox* Chk_Walkin;
    TSlctAdo* Slct_Walkin_Branch;
    TSlctAdo* Slct_Customer;
    QPushButton* Btn_Apply_Range;
    QPushButton* Btn_Clear_Range;
    // Lists and details
    GridPage List, Lines;
    QPushButton* Btn_Print_Receipt;
    QPushButton* Btn_Link_Acc;
    QPushButton* Btn_Cancel_Receipt;
    QPushButton* Btn_Storno;
    QWidget* Ts_Details;
    QWidget* Pn_Details = nullptr;
    QWidget* Ts_Line_Details;
    QWidget* Pn_Line_Details = nullptr;
    // Cancel/Storno Receipt
    TReceipt_Cancel_Page* Ts_Cancel;
    // Invoices Connected
    QWidget* Ts_Connected;
    QLineEdit* Edt_Receipt_No;
    QLineEdit* Edt_Total;
    QLineEdit* Edt_Total_Remain;
    QLineEdit* Edt_Amount;
    QTableView* Dbg_Connected;
    std::unique_ptr<TQZRZQQuery> Qry_Connected;
    Txqprint* Print_Connected;
    TXQQBF* Qbf_Connected;
    QPushButton* Btn_Update;
    QPushButton* Btn_UnConnect;
    QPushButton* Btn_View;
    QWidget* Pn_Walkin;
    TSlctAdo* Slct_Alloc_Branch;
    TSlctAdo* Slct_Alloc_Walkin;
    QPushButton* Btn_Accept;
    QWidget* Pn_Unconnected;
    QTableView* Dbg_Unconnected;
    std::unique_ptr<TQZRZQQuery> Qry_Unconnected;
    Txqprint* Print_Unconnected;
    TXQQBF* Qbf_Unconnected;
    QPushButton* Btn_Connect;
    QPushButton* Btn_View_Open;

    void Clear_Range();
    // False when the range was refused (its message shown) and nothing was queried.
    bool Apply_Range();
    void Walkin_Toggled();
    void Payment_Filter_Changed();
    void Page_Shown(QWidget* page);
    void Print_Receipt_Click();
    void Link_To_Acc();
    // "Cancel Receipt" on the list and "Storno" on the lines: the cancel page for the current receipt,
    // whole or for the chosen lines.
    void Cancel_Receipt_Click();
    void Storno_Click();
    // Invoices Connected
    void Show_Connected();
    void Load_Unconnected();
    void Update_Click();
    void UnConnect_Click();
    void Connect_Click();
    void Accept_Click();
    void View_Connected();
    void View_Unconnected();

    // The receipt under the list's cursor: false when the list has no rows.
    bool Current(ReceiptKey& key) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildRangeTab();
    void buildListTabs();
    void buildConnectedTab();
    void wireControls();
    void buildAllocWalkinPanel();
    void buildUnconnectedPanel();
    int subTableView(const GridPage&) const override { return Receipts_Tbl; }
    void applyPresets();
    void reopenList();
    void settled(double uncovered);
    QString m_condition, m_description;
    bool m_listStale = false;
    bool m_shown = false;
    ReceiptRow m_receipt;
    int m_allocWalkin = 0, m_allocAccount = 0;
    QueryTableModel* m_connectedModel = nullptr;
    QueryTableModel* m_unconnectedModel = nullptr;
};

// The invoices view on one invoice: "View" from 730 days before the receipt date to 730 days after it
// (less a second), "View " on the invoice's own date.
DocumentRange Connected_Invoice_Range(const InvoiceKey& invoice, DateTime receiptDate);
DocumentRange Open_Invoice_Range(const InvoiceKey& invoice, DateTime invoiceDate);

#pragma once
// The accounting transactions view: the transactions of a company in a number range, each one's
// details, general-ledger lines and linked invoices, receipts, deposits and supplier invoices; it
// builds the lines, exports a transaction through the configured batch operation, links and unlinks
// documents and records the accounting side's reference. Its grids come from the table-view
// definitions the ini file names (section Accounting); without the three linked definitions the view
// closes itself as soon as it opens.

#include "billing/accounting/acc_trn_view.h"
#include "billing/forms/widgets/view_pages_form.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QVariantList>
#include <QWidget>
#include <memory>

inline const QString kAccTrnViewForm = QStringLiteral("TFrm_Acc_Trn_View");

class TFrm_Acc_Trn_View : public StartedForm<QWidget>, private ViewPages {
    Q_OBJECT
public:
    explicit TFrm_Acc_Trn_View(QWidget* parent = nullptr);
    ~TFrm_Acc_Trn_View() override;

    using GridPage = ViewGridPage;

    AccTrnViewSettings Settings;
    QTabWidget* PageControl1;
    QWidget* Ts_Range;
    TSlctAdo* Slct_Company;
    QLabel* Lbl_Company;
    QLineEdit* Edt_From_Trn;
    QLineEdit* Edt_To_Trn;
    TSlctAdo* Slct_View_Type;
    QLabel* Lbl_View_Type;
    QPushButton* Btn_Apply_Range;
    QPushButton* Btn_Clear_Range;
    QPushButton* Btn_Exit;
    GridPage List, Lines, Invoices, Receipts, Deposits;
    QPushButton* Btn_Build_Lines;
    QPushButton* Btn_Export;
    QPushButton* Btn_Reference;
    QWidget* Pn_Reference;
    QLineEdit* Edt_Ref_No;
    QDateEdit* Dtp_Ref_Date;
    QPushButton* Btn_Ref_Apply;
    QPushButton* Btn_Ref_Revert;
    QPushButton* Btn_Ref_Clear;
    QWidget* Ts_Details;
    QWidget* Pn_Details = nullptr;
    QWidget* Ts_Line_Details;
    QWidget* Pn_Line_Details = nullptr;
    QWidget* Ts_Supplier;
    QTableView* Dbg_Supplier;
    std::unique_ptr<TQZRZQQuery> Qry_Supplier;
    // The invoices of the transaction under the cursor, as the debug display shows them.
    std::unique_ptr<TQZRZQQuery> Qry_Linked_Invoices;
    QCheckBox* Chk_Internal_Invoice;
    QCheckBox* Chk_Internal_Supplier;
    QTimer* Timer1;

    void Apply_Range();
    void Clear_Range();
    void List_Scrolled();
    void Page_Shown(QWidget* page);
    void Build_Lines();
    void Export();
    void Reference();
    void Reference_Apply();
    void Reference_Revert();
    void Reference_Clear();
    // The link and unlink buttons of a linked page (0 invoices, 1 receipts, 2 deposits, 3 supplier
    // invoices).
    void Link_Document_Of(int kind);
    void Unlink_Document_Of(int kind);

    // The transaction under the list's cursor: false when the list has no rows.
    bool Current(int& company, int& trnNo) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildRangeTab();
    void buildListTabs();
    void buildLinkedTabs();
    void wireControls();
    // The invoices page runs its sub-tables for the linked invoices' definition.
    int subTableView(const GridPage& p) const override {
        return &p == &Invoices ? Settings.linkedInvoices : p.table;
    }
    void setListButtons(bool enabled);
    GridPage* pageOfKind(int kind);
    QueryTableModel* m_supplierModel = nullptr;
    QString m_companyName;
};

#pragma once
// The details of a manual invoice: the lines from the chosen dockets and those typed by hand, their
// taxes and the invoice's totals, discount, agent, due date and remark. The opener hands its fields as
// presets (the header, or the walk-in order close) and the form loads everything itself before it
// shows; a tax definition that cannot be loaded keeps it from showing. The edits are those of
// InvoiceDetails: the form wires the boxes to it and shows what it answers.

#include "billing/invoices/invoice_build.h"
#include "billing/invoices/invoice_lines.h"
#include "billing/invoices/invoice_preparation.h"
#include "core/forms/shared_forms.h"
#include "core/forms/start_form.h"
#include "core/money/tax_object.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

// The receipts view's range of a walk-in's regular receipts up to now, by its walk-in branch.
DocumentRange Walkin_Receipts_Range(int walkinBranch, int walkinCustomer, DateTime now);

inline const QString kInvoiceDetailsForm = QStringLiteral("TInvoice_lines_F");

class TInvoice_lines_F : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TInvoice_lines_F(QWidget* parent = nullptr);

    // Loads the branch, customer, site, contract and taxes and fills the grid; false, after saying
    // "Wrong Tax Definition", when the taxes cannot be loaded. Runs once, before the form first shows.
    bool prepare_form();
    int exec() override;
    void setVisible(bool visible) override;
    void done(int result) override;

    // The grid's rows from the item lines; the totals from the lines.
    void Build_Grid();
    void Recalc_Totals();

    // "Build Invoice": writes the invoice in one transaction, then hands it to the approval and
    // prints it, and closes. A docket billed meanwhile keeps the form as it was.
    void Build_Invoice();
    // After a walk-in's invoice: the walk-in's receipts not yet allocated in the receipts view first,
    // then receipt entry for what it still owes; neither when nothing is open.
    void Enter_To_Receipt_Lines();
    // Marks the dockets of ship_record as billed by the invoice under Invoice_Branch; their amount.
    double Upd_Ship_Dock(int invoiceNo, int invoiceType);
    // The numbering branch of the invoice built.
    int Invoice_Branch = 0;

    QComboBox* rdg_inv_type;
    QLabel* Lbl_Account_Name;
    QLabel* Lbl_Branch_Name;
    QLabel* Lbl_Site;
    QLineEdit* Edt_Invoice_Date;
    QTableWidget* SGrd_In;
    QLineEdit* Edt_Item;
    QLineEdit* Edt_Item_Desc;
    QLineEdit* Edt_Price;
    QLineEdit* Edt_Disc_Percent;
    QLineEdit* Edt_Disc_Amount;
    QLineEdit* Edt_Quantity;
    QLineEdit* Edt_Line_Total;
    TSlctAdo* Edt_Line_Branch;
    QLabel* Lbl_Line_Branch;
    QLineEdit* Edt_Line_Remark;
    QPushButton* sbtn_new;
    QPushButton* sbtn_add;
    QPushButton* sbtn_delete;
    QGroupBox* Grp_Taxes;
    std::array<QLabel*, 4> Lbl_Tax{};
    QLabel* Lbl_Items_Total;
    QLabel* Lbl_Tax_Total;
    QLineEdit* Edt_Discount;
    QLineEdit* Edt_Discount_Percent;
    QLineEdit* Edt_Total;
    TSlctAdo* slct_agent;
    QLabel* Lbl_Agent;
    QDateEdit* Dtp_Due_Date;
    QLineEdit* Edt_Remark;
    QPushButton* bbtn_build;
    QPushButton* Bbtn_Cancel;
    QPushButton* bt_Close;

    // The state the build of the invoice reads.
    PreparedInvoice prepared;
    ttax_object Tax_Definition;
    std::unique_ptr<InvoiceDetails> details;

    void newLine();
    // The line editor's boxes on leaving: a discount percent gives the amount, an amount the percent,
    // a typed line total the unit discount, and the remark adds the line.
    void linePercentLeft();
    void lineAmountLeft();
    void lineTotalLeft();
    void lineRemarkLeft();
    void addLine();
    void deleteLine();
    void showLine(int row);
    void itemLeft();
    // A double click on an editable item box: the item picker's choice, then as if the box was left.
    void pickItem();
    // Leaving the line branch box empty or "0" puts the invoice's branch back.
    void branchLeft();

protected:
    // The grid's columns follow its visible width, known only once its viewport is laid out.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildLineEditor();
    void buildTaxesBox();
    void wireControls();
    void setColumnWidths();
    InvoiceSetup setupFromPresets() const;
    InvoiceBuildInput buildInput() const;
    const Trecordlist& shipRecord() const;
    void showGrid();
    void showTotals(const InvoiceTotals& t);
    int currentRow() const; // the selected grid row, 1-based; 0 none
    bool m_prepared = false;
    bool m_prepareResult = false;
    bool m_newMode = false;
    bool m_autoNew = false;  // a line added from the remark box starts a new one
    double m_shownTotal = 0; // the grand total as last shown, unformatted
};

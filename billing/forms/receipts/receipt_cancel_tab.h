#pragma once
// The "Cancel/Storno Receipt" page of the receipts view: the void of a whole receipt or of chosen
// lines by a voiding receipt, and the storno of chosen payment lines by a debit invoice. The view
// places the page, starts it for a receipt (whole) or for the lines chosen in its lines grid, and goes
// back to its receipts list when the page signals Finished. The writes live in
// billing/receipts/receipt_void.h.

#include "billing/rows/receipt_rows.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class TReceipt_Cancel_Page : public QWidget {
    Q_OBJECT
public:
    explicit TReceipt_Cancel_Page(QWidget* parent = nullptr);

    // "Cancel Receipt" on the receipts list: false with "The receipt is already canceled" for a voided
    // receipt; otherwise the page in whole-receipt mode.
    bool Start_Whole(const ReceiptKey& receipt);
    // "Storno" on the lines: the checks of the chosen lines, then the page in line mode.
    bool Start_Lines(const ReceiptKey& receipt, const QList<int>& lines);
    // The page shown, by its tab or by the two above: the receipt under the list's cursor, the cancel
    // type and the dates started afresh. The lines chosen for this receipt keep their mode; any other
    // receipt is shown whole (its void and storno checks run at the click).
    void Show_Receipt(const ReceiptKey& receipt);

    void Cancel_Rct_Click();
    void Do_Exec_Storno_Click();

    QLineEdit* Edt_Branch;
    QLineEdit* Edt_Rct_No;
    QLineEdit* Edt_Amount;
    QLineEdit* Edt_Remark;
    TSlctAdo* Select_Canceling_Type;
    QLabel* Lbl_Canceling_Type;
    QDateEdit* Dtp_due_date;
    QCheckBox* Cbx_Due_date;
    QDateEdit* Dtp_Rct_Date;
    QPushButton* bbtn_Cancel_Rct;
    QPushButton* Btn_Do_Exec_Storno;

    bool LineMode = false;

signals:
    // The view returns to its receipts list (reopening it when something was written).
    void Finished(bool written);

private:
    void startPage();
    int station() const;
    ReceiptKey m_receipt;
    QList<int> m_lines;
};

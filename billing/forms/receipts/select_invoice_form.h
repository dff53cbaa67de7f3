#pragma once
// The choice of the open invoices a receipt pays, into the opener's list (Invoice_Selected, a
// Trecordlist*): a click or "Select" toggles the invoice under the cursor, "Amount To Pay Now" changes
// what a chosen one is paid, "Select All" fills the list in due-date order up to the receipt's limit.
// Return in the amount takes it and stays in the dialog. "Continue" keeps the list; "Cancel" and
// closing by the window empty it. Total_Selected holds the list's total when the dialog closes.

#include "billing/receipts/open_invoices.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Trecordlist;

class TFRM_SELECT_INVOICE : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Walkin_BRANCH MEMBER Walkin_BRANCH)
    Q_PROPERTY(int Account_No MEMBER Account_No)
    Q_PROPERTY(int Invoice_TYPE MEMBER Invoice_TYPE)
    Q_PROPERTY(double Total_Selected MEMBER Total_Selected)
    Q_PROPERTY(double Receipt_Total MEMBER Receipt_Total)
public:
    explicit TFRM_SELECT_INVOICE(QWidget* parent = nullptr);

    int Walkin_BRANCH = 0;
    int Account_No = 0;
    int Invoice_TYPE = 0;
    double Total_Selected = 0;
    double Receipt_Total = 0;

    QTableWidget* Dbg_Invoices;
    QLabel* Lbl_Total_Selected;
    QLabel* Lbl_Receipt_Caption;
    QLabel* Lbl_Receipt_Total;
    QLineEdit* Edt_Inv_To_Pay;
    QPushButton* Btn_Select;
    QPushButton* Btn_Select_All;
    QPushButton* Btn_Continue;
    QPushButton* Btn_Cancel;

    void setVisible(bool visible) override;
    void done(int result) override;
    // Reads the invoices again and shows them with the list's choice, on the invoice given if listed.
    void Refresh(const InvoiceKey& on = {});
    void Select();
    void Select_All();
    void Pay_Now_Changed();
    // Return in "Amount To Pay Now": a chosen invoice takes the amount, one not chosen is chosen with it.
    void Pay_Now_Return();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Trecordlist* list() const;
    const OpenInvoice* currentInvoice() const;
    void showPayNow();
    void fitColumns();

    QList<OpenInvoice> m_invoices;
    bool m_opened = false;
};

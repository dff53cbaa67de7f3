#pragma once
// "Update Invoice Detailes": an invoice's collection mode (manual, or automatic by the account's payment
// mode) and its due date. The invoices view opens it modally with the invoice's key, account, status and
// due date, and reopens its list when `changed` comes back set.

#include "core/forms/start_form.h"
#include "core/types/datetime.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

inline const QString kUpdateInvoiceForm = QStringLiteral("TFrm_Update_Invoice");

class TFrm_Update_Invoice : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Invoice_Type MEMBER Invoice_Type)
    Q_PROPERTY(int Branch_No MEMBER Branch_No)
    Q_PROPERTY(int Invoice_No MEMBER Invoice_No)
    Q_PROPERTY(int account MEMBER account)
    Q_PROPERTY(int Invoice_Status MEMBER Invoice_Status)
    Q_PROPERTY(double Due_Date MEMBER Due_Date)
    Q_PROPERTY(bool changed MEMBER changed)
public:
    explicit TFrm_Update_Invoice(QWidget* parent = nullptr);

    int Invoice_Type = 0, Branch_No = 0, Invoice_No = 0, account = 0;
    int Invoice_Status = 0;
    double Due_Date = 0;
    int payment = 0;
    bool changed = false;

    QLineEdit* Select_Branch;
    QLineEdit* Edt_Invoice_No;
    QLineEdit* Edt_Status;
    QDateEdit* Dtp_Due_Date;
    QLineEdit* Edt_New_Status;
    QDateEdit* Dtp_New_Due_Date;
    QPushButton* Btn_Manual;
    QPushButton* Btn_Auto;
    QPushButton* Btn_Apply;
    QPushButton* Btn_Exit;

    void Apply();

protected:
    void showEvent(QShowEvent* e) override;
};

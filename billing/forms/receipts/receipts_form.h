#pragma once
// The receipt header: the kind of customer, the customer, the currency and the date of a new receipt,
// the open invoices it may pay, and "Continue" to the payment lines, which create it. The header
// writes nothing and stays open for the next receipt.

#include "core/forms/start_form.h"
#include "core/types/record_list.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class TFrm_Receipts : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Receipts(QWidget* parent = nullptr);

    QLineEdit* Select_Branch;
    QRadioButton* Rad_Regular;
    QRadioButton* Rad_Walkin;
    QGroupBox* Grp_Walkin;
    QLineEdit* Select_Walkin_Branch;
    QDateEdit* Dtp_Today;
    QLineEdit* Edt_Account_No;
    QLineEdit* Edt_Account_NAME;
    QPushButton* Sbtn_search;
    QLineEdit* edt_curr_code;
    QLineEdit* Edt_Total_Amount;
    QPushButton* Btn_Continue;
    QPushButton* Btn_Select_Invoices;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Exit;

    // The invoices chosen before "Continue"; the payment lines empty it when they close.
    Trecordlist Selected_Invoices;

    void Start(bool onShow);
    void Customer_Type_Changed();
    void Walkin_Branch_Changed();
    void Account_Left();
    void Search();
    void Select_Unpaid_Invoices();
    void Continue();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void wireControls();
    bool walkin() const;
    int station() const;
    void takeAccount(int account);
    bool m_starting = false;
};

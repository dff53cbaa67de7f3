#pragma once
// "Installment": a customer's open invoices turned into a plan of dated payments charged to a paying
// customer, and the choice of those invoices ("Select Invoices "). The plan's rules and the documents
// the run writes live in billing/collection/installments.h.

#include "billing/collection/installments.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QWidget>

inline const QString kInstallmentForm = QStringLiteral("TFrm_Installment");

Q_DECLARE_METATYPE(InstallmentSelection*)

class TFrm_Select_Invoices : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Account MEMBER Account)
public:
    explicit TFrm_Select_Invoices(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    int Account = 0;
    InstallmentSelection Selection;

    QTableWidget* Dbg_Invoices;
    QTableWidget* Lv_Selected_Invoices;
    QLineEdit* Edt_Total_Amount;
    QPushButton* Btn_Add;
    QPushButton* Btn_Remove;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    // "->": the grid's current invoice with its open amount, once.
    void Add_Current();
    void Remove_Current();
    void Clear_List();

private:
    void showList();
    QList<InvoiceRow> m_invoices;
    bool m_opened = false;
};

class TFrm_Installment : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFrm_Installment(QWidget* parent = nullptr);

    void Clear_Detailes();
    void Start_Stg();
    void Credit_Exit();
    void Debit_Exit();
    // The account picker for the credit (true) or debit account.
    void Search_Account(bool credit);
    void Select_Invoices();
    void Apply();
    void Payment_Clicked(int row);
    void Update_Payment();
    void Ok();

    QLineEdit* Edt_Account_No;
    QLineEdit* Edt_Account_Name;
    QPushButton* Btn_Search_Credit;
    QLineEdit* Edt_Account_No_Debit;
    QLineEdit* Edt_Account_Name_Debit;
    QPushButton* Btn_Search_Debit;
    QLineEdit* Edt_Ammount_Total;
    QDateTimeEdit* Dtp_Date;
    TSlctAdo* Select_charge_Method;
    QLineEdit* Edt_No_Of_Payments;
    QDateTimeEdit* Dtp_First_Charge;
    QPushButton* Btn_Select_Invoices;
    QPushButton* Btn_Apply;
    QTableWidget* Stg_Payments;
    QWidget* Pn_Arrange_Payments;
    QLineEdit* Edt_Ammount;
    QDateTimeEdit* Dtp_Payment_Date;
    QPushButton* Btn_Update;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Exit;

    QList<TInv_Object> Lst_Selected_Invoices;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireControls();
    void planChanged();
    void showAccountName(QLineEdit* code, QLineEdit* name);
    QList<InstallmentPayment> payments() const;
};

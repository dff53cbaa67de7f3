#pragma once
// "DEPOSITS": the received payment lines waiting at the station's branch, by payment type and due
// (cashable now or delayed), picked into a bank deposit through "Select Receipt Line", and saved with
// the receiving bank account. The decisions and writes live in billing/cash/deposits.h.

#include "billing/cash/deposits.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QWidget>

// The picking dialog: one row per line of the clicked cell, the mark "X" in the last column.
class TFRM_SELECT_RECEIPT_LINE : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_SELECT_RECEIPT_LINE(QWidget* parent = nullptr);

    void Load(const QList<WaitingLine>& lines);
    // The marks, one per line.
    QList<bool> Marks() const;
    void Toggle_Current();
    void Clear_Marks();
    void Select_All();

    QTableWidget* Sgrd_Select_Receipt;
    QPushButton* Btn_Select;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Select_All;
    QPushButton* Btn_Close;
};

class TFRM_DEPOSITS : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TFRM_DEPOSITS(QWidget* parent = nullptr);

    // Reset: the header, both grids and the waiting lines read again.
    void In_Show();
    // A click on the totals grid: columns 4 and 5 open the picking of that cell.
    void Totals_Clicked(int row, int column);
    // A click on a deposit row shows it in the panel.
    void Deposit_Clicked(int row);
    void Pay_Type_Exit();
    void Amount_Exit();
    void btn_okClick();
    void btn_cancelClick();

    QLineEdit* Edt_BRANCH;
    QLineEdit* Edt_Employee_No;
    QDateTimeEdit* Dtp_Date;
    TSlctAdo* Edt_Deposit_Bank;
    QTabWidget* Pc_Deposit;
    QTableWidget* Sgrd_Totals;
    QTableWidget* Sgrd_Deposits;
    TSlctAdo* Edt_Pay_TYPE;
    TSlctAdo* Edt_Sec_Pay_TYPE;
    QLabel* Lbl_Sec_Pay_TYPE;
    QLabel* Lbl_Main_Number;
    QLabel* Lbl_Sec_Number;
    QLineEdit* Edt_Main_Number;
    QLineEdit* Edt_Sec_Number;
    QLineEdit* Edt_Total;
    TSlctAdo* Edt_Currency;
    QDateTimeEdit* Dtp_Due_Date;
    QLineEdit* Edt_Total_Sum;
    QPushButton* btn_ok;
    QPushButton* btn_cancel;
    QPushButton* Btn_Exit;

    // The waiting lines behind the totals grid's rows, and the picked lines behind the deposits grid.
    QList<WaitingType> Totals;
    QList<DepositLine> Picked;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildDepositTab();
    void wireControls();
    void fillTotalsRow(int row);
    void appendDepositRow(const DepositLine& line);
    void applyTypeLabels(int paymentType);
    int m_branch = 0;
    double m_total = 0;
};

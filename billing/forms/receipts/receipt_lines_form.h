#pragma once
// The payment lines of one receipt and its creation. The opener sets the receipt's customer, branch,
// currency, cash-closing branch and date, and hands its invoice list (Invoice_List, a Trecordlist*),
// which the form may add to and empties when it closes. "Ok" creates at most one receipt; a failure
// before the receipt was committed leaves nothing written and "Ok" open for another try.

#include "billing/receipts/receipt_entry.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Trecordlist;

class TFRM_RECEIPTS_LINES : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int BRANCH_NO MEMBER BRANCH_NO)
    Q_PROPERTY(int Account_No MEMBER Account_No)
    Q_PROPERTY(QString Account_NAME MEMBER Account_NAME)
    Q_PROPERTY(QString Is_Walkin MEMBER Is_Walkin)
    Q_PROPERTY(int Walkin_BRANCH MEMBER Walkin_BRANCH)
    Q_PROPERTY(QString Walkin_Name MEMBER Walkin_Name)
    Q_PROPERTY(int Curr_No MEMBER Curr_No)
    Q_PROPERTY(int Cash_Close_Branch MEMBER Cash_Close_Branch)
    Q_PROPERTY(QString Remark MEMBER Remark)
    Q_PROPERTY(int Receipt_No MEMBER Receipt_No)
public:
    explicit TFRM_RECEIPTS_LINES(QWidget* parent = nullptr);

    int BRANCH_NO = 0;
    int Account_No = 0;
    QString Account_NAME;
    QString Is_Walkin = QStringLiteral("F");
    int Walkin_BRANCH = 0;
    QString Walkin_Name;
    int Curr_No = 0;
    int Cash_Close_Branch = 0;
    QString Remark;
    int Receipt_No = 0; // the receipt created, 0 until "Ok" commits one

    QLabel* Lbl_Branch;
    QLabel* Lbl_Account;
    QLabel* Lbl_Walkin;
    QLabel* Lbl_Date;
    QLabel* Lbl_Currency;
    QLabel* Lbl_Total;
    QLabel* Lbl_Remain;
    QLabel* Lbl_Credit;
    QTableWidget* Sgrd_Receipts;
    QLineEdit* Sel_Pay_TYPE;
    QLabel* Lbl_Pay_Desc;
    QLineEdit* Sel_Sec_Pay_TYPE;
    QLineEdit* Edt_sec_part;
    QLineEdit* Edt_Main_Number;
    QLineEdit* Edt_Secondary_Number;
    QLineEdit* Edt_Curr_No;
    QLineEdit* Edt_Amount;
    QDateEdit* Dtp_Due_Date;
    QLabel* Lbl_Main;
    QLabel* Lbl_Sec;
    QLabel* Lbl_Sub;
    QPushButton* Btn_New;
    QPushButton* Btn_Next;
    QPushButton* Btn_Add;
    QPushButton* Btn_Delete;
    QLineEdit* Edt_remark;
    QLineEdit* slct_agent;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Select_Invoices;

    void setVisible(bool visible) override;
    void done(int result) override;

    void New();
    void Next();
    void Add();
    void Delete();
    void Row_Clicked(int row);
    void Pay_Type_Changed();
    void Amount_Left();
    void Due_Date_Left();
    bool Sec_Part_Left();
    void Select_Invoices();
    void Ok();

    const ReceiptLinesEditor& lines() const { return m_lines; }

private:
    void buildLineBoxes();
    void wireControls();
    Trecordlist* invoiceList() const;
    ReceiptLineEntry entered() const;
    void showEntry(const ReceiptLineEntry& e);
    void showGrid();
    void showTotals();
    void setPayTypeOpen(bool open);

    ReceiptLinesEditor m_lines;
    PaymentType m_type;
    double m_selected = 0;
    bool m_opened = false;
};

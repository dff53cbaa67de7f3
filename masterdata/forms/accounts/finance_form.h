#pragma once
// The statement of one account: its documents from the opening-balance date on with the running
// balance before and after each, the account's balances, and what is not yet connected. Built once,
// on the first activation with an account; opened without one it stays empty. View opens the invoice
// or receipt behind a line; Recalc recomputes the shown documents' links and the account's balances.

#include "core/forms/start_form.h"
#include "masterdata/balances/finance.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFm_Finance : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Account_No MEMBER Account_No)
    Q_PROPERTY(QString Account_Name MEMBER Account_Name)
    Q_PROPERTY(bool Internal_external MEMBER Internal_external)
    Q_PROPERTY(double Start_Date MEMBER Start_Date)
    Q_PROPERTY(double Open_Balance MEMBER Open_Balance)
public:
    explicit TFm_Finance(QWidget* parent = nullptr);
    ~TFm_Finance() override;

    int Account_No = 0;
    QString Account_Name;
    bool Internal_external = false;
    double Start_Date = 0; // day number
    double Open_Balance = 0;

    int Tran_Tbl_No = 0;
    bool First_Time_Done = false;
    TQZRZQQuery* Qry_Tran;

    QLineEdit* Edt_Account_No;
    QLineEdit* Edt_Account_Name;
    QLineEdit* EDT_Opening_Balance;
    QLineEdit* Edt_Total_Balance;
    QLineEdit* Edt_Due_Balance;
    QTableView* DBG_Tran;
    QWidget* pnl_grid;
    QWidget* pnl_bottom;
    QLineEdit* Edt_Open_Debit;
    QLineEdit* Edt_Open_Credit;
    QListWidget* lbx_trn_list;
    Txqprint* xqprint1;
    QPushButton* Dummy_qbf;
    TXQQBF* XQQBF1;
    QPushButton* View;
    QPushButton* Btn_Reclac;
    QPushButton* btn_exit;
    QStatusBar* StatusBar1;

    void Build_Statement();
    void ViewLine();
    void Recalc();
    void Qbf();

    const FinanceStatement& statement() const { return m_statement; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void activated();
    FinanceLine currentLine();
    FinanceBalances m_balances;
    FinanceStatement m_statement;
    QueryTableModel* Dts_Tran;
};

#pragma once
// "Deposit View": deposits by a range of branches, numbers, dates and status, their details and lines
// through the user tables of the view (general/Deposit_view_TBL, general/DepositsLines_view_TBL), and
// the print of a deposit, its cancel, the storno of one of its lines and the link of deposits to an
// accounting transaction. The writes live in billing/cash/deposit_view.h.

#include "billing/cash/deposit_view.h"
#include "billing/forms/widgets/view_pages_form.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>
#include <memory>

class TDeposit_View : public StartedForm<QWidget>, private ViewPages {
    Q_OBJECT
public:
    explicit TDeposit_View(QWidget* parent = nullptr);
    ~TDeposit_View() override;

    // "Clear": numbers and branches emptied, the dates the current month.
    void Clear_Range();
    void BitBtn2Click();
    void Show_Lines();
    void Print_Deposit();
    void Cancel_Deposit();
    void Storno();
    void Link_To_Acc();

    QTabWidget* PageControl1;
    QWidget* Ts_Range;
    QWidget* Ts_Deposit;
    QWidget* Ts_Deposit_Details;
    QWidget* Ts_Deposit_Lines;
    QWidget* Ts_Deposit_Lines_Details;
    TSlctAdo* Edt_From_Branch;
    TSlctAdo* Edt_To_Branch;
    QLineEdit* Edt_From_No;
    QLineEdit* Edt_To_No;
    QDateEdit* Dtp_From;
    QDateEdit* Dtp_To;
    QComboBox* Rg_Status;
    TSlctAdo* Slct_View_Type;
    QPushButton* BitBtn2;
    QPushButton* Btn_Clear;
    QTableView* DBG_Deposit;
    QTableView* DBG_Dep_Line;
    QPushButton* Btn_Print_Deposit;
    QPushButton* Btn_Cancel_Deposit;
    QPushButton* Btn_Link_To_Acc;
    QPushButton* Btn_Storno;
    QPushButton* Btn_Exit;
    TXQQBF* XQQBF_Deposit;
    TXQQBF* XQQBF_Deposit_Lines;
    Txqprint* xqprint_Deposit;
    Txqprint* xqprint_Deposit_Lines;

    std::unique_ptr<TQZRZQQuery> Qry_Deposit;
    std::unique_ptr<TQZRZQQuery> Qry_Dep_Line;

    int Deposit_view_TBL = 0;
    int Deposit_view_TBL_To = 0;
    int DepositsLines_view_TBL = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildRangeTab();
    void buildDepositTabs();
    void buildLinesTabs();
    void wireControls();
    bool hasDeposit() const;
    DepositKey currentDeposit() const;
    void reopenDeposits();
    void setDetailTabs(bool visible);
    QWidget* m_depositButtons = nullptr;
    QWidget* m_depositPanel = nullptr;
    QWidget* m_linesPanel = nullptr;
    QueryTableModel* m_depositModel = nullptr;
    QueryTableModel* m_linesModel = nullptr;
    QString m_condition;
    QString m_description;
    bool m_shown = false;
};

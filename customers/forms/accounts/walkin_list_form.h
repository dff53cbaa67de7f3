#pragma once
// The walk-in customers' list: browses the customers of a branch, searches names over all branches,
// creates and updates customers through the record dialog and opens a customer's sites. An opener
// that selects presets CUSTOMER_NO (and CUSTOMER_NAME): OK then hands back the current row's number
// and name, 0 and an empty name on an empty list. Without that preset the dialog only browses.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TWalkin_I_S_F : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int BRANCH_NO MEMBER BRANCH_NO)
public:
    explicit TWalkin_I_S_F(QWidget* parent = nullptr);
    ~TWalkin_I_S_F() override;

    int BRANCH_NO = 0;
    int Walkin_Cust_tbl = 0;
    TQZRZQQuery* Qry_Walkin;

    TSlctAdo* Select_Branch;
    QLabel* Lb_Select_Branch;
    QTableView* Dbg_Walkin;
    QWidget* pnl_grid;
    QWidget* pnl_bottom;
    QLineEdit* Edt_Cus_Name;
    QCheckBox* Cbx_case;
    Txqprint* xqprint1;
    TXQQBF* XQQBF1;
    QPushButton* bbtn_ok;
    QPushButton* bbtn_new;
    QPushButton* bbtn_update;
    QPushButton* btn_sites;
    QPushButton* bbtn_exit;
    QStatusBar* StatusBar1;

    // Whether the opener selects (preset CUSTOMER_NO).
    bool selecting() const;
    void Search();
    void Ok();
    void CreateNew();
    void Update();
    void Sites();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Opens the record dialog and, when it saved, lists again on the customer.
    void edit(int branch, int number);
    void reopen(const QString& condition);
    QueryTableModel* Dts_Walkin;
    bool m_shown = false;
};

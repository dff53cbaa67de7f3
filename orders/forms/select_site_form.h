#pragma once
// The job-site picker of the customer order: finds a regular customer's site by parts of the
// customer's and the site's names and hands the chosen account and site back through its fields.
// Only Ok (or a click on a found row) writes them; before any search nothing is written.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFRM_SELECT_SITE : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Locate_Account MEMBER Locate_Account)
    Q_PROPERTY(int Locate_Site_num MEMBER Locate_Site_num)
public:
    explicit TFRM_SELECT_SITE(QWidget* parent = nullptr);
    ~TFRM_SELECT_SITE() override;

    int Locate_Account = 0;
    int Locate_Site_num = 0;
    int Select_Accounts_tbl = 0; // the result grid's view definition, 0 none

    TQZRZQQuery* Qry_Select;
    QLineEdit* edt_cust_name;
    QCheckBox* cbx_cust_case;
    QCheckBox* cbx_cust_middle;
    QLineEdit* edt_site_name;
    QCheckBox* cbx_site_case;
    QCheckBox* cbx_site_middle;
    QPushButton* Btn_search;
    TXQQBF* OMQBF1;
    QWidget* pnl_grid;
    QTableView* grd_main_select_account;
    QWidget* pnl_btm_det;
    QPushButton* bbtn_ok;
    QPushButton* bbtn_cancel;
    QPushButton* BitBtn1;
    QStatusBar* StatusBar1;

    void Btn_searchClick();
    void bbtn_okClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QueryTableModel* Dts_Select = nullptr;
    bool m_shown = false;
};

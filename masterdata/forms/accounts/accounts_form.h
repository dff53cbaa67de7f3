#pragma once
// The accounts list: opens empty, finds accounts by code or name (Tab leaves the search box), shows
// which operations the current account allows, and from it creates, deletes and recalculates
// accounts and opens their details, sort groups, extra data, plant relations, sites, contacts and
// statement by class name. The grid and its bottom panel are built from the list's user table.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFRM_ACCOUNTS : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFRM_ACCOUNTS(QWidget* parent = nullptr);
    ~TFRM_ACCOUNTS() override;

    int Sup_Cus_View_Tbl = 0;
    double Total_Balance = 0;
    TQZRZQQuery* QRY_CUS_SUP_VIEW;

    QLineEdit* edt_NAME;
    QCheckBox* Cbx_case;
    QCheckBox* Cbx_cust;
    QCheckBox* Cbx_supp;
    QWidget* pnl_grid;
    QTableView* dbgrd_cust_sup_view;
    QWidget* Pn_Bottom_Panel;
    QGroupBox* grp_customer;
    QPushButton* sbtn_update_cus;
    QPushButton* btn_cus_sort;
    QPushButton* btn_customer_data;
    QPushButton* btn_plants;
    QGroupBox* grp_supplier;
    QPushButton* btn_sup_sort;
    QPushButton* sbtn_update_sup;
    QPushButton* btn_supplier_data;
    QComboBox* cmbx_supp_types;
    QPushButton* btn_supp_def;
    QGroupBox* grp_crm;
    QPushButton* Bt_Contacts;
    QPushButton* Bt_Contact_Persons;
    Txqprint* XQPRINT_SUP_CUS;
    TXQQBF* XQQBF_SUP_CUS;
    QPushButton* btn_statement;
    QPushButton* sbtn_new_account;
    QPushButton* sbtn_rec_account;
    QPushButton* btn_site;
    QPushButton* btn_exit;
    QPushButton* Btn_ReCalc;
    QStatusBar* StatusBar1;

    void Search();
    void Query_By_Form();
    void New_Account();
    void Delete_Account();
    void ReCalc();
    // Recomputes which groups and buttons the current row allows.
    void Row_States();
    void Update_Account(bool customer);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasRow() const;
    int code() const;
    QString rowText(const char* field) const;
    void rowChanged();
    void reopen();
    void plantRelation(const QString& typeDesc, int group, int typeNumber);
    void bindBottomPanel();
    void wire();
    void buildOperationGroups();
    QueryTableModel* m_model;
    bool m_shown = false;
};

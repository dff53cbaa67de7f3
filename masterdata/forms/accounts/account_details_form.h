#pragma once
// The details screens of one account, customer and supplier: the screen engine lays the fields out
// from the customer or supplier user table on a query of the account's row; the screens add who may
// save, the checks made before saving, the export mark of a save, and taking a new account back on
// Cancel. Their other buttons open the account's contracts, statement, extra data and sort groups
// (and for customers contacts, tax exemptions and docket tools) by class name.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <QPointer>

class AccountDetailsForm : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Supplier_Customer_Code MEMBER Supplier_Customer_Code)
    Q_PROPERTY(int Loc_Account MEMBER Loc_Account)
    Q_PROPERTY(bool Is_New MEMBER Is_New)
    Q_PROPERTY(QObject* QRY_CUS_SUP_VIEW READ listQuery WRITE setListQuery)
public:
    AccountDetailsForm(bool customer, QWidget* parent);
    ~AccountDetailsForm() override;

    int Supplier_Customer_Code = 0;
    int Loc_Account = 0;
    bool Is_New = false;
    // The opener's list, reopened on the account after a save.
    QPointer<TQZRZQQuery> QRY_CUS_SUP_VIEW;
    // The customer or supplier user table.
    int View_Tbl = 0;

    TQZRZQQuery* Qry_Cus_Sup_Mirror;
    QWidget* Panel6;
    QTabWidget* pc_accounts;
    QPushButton* Btn_Contract;
    QPushButton* Btt_Finance;
    QPushButton* Btt_DATA;
    QPushButton* Btt_Sort;
    QPushButton* OK;
    QPushButton* sbtn_cancel;
    QStatusBar* StatusBar1;

    void Ok();
    void Cancel();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    QPushButton* addButton(const char* name, const char* caption);
    QString accountName() const;
    virtual void prepareShow() {}
    double m_balance = 0;

private:
    QObject* listQuery() const;
    void setListQuery(QObject* query);
    void openRow();
    void reopenList();
    void releaseRow();
    bool m_customer;
    bool m_shown = false;
    bool m_left = false;
    QueryTableModel* dts_cus_sup_mirror;
};

class TFRM_CUSTOMER_ACCOUNT : public AccountDetailsForm {
    Q_OBJECT
    Q_PROPERTY(double TOTAL_BALANCE MEMBER m_balance)
public:
    explicit TFRM_CUSTOMER_ACCOUNT(QWidget* parent = nullptr);

    QPushButton* Bt_Contact_Persons;
    QPushButton* Bt_Contacts;
    QPushButton* btn_tax_exemption;
    QPushButton* btn_recalc_price;
    QPushButton* Btn_Open_Ship_Docks;
    Txqprint* XQPRINT_SUP_CUS;

protected:
    void prepareShow() override;

private:
    void openDocketsReport();
    TQZRZQQuery* m_report = nullptr;
};

class TFRM_SUPPLIER_ACCOUNT : public AccountDetailsForm {
    Q_OBJECT
    Q_PROPERTY(double Total_Balance MEMBER m_balance)
public:
    explicit TFRM_SUPPLIER_ACCOUNT(QWidget* parent = nullptr);
};

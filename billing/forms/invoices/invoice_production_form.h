#pragma once
// Invoice production: the first step of a manual invoice. The user chooses the invoice type, the
// customer (an account or a walk-in), the dates, contract, site and reference, picks the dockets
// ("Transactions") and hands everything to the details form ("Ok"). A change of customer or of
// customer type, and "Cancel", drop the dockets and the main account chosen, so "Ok" never hands on
// the dockets of another customer.

#include "billing/invoices/invoice_header.h"
#include "core/forms/start_form.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

inline const QString kInvoiceProductionForm = QStringLiteral("TInvoice_F");

class TInvoice_F : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit TInvoice_F(QWidget* parent = nullptr);

    void setVisible(bool visible) override;
    void Reset();
    void CancelClick();
    void CustomerTypeChanged();
    void CustomerLeft();
    void TransactionsClick();
    void OkClick();
    // The search button and a double click on the customer code: the account picker or the walk-in
    // customers form.
    void Search();
    void SiteLeft();

    QComboBox* rdg_inv_type;
    QLineEdit* Select_Branch;
    QRadioButton* Rad_Reg;
    QRadioButton* Rad_Wi;
    QGroupBox* Grp_Walkin;
    QLineEdit* Select_Walkin_Branch;
    QLineEdit* Edt_Cus_Code;
    QLineEdit* Edt_Cus_NAME;
    QPushButton* Sbtn_search;
    QDateTimeEdit* Dtp_ID;
    QDateTimeEdit* Dtp_Start;
    QDateTimeEdit* Dtp_End;
    QLineEdit* Select_Contract;
    QLabel* Lbl_Contract;
    QLineEdit* slct_site;
    QLabel* Lbl_Site;
    QLineEdit* Slct_Ref_type;
    QLabel* Lbl_Ref_Type;
    QLineEdit* Edt_Ref_Branch;
    QLineEdit* Edt_Ref_Num;
    QPushButton* Btn_Transactions;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Exit;

    TMyItemLines Item_List;
    Trecordlist ship_record;
    std::optional<MainAccount> mainAccount;
    bool must_enter_site = false;

protected:
    bool event(QEvent* e) override;

private:
    void buildDocumentBoxes();
    void wireControls();
    void setCustomerType(CustomerType type);
    void dropChoice();
    int branch() const;
    void showContract();
    bool m_resetting = false;
    bool m_leftForPopup = false; // deactivated while one of its drop-down lists opened
    int m_walkinAccount = 0;     // the collecting account of the walk-in branch, for the walk-in's sites
    int m_customerContract = 0;
};

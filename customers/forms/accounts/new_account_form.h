#pragma once
// The new-account dialog: proposes the next account code, takes the name and the kinds, and creates
// the account. On OK the code created is in New_Account_Pointer and whether it is a customer in
// Is_Customer_Pointer; any other result means nothing was written.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFRM_NEW_ACCOUNT : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int New_Account_Pointer MEMBER New_Account_Pointer)
    Q_PROPERTY(bool Is_Customer_Pointer MEMBER Is_Customer_Pointer)
    Q_PROPERTY(QString Default_security_fld_name MEMBER Default_security_fld_name)
    Q_PROPERTY(int Default_security_value MEMBER Default_security_value)
    Q_PROPERTY(qint64 New_Account MEMBER New_Account)
public:
    explicit TFRM_NEW_ACCOUNT(QWidget* parent = nullptr);

    int New_Account_Pointer = 0;
    bool Is_Customer_Pointer = false;
    // Handed in by the opener, which applies them itself after the details screen.
    QString Default_security_fld_name;
    int Default_security_value = 0;
    // The proposed code; -1 when there is no account counter.
    qint64 New_Account = -1;

    QLabel* lbl_title;
    QLineEdit* edt_account_num;
    QLineEdit* edt_account_NAME;
    QCheckBox* cb_CUSTOMER;
    QCheckBox* cb_SUPPLIER;
    QCheckBox* cb_INTERNAL_EXTERNAL;
    QPushButton* bbtn_ok;
    QPushButton* bbtn_cancel;
    QStatusBar* StatusBar1;

    void Ok();
    void Cancel();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The typed code when it is a whole number of an existing account: the user is told.
    bool refuseExistingCode();
    void clearInputs();
    bool m_shown = false;
};

#pragma once
// The record dialog of one walk-in customer, new (The_New_Walkin -1) or existing (its number): name,
// ID, address with the state's cities, card details with the expiry month and year, and the branch.
// OK saves and leaves the number saved in The_New_Walkin; a repeated name and ID is only reported.
// The card PIN is shown masked: an edit that does not retype it keeps the stored one.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TWalkin_Insert_F : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int The_Branch_No MEMBER The_Branch_No)
    Q_PROPERTY(int The_New_Walkin MEMBER The_New_Walkin)
public:
    explicit TWalkin_Insert_F(QWidget* parent = nullptr);

    int The_Branch_No = 0;
    int The_New_Walkin = -1;
    int local_year = 0;
    bool cust_name_changed = false;
    bool cust_id_changed = false;

    QLineEdit* Edt_n;
    QLineEdit* Edt_ip;
    TSlctAdo* Select_City;
    QLabel* Lb_Select_City;
    QLineEdit* Edt_NC;
    QComboBox* CBSLCT_STATE;
    QLineEdit* Edt_a;
    QLineEdit* edt_card_number;
    QLineEdit* edt_owner;
    QLineEdit* edt_pin;
    QComboBox* cmbx_month;
    QComboBox* cmbx_year;
    TSlctAdo* Select_Branch;
    QLabel* Lb_Select_Branch;
    QPushButton* btn_ok;
    QPushButton* btn_cancel;
    QPushButton* btn_exit;
    QStatusBar* StatusBar1;

    void Ok();
    void Cancel();
    void Exit();
    // Leaving the name or the ID box: both cleaned, and a repeated pair reported.
    void checkDuplicate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void layOutFields();
    void connectHandlers();
    void fill();
    int chosenState() const;
    bool m_shown = false;
    bool m_pinTyped = false;
    QString m_storedPin; // sealed
};

#pragma once
// The account picker: finds accounts of one kind by name and hands the chosen code (and, when the
// opener asks for it, the tax number) back through its fields. Typing searches on its own 300 ms
// after the first key of a burst; a name not found at the start of names is looked for anywhere.
// Only Ok writes the fields; Cancel and Exit leave them as the opener preset them. Enter in the name
// box searches on the whole name typed. An opener may offer one more way out: the button captioned by
// Other_Choice closes the dialog with Other_Chosen set and the account left as preset.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFRM_SELECT_ACCOUNT : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int Obj_TYPE MEMBER Obj_TYPE)
    Q_PROPERTY(int Locate_Account MEMBER Locate_Account)
    Q_PROPERTY(QString Other_Choice MEMBER Other_Choice)
    Q_PROPERTY(bool Other_Chosen MEMBER Other_Chosen)
public:
    explicit TFRM_SELECT_ACCOUNT(QWidget* parent = nullptr);
    ~TFRM_SELECT_ACCOUNT() override;

    // 0 any account, 1 customers, 2 suppliers.
    int Obj_TYPE = 0;
    // The chosen code. The tax number goes to the field Locate_Account_ID_PC only when the opener
    // preset it.
    int Locate_Account = 0;
    int Select_Accounts_tbl = 0;
    // The caption of the opener's other way out; empty: none is offered.
    QString Other_Choice;
    bool Other_Chosen = false;

    QLineEdit* edt_main_cust_NAME;
    QCheckBox* Cbx_middle;
    QCheckBox* Cbx_Case;
    QPushButton* Btn_Search;
    TXQQBF* XQQBF1;
    QWidget* pnl_cust_grid;
    QTableView* grd_main_select_account;
    QWidget* pnl_cust_btm_det;
    QPushButton* XQ_PIC_BTN1;
    QPushButton* btn_cancel;
    QPushButton* Btn_exit;
    QPushButton* Btn_Cus_Detailes;
    QPushButton* Btn_Cus_Finance;
    QPushButton* Btn_Other_Choice;
    QStatusBar* StatusBar1;
    QTimer* Timer_Auto_Search;
    TQZRZQQuery* Qry_Select;

    void Search();
    void Ok();
    void Details();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool searchOnce();
    QueryTableModel* Dts_Select;
    bool m_shown = false;
};

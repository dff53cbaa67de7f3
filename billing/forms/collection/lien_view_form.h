#pragma once
// "Lien View": liens chosen by a range, shown in the grid of their user table, edited, printed, and
// moved through their statuses by recorded operations. The rules live in billing/collection/liens.h.

#include "billing/collection/liens.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

inline const QString kLienViewForm = QStringLiteral("Tfrm_Lien_View");

class Tfrm_Lien_View : public StartedForm<QWidget> {
    Q_OBJECT
public:
    explicit Tfrm_Lien_View(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    void Clear_Range();
    void Apply_Range();
    void Clear_Lien_Detailes();
    void Clear_Lien_Oper_Detailes();
    void New_Lien();
    void Save_Lien_Click();
    void Cancel_Lien();
    void Lien_Chosen();
    void Real_Amount_Exit();
    void Calc_Amount_Exit();
    void Open_Operations();
    void New_Operation();
    void Confirm_Operation();
    void Choose_Status();
    void Print_Lien();
    // The account picker for customers; a chosen code above 0 is taken with its name.
    void Search_Customer();
    // The job site's pick list follows the customer code; the type and site show their descriptions.
    void Show_Descriptions();
    // The operation type's description, or nothing.
    void Show_Oper_Type();

    QTabWidget* Pc_Lien;
    QWidget* Ts_Range;
    QWidget* Ts_Lien_Data;
    QWidget* Ts_Lien_Oper;
    QLineEdit* Edt_Range_Customer;
    QLineEdit* Edt_Status_From;
    QLineEdit* Edt_Status_To;
    QComboBox* Rg_Active;
    QDateTimeEdit* Dtp_Range_From;
    QDateTimeEdit* Dtp_Range_To;
    QPushButton* Btn_Apply_Range;
    QPushButton* Btn_Clear_Range;
    TQZRZQQuery* Qry_Liens;
    QueryTableModel* Dts_Liens = nullptr;
    QTableView* Dbg_Liens;
    QLineEdit* Edt_Cust_Code;
    QPushButton* Sbtn_Cust;
    QLabel* Lbl_Cust_Name;
    TSlctAdo* Edt_Lien_Type;
    QLabel* Lbl_Lien_Type;
    TSlctAdo* Edt_Site;
    QLabel* Lbl_Site;
    QDateTimeEdit* Dtp_Active_Date;
    QLineEdit* Edt_Real_Amount;
    QLineEdit* Edt_Calc_Amount;
    QLineEdit* Edt_Remark;
    QLineEdit* Edt_Reference;
    QPushButton* Btn_New;
    QPushButton* Btn_Save;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Print;
    Txqprint* xqprint_Liens;
    TXQQBF* XQQBF_Liens;
    TQZRZQQuery* Qry_Oper;
    QueryTableModel* Dts_Oper = nullptr;
    QTableView* Dbg_Oper;
    QDateTimeEdit* Dtp_Oper_Date;
    QTimeEdit* Tp_Oper_Time;
    QLineEdit* Edt_New_Status;
    TSlctAdo* Edt_Oper_Type;
    QLabel* Lbl_Oper_Type;
    QLineEdit* Edt_Oper_Remark;
    QPushButton* Btn_Oper_New;
    QPushButton* Btn_Confirm;
    QPushButton* Btn_Oper_Cancel;
    QPushButton* Btn_Exit;

    bool newLien = false;
    bool newOperation = false;
    bool liensShown = false;
    bool pageChangeAllowed = false;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRangeTab();
    void buildLiensTab();
    void buildOperationsTab();
    void reopenLiens(int onLien);
    int currentLien() const;
    int currentStatus() const;
    void showCustomerName();

    int m_lienTable = 0, m_operTable = 0;
    QString m_condition;
    bool m_opened = false;
};

#pragma once
// "Contacts": the contact log of a customer, site, quote or complaint, browsed row by row, with a new
// contact entered below it. The opener sets the scope (CUST_CODE, SITE_CODE, REFERENCE_ID), the
// contact type the screen keeps, optionally one person (Person_Code with From_Contact_Persons), the
// view table (View_tbl) and the caption Pn_Top. When a contact moves the quote or complaint to an
// active status, Active_value and Next_Status say so, and a quote's log then closes itself.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class TFrm_Contacts : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int CUST_CODE MEMBER CUST_CODE)
    Q_PROPERTY(int SITE_CODE MEMBER SITE_CODE)
    Q_PROPERTY(int REFERENCE_ID MEMBER REFERENCE_ID)
    Q_PROPERTY(int CONTACT_TYPE MEMBER CONTACT_TYPE)
    Q_PROPERTY(int Person_Code MEMBER Person_Code)
    Q_PROPERTY(bool From_Contact_Persons MEMBER From_Contact_Persons)
    Q_PROPERTY(int View_tbl MEMBER View_tbl)
    Q_PROPERTY(bool Active_value MEMBER Active_value)
    Q_PROPERTY(int Next_Status MEMBER Next_Status)
    Q_PROPERTY(QString Pn_Top READ topText WRITE setTopText)
public:
    explicit TFrm_Contacts(QWidget* parent = nullptr);
    ~TFrm_Contacts() override;

    int CUST_CODE = 0, SITE_CODE = 0, REFERENCE_ID = 0, CONTACT_TYPE = 0, Person_Code = 0;
    bool From_Contact_Persons = false;
    int View_tbl = 0;
    bool Active_value = false;
    int Next_Status = 0;
    int Contacts_View_TBL = 0;
    int Oper_Type_Table_Id = 0;
    int complaint_export_tbl = 0;

    QLabel* Pn_Top_Label;
    QWidget* pnl_grid;
    QTableView* DBG_Contacts;
    TQZRZQQuery* Qry_Contacts;
    QWidget* pnl_person;
    TSlctAdo* Select_Contact_Person;
    QLineEdit* Edt_Contact_Person_Name;
    QWidget* pnl_type;
    TSlctAdo* Select_Type;
    QWidget* pnl_date;
    QDateEdit* Dtp_Date;
    QTimeEdit* Dtp_Time;
    TSlctAdo* Select_Operation_Type;
    QLineEdit* edt_follow_up_days;
    TSlctAdo* Select_Employee;
    QPlainTextEdit* Mem_Remark;
    QPushButton* Btn_New;
    QPushButton* Btn_ADD;
    QPushButton* Btn_Delete;
    QPushButton* Bt_Exit;
    Txqprint* XQPRINT_SUP_CUS;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    QString topText() const;
    void setTopText(const QString& text);

    void Qry_ContactsAfterScroll();
    void Btn_NewClick();
    void Btn_ADDClick();
    void Select_TypeExit();
    void Select_Operation_TypeExit();
    void Select_Contact_PersonExit();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void connectHandlers();
    void Do_Extract_Detailes();
    void setEntering(bool entering);
    void setPersonName(const QString& name, bool locked);
    void reopen();
    void showClock();
    QueryTableModel* Ds_Contacts;
    bool m_shown = false;
};

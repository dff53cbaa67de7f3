#pragma once
// "Contact Persons View": the persons of a customer account, a site, a project, a walk-in customer or
// a quote prospect, with their details, and a picker for the openers that need a person. The opener
// sets the scope (CUST_CODE, SITE_CODE, QUOTE_ID), From_Select and From_Quotes and the caption Pn_Top;
// a chosen person comes back in Is_Button_Ok, Person_Code, Person_Name and the phones, and a contact
// entered from here that moved a quote to a won status in A_Value and N_Status. Without the view
// table (CRM/Contact_Persons_View_TBL) the screen closes at once.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

struct PersonKey;

class TFrm_Contact_Persons : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int CUST_CODE MEMBER CUST_CODE)
    Q_PROPERTY(int SITE_CODE MEMBER SITE_CODE)
    Q_PROPERTY(int QUOTE_ID MEMBER QUOTE_ID)
    Q_PROPERTY(bool From_Select MEMBER From_Select)
    Q_PROPERTY(bool From_Quotes MEMBER From_Quotes)
    Q_PROPERTY(bool Is_Button_Ok MEMBER Is_Button_Ok)
    Q_PROPERTY(int Person_Code MEMBER Person_Code)
    Q_PROPERTY(QString Person_Name MEMBER Person_Name)
    Q_PROPERTY(QString Person_phone1 MEMBER Person_phone1)
    Q_PROPERTY(QString Person_phone2 MEMBER Person_phone2)
    Q_PROPERTY(bool A_Value MEMBER A_Value)
    Q_PROPERTY(int N_Status MEMBER N_Status)
    Q_PROPERTY(QString Pn_Top READ topText WRITE setTopText)
public:
    explicit TFrm_Contact_Persons(QWidget* parent = nullptr);
    ~TFrm_Contact_Persons() override;

    int CUST_CODE = 0, SITE_CODE = 0, QUOTE_ID = 0;
    bool From_Select = false, From_Quotes = false;
    bool Is_Button_Ok = false;
    int Person_Code = 0;
    QString Person_Name, Person_phone1, Person_phone2;
    bool A_Value = false;
    int N_Status = 0;
    bool New_Person = false;
    int Contact_Persons_View_TBL = 0;

    QLabel* Pn_Top_Label;
    QTabWidget* Pg_Contact_Persons;
    QWidget* Ts_List;
    QWidget* Ts_Details;
    QWidget* pnl_grid;
    QTableView* DBG_Contact_Persons;
    TQZRZQQuery* Qry_Contact_Persons;
    QPushButton* Btn_Ok_Grid;
    QPushButton* Bt_New;
    QPushButton* Bt_Update;
    QPushButton* Bt_Contacts;
    QPushButton* Btn_Delete;
    QPushButton* Bt_Exit;
    QLineEdit* Edt_First_Name;
    QLineEdit* Edt_Last_Name;
    QLineEdit* Edt_Phone_1;
    QLineEdit* Edt_Phone_2;
    QLineEdit* Edt_Mobile_Phone;
    QLineEdit* Edt_Email;
    TSlctAdo* Select_Position;
    TSlctAdo* Select_Status;
    QLineEdit* Edt_Remark;
    QPushButton* Bt_OK;
    QPushButton* Bt_Cancel;
    QStatusBar* StatusBar1;
    QTimer* Timer1;

    QString topText() const;
    void setTopText(const QString& text);

    void Bt_NewClick();
    void Bt_UpdateClick();
    void Bt_OKClick();
    void Bt_CancelClick();
    void Btn_DeleteClick();
    void Btn_Ok_GridClick();
    void Bt_ContactsClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool hasRows() const;
    PersonKey rowKey() const;
    void showDetails(bool visible);
    void Do_Clear_Detailes();
    void Do_Extract_Detailes();
    void reopenOn(const PersonKey& key);
    void showClock();
    QueryTableModel* Ds_Contact_Persons;
    bool m_shown = false;
};

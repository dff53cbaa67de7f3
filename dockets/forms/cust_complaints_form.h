/*
 * Keeps one complaint record and three query and model pairs, one pair for each of the list,
 * contacts and status grids. The list is the driving part: its cursor picks the complaint, and the
 * contacts and status tabs have their own grids and show methods beside it. Three view numbers,
 * zero until they are set, say how the grids are configured. The state and the controls are
 * public, so code outside the class can set or read them directly, while the building of tabs and
 * grids stays private.
 */
#pragma once
// "Customers Complaints": the complaints list (a configured view), a complaint's details with New,
// Update, OK and Cancel, its contacts and its status changes. The module is present only where its
// views are configured (CRM/Complaints_View_TBL); without them the screen says so and does not open.
// A status changes only through "Change Status" (or the contacts screen), which leaves a history row.

#include "core/forms/start_form.h"
#include "dockets/complaints.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <memory>

// The class name doubles as the key the form is registered and opened under, so changing this text
// means changing it for whoever opens the form by name. Being inline, the constant is one object
// shared by every source file that includes it.
inline const QString kCustComplaintsForm = QStringLiteral("TFrm_cust_complaints");

class TFrm_cust_complaints : public StartedForm<QDialog> {
    Q_OBJECT
public:
    explicit TFrm_cust_complaints(QWidget* parent = nullptr);
    ~TFrm_cust_complaints() override;

    // Stays false until the form's own code sets it, so a construction that stops early reads as
    // not created.
    bool Created_Ok() const { return m_createdOk; }
    void setVisible(bool visible) override;

    int Branch = 0;
    int Complaints_View_TBL = 0;
    int Complaints_Contacts_View_TBL = 0;
    int Complaints_status_View_TBL = 0;
    bool New_Mode = false;
    int Modify_Group = 0;
    // Held by value, so there is a record to read even before a complaint has been shown.
    ComplaintRecord current;

    QTabWidget* Pc_Complaints = nullptr;
    QWidget* Ts_List = nullptr;
    QWidget* Ts_Details = nullptr;
    QWidget* Ts_Contacts = nullptr;
    QWidget* Ts_Status = nullptr;
    QWidget* Pn_List = nullptr;
    QTableView* Dbg_List = nullptr;
    QPushButton* Btn_New = nullptr;
    QPushButton* Btn_Update = nullptr;
    QPushButton* Btn_Print_Document = nullptr;
    QLabel* Lbl_Details = nullptr;
    QLineEdit* Edt_Id = nullptr;
    QDateEdit* De_Date = nullptr;
    TSlctAdo* Select_Type = nullptr;
    QRadioButton* Rb_Regular = nullptr;
    QRadioButton* Rb_WalkIn = nullptr;
    TSlctAdo* Select_Branch = nullptr;
    TSlctAdo* Edt_Cust_Code = nullptr;
    QLineEdit* Edt_Cust_Name = nullptr;
    TSlctAdo* Select_Item = nullptr;
    QLineEdit* Edt_Sample_Order = nullptr;
    QLineEdit* Edt_Sample = nullptr;
    TSlctAdo* Edt_Order = nullptr;
    TSlctAdo* Select_Order_Plant = nullptr;
    QPushButton* Btn_Order_Search = nullptr;
    TSlctAdo* Edt_Ticket = nullptr;
    TSlctAdo* Select_Ticket_Plant = nullptr;
    QPushButton* Btn_Ticket_Search = nullptr;
    TSlctAdo* Select_Site = nullptr;
    TSlctAdo* Select_Dest = nullptr;
    TSlctAdo* Edt_Contact_Code = nullptr;
    QLineEdit* Edt_Contact_Name = nullptr;
    QPushButton* Btn_Contact_Search = nullptr;
    QLineEdit* Edt_Description = nullptr;
    QLineEdit* Edt_Status = nullptr;
    QCheckBox* Cb_Active = nullptr;
    TSlctAdo* Select_Responsible = nullptr;
    QDateTimeEdit* Dte_Follow_Up = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
    QLabel* Lbl_Contacts = nullptr;
    QWidget* Pn_Contacts = nullptr;
    QTableView* Dbg_Contacts = nullptr;
    QPushButton* Btn_Contacts = nullptr;
    QLabel* Lbl_Status = nullptr;
    QWidget* Pn_Status = nullptr;
    QTableView* Dbg_Status = nullptr;
    QPushButton* Btn_Change_Status = nullptr;
    QDateTimeEdit* Dte_Change = nullptr;
    QLineEdit* Edt_Remark = nullptr;
    QPushButton* Btn_Exit = nullptr;

    void NewClick();
    void UpdateClick();
    bool OKClick();
    void CancelClick();
    void ChangeStatusClick();
    void PrintDocumentClick();
    void ContactsClick();
    void CustomerExit();
    void SiteExit();
    void ItemExit();
    void TypeExit();
    void BranchExit();
    void OrderSearch();
    void TicketSearch();
    void ContactSearch();
    void CustomerSearch();

    // The default of 0 stands for no particular complaint to go back to.
    void Reopen_List(int locateId = 0);
    int listedRows() const;
    // Shows the complaint under the list's cursor (or empty fields).
    void ShowComplaint();
    void ShowContacts();
    void ShowStatusChanges();

private:
    void wirePickers();
    void buildList();
    void buildDetails();
    void buildContacts();
    void buildStatus();
    void showTabs(bool all);
    void emptyFields();
    // Query and model come in by reference, so one routine can replace either of them in the
    // form's own members for whichever grid it is given.
    void buildGrid(QTableView* grid, QWidget* panel, std::unique_ptr<TQZRZQQuery>& query,
                   QueryTableModel*& model, int view, const QVariantList& params);
    bool isWalkIn() const;

    // These queries are destroyed with the form's members, before the QObject base deletes child
    // objects. A model that reads one of them and is a child of the form must therefore be deleted
    // earlier, in the destructor.
    std::unique_ptr<TQZRZQQuery> Qry_List, Qry_Contacts, Qry_Status;
    QueryTableModel *m_listModel = nullptr, *m_contactsModel = nullptr, *m_statusModel = nullptr;
    QString m_lastCustomer;
    bool m_createdOk = false;
};

#pragma once
// The projects screen: the list of all projects (a fixed grid, or the view table
// CONCRETE/PROJECTS_VIEW_TBL), the project's details with its customer, New / Add / Update /
// Delete, and the contact, tax-exemption and truck-feature dialogs of the current project.
//
// The save and the deletion are the project routines' (customers/sites/projects.h); this screen gathers the
// fields, shows the messages they return once their transaction has ended, and moves the list.

#include "customers/forms/sites/site_panel_form.h"
#include "screens/forms/controls/forms_fwd.h"

class TFRM_Projects : public TSitePanelForm {
    Q_OBJECT
public:
    explicit TFRM_Projects(QWidget* parent = nullptr);

    // State.
    bool can_create_new_project = false;
    int Projects_view_tbl = 0;

    QGroupBox *gb_customer, *gb_project;
    QLineEdit* Edt_cust_code;
    QLabel* Lbl_cust_name;
    QTableView* DBGrid_projects;
    TQZRZQQuery* QRY_PROJECTS;

    void Truck_Features_Click() override;
    // The account picker over the customer code; the code field shows the chosen account.
    void Select_Customer();

    // The project of the list's current row; 0 when the list is empty.
    int Current_Project() const { return Current_Key(); }

protected:
    void firstShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearRecord() override;
    void newStarted() override;
    RecordSave saveRecord() override;
    void showRecord() override;
    void newCancelled() override;
    QString deleteRefusal(int project) override;
    void deleteRecord(int project) override;
    // Unlike a site's, a project's distance without a named line always reads as units, 0 too.
    void distanceLeft(TSlctAdo* picker) override;
    void contactsDialog(const char* className) override;
    void taxExemptions() override;

private:
    void buildDetailsTab();
    void buildButtons();
    void layOut(QWidget* gridPanel);
    void connectFields();
    void openList();
    void showCustomer(int account);
    void customerLeft();
};

#pragma once
// The quotes screen's Details tab: the quote's header (project and site, customer and mail address,
// contact person, plant, type, terms and dates) with the OK / Cancel / Previous Quote buttons, which
// the form connects to its header cycle. The tab owns its controls, moves a header between them and a
// QuoteHeader, and keeps the handlers of its customer, contact person and project fields.

#include "customers/forms/quotes/quote_tabs/parts.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class CodeEditBase;
class TCMBX_Select;
struct QuoteHeader;

class QuoteDetailsTab : public QWidget {
    Q_OBJECT
public:
    // owner: the form, the parent of what this tab opens.
    QuoteDetailsTab(QuotesState& state, QWidget* owner);

    // Readies the state choosers; the form calls it when it is first shown.
    void prepare();
    void fillHeader(const QuoteHeader& h);
    QuoteHeader readHeader() const;
    // Both states back to the default a new quote starts with.
    void resetStates();
    void Do_Clear_Detailes();
    // False when the selected quote has no header to show.
    bool Do_Extract_Detailes();

    void Edt_Cus_CodeEnter();
    // False when the code was refused (the field is emptied and keeps the focus).
    bool Edt_Cus_CodeExit();
    void Edt_Cus_CodeDblClick();
    void Edt_Contact_Person_CodeDblClick();
    void Select_ProjectEnter();
    bool Select_ProjectExit();

    QLabel* Pn_Top_Detailes;
    TSlctAdo* Select_Project;
    QLineEdit* Edt_Site_Name;
    QLineEdit* edt_project_desc;
    TCMBX_Select* CBSLCT_STATE_Site;
    TSlctAdo* Select_Site_City;
    QLineEdit* edt_site_city_name;
    QLineEdit* edt_site_zip;
    QLineEdit* Edt_Site_Address;
    TSlctAdo* Slct_Miror_site;
    CodeEditBase* Edt_Cus_Code;
    QLineEdit* Edt_Cus_Name;
    TCMBX_Select* CBSLCT_STATE_mail;
    TSlctAdo* Select_Mail_City;
    QLineEdit* edt_mail_city_name;
    QLineEdit* Edt_Mail_Address;
    QLineEdit* edt_zip;
    CodeEditBase* Edt_Contact_Person_Code;
    QLineEdit* Edt_Contact_Person;
    QLineEdit* edt_phone_1;
    QLineEdit* edt_phone_2;
    QLineEdit* edt_fax;
    QLineEdit* Edt_Email;
    TSlctAdo* Select_Branch;
    TSlctAdo* select_qt_type;
    TSlctAdo* Select_Salesman;
    TSlctAdo* Select_Pay_Terms;
    TSlctAdo* select_curr;
    TSlctAdo* slct_trans_cont;
    QDateEdit* Dt_Date;
    QDateEdit* Dt_Valid_Until;
    QDateEdit* dtp_start_date;
    QDateEdit* Dtp_end_date;
    QPushButton* Bt_OK;
    QPushButton* Bt_Cancel;
    QPushButton* Bt_Prev_Quote;

private:
    void makeSiteControls();
    void makeCustomerControls();
    void makeGeneralControls();
    QWidget* projectBox();
    QWidget* customerBox();
    QWidget* contactBox();
    QWidget* generalBox();
    void wireFields();

    QuotesState& f;
    QWidget* m_owner;
    QString m_prevCustCode;         // the customer's code when its field was entered
    bool m_siteFromProject = false; // the site's name is the chosen project's, not typed
};

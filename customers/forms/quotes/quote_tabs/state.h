#pragma once
// What the quotes screen shares with its tab classes (beside it in this folder): the screen's modes
// and numbers, the four queries, and the controls of every tab. The form derives from it, so the menu,
// the screen's own revision view and the tests still read and set these on the form. Each tab class
// builds its controls into these pointers and keeps its handlers; the form keeps the list, the tab
// switching and the header's New / Update / Revise / OK / Cancel cycle.

#include "screens/forms/controls/forms_fwd.h"

#include <QString>

class CodeEditBase;
class TCMBX_Select;

class QuotesState {
public:
    QuotesState();
    virtual ~QuotesState();
    QuotesState(const QuotesState&) = delete;
    QuotesState& operator=(const QuotesState&) = delete;

    // Screen state
    QString Update_Mode = QStringLiteral("U");
    int Qt_Id_public = 0;
    bool From_Self = false;
    int Prev_Quote_Public = 0;
    int Prev_Quote = 0;
    int Counter_plant_def = -1;
    bool Quotes_In_Show = false;
    bool With_Button = false;
    bool New_Line = false;
    QString Prev_Cust_Code;
    int Quotes_View_TBL = 0, Quote_Lines_View_TBL = 0, Quote_Cust_View_TBL = 0, Quote_Trailer_View_TBL = 0;
    bool Set_quote_to_active = false;
    int next_status_global = 0;
    int Quote_cust_num_public = 0;
    bool new_line_quote_cust = false;
    QString prev_quote_cust_code;

    TQZRZQQuery* Qry_Quotes = nullptr;
    TQZRZQQuery* Qry_Quote_Lines = nullptr;
    TQZRZQQuery* Qry_quote_cust = nullptr;
    TQZRZQQuery* qry_quote_trailer = nullptr;

    QTabWidget* PageControl;
    QWidget* Ts_Quotes;
    QWidget* Ts_Detailes;
    QWidget* Ts_Quote_Lines;
    QWidget* Ts_Quote_customers;
    QWidget* Ts_Quote_trailers;

    // Quotes tab
    QTableView* DBG_Quotes;
    QWidget* pnl_quotes_grid;
    QPushButton* Bt_New;
    QPushButton* Bt_Update;
    QPushButton* Bt_Revise;
    QWidget* pnl_status;
    QPushButton* Bt_Status;
    TXQQBF* XQQBF_Quotes;
    Txqprint* xqprint_qoutes;
    QPushButton* Bt_Exit;

    // Details tab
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

    // Quote Lines tab
    QLabel* pnl_lines_top;
    QTableView* DBG_Quote_Lines;
    QWidget* pnl_lines_grid;
    QWidget* Pn_Branch_Item;
    TSlctAdo* Select_Branch_Lines;
    CodeEditBase* Edt_Item_Id;
    QLineEdit* Edt_Item;
    QComboBox* Cmb_Reduction_Type;
    QGroupBox* grp_item_price;
    QLineEdit* Edt_Item_Price;
    QGroupBox* grp_reduction;
    QLineEdit* Edt_Reduction;
    TSlctAdo* Select_Base_Contract;
    QGroupBox* grp_levels;
    QLineEdit* Edt_Level1;
    QLineEdit* Edt_Level2;
    QLineEdit* Edt_Item_Price_1;
    QLineEdit* Edt_Reduction_1;
    QLineEdit* Edt_Item_Price_2;
    QLineEdit* Edt_Reduction_2;
    TSlctAdo* Select_Pay_Terms_Lines;
    QWidget* Grp_Buttons;
    QPushButton* Btn_New;
    QPushButton* Btn_ADD;
    QPushButton* Btn_Delete;
    Txqprint* xqprint_qoute_lines;

    // Customers tab: the competitors, their entry, and the winner selection
    QLabel* pnl_cust_top;
    QTableView* DBG_quote_cust;
    QWidget* pnl_cust_grid;
    QLabel* lbl_quote_cust_num;
    CodeEditBase* Edt_cust_code_quote_cust;
    QLineEdit* edt_cust_name_quote_cust;
    TCMBX_Select* CMBX_mail_state_quote_cust;
    TSlctAdo* slct_mail_city_quote_cust;
    QLineEdit* Edt_mail_city_name_quote_cust;
    QLineEdit* Edt_mail_address_quote_cust;
    QLineEdit* medt_zip_quote_cust;
    QCheckBox* cbx_quote_cust_active;
    CodeEditBase* edt_contact_person_code_cust;
    QLineEdit* edt_contact_name_quote_cust;
    QWidget* pnl_contact_person_additional_details;
    QLineEdit* edt_phone_quote_cust_1;
    QLineEdit* edt_phone_quote_cust_2;
    QLineEdit* edt_quote_cust_fax;
    QLineEdit* edt_email_quote_cust;
    QWidget* pnl_quote_cust_Reg_btns;
    QPushButton* Bt_Contact_Persons;
    QPushButton* btn_new_quote_cust;
    QPushButton* Btn_add_quote_cust;
    QPushButton* Bt_Contacts;
    QPushButton* Btn_Print;
    TXQQBF* XQQBF_cust;
    Txqprint* xqprint_cust;
    QWidget* pnl_set_winner_btn;
    QPushButton* Btn_Set_winner;

    // Additional Info tab
    QLabel* pnl_trailer_top;
    QTableView* DBG_quote_trailer;
    QWidget* pnl_trailer_grid;
    QLineEdit* Edt_trailer_remark;
    QLabel* lbl_value_desc;
    QLineEdit* edt_trailer_value;
    TSlctAdo* slct_trailer_value;
    QLabel* lbl_slct_trailer_value;
    QCheckBox* cbx_trailer_value;
    QPushButton* btn_update_trailer;

    QStatusBar* StatusBar1;

    // The quote the list stands on, 0 when the list is empty.
    int Current_Quote() const;
    bool List_Has_Rows() const;
    bool quoteOpen() const;
    int quoteStatus() const;

    // The form's steps its tabs call.
    // Makes the tab current and runs its show, also when it is current already.
    virtual void activate(QWidget* tab) = 0;
    // Reopens the list standing on the quote, and runs its after-scroll step.
    virtual void reopenQuotes(int quote) = 0;
};

#pragma once
// The quotes screen: the list of quotes, a quote's header with its New / Update / Revise / OK / Cancel
// cycle, its price lines, its competing customers with the winner selection, and its additional
// information. The logic lives in customers/quotes/quotes.h, quote_lines.h, quote_winner.h and quote_info.h;
// this form holds the modes and moves values between its controls and those routines. Opened by the
// menu non-modally; it opens itself modally, read-only, to show the revision a quote replaced. The
// contact persons and contact log dialogs and the contract editor are opened by name.

#include "core/forms/form_registry.h"
#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>
#include <optional>

class CodeEditBase;
class TCMBX_Select;
struct QuoteCompetitor;
struct QuoteParty;
struct QuoteHeader;

class TFrm_Quotes : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool From_Self MEMBER From_Self)
    Q_PROPERTY(int Prev_Quote_Public MEMBER Prev_Quote_Public)
public:
    explicit TFrm_Quotes(QWidget* parent = nullptr);
    ~TFrm_Quotes() override;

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

    TQZRZQQuery* Qry_Quotes;
    TQZRZQQuery* Qry_Quote_Lines;
    TQZRZQQuery* Qry_quote_cust;
    TQZRZQQuery* qry_quote_trailer;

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

    // The list and the header
    void Qry_QuotesAfterScroll();
    void Do_Clear_Detailes();
    void Do_Extract_Detailes();
    void Do_New_Update_Revise();
    void Ts_DetailesShow();
    void Bt_NewClick();
    void Bt_UpdateClick();
    void Bt_ReviseClick();
    void Bt_OKClick();
    void Bt_CancelClick();
    void Bt_ExitClick();
    void Bt_StatusClick();
    void Bt_Prev_QuoteClick();
    void Edt_Cus_CodeEnter();
    // False when the code was refused (the field is emptied and keeps the focus).
    bool Edt_Cus_CodeExit();
    void Edt_Contact_Person_CodeDblClick();
    void Select_ProjectEnter();
    bool Select_ProjectExit();
    void CityEnter(TSlctAdo* city, TCMBX_Select* state);
    void CityExit(TSlctAdo* city, QLineEdit* cityName);
    // The quote the list stands on, 0 when the list is empty.
    int Current_Quote() const;
    bool List_Has_Rows() const;
    bool tabShown(QWidget* tab) const;

    // Quote Lines tab
    void Ts_Quote_LinesShow();
    void Qry_Quote_LinesAfterScroll();
    void Btn_NewClick();
    void Btn_ADDClick();
    void Btn_DeleteClick();
    void Show_Reduction_Fields();
    void Edt_Item_IdDblClick();
    bool Edt_Item_IdExit();

    // Additional Info tab
    void Ts_Quote_trailersShow();
    void qry_quote_trailerAfterScroll();
    void btn_update_trailerClick();

    // Customers tab
    bool new_line_quote_cust = false;
    QString prev_quote_cust_code;
    void Ts_Quote_customersShow();
    void Qry_quote_custAfterScroll();
    void btn_new_quote_custClick();
    void Do_Clear_Quote_cust_Details();
    void Btn_add_quote_custClick();
    void Edt_cust_code_quote_custEnter();
    void Edt_cust_code_quote_custDblClick();
    // False when the code was refused (the field is emptied and keeps the focus).
    bool Edt_cust_code_quote_custExit();
    void edt_contact_person_code_custDblClick();
    void edt_contact_person_code_custExit();
    void Bt_Contact_PersonsClick();
    void Bt_ContactsClick();
    void Btn_PrintClick();
    void Btn_Set_winnerClick();
    // The contract editor for the quote's new contract, then the win; true when both were done.
    bool Create_Contract_From_Quote(int customer, int status);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildQuotesTab();
    void buildDetailsTab();
    void buildLinesTab();
    void buildTrailersTab();
    void buildCustomersTab();
    void fillCompetitor(const QuoteCompetitor& c);
    QuoteCompetitor readCompetitor() const;
    void setCompetitorNameLocked(bool locked);
    void contactWon(int status);
    std::optional<QuoteParty> contactParty(int quote);
    void openContacts(const char* className, const QuoteParty& party, FormFields presets,
                      const char* wonField, const char* statusField);
    void connectAll();
    void connectGridScrolls();
    void setTabShown(QWidget* tab, bool shown);
    void activate(QWidget* tab);
    void tabChanged(int index);
    void fillHeader(const QuoteHeader& h);
    QuoteHeader readHeader() const;
    void setCityName(TSlctAdo* city, QLineEdit* cityName, const QString& storedName);
    void resetStates();
    void reopenQuotes(int quote);
    QString quoteCaption() const;
    QString quoteTopCaption(int quote) const;
    bool quoteOpen() const;
    int quoteStatus() const;
    void Do_Clear_Quote_Lines_Details();
    void lineCaptions(bool entering);

    QueryTableModel* m_quotesModel = nullptr;
    QueryTableModel* m_linesModel = nullptr;
    QueryTableModel* m_custModel = nullptr;
    QueryTableModel* m_trailerModel = nullptr;
    bool m_shown = false;
    bool m_entryInProgress = false; // New or Revise not yet confirmed by OK
    bool m_switching = false;       // a tab is made active by the code, which runs its show itself
    bool m_siteFromProject = false;
};

#pragma once
// The quotes screen's Customers tab: the customers competing for the quote (registered accounts or
// prospects typed in), their entry, the contact persons and contacts screens opened for the quote, the
// quote form's print, and the winner selection a won status offers. A win opens the contract editor
// for the quote's new contract and then records the win. The tab owns its controls and its query of
// the competitors; the form shows the winner selection through offerWinner.

#include "core/forms/form_registry.h"
#include "customers/forms/quotes/quote_tabs/parts.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

#include <optional>

class CodeEditBase;
class QFormLayout;
class TCMBX_Select;
struct QuoteCompetitor;
struct QuoteParty;

class QuoteCustomersTab : public QWidget {
    Q_OBJECT
public:
    // owner: the form, the parent of what this tab opens.
    QuoteCustomersTab(QuotesState& state, QWidget* owner);

    // Points the query and print buttons at the competitors' view and readies the state chooser; the
    // form calls it when it is first shown.
    void prepare();
    // A won status was chosen: the next show offers the winner selection, which writes that status.
    void offerWinner(int status);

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

    // The competitor the entry shows, 0 for none.
    int Quote_cust_num_public = 0;
    // The winner selection is offered (until the form shows another tab or moves the list).
    bool Set_quote_to_active = false;
    int next_status_global = 0;

    TQZRZQQuery* Qry_quote_cust;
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

signals:
    // The quote may have changed (a contact screen was closed): the list stands on it again.
    void quoteChanged(int quote);
    // The quote was won for the selected competitor: the list stands on it again and is shown.
    void quoteWon(int quote);

private:
    QFormLayout* makeEntry();
    QWidget* makeContactDetails();
    void makeButtons();
    void wireControls();
    void fillCompetitor(const QuoteCompetitor& c);
    QuoteCompetitor readCompetitor() const;
    void setCompetitorNameLocked(bool locked);
    void contactWon(int status);
    std::optional<QuoteParty> contactParty(int quote);
    void openContacts(const char* className, const QuoteParty& party, FormFields presets,
                      const char* wonField, const char* statusField);

    QuotesState& f;
    QWidget* m_owner;
    QueryTableModel* m_custModel = nullptr;
    bool new_line_quote_cust = false;
    QString prev_quote_cust_code;
};

#pragma once
// The quotes screen's Customers tab: the customers competing for the quote (registered accounts or
// prospects typed in), their entry, the contact persons and contacts screens opened for the quote, the
// quote form's print, and the winner selection a won status offers. A win opens the contract editor
// for the quote's new contract and then records the win.

#include "core/forms/form_registry.h"
#include "customers/forms/quotes/quote_tabs/state.h"

#include <optional>

class QDialog;
class QFormLayout;
struct QuoteCompetitor;
struct QuoteParty;

class QuoteCustomersTab {
public:
    QuoteCustomersTab(QuotesState& state, QDialog* owner);

    // The tab and its controls; called once by the form's constructor.
    void build();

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

private:
    QFormLayout* makeEntry(QWidget* t);
    QWidget* makeContactDetails(QWidget* t);
    void makeButtons(QWidget* t);
    void fillCompetitor(const QuoteCompetitor& c);
    QuoteCompetitor readCompetitor() const;
    void setCompetitorNameLocked(bool locked);
    void contactWon(int status);
    std::optional<QuoteParty> contactParty(int quote);
    void openContacts(const char* className, const QuoteParty& party, FormFields presets,
                      const char* wonField, const char* statusField);

    QuotesState& f;
    QDialog* m_owner; // the form: the parent of what this tab opens
    QueryTableModel* m_custModel = nullptr;
};

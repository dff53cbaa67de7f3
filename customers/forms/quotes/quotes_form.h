#pragma once
// The quotes screen: the list of quotes, a quote's header with its New / Update / Revise / OK / Cancel
// cycle, its price lines, its competing customers with the winner selection, and its additional
// information. The logic lives in customers/quotes/quotes.h, quote_lines.h, quote_winner.h and quote_info.h;
// this form holds the modes and moves values between its controls and those routines. Opened by the
// menu non-modally; it opens itself modally, read-only, to show the revision a quote replaced. The
// contact persons and contact log dialogs and the contract editor are opened by name.
//
// The form builds the list tab, switches the tabs and runs the header's cycle; each other tab is built
// and handled by a class of customers/forms/quotes/quote_tabs/ sharing the screen's state (QuotesState).
// The handlers keep their names on the form, where the connections and tests call them.

#include "core/forms/start_form.h"
#include "customers/forms/quotes/quote_tabs/customers_tab.h"
#include "customers/forms/quotes/quote_tabs/details_tab.h"
#include "customers/forms/quotes/quote_tabs/lines_tab.h"
#include "customers/forms/quotes/quote_tabs/state.h"
#include "customers/forms/quotes/quote_tabs/trailers_tab.h"

#include <QDialog>

class TFrm_Quotes : public StartedForm<QDialog>, public QuotesState {
    Q_OBJECT
    Q_PROPERTY(bool From_Self MEMBER From_Self)
    Q_PROPERTY(int Prev_Quote_Public MEMBER Prev_Quote_Public)
public:
    explicit TFrm_Quotes(QWidget* parent = nullptr);
    ~TFrm_Quotes() override;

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
    void Ts_Quote_customersShow();
    void Qry_quote_custAfterScroll();
    void btn_new_quote_custClick();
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

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildQuotesTab();
    void connectAll();
    void connectGridScrolls();
    void setTabShown(QWidget* tab, bool shown);
    void activate(QWidget* tab) override;
    void tabChanged(int index);
    void reopenQuotes(int quote) override;
    QString quoteCaption() const;

    QuoteDetailsTab m_details{*this, this};
    QuoteLinesTab m_lines{*this, this};
    QuoteCustomersTab m_customers{*this, this};
    QuoteTrailersTab m_trailers{*this};
    QueryTableModel* m_quotesModel = nullptr;
    bool m_shown = false;
    bool m_entryInProgress = false; // New or Revise not yet confirmed by OK
    bool m_switching = false;       // a tab is made active by the code, which runs its show itself
};

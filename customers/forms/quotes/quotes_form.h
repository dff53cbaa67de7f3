#pragma once
// The quotes screen: the list of quotes, a quote's header with its New / Update / Revise / OK / Cancel
// cycle, its price lines, its competing customers with the winner selection, and its additional
// information. The logic lives in customers/quotes/quotes.h, quote_lines.h, quote_winner.h and quote_info.h;
// this form holds the modes and moves values between its controls and those routines. Opened by the
// menu non-modally; it opens itself modally, read-only, to show the revision a quote replaced. The
// contact persons and contact log dialogs and the contract editor are opened by name.
//
// The form builds the list tab, switches the tabs and runs the header's cycle. Each other tab is a
// widget of customers/forms/quotes/quote_tabs/ owning its controls and handlers; it reads the screen's
// values (QuotesState) and asks the form for the form's own steps by signals. Callers and tests reach
// a tab's controls through the tab (Ts_Detailes->Bt_OK).

#include "core/forms/start_form.h"
#include "customers/forms/quotes/quote_tabs/customers_tab.h"
#include "customers/forms/quotes/quote_tabs/details_tab.h"
#include "customers/forms/quotes/quote_tabs/lines_tab.h"
#include "customers/forms/quotes/quote_tabs/parts.h"
#include "customers/forms/quotes/quote_tabs/trailers_tab.h"

#include <QDialog>

class TFrm_Quotes : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(bool From_Self MEMBER From_Self)
    Q_PROPERTY(int Prev_Quote_Public MEMBER Prev_Quote_Public)
public:
    explicit TFrm_Quotes(QWidget* parent = nullptr);
    ~TFrm_Quotes() override;

    // The screen's mode, entry number and list position, as its tabs read them.
    QuotesState& state() { return m_state; }
    const QuotesState& state() const { return m_state; }

    // The list and the header
    void Qry_QuotesAfterScroll();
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
    bool tabShown(QWidget* tab) const;

    bool From_Self = false;
    int Prev_Quote_Public = 0;

    TQZRZQQuery* Qry_Quotes;
    QTabWidget* PageControl;
    QWidget* Ts_Quotes;
    QuoteDetailsTab* Ts_Detailes;
    QuoteLinesTab* Ts_Quote_Lines;
    QuoteCustomersTab* Ts_Quote_customers;
    QuoteTrailersTab* Ts_Quote_trailers;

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

    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildQuotesTab();
    void connectAll();
    void prepareViews();
    void setTabShown(QWidget* tab, bool shown);
    // Makes the tab current and runs its show, also when it is current already.
    void activate(QWidget* tab);
    void tabChanged(int index);
    // Reopens the list standing on the quote, and runs its after-scroll step.
    void reopenQuotes(int quote);
    QString quoteCaption() const;

    QuotesState m_state;
    int Prev_Quote = 0;
    int Counter_plant_def = -1;
    bool With_Button = false;
    QueryTableModel* m_quotesModel = nullptr;
    bool m_shown = false;
    bool m_entryInProgress = false; // New or Revise not yet confirmed by OK
    bool m_switching = false;       // a tab is made active by the code, which runs its show itself
};

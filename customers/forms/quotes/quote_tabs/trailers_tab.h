#pragma once
// The quotes screen's Additional Info tab: the quote's trailer lines of its type's definition, each
// with a remark and a value entered as its input type asks (a number or text, a code from a value
// table, or a yes / no).

#include "customers/forms/quotes/quote_tabs/state.h"

class QuoteTrailersTab {
public:
    explicit QuoteTrailersTab(QuotesState& state);

    // The tab and its controls; called once by the form's constructor.
    void build();

    void Ts_Quote_trailersShow();
    void qry_quote_trailerAfterScroll();
    void btn_update_trailerClick();

private:
    QuotesState& f;
    QueryTableModel* m_trailerModel = nullptr;
};

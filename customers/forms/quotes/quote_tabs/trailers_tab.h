#pragma once
// The quotes screen's Additional Info tab: the quote's trailer lines of its type's definition, each
// with a remark and a value entered as its input type asks (a number or text, a code from a value
// table, or a yes / no). The tab owns its controls and its query of the trailer lines.

#include "customers/forms/quotes/quote_tabs/parts.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QWidget>

class QuoteTrailersTab : public QWidget {
    Q_OBJECT
public:
    explicit QuoteTrailersTab(QuotesState& state);

    void Ts_Quote_trailersShow();
    void qry_quote_trailerAfterScroll();
    void btn_update_trailerClick();

    TQZRZQQuery* qry_quote_trailer;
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

signals:
    // The quote's type has no trailer definition: there is nothing to show here.
    void definitionMissing();

private:
    QuotesState& f;
    QueryTableModel* m_trailerModel = nullptr;
};

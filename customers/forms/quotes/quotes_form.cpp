/*
 * Runs the quotes screen: a list of quotes, and tabs that show the selected one. Selecting a row
 * copies its number into the shared m_state, which the tabs read when shown. Tab changes go
 * through tabChanged, which runs the show step of the new tab; m_switching silences it while code
 * hides or moves tabs. New, Update and Revise set Update_Mode and open the details tab; OK saves,
 * reopens the list on the saved quote and goes to its lines, while Cancel returns to the list. The
 * same form opens itself to display a previous quote.
 */
#include "customers/forms/quotes/quotes_form.h"

#include "core/db/db_query.h"
#include "core/forms/modal.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/forms/quotes/quote_tabs/parts.h"
#include "customers/quotes/quotes.h"
#include "customers/sites/sites.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace QuoteTabs;

// Qry_Quotes is declared ahead of m_state in the class, so the query exists when the state is
// built on it. From_Self and Prev_Quote_Public are still at their defaults here; an opener sets
// them afterwards, and they are first used when the form is shown.
TFrm_Quotes::TFrm_Quotes(QWidget* parent)
    : StartedForm<QDialog>(parent), Qry_Quotes(new TQZRZQQuery(this)), m_state(Qry_Quotes) {
    setObjectName(QStringLiteral("Frm_Quotes"));
    setWindowTitle(tr_("Quotes View"));
    Counter_plant_def = ini::general::counterPlantDef();

    PageControl = Make_Named<QTabWidget>(this, "PageControl");
    buildQuotesTab();
    Ts_Detailes = new QuoteDetailsTab(m_state, this);
    Ts_Quote_Lines = new QuoteLinesTab(m_state, this);
    Ts_Quote_customers = new QuoteCustomersTab(m_state, this);
    // Made without a parent; addTab below hands it to the tab widget, which then owns it.
    Ts_Quote_trailers = new QuoteTrailersTab(m_state);

    PageControl->addTab(Ts_Quotes, tr_("Quotes"));
    PageControl->addTab(Ts_Detailes, tr_("Details"));
    PageControl->addTab(Ts_Quote_Lines, tr_("Quote Lines"));
    PageControl->addTab(Ts_Quote_customers, tr_("Customers"));
    PageControl->addTab(Ts_Quote_trailers, tr_("Additional Info."));
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl, 1);
    lay->addWidget(StatusBar1);
    // Comes last because it connects buttons and signals that belong to the tabs made above.
    connectAll();
}

// The tabs' queries are closed here, while the screen's state still stands.
TFrm_Quotes::~TFrm_Quotes() {
    // Each query gets its own guarded call, so the closing of one is kept apart from the closing
    // of the next.
    for (TQZRZQQuery* q : {Qry_Quotes, Ts_Quote_Lines->Qry_Quote_Lines, Ts_Quote_customers->Qry_quote_cust,
                           Ts_Quote_trailers->qry_quote_trailer})
        guarded("TFrm_Quotes.FormClose", [q] {
            q->Close();
            Close_Tbl_Qry(*q);
        });
}

void TFrm_Quotes::buildQuotesTab() {
    Ts_Quotes = new QWidget;
    Ts_Quotes->setObjectName(QStringLiteral("Ts_Quotes"));
    pnl_quotes_grid = new QWidget(Ts_Quotes);
    DBG_Quotes = Make_Record_Grid(pnl_quotes_grid, Qry_Quotes, m_quotesModel);
    DBG_Quotes->setObjectName(QStringLiteral("DBG_Quotes"));
    (new QVBoxLayout(pnl_quotes_grid))->addWidget(DBG_Quotes);
    Bt_New = Make_Named_Button(Ts_Quotes, "Bt_New", "New");
    Bt_Update = Make_Named_Button(Ts_Quotes, "Bt_Update", "Update");
    Bt_Revise = Make_Named_Button(Ts_Quotes, "Bt_Revise", "Revise");
    pnl_status = Make_Named<QWidget>(Ts_Quotes, "pnl_status");
    Bt_Status = Make_Named_Button(pnl_status, "Bt_Status", "Change Status");
    auto* s = new QHBoxLayout(pnl_status);
    s->setContentsMargins(0, 0, 0, 0);
    s->addWidget(Bt_Status);
    XQQBF_Quotes = Make_Named_Captioned<TXQQBF>(Ts_Quotes, "XQQBF_Quotes", str("QBF"));
    xqprint_qoutes = Make_Named_Captioned<Txqprint>(Ts_Quotes, "xqprint_qoutes", tr_("Print"));
    Bt_Exit = Make_Named_Button(Ts_Quotes, "Bt_Exit", "Exit");
    auto* l = new QVBoxLayout(Ts_Quotes);
    l->addWidget(pnl_quotes_grid, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Bt_New, Bt_Update, Bt_Revise, pnl_status, XQQBF_Quotes,
                                                      xqprint_qoutes, Bt_Exit})
        buttons->addWidget(w);
    l->addLayout(buttons);
}

void TFrm_Quotes::connectAll() {
    // Qt sends this signal for changes made by code as well as by the user, which is why
    // tabChanged checks m_switching.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    Guarded_Clicks<TFrm_Quotes>(
        this,
        {{Bt_New, "TFrm_Quotes.Bt_NewClick", &TFrm_Quotes::Bt_NewClick},
         {Bt_Update, "TFrm_Quotes.Bt_UpdateClick", &TFrm_Quotes::Bt_UpdateClick},
         {Bt_Revise, "TFrm_Quotes.Bt_ReviseClick", &TFrm_Quotes::Bt_ReviseClick},
         {Bt_Status, "TFrm_Quotes.Bt_StatusClick", &TFrm_Quotes::Bt_StatusClick},
         {Bt_Exit, "TFrm_Quotes.Bt_ExitClick", &TFrm_Quotes::Bt_ExitClick},
         {Ts_Detailes->Bt_OK, "TFrm_Quotes.Bt_OKClick", &TFrm_Quotes::Bt_OKClick},
         {Ts_Detailes->Bt_Cancel, "TFrm_Quotes.Bt_CancelClick", &TFrm_Quotes::Bt_CancelClick},
         {Ts_Detailes->Bt_Prev_Quote, "TFrm_Quotes.Bt_Prev_QuoteClick", &TFrm_Quotes::Bt_Prev_QuoteClick}});
    onRowChange(DBG_Quotes, this, "TFrm_Quotes.Qry_QuotesAfterScroll", [this] { Qry_QuotesAfterScroll(); });
    // What the tabs ask of the form.
    connect(Ts_Quote_Lines, &QuoteLinesTab::captionShown, Ts_Quote_trailers->pnl_trailer_top,
            &QLabel::setText);
    // The signal arrives while the trailers tab's show is still running inside tabChanged. Going
    // to the list starts a second, nested tabChanged, and the trailers show returns right after
    // it.
    connect(Ts_Quote_trailers, &QuoteTrailersTab::definitionMissing, this, [this] { activate(Ts_Quotes); });
    connect(Ts_Quote_customers, &QuoteCustomersTab::quoteChanged, this,
            [this](int quote) { reopenQuotes(quote); });
    connect(Ts_Quote_customers, &QuoteCustomersTab::quoteWon, this, [this](int quote) {
        reopenQuotes(quote);
        activate(Ts_Quotes);
    });
}

// ---- the list ----

void TFrm_Quotes::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog gets a show event each time it is shown again. The setup below must run only once,
    // or it would rebuild the grid and lose the user's place.
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Quotes.FormShow", [this] {
        // Stays set through the setup so that hiding tabs starts no show step. Each early return
        // below has to clear it again.
        m_switching = true;
        setTabShown(Ts_Quotes, !From_Self);
        m_state.Quotes_View_TBL = ini::crm::quotesViewTbl();
        m_state.Quote_Lines_View_TBL = ini::crm::quoteLinesViewTbl();
        m_state.Quote_Cust_View_TBL = ini::crm::quoteCustViewTbl();
        m_state.Quote_Trailer_View_TBL = ini::crm::quoteTrailerViewTbl();
        // The list, lines and customers views are required, and a 0 for one of them closes the
        // form. The trailers view is optional: a 0 there only hides its tab.
        if (m_state.Quotes_View_TBL == 0 || m_state.Quote_Lines_View_TBL == 0 ||
            m_state.Quote_Cust_View_TBL == 0) {
            m_switching = false;
            Show_Msg(tr_("Quotes Management Module Not Installed"));
            close();
            return;
        }
        setTabShown(Ts_Quote_trailers, m_state.Quote_Trailer_View_TBL > 0);
        QVariantList none;
        if (!Build_GrID_Sql_API(DBG_Quotes, pnl_quotes_grid, nullptr, false, true, QString(), QString(), none,
                                m_state.Quotes_View_TBL, false, m_quotesModel, Qry_Quotes)) {
            m_switching = false;
            close();
            return;
        }
        Bind_Print_Qbf(xqprint_qoutes, XQQBF_Quotes, Qry_Quotes, "T", m_state.Quotes_View_TBL);
        Ts_Quote_Lines->prepare();
        Ts_Quote_customers->prepare();
        // With an empty list there is no quote to show, so these two tabs stay hidden until New or
        // OK brings them back.
        setTabShown(Ts_Detailes, m_state.List_Has_Rows());
        setTabShown(Ts_Quote_Lines, m_state.List_Has_Rows());
        Ts_Detailes->prepare();
        // From here on tabChanged and the tabs' shows do their work; until now they returned at
        // once. It must precede the activate calls below.
        m_state.Quotes_In_Show = true;
        if (From_Self) {
            Ts_Detailes->Bt_OK->setEnabled(false);
            // A form showing a previous quote has no visible list to choose from, so the list is
            // placed on that quote by code. The after-scroll step is then called directly to copy
            // its number into the state.
            Qry_Quotes->Locate(str("QT_ID"), {Prev_Quote_Public});
            Qry_QuotesAfterScroll();
            // Cleared before activate, because tabChanged would otherwise return without filling
            // the details tab.
            m_switching = false;
            activate(Ts_Detailes);
            Prev_Quote = Get_Prev_Quote(Prev_Quote_Public);
            Ts_Detailes->Bt_Prev_Quote->setEnabled(Prev_Quote > 0);
        } else {
            m_switching = false;
            activate(Ts_Quotes);
            Qry_QuotesAfterScroll();
        }
    });
}

void TFrm_Quotes::Qry_QuotesAfterScroll() {
    // The other tabs work on this copy of the number, so it must follow every move in the list.
    // The chosen customer and a pending winner selection belong to the quote just left and are
    // dropped with it.
    m_state.Qt_Id_public = m_state.Current_Quote();
    Ts_Quote_customers->Quote_cust_num_public = 0;
    Ts_Quote_customers->Set_quote_to_active = false;
    pnl_status->setEnabled(m_state.List_Has_Rows() && m_state.quoteOpen());
}

bool TFrm_Quotes::tabShown(QWidget* tab) const {
    return PageControl->isTabVisible(PageControl->indexOf(tab));
}

void TFrm_Quotes::setTabShown(QWidget* tab, bool shown) {
    // The earlier value is put back instead of false, because callers such as Do_New_Update_Revise
    // hold the flag over several calls. Clearing it here would let the next tab change in their
    // block run a show step.
    const bool was = m_switching;
    m_switching = true; // hiding the current tab moves to another; that is no user's choice
    PageControl->setTabVisible(PageControl->indexOf(tab), shown);
    m_switching = was;
}

void TFrm_Quotes::activate(QWidget* tab) {
    // QTabWidget sends no currentChanged when the tab is current already, so the show step is run
    // by hand in that case.
    if (PageControl->currentWidget() == tab) {
        tabChanged(PageControl->indexOf(tab));
        return;
    }
    PageControl->setCurrentWidget(tab);
}

void TFrm_Quotes::tabChanged(int index) {
    if (m_switching || !m_state.Quotes_In_Show)
        return;
    QWidget* tab = PageControl->widget(index);
    // Leaving the details tab ends the effect of the New, Update or Revise button. The next visit
    // by a plain tab click then chooses its mode from the list.
    if (tab != Ts_Detailes)
        With_Button = false;
    // The winner selection is offered only until another tab is shown.
    if (tab != Ts_Quote_customers)
        Ts_Quote_customers->Set_quote_to_active = false;
    guarded("TFrm_Quotes.TabShow", [this, tab] {
        if (tab == Ts_Quotes)
            Qry_QuotesAfterScroll();
        else if (tab == Ts_Detailes)
            Ts_DetailesShow();
        else if (tab == Ts_Quote_Lines)
            Ts_Quote_Lines->Ts_Quote_LinesShow();
        else if (tab == Ts_Quote_customers)
            Ts_Quote_customers->Ts_Quote_customersShow();
        else if (tab == Ts_Quote_trailers)
            Ts_Quote_trailers->Ts_Quote_trailersShow();
    });
}

void TFrm_Quotes::reopenQuotes(int quote) {
    // Reopening may leave the list on a new record, so the state is refreshed by the after-scroll
    // step that follows.
    Reopen_On(DBG_Quotes, Qry_Quotes, str("QT_ID"), {quote});
    Qry_QuotesAfterScroll();
}

// ---- the header ----

void TFrm_Quotes::Do_New_Update_Revise() {
    // Tells Ts_DetailesShow to keep the Update_Mode its caller has set; without it the mode would
    // be reset to "U" or "N" from the list.
    With_Button = true;
    const bool browsing = m_state.Update_Mode == str("U");
    m_switching = true;
    // Details is shown and made current before the others are hidden, since hiding the current tab
    // would make the tab widget pick another one.
    setTabShown(Ts_Detailes, true);
    PageControl->setCurrentWidget(Ts_Detailes);
    setTabShown(Ts_Quotes, browsing);
    setTabShown(Ts_Quote_Lines, browsing);
    setTabShown(Ts_Quote_customers, browsing);
    setTabShown(Ts_Quote_trailers, browsing && m_state.Quote_Trailer_View_TBL > 0);
    m_switching = false;
    // m_switching held back the show step during the moves above, so it is run here, once, after
    // the tabs have settled.
    Ts_DetailesShow();
    if (!browsing)
        Ts_Detailes->resetStates();
}

QString TFrm_Quotes::quoteCaption() const {
    if (From_Self)
        return windowTitle();
    if (m_state.Update_Mode == str("N"))
        return tr_("New Quote");
    // A revision has had Qt_Id_public cleared, so its caption takes the number from the list.
    // Revising quote 120 gives "Revise Quote:120", in the user's language.
    return (m_state.Update_Mode == str("R") ? tr_("Revise Quote") : tr_("Update Quote")) + QLatin1Char(':') +
           QString::number(m_state.Update_Mode == str("R") ? m_state.Current_Quote() : m_state.Qt_Id_public);
}

void TFrm_Quotes::Ts_DetailesShow() {
    if (!m_state.Quotes_In_Show)
        return;
    if (!m_state.List_Has_Rows())
        Ts_Detailes->Do_Clear_Detailes();
    else if (Ts_Detailes->Do_Extract_Detailes())
        Bt_Revise->setEnabled(m_state.quoteOpen());
    // The tab was reached without a button: the state is taken from the list row, and the mode is
    // "U" when there are rows and "N" when there are none.
    if (!With_Button) {
        Qry_QuotesAfterScroll();
        m_state.Update_Mode = m_state.List_Has_Rows() ? str("U") : str("N");
    }
    if (m_state.Update_Mode == str("U")) {
        Ts_Detailes->Bt_OK->setEnabled(!From_Self && m_state.quoteOpen());
        Prev_Quote = Get_Prev_Quote(m_state.Current_Quote());
        Ts_Detailes->Bt_Prev_Quote->setEnabled(Prev_Quote > 0);
        Ts_Detailes->Select_Branch->setReadOnly(Counter_plant_def == 2);
    } else {
        Ts_Detailes->Bt_Prev_Quote->setEnabled(false);
        Ts_Detailes->Select_Branch->setReadOnly(false);
    }
    if (From_Self)
        Ts_Detailes->Edt_Contact_Person_Code->setEnabled(false);
    Ts_Detailes->Pn_Top_Detailes->setText(quoteCaption());
    Ts_Detailes->Edt_Cus_CodeEnter(); // the customer's code as shown, for its next change
}

// The form is cleared and the number set to 0 before the details are shown, but that step loads
// the selected quote when the list has rows. Number and caption are therefore set again at the
// end. The entry counts as in progress until OK, Cancel or Exit.
void TFrm_Quotes::Bt_NewClick() {
    m_state.Update_Mode = str("N");
    m_state.Qt_Id_public = 0;
    Ts_Detailes->Do_Clear_Detailes();
    Ts_Detailes->Bt_Cancel->setVisible(true);
    Ts_Detailes->Bt_OK->setEnabled(true);
    m_entryInProgress = true;
    Do_New_Update_Revise();
    // The selected quote's header was copied in; a new quote keeps no number of its own yet.
    m_state.Qt_Id_public = 0;
    Ts_Detailes->Pn_Top_Detailes->setText(quoteCaption());
}

void TFrm_Quotes::Bt_UpdateClick() {
    if (!m_state.List_Has_Rows())
        return;
    // Unlike New and Revise, an update starts no entry in progress, because the quote already has
    // its number.
    m_state.Update_Mode = str("U");
    Do_New_Update_Revise();
}

void TFrm_Quotes::Bt_ReviseClick() {
    if (!m_state.List_Has_Rows())
        return;
    // The right to modify is checked before the quote's state, so a user without it gets the
    // message even for a quote that is not open. A quote that is not open ends the click silently.
    if (!May_Modify_Quote(m_state.quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    if (!m_state.quoteOpen())
        return;
    m_state.Update_Mode = str("R");
    m_state.Qt_Id_public = 0;
    Ts_Detailes->Bt_Cancel->setVisible(true);
    Ts_Detailes->Bt_OK->setEnabled(true);
    m_entryInProgress = true;
    Do_New_Update_Revise();
    m_state.Qt_Id_public = 0;
}

void TFrm_Quotes::Bt_OKClick() {
    QuoteOk ok;
    // Save_Quote takes the mode as one letter, the first of Update_Mode; "R" passes 'R', and an
    // empty mode counts as an update.
    ok.mode = m_state.Update_Mode.isEmpty() ? QuoteMode::Update : m_state.Update_Mode.at(0).toLatin1();
    ok.header = Ts_Detailes->readHeader();
    ok.selectedId = m_state.Current_Quote();
    // In a new quote or revision, a number above 0 here was taken during the entry, and it is
    // handed on for the save. An update passes 0, since Qt_Id_public is then the number of the
    // existing quote.
    ok.reserved = m_state.Update_Mode == str("U") ? 0 : m_state.Qt_Id_public;
    ok.counterPlantDef = Counter_plant_def;
    const QuoteOkResult r = Save_Quote(ok);
    // A refused save returns before anything is changed, so the mode, the tabs and the typed
    // values stay for another try.
    if (!r.saved) {
        if (!r.error.isEmpty())
            Show_Msg(Translate_Word(r.error));
        return;
    }
    m_entryInProgress = false;
    Show_Msg(Translate_Word(r.report) + Translate_Word(str("Successfully Quote No ")) +
             QString::number(r.number));
    m_state.Update_Mode = str("U");
    Ts_Detailes->Bt_Cancel->setVisible(false);
    // The list is reopened first, so that the lines tab activated below finds the saved quote as
    // the current one.
    reopenQuotes(r.number);
    m_switching = true;
    setTabShown(Ts_Quotes, true);
    setTabShown(Ts_Quote_Lines, true);
    m_switching = false;
    activate(Ts_Quote_Lines);
}

void TFrm_Quotes::Bt_CancelClick() {
    // In update mode Qt_Id_public is the number of a stored quote, whose contact persons must
    // stay. Only a new quote that took a number during its entry has persons to remove.
    if (m_state.Update_Mode == str("N") && m_state.Qt_Id_public > 0)
        Delete_From_Contact_Persons(m_state.Qt_Id_public);
    m_entryInProgress = false;
    m_state.Update_Mode = str("U");
    Ts_Detailes->Bt_Cancel->setVisible(false);
    m_switching = true;
    setTabShown(Ts_Quote_Lines, m_state.List_Has_Rows());
    setTabShown(Ts_Quotes, true);
    m_switching = false;
    // Showing the list also runs Qry_QuotesAfterScroll, which puts the selected quote's number
    // back in place of the abandoned one.
    activate(Ts_Quotes);
}

void TFrm_Quotes::Bt_ExitClick() {
    // While browsing, Qt_Id_public is the selected quote's number, so the flag is what protects
    // that quote's contact persons on an ordinary exit.
    if (m_entryInProgress && m_state.Qt_Id_public > 0)
        Delete_From_Contact_Persons(m_state.Qt_Id_public);
    m_entryInProgress = false;
    close();
}

void TFrm_Quotes::Bt_StatusClick() {
    const auto state = Load_Quote_State(m_state.Current_Quote());
    if (!state)
        return;
    // An empty text means the status may change; anything else is the reason shown to the user.
    const QString refusal = Quote_Status_Refusal(*state);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    const int next = Get_Next_Status(kQuoteStatuses, state->status);
    if (Apply_Quote_Status(state->id, next)) {
        // A won status: the winner is chosen among the competitors, which then writes the status.
        Ts_Quote_customers->offerWinner(next);
        // Follows offerWinner because tabChanged leaves Set_quote_to_active alone only when the
        // customers tab is the one shown. The list is not reopened here; the quoteWon signal does
        // that later.
        activate(Ts_Quote_customers);
        return;
    }
    reopenQuotes(state->id);
}

void TFrm_Quotes::Bt_Prev_QuoteClick() {
    // Prev_Quote is 0 when the shown quote replaced none.
    if (Prev_Quote <= 0)
        return;
    auto* view = new TFrm_Quotes(this);
    // Both values must be set before the form is shown, as its show step reads them a single time.
    // The new form finds its own previous quote, so the chain can be followed: if 30 replaced 20
    // and 20 replaced 10, the button on 30 opens 20, and the button there opens 10.
    view->From_Self = true;
    view->Prev_Quote_Public = Prev_Quote;
    view->setWindowTitle(Translate_Word(str("Previous Quote Number ")) + QString::number(Prev_Quote));
    view->move(pos() + QPoint(25, 25));
    Show_Modal(view);
    // The form is deleted by hand after the modal run, instead of staying as a child of this one
    // until it closes.
    delete view;
}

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
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace QuoteTabs;

TFrm_Quotes::TFrm_Quotes(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Quotes"));
    setWindowTitle(tr_("Quotes View"));
    Counter_plant_def = ini::general::counterPlantDef();
    Qry_Quotes = new TQZRZQQuery(this);
    Qry_Quote_Lines = new TQZRZQQuery(this);
    Qry_quote_cust = new TQZRZQQuery(this);
    qry_quote_trailer = new TQZRZQQuery(this);

    PageControl = Make_Named<QTabWidget>(this, "PageControl");
    buildQuotesTab();
    m_details.build();
    m_lines.build();
    m_customers.build();
    m_trailers.build();

    PageControl->addTab(Ts_Quotes, tr_("Quotes"));
    PageControl->addTab(Ts_Detailes, tr_("Details"));
    PageControl->addTab(Ts_Quote_Lines, tr_("Quote Lines"));
    PageControl->addTab(Ts_Quote_customers, tr_("Customers"));
    PageControl->addTab(Ts_Quote_trailers, tr_("Additional Info."));
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl, 1);
    lay->addWidget(StatusBar1);

    m_lines.fillReductionTypes();
    connectAll();
}

TFrm_Quotes::~TFrm_Quotes() {
    for (TQZRZQQuery* q : {Qry_Quotes, Qry_Quote_Lines, Qry_quote_cust, qry_quote_trailer})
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
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) { tabChanged(index); });
    Guarded_Clicks<TFrm_Quotes>(
        this,
        {{Bt_New, "TFrm_Quotes.Bt_NewClick", &TFrm_Quotes::Bt_NewClick},
         {Bt_Update, "TFrm_Quotes.Bt_UpdateClick", &TFrm_Quotes::Bt_UpdateClick},
         {Bt_Revise, "TFrm_Quotes.Bt_ReviseClick", &TFrm_Quotes::Bt_ReviseClick},
         {Bt_Status, "TFrm_Quotes.Bt_StatusClick", &TFrm_Quotes::Bt_StatusClick},
         {Bt_Exit, "TFrm_Quotes.Bt_ExitClick", &TFrm_Quotes::Bt_ExitClick},
         {Bt_OK, "TFrm_Quotes.Bt_OKClick", &TFrm_Quotes::Bt_OKClick},
         {Bt_Cancel, "TFrm_Quotes.Bt_CancelClick", &TFrm_Quotes::Bt_CancelClick},
         {Bt_Prev_Quote, "TFrm_Quotes.Bt_Prev_QuoteClick", &TFrm_Quotes::Bt_Prev_QuoteClick},
         {Btn_New, "TFrm_Quotes.Btn_NewClick", &TFrm_Quotes::Btn_NewClick},
         {Btn_ADD, "TFrm_Quotes.Btn_ADDClick", &TFrm_Quotes::Btn_ADDClick},
         {Btn_Delete, "TFrm_Quotes.Btn_DeleteClick", &TFrm_Quotes::Btn_DeleteClick},
         {btn_update_trailer, "TFrm_Quotes.btn_update_trailerClick", &TFrm_Quotes::btn_update_trailerClick},
         {Bt_Contact_Persons, "TFrm_Quotes.Bt_Contact_PersonsClick", &TFrm_Quotes::Bt_Contact_PersonsClick},
         {btn_new_quote_cust, "TFrm_Quotes.btn_new_quote_custClick", &TFrm_Quotes::btn_new_quote_custClick},
         {Btn_add_quote_cust, "TFrm_Quotes.Btn_add_quote_custClick", &TFrm_Quotes::Btn_add_quote_custClick},
         {Bt_Contacts, "TFrm_Quotes.Bt_ContactsClick", &TFrm_Quotes::Bt_ContactsClick},
         {Btn_Print, "TFrm_Quotes.Btn_PrintClick", &TFrm_Quotes::Btn_PrintClick},
         {Btn_Set_winner, "TFrm_Quotes.Btn_Set_winnerClick", &TFrm_Quotes::Btn_Set_winnerClick}});

    for (TSlctAdo* p :
         {Select_Branch, select_qt_type, Select_Salesman, Select_Pay_Terms, select_curr, slct_trans_cont,
          Select_Branch_Lines, Select_Base_Contract, Select_Pay_Terms_Lines, slct_trailer_value,
          Select_Project, Select_Site_City, Select_Mail_City, Slct_Miror_site, slct_mail_city_quote_cust})
        wirePicker(p);
    slct_mail_city_quote_cust->OnEnter = [this](QObject*) {
        CityEnter(slct_mail_city_quote_cust, CMBX_mail_state_quote_cust);
    };
    slct_mail_city_quote_cust->OnExit = [this](QObject*) {
        CityExit(slct_mail_city_quote_cust, Edt_mail_city_name_quote_cust);
    };
    Edt_cust_code_quote_cust->OnEnter = [this](QObject*) { Edt_cust_code_quote_custEnter(); };
    Edt_cust_code_quote_cust->OnExit = [this](QObject*) { Edt_cust_code_quote_custExit(); };
    Edt_cust_code_quote_cust->OnDblClick = [this](QObject*) { Edt_cust_code_quote_custDblClick(); };
    edt_contact_person_code_cust->OnDblClick = [this](QObject*) { edt_contact_person_code_custDblClick(); };
    edt_contact_person_code_cust->OnExit = [this](QObject*) { edt_contact_person_code_custExit(); };
    Slct_Miror_site->OnExit = [this](QObject*) {
        if (Field_Number(Slct_Miror_site->text()) > 0)
            Slct_Miror_site->Do_Tran(Slct_Miror_site);
    };
    Select_Project->OnEnter = [this](QObject*) { Select_ProjectEnter(); };
    Select_Project->OnExit = [this](QObject*) { Select_ProjectExit(); };
    Select_Site_City->OnEnter = [this](QObject*) { CityEnter(Select_Site_City, CBSLCT_STATE_Site); };
    Select_Site_City->OnExit = [this](QObject*) { CityExit(Select_Site_City, edt_site_city_name); };
    Select_Mail_City->OnEnter = [this](QObject*) { CityEnter(Select_Mail_City, CBSLCT_STATE_mail); };
    Select_Mail_City->OnExit = [this](QObject*) { CityExit(Select_Mail_City, edt_mail_city_name); };
    Edt_Cus_Code->OnEnter = [this](QObject*) { Edt_Cus_CodeEnter(); };
    Edt_Cus_Code->OnExit = [this](QObject*) { Edt_Cus_CodeExit(); };
    Edt_Cus_Code->OnDblClick = [this](QObject*) { m_details.Edt_Cus_CodeDblClick(); };
    Edt_Contact_Person_Code->OnDblClick = [this](QObject*) { Edt_Contact_Person_CodeDblClick(); };
    Edt_Item_Id->OnDblClick = [this](QObject*) { Edt_Item_IdDblClick(); };
    Edt_Item_Id->OnExit = [this](QObject*) { Edt_Item_IdExit(); };
    connectGridScrolls();
    connect(Cmb_Reduction_Type, &QComboBox::currentIndexChanged, this, [this] { Show_Reduction_Fields(); });
}

// Each grid's row change runs its form's after-scroll step.
void TFrm_Quotes::connectGridScrolls() {
    // The grids' models stay for the form's life, so their selection models do too.
    const auto afterScroll = [this](QTableView* grid, const char* where, void (TFrm_Quotes::*slot)()) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, where, slot] { guarded(where, [this, slot] { (this->*slot)(); }); });
    };
    afterScroll(DBG_Quotes, "TFrm_Quotes.Qry_QuotesAfterScroll", &TFrm_Quotes::Qry_QuotesAfterScroll);
    afterScroll(DBG_Quote_Lines, "TFrm_Quotes.Qry_Quote_LinesAfterScroll",
                &TFrm_Quotes::Qry_Quote_LinesAfterScroll);
    afterScroll(DBG_quote_cust, "TFrm_Quotes.Qry_quote_custAfterScroll",
                &TFrm_Quotes::Qry_quote_custAfterScroll);
    afterScroll(DBG_quote_trailer, "TFrm_Quotes.qry_quote_trailerAfterScroll",
                &TFrm_Quotes::qry_quote_trailerAfterScroll);
}

// ---- the list ----

void TFrm_Quotes::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFrm_Quotes.FormShow", [this] {
        m_switching = true;
        setTabShown(Ts_Quotes, !From_Self);
        Quotes_View_TBL = ini::crm::quotesViewTbl();
        Quote_Lines_View_TBL = ini::crm::quoteLinesViewTbl();
        Quote_Cust_View_TBL = ini::crm::quoteCustViewTbl();
        Quote_Trailer_View_TBL = ini::crm::quoteTrailerViewTbl();
        if (Quotes_View_TBL == 0 || Quote_Lines_View_TBL == 0 || Quote_Cust_View_TBL == 0) {
            m_switching = false;
            Show_Msg(tr_("Quotes Management Module Not Installed"));
            close();
            return;
        }
        setTabShown(Ts_Quote_trailers, Quote_Trailer_View_TBL > 0);
        QVariantList none;
        if (!Build_GrID_Sql_API(DBG_Quotes, pnl_quotes_grid, nullptr, false, true, QString(), QString(), none,
                                Quotes_View_TBL, false, m_quotesModel, Qry_Quotes)) {
            m_switching = false;
            close();
            return;
        }
        XQQBF_Quotes->XQ_QBF_QRY = Qry_Quotes;
        XQQBF_Quotes->XQ_QBF_TYPE = str("T");
        XQQBF_Quotes->XQ_QBF_OBJ_NO = Quotes_View_TBL;
        xqprint_qoutes->XQ_REP_QRY = Qry_Quotes;
        xqprint_qoutes->XQ_REP_TYPE = str("T");
        xqprint_qoutes->XQ_REP_OBJ_NO = Quotes_View_TBL;
        xqprint_qoute_lines->XQ_REP_QRY = Qry_Quote_Lines;
        xqprint_qoute_lines->XQ_REP_TYPE = str("T");
        xqprint_qoute_lines->XQ_REP_OBJ_NO = Quote_Lines_View_TBL;
        XQQBF_cust->XQ_QBF_QRY = Qry_quote_cust;
        XQQBF_cust->XQ_QBF_TYPE = str("T");
        XQQBF_cust->XQ_QBF_OBJ_NO = Quote_Cust_View_TBL;
        xqprint_cust->XQ_REP_QRY = Qry_quote_cust;
        xqprint_cust->XQ_REP_TYPE = str("T");
        xqprint_cust->XQ_REP_OBJ_NO = Quote_Cust_View_TBL;
        setTabShown(Ts_Detailes, List_Has_Rows());
        setTabShown(Ts_Quote_Lines, List_Has_Rows());
        for (TCMBX_Select* c : {CBSLCT_STATE_Site, CBSLCT_STATE_mail, CMBX_mail_state_quote_cust})
            c->Prepare_for_selection(c);
        Quotes_In_Show = true;
        if (From_Self) {
            Bt_OK->setEnabled(false);
            Qry_Quotes->Locate(str("QT_ID"), {Prev_Quote_Public});
            Qry_QuotesAfterScroll();
            m_switching = false;
            activate(Ts_Detailes);
            Prev_Quote = Get_Prev_Quote(Prev_Quote_Public);
            Bt_Prev_Quote->setEnabled(Prev_Quote > 0);
        } else {
            m_switching = false;
            activate(Ts_Quotes);
            Qry_QuotesAfterScroll();
        }
    });
}

void TFrm_Quotes::Qry_QuotesAfterScroll() {
    Qt_Id_public = Current_Quote();
    Quote_cust_num_public = 0;
    Set_quote_to_active = false;
    pnl_status->setEnabled(List_Has_Rows() && quoteOpen());
}

bool TFrm_Quotes::tabShown(QWidget* tab) const {
    return PageControl->isTabVisible(PageControl->indexOf(tab));
}

void TFrm_Quotes::setTabShown(QWidget* tab, bool shown) {
    const bool was = m_switching;
    m_switching = true; // hiding the current tab moves to another; that is no user's choice
    PageControl->setTabVisible(PageControl->indexOf(tab), shown);
    m_switching = was;
}

void TFrm_Quotes::activate(QWidget* tab) {
    if (PageControl->currentWidget() == tab) {
        tabChanged(PageControl->indexOf(tab));
        return;
    }
    PageControl->setCurrentWidget(tab);
}

void TFrm_Quotes::tabChanged(int index) {
    if (m_switching || !Quotes_In_Show)
        return;
    QWidget* tab = PageControl->widget(index);
    if (tab != Ts_Detailes)
        With_Button = false;
    // The winner selection is offered only until another tab is shown.
    if (tab != Ts_Quote_customers)
        Set_quote_to_active = false;
    guarded("TFrm_Quotes.TabShow", [this, tab] {
        if (tab == Ts_Quotes)
            Qry_QuotesAfterScroll();
        else if (tab == Ts_Detailes)
            Ts_DetailesShow();
        else if (tab == Ts_Quote_Lines)
            Ts_Quote_LinesShow();
        else if (tab == Ts_Quote_customers)
            Ts_Quote_customersShow();
        else if (tab == Ts_Quote_trailers)
            Ts_Quote_trailersShow();
    });
}

void TFrm_Quotes::reopenQuotes(int quote) {
    Reopen_On(DBG_Quotes, Qry_Quotes, str("QT_ID"), {quote});
    Qry_QuotesAfterScroll();
}

// ---- the header ----

void TFrm_Quotes::Do_New_Update_Revise() {
    With_Button = true;
    const bool browsing = Update_Mode == str("U");
    m_switching = true;
    setTabShown(Ts_Detailes, true);
    PageControl->setCurrentWidget(Ts_Detailes);
    setTabShown(Ts_Quotes, browsing);
    setTabShown(Ts_Quote_Lines, browsing);
    setTabShown(Ts_Quote_customers, browsing);
    setTabShown(Ts_Quote_trailers, browsing && Quote_Trailer_View_TBL > 0);
    m_switching = false;
    Ts_DetailesShow();
    if (!browsing)
        m_details.resetStates();
}

QString TFrm_Quotes::quoteCaption() const {
    if (From_Self)
        return windowTitle();
    if (Update_Mode == str("N"))
        return tr_("New Quote");
    return (Update_Mode == str("R") ? tr_("Revise Quote") : tr_("Update Quote")) + QLatin1Char(':') +
           QString::number(Update_Mode == str("R") ? Current_Quote() : Qt_Id_public);
}

void TFrm_Quotes::Ts_DetailesShow() {
    if (!Quotes_In_Show)
        return;
    if (List_Has_Rows())
        Do_Extract_Detailes();
    else
        Do_Clear_Detailes();
    if (!With_Button) {
        Qry_QuotesAfterScroll();
        Update_Mode = List_Has_Rows() ? str("U") : str("N");
    }
    if (Update_Mode == str("U")) {
        Bt_OK->setEnabled(!From_Self && quoteOpen());
        Prev_Quote = Get_Prev_Quote(Current_Quote());
        Bt_Prev_Quote->setEnabled(Prev_Quote > 0);
        Select_Branch->setReadOnly(Counter_plant_def == 2);
    } else {
        Bt_Prev_Quote->setEnabled(false);
        Select_Branch->setReadOnly(false);
    }
    if (From_Self)
        Edt_Contact_Person_Code->setEnabled(false);
    Pn_Top_Detailes->setText(quoteCaption());
    Prev_Cust_Code = Edt_Cus_Code->text();
}

void TFrm_Quotes::Bt_NewClick() {
    Update_Mode = str("N");
    Qt_Id_public = 0;
    Do_Clear_Detailes();
    Bt_Cancel->setVisible(true);
    Bt_OK->setEnabled(true);
    m_entryInProgress = true;
    Do_New_Update_Revise();
    // The selected quote's header was copied in; a new quote keeps no number of its own yet.
    Qt_Id_public = 0;
    Pn_Top_Detailes->setText(quoteCaption());
}

void TFrm_Quotes::Bt_UpdateClick() {
    if (!List_Has_Rows())
        return;
    Update_Mode = str("U");
    Do_New_Update_Revise();
}

void TFrm_Quotes::Bt_ReviseClick() {
    if (!List_Has_Rows())
        return;
    if (!May_Modify_Quote(quoteStatus())) {
        Show_Msg(tr_("Not Memebr of the Modify Group"));
        return;
    }
    if (!quoteOpen())
        return;
    Update_Mode = str("R");
    Qt_Id_public = 0;
    Bt_Cancel->setVisible(true);
    Bt_OK->setEnabled(true);
    m_entryInProgress = true;
    Do_New_Update_Revise();
    Qt_Id_public = 0;
}

void TFrm_Quotes::Bt_OKClick() {
    QuoteOk ok;
    ok.mode = Update_Mode.isEmpty() ? QuoteMode::Update : Update_Mode.at(0).toLatin1();
    ok.header = m_details.readHeader();
    ok.selectedId = Current_Quote();
    ok.reserved = Update_Mode == str("U") ? 0 : Qt_Id_public;
    ok.counterPlantDef = Counter_plant_def;
    const QuoteOkResult r = Save_Quote(ok);
    if (!r.saved) {
        if (!r.error.isEmpty())
            Show_Msg(Translate_Word(r.error));
        return;
    }
    m_entryInProgress = false;
    Show_Msg(Translate_Word(r.report) + Translate_Word(str("Successfully Quote No ")) +
             QString::number(r.number));
    Update_Mode = str("U");
    Bt_Cancel->setVisible(false);
    reopenQuotes(r.number);
    m_switching = true;
    setTabShown(Ts_Quotes, true);
    setTabShown(Ts_Quote_Lines, true);
    m_switching = false;
    activate(Ts_Quote_Lines);
}

void TFrm_Quotes::Bt_CancelClick() {
    if (Update_Mode == str("N") && Qt_Id_public > 0)
        Delete_From_Contact_Persons(Qt_Id_public);
    m_entryInProgress = false;
    Update_Mode = str("U");
    Bt_Cancel->setVisible(false);
    m_switching = true;
    setTabShown(Ts_Quote_Lines, List_Has_Rows());
    setTabShown(Ts_Quotes, true);
    m_switching = false;
    activate(Ts_Quotes);
}

void TFrm_Quotes::Bt_ExitClick() {
    if (m_entryInProgress && Qt_Id_public > 0)
        Delete_From_Contact_Persons(Qt_Id_public);
    m_entryInProgress = false;
    close();
}

void TFrm_Quotes::Bt_StatusClick() {
    const auto state = Load_Quote_State(Current_Quote());
    if (!state)
        return;
    const QString refusal = Quote_Status_Refusal(*state);
    if (!refusal.isEmpty()) {
        Show_Msg(Translate_Word(refusal));
        return;
    }
    const int next = Get_Next_Status(kQuoteStatuses, state->status);
    if (Apply_Quote_Status(state->id, next)) {
        // A won status: the winner is chosen among the competitors, which then writes the status.
        Set_quote_to_active = true;
        next_status_global = next;
        activate(Ts_Quote_customers);
        return;
    }
    reopenQuotes(state->id);
}

void TFrm_Quotes::Bt_Prev_QuoteClick() {
    if (Prev_Quote <= 0)
        return;
    auto* view = new TFrm_Quotes(this);
    view->From_Self = true;
    view->Prev_Quote_Public = Prev_Quote;
    view->setWindowTitle(Translate_Word(str("Previous Quote Number ")) + QString::number(Prev_Quote));
    view->move(pos() + QPoint(25, 25));
    Show_Modal(view);
    delete view;
}

// ---- the tabs' handlers, kept under their names on the form ----

void TFrm_Quotes::Do_Clear_Detailes() {
    m_details.Do_Clear_Detailes();
}

void TFrm_Quotes::Do_Extract_Detailes() {
    m_details.Do_Extract_Detailes();
}

void TFrm_Quotes::Edt_Cus_CodeEnter() {
    m_details.Edt_Cus_CodeEnter();
}

bool TFrm_Quotes::Edt_Cus_CodeExit() {
    return m_details.Edt_Cus_CodeExit();
}

void TFrm_Quotes::Edt_Contact_Person_CodeDblClick() {
    m_details.Edt_Contact_Person_CodeDblClick();
}

void TFrm_Quotes::Select_ProjectEnter() {
    m_details.Select_ProjectEnter();
}

bool TFrm_Quotes::Select_ProjectExit() {
    return m_details.Select_ProjectExit();
}

void TFrm_Quotes::CityEnter(TSlctAdo* city, TCMBX_Select* state) {
    cityEnter(city, state);
}

void TFrm_Quotes::CityExit(TSlctAdo* city, QLineEdit* cityName) {
    cityExit(city, cityName);
}

void TFrm_Quotes::Ts_Quote_LinesShow() {
    m_lines.Ts_Quote_LinesShow();
}

void TFrm_Quotes::Qry_Quote_LinesAfterScroll() {
    m_lines.Qry_Quote_LinesAfterScroll();
}

void TFrm_Quotes::Btn_NewClick() {
    m_lines.Btn_NewClick();
}

void TFrm_Quotes::Btn_ADDClick() {
    m_lines.Btn_ADDClick();
}

void TFrm_Quotes::Btn_DeleteClick() {
    m_lines.Btn_DeleteClick();
}

void TFrm_Quotes::Show_Reduction_Fields() {
    m_lines.Show_Reduction_Fields();
}

void TFrm_Quotes::Edt_Item_IdDblClick() {
    m_lines.Edt_Item_IdDblClick();
}

bool TFrm_Quotes::Edt_Item_IdExit() {
    return m_lines.Edt_Item_IdExit();
}

void TFrm_Quotes::Ts_Quote_customersShow() {
    m_customers.Ts_Quote_customersShow();
}

void TFrm_Quotes::Qry_quote_custAfterScroll() {
    m_customers.Qry_quote_custAfterScroll();
}

void TFrm_Quotes::btn_new_quote_custClick() {
    m_customers.btn_new_quote_custClick();
}

void TFrm_Quotes::Btn_add_quote_custClick() {
    m_customers.Btn_add_quote_custClick();
}

void TFrm_Quotes::Edt_cust_code_quote_custEnter() {
    m_customers.Edt_cust_code_quote_custEnter();
}

void TFrm_Quotes::Edt_cust_code_quote_custDblClick() {
    m_customers.Edt_cust_code_quote_custDblClick();
}

bool TFrm_Quotes::Edt_cust_code_quote_custExit() {
    return m_customers.Edt_cust_code_quote_custExit();
}

void TFrm_Quotes::edt_contact_person_code_custDblClick() {
    m_customers.edt_contact_person_code_custDblClick();
}

void TFrm_Quotes::edt_contact_person_code_custExit() {
    m_customers.edt_contact_person_code_custExit();
}

void TFrm_Quotes::Bt_Contact_PersonsClick() {
    m_customers.Bt_Contact_PersonsClick();
}

void TFrm_Quotes::Bt_ContactsClick() {
    m_customers.Bt_ContactsClick();
}

void TFrm_Quotes::Btn_PrintClick() {
    m_customers.Btn_PrintClick();
}

void TFrm_Quotes::Btn_Set_winnerClick() {
    m_customers.Btn_Set_winnerClick();
}

void TFrm_Quotes::Ts_Quote_trailersShow() {
    m_trailers.Ts_Quote_trailersShow();
}

void TFrm_Quotes::qry_quote_trailerAfterScroll() {
    m_trailers.qry_quote_trailerAfterScroll();
}

void TFrm_Quotes::btn_update_trailerClick() {
    m_trailers.btn_update_trailerClick();
}

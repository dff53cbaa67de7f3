/*
 * Builds and runs a tabbed browser over accounting transactions. The Range tab supplies company,
 * number range and view type; Apply_Range turns them into the list query, and each cursor move in
 * that list goes through List_Scrolled, which decides which linked tabs are visible. Grids on the
 * other tabs are filled later, by Page_Shown, when their tab comes to the front. The row under the
 * list's cursor, read through Current, is the shared state that building lines, exporting, editing
 * the reference, linking and unlinking depend on. Settings must be read before a range is applied,
 * because it holds the table definition numbers.
 */
#include "billing/forms/accounting/acc_trn_view_form.h"

#include "billing/accounting/accounting_links.h"
#include "billing/accounting/accounting_rows.h"
#include "billing/accounting/ledger_build.h"
#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/widgets/named_boxes.h"
#include "billing/forms/widgets/view_grid_page.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "masterdata/accounts/accounts.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The text is wrapped as Latin-1, so literals passed here must stay within that character set;
// anything else would be misread byte by byte.
QString tr_(const char* text) {
    return Translate_Word(QLatin1String(text));
}

} // namespace

// Bases are initialised before members, so m_tabs already exists when PageControl1 copies it. The
// two queries must exist before buildLinkedTabs runs, since the supplier grid is built directly on
// Qry_Supplier.
TFrm_Acc_Trn_View::TFrm_Acc_Trn_View(QWidget* parent)
    : StartedForm<QWidget>(parent), ViewPages(this, "PageControl1", "Acc_Trn_View.SubTable"),
      PageControl1(m_tabs), Qry_Supplier(std::make_unique<TQZRZQQuery>()),
      Qry_Linked_Invoices(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("Frm_Acc_Trn_View"));
    setWindowTitle(tr_("Accounting Transactions View"));
    // Closing the view deletes it, whether the Exit button or the timer closes it, so it has to
    // live on the heap and nobody may use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    buildRangeTab();
    // Transactions List, with the reference panel
    buildListTabs();
    // The linked pages with their link and unlink buttons
    buildLinkedTabs();

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addLayout(Button_Row({Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));
    // Tab 0 is the Range tab because buildRangeTab runs first. The rest stay hidden until
    // Apply_Range has a list to show; Clear_Range relies on the same tab order.
    for (int i = 1; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);

    // The commands work on the one row under the cursor, so selecting several rows would suggest
    // an effect they do not have.
    for (GridPage* p : {&List, &Lines, &Invoices, &Receipts, &Deposits})
        p->grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Signals are connected only after the tabs exist. Adding the first tab to an empty tab widget
    // already emits currentChanged, which would otherwise call Page_Shown on a half-built form.
    wireControls();

    // The timer shows the date and the time, and closes a view whose linked definitions are missing.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    // The check runs from the event loop, so the close, and the deletion that follows it, cannot
    // happen while the constructor is still working.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!Settings.linkedValid())
            close();
    });
    guarded("Acc_Trn_View.Create", [this] {
        Settings = Read_Acc_Trn_View_Settings();
        // The bounds are written into the SQL text once, here. Apply_Range later overwrites
        // Settings.listTbl with the chosen view type, and the choices offered do not shrink
        // because of it.
        Slct_View_Type->Sel_Sql = {
            QStringLiteral("select TABLEID as CODE, TABLEDESCRIPTION as NAME from XQTBLDEF "
                           "where TABLEID >= %1 and TABLEID <= %2")
                .arg(Settings.listTbl)
                .arg(Settings.listTblTo)};
        // The first definition of the range is the default. Setting text from code does not leave
        // the field, so the lookup is run explicitly, as it is for the company below.
        Slct_View_Type->setText(QString::number(Settings.listTbl));
        Slct_View_Type->Do_Tran(Slct_View_Type);
        // Without valid linked definitions the timer is about to close the view, so no company is
        // preselected.
        if (Settings.linkedValid()) {
            Slct_Company->setText(QString::number(ini::general::company()));
            Slct_Company->Do_Tran(Slct_Company);
            PageControl1->setCurrentWidget(Ts_Range);
        }
    });
    Timer1->start();
}

// Lays out the inputs that Apply_Range reads. It must run before the other tab builders, because
// the code that hides tabs starts at index 1 and takes this one to be index 0.
void TFrm_Acc_Trn_View::buildRangeTab() {
    Ts_Range = new QWidget(PageControl1);
    Ts_Range->setObjectName(QStringLiteral("Ts_Range"));
    Lbl_Company = Named_Caption(Ts_Range, "Lbl_Company");
    // The last argument starts with "and", so the select has to keep a where clause for that
    // condition to be valid when joined to it.
    Slct_Company = Lookup_Box(Ts_Range, "Slct_Company", Lbl_Company,
                              QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where "
                                             "B_P_IS_COMPANY = 'T'")
                                  .arg(Plant_Row_Shape().table()),
                              QStringLiteral(" and B_P_NUM="));
    // Leaving the box repeats the lookup for whatever was typed, which matters because Apply_Range
    // takes the company's name from Lbl_Company for the range description.
    Slct_Company->OnExit = [this](QObject*) {
        guarded("Acc_Trn_View.CompanyExit", [this] { Slct_Company->Do_Tran(Slct_Company); });
    };
    Edt_From_Trn = Named_Box(Ts_Range, "Edt_From_Trn", QStringLiteral("1"));
    Edt_To_Trn = Named_Box(Ts_Range, "Edt_To_Trn", QStringLiteral("999999"));
    Lbl_View_Type = Named_Caption(Ts_Range, "Lbl_View_Type");
    // The select is left empty because its bounds come from Settings, which the constructor reads
    // only after the tabs are built.
    Slct_View_Type =
        Lookup_Box(Ts_Range, "Slct_View_Type", Lbl_View_Type, {}, QStringLiteral(" and TABLEID="));
    Btn_Apply_Range = Make_Named_Button(Ts_Range, "Btn_Apply_Range", "Apply Range");
    Btn_Clear_Range = Make_Named_Button(Ts_Range, "Btn_Clear_Range", "Clear");
    auto* rf = new QFormLayout(Ts_Range);
    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(Slct_Company);
    companyRow->addWidget(Lbl_Company, 1);
    rf->addRow(tr_("Company"), companyRow);
    rf->addRow(tr_("From Transaction"), Edt_From_Trn);
    rf->addRow(tr_("To Transaction"), Edt_To_Trn);
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(Slct_View_Type);
    viewRow->addWidget(Lbl_View_Type, 1);
    rf->addRow(tr_("View Type"), viewRow);
    rf->addRow(Button_Row({Btn_Apply_Range, Btn_Clear_Range}));
    PageControl1->addTab(Ts_Range, tr_("Range"));
}

// Adds the list, its details, the lines and the line details, in that tab order. makeGridPage
// comes before the buttons because they are placed in the List.buttons panel and its layout.
void TFrm_Acc_Trn_View::buildListTabs() {
    makeGridPage(List, "Ts_List", "Transactions List");
    Btn_Build_Lines = Make_Named_Button(List.buttons, "Btn_Build_Lines", "Build Lines");
    Btn_Export = Make_Named_Button(List.buttons, "Btn_Export", "Export");
    Btn_Export->setToolTip(
        tr_("This Button will execute the Batch operation # (INI:ACCOUNTING/EXP_TYPE) with Company# & "
            "Tran# as params."));
    Btn_Reference = Make_Named_Button(List.buttons, "Btn_Reference", "Reference");
    List.buttons->layout()->addWidget(Btn_Build_Lines);
    List.buttons->layout()->addWidget(Btn_Export);
    List.buttons->layout()->addWidget(Btn_Reference);
    Pn_Reference = new QWidget(List.page);
    Pn_Reference->setObjectName(QStringLiteral("Pn_Reference"));
    Edt_Ref_No = Named_Box(Pn_Reference, "Edt_Ref_No");
    Dtp_Ref_Date = new QDateEdit(Pn_Reference);
    Dtp_Ref_Date->setObjectName(QStringLiteral("Reference_Date"));
    Dtp_Ref_Date->setCalendarPopup(true);
    Dtp_Ref_Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The editor holds no date before this one, so it is also the earliest reference date the
    // panel can show or hand to Reference_Apply.
    Dtp_Ref_Date->setMinimumDate(QDate(1899, 12, 30));
    Btn_Ref_Apply = Make_Named_Button(Pn_Reference, "Btn_Ref_Apply", "Apply");
    Btn_Ref_Revert = Make_Named_Button(Pn_Reference, "Btn_Ref_Revert", "Revert");
    Btn_Ref_Clear = Make_Named_Button(Pn_Reference, "Btn_Ref_Clear", "Clear");
    auto* refLayout = new QHBoxLayout(Pn_Reference);
    refLayout->addWidget(new QLabel(tr_("Reference No"), Pn_Reference));
    refLayout->addWidget(Edt_Ref_No);
    refLayout->addWidget(Dtp_Ref_Date);
    for (QPushButton* b : {Btn_Ref_Apply, Btn_Ref_Revert, Btn_Ref_Clear})
        refLayout->addWidget(b);
    List.page->layout()->addWidget(Pn_Reference);
    // Starts in browsing state: the reference panel opens only through Reference, which disables
    // the list's buttons at the same time.
    Pn_Reference->setEnabled(false);

    Ts_Details = makeDetailsPage("Ts_Details", "Details");
    makeGridPage(Lines, "Ts_Lines", "Transaction Lines");
    Ts_Line_Details = makeDetailsPage("Ts_Line_Details", "Line Details");
}

// The first three pages are grid pages filled from table definitions. The supplier page is
// assembled by hand on Qry_Supplier with fixed columns, which is why it has no GridPage and gets
// separate treatment when refreshed.
void TFrm_Acc_Trn_View::buildLinkedTabs() {
    makeGridPage(Invoices, "Ts_Linked_Invoices", "Linked Invoices");
    makeGridPage(Receipts, "Ts_Linked_Receipts", "Linked Receipts");
    makeGridPage(Deposits, "Ts_Linked_Deposits", "Linked Deposits");
    Ts_Supplier = new QWidget(PageControl1);
    Ts_Supplier->setObjectName(QStringLiteral("Ts_Linked_Supplier"));
    Dbg_Supplier = Make_Record_Grid(Ts_Supplier, Qry_Supplier.get(), m_supplierModel);
    Dbg_Supplier->setObjectName(QStringLiteral("Dbg_Supplier"));
    m_supplierModel->setColumns({{QStringLiteral("INV_TYPE"), tr_("Type"), 0},
                                 {QStringLiteral("INV_BRANCH_NO"), tr_("Branch"), 0},
                                 {QStringLiteral("INVOICE_NO"), tr_("Invoice"), 0},
                                 {QStringLiteral("INVOICE_DATE"), tr_("Date"), 0},
                                 {QStringLiteral("INV_ACCOUNT_NO"), tr_("Account"), 0},
                                 {QStringLiteral("INVOICE_TOTAL"), tr_("Total"), 0}});
    // The panel needs a layout of its own, because the loop below adds buttons through
    // panel->layout() for all four kinds alike.
    auto* supplierButtons = new QWidget(Ts_Supplier);
    (new QHBoxLayout(supplierButtons))->setContentsMargins(0, 0, 0, 0);
    auto* sl = new QVBoxLayout(Ts_Supplier);
    sl->addWidget(Dbg_Supplier, 1);
    sl->addWidget(supplierButtons);
    PageControl1->addTab(Ts_Supplier, tr_("Linked Supplier Invoices"));

    Chk_Internal_Invoice = new QCheckBox(tr_("Internal"), Invoices.buttons);
    Chk_Internal_Invoice->setObjectName(QStringLiteral("Chk_Internal_Invoice"));
    Chk_Internal_Supplier = new QCheckBox(tr_("Internal"), supplierButtons);
    Chk_Internal_Supplier->setObjectName(QStringLiteral("Chk_Internal_Supplier"));
    struct LinkButtons {
        QWidget* panel;
        const char* link;
        const char* linkCaption;
        const char* unlink;
        const char* unlinkCaption;
        QCheckBox* internal;
    };
    // The position in this array is the document kind passed to Link_Document_Of and
    // Unlink_Document_Of, so the order must stay invoices, receipts, deposits, supplier invoices.
    // Swapping two entries would make a button act on the wrong kind.
    const LinkButtons buttons[4] = {
        {Invoices.buttons, "Btn_Link_Invoice", "Link Invoice", "Btn_Unlink_Invoice", "UnLink Invoice",
         Chk_Internal_Invoice},
        {Receipts.buttons, "Btn_Link_Receipt", "Link Receipt", "Btn_Unlink_Receipt", "UnLink Receipt",
         nullptr},
        {Deposits.buttons, "Btn_Link_Deposit", "Link Deposit", "Btn_Unlink_Deposit", "UnLink Deposit",
         nullptr},
        {supplierButtons, "Btn_Link_Supplier", "Link Supplier Invoice", "Btn_Unlink_Supplier", "Cancel Link",
         Chk_Internal_Supplier},
    };
    for (int kind = 0; kind < 4; ++kind) {
        const LinkButtons& b = buttons[kind];
        QPushButton* link = Make_Named_Button(b.panel, b.link, b.linkCaption);
        QPushButton* unlink = Make_Named_Button(b.panel, b.unlink, b.unlinkCaption);
        b.panel->layout()->addWidget(link);
        b.panel->layout()->addWidget(unlink);
        // Receipts and deposits carry a null here, as they have no internal variant to choose.
        if (b.internal)
            b.panel->layout()->addWidget(b.internal);
        // The kind is captured by value; a reference to the loop variable would dangle by the time
        // a button is clicked.
        connect(link, &QPushButton::clicked, this,
                [this, kind] { guarded("Acc_Trn_View.Link", [this, kind] { Link_Document_Of(kind); }); });
        connect(unlink, &QPushButton::clicked, this,
                [this, kind] { guarded("Acc_Trn_View.Unlink", [this, kind] { Unlink_Document_Of(kind); }); });
    }
}

// Connects the buttons from one table of button, guard name and member function, so a new command
// needs just one more row. The guard name identifies the step passed to guarded.
void TFrm_Acc_Trn_View::wireControls() {
    using Step = void (TFrm_Acc_Trn_View::*)();
    for (const auto& [button, name, step] :
         {std::tuple<QPushButton*, const char*, Step>{Btn_Apply_Range, "Acc_Trn_View.ApplyRange",
                                                      &TFrm_Acc_Trn_View::Apply_Range},
          {Btn_Clear_Range, "Acc_Trn_View.ClearRange", &TFrm_Acc_Trn_View::Clear_Range},
          {Btn_Build_Lines, "Acc_Trn_View.BuildLines", &TFrm_Acc_Trn_View::Build_Lines},
          {Btn_Export, "Acc_Trn_View.Export", &TFrm_Acc_Trn_View::Export},
          {Btn_Reference, "Acc_Trn_View.Reference", &TFrm_Acc_Trn_View::Reference},
          {Btn_Ref_Apply, "Acc_Trn_View.RefApply", &TFrm_Acc_Trn_View::Reference_Apply},
          {Btn_Ref_Revert, "Acc_Trn_View.RefRevert", &TFrm_Acc_Trn_View::Reference_Revert},
          {Btn_Ref_Clear, "Acc_Trn_View.RefClear", &TFrm_Acc_Trn_View::Reference_Clear}})
        connect(button, &QPushButton::clicked, this,
                [this, name, step] { guarded(name, [this, step] { (this->*step)(); }); });
    // Fires on Enter or when the field loses focus. Empty text fails the conversion too, so a
    // reference that should be blank is entered as 0, the value Reference_Clear sets.
    connect(Edt_Ref_No, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        Edt_Ref_No->text().trimmed().toInt(&ok);
        if (!ok) {
            Show_Msg(tr_("Not_A Numeric Value"));
            Edt_Ref_No->setFocus();
        }
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Acc_Trn_View.PageShow", [this, index] { Page_Shown(PageControl1->widget(index)); });
    });
}

// Members are destroyed before the QWidget base deletes its child widgets, so without this step
// the grids would outlive the queries their models read.
TFrm_Acc_Trn_View::~TFrm_Acc_Trn_View() {
    // The grids let go of their models before the queries under them go.
    for (GridPage* p : {&List, &Lines, &Invoices, &Receipts, &Deposits})
        Release_View_Grid_Page(*p);
}

void TFrm_Acc_Trn_View::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    Slct_Company->setFocus();
}

// Switches between browsing and editing the reference. The two panels are always set to opposite
// states, so a transaction cannot be exported or rebuilt from the list's buttons while its
// reference is being edited.
void TFrm_Acc_Trn_View::setListButtons(bool enabled) {
    List.buttons->setEnabled(enabled);
    Pn_Reference->setEnabled(!enabled);
}

// Reads the Range tab and rebuilds the list from it. Reference_Apply also calls this to reload, so
// it uses whatever the boxes hold at that moment, not the values of the previous run.
void TFrm_Acc_Trn_View::Apply_Range() {
    Settings.listTbl = Slct_View_Type->text().trimmed().toInt();
    const std::optional<AccTrnRange> range =
        Acc_Trn_Range(Slct_Company->text(), Edt_From_Trn->text(), Edt_To_Trn->text());
    // With no usable range the tabs and the current list stay as they were; only Settings.listTbl
    // has already taken the new view type.
    if (!range)
        return;
    // The numbers actually used are written back to the boxes. For a range of 5 to 20, the
    // description below gets ">=5" and "<=20" for AT_TRN_NO.
    Edt_From_Trn->setText(QString::number(range->from));
    Edt_To_Trn->setText(QString::number(range->to));
    const QString description =
        Build_Range_Desc(QStringLiteral("AT_COMPANY_CODE"), QStringLiteral("=") + Lbl_Company->text(),
                         QString()) +
        Build_Range_Desc(QStringLiteral("AT_TRN_NO"), QStringLiteral(">=") + QString::number(range->from),
                         QStringLiteral("<=") + QString::number(range->to));
    setPageVisible(List.page, true);
    setPageVisible(Ts_Details, true);
    // Linked tabs left from the previous list are hidden first; List_Scrolled shows again those
    // that have rows. If the new list is empty, they stay hidden.
    for (QWidget* w : {Invoices.page, Receipts.page, Deposits.page, Ts_Supplier})
        setPageVisible(w, false);
    // The old panel's controls were built on List.query, so they go before the rebuild touches
    // that query. On the first run the pointer is null and the delete does nothing.
    delete Pn_Details;
    Pn_Details = new QWidget(Ts_Details);
    Pn_Details->setObjectName(QStringLiteral("Pn_Details"));
    Ts_Details->layout()->addWidget(Pn_Details);
    rebuild(List, Settings.listTbl, {range->condition()}, description);
    // The handler is attached after the rebuild, so it sits on the query now in use. Opening the
    // list does not trigger it, hence the direct call to List_Scrolled below for the first row.
    List.query->AfterScroll = [this](TQZRZQQuery&) {
        guarded("Acc_Trn_View.ListScroll", [this] { List_Scrolled(); });
    };
    PageControl1->setCurrentWidget(List.page);
    const bool rows = !List.query->IsEmpty();
    // Details, lines and line details describe a current row, so an empty list hides all three,
    // including the Details tab shown a moment ago.
    for (QWidget* w : {Lines.page, Ts_Line_Details, Ts_Details})
        setPageVisible(w, rows);
    if (rows) {
        Build_Details_Panel(List.query.get(), Pn_Details, Settings.listTbl, nullptr);
        Sync_Check_Radio_Ctrls(Pn_Details);
        List_Scrolled();
    }
    // Needed even though Page_Shown does the same for the list page: if that tab was already in
    // front, no tab change is signalled and the reference panel could stay open.
    setListButtons(true);
}

// Empties the company and number boxes and hides the result tabs. The view type is kept, and the
// list query is not closed, so its rows remain until the next Apply_Range.
void TFrm_Acc_Trn_View::Clear_Range() {
    Slct_Company->clear();
    Lbl_Company->clear();
    Edt_From_Trn->clear();
    Edt_To_Trn->clear();
    for (int i = 1; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, false);
}

// On false the output arguments are left untouched, so callers must test the result before using
// them. It is also false before the first range is applied, when there is no open query yet.
bool TFrm_Acc_Trn_View::Current(int& company, int& trnNo) const {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return false;
    company = int(List.query->FieldByName(QStringLiteral("AT_COMPANY_CODE")).AsInteger());
    trnNo = int(List.query->FieldByName(QStringLiteral("AT_TRN_NO")).AsInteger());
    return true;
}

// Runs for each new current row: reloads the reference fields and decides which linked tabs to
// show. It only tests for receipts and deposits; their grids are loaded by Page_Shown. Unapplied
// edits in the reference panel are replaced by the new row's values.
void TFrm_Acc_Trn_View::List_Scrolled() {
    int company = 0, n = 0;
    if (!Current(company, n))
        return;
    setPageVisible(Lines.page, true);
    Reference_Revert();
    const auto has = [n](const char* sql) { return !Open_Sql(QLatin1String(sql), {{"N", n}})->IsEmpty(); };
    // Invoice types are split between two tabs: a linked invoice of type 5 makes the Linked
    // Invoices tab visible, while one of type 25 is picked up by the supplier query below.
    Open_Sql_In(*Qry_Linked_Invoices,
                QStringLiteral("select * from XQ_INVOICES where INV_ACC_TRAN = :N and INV_TYPE <= 19"),
                {{"N", n}});
    setPageVisible(Invoices.page, !Qry_Linked_Invoices->IsEmpty());
    Show_Debug_Qry(Qry_Linked_Invoices.get());
    setPageVisible(Receipts.page, has("select RCT_NO from XQ_RECEIPTS where RCT_ACC_TRAN = :N"));
    setPageVisible(Deposits.page, has("select CSH_OPER_NO from XQ_CASH_OPER where CSH_ACCOUNT_TRN = :N"));
    // This query feeds the supplier grid directly, so running it both refreshes that page and
    // decides whether its tab is visible.
    Open_Sql_In(*Qry_Supplier,
                QStringLiteral(
                    "select * from XQ_INVOICES where INV_ACC_TRAN = :N and INV_TYPE >= 21 and INV_TYPE <= 39 "
                    "order by INV_TYPE, INV_BRANCH_NO, INVOICE_NO"),
                {{"N", n}});
    setPageVisible(Ts_Supplier, !Qry_Supplier->IsEmpty());
}

// Loads a page when it comes to the front, and is called directly after linking or unlinking to
// reload it. Details and the supplier page match no branch: the first reads the list's own query
// and the second was filled by List_Scrolled.
void TFrm_Acc_Trn_View::Page_Shown(QWidget* page) {
    if (page == Ts_Range) {
        Slct_Company->setFocus();
        return;
    }
    if (page == List.page) {
        // Coming back to the list ends reference editing without saving anything.
        setListButtons(true);
        return;
    }
    int company = 0, n = 0;
    if (!Current(company, n))
        return;
    // For transaction 1200 the description gets "=1200" for TL_TRN_NO; the same text serves the
    // lines and the three linked grids.
    const QString description =
        Build_Range_Desc(QStringLiteral("TL_TRN_NO"), QStringLiteral("=") + QString::number(n), QString());
    if (page == Lines.page) {
        rebuild(Lines, Settings.linesTbl, {n}, description);
        // The line details panel is bound to the Lines query, so it is renewed together with it,
        // and the flag tells whether there is a line to show.
        Renew_Details_Panel(Ts_Line_Details, Pn_Line_Details, "Pn_Line_Details", Lines.query.get(),
                            Settings.linesTbl, !Lines.query->IsEmpty());
    } else if (page == Invoices.page) {
        rebuild(Invoices, Settings.linkedInvoices, {n}, description);
    } else if (page == Receipts.page) {
        rebuild(Receipts, Settings.linkedReceipts, {n}, description);
    } else if (page == Deposits.page) {
        rebuild(Deposits, Settings.linkedDeposits, {n}, description);
    }
}

// Does not reload the Lines grid itself; Page_Shown queries the lines afresh the next time that
// tab is opened.
void TFrm_Acc_Trn_View::Build_Lines() {
    int company = 0, n = 0;
    if (Current(company, n))
        Build_Ledger_Lines(company, n);
}

void TFrm_Acc_Trn_View::Export() {
    int company = 0, n = 0;
    if (Current(company, n))
        Export_Acc_Tran(company, n);
}

// Opens the reference panel for editing; with an empty list there is no row to edit, so the
// buttons stay as they are.
void TFrm_Acc_Trn_View::Reference() {
    if (List.query && !List.query->IsEmpty())
        setListButtons(false);
}

// Copies the stored reference of the current row into the fields. It serves both the Revert button
// and List_Scrolled, and it leaves the panel enabled or disabled as it was.
void TFrm_Acc_Trn_View::Reference_Revert() {
    if (!List.query || List.query->IsEmpty())
        return;
    Edt_Ref_No->setText(QString::number(List.query->FieldByName(QStringLiteral("AT_REF_NO")).AsInteger()));
    Dtp_Ref_Date->setDate(
        DateTime(List.query->FieldByName(QStringLiteral("AT_REF_DATE")).AsFloat()).toDate());
}

// Changes only the two fields. The stored reference stays as it is until Apply is pressed, and
// Revert brings it back.
void TFrm_Acc_Trn_View::Reference_Clear() {
    Edt_Ref_No->setText(QStringLiteral("0"));
    Dtp_Ref_Date->setDate(Cleared_Reference_Date().toDate());
}

// Saves the edited reference and reloads the list. The transaction's key is read before the
// reload, because reopening the list loses the cursor position that Locate then restores.
void TFrm_Acc_Trn_View::Reference_Apply() {
    int company = 0, n = 0;
    if (!Current(company, n))
        return;
    bool ok = false;
    const int refNo = Edt_Ref_No->text().trimmed().toInt(&ok);
    // The text is checked again here, since the message shown on leaving the field does not stop
    // the Apply click. A failure keeps the panel open for correction.
    if (!ok) {
        Show_Msg(tr_("Not_A Numeric Value"));
        return;
    }
    setListButtons(true);
    Set_Acc_Tran_Reference(company, n, refNo, DateTime::fromDate(Dtp_Ref_Date->date()));
    Apply_Range();
    List.query->Locate(QStringLiteral("AT_COMPANY_CODE;AT_TRN_NO"), {company, n});
}

// Null means the supplier kind, which has no GridPage; callers take it as the sign to refresh
// through List_Scrolled instead of Page_Shown.
TFrm_Acc_Trn_View::GridPage* TFrm_Acc_Trn_View::pageOfKind(int kind) {
    switch (kind) {
    case 0:
        return &Invoices;
    case 1:
        return &Receipts;
    case 2:
        return &Deposits;
    default:
        return nullptr;
    }
}

// Asks for confirmation, lets the one-document dialog do the linking, then refreshes the page
// concerned. The kind also indexes captions, so it must lie between 0 and 3.
void TFrm_Acc_Trn_View::Link_Document_Of(int kind) {
    int company = 0, n = 0;
    if (!Current(company, n))
        return;
    const QString number = QString::number(n);
    const QString question =
        kind == DocKind::CustomerInvoice ? tr_("Link Invoice To Account Tranzaction No") +
                                               QStringLiteral(":") + number + QStringLiteral(" ?!")
        : kind == DocKind::Receipt
            ? QStringLiteral("Link Receipt To Account Tranzaction No ") + number + QStringLiteral(" ?!")
        : kind == DocKind::Deposit
            ? QStringLiteral("Link Deposit To Account Tranzaction No ") + number + QStringLiteral(" ?!")
            : QStringLiteral("Link Supplier Invoice To Account Tranzaction No ") + number +
                  QStringLiteral(" ?!");
    // Cancel is the default button, so pressing Enter by habit links nothing.
    if (appContext().sink().ask(question, MessageSink::Yes | MessageSink::Cancel, MessageSink::Cancel) !=
        MessageSink::Yes)
        return;
    const char* captions[4] = {"Link Invoice", "Link Receipt", "Link Deposit", "Link Supplier Invoice"};
    const bool internal = kind == DocKind::CustomerInvoice   ? Chk_Internal_Invoice->isChecked()
                          : kind == DocKind::SupplierInvoice ? Chk_Internal_Supplier->isChecked()
                                                             : false;
    // These keys must match the property names declared by Tfrm_Link_Doc, with windowTitle coming
    // from QWidget; renaming one there without changing it here would lose the preset.
    const OpenedForm opened = Open_Form(kLinkDocForm,
                                        {{QStringLiteral("Company"), Slct_Company->text().trimmed().toInt()},
                                         {QStringLiteral("Acc_Trn_No"), n},
                                         {QStringLiteral("DocKind"), kind},
                                         {QStringLiteral("Internal"), internal},
                                         {QStringLiteral("windowTitle"), tr_(captions[kind])}},
                                        true, this);
    if (opened.result != QDialog::Accepted)
        return;
    if (GridPage* p = pageOfKind(kind))
        Page_Shown(p->page);
    else
        List_Scrolled();
}

// Works on the current row of the linked page, not on a number typed by the user. The supplier
// kind is picked out first, so pageOfKind cannot return null where its query is read.
void TFrm_Acc_Trn_View::Unlink_Document_Of(int kind) {
    TQZRZQQuery* q = kind == DocKind::SupplierInvoice ? Qry_Supplier.get() : pageOfKind(kind)->query.get();
    // A linked page has no open query until Page_Shown has loaded it, so a missing or inactive
    // query is treated like an empty one.
    if (!q || !q->Active() || q->IsEmpty())
        return;
    const auto field = [q](const char* name) { return int(q->FieldByName(QLatin1String(name)).AsInteger()); };
    QString question;
    if (kind == DocKind::CustomerInvoice)
        question = tr_("Un Link Invoice No") + QStringLiteral(":") + QString::number(field("INVOICE_NO")) +
                   QStringLiteral(" ?!");
    else if (kind == DocKind::Receipt)
        question =
            QStringLiteral("Un Link Receipt No ") + QString::number(field("RCT_NO")) + QStringLiteral(" ?!");
    else if (kind == DocKind::Deposit)
        question = tr_("UnLink Deposit No") + QStringLiteral(":") + QString::number(field("CSH_OPER_NO")) +
                   QStringLiteral(" ?!");
    else
        question = QStringLiteral("Un Link Supplier Invoice No ") + QString::number(field("INVOICE_NO")) +
                   QStringLiteral(" ?!");
    if (appContext().sink().ask(question, MessageSink::Yes | MessageSink::Cancel, MessageSink::Cancel) !=
        MessageSink::Yes)
        return;
    // Receipts are identified by type, branch and number, deposits by branch and number. Customer
    // and supplier invoices share one call because the invoice type is part of their key.
    if (kind == DocKind::Receipt)
        Unlink_Receipt(field("RCT_TYPE"), field("RCT_BRANCH_NO"), field("RCT_NO"));
    else if (kind == DocKind::Deposit)
        Unlink_Deposit(field("CSH_OPER_BR"), field("CSH_OPER_NO"));
    else
        Unlink_Invoice(field("INV_TYPE"), field("INV_BRANCH_NO"), field("INVOICE_NO"));
    // For suppliers, List_Scrolled also hides the tab once the last link is gone. For the other
    // kinds only the grid is reloaded, and the tab's visibility is decided at the next
    // List_Scrolled.
    if (GridPage* p = pageOfKind(kind))
        Page_Shown(p->page);
    else
        List_Scrolled();
}

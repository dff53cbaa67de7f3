/*
 * Lists delivery dockets for a range of plants, numbers, dates, customers, sites, truck and
 * transporter, and starts printing, price calculation, mailing and management from that list. The
 * constructor builds and wires the pages; the first show then applies presets and settings.
 * Applying the range turns the boxes into an SQL condition, rebuilds the list on Qry_List and adds
 * the detail tabs when rows came back. The docket buttons and detail pages afterwards read the
 * docket from that query's current record or from the grid's selection, so they first check that
 * rows are listed. m_fromDateOpen stands beside the from-date box and decides whether the range
 * has a lower date.
 */
#include "dockets/forms/shd_view_form.h"

#include "core/access/row_security.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/dockets/docket_writes.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/mail.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/sites/site_rows.h"
#include "core/trucks/truck_rows.h"
#include "core/trucks/trucks.h"
#include "dockets/forms/docket_boxes.h"
#include "dockets/forms/shd_manag_form.h"
#include "engines/runs/ship_dock_prices.h"
#include "reports/printing/report_host.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/sub_table_buttons.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// The source text is read as UTF-8 before it is looked up, so a literal outside ASCII reaches the
// translation intact.
QString tr_(const char* text) {
    return Translate_Word(QString::fromUtf8(text));
}

// Wraps Docket_Picker for a select held in one piece and adds the double click that opens the
// selection. The sql passed in here ends inside a where clause, so the " and ..." text of loc can
// follow it; the view type picker is the exception and gets its where clause at first show.
TSlctAdo* picker(QWidget* parent, const char* name, const QString& sql, const char* loc, const char* code,
                 const char* desc) {
    TSlctAdo* p = Docket_Picker(parent, name, {sql}, loc, code, desc);
    // The lambda holds the picker itself, not the form, so it stays valid exactly as long as the
    // box that owns it.
    p->OnDblClick = [p](QObject* sender) { guarded("Do_Select", [&] { p->Do_Select(sender); }); };
    return p;
}

// The condition on SITE_NUMBER also gives later text a where clause to join: FromCustomerExit
// appends " and SITE_ACCOUNT_NO = ..." to this string.
QString sitesSql() {
    return QStringLiteral("select SITE_NUMBER, SITE_DESCRIPTION from %1 where SITE_NUMBER >= 0")
        .arg(Site_Row_Shape().table());
}

} // namespace

// Builds the pages before connecting the tab change, so that adding the first tabs does not call
// the handler. Presets cannot be read here, because a caller can set them only once the object
// exists; whatever depends on them waits for showEvent.
TFrm_Shd_View::TFrm_Shd_View(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Shd_View"));
    setWindowTitle(QStringLiteral("Shipping Docket View"));
    Pc_View = new QTabWidget(this);
    Pc_View->setObjectName(QStringLiteral("Pc_View"));
    buildRange();
    buildList();
    buildDetailTabs();
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pc_View, 1);
    layout->addLayout(Button_Row({Btn_Exit}));
    layout->addWidget(StatusBar1);
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { guarded("Btn_ExitClick", [this] { close(); }); });
    // The two sub-grids are filled when their tab is opened, not when the list is applied, so
    // their queries run for a docket somebody wants to see. Coming back to the tab builds the grid
    // again for the record that is current by then.
    connect(Pc_View, &QTabWidget::currentChanged, this, [this](int) {
        guarded("Pc_ViewChange", [this] {
            if (Pc_View->currentWidget() == Ts_Quantities)
                ShowQuantities();
            else if (Pc_View->currentWidget() == Ts_Additions)
                ShowAdditions();
        });
    });
    // The clock shows minutes but ticks every 6 seconds, so the displayed minute lags by about 6
    // seconds at most. It is started at first show, and the first text appears one interval later.
    m_clock = new QTimer(this);
    m_clock->setInterval(6000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        guarded("Timer1Timer", [this] {
            StatusBar1->showMessage(QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm"));
        });
    });
    // The query object exists from here on but is not open; listedRows() counts that as no rows,
    // which keeps the docket buttons idle until a range has been applied.
    Qry_List = std::make_unique<TQZRZQQuery>();
    const ViewDates d = Shd_View_Dates(true, Now());
    setDates(d);
}

// The models are children of the form, and Qt would delete them in the base destructor, after the
// members holding the queries are gone. Deleting them here by hand puts model before query.
TFrm_Shd_View::~TFrm_Shd_View() {
    // The grids' models read the queries: they go first.
    delete m_model;
    delete m_quantitiesModel;
    delete m_additionsModel;
}

// Lays out the Range tab. The boxes must exist before the rows are added and before wireRange()
// connects them, hence the order of the three steps.
void TFrm_Shd_View::buildRange() {
    Ts_Range = new QWidget(Pc_View);
    Ts_Range->setObjectName(QStringLiteral("Ts_Range"));
    buildRangeBoxes();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Plant"), Docket_Row({Select_From_Plant, Select_From_Plant->DLabel,
                                                      Select_To_Plant, Select_To_Plant->DLabel}));
    form->addRow(QStringLiteral("Number"), Docket_Row({Edt_From_Number, Edt_To_Number}));
    form->addRow(QStringLiteral("From Date"), Docket_Row({De_From, Te_From}));
    form->addRow(QStringLiteral("To Date"), Docket_Row({De_To, Te_To}));
    form->addRow(QStringLiteral("Customer"), Docket_Row({Select_From_Customer, Select_From_Customer->DLabel,
                                                         Select_To_Customer, Select_To_Customer->DLabel}));
    form->addRow(QStringLiteral("Site"), Docket_Row({Select_From_Site, Select_From_Site->DLabel,
                                                     Select_To_Site, Select_To_Site->DLabel}));
    form->addRow(QStringLiteral("Transporter"), Docket_Row({Select_Transporter, Select_Transporter->DLabel}));
    form->addRow(QStringLiteral("Truck"), Docket_Row({Select_Truck, Select_Truck->DLabel}));
    form->addRow(QStringLiteral("View Type"), Docket_Row({Select_View_Type, Select_View_Type->DLabel}));
    auto* layout = new QVBoxLayout(Ts_Range);
    layout->addLayout(form);
    layout->addWidget(Btn_Apply);
    layout->addStretch(1);
    Pc_View->addTab(Ts_Range, QStringLiteral("Range"));

    wireRange();
}

// Creates the boxes with Ts_Range as parent, which owns them. Customers and transporters come from
// the same account table and differ in the flag they are filtered by: CUSTOMER = 'T' or SUPPLIER =
// 'T'.
void TFrm_Shd_View::buildRangeBoxes() {
    const QString plants =
        QStringLiteral("select B_P_NUM, B_P_NAME from %1 where B_P_NUM >= 0").arg(Plant_Row_Shape().table());
    Select_From_Plant =
        picker(Ts_Range, "Select_From_Plant", plants, " and B_P_NUM = ", "B_P_NUM", "B_P_NAME");
    Select_To_Plant = picker(Ts_Range, "Select_To_Plant", plants, " and B_P_NUM = ", "B_P_NUM", "B_P_NAME");
    Edt_From_Number = Docket_Edit(Ts_Range, "Edt_From_Number");
    Edt_To_Number = Docket_Edit(Ts_Range, "Edt_To_Number");
    De_From = new QDateEdit(Ts_Range);
    De_From->setObjectName(QStringLiteral("De_From"));
    Te_From = new QTimeEdit(Ts_Range);
    Te_From->setObjectName(QStringLiteral("Te_From"));
    De_To = new QDateEdit(Ts_Range);
    De_To->setObjectName(QStringLiteral("De_To"));
    Te_To = new QTimeEdit(Ts_Range);
    Te_To->setObjectName(QStringLiteral("Te_To"));
    for (QDateEdit* d : {De_From, De_To}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        // Day 0 shows as the first day the box knows: a from-date of 0 leaves the dates open below.
        d->setMinimumDate(DateTime(0).toDate());
    }
    // Seconds are displayed because the default end of the range is 23:59:59; without them the box
    // would read 23:59 and hide the last minute's extent.
    for (QTimeEdit* t : {Te_From, Te_To})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    const QString customers =
        QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from %1 where CUSTOMER = 'T'")
            .arg(Account_Row_Shape().table());
    Select_From_Customer = picker(Ts_Range, "Select_From_Customer", customers,
                                  " and SUPPLIER_CUSTOMER_CODE = ", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Select_To_Customer = picker(Ts_Range, "Select_To_Customer", customers,
                                " and SUPPLIER_CUSTOMER_CODE = ", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Select_From_Site = picker(Ts_Range, "Select_From_Site", sitesSql(), " and SITE_NUMBER = ", "SITE_NUMBER",
                              "SITE_DESCRIPTION");
    Select_To_Site = picker(Ts_Range, "Select_To_Site", sitesSql(), " and SITE_NUMBER = ", "SITE_NUMBER",
                            "SITE_DESCRIPTION");
    Select_Transporter =
        picker(Ts_Range, "Select_Transporter",
               QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from %1 where SUPPLIER = 'T'")
                   .arg(Account_Row_Shape().table()),
               " and SUPPLIER_CUSTOMER_CODE = ", "SUPPLIER_CUSTOMER_CODE", "NAME");
    Select_Truck = picker(Ts_Range, "Select_Truck",
                          QStringLiteral("select TRU_ID, TRU_NO from ") + Truck_Row_Shape().table() +
                              QStringLiteral(" where TRU_ID >= 0"),
                          " and TRU_ID = ", "TRU_ID", "TRU_NO");
    // This select has no where clause yet, although the lookup text begins with " and". showEvent
    // adds the clause with the allowed view numbers before it translates the box for the first
    // time.
    Select_View_Type =
        picker(Ts_Range, "Select_View_Type",
               QStringLiteral("select TABLEID as Type,TABLEDESCRIPTION as Description from XQTBLDEF "),
               " and TABLEID = ", "Type", "Description");
    // These three boxes are never laid out or shown: they carry preset values as text, and range()
    // reads them like the visible ones.
    Edt_Invoice_Branch = Docket_Edit(Ts_Range, "Edt_Invoice_Branch");
    Edt_Invoice_No = Docket_Edit(Ts_Range, "Edt_Invoice_No");
    Edt_Extra_Factor = Docket_Edit(Ts_Range, "Edt_Extra_Factor");
    for (QLineEdit* hidden : {Edt_Invoice_Branch, Edt_Invoice_No, Edt_Extra_Factor})
        hidden->hide();
    Btn_Apply = Make_Named_Button(Ts_Range, "Btn_Apply", "Apply Range");
}

// Connects the leave rules of the range boxes. The rules call one another directly where one box
// fills the next, because text set by code does not count as the user leaving a box.
void TFrm_Shd_View::wireRange() {
    // Turns a method pointer into an OnExit handler that runs under guarded with the given name.
    // The inner lambda copies where and f, since it outlives this function; the capture by
    // reference inside it is used up before the call returns.
    auto exit = [this](const char* where, void (TFrm_Shd_View::*f)()) {
        return [this, where, f](QObject*) { guarded(where, [&] { (this->*f)(); }); };
    };
    Select_From_Plant->OnExit = exit("Select_From_PlantExit", &TFrm_Shd_View::FromPlantExit);
    Select_To_Plant->OnExit = exit("Select_To_PlantExit", &TFrm_Shd_View::ToPlantExit);
    Select_From_Customer->OnExit = exit("Select_From_CustomerExit", &TFrm_Shd_View::FromCustomerExit);
    Select_To_Customer->OnExit = exit("Select_To_CustomerExit", &TFrm_Shd_View::ToCustomerExit);
    Select_From_Site->OnExit = exit("Select_From_SiteExit", &TFrm_Shd_View::FromSiteExit);
    Select_Truck->OnExit = exit("Select_TruckExit", &TFrm_Shd_View::TruckExit);
    // editingFinished also comes with the Enter key, so the number rules can run while the focus
    // is still in the box.
    connect(Edt_From_Number, &QLineEdit::editingFinished, this,
            [this] { guarded("Edt_From_NumberExit", [this] { FromNumberExit(); }); });
    connect(Edt_To_Number, &QLineEdit::editingFinished, this,
            [this] { guarded("Edt_To_NumberExit", [this] { NumberExit(); }); });
    connect(Btn_Apply, &QPushButton::clicked, this,
            [this] { guarded("Btn_ApplyClick", [this] { ApplyRange(); }); });
}

// Builds the List tab with an empty grid; the model and the columns arrive with ApplyRange(). The
// captions of Btn_Management and Btn_Invoices are provisional, as showEvent changes both when
// Hashav is set.
void TFrm_Shd_View::buildList() {
    Ts_List = new QWidget(Pc_View);
    Ts_List->setObjectName(QStringLiteral("Ts_List"));
    Pn_List = new QWidget(Ts_List);
    Pn_List->setObjectName(QStringLiteral("Pn_List"));
    Dbg_List = new QTableView(Pn_List);
    Dbg_List->setObjectName(QStringLiteral("Dbg_List"));
    // Whole rows must be selected because actedOn() asks for selectedRows(), which reports a row
    // only when all its columns are selected.
    Dbg_List->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be marked at once, which printing, calculation and the resend to the ERP
    // handle docket by docket.
    Dbg_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Dbg_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(Pn_List))->addWidget(Dbg_List, 1);
    Btn_Management = Make_Named_Button(Ts_List, "Btn_Management", "Management");
    Btn_Print = Make_Named_Button(Ts_List, "Btn_Print", "Print Ticket");
    Btn_Calc = Make_Named_Button(Ts_List, "Btn_Calc", "Calc");
    Btn_Print_Selected = Make_Named_Button(Ts_List, "Btn_Print_Selected", "Print Selected Tkts");
    Btn_Invoices = Make_Named_Button(Ts_List, "Btn_Invoices", "PRODUCED INVOICES");
    Btn_Sites = Make_Named_Button(Ts_List, "Btn_Sites", "Sites");
    Btn_Contracts = Make_Named_Button(Ts_List, "Btn_Contracts", "Contracts");
    Btn_Print_Pdf = Make_Named_Button(Ts_List, "Btn_Print_Pdf", "Print Ticket as PDF");
    Btn_Send_Pdf = Make_Named_Button(Ts_List, "Btn_Send_Pdf", "Send as PDF");
    Btn_Priority = Make_Named_Button(Ts_List, "Btn_Priority", "שידור לפריוריטי");
    auto* layout = new QVBoxLayout(Ts_List);
    layout->addWidget(Pn_List, 1);
    layout->addLayout(Button_Row({Btn_Management, Btn_Print, Btn_Calc, Btn_Print_Selected, Btn_Invoices,
                                  Btn_Sites, Btn_Contracts, Btn_Print_Pdf, Btn_Send_Pdf, Btn_Priority}));
    Pc_View->addTab(Ts_List, QStringLiteral("List"));
    auto slot = [this](const char* where, void (TFrm_Shd_View::*f)()) {
        return [this, where, f] { guarded(where, [&] { (this->*f)(); }); };
    };
    connect(Btn_Management, &QPushButton::clicked, this,
            slot("Btn_ManagementClick", &TFrm_Shd_View::ManagementClick));
    // Printing takes a mode argument, so this button needs a lambda of its own instead of slot().
    // The PDF button ends in the same PrintClick(2).
    connect(Btn_Print, &QPushButton::clicked, this,
            [this] { guarded("Btn_PrintClick", [this] { PrintClick(2); }); });
    connect(Btn_Calc, &QPushButton::clicked, this, slot("Btn_CalcClick", &TFrm_Shd_View::CalcClick));
    connect(Btn_Print_Selected, &QPushButton::clicked, this,
            slot("Btn_Print_SelectedClick", &TFrm_Shd_View::PrintSelectedClick));
    connect(Btn_Invoices, &QPushButton::clicked, this,
            slot("Btn_InvoicesClick", &TFrm_Shd_View::InvoicesClick));
    connect(Btn_Sites, &QPushButton::clicked, this, slot("Btn_SitesClick", &TFrm_Shd_View::SitesClick));
    connect(Btn_Contracts, &QPushButton::clicked, this,
            slot("Btn_ContractsClick", &TFrm_Shd_View::ContractsClick));
    connect(Btn_Print_Pdf, &QPushButton::clicked, this,
            slot("Btn_Print_PdfClick", &TFrm_Shd_View::PrintPdfClick));
    connect(Btn_Send_Pdf, &QPushButton::clicked, this,
            slot("Btn_Send_PdfClick", &TFrm_Shd_View::SendPdfClick));
    connect(Btn_Priority, &QPushButton::clicked, this,
            slot("Btn_PriorityClick", &TFrm_Shd_View::PriorityClick));
}

// Creates the three detail pages as children of the tab widget but leaves them out of the tabs,
// since there is no docket to show before a range is applied.
void TFrm_Shd_View::buildDetailTabs() {
    Ts_Details = new QWidget(Pc_View);
    Ts_Details->setObjectName(QStringLiteral("Ts_Details"));
    Pn_Details = new QWidget(Ts_Details);
    Pn_Details->setObjectName(QStringLiteral("Pn_Details"));
    (new QVBoxLayout(Ts_Details))->addWidget(Pn_Details, 1);
    Ts_Quantities = new QWidget(Pc_View);
    Ts_Quantities->setObjectName(QStringLiteral("Ts_Quantities"));
    Pn_Quantities = new QWidget(Ts_Quantities);
    Dbg_Quantities = new QTableView(Pn_Quantities);
    Dbg_Quantities->setObjectName(QStringLiteral("Dbg_Quantities"));
    (new QVBoxLayout(Pn_Quantities))->addWidget(Dbg_Quantities, 1);
    (new QVBoxLayout(Ts_Quantities))->addWidget(Pn_Quantities, 1);
    Ts_Additions = new QWidget(Pc_View);
    Ts_Additions->setObjectName(QStringLiteral("Ts_Additions"));
    Pn_Additions = new QWidget(Ts_Additions);
    Dbg_Additions = new QTableView(Pn_Additions);
    Dbg_Additions->setObjectName(QStringLiteral("Dbg_Additions"));
    (new QVBoxLayout(Pn_Additions))->addWidget(Dbg_Additions, 1);
    (new QVBoxLayout(Ts_Additions))->addWidget(Pn_Additions, 1);
    showDetailTabs(false);
}

// Adds or removes the three detail tabs together. A repeated call changes nothing, because the
// present index is checked first: -1 means the page is not in the tabs. removeTab() does not
// delete the page, so the same widgets come back later, in the same order after Range and List.
void TFrm_Shd_View::showDetailTabs(bool shown) {
    for (QWidget* tab : {Ts_Details, Ts_Quantities, Ts_Additions}) {
        const int at = Pc_View->indexOf(tab);
        if (shown && at < 0)
            Pc_View->addTab(tab, tab == Ts_Details      ? QStringLiteral("Details")
                                 : tab == Ts_Quantities ? QStringLiteral("Production Quantities")
                                                        : QStringLiteral("Additions"));
        else if (!shown && at >= 0)
            Pc_View->removeTab(at);
        // A page out of the tabs is still a child of the tab widget: shown, it lies over the Range tab.
        if (!shown)
            tab->hide();
    }
}

// --- presets

QString TFrm_Shd_View::fromPlant() const {
    return Select_From_Plant->text();
}
// The preset goes in as plain text without running FromPlantExit(), so the to-plant is not filled
// from it; that box has a preset of its own.
void TFrm_Shd_View::setFromPlant(const QString& v) {
    Select_From_Plant->setText(v);
}
QString TFrm_Shd_View::toPlant() const {
    return Select_To_Plant->text();
}
void TFrm_Shd_View::setToPlant(const QString& v) {
    Select_To_Plant->setText(v);
}
QString TFrm_Shd_View::fromNumber() const {
    return Edt_From_Number->text();
}
// setText() does not raise editingFinished. A number preset here is therefore neither copied to
// the to-number nor does it open the from-date; both can be preset separately.
void TFrm_Shd_View::setFromNumber(const QString& v) {
    Edt_From_Number->setText(v);
}
QString TFrm_Shd_View::toNumber() const {
    return Edt_To_Number->text();
}
void TFrm_Shd_View::setToNumber(const QString& v) {
    Edt_To_Number->setText(v);
}
// While the from-date is open the box still displays some date, so the flag answers and not the
// box: 0 stands for no lower date. The time of day is left out; range() takes it from Te_From.
double TFrm_Shd_View::fromDate() const {
    return m_fromDateOpen ? 0.0 : DateTime::fromDate(De_From->date()).days();
}
// Zero or a negative number opens the from-date. The box cannot go below its minimum, day 0, so it
// could not express this state by itself.
void TFrm_Shd_View::setFromDate(double v) {
    m_fromDateOpen = v <= 0;
    De_From->setDate(DateTime(v).toDate());
}
QString TFrm_Shd_View::invoiceBranch() const {
    return Edt_Invoice_Branch->text();
}
// A branch that is not empty has a second effect: the first show then makes Btn_Invoices visible
// and changes the window title.
void TFrm_Shd_View::setInvoiceBranch(const QString& v) {
    Edt_Invoice_Branch->setText(v);
}
QString TFrm_Shd_View::invoiceNo() const {
    return Edt_Invoice_No->text();
}
void TFrm_Shd_View::setInvoiceNo(const QString& v) {
    Edt_Invoice_No->setText(v);
}
QString TFrm_Shd_View::extraFactor() const {
    return Edt_Extra_Factor->text();
}
void TFrm_Shd_View::setExtraFactor(const QString& v) {
    Edt_Extra_Factor->setText(v);
}

// --- showing

void TFrm_Shd_View::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // Qt sends a show event again whenever a hidden window reappears. Running the setup twice
    // would throw away the dates and the view type the user has chosen since.
    if (m_shown)
        return;
    m_shown = true;
    guarded("Frm_Shd_ViewShow", [this] {
        const bool fromCustomer = !Edt_Invoice_Branch->text().isEmpty();
        Btn_Invoices->setVisible(fromCustomer || Hashav);
        if (Hashav) {
            Btn_Management->setText(tr_("Close"));
            Btn_Invoices->setText(tr_("Export"));
        }
        Btn_Management->setVisible(!ini::general::disableShdManagement());
        Btn_Sites->setVisible(Hashav);
        Btn_Contracts->setVisible(Hashav);
        Pc_View->setCurrentWidget(Ts_Range);
        // The default dates are computed again at this moment. An open from-date set before the
        // show is kept by putting day 0 in place of the computed start.
        ViewDates d = Shd_View_Dates(true, Now());
        if (m_fromDateOpen)
            d.from = DateTime(0);
        setDates(d);
        // With Hashav the view number set beforehand stands; otherwise it comes from the settings.
        // This has to precede the next two lines, which derive the range of selectable views from
        // it.
        if (!Hashav)
            SHIP_DOCK_VIEW_TBL = ini::concrete::shipDockViewTbl.reported();
        SHIP_DOCK_VIEW_TBL_From = SHIP_DOCK_VIEW_TBL;
        // Without a setting for the upper end the range shrinks to the one view: with view 500 the
        // picker is limited to TABLEID >= 500 and TABLEID <= 500.
        SHIP_DOCK_VIEW_TBL_To = ini::concrete::shipDockViewTblTo.valueOr(SHIP_DOCK_VIEW_TBL);
        SHD_PQNT_VIEW_TBL = ini::concrete::shdPqntViewTbl.reported();
        SHD_ADDITION_VIEW_TBL = ini::concrete::shdAdditionViewTbl.reported();
        // Keeps the select at index 0 and replaces whatever followed it, which gives the picker
        // its where clause. The text and its translation come afterwards, so the description is
        // looked up within the permitted views.
        Select_View_Type->Sel_Sql = {Select_View_Type->Sel_Sql.value(0),
                                     QStringLiteral(" where TABLEID >= %1 and TABLEID <= %2")
                                         .arg(SHIP_DOCK_VIEW_TBL_From)
                                         .arg(SHIP_DOCK_VIEW_TBL_To)};
        Select_View_Type->setText(QString::number(SHIP_DOCK_VIEW_TBL));
        Select_View_Type->Do_Tran(Select_View_Type);
        // Writes FALSE when the setting is absent, so that it exists in the settings for someone
        // to switch on; the next line then reads a defined value.
        if (!ini::concrete::showSendShdToPriorityButton.isSet())
            ini::concrete::showSendShdToPriorityButton.store(QStringLiteral("FALSE"));
        Btn_Priority->setVisible(ini::concrete::showSendShdToPriorityButton());

        if (fromCustomer)
            setWindowTitle(QStringLiteral("הצג ת. משלוח לפני חשבונית"));
        m_clock->start();
        // Opened from a grid, the form skips the wait for Btn_Apply. This comes last because
        // ApplyRange() reads the dates and the view type set above.
        if (From_Shd_Grid)
            ApplyRange();
    });
}

// Covers whole days, from 00:00:00 on the first to 23:59:59 on the last. It leaves m_fromDateOpen
// alone, so a caller that changes the openness has to set the flag itself.
void TFrm_Shd_View::setDates(const ViewDates& d) {
    De_From->setDate(d.from.toDate());
    Te_From->setTime(QTime(0, 0));
    De_To->setDate(d.to.toDate());
    Te_To->setTime(QTime(23, 59, 59));
}

// --- the range's rules

void TFrm_Shd_View::FromPlantExit() {
    // An empty box is accepted and passed on; a code that cannot be translated stops here and
    // leaves the to-plant as it was.
    if (!Select_From_Plant->text().trimmed().isEmpty() && !Select_From_Plant->Do_Tran(Select_From_Plant))
        return;
    Select_To_Plant->setText(Select_From_Plant->text());
    Select_To_Plant->Do_Tran(Select_To_Plant);
    // Called directly because filling the to-plant by code does not make the user leave it, and
    // the number boxes must follow the new pair of plants.
    ToPlantExit();
}

// Docket numbers can be given only within one plant, so the number boxes are writable when both
// plant texts are equal. Plants 3 and 3 leave them open, 3 and 5 clear and lock them; two empty
// boxes count as equal.
void TFrm_Shd_View::ToPlantExit() {
    if (!Select_To_Plant->text().trimmed().isEmpty() && !Select_To_Plant->Do_Tran(Select_To_Plant))
        return;
    const bool same = Select_From_Plant->text().trimmed() == Select_To_Plant->text().trimmed();
    for (QLineEdit* e : {Edt_From_Number, Edt_To_Number}) {
        if (!same)
            e->clear();
        e->setReadOnly(!same);
    }
}

// One number means one docket: leaving the from-number overwrites the to-number, and the user
// widens the range afterwards in the second box. NumberExit() is called here since setText() does
// not trigger it.
void TFrm_Shd_View::FromNumberExit() {
    Edt_To_Number->setText(Edt_From_Number->text());
    NumberExit();
}

// A docket number is searched whatever its date. Typing 1200 opens the from-date, so range()
// delivers day 0 as the start; emptying both boxes closes it again. Either way the date boxes are
// refilled, which replaces dates entered before the number.
void TFrm_Shd_View::NumberExit() {
    const bool bothEmpty =
        Edt_From_Number->text().trimmed().isEmpty() && Edt_To_Number->text().trimmed().isEmpty();
    m_fromDateOpen = !bothEmpty;
    setDates(Shd_View_Dates(bothEmpty, Now()));
}

void TFrm_Shd_View::FromCustomerExit() {
    const QString code = Select_From_Customer->text().trimmed();
    if (code.isEmpty()) {
        Select_To_Customer->clear();
        return;
    }
    if (!Select_From_Customer->Do_Tran(Select_From_Customer))
        return;
    Select_To_Customer->setText(code);
    Select_To_Customer->Do_Tran(Select_To_Customer);
    // Narrows both site pickers to the customer's own sites. For customer 1042 the select ends in
    // "where SITE_NUMBER >= 0 and SITE_ACCOUNT_NO = 1042". It starts from sitesSql() again, so the
    // condition of an earlier customer does not pile up.
    const QString only = QStringLiteral(" and SITE_ACCOUNT_NO = %1").arg(code.toInt());
    Select_From_Site->Sel_Sql = {sitesSql() + only};
    Select_To_Site->Sel_Sql = {sitesSql() + only};
    ToCustomerExit();
}

// Sites can be chosen for a single customer only. When the two customers differ the site boxes are
// emptied and locked, because their selects are tied to the from-customer.
void TFrm_Shd_View::ToCustomerExit() {
    if (!Select_To_Customer->text().trimmed().isEmpty() && !Select_To_Customer->Do_Tran(Select_To_Customer))
        return;
    const bool same = Select_From_Customer->text().trimmed() == Select_To_Customer->text().trimmed();
    for (TSlctAdo* s : {Select_From_Site, Select_To_Site}) {
        if (!same) {
            s->clear();
            // The description label is a widget of its own beside the box and is emptied along
            // with it, so no site name stays next to an empty code.
            s->DLabel->clear();
        }
        s->setReadOnly(!same);
    }
}

// Copies the site to the upper end as FromPlantExit() does for plants, but no further box depends
// on the pair, so the chain ends here.
void TFrm_Shd_View::FromSiteExit() {
    if (!Select_From_Site->text().trimmed().isEmpty() && !Select_From_Site->Do_Tran(Select_From_Site))
        return;
    Select_To_Site->setText(Select_From_Site->text());
    Select_To_Site->Do_Tran(Select_To_Site);
}

void TFrm_Shd_View::TruckExit() {
    if (!Select_Truck->Do_Tran(Select_Truck))
        return;
    // The box holds the truck's ID, while the range also carries the truck's number. It is fetched
    // here and kept in SHD_TRUCK_NO until range() passes both on.
    Get_Truck_No_By_ID(Select_Truck->text().trimmed().toInt(), SHD_TRUCK_NO);
}

// --- the list

ShdViewRange TFrm_Shd_View::range() const {
    // Gathers the boxes into a plain value without checking them; Build_Shd_View_Condition()
    // judges the result and returns a message if it refuses. SitesClick() and ContractsClick() use
    // the same value for their period.
    ShdViewRange r;
    r.fromPlant = Select_From_Plant->text();
    r.toPlant = Select_To_Plant->text();
    r.fromNumber = Edt_From_Number->text();
    r.toNumber = Edt_To_Number->text();
    // The flag overrides the box: when it is set, the start is day 0 whatever date and time are
    // displayed.
    r.fromDate = m_fromDateOpen ? DateTime(0) : DateTime::fromDateAndTime(De_From->date(), Te_From->time());
    // Counted in days, 23:59:59 is 86399/86400, which no binary fraction holds exactly. Rounding
    // to the millisecond brings the end of the range back to the intended second.
    r.toDate = DateTime::fromDateAndTime(De_To->date(), Te_To->time()).roundedToMSec();
    r.fromCustomer = Select_From_Customer->text();
    r.toCustomer = Select_To_Customer->text();
    r.fromSite = Select_From_Site->text();
    r.toSite = Select_To_Site->text();
    r.truck = Select_Truck->text();
    r.truckNo = SHD_TRUCK_NO;
    r.transporter = Select_Transporter->text();
    r.invoiceBranch = Edt_Invoice_Branch->text();
    r.invoiceNo = Edt_Invoice_No->text();
    r.extraFactor = Edt_Extra_Factor->text();
    return r;
}

// Reads the range, rebuilds the list and the details panel, and moves to the List tab. Returns
// false, with the old list still in place, when the range was refused with a message.
bool TFrm_Shd_View::ApplyRange() {
    bool ok = false;
    // Text that is not a whole number leaves the view number at its former value, so an emptied
    // box repeats the view used last.
    const int view = Select_View_Type->text().trimmed().toInt(&ok);
    if (ok)
        SHIP_DOCK_VIEW_TBL = view;
    const ShdViewRange r = range();
    const ShdViewCondition c = Build_Shd_View_Condition(r);
    if (!c.message.isEmpty()) {
        Show_Msg(Translate_Word(c.message));
        return false;
    }
    // For the accounting export the dockets are selected before the list is rebuilt, so the list
    // is read after that step. It receives the dated condition together with both ends of the
    // period.
    if (Hashav)
        Select_Dockets_For_Accounting_Export(c.dated, r.fromDate, r.toDate);
    condition = c.condition;
    Show_Debug_Msg(condition);
    Rebuild_View_Grid(Dbg_List, Pn_List, Pn_List_Bottom, QStringLiteral("Pn_List_Bottom"), Qry_List, m_model,
                      this, SHIP_DOCK_VIEW_TBL, {condition});
    // The view and the query are passed as functions, not as values: the buttons ask at the moment
    // of the click and so get the current view number and the query object held then.
    Wire_Sub_Table_Buttons(
        Pn_List_Bottom, this, "Sub_Tbl_Btn", [this] { return SHIP_DOCK_VIEW_TBL; },
        [this] { return Qry_List.get(); });
    // The details panel of the new list, for display only.
    delete Pn_Details;
    // A new panel is made for each list because the fields depend on the view. Deleting the old
    // one took its child Pc_Details along and removed it from the layout, so both pointers are set
    // again here.
    Pn_Details = new QWidget(Ts_Details);
    Pn_Details->setObjectName(QStringLiteral("Pn_Details"));
    Ts_Details->layout()->addWidget(Pn_Details);
    Pc_Details = new QTabWidget(Pn_Details);
    (new QVBoxLayout(Pn_Details))->addWidget(Pc_Details, 1);
    // If the query did not open there are no fields to build from, and the panel stays empty;
    // listedRows() then gives 0 and its tab is taken away below.
    if (Qry_List->Active()) {
        Build_Details_Panel(Qry_List.get(), Pn_Details, SHIP_DOCK_VIEW_TBL, Pc_Details);
        Refresh_Data_Ctrls(Pn_Details, false);
    }
    // The List tab is made current before the detail tabs are added or removed, so their removal
    // cannot take away the page being displayed.
    Pc_View->setCurrentWidget(Ts_List);
    showDetailTabs(listedRows() > 0);
    if (listedRows() > 0) {
        // Selecting the first row gives the buttons that work on selected rows a docket to act on
        // from the start.
        Dbg_List->selectRow(0);
        // Changing the tab raises currentChanged, and that handler fills the quantities; there is
        // no need to call ShowQuantities() here.
        if (Flag_SHD_View_Quantities)
            Pc_View->setCurrentWidget(Ts_Quantities);
    }
    return true;
}

// The common test before anything reads a docket: a missing or closed query counts as 0 rows, so
// callers need no check of their own before FieldByName().
int TFrm_Shd_View::listedRows() const {
    return Qry_List && Qry_List->Active() ? Qry_List->RecordCount() : 0;
}

// Returns plant and number of the dockets a button works on, in list order. Without a selection it
// falls back to the current record, unless selectedOnly asks for marked rows, in which case the
// result is empty and the caller does nothing.
QList<QPair<int, int>> TFrm_Shd_View::actedOn(bool selectedOnly) const {
    QList<QPair<int, int>> dockets;
    if (listedRows() == 0)
        return dockets;
    QList<int> rows;
    if (Dbg_List->selectionModel())
        for (const QModelIndex& i : Dbg_List->selectionModel()->selectedRows())
            rows << i.row();
    // The selection model gives no guaranteed order, so the rows are sorted to follow the list.
    std::sort(rows.begin(), rows.end());
    const int current = Qry_List->RecNo();
    // Grid rows count from 0 and records from 1. With record 3 current this adds row 2, which the
    // loop turns back into record 3; selected rows 4 and 1 become records 2 and 5 after sorting.
    if (rows.isEmpty() && !selectedOnly)
        rows << current - 1;
    for (int r : rows) {
        Qry_List->setRecNo(r + 1);
        dockets << QPair<int, int>{int(Qry_List->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger()),
                                   int(Qry_List->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger())};
    }
    // The loop moves the record of the query the grid displays. It is put back because the detail
    // pages and the management button read the current record. The pairs are copies, so callers do
    // not depend on the position.
    Qry_List->setRecNo(current);
    return dockets;
}

// Works on the current record alone, even when several rows are marked. The preset names must
// match the properties declared by Tfrm_Shd_Manag, so renaming one there means changing it here.
void TFrm_Shd_View::ManagementClick() {
    if (listedRows() == 0)
        return;
    Open_Form(
        kShdManagForm,
        {{QStringLiteral("Hashav"), Hashav},
         {QStringLiteral("The_Plant"), int(Qry_List->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger())},
         {QStringLiteral("The_Shd"), int(Qry_List->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger())},
         {QStringLiteral("From_Dispatch"), false},
         {QStringLiteral("Dispatcher"), ini::concrete::dispatcher()},
         {QStringLiteral("Opening_Operation"), 0},
         {QStringLiteral("Local_Disp"), true}},
        true, this);
}

void TFrm_Shd_View::PrintClick(int mode) {
    for (const auto& [plant, number] : actedOn(false))
        Report_Service().Print_Ship_Dock(plant, number, mode, 0, QString(), QString(), true, 0);
}

// Prints marked rows only and does not fall back to the current record; with nothing marked the
// loop has no docket and nothing is printed.
void TFrm_Shd_View::PrintSelectedClick() {
    for (const auto& [plant, number] : actedOn(true))
        Report_Service().Print_Ship_Dock(plant, number, 1, 0, QString(), QString(), true, 0);
}

// The PDF output is the normal print with a shared flag raised around it, so the choice of dockets
// is the same as for Btn_Print.
void TFrm_Shd_View::PrintPdfClick() {
    Report_Print_State().Print_To_Pdf_Once = true;
    PrintClick(2);
    Report_Print_State().Print_To_Pdf_Once = false;
}

void TFrm_Shd_View::SendPdfClick() {
    // Only a document written by this print may go out: an older one is somebody else's.
    const QDateTime started = QDateTime::currentDateTime();
    PrintPdfClick();
    const QString pdf = Get_Last_Saved_Pdf();
    // The start is cut to the whole second, since a file's time may be stored without
    // milliseconds. Started at 10:15:07.640, the comparison uses 10:15:07.000, so a file stamped
    // 10:15:07 still counts as new.
    if (pdf.isEmpty() || QFileInfo(pdf).lastModified() < started.addMSecs(-started.time().msec())) {
        Show_Msg(tr_("No PDF file was found in Documents."));
        return;
    }
    Send_Mail_With_Attachment(QString(), pdf);
}

// Runs the price calculation once per docket, with plant and number as two separate conditions. A
// pair is needed because the list can span several plants, and a number alone would not tell them
// apart.
void TFrm_Shd_View::CalcClick() {
    for (const auto& [plant, number] : actedOn(false))
        Calc_Ship_Dock_Prices({QStringLiteral("and SHD_PLANT = %1").arg(plant),
                               QStringLiteral("and SHD_NUMBER = %1").arg(number)},
                              true, true, true, true, true);
}

// Marks the selected dockets for another transfer to the ERP; the sending itself does not happen
// here. There is no fallback to the current record, and the question names the count and defaults
// to No, so a stray Enter changes nothing.
void TFrm_Shd_View::PriorityClick() {
    const QList<QPair<int, int>> selected = actedOn(true);
    if (selected.isEmpty())
        return;
    if (appContext().sink().ask(tr_("Resend selected SHD documents to Priority?") + QLatin1Char('\n') +
                                    tr_("Count: ") + QString::number(selected.size()),
                                MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
        return;
    for (const auto& [plant, number] : selected)
        Mark_Docket_For_Erp_Resend(plant, number);
    Show_Msg(tr_("Done"));
}

// One button with two jobs: with Hashav it starts the accounting export, otherwise it opens the
// invoice form. The export branch returns before the form is reached.
void TFrm_Shd_View::InvoicesClick() {
    if (Hashav) {
        if (appContext().sink().ask(tr_("Are you sure you want to export ?"),
                                    MessageSink::Yes | MessageSink::No, MessageSink::No) != MessageSink::Yes)
            return;
        // INT_MIN marks a setting without a usable number, in which case no batch operation is
        // started. Any other value, including 0, is taken as an operation number.
        const int operation = ini::concrete::shipDockViewTblHashavExport.checked().value_or(INT_MIN);
        if (operation != INT_MIN)
            Report_Service().Start_Exec_Batch_Operation(operation);
        return;
    }
    Open_Form(QStringLiteral("TInvoice_F"), {{QStringLiteral("CustCodeFromSHDView"), Edt_Invoice_No->text()}},
              false, this);
}

// Takes the customer from the current record and opens the sites form, then the calculation form
// for the same customer and period.
void TFrm_Shd_View::SitesClick() {
    if (listedRows() == 0)
        return;
    const int customer = int(Qry_List->FieldByName(QStringLiteral("SHD_CUST_CODE")).AsInteger());
    Open_Form(QStringLiteral("TFRM_SITES"),
              {{QStringLiteral("Site_Br"), 0},
               {QStringLiteral("Site_Acc"), customer},
               {QStringLiteral("Site_Acc_NAME"), QString()}},
              true, this);
    // The period is read after the first form call and comes from the Range tab. An open from-date
    // is handed over as 0 days.
    const ShdViewRange r = range();
    Open_Form(QStringLiteral("TFrm_Calc_Ship_dock"),
              {{QStringLiteral("edt_cust"), QString::number(customer)},
               {QStringLiteral("Period_From"), r.fromDate.days()},
               {QStringLiteral("Period_To"), r.toDate.days()},
               {QStringLiteral("Hashav"), true}},
              false, this);
}

void TFrm_Shd_View::ContractsClick() {
    if (listedRows() == 0)
        return;
    const int customer = int(Qry_List->FieldByName(QStringLiteral("SHD_CUST_CODE")).AsInteger());
    // The list's text carries the branch row-security marker, which only a query with the user's
    // restriction in place can run: the customer "has no contract" when the user sees none.
    TQZRZQQuery contracts;
    // The customer fills both parameters of the text, just as From_cust and To_cust both receive
    // it when the form is opened.
    contracts.setSqlText(Sql_Trn(QStringLiteral("Frm_Xq_Contracts_1"), {customer, customer}));
    // Must stand between setting the text and opening the query: the restriction becomes part of
    // what is run.
    Apply_Row_Security(contracts);
    contracts.Open();
    // Eof() directly after opening means that no contract came back, and this is what switches
    // Auto_new on.
    Open_Form(QStringLiteral("TFrm_Xq_Contracts"),
              {{QStringLiteral("From_cust"), customer},
               {QStringLiteral("To_cust"), customer},
               {QStringLiteral("Auto_new"), contracts.Eof()}},
              true, this);
    const ShdViewRange r = range();
    Open_Form(QStringLiteral("TFrm_Calc_Ship_dock"),
              {{QStringLiteral("edt_cust"), QString::number(customer)},
               {QStringLiteral("Period_From"), r.fromDate.days()},
               {QStringLiteral("Period_To"), r.toDate.days()},
               {QStringLiteral("Hashav"), true}},
              false, this);
}

// Shared by the quantities and additions pages: builds one grid for the list's current docket in
// the given view. Query and model are passed by reference so that the form's own members hold the
// new objects, which the destructor later relies on.
void TFrm_Shd_View::buildSubGrid(QTableView* grid, QWidget* panel, std::unique_ptr<TQZRZQQuery>& query,
                                 QueryTableModel*& model, int view) {
    // With an empty list the previous grid is left alone; ApplyRange() has taken its tab away by
    // then.
    if (listedRows() == 0)
        return;
    // The model goes before its query is replaced, as it reads from it. On the first call the
    // pointer is expected to be null, and deleting that does nothing.
    delete model;
    query = std::make_unique<TQZRZQQuery>();
    model = new QueryTableModel(query.get(), this);
    // The bottom panel is found by name among the direct children of this panel, so the one on the
    // other page, which bears the same name, is not touched. If there is none yet, the delete has
    // no effect.
    delete panel->findChild<QWidget*>(QStringLiteral("Pn_Sub_Bottom"), Qt::FindDirectChildrenOnly);
    auto* bottom = new QWidget(panel);
    bottom->setObjectName(QStringLiteral("Pn_Sub_Bottom"));
    panel->layout()->addWidget(bottom);
    // The view's parameters are positional, plant first and number second, and are handed over as
    // text: docket 1200 of plant 3 becomes "3", "1200".
    QVariantList values{QString::number(Qry_List->FieldByName(QStringLiteral("SHD_PLANT")).AsInteger()),
                        QString::number(Qry_List->FieldByName(QStringLiteral("SHD_NUMBER")).AsInteger())};
    Build_GrID_Sql_API(grid, panel, bottom, true, false, QString(), QString(), values, view, false, model,
                       query.get());
}

void TFrm_Shd_View::ShowQuantities() {
    buildSubGrid(Dbg_Quantities, Pn_Quantities, Qry_Quantities, m_quantitiesModel, SHD_PQNT_VIEW_TBL);
}

void TFrm_Shd_View::ShowAdditions() {
    buildSubGrid(Dbg_Additions, Pn_Additions, Qry_Additions, m_additionsModel, SHD_ADDITION_VIEW_TBL);
}

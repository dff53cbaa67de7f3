/*
 * Lists the receipts of a chosen range and works on the one that is current in the list: its
 * lines, its cancellation and the invoices it pays. Apply_Range turns the range boxes into a
 * condition and fills the list, and Page_Shown loads the other pages for the current receipt when
 * their tab comes up. The cursor of List.query is the shared selection, which Current reads as a
 * key. Writes to allocations end in settled, which refreshes the connected page and marks the list
 * stale, so that it is reopened when its tab is next shown.
 */
#include "billing/forms/receipts/receipts_view_form.h"

#include "billing/accounting/accounting_links.h"
#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/receipts/receipt_cancel_tab.h"
#include "billing/forms/widgets/named_boxes.h"
#include "billing/printing/document_printing.h"
#include "billing/receipts/receipt_allocation.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/receipts/receipt_range.h"
#include "billing/receipts/receipts_view.h"
#include "billing/rows/receipt_rows.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/forms/shared_forms.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/record_list.h"
#include "masterdata/accounts/accounts.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QVBoxLayout>

namespace {

// Looks the word up on each call. The text is taken as Latin-1, so captions passed here have to
// stay within that character set.
QString tr_(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// The print and query-by-form definitions of the allocation grids.
constexpr int kConnectedQbf = 3302;
constexpr int kUnconnectedQbf = 3301;

// Ends in an open comparison; each user of it must append a branch number.
const QString kWalkinCustomers =
    QStringLiteral("select CUSTOMER_NO as NO, CUSTOMER_NAME as NAME From XQ_WALKIN_CUST where BRANCH_NO =");
// A walk-in customer box over the customers of the branch typed (all of them without a branch).
void setWalkinCandidates(TSlctAdo* box, const QString& branch) {
    // The two texts must fit together. Branch "3" gives a query ending in "BRANCH_NO =3", so the
    // search for one customer continues with "and"; an empty, zero or non-numeric branch gives a
    // query without a condition, so it has to start with "where".
    bool ok = false;
    const int b = branch.trimmed().toInt(&ok);
    if (ok && b > 0) {
        box->Sel_Sql = {kWalkinCustomers + QString::number(b)};
        box->Loc_Sql = QStringLiteral(" and CUSTOMER_NO=");
    } else {
        box->Sel_Sql = {
            QStringLiteral("select CUSTOMER_NO as NO, CUSTOMER_NAME as NAME From XQ_WALKIN_CUST ")};
        box->Loc_Sql = QStringLiteral(" where CUSTOMER_NO=");
    }
}

// Accepts a decimal comma as well as a point: "12,5" and "12.5" both give 12.5. An empty box, or
// text that is no number, gives 0.
double numberOf(const QLineEdit* e) {
    return e->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Two decimals with a point and no thousands separators, so numberOf can read back what this wrote
// into a box: 1234.5 becomes "1234.50" and returns as 1234.5.
QString money(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

// The two allocation queries are created before the body because buildConnectedTab puts grids on
// them. The pages are built first, then wired, then filled.
TFrmReceiptsView::TFrmReceiptsView(QWidget* parent)
    : TViewPagesForm(parent, "Receipts_View.SubTable"), Qry_Connected(std::make_unique<TQZRZQQuery>()),
      Qry_Unconnected(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("FrmReceiptsView"));
    setWindowTitle(tr_("Receipts View"));
    // The form deletes itself on closing, so it must be created with new, and a pointer to it is
    // dead once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    buildRangeTab();
    buildListTabs();
    buildConnectedTab();
    Ts_Cancel = new TReceipt_Cancel_Page(PgCtrl);
    Ts_Cancel->setObjectName(QStringLiteral("Ts_Cancel"));
    PgCtrl->addTab(Ts_Cancel, tr_("Cancel/Storno Receipt"));
    // Back to the list when the page is done, reopened on the same receipt when it wrote something.
    connect(Ts_Cancel, &TReceipt_Cancel_Page::Finished, this, [this](bool written) {
        // The flag has to be set before the page switch, because the switch calls Page_Shown,
        // which reopens the list only if it is already marked stale.
        if (written)
            m_listStale = true;
        PgCtrl->setCurrentWidget(List.page);
    });

    layOutPages();

    // Connected only after all pages exist. Adding the first tab already emits currentChanged,
    // which would otherwise reach Page_Shown while the form is half built.
    wireControls();

    guarded("Receipts_View.Create", [this] {
        Receipts_Tbl = ini::general::receiptsViewTbl.reported();
        // Without an upper table number the span of view types shrinks to the single table in
        // Receipts_Tbl.
        Receipts_Tbl_To = ini::general::receiptsViewTblTo.valueOr(Receipts_Tbl);
        Lines_Tbl = ini::general::receiptslinesViewTbl.reported();
        Payment_Types_Tbl = Payment_Types_Table();
        Slct_Payment->Sel_Sql = {Value_Lines_Sql(Payment_Types_Tbl)};
        Set_View_Types(Slct_View_Type, Receipts_Tbl, Receipts_Tbl_To, Receipts_Tbl);
        // Comes after wireControls, so resetting the check boxes also runs the handlers that
        // depend on them.
        Clear_Range();
    });
}

void TFrmReceiptsView::buildRangeTab() {
    Ts_Range = new QWidget(PgCtrl);
    Ts_Range->setObjectName(QStringLiteral("Ts_Range"));
    Dtp_From = Named_Date_Box(Ts_Range, "Dtp_From");
    Dtp_To = Named_Date_Box(Ts_Range, "Dtp_To");
    Edt_From_No = Named_Box(Ts_Range, "Edt_From_No");
    Edt_To_No = Named_Box(Ts_Range, "Edt_To_No");
    Slct_From_Branch = Branch_Box(Ts_Range, "Slct_From_Branch");
    Slct_To_Branch = Branch_Box(Ts_Range, "Slct_To_Branch");
    Rg_Type = new QComboBox(Ts_Range);
    Rg_Type->setObjectName(QStringLiteral("Rg_Type"));
    // Apply_Range and applyPresets translate these positions by number: 0 is type 1, 1 is type 2,
    // and 2 is no type filter. A change of order has to be made in both, and in Clear_Range.
    Rg_Type->addItems({tr_("Regular Receipts"), tr_("Supplier receipts"), tr_("All")});
    Rg_Status = new QComboBox(Ts_Range);
    Rg_Status->setObjectName(QStringLiteral("Rg_Status"));
    // The first four positions, 0 to 3, are used directly as the status value, and position 4
    // stands for no filter, so a new status cannot simply be added at the end.
    Rg_Status->addItems({tr_("New"), tr_("Print Source"), tr_("Payed"), tr_("Annulled"), tr_("All")});
    auto* viewLabel = Named_Caption(Ts_Range, "Lbl_View_Type");
    // Starts without a query; the constructor passes the box to Set_View_Types once the table
    // numbers have been read.
    Slct_View_Type = Lookup_Box(Ts_Range, "Slct_View_Type", viewLabel, {}, QStringLiteral(" and TABLEID="));
    Slct_View_Type->Sel_Code_FNAME = QStringLiteral("Type");
    Slct_View_Type->Sel_Desc_FNAME = QStringLiteral("Description");
    auto* paymentLabel = Named_Caption(Ts_Range, "Lbl_Payment");
    Slct_Payment = Value_Lookup_Box(Ts_Range, "Slct_Payment", paymentLabel, Payment_Types_Table());
    Pn_Search = new QWidget(Ts_Range);
    Pn_Search->setObjectName(QStringLiteral("Pn_Search"));
    Lbl_Main = Named_Caption(Pn_Search, "Lbl_Main");
    Lbl_Sec = Named_Caption(Pn_Search, "Lbl_Sec");
    Lbl_Sub = Named_Caption(Pn_Search, "Lbl_Sub");
    Edt_Main = Named_Box(Pn_Search, "Edt_Main");
    Edt_Sec = Named_Box(Pn_Search, "Edt_Sec");
    Edt_Sub = Named_Box(Pn_Search, "Edt_Sub");
    auto* sl = new QFormLayout(Pn_Search);
    sl->addRow(Lbl_Main, Edt_Main);
    sl->addRow(Lbl_Sec, Edt_Sec);
    sl->addRow(Lbl_Sub, Edt_Sub);
    // Stays hidden until Payment_Filter_Changed finds payment type 1, which also supplies the
    // three captions.
    Pn_Search->setVisible(false);
    Chk_By_Customer = new QCheckBox(tr_("Define range by customer"), Ts_Range);
    Chk_By_Customer->setObjectName(QStringLiteral("Chk_By_Customer"));
    Pn_Customer = new QWidget(Ts_Range);
    Pn_Customer->setObjectName(QStringLiteral("Pn_Customer"));
    Chk_Walkin = new QCheckBox(tr_("Walkin"), Pn_Customer);
    Chk_Walkin->setObjectName(QStringLiteral("Chk_Walkin"));
    Slct_Walkin_Branch = Branch_Box(Pn_Customer, "Slct_Walkin_Branch");
    auto* customerLabel = Named_Caption(Pn_Customer, "Lbl_Customer");
    // This pair is for regular accounts. Walkin_Toggled exchanges the query and its search text
    // together, since one begins with "where" and the other with "and".
    Slct_Customer = Lookup_Box(Pn_Customer, "Slct_Customer", customerLabel, Accounts_Pick_Sql(),
                               QStringLiteral(" where SUPPLIER_CUSTOMER_CODE="));
    Slct_Customer->Sel_Code_FNAME = QStringLiteral("NO");
    auto* cl = new QHBoxLayout(Pn_Customer);
    cl->addWidget(Chk_Walkin);
    cl->addWidget(Slct_Walkin_Branch);
    cl->addWidget(Slct_Customer);
    cl->addWidget(customerLabel, 1);
    // Both are hidden by hand because the check boxes start unticked and toggled fires only on a
    // change.
    Pn_Customer->setVisible(false);
    Slct_Walkin_Branch->setVisible(false);
    Btn_Apply_Range = Make_Named_Button(Ts_Range, "Btn_Apply_Range", "Apply Range");
    Btn_Clear_Range = Make_Named_Button(Ts_Range, "Btn_Clear_Range", "Clear Range");
    auto* rf = new QFormLayout(Ts_Range);
    const auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b, 1);
        return row;
    };
    rf->addRow(tr_("Date"), pair(Dtp_From, Dtp_To));
    rf->addRow(tr_("Number"), pair(Edt_From_No, Edt_To_No));
    rf->addRow(tr_("Branch"), pair(Slct_From_Branch, Slct_To_Branch));
    rf->addRow(tr_("Type"), Rg_Type);
    rf->addRow(tr_("Status"), Rg_Status);
    rf->addRow(tr_("View Type"), pair(Slct_View_Type, viewLabel));
    rf->addRow(tr_("Payment"), pair(Slct_Payment, paymentLabel));
    rf->addRow(Pn_Search);
    rf->addRow(Chk_By_Customer);
    rf->addRow(Pn_Customer);
    rf->addRow(Button_Row({Btn_Apply_Range, Btn_Clear_Range}));
    PgCtrl->addTab(Ts_Range, tr_("&Range"));
}

void TFrmReceiptsView::buildListTabs() {
    makeGridPage(List, "Ts_List", "Receipts List");
    Btn_Print_Receipt = Make_Named_Button(List.buttons, "Btn_Print_Receipt", "Print Receipt");
    Btn_Link_Acc = Make_Named_Button(List.buttons, "Btn_Link_Acc", "Link To Acc.");
    Btn_Cancel_Receipt = Make_Named_Button(List.buttons, "Btn_Cancel_Receipt", "Cancel Receipt");
    List.buttons->layout()->addWidget(Btn_Print_Receipt);
    List.buttons->layout()->addWidget(Btn_Link_Acc);
    List.buttons->layout()->addWidget(Btn_Cancel_Receipt);
    // Several rows may be selected, since Link_To_Acc works on the whole selection.
    List.grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Ts_Details = makeDetailsPage("Ts_Details", "Receipts Details");
    makeGridPage(Lines, "Ts_Lines", "lines");
    // Lets Storno_Click take several lines of the receipt at once.
    Lines.grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Btn_Storno = Make_Named_Button(Lines.buttons, "Btn_Storno", "Storno");
    Lines.buttons->layout()->addWidget(Btn_Storno);
    Ts_Line_Details = makeDetailsPage("Ts_Line_Details", "lines Details");
}

void TFrmReceiptsView::buildConnectedTab() {
    Ts_Connected = new QWidget(PgCtrl);
    Ts_Connected->setObjectName(QStringLiteral("Ts_Connected"));
    Edt_Receipt_No = Named_Box(Ts_Connected, "Edt_Receipt_No");
    Edt_Total = Named_Box(Ts_Connected, "Edt_Total");
    Edt_Total_Remain = Named_Box(Ts_Connected, "Edt_Total_Remain");
    Edt_Amount = Named_Box(Ts_Connected, "Edt_Amount");
    // These boxes show values of the receipt. Edt_Total_Remain is also read back as a number by
    // later steps, so it must hold nothing but the amount.
    for (QLineEdit* e : {Edt_Receipt_No, Edt_Total, Edt_Total_Remain})
        e->setReadOnly(true);
    auto* header = new QHBoxLayout;
    for (auto [caption, edit] : {std::pair{"Receipt No", Edt_Receipt_No},
                                 {"Total ", Edt_Total},
                                 {"Total Remain", Edt_Total_Remain},
                                 {"Amount", Edt_Amount}}) {
        header->addWidget(new QLabel(tr_(caption), Ts_Connected));
        header->addWidget(edit);
    }
    Dbg_Connected = Make_Record_Grid(Ts_Connected, Qry_Connected.get(), m_connectedModel);
    Dbg_Connected->setObjectName(QStringLiteral("Dbg_Connected"));
    // The names have to match fields of the query that Open_Connected_Invoices opens.
    m_connectedModel->setColumns({{QStringLiteral("LNK_INV_TYPE"), tr_("Type"), 0},
                                  {QStringLiteral("LNK_INV_BRANCH_NO"), tr_("Branch"), 0},
                                  {QStringLiteral("LNK_INVOICE_NO"), tr_("Invoice"), 0},
                                  {QStringLiteral("INVOICE_DATE"), tr_("Date"), 0},
                                  {QStringLiteral("LNK_AMOUNT"), tr_("Amount"), 0},
                                  {QStringLiteral("Inv_PaID"), tr_("Paid"), 0},
                                  {QStringLiteral("Remain"), tr_("Remain"), 0}});
    auto* connectedButtons = new QHBoxLayout;
    Btn_Update = Make_Named_Button(Ts_Connected, "Btn_Update", "Update");
    Btn_UnConnect = Make_Named_Button(Ts_Connected, "Btn_UnConnect", "UnConnect");
    Btn_View = Make_Named_Button(Ts_Connected, "Btn_View", "View");
    // Has to run before the loop below, which adds the two buttons it creates to the row.
    Make_Print_Qbf(Ts_Connected, Print_Connected, Qbf_Connected, QStringLiteral("Print_Connected"),
                   QStringLiteral("Qbf_Connected"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Btn_Update, Btn_UnConnect, Btn_View, Print_Connected, Qbf_Connected})
        connectedButtons->addWidget(w);
    connectedButtons->addStretch(1);
    // The two panels are built first because the page layout below takes them in.
    buildAllocWalkinPanel();
    buildUnconnectedPanel();
    auto* tl = new QVBoxLayout(Ts_Connected);
    tl->addLayout(header);
    tl->addWidget(Dbg_Connected, 1);
    tl->addLayout(connectedButtons);
    tl->addWidget(Pn_Walkin);
    tl->addWidget(Pn_Unconnected, 1);
    PgCtrl->addTab(Ts_Connected, tr_("Invoices Connected"));
}

void TFrmReceiptsView::wireControls() {
    // Binds a button to a handler and to the name under which it runs. The click comes long after
    // this method has returned, so the name and the method pointer are captured by value.
    const auto on = [this](QPushButton* b, const char* where, void (TFrmReceiptsView::*slot)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, slot] { guarded(where, [&] { (this->*slot)(); }); });
    };
    // Connected by hand because Apply_Range returns bool and the helper takes only methods that
    // return nothing.
    connect(Btn_Apply_Range, &QPushButton::clicked, this,
            [this] { guarded("Receipts_View.ApplyRange", [this] { Apply_Range(); }); });
    on(Btn_Clear_Range, "Receipts_View.ClearRange", &TFrmReceiptsView::Clear_Range);
    on(Btn_Print_Receipt, "Receipts_View.Print", &TFrmReceiptsView::Print_Receipt_Click);
    on(Btn_Link_Acc, "Receipts_View.Link", &TFrmReceiptsView::Link_To_Acc);
    on(Btn_Cancel_Receipt, "Receipts_View.CancelReceipt", &TFrmReceiptsView::Cancel_Receipt_Click);
    on(Btn_Storno, "Receipts_View.Storno", &TFrmReceiptsView::Storno_Click);
    on(Btn_Update, "Receipts_View.Update", &TFrmReceiptsView::Update_Click);
    on(Btn_UnConnect, "Receipts_View.UnConnect", &TFrmReceiptsView::UnConnect_Click);
    on(Btn_Connect, "Receipts_View.Connect", &TFrmReceiptsView::Connect_Click);
    on(Btn_Accept, "Receipts_View.Accept", &TFrmReceiptsView::Accept_Click);
    on(Btn_View, "Receipts_View.View", &TFrmReceiptsView::View_Connected);
    on(Btn_View_Open, "Receipts_View.ViewOpen", &TFrmReceiptsView::View_Unconnected);
    connect(Chk_By_Customer, &QCheckBox::toggled, Pn_Customer, &QWidget::setVisible);
    connect(Chk_Walkin, &QCheckBox::toggled, this,
            [this] { guarded("Receipts_View.Walkin", [this] { Walkin_Toggled(); }); });
    connect(Slct_Walkin_Branch, &QLineEdit::textChanged, this, [this] {
        // The test matters when Walkin_Toggled empties this box after the tick was removed: the
        // box then belongs to regular accounts and must not get the walk-in query. With the tick
        // set, an empty or non-numeric branch counts as 0.
        if (Chk_Walkin->isChecked())
            Slct_Customer->Sel_Sql = {kWalkinCustomers +
                                      QString::number(Slct_Walkin_Branch->text().trimmed().toInt())};
    });
    // Reacts to setText as well as to typing, so the branch that Show_Connected fills in also
    // brings the right customers.
    connect(Slct_Alloc_Branch, &QLineEdit::textChanged, this,
            [this] { setWalkinCandidates(Slct_Alloc_Walkin, Slct_Alloc_Branch->text()); });
    connect(Slct_Payment, &QLineEdit::textChanged, this,
            [this] { guarded("Receipts_View.Payment", [this] { Payment_Filter_Changed(); }); });
    connect(PgCtrl, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Receipts_View.PageShow", [this, index] { Page_Shown(PgCtrl->widget(index)); });
    });
}

void TFrmReceiptsView::buildAllocWalkinPanel() {
    Pn_Walkin = new QWidget(Ts_Connected);
    Pn_Walkin->setObjectName(QStringLiteral("Pn_Walkin"));
    Slct_Alloc_Branch = Branch_Box(Pn_Walkin, "Slct_Alloc_Branch");
    auto* allocLabel = Named_Caption(Pn_Walkin, "Lbl_Alloc_Walkin");
    // Both texts are empty at first; setWalkinCandidates supplies them when a branch is put into
    // the box beside it.
    Slct_Alloc_Walkin = Lookup_Box(Pn_Walkin, "Slct_Alloc_Walkin", allocLabel, {}, {});
    Slct_Alloc_Walkin->Sel_Code_FNAME = QStringLiteral("NO");
    Btn_Accept = Make_Named_Button(Pn_Walkin, "Btn_Accept", "Accept");
    auto* wl = new QHBoxLayout(Pn_Walkin);
    wl->addWidget(new QLabel(tr_("Branch"), Pn_Walkin));
    wl->addWidget(Slct_Alloc_Branch);
    wl->addWidget(new QLabel(tr_("Walkin"), Pn_Walkin));
    wl->addWidget(Slct_Alloc_Walkin);
    wl->addWidget(allocLabel, 1);
    wl->addWidget(Btn_Accept);
}

void TFrmReceiptsView::buildUnconnectedPanel() {
    Pn_Unconnected = new QWidget(Ts_Connected);
    Pn_Unconnected->setObjectName(QStringLiteral("Pn_Unconnected"));
    Dbg_Unconnected = Make_Record_Grid(Pn_Unconnected, Qry_Unconnected.get(), m_unconnectedModel);
    Dbg_Unconnected->setObjectName(QStringLiteral("Dbg_Unconnected"));
    m_unconnectedModel->setColumns({{QStringLiteral("INV_TYPE"), tr_("Type"), 0},
                                    {QStringLiteral("INV_BRANCH_NO"), tr_("Branch"), 0},
                                    {QStringLiteral("INVOICE_NO"), tr_("Invoice"), 0},
                                    {QStringLiteral("INVOICE_DATE"), tr_("Date"), 0},
                                    {QStringLiteral("INVOICE_TOTAL"), tr_("Total"), 0},
                                    {QStringLiteral("INV_TOTAL_PAID"), tr_("Paid"), 0},
                                    {QStringLiteral("Inv_Remain"), tr_("Remain"), 0}});
    Btn_Connect = Make_Named_Button(Pn_Unconnected, "Btn_Connect", "Connect");
    Btn_View_Open = Make_Named_Button(Pn_Unconnected, "Btn_View_Open", "View ");
    Make_Print_Qbf(Pn_Unconnected, Print_Unconnected, Qbf_Unconnected, QStringLiteral("Print_Unconnected"),
                   QStringLiteral("Qbf_Unconnected"));
    auto* ul = new QVBoxLayout(Pn_Unconnected);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->addWidget(new QLabel(tr_("UnConnected Invoices"), Pn_Unconnected));
    ul->addWidget(Dbg_Unconnected, 1);
    ul->addLayout(Button_Row({Btn_Connect, Btn_View_Open, Print_Unconnected, Qbf_Unconnected}));
    // Load_Unconnected shows the panel when the receipt still has an amount to allocate.
    Pn_Unconnected->setVisible(false);
}

TFrmReceiptsView::~TFrmReceiptsView() {
    // The grids let go of their models before the queries under them go.
    for (GridPage* p : {&List, &Lines})
        Release_View_Grid_Page(*p);
}

void TFrmReceiptsView::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // The form can be shown again after being hidden; presets apply to the first showing only and
    // must not overwrite a range the user has set since.
    if (m_shown)
        return;
    m_shown = true;
    if (Do_Range)
        guarded("Receipts_View.Preset", [this] { applyPresets(); });
    Do_Range = false;
}

// Sets the range back to all types, all statuses and the default dates. The list already shown is
// left alone until Apply_Range runs.
void TFrmReceiptsView::Clear_Range() {
    Slct_Customer->clear();
    Slct_Walkin_Branch->clear();
    Slct_From_Branch->clear();
    Slct_To_Branch->clear();
    // Emptying the branch above while the tick was still set gave the customer box a walk-in
    // query; removing the tick runs Walkin_Toggled, which puts the query for regular accounts
    // back.
    Chk_Walkin->setChecked(false);
    Chk_By_Customer->setChecked(false);
    Pn_Customer->setVisible(false);
    Rg_Type->setCurrentIndex(2);
    Rg_Status->setCurrentIndex(4);
    Edt_From_No->clear();
    Edt_To_No->clear();
    const DateSpan dates = Receipts_View_Cleared_Dates(Today());
    Dtp_From->setDate(dates.from.toDate());
    Dtp_To->setDate(dates.to.toDate());
}

void TFrmReceiptsView::Walkin_Toggled() {
    // Codes of regular accounts and of walk-in customers come from different lists, so a code
    // chosen for one kind is dropped when the kind changes.
    Slct_Customer->clear();
    Slct_Walkin_Branch->clear();
    const bool walkin = Chk_Walkin->isChecked();
    Slct_Walkin_Branch->setVisible(walkin);
    if (walkin) {
        Slct_Walkin_Branch->setText(QStringLiteral("0"));
        Slct_Customer->Sel_Sql = {kWalkinCustomers + QStringLiteral("0")};
        Slct_Customer->Loc_Sql = QStringLiteral(" and CUSTOMER_NO=");
    } else {
        Slct_Customer->Sel_Sql = {Accounts_Pick_Sql()};
        Slct_Customer->Loc_Sql = QStringLiteral(" where SUPPLIER_CUSTOMER_CODE=");
    }
}

void TFrmReceiptsView::Payment_Filter_Changed() {
    // Runs on each change of the text, so typing "12" shows the panel at "1" and hides it again at
    // "12".
    const bool cheques = Slct_Payment->text().trimmed() == QLatin1String("1");
    Pn_Search->setVisible(cheques);
    if (!cheques)
        return;
    // The captions are read for type 1, the only type that opens this panel.
    const PaymentType t = Read_Payment_Type(Payment_Types_Tbl, 1);
    Lbl_Main->setText(t.mainDesc.trimmed());
    Lbl_Sec->setText(t.secDesc.trimmed());
    Lbl_Sub->setText(t.subDesc.trimmed());
}

// Fills the range page from properties set by the opener, applies it and goes to the page that
// suits the result.
void TFrmReceiptsView::applyPresets() {
    QVariantMap fields;
    // dynamicPropertyNames leaves out properties that the class itself declares, so a preset under
    // a declared name would not be in this map.
    for (const QByteArray& name : dynamicPropertyNames())
        fields.insert(QString::fromLatin1(name), property(name.constData()));
    const ReceiptRangeInput r = Receipts_View_Preset_Range(fields);
    // The reverse of the translation in Apply_Range: type 1 selects position 0, type 2 position 1
    // and others "All"; a negative status selects position 4.
    Rg_Type->setCurrentIndex(r.type == 1 ? 0 : r.type == 2 ? 1 : 2);
    Rg_Status->setCurrentIndex(r.status >= 0 ? r.status : 4);
    Dtp_From->setDate(r.fromDate.toDate());
    Dtp_To->setDate(r.toDate.toDate());
    Slct_From_Branch->setText(r.fromBranch);
    Slct_To_Branch->setText(r.toBranch);
    Edt_From_No->setText(r.fromNumber);
    Edt_To_No->setText(r.toNumber);
    if (r.byCustomer) {
        Chk_By_Customer->setChecked(true);
        // Ticking the box runs Walkin_Toggled, which empties branch and customer and sets the
        // branch to 0. Both are therefore filled in after it, never before.
        Chk_Walkin->setChecked(r.walkin);
        if (r.walkin)
            Slct_Walkin_Branch->setText(QString::number(r.walkinBranch));
        if (r.customer > 0)
            Slct_Customer->setText(QString::number(r.customer));
    }
    // A refused range has already been reported by Apply_Range, and the form stays on the page it
    // was on.
    if (!Apply_Range())
        return;
    const int found = List.query && List.query->Active() ? List.query->RecordCount() : 0;
    // Apply_Range has just made the list the current page. Switching away from it here fires
    // Page_Shown, which loads the data of the page chosen.
    switch (Receipts_View_Landing(found, Edt_From_No->text())) {
    case ReceiptsViewLanding::Range:
        Show_Msg(tr_("No documents in range"));
        PgCtrl->setCurrentWidget(Ts_Range);
        break;
    case ReceiptsViewLanding::Connected:
        PgCtrl->setCurrentWidget(Ts_Connected);
        break;
    case ReceiptsViewLanding::Lines:
        PgCtrl->setCurrentWidget(Lines.page);
        break;
    case ReceiptsViewLanding::List:
        PgCtrl->setCurrentWidget(List.page);
        break;
    }
}

// Reads the boxes into a condition and fills the list with it. Returns false when the range is
// refused, before anything has been changed, so the former list and its condition remain usable.
bool TFrmReceiptsView::Apply_Range() {
    ReceiptRangeInput in;
    in.fromDate = DateTime::fromDate(Dtp_From->date());
    in.toDate = DateTime::fromDate(Dtp_To->date());
    in.fromNumber = Edt_From_No->text();
    in.toNumber = Edt_To_No->text();
    in.fromBranch = Slct_From_Branch->text();
    in.toBranch = Slct_To_Branch->text();
    const int type = Rg_Type->currentIndex();
    in.type = type == 0 ? 1 : type == 1 ? 2 : 0;
    // Position 4, "All", becomes -1, which applyPresets likewise reads as no status; positions 0
    // to 3 pass unchanged.
    in.status = Rg_Status->currentIndex() < 4 ? Rg_Status->currentIndex() : -1;
    in.byCustomer = Chk_By_Customer->isChecked();
    in.walkin = Chk_Walkin->isChecked();
    in.walkinBranch = Slct_Walkin_Branch->text().trimmed().toInt();
    in.customer = Slct_Customer->text().trimmed().toInt();
    in.paymentFilter = Slct_Payment->text();
    in.mainNumber = Edt_Main->text();
    in.secNumber = Edt_Sec->text();
    in.secPaymentType = Edt_Sub->text();
    const ReceiptRangeCondition c = Receipt_Range_Condition(in);
    if (!c.refusal.isEmpty()) {
        // The converted bytes are a temporary that lives until the end of this statement, which is
        // long enough for the call; the pointer must not be kept.
        Show_Msg(tr_(c.refusal.toLatin1().constData()));
        return false;
    }
    const int view = Slct_View_Type->text().trimmed().toInt();
    const QString dateText = Dtp_From->date().toString(QStringLiteral("dd/MM/yyyy"));
    // Kept for reopenList, so that a later refresh uses the range last applied and not what has
    // been typed into the boxes since.
    m_condition = c.sql;
    m_description =
        Build_Range_Desc(QStringLiteral("RCT_DATE"), dateText,
                         Dtp_To->date().toString(QStringLiteral("dd/MM/yyyy"))) +
        Build_Range_Desc(QStringLiteral("RCT_BRANCH_NO"), in.fromBranch.trimmed(), in.toBranch.trimmed()) +
        Build_Range_Desc(QStringLiteral("RCT_NO"), in.fromNumber.trimmed(), in.toNumber.trimmed());
    // The controls of the old detail panel were built on the list's query, so they go before
    // rebuild works on that query. Deleting the panel also takes it out of the page's layout.
    delete Pn_Details;
    Pn_Details = new QWidget(Ts_Details);
    Pn_Details->setObjectName(QStringLiteral("Pn_Details"));
    Ts_Details->layout()->addWidget(Pn_Details);
    setPageVisible(List.page, true);
    setPageVisible(Ts_Details, true);
    // An empty or non-numeric view type reads as 0 and falls back to the default table.
    rebuild(List, view > 0 ? view : Receipts_Tbl, {m_condition}, m_description);
    // Reset before the page switch below; otherwise Page_Shown would reopen the list that has just
    // been filled.
    m_listStale = false;
    const bool rows = List.query->Active() && !List.query->IsEmpty();
    // These pages need a current receipt, so they are offered only when the list has rows. The
    // cast gives all entries of the list one type.
    for (QWidget* w : {Lines.page, Ts_Line_Details, Ts_Connected, static_cast<QWidget*>(Ts_Cancel)})
        setPageVisible(w, rows);
    if (rows) {
        Build_Details_Panel(List.query.get(), Pn_Details, List.table, nullptr);
        Sync_Check_Radio_Ctrls(Pn_Details);
    }
    PgCtrl->setCurrentWidget(List.page);
    return true;
}

// Gives the type, branch and number of the receipt under the list's cursor, which together
// identify it. On false the key is untouched and must not be used.
bool TFrmReceiptsView::Current(ReceiptKey& key) const {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return false;
    key.type = int(List.query->FieldByName(QStringLiteral("RCT_TYPE")).AsInteger());
    key.branch = int(List.query->FieldByName(QStringLiteral("RCT_BRANCH_NO")).AsInteger());
    key.number = int(List.query->FieldByName(QStringLiteral("RCT_NO")).AsInteger());
    return true;
}

void TFrmReceiptsView::reopenList() {
    ReceiptKey key;
    // The key has to be read before rebuild, which reopens the query and loses the position.
    const bool had = Current(key);
    // Uses List.table rather than Receipts_Tbl, so the view type chosen in Apply_Range survives
    // the refresh.
    rebuild(List, List.table, {m_condition}, m_description);
    m_listStale = false;
    if (had)
        List.query->Locate(QStringLiteral("RCT_TYPE;RCT_BRANCH_NO;RCT_NO"),
                           {key.type, key.branch, key.number});
}

// Loads a page when its tab becomes current. The data is fetched on each visit, so moving to
// another receipt in the list needs no further notice to the other pages.
void TFrmReceiptsView::Page_Shown(QWidget* page) {
    if (page == List.page) {
        if (m_listStale)
            reopenList();
        return;
    }
    ReceiptKey key;
    // The pages below depend on a current receipt, and the range page has nothing to load.
    if (page == Ts_Range || !Current(key))
        return;
    if (page == Lines.page) {
        // Only the lower bound is given, with its own sign: receipt 57 passes "=57" and an empty
        // upper bound.
        const QString description = Build_Range_Desc(
            QStringLiteral("RCTL_NO"), QStringLiteral("=") + QString::number(key.number), QString());
        rebuild(Lines, Lines_Tbl, {key.type, key.branch, key.number}, description);
        // The panel is renewed after rebuild because it is built on the query that rebuild has
        // opened; the last argument tells whether there is a line to show.
        Renew_Details_Panel(Ts_Line_Details, Pn_Line_Details, "Pn_Line_Details", Lines.query.get(), Lines_Tbl,
                            Lines.query->Active() && !Lines.query->IsEmpty());
    } else if (page == Ts_Connected) {
        Show_Connected();
    } else if (page == Ts_Cancel) {
        Ts_Cancel->Show_Receipt(key);
    }
}

void TFrmReceiptsView::Print_Receipt_Click() {
    ReceiptKey key;
    if (Current(key))
        Print_Receipt(key.type, key.branch, key.number, 2);
}

void TFrmReceiptsView::Link_To_Acc() {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return;
    QList<int> selected;
    if (List.grid->selectionModel())
        for (const QModelIndex& i : List.grid->selectionModel()->selectedRows())
            selected << i.row() + 1;
    // selectedRows need not follow the grid's order: clicking the fifth row and then the second
    // may give 5, 2, and this makes it 2, 5.
    std::sort(selected.begin(), selected.end());
    Trecordlist list;
    // With nothing to link the form is not opened at all.
    if (Receipts_To_Link(*List.query, selected, list) == 0)
        return;
    // The form receives a pointer to a local list that ends with this method, so it must not use
    // the list after the call returns.
    Open_Form(kAccTrnLinkForm,
              {{QStringLiteral("Perform_on_list"), LinkMode::Receipts},
               {QStringLiteral("record_list"), QVariant::fromValue(&list)}},
              true, this);
}

void TFrmReceiptsView::Cancel_Receipt_Click() {
    ReceiptKey key;
    // The page is prepared before the switch and only shown if that succeeds. The switch then
    // calls Show_Receipt for the same receipt through Page_Shown.
    if (Current(key) && Ts_Cancel->Start_Whole(key))
        PgCtrl->setCurrentWidget(Ts_Cancel);
}

// The receipt comes from the list and the lines from the lines page, which Page_Shown loaded for
// that same receipt.
void TFrmReceiptsView::Storno_Click() {
    ReceiptKey key;
    if (!Current(key) || !Lines.query || !Lines.query->Active() || Lines.query->IsEmpty())
        return;
    QList<int> rows;
    if (Lines.grid->selectionModel())
        for (const QModelIndex& i : Lines.grid->selectionModel()->selectedRows())
            rows << i.row() + 1;
    // Without a selection the line under the cursor is taken.
    if (rows.isEmpty())
        rows << Lines.query->RecNo();
    std::sort(rows.begin(), rows.end());
    // Reading the line numbers moves the cursor, so its place is remembered here and restored
    // after the loop.
    const int at = Lines.query->RecNo();
    QList<int> lines;
    for (const int row : rows) {
        Lines.query->setRecNo(row);
        // A line's own number is collected, because its position in the grid may differ from it,
        // for example after another sort order.
        lines << int(Lines.query->FieldByName(QStringLiteral("RCTL_LINE_NO")).AsInteger());
    }
    Lines.query->setRecNo(at);
    if (Ts_Cancel->Start_Lines(key, lines))
        PgCtrl->setCurrentWidget(Ts_Cancel);
}

// --- Invoices Connected

void TFrmReceiptsView::Show_Connected() {
    // Cleared before the checks, so an early return does not leave an amount or an open panel from
    // the receipt shown before.
    Edt_Amount->clear();
    Pn_Unconnected->setVisible(false);
    ReceiptKey key;
    if (!Current(key))
        return;
    const std::optional<ReceiptRow> row = Read_Receipt(key);
    if (!row)
        return;
    // Kept for the buttons of this page: Update_Click uses its amount, Accept_Click its customer
    // and View_Connected its date.
    m_receipt = *row;
    Edt_Receipt_No->setText(QString::number(key.number));
    Edt_Total->setText(money(m_receipt.amount));
    // Must be written before Load_Unconnected, which reads the remainder from this box to decide
    // whether to offer invoices.
    Edt_Total_Remain->setText(money(Read_Receipt_Remainder(key)));
    const bool walkin = m_receipt.walkinCustomer >= 1;
    Pn_Walkin->setVisible(walkin);
    if (walkin) {
        // Setting the branch also refreshes the walk-in customers offered, through the box's
        // textChanged.
        Slct_Alloc_Branch->setText(QString::number(key.branch));
        Slct_Alloc_Walkin->clear();
    }
    // Each showing starts from the receipt's own customer, which drops another one chosen earlier
    // with Accept_Click.
    m_allocWalkin = m_receipt.walkinCustomer;
    m_allocAccount = m_receipt.account;
    Open_Connected_Invoices(*Qry_Connected, key);
    Load_Unconnected();
}

void TFrmReceiptsView::Load_Unconnected() {
    ReceiptKey key;
    if (!Current(key))
        return;
    // Opened again here because settled calls this method right after an allocation has changed.
    Open_Connected_Invoices(*Qry_Connected, key);
    Bind_Print_Qbf(Print_Connected, Qbf_Connected, Qry_Connected.get(), "A", kConnectedQbf);
    // Closing the query as well as hiding the panel matters: Connect_Click and View_Unconnected
    // test whether it is active and then do nothing.
    if (!Offers_Unconnected_Invoices(numberOf(Edt_Total_Remain))) {
        Pn_Unconnected->setVisible(false);
        Qry_Unconnected->Close();
        return;
    }
    Open_Unconnected_Invoices(*Qry_Unconnected, m_allocWalkin, m_allocAccount);
    Bind_Print_Qbf(Print_Unconnected, Qbf_Unconnected, Qry_Unconnected.get(), "A", kUnconnectedQbf);
    Pn_Unconnected->setVisible(true);
}

// The common end of each allocation change. The amount still uncovered goes into the box first,
// since Load_Unconnected reads it from there. The list is only marked, and Page_Shown reopens it
// later.
void TFrmReceiptsView::settled(double uncovered) {
    m_listStale = true;
    Edt_Total_Remain->setText(money(uncovered));
    Edt_Amount->clear();
    Load_Unconnected();
}

// Changes the amount of the connected invoice under the cursor. An amount of 0, which an empty box
// also gives, settles the receipt as a whole instead and needs no connected invoice.
void TFrmReceiptsView::Update_Click() {
    ReceiptKey key;
    if (!Current(key))
        return;
    const double amount = numberOf(Edt_Amount);
    if (amount == 0) {
        settled(Settle_Allocated_Receipt(key));
        Edt_Amount->setFocus();
        return;
    }
    if (!Qry_Connected->Active() || Qry_Connected->IsEmpty())
        return;
    const ConnectedInvoice row = Connected_Invoice_At(*Qry_Connected, key);
    double linesTotal = 0;
    // Adds up all allocations of the receipt, read by its key and not through the grid, so the
    // grid's cursor stays on the invoice being changed. Allocations of 60 and 30 give 90.
    for (const ConnectedInvoice& c : Read_Connected_Invoices(key))
        linesTotal += c.link.amount;
    // The check sees the new amount beside the old one, what the invoice and the receipt have
    // left, and the two totals. Text in the result means refusal, and nothing is written.
    const QString refusal = Check_Allocation_Change(amount, row.link.amount, row.remain,
                                                    numberOf(Edt_Total_Remain), linesTotal, m_receipt.amount);
    if (!refusal.isEmpty()) {
        Show_Msg(tr_(refusal.toLatin1().constData()));
        return;
    }
    settled(Change_Allocation(key, {row.link.invType, row.link.invBranch, row.link.invNumber}, amount));
}

void TFrmReceiptsView::UnConnect_Click() {
    ReceiptKey key;
    if (!Current(key) || !Qry_Connected->Active() || Qry_Connected->IsEmpty())
        return;
    const ConnectedInvoice row = Connected_Invoice_At(*Qry_Connected, key);
    // The key of the invoice is copied out of the row first, since settled reopens the query the
    // row came from.
    settled(Remove_Allocation(key, {row.link.invType, row.link.invBranch, row.link.invNumber}));
}

void TFrmReceiptsView::Connect_Click() {
    ReceiptKey key;
    if (!Current(key) || !Qry_Unconnected->Active() || Qry_Unconnected->IsEmpty())
        return;
    const UnconnectedInvoice inv = Unconnected_Invoice_At(*Qry_Unconnected);
    // Both remainders are passed, that of the invoice and that of the receipt, and Connect_Invoice
    // returns what the receipt has left afterwards.
    settled(Connect_Invoice(key, inv.key, inv.remain, numberOf(Edt_Total_Remain)));
}

// Offers the open invoices of another walk-in customer for this receipt. An empty or non-numeric
// box reads as 0 and changes nothing.
void TFrmReceiptsView::Accept_Click() {
    const int walkin = Slct_Alloc_Walkin->text().trimmed().toInt();
    if (walkin <= 0)
        return;
    // Starts from the customer on the receipt and not from the last accepted one, so repeated
    // choices do not build on each other.
    const AllocationCustomer c =
        Walkin_Allocation_Customer(walkin, {m_receipt.walkinCustomer, m_receipt.account});
    m_allocWalkin = c.walkinCustomer;
    m_allocAccount = c.account;
    Load_Unconnected();
}

void TFrmReceiptsView::View_Connected() {
    ReceiptKey key;
    if (!Current(key) || !Qry_Connected->Active() || Qry_Connected->IsEmpty())
        return;
    const ConnectedInvoice row = Connected_Invoice_At(*Qry_Connected, key);
    // The range is centred on the receipt's date, while View_Unconnected uses the invoice's own
    // date.
    Show_Invoice_View(
        Connected_Invoice_Range({row.link.invType, row.link.invBranch, row.link.invNumber}, m_receipt.date),
        this);
}

void TFrmReceiptsView::View_Unconnected() {
    if (!Qry_Unconnected->Active() || Qry_Unconnected->IsEmpty())
        return;
    const UnconnectedInvoice inv = Unconnected_Invoice_At(*Qry_Unconnected);
    Show_Invoice_View(Open_Invoice_Range(inv.key, inv.date), this);
}

namespace {

// Both ends of branch and number are the same, so the range can only match one invoice number of
// one branch; the callers decide how wide the dates are.
DocumentRange oneInvoice(const InvoiceKey& invoice, double from, double to) {
    DocumentRange r;
    r.doRange = true;
    r.type = invoice.type;
    r.fromBranch = r.toBranch = invoice.branch;
    r.fromNumber = r.toNumber = invoice.number;
    r.fromDate = from;
    r.toDate = to;
    return r;
}

} // namespace

DocumentRange Connected_Invoice_Range(const InvoiceKey& invoice, DateTime receiptDate) {
    const double day = receiptDate.datePart().days();
    // Covers 730 days to either side and stops one second before the last midnight, as 1/86400 of
    // a day is one second. For day 45000 it runs from 44270 to 23:59:59 of day 45729.
    return oneInvoice(invoice, day - 730, day + 730 - 1.0 / 86400);
}

DocumentRange Open_Invoice_Range(const InvoiceKey& invoice, DateTime invoiceDate) {
    const double day = invoiceDate.datePart().days();
    // The invoice's date is known here, so both ends are that day with its time of day removed.
    return oneInvoice(invoice, day, day);
}

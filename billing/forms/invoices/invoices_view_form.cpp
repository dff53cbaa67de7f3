/*
 * Lists the invoices of a chosen range and runs the actions on them, with pages for the lines, the
 * details and the linked receipts of the current one. DO_OK turns the range boxes into a
 * condition, keeps it in m_condition and builds the list; reopenList runs the same condition again
 * after an action has changed an invoice. Single-invoice actions take their key from the list's
 * current record through Current, and those that depend on the invoice's state read it afresh from
 * the database. Voiding takes two steps: Void_Click checks the invoice and opens the cancel page,
 * and Cancel_Invoice_Click checks again and carries it out.
 */
#include "billing/forms/invoices/invoices_view_form.h"

#include "billing/accounting/accounting_links.h"
#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/invoices/update_invoice_form.h"
#include "billing/forms/widgets/named_boxes.h"
#include "billing/invoices/invoice_build.h"
#include "billing/invoices/invoice_cancel.h"
#include "billing/invoices/invoices_view.h"
#include "billing/invoices/settlement.h"
#include "billing/rows/receipt_header.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/money/gov_approval.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/mail.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/types/record_list.h"
#include "masterdata/accounts/accounts.h"
#include "reports/printing/report_host.h"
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
#include <QDateEdit>
#include <QFileInfo>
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
#include <algorithm>

namespace {

// Takes Latin-1 text, which is why refusals that arrive as QString are passed as
// toLatin1().constData().
QString tr_(const char* text) {
    return Translate_Word(QLatin1String(text));
}

constexpr int kLinkQbf = 3101;

// A caller's bound: its number, empty when 0 or not given.
QString bound(const QVariant& v) {
    if (!v.isValid())
        return {};
    const QString text = v.toString().trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    // "0" and "00" both count as no bound. Text that is not a number comes back trimmed but
    // otherwise unchanged, for the range check to deal with.
    return ok && n == 0 ? QString() : text;
}

// Gives record numbers as setRecNo takes them, counted from 1, while the model counts rows from 0:
// selecting the fifth row and then the first gives 1, 5. The sort is needed because Qt does not
// promise the selection in row order.
QList<int> selectedRows(QTableView* grid) {
    QList<int> rows;
    if (grid->selectionModel())
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            rows << i.row() + 1;
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TInvoiceFrmView::TInvoiceFrmView(QWidget* parent)
    : TViewPagesForm(parent, "Invoice_View.SubTable"), Qry_Link(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("InvoiceFrmView"));
    setWindowTitle(tr_("Invoice View"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The order of these calls is the order of the tabs.
    buildRangeTab();
    buildListTabs();
    buildLinksTab();
    buildCancelTab();
    layOutPages();

    // Wired only after all pages exist: the tab control raises currentChanged when its first tab
    // is added, and Page_Shown compares against pages that would not be there yet.
    wireControls();

    guarded("Invoice_View.Create", [this] {
        Xq_Invoices_ID = ini::general::invoicesViewTbl.reported();
        Xq_Invoices_ID_from = Xq_Invoices_ID;
        Xq_Invoices_ID_To = ini::general::invoicesViewTblTo();
        // A negative upper setting means there is one view type and not a range: 40 with -1 offers
        // 40 to 40.
        if (Xq_Invoices_ID_To < 0)
            Xq_Invoices_ID_To = Xq_Invoices_ID;
        Xq_InvoicesLines_ID = ini::general::invoiceslinesViewTbl.reported();
        Set_View_Types(Slct_View_Type, Xq_Invoices_ID_from, Xq_Invoices_ID_To, Xq_Invoices_ID);
        // The condition 1 = 0 brings back no rows but gives the query its columns before the print
        // and filter buttons are bound to it. Set_Qry_Link later opens it with the same four
        // columns for a real invoice.
        Open_Sql_In(*Qry_Link,
                    QStringLiteral("select LNK_RCT_TYPE, LNK_RCT_BRANCH_NO, LNK_RCT_NO, LNK_AMOUNT from "
                                   "XQ_INV_RCT_LINK where LNK_INV_TYPE = 0 and 1 = 0"));
        Bind_Print_Qbf(xqprint_Link_Receipts, XQQBF_Link_Receipts, Qry_Link.get(), "A", kLinkQbf);
        Clear_Range();
    });
}

void TInvoiceFrmView::buildRangeTab() {
    Ts_Range = new QWidget(PgCtrl);
    Ts_Range->setObjectName(QStringLiteral("Ts_Range"));
    PckDateFrom = Named_Date_Box(Ts_Range, "PckDateFrom");
    PckDateTo = Named_Date_Box(Ts_Range, "PckDateTo");
    EdtNFrom = Named_Box(Ts_Range, "EdtNFrom");
    EdtNTo = Named_Box(Ts_Range, "EdtNTo");
    SelBFrom = Branch_Box(Ts_Range, "SelBFrom");
    SelBTo = Branch_Box(Ts_Range, "SelBTo");
    auto* typeLabel = Named_Caption(Ts_Range, "Lbl_Type");
    Edt_Type = Value_Lookup_Box(Ts_Range, "Edt_Type", typeLabel, 109);
    auto* fromStatusLabel = Named_Caption(Ts_Range, "Lbl_From_Status");
    auto* toStatusLabel = Named_Caption(Ts_Range, "Lbl_To_Status");
    Select_From_Status = Value_Lookup_Box(Ts_Range, "Select_From_Status", fromStatusLabel, 111);
    Select_To_Status = Value_Lookup_Box(Ts_Range, "Select_To_Status", toStatusLabel, 111);
    auto* viewLabel = Named_Caption(Ts_Range, "Lbl_View_Type");
    Slct_View_Type = Lookup_Box(Ts_Range, "Slct_View_Type", viewLabel, {}, QStringLiteral(" and TABLEID="));
    // This list names its columns differently from the lookups that select CODE and NAME, so both
    // names are set.
    Slct_View_Type->Sel_Code_FNAME = QStringLiteral("Type");
    Slct_View_Type->Sel_Desc_FNAME = QStringLiteral("Description");
    cbx_cust_range = new QCheckBox(tr_("Apply Customer Range"), Ts_Range);
    cbx_cust_range->setObjectName(QStringLiteral("cbx_cust_range"));
    pnl_cust_range = new QWidget(Ts_Range);
    pnl_cust_range->setObjectName(QStringLiteral("pnl_cust_range"));
    CheckWalkin = new QCheckBox(tr_("Walkin"), pnl_cust_range);
    CheckWalkin->setObjectName(QStringLiteral("CheckWalkin"));
    SelectBRANCH = Branch_Box(pnl_cust_range, "SelectBRANCH");
    auto* custLabel = Named_Caption(pnl_cust_range, "Lbl_Cust");
    SelectCustNo = Lookup_Box(pnl_cust_range, "SelectCustNo", custLabel, Accounts_Pick_Sql(),
                              QStringLiteral(" Where SUPPLIER_CUSTOMER_CODE = "));
    // The walk-in select that Walkin_Clicked puts in also names its code column NO, so this
    // setting holds for both lists.
    SelectCustNo->Sel_Code_FNAME = QStringLiteral("NO");
    auto* cl = new QHBoxLayout(pnl_cust_range);
    cl->addWidget(CheckWalkin);
    cl->addWidget(SelectBRANCH);
    cl->addWidget(SelectCustNo);
    cl->addWidget(custLabel, 1);
    btupd = Make_Named_Button(Ts_Range, "btupd", "Apply Range");
    btn_clear = Make_Named_Button(Ts_Range, "btn_clear", "Clear Range");
    const auto pair = [](std::initializer_list<QWidget*> widgets) {
        auto* row = new QHBoxLayout;
        // Captions and the last control of a row take the spare width, the others keep their own
        // size. end()[-1] is the last element, so a row needs at least one widget.
        for (QWidget* w : widgets)
            row->addWidget(w, w == widgets.end()[-1] || qobject_cast<QLabel*>(w) ? 1 : 0);
        return row;
    };
    auto* rf = new QFormLayout(Ts_Range);
    rf->addRow(tr_("Date"), pair({PckDateFrom, PckDateTo}));
    rf->addRow(tr_("Number"), pair({EdtNFrom, EdtNTo}));
    rf->addRow(tr_("Branch"), pair({SelBFrom, SelBTo}));
    rf->addRow(tr_("Type"), pair({Edt_Type, typeLabel}));
    rf->addRow(tr_("Status"), pair({Select_From_Status, fromStatusLabel, Select_To_Status, toStatusLabel}));
    rf->addRow(tr_("View Type"), pair({Slct_View_Type, viewLabel}));
    rf->addRow(cbx_cust_range);
    rf->addRow(pnl_cust_range);
    rf->addRow(Button_Row({btupd, btn_clear}));
    PgCtrl->addTab(Ts_Range, tr_("&Range"));
}

void TInvoiceFrmView::buildListTabs() {
    makeGridPage(List, "Ts_List", "&Invoice List");
    // Several rows can be marked for Print_All and Link_To_Acc; the other buttons use the current
    // record alone.
    List.grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid outlives every rebuild of the list: its click is connected once, here.
    connect(List.grid, &QTableView::clicked, this,
            [this] { guarded("Invoice_View.CellClick", [this] { Cell_Clicked(); }); });
    btn_update = Make_Named_Button(List.buttons, "btn_update", "Update ");
    Btn_Do_receipt = Make_Named_Button(List.buttons, "Btn_Do_receipt", "Issue Receipt");
    Btn_Print_All = Make_Named_Button(List.buttons, "Btn_Print_All", "Print All Invoices");
    Btn_Print_Invoice = Make_Named_Button(List.buttons, "Btn_Print_Invoice", "Print Invoice");
    Btn_Print_Pdf = Make_Named_Button(List.buttons, "Btn_Print_Pdf", "Print Ticket as PDF");
    Btn_Send_Pdf = Make_Named_Button(List.buttons, "Btn_Send_Pdf", "Send as PDF");
    Btn_Recalc = Make_Named_Button(List.buttons, "Btn_Recalc", "InvRecalc");
    btn_cancel_inv = Make_Named_Button(List.buttons, "btn_cancel_inv", "Void");
    btn_lnk_acc = Make_Named_Button(List.buttons, "btn_lnk_acc", "Link To Acc.");
    btn_gov = Make_Named_Button(List.buttons, "btn_gov", "Gov Request");
    for (QPushButton* b : {btn_update, Btn_Do_receipt, Btn_Print_All, Btn_Print_Invoice, Btn_Print_Pdf,
                           Btn_Send_Pdf, Btn_Recalc, btn_cancel_inv, btn_lnk_acc, btn_gov})
        List.buttons->layout()->addWidget(b);
    Ts_Details = makeDetailsPage("Ts_Details", "Invoice &Details");
    makeGridPage(Lines, "Ts_Lines", "&Lines");
    Ts_Line_Details = makeDetailsPage("Ts_Line_Details", "Lines De&tails");
}

void TInvoiceFrmView::buildLinksTab() {
    Ts_Links = new QWidget(PgCtrl);
    Ts_Links->setObjectName(QStringLiteral("Ts_Links"));
    DBG_Link = Make_Record_Grid(Ts_Links, Qry_Link.get(), m_linkModel);
    DBG_Link->setObjectName(QStringLiteral("DBG_Link"));
    // These names must match the columns selected by the constructor and by Set_Qry_Link.
    m_linkModel->setColumns({{QStringLiteral("LNK_RCT_TYPE"), tr_("Receipt TYPE"), 0},
                             {QStringLiteral("LNK_RCT_BRANCH_NO"), tr_("Receipt BRANCH"), 0},
                             {QStringLiteral("LNK_RCT_NO"), tr_("Receipt No"), 0},
                             {QStringLiteral("LNK_AMOUNT"), tr_("Link Amount"), 0}});
    Make_Print_Qbf(Ts_Links, xqprint_Link_Receipts, XQQBF_Link_Receipts,
                   QStringLiteral("xqprint_Link_Receipts"), QStringLiteral("XQQBF_Link_Receipts"));
    Btt_Link = Make_Named_Button(Ts_Links, "Btt_Link", "Receipt View");
    auto* ll = new QVBoxLayout(Ts_Links);
    ll->addWidget(DBG_Link, 1);
    ll->addLayout(Button_Row({Btt_Link, xqprint_Link_Receipts, XQQBF_Link_Receipts}));
    PgCtrl->addTab(Ts_Links, tr_("Lin&k Receipts"));
}

void TInvoiceFrmView::buildCancelTab() {
    Tsht_Cancel_Inv = new QWidget(PgCtrl);
    Tsht_Cancel_Inv->setObjectName(QStringLiteral("Tsht_Cancel_Inv"));
    Edt_Invoice_BRANCH = Named_Box(Tsht_Cancel_Inv, "Edt_Invoice_BRANCH");
    Edt_INVOICE_NO = Named_Box(Tsht_Cancel_Inv, "Edt_INVOICE_NO");
    Edt_INVOICE_TOTAL = Named_Box(Tsht_Cancel_Inv, "Edt_INVOICE_TOTAL");
    // The three boxes only show which invoice Void_Click picked. The cancelling itself takes its
    // key from the list, not from these texts.
    for (QLineEdit* e : {Edt_Invoice_BRANCH, Edt_INVOICE_NO, Edt_INVOICE_TOTAL})
        e->setReadOnly(true);
    Edt_Remark_Canceled = Named_Box(Tsht_Cancel_Inv, "Edt_Remark_Canceled");
    Edt_Remark_New = Named_Box(Tsht_Cancel_Inv, "Edt_Remark_New");
    Dtp_Cancel_Date = Named_Date_Box(Tsht_Cancel_Inv, "Dtp_Cancel_Date");
    bbtn_Cancel_Invoice = Make_Named_Button(Tsht_Cancel_Inv, "bbtn_Cancel_Invoice", "Cancel Invoice");
    auto* cf = new QFormLayout(Tsht_Cancel_Inv);
    cf->addRow(tr_("Branch"), Edt_Invoice_BRANCH);
    cf->addRow(tr_("Invoice No"), Edt_INVOICE_NO);
    cf->addRow(tr_("Total"), Edt_INVOICE_TOTAL);
    cf->addRow(tr_("Canceled Invoice"), Edt_Remark_Canceled);
    cf->addRow(tr_("New Invoice"), Edt_Remark_New);
    cf->addRow(tr_("Canceling Date"), Dtp_Cancel_Date);
    cf->addRow(bbtn_Cancel_Invoice);
    PgCtrl->addTab(Tsht_Cancel_Inv, tr_("&Cancel Invoice"));
}

void TInvoiceFrmView::wireControls() {
    // Connects a button to a method and runs it inside guarded under its own name, so that each
    // action can be told apart.
    const auto on = [this](QPushButton* b, const char* where, void (TInvoiceFrmView::*slot)()) {
        connect(b, &QPushButton::clicked, this,
                [this, where, slot] { guarded(where, [&] { (this->*slot)(); }); });
    };
    // Connected by hand because DO_OK returns a bool and does not fit the void method pointer of
    // the helper above.
    connect(btupd, &QPushButton::clicked, this,
            [this] { guarded("Invoice_View.ApplyRange", [this] { DO_OK(); }); });
    on(btn_clear, "Invoice_View.ClearRange", &TInvoiceFrmView::Clear_Range);
    on(btn_update, "Invoice_View.Update", &TInvoiceFrmView::Update_Click);
    on(Btn_Do_receipt, "Invoice_View.Receipt", &TInvoiceFrmView::Issue_Receipt);
    on(Btn_Print_All, "Invoice_View.PrintAll", &TInvoiceFrmView::Print_All);
    on(Btn_Print_Invoice, "Invoice_View.Print", &TInvoiceFrmView::Print_Invoice_Click);
    on(Btn_Print_Pdf, "Invoice_View.PrintPdf", &TInvoiceFrmView::Print_Pdf);
    on(Btn_Send_Pdf, "Invoice_View.SendPdf", &TInvoiceFrmView::Send_Pdf);
    on(Btn_Recalc, "Invoice_View.Recalc", &TInvoiceFrmView::Recalc);
    on(btn_cancel_inv, "Invoice_View.Void", &TInvoiceFrmView::Void_Click);
    on(bbtn_Cancel_Invoice, "Invoice_View.Cancel", &TInvoiceFrmView::Cancel_Invoice_Click);
    on(btn_lnk_acc, "Invoice_View.Link", &TInvoiceFrmView::Link_To_Acc);
    on(btn_gov, "Invoice_View.Gov", &TInvoiceFrmView::Gov_Request);
    on(Btt_Link, "Invoice_View.ReceiptView", &TInvoiceFrmView::Receipt_View);
    // The box only shows or hides the panel; whether the customer counts in the range is read from
    // its state in DO_OK.
    connect(cbx_cust_range, &QCheckBox::toggled, pnl_cust_range, &QWidget::setVisible);
    // clicked is raised by the user and not by setChecked, so Clear_Range can untick the box
    // without running the handler, and ExternalCalling has to call Walkin_Clicked itself.
    connect(CheckWalkin, &QCheckBox::clicked, this,
            [this] { guarded("Invoice_View.Walkin", [this] { Walkin_Clicked(); }); });
    Select_From_Status->OnExit = [this](QObject*) {
        guarded("Invoice_View.FromStatus", [this] { From_Status_Left(); });
    };
    for (QLineEdit* e : {EdtNFrom, EdtNTo})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            // An empty box is accepted. Letters are refused, and so is a number too large for an
            // int, because toInt fails on both.
            bool ok = false;
            const QString t = e->text().trimmed();
            t.toInt(&ok);
            if (!t.isEmpty() && !ok) {
                Show_Msg(tr_("Illegal Number"));
                e->setFocus();
            }
        });
    connect(PgCtrl, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Invoice_View.PageShow", [this, index] { Page_Shown(PgCtrl->widget(index)); });
    });
}

// The body runs before the members are destroyed, so both grid pages are released while their
// queries still exist.
TInvoiceFrmView::~TInvoiceFrmView() {
    for (GridPage* p : {&List, &Lines})
        Release_View_Grid_Page(*p);
}

// A window can be shown more than once, for example after being minimised; m_activated limits the
// work below to the first time.
void TInvoiceFrmView::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_activated)
        return;
    m_activated = true;
    guarded("Invoice_View.Activate", [this] {
        btn_gov->setVisible(Gov_Approval_Active());
        // Without a range from the opener the form stays as the constructor left it, with the
        // default range filled in and no list built.
        if (!Do_Range)
            return;
        // The opener's values must be in the boxes before DO_OK reads them. DO_OK ends on the list
        // page, so the lines page is chosen afterwards; a refused range leaves the page as it is.
        ExternalCalling();
        if (DO_OK())
            PgCtrl->setCurrentWidget(Lines.page);
    });
    Do_Range = false;
}

// Puts back the default range, from 1 January to the last day of the current month: in April that
// is 1 January to 30 April. The customer part is emptied and hidden, and its check box cleared.
void TInvoiceFrmView::Clear_Range() {
    SelectBRANCH->clear();
    SelectCustNo->clear();
    SelectBRANCH->setVisible(false);
    SelBFrom->clear();
    SelBTo->clear();
    const QDate today = Today().toDate();
    PckDateFrom->setDate(QDate(today.year(), 1, 1));
    PckDateTo->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    EdtNFrom->clear();
    EdtNTo->clear();
    CheckWalkin->setChecked(false);
    cbx_cust_range->setChecked(false);
    pnl_cust_range->setVisible(false);
}

// A customer number means something else in each of the two lists, so both boxes are emptied
// before the query behind the number is exchanged. Whoever sets a walk-in branch or customer by
// program has to do it after this call.
void TInvoiceFrmView::Walkin_Clicked() {
    SelectBRANCH->clear();
    SelectCustNo->clear();
    const bool walkin = CheckWalkin->isChecked();
    SelectBRANCH->setVisible(walkin);
    if (walkin) {
        SelectBRANCH->setText(QStringLiteral("0"));
        // Neither select has a where clause, so Loc_Sql brings its own. The space between the two
        // stands at the end of this select, but at the start of the accounts' Loc_Sql; each select
        // must stay with its own Loc_Sql.
        SelectCustNo->Sel_Sql = {
            QStringLiteral("select CUSTOMER_NO as NO, CUSTOMER_NAME as NAME From XQ_WALKIN_CUST ")};
        SelectCustNo->Loc_Sql = QStringLiteral("where CUSTOMER_NO = ");
    } else {
        SelectCustNo->Sel_Sql = {Accounts_Pick_Sql()};
        SelectCustNo->Loc_Sql = QStringLiteral(" Where SUPPLIER_CUSTOMER_CODE = ");
    }
}

// Choosing the lower status proposes the matching upper one, which the user can still change. Text
// that is no number, or a status the lookup does not know, leaves the upper box alone.
void TInvoiceFrmView::From_Status_Left() {
    bool ok = false;
    const int from = Select_From_Status->text().trimmed().toInt(&ok);
    if (!ok || !Select_From_Status->Do_Tran(Select_From_Status))
        return;
    Select_To_Status->setText(QString::number(Status_To_Of(from)));
    Select_To_Status->Do_Tran(Select_To_Status);
}

// Copies the range that the opener left in the form's properties into the boxes, so that DO_OK
// treats it like one typed by the user. The dates arrive as day numbers.
void TInvoiceFrmView::ExternalCalling() {
    PckDateFrom->setDate(DateTime(property("invoice_frmDate").toDouble()).toDate());
    PckDateTo->setDate(DateTime(property("invoice_toDate").toDouble()).toDate());
    const struct {
        const char* field;
        QLineEdit* edit;
    } texts[] = {{"invoice_frmBRANCH", SelBFrom},
                 {"invoice_toBRANCH", SelBTo},
                 {"invoice_frmNumber", EdtNFrom},
                 {"invoice_toNumber", EdtNTo}};
    for (const auto& t : texts) {
        const QString v = bound(property(t.field));
        // A missing or zero bound leaves the box as Clear_Range emptied it, so that side of the
        // range stays open.
        if (!v.isEmpty())
            t.edit->setText(v);
    }
    const QString walkinBranch = property("invoice_walkinBr").toString().trimmed();
    if (!walkinBranch.isEmpty()) {
        // Ticking the box does not raise clicked, so the handler is called directly. It has to run
        // before the branch is written, since it puts "0" there.
        CheckWalkin->setChecked(true);
        Walkin_Clicked();
        SelectBRANCH->setText(walkinBranch);
        SelectBRANCH->Do_Tran(SelectBRANCH);
    }
    // Comes after the walk-in part because Walkin_Clicked empties this box and exchanges the query
    // that Do_Tran uses to find the name.
    const QString customer = property("invoice_cust").toString().trimmed();
    if (!customer.isEmpty()) {
        SelectCustNo->setText(customer);
        SelectCustNo->Do_Tran(SelectCustNo);
    }
    // A type that was not given reads as an empty text and becomes 0.
    Edt_Type->setText(QString::number(property("invoice_TYPE").toString().trimmed().toInt()));
    Edt_Type->Do_Tran(Edt_Type);
}

// Builds the list from the range boxes and returns false, after a message, when the range is
// refused; the list already on screen is then not rebuilt. On success it ends on the list page,
// with the other pages shown only if there are rows.
bool TInvoiceFrmView::DO_OK() {
    Xq_Invoices_ID = Slct_View_Type->text().trimmed().toInt();
    InvoiceRangeInput in;
    in.fromDate = DateTime::fromDate(PckDateFrom->date());
    in.toDate = DateTime::fromDate(PckDateTo->date());
    in.fromNumber = EdtNFrom->text();
    in.toNumber = EdtNTo->text();
    in.fromBranch = SelBFrom->text();
    in.toBranch = SelBTo->text();
    in.fromStatus = Select_From_Status->text();
    in.toStatus = Select_To_Status->text();
    in.type = Edt_Type->text().trimmed().toInt();
    in.byCustomer = cbx_cust_range->isChecked();
    in.walkin = CheckWalkin->isChecked();
    in.walkinBranch = SelectBRANCH->text().trimmed().toInt();
    in.customer = SelectCustNo->text().trimmed().toInt();
    const InvoiceRangeCondition c = Invoice_Range_Condition(in);
    if (!c.refusal.isEmpty()) {
        Show_Msg(tr_(c.refusal.toLatin1().constData()));
        return false;
    }
    // Kept for reopenList, so a refresh uses the range last applied and not what has since been
    // typed into the boxes.
    m_condition = c.sql;
    m_description =
        Build_Range_Desc(QStringLiteral("INVOICE_DATE"),
                         PckDateFrom->date().toString(QStringLiteral("dd/MM/yyyy")),
                         PckDateTo->date().toString(QStringLiteral("dd/MM/yyyy"))) +
        Build_Range_Desc(QStringLiteral("INV_BRANCH_NO"), in.fromBranch.trimmed(), in.toBranch.trimmed()) +
        Build_Range_Desc(QStringLiteral("INVOICE_NO"), in.fromNumber.trimmed(), in.toNumber.trimmed());
    // The fields depend on the view type, which may have changed, so the old panel is thrown away
    // with its controls. The new one stays empty until the list is known to have rows.
    delete Pn_Details;
    Pn_Details = new QWidget(Ts_Details);
    Pn_Details->setObjectName(QStringLiteral("Pn_Details"));
    Ts_Details->layout()->addWidget(Pn_Details);
    setPageVisible(List.page, true);
    rebuild(List, Xq_Invoices_ID, {m_condition}, m_description);
    const bool rows = List.query->Active() && !List.query->IsEmpty();
    for (QWidget* w : {Lines.page, Ts_Links, Ts_Line_Details, Ts_Details})
        setPageVisible(w, rows);
    if (rows) {
        // Not all view types have this column, and linking to accounting is offered only where it
        // is present.
        btn_lnk_acc->setVisible(List.query->hasField(QStringLiteral("INV_ACC_TRAN")));
        // Loads the lines and the receipt links of the record the new list stands on, so these
        // pages do not show an invoice of the previous range.
        setInvoiceLine();
        Set_Qry_Link();
    }
    // The cancel page belongs to an invoice of the old list; Void_Click opens it again for a new
    // one.
    setPageVisible(Tsht_Cancel_Inv, false);
    PgCtrl->setCurrentWidget(List.page);
    if (rows) {
        Build_Details_Panel(List.query.get(), Pn_Details, Xq_Invoices_ID, nullptr);
        Sync_Check_Radio_Ctrls(Pn_Details);
    }
    return true;
}

// Runs the last range again and goes back to the same invoice. The key is taken first because
// rebuilding loses the current record. An invoice that has left the range, perhaps through a
// change of status, is simply not found.
void TInvoiceFrmView::reopenList() {
    InvoiceKey key;
    const bool had = Current(key);
    rebuild(List, Xq_Invoices_ID, {m_condition}, m_description);
    if (had)
        List.query->Locate(QStringLiteral("INV_TYPE;INV_BRANCH_NO;INVOICE_NO"),
                           {key.type, key.branch, key.number});
}

// Gives the key of the list's current record: type, branch and number together, as a number alone
// does not identify an invoice. It returns false and leaves the key untouched when no list has
// been built, it is closed or it has no rows, so callers must test the result before using the
// key.
bool TInvoiceFrmView::Current(InvoiceKey& key) const {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return false;
    key.type = int(List.query->FieldByName(QStringLiteral("INV_TYPE")).AsInteger());
    key.branch = int(List.query->FieldByName(QStringLiteral("INV_BRANCH_NO")).AsInteger());
    key.number = int(List.query->FieldByName(QStringLiteral("INVOICE_NO")).AsInteger());
    return true;
}

void TInvoiceFrmView::setInvoiceLine() {
    InvoiceKey key;
    // With no current invoice the lines are closed, so that those of an earlier one do not stay on
    // screen.
    if (!Current(key)) {
        if (Lines.query)
            Lines.query->Close();
        return;
    }
    const QString description =
        Build_Range_Desc(QStringLiteral("INVL_TYPE"), QStringLiteral("=") + QString::number(key.type),
                         QString()) +
        Build_Range_Desc(QStringLiteral("INVL_BRANCH"), QStringLiteral("=") + QString::number(key.branch),
                         QString()) +
        Build_Range_Desc(QStringLiteral("INVL_INVOICE_NO"), QStringLiteral("=") + QString::number(key.number),
                         QString());
    // The list gets one finished condition, whereas the lines view gets three separate values.
    // Their order, type, branch, number, matters.
    rebuild(Lines, Xq_InvoicesLines_ID,
            {QString::number(key.type), QString::number(key.branch), QString::number(key.number)},
            description);
    // The details panel is tied to the lines query, so it is renewed each time that query is
    // rebuilt. The last argument tells it whether there is a line to show.
    Renew_Details_Panel(Ts_Line_Details, Pn_Line_Details, "Pn_Line_Details", Lines.query.get(),
                        Xq_InvoicesLines_ID, Lines.query->Active() && !Lines.query->IsEmpty());
}

void TInvoiceFrmView::Set_Qry_Link() {
    InvoiceKey key;
    // Closing differs from finding no rows: Receipt_View does nothing on a closed query and says
    // "No Links" on an open one without rows.
    if (!Current(key)) {
        Qry_Link->Close();
        return;
    }
    Open_Sql_In(
        *Qry_Link,
        QStringLiteral("select LNK_RCT_TYPE, LNK_RCT_BRANCH_NO, LNK_RCT_NO, LNK_AMOUNT from XQ_INV_RCT_LINK "
                       "where LNK_INV_TYPE = :T and LNK_INV_BRANCH_NO = :B and LNK_INVOICE_NO = :N "
                       "order by LNK_RCT_TYPE, LNK_RCT_BRANCH_NO, LNK_RCT_NO"),
        {{"T", key.type}, {"B", key.branch}, {"N", key.number}});
    Qry_Link->setFieldFormat(QStringLiteral("LNK_AMOUNT"), QStringLiteral("#,##0.00"));
}

// Lines and links are read when their page is opened, for the invoice current at that moment.
// Clicking about in the list therefore does not need to reload them.
void TInvoiceFrmView::Page_Shown(QWidget* page) {
    // Leaving the cancel page hides its tab, so it is reached through Void_Click and its checks,
    // and not later by its tab with another invoice current.
    if (page != Tsht_Cancel_Inv)
        setPageVisible(Tsht_Cancel_Inv, false);
    if (page == Lines.page)
        setInvoiceLine();
    else if (page == Ts_Links || page == Ts_Details)
        Set_Qry_Link();
}

void TInvoiceFrmView::Cell_Clicked() {
    InvoiceKey key;
    if (!Current(key))
        return;
    // An empty message means there is nothing to report about the clicked invoice.
    const QString error = Invoice_Without_Docket_Message(key.number);
    if (!error.isEmpty())
        Show_Msg(error);
}

void TInvoiceFrmView::Update_Click() {
    InvoiceKey key;
    if (!Current(key))
        return;
    // The list shows the state at its last opening, so the status and due date handed to the form
    // are read again here.
    const std::optional<InvoiceRow> inv = Read_Invoice(key);
    if (!inv)
        return;
    const OpenedForm opened = Open_Form(kUpdateInvoiceForm,
                                        {{QStringLiteral("Invoice_Type"), key.type},
                                         {QStringLiteral("Branch_No"), key.branch},
                                         {QStringLiteral("Invoice_No"), key.number},
                                         {QStringLiteral("account"), inv->account},
                                         {QStringLiteral("Invoice_Status"), inv->status},
                                         {QStringLiteral("Due_Date"), inv->dueDate.days()}},
                                        true, this);
    // The form reports through its "changed" field. If it was closed without a change, the field
    // reads as false and the list keeps its place without a new query.
    if (opened.fields.value(QStringLiteral("changed")).toBool())
        reopenList();
}

void TInvoiceFrmView::Issue_Receipt() {
    InvoiceKey key;
    if (!Current(key))
        return;
    const std::optional<InvoiceRow> inv = Read_Invoice(key);
    if (!inv)
        return;
    // Judged by the status just read and not by the one in the grid, which may be out of date.
    const QString refusal = Issue_Receipt_Refusal(inv->status);
    if (!refusal.isEmpty()) {
        Show_Msg(tr_(refusal.toLatin1().constData()));
        return;
    }
    // Handed over by address, so it has to live until Open_Form returns. The list is then reopened
    // in any case, as a receipt can change what the invoice shows as paid.
    Trecordlist list;
    Open_Form(kReceiptLinesForm, Invoice_Receipt_Entry_Presets(*inv, Today(), &list), true, this);
    reopenList();
}

void TInvoiceFrmView::Print_Invoice_Click() {
    InvoiceKey key;
    if (Current(key))
        Print_New_Invoice(key, 0, 2);
}

// Prints the marked invoices, or the whole list after a confirmation when none is marked. Cancel
// is the default answer, so a stray Enter does not start a long print run.
void TInvoiceFrmView::Print_All() {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return;
    QList<int> rows = selectedRows(List.grid);
    if (rows.isEmpty()) {
        if (appContext().sink().ask(tr_("Confirm printing of all Invoices"),
                                    MessageSink::Ok | MessageSink::Cancel,
                                    MessageSink::Cancel) != MessageSink::Ok)
            return;
        for (int i = 1; i <= List.query->RecordCount(); ++i)
            rows << i;
    }
    // All keys are collected before the first print. Reading them moves the list's current record,
    // and the printing then works from the keys without depending on where the list stands.
    QList<InvoiceKey> keys;
    for (int recNo : rows) {
        List.query->setRecNo(recNo);
        InvoiceKey key;
        if (Current(key))
            keys << key;
    }
    for (const InvoiceKey& key : keys)
        Print_New_Invoice(key, 0, 0);
}

void TInvoiceFrmView::Print_Pdf() {
    Report_Print_State().Print_To_Pdf_Once = true;
    Print_Invoice_Click();
    // Print_Invoice_Click returns without printing when there is no current invoice. Clearing the
    // flag here keeps a later, ordinary print from going to a PDF.
    Report_Print_State().Print_To_Pdf_Once = false;
}

void TInvoiceFrmView::Send_Pdf() {
    // Only a document written by this print may go out: an older one is another customer's.
    const QDateTime started = QDateTime::currentDateTime();
    Print_Pdf();
    const QString pdf = Get_Last_Saved_Pdf();
    // The start is cut to the whole second because a file time may be stored without milliseconds.
    // A print begun at 30.7 seconds is compared with 30.0, so a file stamped at second 30 still
    // counts as new.
    if (pdf.isEmpty() || QFileInfo(pdf).lastModified() < started.addMSecs(-started.time().msec())) {
        Show_Msg(tr_("No PDF file was found in Documents."));
        return;
    }
    Send_Mail_With_Attachment(QString(), pdf);
}

// Works through the whole list, whatever is selected, and recalculates the paid amounts of the
// invoices with a status from 10 to 29; 9 and 30 are left out.
void TInvoiceFrmView::Recalc() {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return;
    // The keys are gathered first and the updates run afterwards, so the walk through the open
    // query is finished before any invoice is written.
    QList<InvoiceKey> keys;
    for (List.query->First(); !List.query->Eof(); List.query->Next()) {
        const int status = int(List.query->FieldByName(QStringLiteral("INV_STATUS")).AsInteger());
        InvoiceKey key;
        if (status > 9 && status < 30 && Current(key))
            keys << key;
    }
    for (const InvoiceKey& k : keys)
        Update_Invoice_Paid(k.type, k.branch, k.number, false);
    reopenList();
}

// Cancels nothing yet: it checks that the invoice may be voided, fills the cancel page and opens
// it. The remarks are emptied so that those of an earlier invoice are not carried over.
void TInvoiceFrmView::Void_Click() {
    InvoiceKey key;
    if (!Current(key))
        return;
    const std::optional<InvoiceRow> inv = Read_Invoice(key);
    if (!inv)
        return;
    const QString refusal = Void_Refusal(*inv);
    if (!refusal.isEmpty()) {
        Show_Msg(tr_(refusal.toLatin1().constData()));
        return;
    }
    Edt_Invoice_BRANCH->setText(QString::number(inv->branch));
    Edt_INVOICE_NO->setText(QString::number(inv->number));
    Edt_INVOICE_TOTAL->setText(QString::number(inv->invoiceTotal, 'f', 2));
    Edt_Remark_Canceled->clear();
    Edt_Remark_New->clear();
    // The tab is made visible before it becomes current. The page change then runs Page_Shown,
    // which leaves the cancel page alone when it is the page being opened.
    setPageVisible(Tsht_Cancel_Inv, true);
    PgCtrl->setCurrentWidget(Tsht_Cancel_Inv);
    Dtp_Cancel_Date->setDate(Now().toDate());
}

// Reads the invoice and checks it once more, since it may have changed while the cancel page was
// open. Nothing is written before the confirmation, and a refusal or Cancel leaves the page as it
// was.
void TInvoiceFrmView::Cancel_Invoice_Click() {
    InvoiceKey key;
    const int company = ini::general::company();
    if (!Current(key))
        return;
    const std::optional<InvoiceRow> inv = Read_Invoice(key);
    if (!inv)
        return;
    const QString refusal = Cancel_Refusal(*inv, company);
    if (!refusal.isEmpty()) {
        Show_Msg(tr_(refusal.toLatin1().constData()));
        return;
    }
    if (appContext().sink().ask(tr_("Are you sure you want to delete this Invoice?"),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The request carries the row read just now, the date and remarks from the page, and the
    // branch of this installation, which may differ from the invoice's branch.
    InvoiceCancel request;
    request.invoice = *inv;
    request.cancelDate = DateTime::fromDate(Dtp_Cancel_Date->date());
    request.stationBranch = Installation_Branch();
    request.remarkCancelled = Edt_Remark_Canceled->text();
    request.remarkNew = Edt_Remark_New->text();
    // The key that comes back, and not the one selected in the list, is the one printed.
    const InvoiceKey cancelling = Cancel_Invoice(request);
    // The print follows the committed cancellation.
    Print_New_Invoice(cancelling, 0, 2);
    reopenList();
    // The cancelled invoice may have been the only one in the range, for instance when the view
    // was opened for a single number; the line pages are hidden when nothing is left.
    const bool rows = List.query->Active() && !List.query->IsEmpty();
    for (QWidget* w : {Lines.page, Ts_Line_Details})
        setPageVisible(w, rows);
    // Moving to the list also hides the cancel page, through Page_Shown.
    PgCtrl->setCurrentWidget(List.page);
}

void TInvoiceFrmView::Link_To_Acc() {
    if (!List.query || !List.query->Active() || List.query->IsEmpty())
        return;
    Trecordlist list;
    // The return value is the number of invoices put in the list; with none to link, the form is
    // not opened. The list is local and passed by address, so it must outlive the call.
    if (Invoices_To_Link(*List.query, selectedRows(List.grid), list) == 0)
        return;
    Open_Form(kAccTrnLinkForm,
              {{QStringLiteral("Perform_on_list"), LinkMode::Invoices},
               {QStringLiteral("record_list"), QVariant::fromValue(&list)}},
              true, this);
}

void TInvoiceFrmView::Gov_Request() {
    InvoiceKey key;
    if (!Current(key))
        return;
    // Some views may lack this column, in which case the index is negative. The request then goes
    // ahead without the check for an earlier approval.
    const TField status = List.query->FindField(QStringLiteral("GovStatus"));
    if (status.index() >= 0 && status.AsInteger() == kGovApproved) {
        Show_Msg(tr_("The Gov ID was already generated"));
        return;
    }
    // There are three outcomes: an approval is announced, a code without a message passes
    // silently, and any other code is shown as an error. The message decides whether to speak, but
    // the text shown contains the code.
    const int code = Request_Gov_Approval(key.branch, key.number);
    const QString message = Gov_Request_Message(code);
    if (code == kGovApproved)
        Show_Msg(tr_("The Gov ID was successfully generated"));
    else if (!message.isEmpty())
        Show_Msg(tr_("Cannot generate Gov ID : Error ") + QString::number(code));
}

// Opens the receipts view on the receipt of the link row that is current in the links grid, so one
// receipt is shown even when the invoice has several.
void TInvoiceFrmView::Receipt_View() {
    InvoiceKey key;
    if (!Current(key))
        return;
    if (Qry_Link->Active() && Qry_Link->IsEmpty()) {
        Show_Msg(tr_("No Links"));
        return;
    }
    if (!Qry_Link->Active())
        return;
    const std::optional<InvoiceRow> inv = Read_Invoice(key);
    Show_Receipts_View(
        Invoice_Receipts_Range(int(Qry_Link->FieldByName(QStringLiteral("LNK_RCT_TYPE")).AsInteger()),
                               int(Qry_Link->FieldByName(QStringLiteral("LNK_RCT_BRANCH_NO")).AsInteger()),
                               int(Qry_Link->FieldByName(QStringLiteral("LNK_RCT_NO")).AsInteger()),
                               inv ? inv->date : DateTime()),
        this);
}

// Narrows the view to one receipt by giving the same branch and number as both ends. The view
// still needs dates, so a wide span around the invoice's day is used, as a receipt may be dated
// well before or after it.
DocumentRange Invoice_Receipts_Range(int type, int branch, int number, DateTime invoiceDate) {
    DocumentRange r;
    r.doRange = true;
    r.type = type;
    r.fromBranch = r.toBranch = branch;
    r.fromNumber = r.toNumber = number;
    // The time of day is dropped so that the span starts at midnight. For an invoice at day 1000.6
    // it runs from 270 to one second before 1730, as 1/86400 of a day is one second; the last day
    // covered is 1729.
    const double day = invoiceDate.datePart().days();
    r.fromDate = day - 730;
    r.toDate = day + 730 - 1.0 / 86400;
    return r;
}

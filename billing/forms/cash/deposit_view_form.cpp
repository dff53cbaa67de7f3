/*
 * Lets the user filter deposits by branch, number, date and status, browse the matches and their
 * lines in grids, and print, cancel, void or link them. Applying the range turns the inputs into a
 * stored condition, which fills the deposit query and grid; entering the lines tab then loads the
 * lines of that query's current row. The deposit actions work from the same current row, so moving
 * it changes what they act on. Cancelling reruns the stored condition and voiding a line reloads
 * the lines, so the grids follow the database after each change.
 */
#include "billing/forms/cash/deposit_view_form.h"

#include "billing/accounting/accounting_links.h"
#include "billing/cash/deposits.h"
#include "billing/forms/accounting/acc_trn_link_form.h"
#include "billing/forms/widgets/named_boxes.h"
#include "billing/forms/widgets/view_grid_page.h"
#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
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
#include "screens/forms/grids/grid_row_link.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The query ends in "where 1 = 1" so that the second fragment, which starts with " and", can be
// appended to narrow it to one branch code.
TSlctAdo* branchBox(QWidget* parent, const char* name, const char* label) {
    return Lookup_Box(parent, name, Named_Caption(parent, label),
                      QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where 1 = 1")
                          .arg(Plant_Row_Shape().table()),
                      QStringLiteral(" and B_P_NUM="));
}

// Whole-row selection matters beyond looks: Qt's selectedRows() reports only rows selected across
// all columns, and Link_To_Acc gathers its deposits through it.
QTableView* recordGrid(QWidget* parent, const char* name) {
    auto* g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

} // namespace

// The base ViewPages supplies the tab widget, so PageControl1 is only another name for m_tabs.
// Pages are created first because the build methods use them as parents, then they become tabs,
// and signals are connected last.
TDeposit_View::TDeposit_View(QWidget* parent)
    : StartedForm<QWidget>(parent), ViewPages(this, "PageControl1", "TDeposit_View.SubTable"),
      PageControl1(m_tabs), Qry_Deposit(std::make_unique<TQZRZQQuery>()),
      Qry_Dep_Line(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("Deposit_View"));
    setWindowTitle(Translate_Word(QStringLiteral("Deposit View")));
    setAttribute(Qt::WA_DeleteOnClose);
    Deposit_view_TBL = ini::general::depositViewTbl();
    // Without an upper setting the range of view types shrinks to the single table in
    // Deposit_view_TBL, since both ends are then equal.
    Deposit_view_TBL_To = ini::general::depositViewTblTo.valueOr(Deposit_view_TBL);
    DepositsLines_view_TBL = ini::general::depositslinesViewTbl();

    // The pages start without a parent; addTab below hands each one to the tab widget, which then
    // owns it.
    Ts_Range = new QWidget;
    Ts_Deposit = new QWidget;
    Ts_Deposit_Details = new QWidget;
    Ts_Deposit_Lines = new QWidget;
    Ts_Deposit_Lines_Details = new QWidget;

    buildRangeTab();
    buildDepositTabs();
    buildLinesTabs();

    PageControl1->addTab(Ts_Range, Translate_Word(QStringLiteral("Range")));
    PageControl1->addTab(Ts_Deposit, Translate_Word(QStringLiteral("Deposit")));
    PageControl1->addTab(Ts_Deposit_Details, Translate_Word(QStringLiteral("Deposit Details")));
    PageControl1->addTab(Ts_Deposit_Lines, Translate_Word(QStringLiteral("Deposit Lines")));
    PageControl1->addTab(Ts_Deposit_Lines_Details, Translate_Word(QStringLiteral("Deposit Lines Details")));
    // Index 4 is the lines details page, counted from zero in the order of the addTab calls above.
    // setDetailTabs does not cover that page, so it is hidden here; inserting a tab before it
    // means changing this number.
    PageControl1->setTabVisible(4, false);
    setDetailTabs(false);

    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addLayout(Button_Row({Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    // Every button must exist by now, Btn_Exit included, because wireControls connects to the
    // stored pointers.
    wireControls();
    resize(1000, 600);
}

void TDeposit_View::buildRangeTab() {
    Edt_From_Branch = branchBox(Ts_Range, "Edt_From_Branch", "Lbl_From_Branch");
    Edt_To_Branch = branchBox(Ts_Range, "Edt_To_Branch", "Lbl_To_Branch");
    Edt_From_No = Named_Box(Ts_Range, "Edt_From_No");
    Edt_To_No = Named_Box(Ts_Range, "Edt_To_No");
    // Up to nine digits or nothing can be typed. The largest entry, 999999999, still fits a 32-bit
    // int, whose limit is 2147483647; a tenth digit could exceed it.
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edt_From_Branch), static_cast<QLineEdit*>(Edt_To_Branch),
                         Edt_From_No, Edt_To_No})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
    Dtp_From = Named_Day_Box(Ts_Range, "Dtp_From");
    Dtp_To = Named_Day_Box(Ts_Range, "Dtp_To");
    Rg_Status = new QComboBox(Ts_Range);
    Rg_Status->setObjectName(QStringLiteral("Rg_Status"));
    // The order of these entries is part of the filter: BitBtn2Click passes the chosen index as
    // the status, so 0 is all, 1 is not canceled and 2 is canceled.
    Rg_Status->addItems({Translate_Word(QStringLiteral("All")),
                         Translate_Word(QStringLiteral("Not Canceled Only")),
                         Translate_Word(QStringLiteral("Canceled Only"))});
    Slct_View_Type = Lookup_Box(
        Ts_Range, "Slct_View_Type", Named_Caption(Ts_Range, "Lbl_View_Type"),
        QStringLiteral("select TABLEID as CODE, TABLEDESCRIPTION as NAME from XQTBLDEF where TABLEID "
                       ">= %1 and TABLEID <= %2")
            .arg(Deposit_view_TBL)
            .arg(Deposit_view_TBL_To),
        QStringLiteral(" and TABLEID="));
    // Starts on the configured table so that the range can be applied without choosing a view.
    // Clear_Range leaves this box and the status as they are.
    Slct_View_Type->setText(QString::number(Deposit_view_TBL));
    BitBtn2 = Make_Named_Button(Ts_Range, "BitBtn2", "Apply Range");
    Btn_Clear = Make_Named_Button(Ts_Range, "Btn_Clear", "Clear");
    auto* fr = new QFormLayout;
    auto pair = [](TSlctAdo* box) {
        auto* h = new QHBoxLayout;
        h->addWidget(box);
        h->addWidget(box->DLabel, 1);
        return h;
    };
    fr->addRow(Translate_Word(QStringLiteral("From Branch")), pair(Edt_From_Branch));
    fr->addRow(Translate_Word(QStringLiteral("To Branch")), pair(Edt_To_Branch));
    fr->addRow(Translate_Word(QStringLiteral("From Number")), Edt_From_No);
    fr->addRow(Translate_Word(QStringLiteral("To Number")), Edt_To_No);
    fr->addRow(Translate_Word(QStringLiteral("From Date")), Dtp_From);
    fr->addRow(Translate_Word(QStringLiteral("To Date")), Dtp_To);
    fr->addRow(Translate_Word(QStringLiteral("Status")), Rg_Status);
    fr->addRow(Translate_Word(QStringLiteral("View Type")), pair(Slct_View_Type));
    auto* lr = new QVBoxLayout(Ts_Range);
    lr->addLayout(fr);
    lr->addLayout(Button_Row({BitBtn2, Btn_Clear}));
    lr->addStretch(1);
}

void TDeposit_View::buildDepositTabs() {
    DBG_Deposit = recordGrid(Ts_Deposit, "DBG_Deposit");
    // Several deposits can be marked at once for Link_To_Acc, while printing and cancelling still
    // use only the query's current row.
    DBG_Deposit->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // reopenDeposits passes this widget together with the same object name, so the two strings
    // should be changed together.
    m_depositButtons = new QWidget(Ts_Deposit);
    m_depositButtons->setObjectName(QStringLiteral("Pn_Deposit_Buttons"));
    XQQBF_Deposit = new TXQQBF(Ts_Deposit);
    XQQBF_Deposit->setObjectName(QStringLiteral("XQQBF_Deposit"));
    xqprint_Deposit = new Txqprint(Ts_Deposit);
    xqprint_Deposit->setObjectName(QStringLiteral("xqprint_Deposit"));
    Btn_Print_Deposit = Make_Named_Button(Ts_Deposit, "Btn_Print_Deposit", "Print Deposit");
    Btn_Cancel_Deposit = Make_Named_Button(Ts_Deposit, "Btn_Cancel_Deposit", "Cancel Deposit");
    Btn_Link_To_Acc = Make_Named_Button(Ts_Deposit, "Btn_Link_To_Acc", "Link To Acc.");
    auto* ld = new QVBoxLayout(Ts_Deposit);
    ld->addWidget(DBG_Deposit, 1);
    ld->addWidget(m_depositButtons);
    ld->addLayout(Button_Row({Btn_Print_Deposit, Btn_Cancel_Deposit, Btn_Link_To_Acc}));
    auto* tools = new QHBoxLayout;
    tools->addWidget(XQQBF_Deposit);
    tools->addWidget(xqprint_Deposit);
    tools->addStretch(1);
    ld->addLayout(tools);
    // An empty widget holds the place until reopenDeposits passes it to Renew_Details_Panel along
    // with the opened query.
    m_depositPanel = new QWidget(Ts_Deposit_Details);
    (new QVBoxLayout(Ts_Deposit_Details))->addWidget(m_depositPanel, 1);
}

void TDeposit_View::buildLinesTabs() {
    DBG_Dep_Line = recordGrid(Ts_Deposit_Lines, "DBG_Dep_Line");
    XQQBF_Deposit_Lines = new TXQQBF(Ts_Deposit_Lines);
    XQQBF_Deposit_Lines->setObjectName(QStringLiteral("XQQBF_Deposit_Lines"));
    xqprint_Deposit_Lines = new Txqprint(Ts_Deposit_Lines);
    xqprint_Deposit_Lines->setObjectName(QStringLiteral("xqprint_Deposit_Lines"));
    Btn_Storno = Make_Named_Button(Ts_Deposit_Lines, "Btn_Storno", "Storno");
    auto* ll = new QVBoxLayout(Ts_Deposit_Lines);
    ll->addWidget(DBG_Dep_Line, 1);
    auto* lineTools = new QHBoxLayout;
    lineTools->addWidget(XQQBF_Deposit_Lines);
    lineTools->addWidget(xqprint_Deposit_Lines);
    lineTools->addStretch(1);
    lineTools->addWidget(Btn_Storno);
    ll->addLayout(lineTools);
    // Filled in the same way as the deposit panel, but from Show_Lines and with the lines query.
    m_linesPanel = new QWidget(Ts_Deposit_Lines_Details);
    (new QVBoxLayout(Ts_Deposit_Lines_Details))->addWidget(m_linesPanel, 1);
}

void TDeposit_View::wireControls() {
    // When the typed code cannot be translated, the name beside it is cleared. Otherwise the name
    // of an earlier branch would stay next to the new code and also end up in the range
    // description built by BitBtn2Click.
    for (TSlctAdo* box : {Edt_From_Branch, Edt_To_Branch})
        box->OnExit = [box](QObject*) {
            guarded("TDeposit_View.BranchExit", [box] {
                if (!box->Do_Tran(box) && box->DLabel)
                    box->DLabel->clear();
            });
        };
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { guarded("TDeposit_View.Apply", [this] { BitBtn2Click(); }); });
    connect(Btn_Clear, &QPushButton::clicked, this, [this] { Clear_Range(); });
    // Lines are loaded on entering their tab, not when the deposit row changes. Each entry runs
    // the query again, so the lines belong to the deposit that is current at that moment.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == Ts_Deposit_Lines)
            guarded("TDeposit_View.Lines", [this] { Show_Lines(); });
    });
    connect(Btn_Print_Deposit, &QPushButton::clicked, this,
            [this] { guarded("TDeposit_View.Print", [this] { Print_Deposit(); }); });
    connect(Btn_Cancel_Deposit, &QPushButton::clicked, this,
            [this] { guarded("TDeposit_View.Cancel", [this] { Cancel_Deposit(); }); });
    connect(Btn_Storno, &QPushButton::clicked, this,
            [this] { guarded("TDeposit_View.Storno", [this] { Storno(); }); });
    connect(Btn_Link_To_Acc, &QPushButton::clicked, this,
            [this] { guarded("TDeposit_View.Link", [this] { Link_To_Acc(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

TDeposit_View::~TDeposit_View() = default;

// Qt sends a show event each time the form is shown again, not just the first time. The m_shown
// flag keeps a later one from wiping the range the user entered and jumping back to the first tab.
void TDeposit_View::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    PageControl1->setCurrentWidget(Ts_Range);
    Clear_Range();
}

// Closes the dependent lines query before the deposits query. The form itself is deleted after
// closing, because the constructor sets WA_DeleteOnClose.
void TDeposit_View::closeEvent(QCloseEvent* e) {
    Close_Tbl_Qry(*Qry_Dep_Line);
    Close_Tbl_Qry(*Qry_Deposit);
    StartedForm<QWidget>::closeEvent(e);
}

// Covers the two pages that make sense only with a deposit to show. They are hidden at
// construction, and BitBtn2Click sets them again according to whether the range found anything.
void TDeposit_View::setDetailTabs(bool visible) {
    for (QWidget* page : {Ts_Deposit_Details, Ts_Deposit_Lines})
        setPageVisible(page, visible);
}

void TDeposit_View::Clear_Range() {
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edt_From_Branch), static_cast<QLineEdit*>(Edt_To_Branch),
                         Edt_From_No, Edt_To_No})
        e->clear();
    for (TSlctAdo* box : {Edt_From_Branch, Edt_To_Branch})
        if (box->DLabel)
            box->DLabel->clear();
    // The default range is the whole current month: on 15 February 2024 it runs from 1 to 29
    // February, as daysInMonth accounts for leap years.
    const QDate today = Now().toDate();
    Dtp_From->setDate(QDate(today.year(), today.month(), 1));
    Dtp_To->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    Edt_From_Branch->setFocus();
}

// Active is tested first, so a query that has not been opened is never asked whether it is empty.
// Callers use this as their guard before reading fields.
bool TDeposit_View::hasDeposit() const {
    return Qry_Deposit->Active() && !Qry_Deposit->IsEmpty();
}

// Reads whichever row the query stands on, so hasDeposit must hold first. Link_To_Acc relies on
// this by moving the query and calling it for each row.
DepositKey TDeposit_View::currentDeposit() const {
    return {int(Qry_Deposit->FieldByName(QStringLiteral("CSH_OPER_BR")).AsInteger()),
            int(Qry_Deposit->FieldByName(QStringLiteral("CSH_OPER_NO")).AsInteger())};
}

void TDeposit_View::BitBtn2Click() {
    Deposit_view_TBL = Slct_View_Type->text().trimmed().toInt();
    DepositRangeInput r;
    r.fromBranch = Edt_From_Branch->text();
    r.toBranch = Edt_To_Branch->text();
    r.fromNumber = Edt_From_No->text();
    r.toNumber = Edt_To_No->text();
    r.fromDate = DateTime::fromDate(Dtp_From->date());
    r.toDate = DateTime::fromDate(Dtp_To->date());
    r.status = Rg_Status->currentIndex();
    const DepositRangeCondition c = Deposit_Range_Condition(r);
    // A refused range leaves before m_condition and the description are replaced, so the deposits
    // already listed stay as they were.
    if (!c.refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(c.refusal));
        return;
    }
    // Kept as a member because Cancel_Deposit reloads the grid later, when the boxes on the range
    // tab may hold different values.
    m_condition = c.sql;
    // The description prefers the branch name shown beside the box and uses the typed code only if
    // the box has no label.
    const auto name = [](TSlctAdo* box) { return box->DLabel ? box->DLabel->text() : box->text(); };
    m_description =
        Build_Range_Desc(Translate_Word(QStringLiteral("Date")), Dtp_From->date().toString("dd/MM/yyyy"),
                         Dtp_To->date().toString("dd/MM/yyyy")) +
        Build_Range_Desc(Translate_Word(QStringLiteral("Branch")), name(Edt_From_Branch),
                         name(Edt_To_Branch)) +
        Build_Range_Desc(Translate_Word(QStringLiteral("Number")), Edt_From_No->text(), Edt_To_No->text()) +
        Build_Range_Desc(Translate_Word(QStringLiteral("Status")), Rg_Status->currentText(), QString());
    // The query has to be reopened before hasDeposit can decide which tabs to show. The deposit
    // tab is selected even when nothing was found, so the user sees the empty result.
    reopenDeposits();
    setDetailTabs(hasDeposit());
    PageControl1->setCurrentWidget(Ts_Deposit);
}

// Rebuild_View_Grid receives the owning pointer itself, so the raw query pointers for printing,
// filtering and details are taken only after it returns. The sub-table buttons get functions
// instead of values and thus read the table number and query when asked.
void TDeposit_View::reopenDeposits() {
    Rebuild_View_Grid(DBG_Deposit, Ts_Deposit, m_depositButtons, QStringLiteral("Pn_Deposit_Buttons"),
                      Qry_Deposit, m_depositModel, this, Deposit_view_TBL, {m_condition}, m_description);
    Bind_Print_Qbf(xqprint_Deposit, XQQBF_Deposit, Qry_Deposit.get(), "T", Deposit_view_TBL);
    Wire_Sub_Table_Buttons(
        m_depositButtons, this, "TDeposit_View.SubTable", [this] { return Deposit_view_TBL; },
        [this] { return Qry_Deposit.get(); });
    Renew_Details_Panel(Ts_Deposit_Details, m_depositPanel, nullptr, Qry_Deposit.get(), Deposit_view_TBL,
                        Qry_Deposit->Active());
}

// Branch and number of the current deposit become the two query parameters, in that order, and
// also the description: branch 3, number 125 gives "RCTL_BRANCH_NO = 3, RCTL_NO = 125".
void TDeposit_View::Show_Lines() {
    if (!hasDeposit())
        return;
    const DepositKey k = currentDeposit();
    const QString description =
        QStringLiteral("RCTL_BRANCH_NO = %1, RCTL_NO = %2").arg(k.branch).arg(k.number);
    // The lines have no sub-table panel.
    QWidget* noPanel = nullptr;
    Rebuild_View_Grid(DBG_Dep_Line, Ts_Deposit_Lines, noPanel, QString(), Qry_Dep_Line, m_linesModel, this,
                      DepositsLines_view_TBL, {k.branch, k.number}, description);
    Bind_Print_Qbf(xqprint_Deposit_Lines, XQQBF_Deposit_Lines, Qry_Dep_Line.get(), "T",
                   DepositsLines_view_TBL);
    Renew_Details_Panel(Ts_Deposit_Lines_Details, m_linesPanel, nullptr, Qry_Dep_Line.get(),
                        DepositsLines_view_TBL, Qry_Dep_Line->Active());
}

void TDeposit_View::Print_Deposit() {
    if (!hasDeposit())
        return;
    const DepositKey k = currentDeposit();
    Print_Deposit_Copies(k.branch, k.number, 1);
}

void TDeposit_View::Cancel_Deposit() {
    if (!hasDeposit())
        return;
    const DepositKey k = currentDeposit();
    // A status of -1 marks a deposit that is already canceled. The form then closes after the
    // message, and the return keeps the confirmation from appearing on a closing form.
    if (Qry_Deposit->FieldByName(QStringLiteral("CSH_OPER_STATUS")).AsInteger() == -1) {
        appContext().sink().message(Translate_Word(QStringLiteral("Deposit Allready Canceled !")));
        close();
        return;
    }
    // Cancel is the default button, and any answer other than Ok leaves the deposit untouched.
    if (appContext().sink().ask(
            Translate_Word(QStringLiteral("Delete Deposit")) + QStringLiteral(": ") +
                Translate_Word(QStringLiteral("Are you sure you want to delete this Deposit?")),
            MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) != MessageSink::Ok)
        return;
    const int station = ini::general::branch();
    // The leading :: selects the free function; without it the name would resolve to this method,
    // which takes no arguments. An empty result means success, and any other text is the reason
    // shown to the user.
    const QString refusal = ::Cancel_Deposit(k, station);
    appContext().sink().message(
        Translate_Word(refusal.isEmpty() ? QStringLiteral("Deposit Deleted") : refusal));
    // Runs after a refusal as well, so the grid shows the stored state in either case.
    reopenDeposits();
}

void TDeposit_View::Storno() {
    if (!Qry_Dep_Line->Active() || Qry_Dep_Line->IsEmpty() || !hasDeposit())
        return;
    // Any negative status counts as voided and stops here, before the user is asked to confirm.
    if (Qry_Dep_Line->FieldByName(QStringLiteral("RCTL_STATUS")).AsInteger() < 0) {
        Show_Msg(QStringLiteral("This Deposit Line Is allready Voided"));
        return;
    }
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Are you sure ?")),
                                MessageSink::Ok | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Ok)
        return;
    // The key comes from the selected line's own fields, not from the deposit grid, and is read
    // before Show_Lines rebuilds the query.
    const DepositKey k{int(Qry_Dep_Line->FieldByName(QStringLiteral("RCTL_BRANCH_NO")).AsInteger()),
                       int(Qry_Dep_Line->FieldByName(QStringLiteral("RCTL_NO")).AsInteger())};
    const int lineNo = int(Qry_Dep_Line->FieldByName(QStringLiteral("RCTL_LINE_NO")).AsInteger());
    const int station = ini::general::branch();
    const QString refusal = Storno_Deposit_Line(k, lineNo, station);
    // Success gives no message; the reloaded lines are the only sign of it. A refusal is shown
    // first and the lines are reloaded all the same.
    if (!refusal.isEmpty())
        Show_Msg(refusal);
    Show_Lines();
}

void TDeposit_View::Link_To_Acc() {
    if (!hasDeposit())
        return;
    // Model rows count from 0 and record numbers from 1, hence the added 1: selecting the first
    // and third rows gives records 1 and 3. With nothing selected every listed deposit is taken,
    // so three records give 1, 2 and 3.
    QList<int> rows;
    if (DBG_Deposit->selectionModel())
        for (const QModelIndex& i : DBG_Deposit->selectionModel()->selectedRows())
            rows << i.row() + 1;
    if (rows.isEmpty())
        for (int r = 1; r <= Qry_Deposit->RecordCount(); ++r)
            rows << r;
    // Reading the other deposits moves the query's current row. The position is restored after the
    // loop, otherwise a later print or cancel would act on the last deposit read.
    const int keep = Qry_Deposit->RecNo();
    QList<ListedDeposit> listed;
    for (int r : rows) {
        Qry_Deposit->setRecNo(r);
        listed << ListedDeposit{currentDeposit(),
                                int(Qry_Deposit->FieldByName(QStringLiteral("CSH_ACCOUNT_TRN")).AsInteger())};
    }
    Qry_Deposit->setRecNo(keep);
    Trecordlist list;
    // Fills the list and returns 0 when there is nothing to link, in which case the link form is
    // not opened.
    if (Deposits_To_Link(listed, list) == 0)
        return;
    // The form receives a pointer to a local list, not a copy. It may use that pointer only while
    // this call runs, since the list is cleared right afterwards and ends with the method.
    Open_Form(kAccTrnLinkForm,
              {{QStringLiteral("Perform_on_list"), LinkMode::Deposits},
               {QStringLiteral("record_list"), QVariant::fromValue(&list)}},
              true, this);
    list.Clearrecs();
}

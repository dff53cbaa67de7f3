/*
 * Keeps the accounts of one branch in two tabs, cash and special, next to a tab that lists the
 * branches. Moving through that list, or pressing "Default" for branch 0, leads to Set_Branch,
 * which stores Current_Branch and has reopen read both panels for it. The two panels share the
 * same methods, which tell them apart with isCash and keep their state in a Panel. In a panel,
 * newMode decides whether Save adds or updates and whether the third button undoes or deletes.
 * After a write the panel is read again, so the grid follows the database.
 */
#include "billing/forms/accounting/accounting_def_form.h"

#include "billing/accounting/accounting_defs.h"
#include "billing/forms/widgets/named_boxes.h"
#include "billing/rows/receipt_rows.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// TABLEID values in XQVALUES. Where a column has both a picker and a description in the grid, the
// two are given the same number and must be changed together.
constexpr int kCurrencies = 1, kLedgerAccounts = 7, kSpecialTypes = 11;

QString tr_(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// A value table's description of a code column, for the grids.
QString described(const char* column, int table, const char* alias) {
    // The alias marker stands twice and one arg call replaces both. For ("CA_CURR_CODE", 1, "C")
    // the result is "left join XQVALUES C on C.TABLEID = 1 and C.LINEID = CA_CURR_CODE ". The
    // trailing space is needed because the pieces are joined end to end, and the left join keeps
    // an account row whose code has no description.
    return QStringLiteral("left join XQVALUES %3 on %3.TABLEID = %2 and %3.LINEID = %1 ")
        .arg(QLatin1String(column))
        .arg(table)
        .arg(QLatin1String(alias));
}

} // namespace

// A query must exist before a grid is made over it: Qry_Branches is created in the initialiser
// list, a panel's query at the start of buildPanel. The branches are read last, when both panels
// are ready to take one.
Tfrm_Accounting_Def::Tfrm_Accounting_Def(QWidget* parent)
    : StartedForm<QWidget>(parent), Qry_Branches(std::make_unique<TQZRZQQuery>()) {
    setObjectName(QStringLiteral("frm_Accounting_Def"));
    setWindowTitle(tr_("Accounting Definitions"));
    setAttribute(Qt::WA_DeleteOnClose);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* branches = new QWidget(PageControl1);
    branches->setObjectName(QStringLiteral("Ts_Branches"));
    // The model pointer is filled in through the last argument, so the columns can be set only
    // after this call.
    Dbg_Branches = Make_Record_Grid(branches, Qry_Branches.get(), m_branchModel);
    Dbg_Branches->setObjectName(QStringLiteral("Dbg_Branches"));
    m_branchModel->setColumns(
        {{QStringLiteral("B_P_NUM"), tr_("Code"), 0}, {QStringLiteral("B_P_NAME"), tr_("Description"), 0}});
    Dbg_Branches->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(branches))->addWidget(Dbg_Branches);
    PageControl1->addTab(branches, tr_("Branches"));
    buildPanel(Cash, true);
    PageControl1->addTab(Cash.page, tr_("Cash Accounts"));
    buildPanel(Special, false);
    PageControl1->addTab(Special.page, tr_("Special"));

    Btn_Default = Make_Named_Button(this, "Btn_Default", "Default");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1, 1);
    l->addLayout(Button_Row({Btn_Default, Btn_Exit}));

    // Attached before the branches are read below, so that a scroll raised by opening the query
    // can already select a branch. The empty check keeps fields from being read without a row.
    Qry_Branches->AfterScroll = [this](TQZRZQQuery& q) {
        guarded("Tfrm_Accounting_Def.BranchScroll", [&] {
            if (!q.IsEmpty())
                Set_Branch(int(q.FieldByName(QStringLiteral("B_P_NUM")).AsInteger()),
                           q.FieldByName(QStringLiteral("B_P_NAME")).AsString());
        });
    };
    // Shows branch 0 without moving the branch grid's cursor, so a branch can stay marked in the
    // list while the panels hold the defaults.
    connect(Btn_Default, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Accounting_Def.Default", [this] { Set_Branch(0, tr_("Default")); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
    // The counterpart of the test at the end of reopen, which leaves an empty cash panel alone
    // while its tab is hidden. The new row is started here, once the tab is in front.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        guarded("Tfrm_Accounting_Def.PageShow", [&] {
            if (PageControl1->widget(index) == Cash.page && Cash.query->IsEmpty())
                New_Row(Cash);
        });
    });
    // With no branches there is no row to scroll to, so branch 0 is set directly; without that the
    // panels would stay unopened and without a branch name.
    guarded("Tfrm_Accounting_Def.Create", [this] {
        Open_Sql_In(*Qry_Branches, QStringLiteral("select B_P_NUM, B_P_NAME from %1 order by B_P_NUM")
                                       .arg(Plant_Row_Shape().table()));
        if (Qry_Branches->IsEmpty())
            Set_Branch(0, tr_("Default"));
    });
}

Tfrm_Accounting_Def::~Tfrm_Accounting_Def() = default;

void Tfrm_Accounting_Def::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    PageControl1->setCurrentIndex(0);
}

// The handlers made here hold p by reference. That works because the constructor passes the form's
// own members Cash and Special, which live as long as the form.
void Tfrm_Accounting_Def::buildPanel(Panel& p, bool cash) {
    p.query = std::make_unique<TQZRZQQuery>();
    p.page = new QWidget(PageControl1);
    p.page->setObjectName(cash ? QStringLiteral("Ts_Cash") : QStringLiteral("Ts_Special"));
    p.branchLabel = Named_Caption(p.page, cash ? "Lbl_Cash_Branch" : "Lbl_Special_Branch");
    p.grid = Make_Record_Grid(p.page, p.query.get(), p.model);
    p.grid->setObjectName(cash ? QStringLiteral("Dbg_Cash") : QStringLiteral("Dbg_Special"));
    p.grid->horizontalHeader()->setStretchLastSection(true);
    auto* form = new QFormLayout;
    // Three code pickers, each with its description beside it.
    const auto addLookups = [&p, form](const char* const names[3], const int tables[3],
                                       const char* const captions[3]) {
        // The place in these arrays becomes the index in p.edits. Browse_Row, Save and the locking
        // of the type fields rely on it, so the order here must match the column lists in
        // Browse_Row.
        for (int i = 0; i < 3; ++i) {
            auto* label = Named_Caption(p.page, "");
            p.edits[i] = Value_Lookup_Box(p.page, names[i], label, tables[i]);
            auto* row = new QHBoxLayout;
            row->addWidget(p.edits[i]);
            row->addWidget(label, 1);
            form->addRow(tr_(captions[i]), row);
        }
    };
    if (cash) {
        p.model->setColumns({{QStringLiteral("CA_INCOME_TYPE"), tr_("Income Type"), 0},
                             {QStringLiteral("INCOME_DESC"), tr_("Description"), 0},
                             {QStringLiteral("CA_CURR_CODE"), tr_("Currency "), 0},
                             {QStringLiteral("CURR_DESC"), tr_("Description"), 0},
                             {QStringLiteral("CA_ACCOUNT"), tr_("Cash Account Number"), 0},
                             {QStringLiteral("ACC_DESC"), tr_("Description"), 0}});
        const char* names[3] = {"Slct_Income_Type", "Slct_Currency", "Slct_Cash_Account"};
        const int tables[3] = {Payment_Types_Table(), kCurrencies, kLedgerAccounts};
        const char* captions[3] = {"Income Type", "Currency ", "Cash Account Number"};
        addLookups(names, tables, captions);
    } else {
        p.model->setColumns({{QStringLiteral("SA_ACC_TYPE"), tr_("Account Type"), 0},
                             {QStringLiteral("TYPE_DESC"), tr_("Description"), 0},
                             {QStringLiteral("SA_ACC_CRE"), tr_("Credit Account"), 0},
                             {QStringLiteral("SA_ACC_DEB"), tr_("Debit Account"), 0}});
        const char* names[3] = {"Slct_Acc_Type", "Slct_Credit_Account", "Slct_Debit_Account"};
        const int tables[3] = {kSpecialTypes, kLedgerAccounts, kLedgerAccounts};
        const char* captions[3] = {"Account Type", "Credit Account", "Debit Account"};
        addLookups(names, tables, captions);
    }
    // Looks a typed code up when its box is left. Codes set by the program do not come this way,
    // which is why New_Row and Browse_Row call Do_Tran themselves.
    for (TSlctAdo* e : p.edits)
        e->OnExit = [e](QObject*) { guarded("Tfrm_Accounting_Def.CodeExit", [e] { e->Do_Tran(e); }); };
    const char* prefix = cash ? "Btn_Cash_" : "Btn_Special_";
    const char* suffix[3] = {"New", "Add", "Delete"};
    for (int i = 0; i < 3; ++i) {
        // The suffix serves as both the end of the object name and the caption: "Btn_Cash_" and
        // "New" give a button named Btn_Cash_New with the caption "New".
        const QByteArray name = QByteArray(prefix) + suffix[i];
        p.buttons[i] = Make_Named_Button(p.page, name.constData(), suffix[i]);
    }
    auto* l = new QVBoxLayout(p.page);
    l->addWidget(p.branchLabel);
    l->addWidget(p.grid, 1);
    l->addLayout(form);
    l->addLayout(Button_Row({p.buttons[0], p.buttons[1], p.buttons[2]}));

    p.query->AfterScroll = [this, &p](TQZRZQQuery&) {
        guarded("Tfrm_Accounting_Def.RowScroll", [&] { Browse_Row(p); });
    };
    connect(p.buttons[0], &QPushButton::clicked, this,
            [this, &p] { guarded("Tfrm_Accounting_Def.New", [&] { New_Row(p); }); });
    connect(p.buttons[1], &QPushButton::clicked, this,
            [this, &p] { guarded("Tfrm_Accounting_Def.Save", [&] { Save(p); }); });
    connect(p.buttons[2], &QPushButton::clicked, this,
            [this, &p] { guarded("Tfrm_Accounting_Def.Delete", [&] { Delete_Or_Undo(p); }); });
}

// Reads the panel's rows for Current_Branch and then puts the edits in a matching state: browsing
// if there are rows, a new row if there are none.
void Tfrm_Accounting_Def::reopen(Panel& p) {
    const QString sql =
        isCash(p)
            ? QStringLiteral(
                  "select CA_INCOME_TYPE, I.DESCRIPTION as INCOME_DESC, CA_CURR_CODE, C.DESCRIPTION as "
                  "CURR_DESC, CA_ACCOUNT, A.DESCRIPTION as ACC_DESC, CA_BRANCH from XQ_CASH_ACC ") +
                  described("CA_INCOME_TYPE", Payment_Types_Table(), "I") +
                  described("CA_CURR_CODE", kCurrencies, "C") +
                  described("CA_ACCOUNT", kLedgerAccounts, "A") +
                  QStringLiteral("where CA_BRANCH = :B order by CA_INCOME_TYPE, CA_CURR_CODE")
            : QStringLiteral(
                  "select SA_ACC_TYPE, T.DESCRIPTION as TYPE_DESC, SA_ACC_CRE, SA_ACC_DEB, SA_BRANCH from "
                  "XQ_SPECIAL_ACC ") +
                  described("SA_ACC_TYPE", kSpecialTypes, "T") +
                  QStringLiteral("where SA_BRANCH = :B order by SA_ACC_TYPE");
    // The scroll handler is taken off for the open and put back afterwards, so the edits are
    // filled by the explicit call below and not in the middle of the open.
    const auto scroll = std::move(p.query->AfterScroll);
    Open_Sql_In(*p.query, sql, {{"B", Current_Branch}});
    p.query->AfterScroll = scroll;
    // An empty special panel goes straight to a new row. An empty cash panel does so only if its
    // tab is in front; otherwise the tab change handler does it later.
    if (!p.query->IsEmpty())
        Browse_Row(p);
    else if (!isCash(p) || PageControl1->currentWidget() == Cash.page)
        New_Row(p);
}

// Current_Branch must be set before the two reopen calls, since reopen binds it as :B, and Save
// and Delete_Or_Undo write under it.
void Tfrm_Accounting_Def::Set_Branch(int branch, const QString& name) {
    Current_Branch = branch;
    Cash.branchLabel->setText(name);
    Special.branchLabel->setText(name);
    reopen(Cash);
    reopen(Special);
}

void Tfrm_Accounting_Def::New_Row(Panel& p) {
    p.newMode = true;
    // The number of leading edits that identify a row: income type and currency for cash, the
    // account type alone for special.
    const int typeFields = isCash(p) ? 2 : 1;
    for (int i = 0; i < typeFields; ++i)
        p.edits[i]->setEnabled(true);
    for (TSlctAdo* e : p.edits)
        e->clear();
    // Currency starts at 0 instead of blank, and its description is looked up at once because
    // setText alone does not do that.
    if (isCash(p)) {
        p.edits[1]->setText(QStringLiteral("0"));
        p.edits[1]->Do_Tran(p.edits[1]);
    }
    p.buttons[1]->setText(tr_("Add"));
    p.buttons[2]->setText(tr_("Undo"));
    // Set_Branch can bring a hidden panel here while the user moves through the branches, so focus
    // is taken only when the panel's own tab is in front.
    if (PageControl1->currentWidget() == p.page)
        p.edits[0]->setFocus();
}

// Fills the edits from the row under the cursor and ends new mode, so moving in the grid drops a
// new row that was being typed. On an empty query it changes nothing, newMode included.
void Tfrm_Accounting_Def::Browse_Row(Panel& p) {
    if (p.query->IsEmpty())
        return;
    p.newMode = false;
    const int typeFields = isCash(p) ? 2 : 1;
    // Locks the fields that identify the row. For cash edits 0 and 1 are locked and 2 is open; for
    // special 0 is locked and 1 and 2 are open.
    for (int i = 0; i < 3; ++i)
        p.edits[i]->setEnabled(i >= typeFields);
    p.buttons[0]->setEnabled(true);
    p.buttons[0]->setText(tr_("New"));
    p.buttons[1]->setText(tr_("Update"));
    p.buttons[2]->setText(tr_("Delete"));
    const QStringList columns = isCash(p) ? QStringList{"CA_INCOME_TYPE", "CA_CURR_CODE", "CA_ACCOUNT"}
                                          : QStringList{"SA_ACC_TYPE", "SA_ACC_CRE", "SA_ACC_DEB"};
    for (int i = 0; i < 3; ++i) {
        p.edits[i]->setText(QString::number(p.query->FieldByName(columns[i]).AsInteger()));
        p.edits[i]->Do_Tran(p.edits[i]);
    }
}

// Passes the edits on as text together with the row under the cursor, which tells an update what
// it applies to. If nothing comes back, the method stops before the reread and the typed values
// stay in place.
void Tfrm_Accounting_Def::Save(Panel& p) {
    QVariantList at;
    if (isCash(p)) {
        std::optional<CashAccountRow> current;
        // Stays empty when the grid has no row, as when the first account of a branch is added.
        // The account is given as 0 here; the typed one travels in the text list.
        if (!p.query->IsEmpty())
            current = CashAccountRow{int(p.query->FieldByName(QStringLiteral("CA_INCOME_TYPE")).AsInteger()),
                                     int(p.query->FieldByName(QStringLiteral("CA_CURR_CODE")).AsInteger()),
                                     Current_Branch, 0};
        const auto saved = Save_Cash_Account(
            p.newMode, Current_Branch, {p.edits[0]->text(), p.edits[1]->text(), p.edits[2]->text()}, current);
        if (!saved)
            return;
        at = {saved->incomeType, saved->currency, saved->account};
    } else {
        std::optional<SpecialAccountRow> current;
        if (!p.query->IsEmpty())
            current = SpecialAccountRow{int(p.query->FieldByName(QStringLiteral("SA_ACC_TYPE")).AsInteger()),
                                        Current_Branch, 0, 0};
        const auto saved = Save_Special_Account(
            p.newMode, Current_Branch, {p.edits[0]->text(), p.edits[1]->text(), p.edits[2]->text()}, current);
        if (!saved)
            return;
        at = {saved->accType};
    }
    // The reread puts the cursor on no particular row, so the saved one is looked up again by its
    // values. Those in "at" must stand in the order of the field names given to Locate.
    reopen(p);
    if (isCash(p))
        p.query->Locate(QStringLiteral("CA_INCOME_TYPE;CA_CURR_CODE;CA_ACCOUNT"), at);
    else
        p.query->Locate(QStringLiteral("SA_ACC_TYPE"), at);
}

void Tfrm_Accounting_Def::Delete_Or_Undo(Panel& p) {
    if (p.newMode) {
        // The buttons and type fields are reset here and not left to Browse_Row, which returns
        // early when the panel has no rows. In that case the type fields stay locked until "New"
        // is pressed.
        p.newMode = false;
        const int typeFields = isCash(p) ? 2 : 1;
        for (int i = 0; i < typeFields; ++i)
            p.edits[i]->setEnabled(false);
        p.buttons[0]->setEnabled(true);
        p.buttons[1]->setText(tr_("Update"));
        p.buttons[2]->setText(tr_("Delete"));
        Browse_Row(p);
        return;
    }
    if (p.query->IsEmpty())
        return;
    if (isCash(p))
        Delete_Cash_Account({int(p.query->FieldByName(QStringLiteral("CA_INCOME_TYPE")).AsInteger()),
                             int(p.query->FieldByName(QStringLiteral("CA_CURR_CODE")).AsInteger()),
                             Current_Branch,
                             int(p.query->FieldByName(QStringLiteral("CA_ACCOUNT")).AsInteger())});
    else
        Delete_Special_Account(int(p.query->FieldByName(QStringLiteral("SA_ACC_TYPE")).AsInteger()),
                               Current_Branch);
    reopen(p);
}

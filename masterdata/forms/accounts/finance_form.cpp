/*
 * Shows one account's statement in a dialog: the totals, a grid of transaction lines with two
 * computed balance columns, and buttons to print, filter, open a line's document and recalculate.
 * The account, start date and filter are members set before the form is activated. The first
 * activation with a nonzero account builds the statement, and a flag stops later ones from
 * building it again. That build fills m_statement and m_balances, which the grid's calculated
 * fields, the filter and the recalculation then share, so those actions depend on it having run.
 */
#include "masterdata/forms/accounts/finance_form.h"

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/forms/form_registry.h"
#include "core/runtime/guard.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/query/table_sql.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// "%N": thousands separators and two decimals.
QString money(double v) {
    // The locale is fixed to English so the separators don't follow the user's system: 1234567.891
    // always gives "1,234,567.89".
    return QLocale(QLocale::English).toString(v, 'f', 2);
}

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

TFm_Finance::TFm_Finance(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Fm_Finance"));
    setWindowTitle(QStringLiteral("Statement"));
    Qry_Tran = Make_Named<TQZRZQQuery>(this, "Qry_Tran");

    auto* header = new QGroupBox(this);
    // Disabling the group also disables the five boxes inside it, so they can't take focus. The
    // unconnected debit and credit boxes further down are only read-only, so their text can still
    // be selected and copied.
    header->setEnabled(false);
    Edt_Account_No = box(header, "Edt_Account_No");
    Edt_Account_Name = box(header, "Edt_Account_Name");
    EDT_Opening_Balance = box(header, "EDT_Opening_Balance");
    Edt_Total_Balance = box(header, "Edt_Total_Balance");
    Edt_Due_Balance = box(header, "Edt_Due_Balance");
    auto* h = new QFormLayout(header);
    // The number box takes the label column of this row, which puts number and name side by side.
    h->addRow(Edt_Account_No, Edt_Account_Name);
    h->addRow(Translate_Word(QStringLiteral("Opening Balance")), EDT_Opening_Balance);
    h->addRow(Translate_Word(QStringLiteral("Balance")), Edt_Total_Balance);
    h->addRow(Translate_Word(QStringLiteral("Due_Balance")), Edt_Due_Balance);

    pnl_grid = new QWidget(this);
    DBG_Tran = Make_Record_Grid(pnl_grid, Qry_Tran, Dts_Tran);
    DBG_Tran->setObjectName(QStringLiteral("DBG_Tran"));
    (new QVBoxLayout(pnl_grid))->addWidget(DBG_Tran);
    pnl_bottom = new QWidget(this);

    auto* open = new QGroupBox(Translate_Word(QStringLiteral("UnConnected Balance")), this);
    Edt_Open_Debit = box(open, "Edt_Open_Debit");
    Edt_Open_Credit = box(open, "Edt_Open_Credit");
    auto* o = new QFormLayout(open);
    o->addRow(Translate_Word(QStringLiteral("Debit :")), Edt_Open_Debit);
    o->addRow(Translate_Word(QStringLiteral("Credit :")), Edt_Open_Credit);
    lbx_trn_list = Make_Named<QListWidget>(this, "lbx_trn_list");

    xqprint1 = Make_Named_Captioned<Txqprint>(this, "xqprint1", QStringLiteral("Print"));
    Dummy_qbf = Make_Named_Button(this, "Dummy_qbf", "QBF");
    XQQBF1 = Make_Named<TXQQBF>(this, "XQQBF1");
    // The real query-by-form button stays hidden and Dummy_qbf stands in for it, because Qbf() has
    // work to do before and after the click is passed on.
    XQQBF1->hide();
    View = Make_Named_Button(this, "View", "View");
    Btn_Reclac = Make_Named_Button(this, "Btn_Reclac", "Recalc");
    btn_exit = Make_Named_Button(this, "btn_exit", "Exit");
    StatusBar1 = Make_Status_Bar1(this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(header);
    lay->addWidget(pnl_grid, 1);
    lay->addWidget(pnl_bottom);
    auto* sums = new QHBoxLayout;
    sums->addWidget(open);
    sums->addWidget(lbx_trn_list, 1);
    lay->addLayout(sums);
    auto* buttons = Button_Row({Dummy_qbf, View, Btn_Reclac, btn_exit});
    buttons->insertWidget(0, xqprint1);
    lay->addLayout(buttons);
    lay->addWidget(StatusBar1);

    connect(Dummy_qbf, &QPushButton::clicked, this,
            [this] { guarded("TFm_Finance.Dummy_qbfClick", [this] { Qbf(); }); });
    connect(View, &QPushButton::clicked, this,
            [this] { guarded("TFm_Finance.ViewClick", [this] { ViewLine(); }); });
    connect(Btn_Reclac, &QPushButton::clicked, this,
            [this] { guarded("TFm_Finance.Btn_ReclacClick", [this] { Recalc(); }); });
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Closing here matters because the calculated-field handler reads m_balances through this; members
// are destroyed once this body ends, so the query must not compute rows after that.
TFm_Finance::~TFm_Finance() {
    Qry_Tran->Close();
    Close_Tbl_Qry(*Qry_Tran);
}

void TFm_Finance::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("TFm_Finance.FormActivate", [this] { activated(); });
}

// ActivationChange arrives both when the window gains and when it loses activation; the
// isActiveWindow test keeps only the gain.
void TFm_Finance::changeEvent(QEvent* e) {
    StartedForm<QDialog>::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        guarded("TFm_Finance.FormActivate", [this] { activated(); });
}

void TFm_Finance::activated() {
    // Set before the early return, so every activation applies the current debug setting. Mode 0
    // already shows the list; a negative mode hides it.
    lbx_trn_list->setVisible(ini::general::debugMode() >= 0);
    // Account 0 means none has been set yet. Showing the window can reach this method through both
    // showEvent and changeEvent, and First_Time_Done keeps a finished statement from being built
    // twice.
    if (Account_No == 0 || First_Time_Done)
        return;
    Edt_Account_No->setText(QString::number(Account_No));
    Build_Statement();
}

void TFm_Finance::Build_Statement() {
    Tran_Tbl_No = Finance_Table_No();
    if (Tran_Tbl_No < 1) {
        Show_Msg(Translate_Word(QStringLiteral("Balance Table Not Defined")));
        return;
    }
    Qry_Tran->Close();
    // The result is kept in a member because Recalc needs its lines later, and m_balances must be
    // filled before the query opens, since each grid row asks it for figures.
    m_statement = Build_Finance_Statement(Account_No, DateTime(Start_Date), Internal_external, m_balances);
    Edt_Due_Balance->setText(money(m_statement.dueBalance));
    Edt_Total_Balance->setText(money(m_statement.totalBalance));
    EDT_Opening_Balance->setText(money(m_statement.openingBalance));
    Open_Balance = m_statement.openingBalance;
    lbx_trn_list->clear();
    lbx_trn_list->addItems(m_balances.keys());

    // The grid shows the lines that pass the filter; their balances were taken over all lines.
    Qry_Tran->setSqlText(Finance_Lines_Sql(m_statement.sql, Internal_external));
    // The union's date column has no catalogue type of its own: shown as a date, not a day number.
    Qry_Tran->setFieldType(QStringLiteral("TRN_DATE"), FieldType::DateTime);
    QVariantList none;
    Build_GrID_Sql_API(DBG_Tran, pnl_grid, pnl_bottom, true, false, QString(), QString(), none, Tran_Tbl_No,
                       true, Dts_Tran, Qry_Tran);
    // Taken after the grid is built, so a handler already on the query at that point is kept and
    // runs first, before the two balances are set.
    const auto old_on_calc_fields = Qry_Tran->OnCalcFields;
    // The balance fields are added while the query is closed, and it is reopened only once the
    // handler is in place, so the first rows loaded already have their balances.
    Qry_Tran->Close();
    Qry_Tran->addCalcField(QStringLiteral("TRN_BALANCE"), FieldType::Float);
    Qry_Tran->addCalcField(QStringLiteral("TRN_BALANCE_B"), FieldType::Float);
    Qry_Tran->setFieldFormat(QStringLiteral("TRN_BALANCE"), QStringLiteral("#,##0.00"));
    Qry_Tran->setFieldFormat(QStringLiteral("TRN_BALANCE_B"), QStringLiteral("#,##0.00"));
    Qry_Tran->OnCalcFields = [this, old_on_calc_fields](TQZRZQQuery& q) {
        if (old_on_calc_fields)
            old_on_calc_fields(q);
        // A line is identified by type, branch and number together, as a number alone may repeat
        // across types or branches.
        const TTrn_Rec r =
            m_balances.line(FinanceBalances::key(q.FieldByName(QStringLiteral("TRN_TYPE")).AsInteger(),
                                                 q.FieldByName(QStringLiteral("TRN_BRANCH")).AsInteger(),
                                                 q.FieldByName(QStringLiteral("TRN_NUMBER")).AsInteger()),
                            q.FieldByName(QStringLiteral("DEBIT_N")).AsFloat(),
                            q.FieldByName(QStringLiteral("CREDIT_N")).AsFloat());
        q.FieldByName(QStringLiteral("TRN_BALANCE")).setValue(r.Trn_Bal);
        q.FieldByName(QStringLiteral("TRN_BALANCE_B")).setValue(r.Trn_Bal_B);
    };
    Qry_Tran->Open();
    // Set only after the query has opened: if an earlier step throws, the next activation tries
    // again.
    First_Time_Done = true;
    Edt_Account_Name->setText(Account_Name);
    Edt_Open_Debit->setText(money(m_statement.openDebit));
    Edt_Open_Credit->setText(money(m_statement.openCredit));
    // Printing and query-by-form work on the grid's own query, under the same table number the
    // grid was built from.
    xqprint1->XQ_REP_QRY = Qry_Tran;
    xqprint1->XQ_REP_TYPE = QStringLiteral("T");
    xqprint1->XQ_REP_OBJ_NO = Tran_Tbl_No;
    XQQBF1->XQ_QBF_QRY = Qry_Tran;
    XQQBF1->XQ_QBF_TYPE = QStringLiteral("T");
    XQQBF1->XQ_QBF_OBJ_NO = Tran_Tbl_No;
    XQQBF1->XQ_QBF_BY_FILTER = true;
}

// Reads the row the query stands on, so callers must first check that it is open and not empty, as
// ViewLine does.
FinanceLine TFm_Finance::currentLine() {
    FinanceLine l;
    l.type = Qry_Tran->FieldByName(QStringLiteral("TRN_TYPE")).AsInteger();
    l.branch = Qry_Tran->FieldByName(QStringLiteral("TRN_BRANCH")).AsInteger();
    l.number = Qry_Tran->FieldByName(QStringLiteral("TRN_NUMBER")).AsInteger();
    l.date = DateTime(Qry_Tran->FieldByName(QStringLiteral("TRN_Date")).AsFloat());
    return l;
}

void TFm_Finance::ViewLine() {
    if (!Qry_Tran->Active() || Qry_Tran->IsEmpty())
        return;
    // The target supplies its own type, date, branch and number, which are used below instead of
    // the line's. A line with no document to show does nothing.
    const FinanceViewTarget v = Finance_View_Target(currentLine());
    if (v.kind == FinanceViewTarget::None)
        return;
    const bool invoice = v.kind == FinanceViewTarget::Invoice;
    const QString prefix = invoice ? QStringLiteral("invoice_") : QStringLiteral("receipt_");
    // Each range starts and ends on the same value, so the viewer gets one document: a receipt
    // numbered 15 in branch 2 sends receipt_frmNumber and receipt_toNumber as 15, and both branch
    // limits as 2.
    Open_Form(invoice ? QStringLiteral("TInvoiceFrmView") : QStringLiteral("TFrmReceiptsView"),
              {{QStringLiteral("Do_Range"), true},
               {prefix + QStringLiteral("TYPE"), v.type},
               {prefix + QStringLiteral("frmDate"), v.date.days()},
               {prefix + QStringLiteral("toDate"), v.date.days()},
               {prefix + QStringLiteral("frmBRANCH"), v.branch},
               {prefix + QStringLiteral("toBRANCH"), v.branch},
               {prefix + QStringLiteral("frmNumber"), v.number},
               {prefix + QStringLiteral("toNumber"), v.number}},
              true, this);
}

void TFm_Finance::Recalc() {
    // Finance_Recalc visits only the lines that pass the filter.
    const bool lines = Qry_Tran->Active() && !Qry_Tran->IsEmpty();
    // With the query closed or showing no rows, for example after a filter that matches nothing,
    // the account is still passed but with an empty list of lines.
    Finance_Recalc(Account_No, lines ? m_statement.lines : std::vector<FinanceLine>{});
}

void TFm_Finance::Qbf() {
    // Must come before the click: the filter makes rows compute again, and they draw on
    // m_balances.
    m_balances.restartBalance(Open_Balance);
    XQQBF1->XQ_QBF_Click();
    if (Qry_Tran->Active() && !Qry_Tran->IsEmpty()) {
        Qry_Tran->First();
        // After filtering, the opening box follows the first visible row's TRN_BALANCE_B instead
        // of the whole statement's opening figure.
        EDT_Opening_Balance->setText(money(Qry_Tran->FieldByName(QStringLiteral("TRN_BALANCE_B")).AsFloat()));
    } else {
        // No rows are left to read from, so the box returns to the statement's own opening
        // balance; 1500 shows as "1,500.00".
        EDT_Opening_Balance->setText(money(Open_Balance));
    }
}

/*
 * Shows a branch's cash closings between two dates in two tabs: closings with their balances, and
 * closing rows for one payment type and currency with the lines behind them. The results stay
 * hidden until Apply has a branch and has read the data through DateExit. In both tabs an upper
 * grid drives a lower one: the rebuild fills the upper grid from a member list, and the chosen row
 * number is an index into that list. Changing the branch or a date hides the results again, so
 * they are not left standing beside other criteria.
 */
#include "billing/forms/cash/cash_closing_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "core/plants/plant_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// TABLEID numbers handed to the two code pickers of the second tab.
constexpr int kPaymentTypesTable = 31;
constexpr int kCurrenciesTable = 1;

QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = Make_List_Grid(parent, name, titles);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return g;
}

// Replaces the grid's contents with its signals blocked, so the row handlers do not run while the
// grid is half filled. Callers must therefore refresh the dependent grid themselves. The table
// owns the items and deletes those they replace.
void fill(QTableWidget* g, const QList<QStringList>& rows) {
    QSignalBlocker quiet(g);
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

QString day(DateTime d) {
    return d.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// Fixed notation with two decimals: 12.5 becomes "12.50" and 3 becomes "3.00".
QString money(double v) {
    return QString::number(v, 'f', 2);
}

// A row of fields, each after its label (none for an empty caption); the branch's name takes the room.
QHBoxLayout* labelledRow(QWidget* parent, std::initializer_list<std::pair<const char*, QWidget*>> fields) {
    // The layout has no parent yet; it gets one when the constructor adds it to the form's layout.
    // An empty caption is recognised by its first character being the terminator, and only a
    // QLabel field is given stretch.
    auto* row = new QHBoxLayout;
    for (const auto& [caption, field] : fields) {
        if (*caption)
            row->addWidget(new QLabel(Translate_Word(QLatin1String(caption)), parent));
        row->addWidget(field, qobject_cast<QLabel*>(field) ? 1 : 0);
    }
    return row;
}

} // namespace

TFrm_Cash_Closing_View::TFrm_Cash_Closing_View(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Cash_Closing_View"));
    setWindowTitle(Translate_Word(QStringLiteral("Cash Closing View")));
    setAttribute(Qt::WA_DeleteOnClose);
    // The second text starts with "and", so the select needs a where clause for it to follow; "1 =
    // 1" provides one that filters nothing.
    Select_BRANCH = Lookup_Box(this, "Select_BRANCH", Named_Caption(this, "Lbl_BRANCH"),
                               QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where 1 = 1")
                                   .arg(Plant_Row_Shape().table()),
                               QStringLiteral(" and B_P_NUM="));
    Dtp_from = Named_Day_Time_Box(this, "Dtp_from");
    Dtp_To = Named_Day_Time_Box(this, "Dtp_To");
    // Starts hidden and is offered by BranchExit once the branch is known, or by a change of date.
    Btn_Apply = Make_Named_Button(this, "Btn_Apply", "Apply");
    Btn_Apply->hide();
    QHBoxLayout* top = labelledRow(this, {{"Branch", Select_BRANCH},
                                          {"", Select_BRANCH->DLabel},
                                          {"From", Dtp_from},
                                          {"To", Dtp_To},
                                          {"", Btn_Apply}});

    Pc_Results = new QTabWidget(this);
    Pc_Results->setObjectName(QStringLiteral("Pc_Results"));
    // Made without a parent: addTab below hands both pages to the tab widget, which then owns
    // them.
    auto* daily = new QWidget;
    Dbg_Closings = grid(daily, "Dbg_Closings", {"Date", "Last_Date"});
    // Deposit stands before Payed here, but after it in Dbg_Closing_Rows. The two fill methods
    // follow these orders, so a title cannot be moved without its value.
    Dbg_Balances = grid(daily, "Dbg_Balances",
                        {"Payment_Type", "Currency_Name", "Start", "Recieved", "Deposit", "Payed", "Close"});
    auto* ld = new QVBoxLayout(daily);
    ld->addWidget(Dbg_Closings, 1);
    ld->addWidget(Dbg_Balances, 1);
    auto* byType = new QWidget;
    Select_Payment_TYPE = Value_Lookup_Box(byType, "Select_Payment_TYPE",
                                           Named_Caption(byType, "Lbl_Payment_TYPE"), kPaymentTypesTable);
    Select_Currency =
        Value_Lookup_Box(byType, "Select_Currency", Named_Caption(byType, "Lbl_Currency"), kCurrenciesTable);
    // Code 0 is set as text without a lookup; the descriptions are fetched when the second tab is
    // first opened.
    Select_Payment_TYPE->setText(QStringLiteral("0"));
    Select_Currency->setText(QStringLiteral("0"));
    Dbg_Closing_Rows = grid(byType, "Dbg_Closing_Rows",
                            {"Date", "Last_Date", "Start", "Recieved", "Payed", "Deposit", "Close"});
    Dbg_Lines = grid(byType, "Dbg_Lines", {"Date", "Operation", "Ammount"});
    Edt_In = Named_Box(byType, "Edt_In");
    Edt_Out = Named_Box(byType, "Edt_Out");
    Edt_In->setReadOnly(true);
    Edt_Out->setReadOnly(true);
    auto* codes = new QFormLayout;
    codes->addRow(Translate_Word(QStringLiteral("Payment TYPE")), Select_Payment_TYPE);
    codes->addRow(Translate_Word(QStringLiteral("Currency")), Select_Currency);
    auto* sums = new QFormLayout;
    sums->addRow(Translate_Word(QStringLiteral("In")), Edt_In);
    sums->addRow(Translate_Word(QStringLiteral("Out")), Edt_Out);
    auto* lt = new QVBoxLayout(byType);
    lt->addLayout(codes);
    lt->addWidget(Dbg_Closing_Rows, 1);
    lt->addWidget(Dbg_Lines, 1);
    lt->addLayout(sums);
    Pc_Results->addTab(daily, Translate_Word(QStringLiteral("Daily Closing")));
    Pc_Results->addTab(byType, Translate_Word(QStringLiteral("Payment TYPE\\Currency Closing")));
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(Pc_Results, 1);
    l->addLayout(Button_Row({Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));
    resize(760, 520); // sized for the results, hidden until Apply, not for the bare top row

    // Connected last, so that the starting values set above do not set off the handlers.
    wireControls();
}

void TFrm_Cash_Closing_View::wireControls() {
    Select_BRANCH->OnExit = [this](QObject*) {
        guarded("TFrm_Cash_Closing_View.BranchExit", [this] { BranchExit(); });
    };
    // Reacts to each keystroke, not just to leaving the box, since results on screen belong to the
    // previous branch as soon as the number changes.
    connect(Select_BRANCH, &QLineEdit::textChanged, this, [this] { hideResults(); });
    for (QDateTimeEdit* d : {Dtp_from, Dtp_To}) {
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] {
            hideResults();
            Btn_Apply->show();
        });
        connect(d, &QDateTimeEdit::editingFinished, this,
                [this] { guarded("TFrm_Cash_Closing_View.DateExit", [this] { DateExit(); }); });
    }
    connect(Btn_Apply, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Cash_Closing_View.Apply", [this] { Apply(); }); });
    // The signal also carries a column and the previous cell; Qt lets the handler take just the
    // leading row. The row is -1 when there is no current cell, which Closing_Chosen treats as
    // nothing chosen.
    connect(Dbg_Closings, &QTableWidget::currentCellChanged, this, [this](int row) {
        guarded("TFrm_Cash_Closing_View.Closing", [this, row] { Closing_Chosen(row); });
    });
    connect(Dbg_Closing_Rows, &QTableWidget::currentCellChanged, this, [this](int row) {
        guarded("TFrm_Cash_Closing_View.ClosingRow", [this, row] { Closing_Row_Chosen(row); });
    });
    // The box is captured by value because the loop variable is gone by the time the handler runs.
    // Either code changes the selection, so the closing rows are read again after the lookup.
    for (TSlctAdo* box : {Select_Payment_TYPE, Select_Currency})
        box->OnExit = [this, box](QObject*) {
            guarded("TFrm_Cash_Closing_View.CodeExit", [this, box] {
                box->Do_Tran(box);
                Rebuild_Closing_Rows();
            });
        };
    // Index 1 is the payment type and currency page, as it is added second. Changing the order of
    // the addTab calls would break this test.
    connect(Pc_Results, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            guarded("TFrm_Cash_Closing_View.TabShow", [this] {
                Select_Payment_TYPE->Do_Tran(Select_Payment_TYPE);
                Select_Currency->Do_Tran(Select_Currency);
            });
    });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// The starting dates are set on the first show and kept on later ones. On 15 March they run from
// 14 March 00:00 to 15 March 00:00. The date signals are blocked, as they would otherwise offer
// Apply before a branch is entered. The results are hidden before the base class shows the form.
void TFrm_Cash_Closing_View::setVisible(bool visible) {
    if (visible && !m_shown) {
        m_shown = true;
        const QDate today = Now().toDate();
        QSignalBlocker a(Dtp_from), b(Dtp_To);
        Dtp_from->setDateTime(QDateTime(today.addDays(-1), QTime(0, 0)));
        Dtp_To->setDateTime(QDateTime(today, QTime(0, 0)));
        Pc_Results->hide();
    }
    StartedForm<QWidget>::setVisible(visible);
}

// toInt gives 0 for empty or non-numeric text, so 0 stands for "no branch entered" in the checks
// below.
int TFrm_Cash_Closing_View::branch() const {
    return Select_BRANCH->text().trimmed().toInt();
}

void TFrm_Cash_Closing_View::hideResults() {
    Pc_Results->hide();
}

// Offers Apply only for a branch that the lookup finds. In the other two cases the button is
// hidden and focus goes back to the branch box; the message here covers a missing number.
void TFrm_Cash_Closing_View::BranchExit() {
    hideResults();
    if (branch() == 0) {
        Btn_Apply->hide();
        appContext().sink().message(Translate_Word(QStringLiteral("Please enter a branch number")));
        Select_BRANCH->setFocus();
        return;
    }
    if (!Select_BRANCH->Do_Tran(Select_BRANCH)) {
        Btn_Apply->hide();
        Select_BRANCH->setFocus();
        return;
    }
    Btn_Apply->show();
}

void TFrm_Cash_Closing_View::DateExit() {
    Btn_Apply->hide();
    rebuildClosings();
    Rebuild_Closing_Rows();
}

void TFrm_Cash_Closing_View::Apply() {
    // Checked again because a change of date shows Apply without looking at the branch.
    if (branch() == 0) {
        appContext().sink().message(Translate_Word(QStringLiteral("Please enter a branch number")));
        return;
    }
    // A date being edited is taken first.
    DateExit();
    Pc_Results->show();
}

void TFrm_Cash_Closing_View::rebuildClosings() {
    const DateTime from = DateTime::fromQDateTime(Dtp_from->dateTime());
    const DateTime to = DateTime::fromQDateTime(Dtp_To->dateTime());
    // Balances are read for the whole branch without the date range; Closing_Chosen then picks out
    // those of one closing by its date, so moving between closings uses the list already read.
    m_balances = Read_Cash_Balances(branch());
    m_closings = Read_Cash_Closings(branch(), from, to);
    QList<QStringList> rows;
    for (const CashClosing& c : m_closings)
        rows << QStringList{day(c.date), day(c.lastDate)};
    fill(Dbg_Closings, rows);
    // Selecting the first cell raises no signal if it was already current, so Closing_Chosen is
    // called explicitly. With no closings it gets -1, which empties the balances left from an
    // earlier read.
    if (!m_closings.isEmpty())
        Dbg_Closings->setCurrentCell(0, 0);
    Closing_Chosen(m_closings.isEmpty() ? -1 : 0);
}

void TFrm_Cash_Closing_View::Closing_Chosen(int row) {
    QList<QStringList> rows;
    // A row outside the list skips the loop and fill then clears the balances grid.
    if (row >= 0 && row < m_closings.size())
        for (const CashBalanceRow& b : Balances_Of_Closing(m_balances, m_closings.at(row).date))
            rows << QStringList{b.paymentTypeName, b.currencyName, money(b.start), money(b.received),
                                money(b.deposit),  money(b.paid),  money(b.close)};
    fill(Dbg_Balances, rows);
}

void TFrm_Cash_Closing_View::Rebuild_Closing_Rows() {
    // Currency is passed before payment type, the reverse of their order on the form. A code box
    // without a number counts as 0.
    m_rows = Read_Cash_Closing_Rows(
        branch(), DateTime::fromQDateTime(Dtp_from->dateTime()), DateTime::fromQDateTime(Dtp_To->dateTime()),
        Select_Currency->text().trimmed().toInt(), Select_Payment_TYPE->text().trimmed().toInt());
    QList<QStringList> rows;
    for (const CashClosingRow& r : m_rows)
        rows << QStringList{day(r.date),   day(r.lastDate),  money(r.start), money(r.received),
                            money(r.paid), money(r.deposit), money(r.close)};
    fill(Dbg_Closing_Rows, rows);
    if (!m_rows.isEmpty())
        Dbg_Closing_Rows->setCurrentCell(0, 0);
    // Called directly for the same reason as in rebuildClosings; -1 clears the lines and
    // recomputes the sums from an empty list.
    Closing_Row_Chosen(m_rows.isEmpty() ? -1 : 0);
}

void TFrm_Cash_Closing_View::Closing_Row_Chosen(int row) {
    // Unlike the balances, the lines are read anew for each chosen row. The list stays empty for a
    // row out of range, and both the grid and the sums are then built from that empty list.
    QList<CashLine> lines;
    if (row >= 0 && row < m_rows.size())
        lines = Read_Closing_Row_Lines(m_rows.at(row));
    QList<QStringList> rows;
    for (const CashLine& l : lines)
        rows << QStringList{day(l.date), Translate_Word(l.operation()), money(l.amount)};
    fill(Dbg_Lines, rows);
    const CashInOut sums = Cash_In_Out(lines);
    Edt_In->setText(QString::number(sums.in));
    Edt_Out->setText(QString::number(sums.out));
}

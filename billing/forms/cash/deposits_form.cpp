/*
 * Gathers waiting receipt lines into one bank deposit and saves it. In_Show reads the waiting
 * lines into Totals, and a click on an unselected amount opens the picking dialog, whose marks
 * tell Totals_Clicked which lines go into Picked. Row r of the totals grid stands for entry r of
 * Totals, and row r of the deposits grid for entry r of Picked, so each grid and its list must
 * change together. btn_okClick builds the deposit from Picked, not from the panel under the
 * deposits grid, then resets the screen and prints the copies.
 */
#include "billing/forms/cash/deposits_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/rows/receipt_rows.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCurrenciesTable = 1;
constexpr int kBanksTable = 3102;

// Amounts as the grids show them: thousands separators and two decimals.
QString money(double v) {
    // The C locale leaves thousands separators out by default, and setting the default options
    // brings them back: 1234.5 becomes "1,234.50". Code that reads such a cell back as a number
    // has to strip the commas first.
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(v, 'f', 2);
}

QString day(DateTime d) {
    return d.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

void setCell(QTableWidget* g, int row, int column, const QString& text) {
    // The grid takes ownership of the new item and deletes the one it replaces, so a cell may be
    // set again and again. The row must already exist.
    g->setItem(row, column, new QTableWidgetItem(text));
}

QString cell(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* i = g->item(row, column);
    // A cell that was never set has no item and reads as empty text. The selected columns of the
    // totals grid are in that state until the first pick.
    return i ? i->text() : QString();
}

// The validator must match the whole text, and the star in the patterns used here lets a box stay
// empty. It restrains typing only; text put in by setText is not checked. The box owns the
// validator.
void digitsOnly(QLineEdit* e, const char* pattern) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(pattern)), e));
}

// The shares of the picking grid's width its twelve columns take, and of the deposit grid's width
// past its first column (30 pixels) its shown columns take.
constexpr double kSelectShares[] = {0.05, 0.05, 0.08, 0.05, 0.08, 0.13, 0.12, 0.05, 0.13, 0.10, 0.10, 0.03};
// The zeros stand for the fixed first column and for columns 8 to 10, which In_Show hides. A
// column added or moved in Sgrd_Deposits needs the same change here.
constexpr double kDepositShares[] = {0, 0.08, 0.13, 0.18, 0.13, 0.13, 0.09, 0.11, 0, 0, 0, 0.09, 0.09};
constexpr int kDepositFirstColumn = 30;
// Counted from zero, so this is the twelfth and last column of the picking grid, "Select". Load,
// Marks and the marking methods must agree on it.
constexpr int kMarkColumn = 11;

} // namespace

// --- the picking dialog

TFRM_SELECT_RECEIPT_LINE::TFRM_SELECT_RECEIPT_LINE(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_SELECT_RECEIPT_LINE"));
    setWindowTitle(Translate_Word(QStringLiteral("Select Receipt Line")));
    Sgrd_Select_Receipt = Make_List_Grid(this, "Sgrd_Select_Receipt",
                                         {"#", "BRANCH", "Receipt No", "LINE_NO", "Bank No", "Account no",
                                          "Cheque No", "Currency", "Amount", "Date", "Due Date", "Select"});
    Btn_Select = Make_Named_Button(this, "Btn_Select", "Select");
    Btn_Clear = Make_Named_Button(this, "Btn_Clear", "Clear");
    Btn_Select_All = Make_Named_Button(this, "Btn_Select_All", "Select  All");
    Btn_Close = Make_Named_Button(this, "Btn_Close", "&Close");
    auto* l = new QVBoxLayout(this);
    l->addWidget(Sgrd_Select_Receipt, 1);
    l->addLayout(Button_Row({Btn_Select, Btn_Clear, Btn_Select_All, Btn_Close}));
    l->addWidget(Make_Status_Bar1(this));
    Keep_Column_Shares(Sgrd_Select_Receipt, {std::begin(kSelectShares), std::end(kSelectShares)});
    connect(Btn_Select, &QPushButton::clicked, this, [this] { Toggle_Current(); });
    // A click anywhere in a row flips its mark at once, and the Select button flips the mark of
    // the current row. Clicking a row and then pressing Select therefore leaves the mark as it
    // was.
    connect(Sgrd_Select_Receipt, &QTableWidget::cellClicked, this, [this] { Toggle_Current(); });
    connect(Btn_Clear, &QPushButton::clicked, this, [this] { Clear_Marks(); });
    connect(Btn_Select_All, &QPushButton::clicked, this, [this] { Select_All(); });
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 400);
}

// Fills row r from line r, in the order of the column titles, and ends each row with an empty
// mark. The order must stay that of the list, since the caller matches the marks to the lines by
// position.
void TFRM_SELECT_RECEIPT_LINE::Load(const QList<WaitingLine>& lines) {
    Sgrd_Select_Receipt->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const WaitingLine& w = lines.at(r);
        const QStringList texts{QString::number(r + 1),
                                QString::number(w.branch),
                                QString::number(w.number),
                                QString::number(w.lineNo),
                                QString::number(w.secPaymentType),
                                w.mainNumber,
                                w.secNumber,
                                QString::number(w.currency),
                                money(w.amount),
                                day(w.date),
                                day(w.dueDate),
                                QString()};
        for (int c = 0; c < texts.size(); ++c)
            setCell(Sgrd_Select_Receipt, r, c, texts.at(c));
    }
}

// The answer has one entry per grid row, in row order: marks on the first and third of three rows
// give true, false, true. Any text other than exactly "X" counts as unmarked.
QList<bool> TFRM_SELECT_RECEIPT_LINE::Marks() const {
    QList<bool> marks;
    for (int r = 0; r < Sgrd_Select_Receipt->rowCount(); ++r)
        marks << (cell(Sgrd_Select_Receipt, r, kMarkColumn) == QLatin1String("X"));
    return marks;
}

void TFRM_SELECT_RECEIPT_LINE::Toggle_Current() {
    const int r = Sgrd_Select_Receipt->currentRow();
    // An empty grid or one without a current cell gives -1, and then there is nothing to flip.
    if (r < 0)
        return;
    const bool marked = cell(Sgrd_Select_Receipt, r, kMarkColumn) == QLatin1String("X");
    setCell(Sgrd_Select_Receipt, r, kMarkColumn, marked ? QString() : QStringLiteral("X"));
}

void TFRM_SELECT_RECEIPT_LINE::Clear_Marks() {
    for (int r = 0; r < Sgrd_Select_Receipt->rowCount(); ++r)
        setCell(Sgrd_Select_Receipt, r, kMarkColumn, QString());
}

void TFRM_SELECT_RECEIPT_LINE::Select_All() {
    for (int r = 0; r < Sgrd_Select_Receipt->rowCount(); ++r)
        setCell(Sgrd_Select_Receipt, r, kMarkColumn, QStringLiteral("X"));
}

// --- the deposit screen

TFRM_DEPOSITS::TFRM_DEPOSITS(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("FRM_DEPOSITS"));
    setWindowTitle(Translate_Word(QStringLiteral("DEPOSITS")));
    // The screen deletes itself when closed, so it has to be created with new and nobody may use
    // the pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Read once and kept, so the branch shown, the waiting lines, the saved deposit and the
    // printed copies all use the same one.
    m_branch = ini::general::branch();

    Edt_BRANCH = Named_Box(this, "Edt_BRANCH", QString::number(m_branch));
    Edt_BRANCH->setReadOnly(true);
    Edt_Employee_No = Named_Box(this, "Edt_Employee_No");
    Edt_Employee_No->setReadOnly(true);
    Dtp_Date = Named_Day_Time_Box(this, "Dtp_Date");
    Edt_Deposit_Bank = Value_Lookup_Box(this, "Edt_Deposit_Bank", Named_Caption(this, "Lbl_Deposit_Bank"),
                                        kBankAccountsTable);
    digitsOnly(Edt_Deposit_Bank, "[0-9.]*");
    auto* header = new QFormLayout;
    header->addRow(Translate_Word(QStringLiteral("Branch")), Edt_BRANCH);
    header->addRow(Translate_Word(QStringLiteral("Employee")), Edt_Employee_No);
    header->addRow(Translate_Word(QStringLiteral("Date")), Dtp_Date);
    auto* bank = new QHBoxLayout;
    bank->addWidget(Edt_Deposit_Bank);
    bank->addWidget(Edt_Deposit_Bank->DLabel, 1);
    header->addRow(Translate_Word(QStringLiteral("Bank Account")), bank);

    Pc_Deposit = new QTabWidget(this);
    Pc_Deposit->setObjectName(QStringLiteral("Pc_Deposit"));
    auto* totalsPage = new QWidget;
    // Columns 2 and 3 hold the selected amounts and 4 and 5 the unselected ones, so the matching
    // selected cell lies two columns to the left. Column 6 holds the payment type's number and is
    // hidden by In_Show.
    Sgrd_Totals = Make_List_Grid(totalsPage, "Sgrd_Totals",
                                 {"#", "Pay TYPE", "Cashable", "Delayed", "Cashable", "Delayed", ""});
    // Single cells are selected rather than rows because the column of a click decides between
    // cashable and delayed lines.
    Sgrd_Totals->setSelectionBehavior(QAbstractItemView::SelectItems);
    auto* captions = new QHBoxLayout;
    captions->addStretch(1);
    captions->addWidget(new QLabel(Translate_Word(QStringLiteral("Selected"))), 1);
    captions->addWidget(new QLabel(Translate_Word(QStringLiteral("Unselected"))), 1);
    auto* lt = new QVBoxLayout(totalsPage);
    lt->addLayout(captions);
    lt->addWidget(Sgrd_Totals, 1);
    Pc_Deposit->addTab(totalsPage, Translate_Word(QStringLiteral("Totals")));

    // Needs Pc_Deposit, to which it adds its page. The signals are wired after it because
    // wireControls connects controls that are created there.
    buildDepositTab();

    btn_ok = Make_Named_Button(this, "btn_ok", "OK");
    btn_cancel = Make_Named_Button(this, "btn_cancel", "Cancel");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* l = new QVBoxLayout(this);
    l->addLayout(header);
    l->addWidget(Pc_Deposit, 1);
    l->addLayout(Button_Row({btn_ok, btn_cancel, Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    wireControls();
    resize(1000, 600);
}

void TFRM_DEPOSITS::buildDepositTab() {
    auto* depositPage = new QWidget;
    Sgrd_Deposits =
        Make_List_Grid(depositPage, "Sgrd_Deposits",
                       {" #", "Branch", "Payment Type", "Secondary Payment Type", "Main Number",
                        "Secondary Number", "Currency", "Total Amount", "", "", "", "Date", "Due Date"});
    Edt_Pay_TYPE = Value_Lookup_Box(depositPage, "Edt_Pay_TYPE", Named_Caption(depositPage, "Lbl_Pay_TYPE"),
                                    Payment_Types_Table());
    digitsOnly(Edt_Pay_TYPE, "[0-9]*");
    Lbl_Sec_Pay_TYPE = Named_Caption(depositPage, "Lbl_Sec_Pay_TYPE");
    Edt_Sec_Pay_TYPE = Value_Lookup_Box(depositPage, "Edt_Sec_Pay_TYPE",
                                        Named_Caption(depositPage, "Lbl_Sec_Desc"), kBanksTable);
    digitsOnly(Edt_Sec_Pay_TYPE, "[0-9]*");
    Lbl_Main_Number = Named_Caption(depositPage, "Lbl_Main_Number");
    Edt_Main_Number = Named_Box(depositPage, "Edt_Main_Number");
    digitsOnly(Edt_Main_Number, "[0-9]*");
    Lbl_Sec_Number = Named_Caption(depositPage, "Lbl_Sec_Number");
    Edt_Sec_Number = Named_Box(depositPage, "Edt_Sec_Number");
    digitsOnly(Edt_Sec_Number, "[0-9]*");
    Edt_Total = Named_Box(depositPage, "Edt_Total");
    digitsOnly(Edt_Total, "[0-9.]*");
    Edt_Currency = Value_Lookup_Box(depositPage, "Edt_Currency", Named_Caption(depositPage, "Lbl_Currency"),
                                    kCurrenciesTable);
    digitsOnly(Edt_Currency, "[0-9]*");
    Dtp_Due_Date = Named_Day_Time_Box(depositPage, "Dtp_Due_Date");
    Edt_Total_Sum = Named_Box(depositPage, "Edt_Total_Sum");
    Edt_Total_Sum->setReadOnly(true);
    auto* panel = new QFormLayout;
    auto* payType = new QHBoxLayout;
    payType->addWidget(Edt_Pay_TYPE);
    payType->addWidget(Edt_Pay_TYPE->DLabel, 1);
    panel->addRow(Translate_Word(QStringLiteral("Payment Type")), payType);
    auto* sec = new QHBoxLayout;
    sec->addWidget(Edt_Sec_Pay_TYPE);
    sec->addWidget(Edt_Sec_Pay_TYPE->DLabel, 1);
    panel->addRow(Lbl_Sec_Pay_TYPE, sec);
    panel->addRow(Lbl_Main_Number, Edt_Main_Number);
    panel->addRow(Lbl_Sec_Number, Edt_Sec_Number);
    panel->addRow(Translate_Word(QStringLiteral("Amount")), Edt_Total);
    auto* curr = new QHBoxLayout;
    curr->addWidget(Edt_Currency);
    curr->addWidget(Edt_Currency->DLabel, 1);
    panel->addRow(Translate_Word(QStringLiteral("Currency")), curr);
    panel->addRow(Translate_Word(QStringLiteral("Due Date")), Dtp_Due_Date);
    panel->addRow(Translate_Word(QStringLiteral("Total")), Edt_Total_Sum);
    Sgrd_Deposits->setColumnWidth(0, kDepositFirstColumn);
    Keep_Column_Shares(Sgrd_Deposits, {std::begin(kDepositShares), std::end(kDepositShares)});
    auto* ld = new QVBoxLayout(depositPage);
    ld->addWidget(Sgrd_Deposits, 1);
    ld->addLayout(panel);
    Pc_Deposit->addTab(depositPage, Translate_Word(QStringLiteral("Deposit")));
}

void TFRM_DEPOSITS::wireControls() {
    connect(Sgrd_Totals, &QTableWidget::cellClicked, this, [this](int row, int column) {
        guarded("TFRM_DEPOSITS.Totals", [&] { Totals_Clicked(row, column); });
    });
    connect(Sgrd_Deposits, &QTableWidget::cellClicked, this,
            [this](int row) { guarded("TFRM_DEPOSITS.Deposit", [&] { Deposit_Clicked(row); }); });
    Edt_Pay_TYPE->OnExit = [this](QObject*) {
        guarded("TFRM_DEPOSITS.PayType", [this] { Pay_Type_Exit(); });
    };
    connect(Edt_Total, &QLineEdit::editingFinished, this,
            [this] { guarded("TFRM_DEPOSITS.Amount", [this] { Amount_Exit(); }); });
    // An empty box is left alone on exit; otherwise its code is looked up again. Edt_Pay_TYPE is
    // not in this list because leaving it also checks the type and changes the captions.
    for (TSlctAdo* box : {Edt_Deposit_Bank, Edt_Sec_Pay_TYPE, Edt_Currency})
        box->OnExit = [box](QObject*) {
            guarded("TFRM_DEPOSITS.CodeExit", [box] {
                if (!box->text().trimmed().isEmpty())
                    box->Do_Tran(box);
            });
        };
    // A date that has been edited is set back to midnight. The blocker keeps this correction from
    // sending change signals of its own.
    connect(Dtp_Date, &QDateTimeEdit::editingFinished, this, [this] {
        QSignalBlocker quiet(Dtp_Date);
        Dtp_Date->setTime(QTime(0, 0));
    });
    connect(btn_ok, &QPushButton::clicked, this,
            [this] { guarded("TFRM_DEPOSITS.OK", [this] { btn_okClick(); }); });
    connect(btn_cancel, &QPushButton::clicked, this,
            [this] { guarded("TFRM_DEPOSITS.Cancel", [this] { btn_cancelClick(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

void TFRM_DEPOSITS::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    guarded("TFRM_DEPOSITS.Show", [this] { In_Show(); });
}

// Runs on show, after a save, after a refused save and on Cancel, so it must clear whatever an
// earlier deposit left behind. The picked lines, the running total and the grid rows go together;
// if one stayed, row numbers or the shown sum would no longer fit Picked.
void TFRM_DEPOSITS::In_Show() {
    Edt_Employee_No->setText(QString::number(Current_User_Id()));
    Edt_Deposit_Bank->clear();
    Dtp_Date->setDateTime(Now().toQDateTime());
    for (QWidget* w : {static_cast<QWidget*>(Edt_Sec_Pay_TYPE), static_cast<QWidget*>(Lbl_Sec_Pay_TYPE),
                       static_cast<QWidget*>(Edt_Main_Number), static_cast<QWidget*>(Edt_Sec_Number)})
        w->setEnabled(false);
    Sgrd_Totals->setRowCount(0);
    Sgrd_Deposits->setRowCount(0);
    Picked.clear();
    // These columns carry the payment type, the receipt number and the line number of each picked
    // line. They are filled but not shown.
    for (int c : {8, 9, 10})
        Sgrd_Deposits->setColumnHidden(c, true);
    Sgrd_Totals->setColumnHidden(6, true);
    // The casts give the list one element type, since lookup boxes and plain line edits are mixed
    // in it.
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edt_Pay_TYPE), static_cast<QLineEdit*>(Edt_Sec_Pay_TYPE),
                         Edt_Main_Number, Edt_Sec_Number, static_cast<QLineEdit*>(Edt_Currency)})
        e->clear();
    m_total = 0;
    Edt_Total_Sum->setText(QStringLiteral("0"));
    Edt_Total->setText(QStringLiteral("0"));
    // Must come before the rows are filled, because fillTotalsRow reads its entry from Totals.
    // Reading again also brings back lines that were picked but not saved.
    Totals = Load_Totals(m_branch, Now());
    Sgrd_Totals->setRowCount(int(Totals.size()));
    for (int r = 0; r < Totals.size(); ++r)
        fillTotalsRow(r);
    Pc_Deposit->setCurrentIndex(0);
}

// Writes the unselected amounts only. Columns 2 and 3 stay without items, which Totals_Clicked
// later reads as a selected amount of zero.
void TFRM_DEPOSITS::fillTotalsRow(int r) {
    const WaitingType& t = Totals.at(r);
    setCell(Sgrd_Totals, r, 0, QString::number(r + 1));
    setCell(Sgrd_Totals, r, 1, t.type.description);
    // The cell stays blank only when there are no lines and the amount is zero. Lines that add up
    // to zero show "0.00", so the cell can still be clicked and its lines picked.
    setCell(Sgrd_Totals, r, 4, t.cashableLines.isEmpty() && t.cashable == 0 ? QString() : money(t.cashable));
    setCell(Sgrd_Totals, r, 5, t.delayedLines.isEmpty() && t.delayed == 0 ? QString() : money(t.delayed));
    setCell(Sgrd_Totals, r, 6, QString::number(t.type.line));
}

void TFRM_DEPOSITS::Totals_Clicked(int row, int column) {
    if (row < 0 || row >= Totals.size() || (column != 4 && column != 5))
        return;
    const QString text = cell(Sgrd_Totals, row, column);
    // Blank means there was nothing from the start, and "0" is what this method writes once the
    // last line of a cell has been picked. Neither opens the dialog.
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    // These are references into Totals, not copies, so what Pick_Lines changes in the list and the
    // sum is still there at the next click on the same cell.
    WaitingType& t = Totals[row];
    QList<WaitingLine>& lines = column == 4 ? t.cashableLines : t.delayedLines;
    double& sum = column == 4 ? t.cashable : t.delayed;
    if (lines.isEmpty())
        return;
    TFRM_SELECT_RECEIPT_LINE dialog(this);
    dialog.Load(lines);
    dialog.setWindowTitle(
        Translate_Word(QStringLiteral("Select for Deposit From ")) + t.type.description + " - " +
        Translate_Word(column == 4 ? QStringLiteral("Cashable") : QStringLiteral("Delayed")));
    // The dialog's result is not looked at: the marks are read however it was closed, and no marks
    // means nothing is picked.
    Show_Modal(&dialog);
    double selected = Round_By(QStringLiteral("R"),
                               cell(Sgrd_Totals, row, column - 2).remove(QLatin1Char(',')).toDouble(), 0.01);
    // New lines are expected at the end of Picked. Remembering the old size lets just those get a
    // grid row: with 3 lines before and 5 after, entries 3 and 4 are appended.
    const int before = int(Picked.size());
    const double picked = Pick_Lines(lines, sum, selected, dialog.Marks(), t.type, Picked);
    for (int i = before; i < Picked.size(); ++i)
        appendDepositRow(Picked.at(i));
    if (picked == 0)
        return;
    setCell(Sgrd_Totals, row, column - 2, money(selected));
    // A cell without lines left gets the plain "0" that the check at the top of this method
    // recognises, not the "0.00" that money would give.
    setCell(Sgrd_Totals, row, column, lines.isEmpty() ? QStringLiteral("0") : money(sum));
    // Rounding after each addition keeps small binary errors of double from building up over many
    // picks.
    m_total = Round_By(QStringLiteral("R"), m_total + picked, 0.01);
    Edt_Total_Sum->setText(QString::number(m_total, 'f', 2));
    // Making the new last row current does not send cellClicked, so the panel below keeps its
    // contents until the user clicks a row.
    Sgrd_Deposits->setCurrentCell(Sgrd_Deposits->rowCount() - 1, 0);
    Edt_Deposit_Bank->setFocus();
}

// The new row's index must equal the line's index in Picked, because Deposit_Clicked uses the
// clicked row to find the line. Append each picked line once and in order.
void TFRM_DEPOSITS::appendDepositRow(const DepositLine& d) {
    const int r = Sgrd_Deposits->rowCount();
    Sgrd_Deposits->setRowCount(r + 1);
    const QStringList texts{QString::number(r + 1),
                            QString::number(d.line.branch),
                            d.typeDescription,
                            QString::number(d.line.secPaymentType),
                            d.line.mainNumber,
                            d.line.secNumber,
                            QString::number(d.line.currency),
                            money(d.line.amount),
                            QString::number(d.paymentType),
                            QString::number(d.line.number),
                            QString::number(d.line.lineNo),
                            day(d.line.date),
                            day(d.line.dueDate)};
    for (int c = 0; c < texts.size(); ++c)
        setCell(Sgrd_Deposits, r, c, texts.at(c));
}

// Takes the captions of the three detail fields from the payment type and enables just the fields
// the type asks for. It leaves the texts in the boxes alone; callers fill or clear them.
void TFRM_DEPOSITS::applyTypeLabels(int paymentType) {
    const PaymentType t = Read_Payment_Type(Payment_Types_Table(), paymentType);
    Lbl_Main_Number->setText(Translate_Word(t.mainDesc));
    Lbl_Sec_Number->setText(Translate_Word(t.secDesc));
    Lbl_Sec_Pay_TYPE->setText(Translate_Word(t.subDesc));
    Edt_Main_Number->setEnabled(t.inputMain);
    Edt_Sec_Number->setEnabled(t.inputSec);
    Edt_Sec_Pay_TYPE->setEnabled(t.inputSub);
    Lbl_Sec_Pay_TYPE->setEnabled(t.inputSub);
}

void TFRM_DEPOSITS::Deposit_Clicked(int row) {
    // A click that does not belong to a picked line changes nothing in the panel and only moves
    // the focus to the payment type.
    if (row < 0 || row >= Picked.size()) {
        Edt_Pay_TYPE->setFocus();
        return;
    }
    const DepositLine& d = Picked.at(row);
    Edt_Pay_TYPE->setText(QString::number(d.paymentType));
    // The description follows from the code in the box, so the text has to be set before the
    // lookup.
    Edt_Pay_TYPE->Do_Tran(Edt_Pay_TYPE);
    applyTypeLabels(d.paymentType);
    Edt_Sec_Pay_TYPE->setText(QString::number(d.line.secPaymentType));
    Edt_Main_Number->setText(d.line.mainNumber);
    Edt_Sec_Number->setText(d.line.secNumber);
    // Written without thousands separators, unlike the grid, since this box accepts only digits
    // and points.
    Edt_Total->setText(QString::number(d.line.amount, 'f', 2));
    Edt_Currency->setText(QString::number(d.line.currency));
    Dtp_Due_Date->setDate(d.line.dueDate.toDate());
}

// Checks a typed payment type when its box is left. A type that is not pooled is refused and its
// code and description are emptied; an accepted one sets the captions and clears the details that
// belonged to the type before it. An empty box is not checked.
void TFRM_DEPOSITS::Pay_Type_Exit() {
    const QString text = Edt_Pay_TYPE->text().trimmed();
    if (text.isEmpty())
        return;
    const DepositPaymentType t = Read_Deposit_Payment_Type(text.toInt());
    if (!t.pooled) {
        appContext().sink().message(QStringLiteral("Can Not Choose \"Not Accumulated\""));
        Edt_Pay_TYPE->clear();
        if (Edt_Pay_TYPE->DLabel)
            Edt_Pay_TYPE->DLabel->clear();
        Edt_Pay_TYPE->setFocus();
        return;
    }
    Edt_Pay_TYPE->Do_Tran(Edt_Pay_TYPE);
    applyTypeLabels(t.line);
    Edt_Sec_Pay_TYPE->clear();
    Edt_Main_Number->clear();
    Edt_Sec_Number->clear();
    Edt_Currency->setFocus();
}

void TFRM_DEPOSITS::Amount_Exit() {
    const QString text = Edt_Total->text().trimmed();
    const int point = text.indexOf(QLatin1Char('.'));
    // Counts the characters after the first point: "12.34" has 5 - 2 - 1 = 2 and passes, "12.345"
    // has 3 and is refused. Without a point, or with an empty box, the check passes.
    if (point >= 0 && text.size() - point - 1 > 2) {
        appContext().sink().message(Translate_Word(QStringLiteral("Illegal Amount")));
        return;
    }
    Edt_Pay_TYPE->setFocus();
}

void TFRM_DEPOSITS::btn_okClick() {
    DepositEntry e;
    e.branch = m_branch;
    e.employee = Edt_Employee_No->text().toInt();
    e.date = DateTime::fromQDateTime(Dtp_Date->dateTime());
    // An empty box gives 0 here, and the entry goes to Check_Deposit with that value.
    e.bankAccount = Edt_Deposit_Bank->text().trimmed().toInt();
    e.lines = Picked;
    const QString check = Check_Deposit(e);
    // A failed check leaves the screen as it is, so the user can complete the data and press OK
    // again without picking the lines anew.
    if (!check.isEmpty()) {
        // "Please Fill DATA" is shown as it stands.
        appContext().sink().message(check == QLatin1String("Please Fill DATA") ? check
                                                                               : Translate_Word(check));
        return;
    }
    QString refusal;
    const int number = Save_Deposit(e, refusal);
    // Zero means that no deposit was saved. The refusal is shown first, then the screen is reset,
    // so the picks are dropped and the waiting lines read again.
    if (number == 0) {
        appContext().sink().message(refusal);
        In_Show();
        return;
    }
    In_Show();
    // The screen is already reset at this point; printing needs only the branch and the new
    // number, which In_Show does not touch.
    Print_Deposit_Copies(m_branch, number, New_Deposit_Copies());
}

// Drops the picked lines by resetting the screen. The lines show as waiting again because In_Show
// reads them anew.
void TFRM_DEPOSITS::btn_cancelClick() {
    In_Show();
}

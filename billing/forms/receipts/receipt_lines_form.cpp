/*
 * A dialog for keying the payment lines of a new receipt and then creating it. The entry boxes
 * hold one line at a time, m_lines holds the lines taken so far with their total, and the grid is
 * redrawn from m_lines. The payment type decides which boxes are open: a change of its text loads
 * m_type. The invoices to be paid arrive as a list in the Invoice_List property, which
 * Select_Invoices hands to another form and Ok passes to Create_Receipt. The set-up waits for the
 * first show, when the opener's values are in place.
 */
#include "billing/forms/receipts/receipt_lines_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/receipts/open_invoices.h"
#include "billing/rows/receipt_header.h"
#include "billing/rows/receipt_rows.h"
#include "core/forms/form_registry.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "core/values/value_readers.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The pattern also matches empty text, so the box can be cleared. A validator restrains typing
// only; setText() from code goes past it.
void digitsOnly(QLineEdit* e) {
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
}

// Two decimals with thousands separators, whatever the machine's locale.
QString money(double value) {
    QLocale c(QLocale::C);
    // The C locale leaves out group separators by default; clearing the options brings them back,
    // so 1234.5 gives "1,234.50".
    c.setNumberOptions({});
    return c.toString(value, 'f', 2);
}

QString dateText(DateTime d) {
    return d.toQDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Takes the untranslated wording, since it translates the text itself. Messages with a number or
// code in them go to the sink directly, so that only their fixed part is looked up.
void say(const QString& text) {
    appContext().sink().message(Translate_Word(text));
}

constexpr int kCurrenciesTable = 1;
constexpr int kAgentsTable = 107;

// The order is shared by the titles in the constructor, kWidths and the cells in showGrid, so a
// new column has to be added at the same place in each. Columns stays last because it serves as
// the count.
enum Column { LineNo, PayType, Secondary, Main, Sec, Currency, Amount, Converted, Due, Columns };
// Shares of the grid's width, in percent.
const int kWidths[Columns] = {3, 10, 10, 20, 20, 5, 10, 10, 10};

} // namespace

TFRM_RECEIPTS_LINES::TFRM_RECEIPTS_LINES(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_RECEIPTS_LINES"));
    setWindowTitle(Translate_Word(QStringLiteral("RECEIPTS LINES")));
    Lbl_Branch = label(this, "Lbl_Branch");
    Lbl_Account = label(this, "Lbl_Account");
    Lbl_Walkin = label(this, "Lbl_Walkin");
    Lbl_Date = label(this, "Lbl_Date");
    Lbl_Currency = label(this, "Lbl_Currency");
    Lbl_Total = label(this, "Lbl_Total");
    Lbl_Remain = label(this, "Lbl_Remain");
    Lbl_Credit = label(this, "Lbl_Credit");
    Sgrd_Receipts = new QTableWidget(0, Columns, this);
    Sgrd_Receipts->setObjectName(QStringLiteral("Sgrd_Receipts"));
    Sgrd_Receipts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Sgrd_Receipts->setSelectionBehavior(QAbstractItemView::SelectRows);
    Sgrd_Receipts->setSelectionMode(QAbstractItemView::SingleSelection);
    Sgrd_Receipts->verticalHeader()->hide();
    QStringList titles;
    for (const char* t : {" #", "Payment TYPE", "Secondary Payment TYPE", "Main Number", "Secondary Number",
                          "Currency", "Total Amount", "Amount Converted", "Due Date"})
        titles << Translate_Word(QString::fromLatin1(t));
    Sgrd_Receipts->setHorizontalHeaderLabels(titles);
    // Has to run before the layout below, which places the boxes it makes.
    buildLineBoxes();
    Btn_New = Make_Named_Button(this, "Btn_New", "New");
    Btn_Next = Make_Named_Button(this, "Btn_Next", "Next");
    Btn_Add = Make_Named_Button(this, "Btn_Add", "&Add");
    Btn_Delete = Make_Named_Button(this, "Btn_Delete", "Delete");
    Edt_remark = box(this, "Edt_remark");
    slct_agent = Value_Lookup_Box(this, "slct_agent", nullptr, kAgentsTable);
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "Ok");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    Btn_Select_Invoices = Make_Named_Button(this, "Btn_Select_Invoices", "Select Invoices");

    auto* head = new QFormLayout;
    head->addRow(Translate_Word(QStringLiteral("Branch")), Lbl_Branch);
    head->addRow(Translate_Word(QStringLiteral("Account")), Lbl_Account);
    head->addRow(Translate_Word(QStringLiteral("Walk In")), Lbl_Walkin);
    head->addRow(Translate_Word(QStringLiteral("Date")), Lbl_Date);
    head->addRow(Translate_Word(QStringLiteral("Currency")), Lbl_Currency);
    head->addRow(Translate_Word(QStringLiteral("Total amount")), Lbl_Total);
    head->addRow(Translate_Word(QStringLiteral("Remain")), Lbl_Remain);
    head->addRow(Translate_Word(QStringLiteral("Customer credit")), Lbl_Credit);
    auto* entry = new QGridLayout;
    int column = 0;
    // Each pair is a caption for row 0 and its box for row 1 of one grid column. The description
    // label has no box and takes a column of its own.
    for (const auto& [caption, widget] : std::initializer_list<std::pair<QWidget*, QWidget*>>{
             {new QLabel(Translate_Word(QStringLiteral("Payment TYPE")), this), Sel_Pay_TYPE},
             {Lbl_Pay_Desc, nullptr},
             {Lbl_Sub, Sel_Sec_Pay_TYPE},
             {new QLabel(QStringLiteral("-"), this), Edt_sec_part},
             {Lbl_Main, Edt_Main_Number},
             {Lbl_Sec, Edt_Secondary_Number},
             {new QLabel(Translate_Word(QStringLiteral("Currency")), this), Edt_Curr_No},
             {new QLabel(Translate_Word(QStringLiteral("Amount")), this), Edt_Amount},
             {new QLabel(Translate_Word(QStringLiteral("Due Date")), this), Dtp_Due_Date}}) {
        entry->addWidget(caption, 0, column);
        if (widget)
            entry->addWidget(widget, 1, column);
        ++column;
    }
    auto* l = new QVBoxLayout(this);
    l->addLayout(head);
    l->addWidget(Sgrd_Receipts, 1);
    l->addLayout(entry);
    l->addLayout(Button_Row({Btn_New, Btn_Next, Btn_Add, Btn_Delete}));
    auto* bottom = new QFormLayout;
    bottom->addRow(Translate_Word(QStringLiteral("Remark")), Edt_remark);
    bottom->addRow(Translate_Word(QStringLiteral("Agent")), slct_agent);
    l->addLayout(bottom);
    l->addLayout(Button_Row({Btn_Ok, Btn_Cancel, Btn_Select_Invoices}));

    // Wired last, when the controls exist; connect() needs real objects on both ends.
    wireControls();
}

// The boxes of the payment line being entered.
void TFRM_RECEIPTS_LINES::buildLineBoxes() {
    Lbl_Pay_Desc = label(this, "Lbl_Pay_Desc");
    // The description label is made first because the lookup box is given the pointer to it.
    Sel_Pay_TYPE = Value_Lookup_Box(this, "Sel_Pay_TYPE", Lbl_Pay_Desc, Payment_Types_Table());
    Reserve_Description_Width(Lbl_Pay_Desc, Value_Lines_Sql(Payment_Types_Table()));
    // Its pick list is the chosen payment type's own table of secondary types.
    Sel_Sec_Pay_TYPE = Lookup_Box(this, "Sel_Sec_Pay_TYPE", nullptr, {}, QStringLiteral(" and LINEID="));
    Edt_sec_part = box(this, "Edt_sec_part");
    Edt_Main_Number = box(this, "Edt_Main_Number");
    Edt_Secondary_Number = box(this, "Edt_Secondary_Number");
    Edt_Curr_No = Value_Lookup_Box(this, "Edt_Curr_No", nullptr, kCurrenciesTable);
    Edt_Amount = box(this, "Edt_Amount");
    Dtp_Due_Date = new QDateEdit(this);
    Dtp_Due_Date->setObjectName(QStringLiteral("Dtp_Due_Date"));
    Dtp_Due_Date->setCalendarPopup(true);
    Dtp_Due_Date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Lbl_Main = new QLabel(Translate_Word(QStringLiteral("Main Reference")), this);
    Lbl_Sec = new QLabel(Translate_Word(QStringLiteral("Secondary Reference")), this);
    Lbl_Sub = new QLabel(Translate_Word(QStringLiteral("Secondary TYPE")), this);
    digitsOnly(Edt_Main_Number);
    digitsOnly(Sel_Sec_Pay_TYPE);
    digitsOnly(Edt_Curr_No);
}

void TFRM_RECEIPTS_LINES::wireControls() {
    connect(Btn_New, &QPushButton::clicked, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.New", [this] { New(); }); });
    connect(Btn_Next, &QPushButton::clicked, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.Next", [this] { Next(); }); });
    connect(Btn_Add, &QPushButton::clicked, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.Add", [this] { Add(); }); });
    connect(Btn_Delete, &QPushButton::clicked, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.Delete", [this] { Delete(); }); });
    // cellClicked comes from the mouse, not from setCurrentCell(), so moving the cursor from code
    // does not load a line.
    connect(Sgrd_Receipts, &QTableWidget::cellClicked, this,
            [this](int row) { guarded("TFRM_RECEIPTS_LINES.GridClick", [this, row] { Row_Clicked(row); }); });
    // textChanged also fires for setText() and clear(), so New() and showEntry() reload or reset
    // m_type through this connection without calling Pay_Type_Changed themselves.
    connect(Sel_Pay_TYPE, &QLineEdit::textChanged, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.PayTypeChange", [this] { Pay_Type_Changed(); }); });
    connect(Sel_Pay_TYPE, &QLineEdit::editingFinished, this, [this] {
        guarded("TFRM_RECEIPTS_LINES.PayTypeExit", [this] {
            // A code that names no payment type is not kept, and the user is told why it went.
            QString description;
            const QString typed = Sel_Pay_TYPE->text().trimmed();
            if (typed.isEmpty() || Get_Val_Desc(Payment_Types_Table(), typed.toInt(), description))
                return;
            // `typed` was copied before this, so the message can still name the code once the box
            // is empty.
            Sel_Pay_TYPE->clear();
            appContext().sink().message(Translate_Word(QStringLiteral("Payment Type Not Found")) +
                                        QStringLiteral(": ") + typed);
        });
    });
    connect(Edt_Amount, &QLineEdit::editingFinished, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.AmountExit", [this] { Amount_Left(); }); });
    connect(Dtp_Due_Date, &QDateEdit::editingFinished, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.DueDateExit", [this] { Due_Date_Left(); }); });
    connect(Edt_sec_part, &QLineEdit::editingFinished, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.SecPartExit", [this] { Sec_Part_Left(); }); });
    connect(Btn_Select_Invoices, &QPushButton::clicked, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.SelectInvoices", [this] { Select_Invoices(); }); });
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFRM_RECEIPTS_LINES.Ok", [this] { Ok(); }); });
    // reject() ends in done(), which empties the invoice list as well.
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Null when the property is missing or holds another type, so callers test the result. It is read
// afresh at each call, not kept.
Trecordlist* TFRM_RECEIPTS_LINES::invoiceList() const {
    return property("Invoice_List").value<Trecordlist*>();
}

// The set-up runs before the base class shows the dialog, so the first picture is already filled.
// m_opened limits it to the first show: hiding and showing again keeps the lines entered so far.
void TFRM_RECEIPTS_LINES::setVisible(bool visible) {
    if (visible && !m_opened) {
        m_opened = true;
        guarded("TFRM_RECEIPTS_LINES.FormShow", [this] {
            QString branchName;
            Get_Branch_Name(BRANCH_NO, branchName);
            Lbl_Branch->setText(QString::number(BRANCH_NO) + QLatin1Char('-') + branchName);
            Lbl_Account->setText(Account_NAME);
            Lbl_Walkin->setText(Walkin_Name);
            Lbl_Walkin->setVisible(Is_Walkin == QLatin1String("T"));
            DateTime date = property("Date_of").value<DateTime>();
            if (date.isNull())
                date = Today();
            Lbl_Date->setText(dateText(date));
            Lbl_Currency->setText(QString::number(Curr_No));
            Edt_remark->setText(Remark);
            Dtp_Due_Date->setDate(Now().toQDateTime().date());
            // Closed until a payment type opens them. New() below would not do it, since clearing
            // a type box that is already empty fires no textChanged.
            for (QWidget* w :
                 {static_cast<QWidget*>(Sel_Sec_Pay_TYPE), static_cast<QWidget*>(Edt_Main_Number),
                  static_cast<QWidget*>(Edt_Secondary_Number)})
                w->setEnabled(false);
            // Before the first show the viewport may not have its final width, so at least 600 is
            // assumed: the 3 percent column then gets 18 pixels and a 20 percent one 120.
            const int width = std::max(Sgrd_Receipts->viewport()->width(), 600);
            for (int c = 0; c < Columns; ++c)
                Sgrd_Receipts->setColumnWidth(c, width * kWidths[c] / 100);
            New();
            // Must be set before showTotals(), which subtracts the lines' total from it. Without a
            // list nothing is selected and it is 0.
            m_selected = invoiceList() ? Selected_Total(*invoiceList()) : 0;
            Lbl_Credit->setText(money(Read_Customer_Credit(Walkin_BRANCH, Account_No)));
            showTotals();
        });
    }
    StartedForm<QDialog>::setVisible(visible);
}

// Accepting, cancelling and closing the window all pass through here, so the list is left empty
// either way. On accept that is after Create_Receipt has used it.
void TFRM_RECEIPTS_LINES::done(int result) {
    if (Trecordlist* l = invoiceList())
        l->Clearrecs();
    StartedForm<QDialog>::done(result);
}

ReceiptLineEntry TFRM_RECEIPTS_LINES::entered() const {
    ReceiptLineEntry e;
    e.payType = Sel_Pay_TYPE->text();
    e.secType = Sel_Sec_Pay_TYPE->text();
    e.secPart = Edt_sec_part->text();
    e.mainNumber = Edt_Main_Number->text();
    e.secNumber = Edt_Secondary_Number->text();
    e.currency = Edt_Curr_No->text();
    // Text that can't be read as a number counts as 0, which Amount_Left takes as no amount yet.
    e.amount = Str_To_Float_Def(Edt_Amount->text(), 0);
    e.dueDate = DateTime::fromDate(Dtp_Due_Date->date());
    return e;
}

void TFRM_RECEIPTS_LINES::showEntry(const ReceiptLineEntry& e) {
    // The payment type first: choosing it proposes a due date that the line's own replaces.
    Sel_Pay_TYPE->setText(e.payType);
    Sel_Sec_Pay_TYPE->setText(e.secType);
    Edt_sec_part->setText(e.secPart);
    Edt_Main_Number->setText(e.mainNumber);
    Edt_Secondary_Number->setText(e.secNumber);
    Edt_Curr_No->setText(e.currency);
    // A zero amount is shown as an empty box. Other amounts are written without the separators
    // money() uses, so 1234.5 becomes 1234.50.
    Edt_Amount->setText(e.amount == 0 ? QString() : QString::number(e.amount, 'f', 2));
    // A line without a date keeps what the box already shows, such as the date its payment type
    // proposed.
    if (!e.dueDate.isNull())
        Dtp_Due_Date->setDate(e.dueDate.toQDateTime().date());
}

// Rebuilds the whole grid from m_lines, so it has to be called after each change to the lines.
void TFRM_RECEIPTS_LINES::showGrid() {
    QSignalBlocker quiet(Sgrd_Receipts);
    Sgrd_Receipts->setRowCount(int(m_lines.rows.size()));
    for (int i = 0; i < m_lines.rows.size(); ++i) {
        const ReceiptGridRow& r = m_lines.rows.at(i);
        const QString cells[Columns] = {QString::number(r.lineNo),
                                        r.payType,
                                        r.secondary,
                                        r.mainNumber,
                                        r.secNumber,
                                        r.currency,
                                        money(r.amount),
                                        money(r.amount),
                                        dateText(r.dueDate)};
        // The table owns its items and deletes the old one when a cell is replaced.
        for (int c = 0; c < Columns; ++c)
            Sgrd_Receipts->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // While a new line is being keyed there is no row for it yet, so the cursor is left alone.
    if (!m_lines.newLine && m_lines.current >= 0)
        Sgrd_Receipts->setCurrentCell(m_lines.current, 0);
}

// Remain goes below zero when the lines come to more than the chosen invoices: 300 selected and
// 500 entered shows -200.00.
void TFRM_RECEIPTS_LINES::showTotals() {
    Lbl_Total->setText(money(m_lines.total));
    Lbl_Remain->setText(money(m_selected - m_lines.total));
}

// Read-only, not disabled, so the box can still take the focus and still shows the type of the
// line being edited.
void TFRM_RECEIPTS_LINES::setPayTypeOpen(bool open) {
    Sel_Pay_TYPE->setReadOnly(!open);
}

// Runs at each keystroke, so half-typed codes pass through too: typing 12 looks up 1 first. Text
// that names no type clears the description and resets m_type to its defaults, so no settings of
// the former type reach Add().
void TFRM_RECEIPTS_LINES::Pay_Type_Changed() {
    bool isNumber = false;
    const int code = Sel_Pay_TYPE->text().trimmed().toInt(&isNumber);
    QString description;
    if (!isNumber || !Get_Val_Desc(Payment_Types_Table(), code, description)) {
        Lbl_Pay_Desc->clear();
        m_type = PaymentType{};
        return;
    }
    Lbl_Pay_Desc->setText(description);
    m_type = Read_Payment_Type(Payment_Types_Table(), code);
    Sel_Sec_Pay_TYPE->setEnabled(m_type.inputSub);
    Lbl_Sub->setEnabled(m_type.inputSub);
    if (m_type.inputSub)
        static_cast<TSlctAdo*>(Sel_Sec_Pay_TYPE)->Sel_Sql = {Value_Lines_Sql(m_type.subTable)};
    Edt_Main_Number->setEnabled(m_type.inputMain);
    Lbl_Main->setEnabled(m_type.inputMain);
    Edt_Secondary_Number->setEnabled(m_type.inputSec);
    Lbl_Sec->setEnabled(m_type.inputSec);
    Lbl_Main->setText(Translate_Word(m_type.mainDesc));
    Lbl_Sec->setText(Translate_Word(m_type.secDesc));
    Lbl_Sub->setText(Translate_Word(m_type.subDesc));
    Dtp_Due_Date->setEnabled(m_type.inputDueDate);
    // Types with no default rule leave the date as it is. For the others the date is counted from
    // now, and showEntry() may replace it afterwards with the line's own.
    if (m_type.dueDateDefType > 0)
        Dtp_Due_Date->setDate(Payment_Type_Due_Date(m_type, Now()).toQDateTime().date());
    // Add() looks at this enabled state to decide whether the part has to be checked.
    Edt_sec_part->setEnabled(m_type.splitMain);
}

// Empties the boxes for a fresh line; the due date is not touched. Clearing the type also resets
// m_type through textChanged. Next, New and Delete work from a line already taken, so they stay
// closed until Add() or Row_Clicked() provides one.
void TFRM_RECEIPTS_LINES::New() {
    for (QLineEdit* e :
         {Sel_Pay_TYPE, Sel_Sec_Pay_TYPE, Edt_Main_Number, Edt_Secondary_Number, Edt_Amount, Edt_sec_part})
        e->clear();
    Edt_Curr_No->setText(QStringLiteral("0"));
    setPayTypeOpen(true);
    Sel_Pay_TYPE->setFocus();
    Btn_Add->setText(Translate_Word(QStringLiteral("&Add")));
    Btn_New->setEnabled(false);
    Btn_Next->setEnabled(false);
    Btn_Delete->setEnabled(false);
    // Takes the editor off its current row, so that the next Add() makes a new line and does not
    // update the old one.
    m_lines.startNewLine();
}

void TFRM_RECEIPTS_LINES::Next() {
    // The boxes must be read before New() clears them. New() also empties the type, so putting it
    // back in showEntry() counts as a change and loads m_type again.
    const ReceiptLineEntry e = ReceiptLinesEditor::next(entered());
    New();
    showEntry(e);
    // When the following line has a secondary number, the user goes straight to it; otherwise
    // entry starts at the payment type.
    if (Edt_Secondary_Number->text().isEmpty())
        Sel_Pay_TYPE->setFocus();
    else
        Edt_Secondary_Number->setFocus();
}

// Serves both "Add" and "Update": the editor knows whether a new line or an existing row is open.
// The part is checked again here because leaving its box shows a message but does not stop the
// user from pressing the button. Sec_Part_Left has then already told the user why.
void TFRM_RECEIPTS_LINES::Add() {
    if (Edt_sec_part->isEnabled() && !Sec_Part_Left())
        return;
    // An empty text means the line was taken. After a refusal the grid, the totals and the typed
    // values stay as they are.
    const QString refusal = m_lines.addOrUpdate(entered(), m_type.splitMain);
    if (!refusal.isEmpty()) {
        say(refusal);
        Sel_Pay_TYPE->setFocus();
        return;
    }
    showGrid();
    Btn_New->setEnabled(true);
    Btn_Next->setEnabled(true);
    Btn_Delete->setEnabled(true);
    // The line just taken is now the one being edited, so another press updates it and does not
    // add it twice.
    Btn_Add->setText(Translate_Word(QStringLiteral("Update")));
    showTotals();
    Sel_Pay_TYPE->setFocus();
}

void TFRM_RECEIPTS_LINES::Amount_Left() {
    // Keying a series of lines without the mouse: leaving the amount takes the line. Leaving it for
    // "Add" leaves the line to the button's click.
    if (!m_lines.newLine || Str_To_Float_Def(Edt_Amount->text(), 0) == 0 ||
        QApplication::focusWidget() == Btn_Add)
        return;
    Add();
    New();
}

// Called for a click and by Delete() with the editor's current row, so the range is checked here
// for both. A row out of range only moves the focus.
void TFRM_RECEIPTS_LINES::Row_Clicked(int row) {
    if (row < 0 || row >= m_lines.rows.size()) {
        Sel_Pay_TYPE->setFocus();
        return;
    }
    {
        QSignalBlocker quiet(Sgrd_Receipts);
        // Needed for the call from Delete(), where no click has moved the grid's cursor.
        Sgrd_Receipts->setCurrentCell(row, 0);
    }
    // select() makes this the editor's current line, so that a later Add() updates this row. Its
    // type is then locked, while the other values can be changed.
    showEntry(m_lines.select(row));
    setPayTypeOpen(false);
    Btn_Delete->setEnabled(true);
    Btn_New->setEnabled(true);
    Btn_Next->setEnabled(true);
    Btn_Add->setText(Translate_Word(QStringLiteral("Update")));
}

void TFRM_RECEIPTS_LINES::Delete() {
    // -1 when the grid has no current cell, which the range test below catches.
    const int row = Sgrd_Receipts->currentRow();
    if (row < 0 || row >= m_lines.rows.size()) {
        say(QStringLiteral("Can not delete the title"));
        return;
    }
    // The editor changes first, because the grid and the totals are both drawn from it. After that
    // the dialog either starts a new line, when none is left, or opens the row the editor now
    // holds as current.
    m_lines.remove(row);
    showGrid();
    showTotals();
    if (m_lines.rows.isEmpty()) {
        New();
        return;
    }
    Row_Clicked(m_lines.current);
}

// Without a payment type number above 0 there is nothing to check the date against. A refused date
// becomes today's; setDate() does not fire editingFinished, so this handler is not entered again.
void TFRM_RECEIPTS_LINES::Due_Date_Left() {
    const int type = Sel_Pay_TYPE->text().trimmed().toInt();
    if (type > 0 && Due_Date_Too_Far_Back(type, DateTime::fromDate(Dtp_Due_Date->date()), Today())) {
        say(QStringLiteral("Selected Date is Invalid"));
        Dtp_Due_Date->setDate(Today().toQDateTime().date());
    }
}

bool TFRM_RECEIPTS_LINES::Sec_Part_Left() {
    // 99999 passes and 100000 is refused; empty text reads as 0 and passes. toInt() would turn
    // 3000000000 into 0 on overflow and let it through, so the wider type is used.
    if (Edt_sec_part->text().trimmed().toLongLong() <= 99999)
        return true;
    say(QStringLiteral("Illegal value"));
    Edt_sec_part->setFocus();
    return false;
}

// The other form gets the pointer to this dialog's own list, so its choice is made in place. The
// sum is then taken from the list, not from Total_Selected, which is passed as 0.
void TFRM_RECEIPTS_LINES::Select_Invoices() {
    Trecordlist* list = invoiceList();
    if (!list)
        return;
    Open_Form(kSelectInvoiceForm,
              {{QStringLiteral("Walkin_BRANCH"), Walkin_BRANCH},
               {QStringLiteral("Account_No"), Account_No},
               {QStringLiteral("Invoice_TYPE"), 0},
               {QStringLiteral("Invoice_Selected"), QVariant::fromValue(list)},
               {QStringLiteral("Total_Selected"), 0.0},
               {QStringLiteral("Receipt_Total"), m_lines.total}},
              true, this);
    m_selected = Selected_Total(*list);
    showTotals();
}

void TFRM_RECEIPTS_LINES::Ok() {
    // A number here means the receipt already exists, so pressing "Ok" again must not create a
    // second one.
    if (Receipt_No != 0)
        return;
    if (m_lines.rows.isEmpty()) {
        say(QStringLiteral("Please Fill The Lines"));
        return;
    }
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Create The Receipt ?")),
                                MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    // Stands in when the opener gave no list, so Create_Receipt still gets an object to refer to.
    Trecordlist empty;
    Trecordlist* list = invoiceList() ? invoiceList() : &empty;
    // Checked only when invoices were chosen; a receipt without them has nothing to compare.
    if (list->Count() > 0 && Allocation_Exceeds_Receipt(Selected_Total(*list), m_lines.total)) {
        say(QStringLiteral("Selected amount exceeds the receipt total"));
        return;
    }
    ReceiptEntry e;
    e.branch = BRANCH_NO;
    e.account = Account_No;
    e.walkin = Is_Walkin == QLatin1String("T");
    e.walkinCustomer = Walkin_BRANCH;
    e.currency = Curr_No;
    e.cashCloseBranch = Cash_Close_Branch;
    const DateTime date = property("Date_of").value<DateTime>();
    // The same fallback as the date label, so the receipt is dated as the dialog shows it, unless
    // midnight passed in between.
    e.dateOf = date.isNull() ? Today() : date;
    // An empty agent box gives 0.
    e.agent = slct_agent->text().trimmed().toInt();
    e.remark = Edt_remark->text();
    // Only lines already taken into the grid are written; values still standing in the entry boxes
    // are not.
    e.rows = m_lines.rows;
    // A failure before the commit leaves Receipt_No at 0 and "Ok" open for another try.
    Create_Receipt(e, *list, Receipt_No);
    // The number, also when no print showed it.
    appContext().sink().message(Translate_Word(QStringLiteral("Receipt created:")) + QLatin1Char(' ') +
                                QString::number(BRANCH_NO) + QLatin1Char('-') + QString::number(Receipt_No));
    // Comes after the creation because accept() ends in done(), which empties the list. An
    // exception from Create_Receipt skips both the message and this call, so the dialog stays
    // open.
    accept();
}

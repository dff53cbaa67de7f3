/*
 * Turns a customer's open invoices into a plan of dated payments and books it. A modal dialog
 * collects the invoices of the credit account and hands back their total and the list; the screen
 * spreads that total over a number of payments into a grid, lets single rows be changed, and sends
 * the lot off after a check. The grid itself stores the plan: its cells are read back when the
 * entry is built. Apply has to run before a row can be updated, and a change to the total, the
 * number of payments or the first date drops the plan again.
 */
#include "billing/forms/collection/installment_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "core/accounts/account_rows.h"
#include "core/forms/form_registry.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "core/types/rounding.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/grids/view_grid.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The code table of the charge methods (the collection modes).
constexpr int kChargeMethodsTable = 33;
// The payment dates live in the grid as text in this format and are parsed back with it by
// Payment_Clicked and payments(), so writing and reading must share it. It holds whole seconds on
// a 24-hour clock: 5 March 2024, 14:30 becomes 05/03/2024 14:30:00 and comes back as the same
// moment, while milliseconds are lost.
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Two decimals, a point and no thousands separators whatever the locale: 1234.5 gives 1234.50. The
// dialog's total is passed on as this text, so the format matters beyond display.
QString money(double v) {
    return QString::number(v, 'f', 2);
}

// The row must exist already, so callers set the row count first. The table takes ownership of the
// new items and deletes those they replace.
void setCells(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    return Make_Named_Button(parent, name, caption);
}

// True just for a whole number above zero, with surrounding blanks ignored: " 12 " gives 12, while
// an empty text, "0", "-3", "12a" or a number too large for an int is refused. The value is
// written even on refusal, so look at the result before using it.
bool positiveNumber(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok && value > 0;
}

} // namespace

// --- the selection dialog

TFrm_Select_Invoices::TFrm_Select_Invoices(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Select_Invoices"));
    setWindowTitle(Translate_Word(QStringLiteral("Select Invoices ")));
    setWindowState(Qt::WindowMaximized);
    Dbg_Invoices =
        Make_List_Grid(this, "Dbg_Invoices",
                       {"Type", "Branch", "Invoice No", "Status", "Date", "Due Date", "Total", "Total Paid"});
    Lv_Selected_Invoices =
        Make_List_Grid(this, "Lv_Selected_Invoices", {"Type", "Branch", "Invoice No", "Amount"});
    Edt_Total_Amount = Named_Box(this, "Edt_Total_Amount", QStringLiteral("0"));
    Edt_Total_Amount->setReadOnly(true);
    Btn_Add = button(this, "Btn_Add", "->");
    Btn_Remove = button(this, "Btn_Remove", "<-");
    Btn_Clear = button(this, "Btn_Clear", "Clear");
    Btn_Ok = button(this, "Btn_Ok", "OK");
    Btn_Cancel = button(this, "Btn_Cancel", "Cancel");
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(Btn_Add);
    middle->addWidget(Btn_Remove);
    middle->addWidget(Btn_Clear);
    middle->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Dbg_Invoices, 3);
    top->addLayout(middle);
    top->addWidget(Lv_Selected_Invoices, 2);
    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Total")), Edt_Total_Amount);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top, 1);
    l->addLayout(f);
    l->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    connect(Btn_Add, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Select_Invoices.Add", [this] { Add_Current(); }); });
    connect(Btn_Remove, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Select_Invoices.Remove", [this] { Remove_Current(); }); });
    connect(Btn_Clear, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Select_Invoices.Clear", [this] { Clear_List(); }); });
    // OK closes the dialog without copying anything; the caller reads Selection and
    // Edt_Total_Amount from the dialog object, which must therefore still exist after the modal
    // call returns.
    connect(Btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The invoices are read on the first show, not in the constructor, because the caller sets Account
// between the two. m_opened keeps a later hide and show from reading them again.
void TFrm_Select_Invoices::setVisible(bool visible) {
    if (visible && !m_opened) {
        m_opened = true;
        guarded("TFrm_Select_Invoices.FormShow", [this] {
            m_invoices = Read_Installment_Invoices(Account);
            Dbg_Invoices->setRowCount(int(m_invoices.size()));
            for (int i = 0; i < m_invoices.size(); ++i) {
                const InvoiceRow& v = m_invoices.at(i);
                // Grid row i shows m_invoices[i], and Add_Current uses the current row as an index
                // into that list. Sorting or filtering the grid alone would make it add the wrong
                // invoice.
                setCells(Dbg_Invoices, i,
                         {QString::number(v.type), QString::number(v.branch), QString::number(v.number),
                          QString::number(v.status), v.date.toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          v.dueDate.toDate().toString(QStringLiteral("dd/MM/yyyy")), money(v.invoiceTotal),
                          money(v.totalPaid)});
            }
            // With a current row from the start, the add button works before the user has clicked
            // the grid.
            if (!m_invoices.isEmpty())
                Dbg_Invoices->setCurrentCell(0, 0);
        });
    }
    StartedForm<QDialog>::setVisible(visible);
}

// Redraws the whole list from Selection, which holds the real data; the grid is only a picture of
// it. Each change to Selection is followed by this call, which also keeps the total box, later
// read by the caller, in step.
void TFrm_Select_Invoices::showList() {
    const QList<TInv_Object>& items = Selection.items();
    Lv_Selected_Invoices->setRowCount(int(items.size()));
    for (int i = 0; i < items.size(); ++i)
        setCells(Lv_Selected_Invoices, i,
                 {QString::number(items[i].Inv_Type), QString::number(items[i].Inv_Branch_no),
                  QString::number(items[i].Invoice_No), money(items[i].Inv_Amount_To_Pay)});
    Edt_Total_Amount->setText(items.isEmpty() ? QStringLiteral("0") : money(Selection.total()));
}

void TFrm_Select_Invoices::Add_Current() {
    const int row = Dbg_Invoices->currentRow();
    // Without a current cell the row is -1, as with an account that has no invoices.
    if (row < 0 || row >= m_invoices.size())
        return;
    const InvoiceRow& v = m_invoices.at(row);
    // The amount to pay is what is still open, rounded to cents because the difference of two
    // doubles can carry a tiny remainder: a total of 1170.00 with 500.10 paid goes in as 669.90.
    Selection.add(
        {v.type, v.branch, v.number, Round_By(QStringLiteral("R"), v.invoiceTotal - v.totalPaid, 0.01)});
    showList();
}

void TFrm_Select_Invoices::Remove_Current() {
    // The row number serves as the item's position in Selection, which holds because showList
    // draws the items in their own order.
    Selection.remove(Lv_Selected_Invoices->currentRow());
    showList();
}

void TFrm_Select_Invoices::Clear_List() {
    Selection.clear();
    showList();
}

// --- the installment screen

TFrm_Installment::TFrm_Installment(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Installment"));
    setWindowTitle(Translate_Word(QStringLiteral("Installment")));
    // Closing the screen, by Btn_Exit too, deletes it, so it has to be created with new and no
    // pointer to it may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    Edt_Account_No = Named_Box(this, "Edt_Account_No");
    Edt_Account_Name = Named_Box(this, "Edt_Account_Name");
    Btn_Search_Credit = button(this, "Btn_Search_Credit", "Search");
    Edt_Account_No_Debit = Named_Box(this, "Edt_Account_No_Debit");
    Edt_Account_Name_Debit = Named_Box(this, "Edt_Account_Name_Debit");
    Btn_Search_Debit = button(this, "Btn_Search_Debit", "Search");
    for (QLineEdit* name : {Edt_Account_Name, Edt_Account_Name_Debit}) {
        name->setReadOnly(true);
        name->setEnabled(false); // shown greyed
    }
    Edt_Ammount_Total = Named_Box(this, "Edt_Ammount_Total");
    // The user can't type a total; it comes from the invoices accepted in Select_Invoices.
    Edt_Ammount_Total->setReadOnly(true);
    Dtp_Date = Named_Day_Time_Box(this, "Dtp_Date");
    Select_charge_Method = Value_Lookup_Box(this, "Select_charge_Method",
                                            Named_Caption(this, "Lbl_charge_Method"), kChargeMethodsTable);
    Select_charge_Method->EMPTY_SELECT = ini::general::emptySelect();

    Edt_No_Of_Payments = Named_Box(this, "Edt_No_Of_Payments");
    Dtp_First_Charge = Named_Day_Time_Box(this, "Dtp_First_Charge");
    Btn_Select_Invoices = button(this, "Btn_Select_Invoices", "Select Invoices");
    Btn_Apply = button(this, "Btn_Apply", "Apply");
    Stg_Payments = Make_List_Grid(this, "Stg_Payments", {"#", "Amount", "Date"});
    Pn_Arrange_Payments = new QWidget(this);
    Pn_Arrange_Payments->setObjectName(QStringLiteral("Pn_Arrange_Payments"));
    // The two boxes and the button are children of the panel, so disabling the panel locks them
    // together until there is a plan to change.
    Edt_Ammount = Named_Box(Pn_Arrange_Payments, "Edt_Ammount");
    Dtp_Payment_Date = Named_Day_Time_Box(Pn_Arrange_Payments, "Dtp_Payment_Date");
    Btn_Update = button(Pn_Arrange_Payments, "Btn_Update", "Update");
    auto* pa = new QHBoxLayout(Pn_Arrange_Payments);
    pa->addWidget(Edt_Ammount);
    pa->addWidget(Dtp_Payment_Date);
    pa->addWidget(Btn_Update);
    Btn_Ok = button(this, "Btn_Ok", "Ok");
    Btn_Clear = button(this, "Btn_Clear", "Clear");
    Btn_Exit = button(this, "Btn_Exit", "Exit");

    auto row = [](std::initializer_list<QWidget*> ws) {
        auto* r = new QHBoxLayout;
        for (QWidget* w : ws)
            r->addWidget(w);
        return r;
    };
    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Credit Account")),
              row({Edt_Account_No, Edt_Account_Name, Btn_Search_Credit}));
    f->addRow(Translate_Word(QStringLiteral("Debit Account")),
              row({Edt_Account_No_Debit, Edt_Account_Name_Debit, Btn_Search_Debit}));
    f->addRow(Translate_Word(QStringLiteral("Total")), row({Edt_Ammount_Total, Btn_Select_Invoices}));
    f->addRow(Translate_Word(QStringLiteral("Date")), Dtp_Date);
    f->addRow(Translate_Word(QStringLiteral("Charge Method")),
              row({Select_charge_Method, Select_charge_Method->DLabel}));
    f->addRow(Translate_Word(QStringLiteral("No Of Payments")), Edt_No_Of_Payments);
    f->addRow(Translate_Word(QStringLiteral("First Charge")), row({Dtp_First_Charge, Btn_Apply}));
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(Stg_Payments, 1);
    l->addWidget(Pn_Arrange_Payments);
    l->addLayout(Button_Row({Btn_Ok, Btn_Clear, Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));

    // The signals are connected before the first clearing, so setting the dates there already
    // calls planChanged. That does nothing while the grid is empty and Apply is enabled; the
    // Start_Stg at the end of Clear_Detailes then locks the panel.
    wireControls();
    Clear_Detailes();
}

void TFrm_Installment::wireControls() {
    for (QLineEdit* e : {Edt_Account_No, Edt_Account_No_Debit})
        e->installEventFilter(this);
    connect(Edt_Account_No, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_Installment.Credit_Exit", [this] { Credit_Exit(); }); });
    // Runs on each change of the text, whether typed or set by Search_Account. Clearing the two
    // boxes fires their own textChanged when they held something, and through planChanged that
    // empties the payment grid as well.
    connect(Edt_Account_No, &QLineEdit::textChanged, this, [this] {
        // A new credit account starts its plan over.
        Edt_Ammount_Total->clear();
        Edt_No_Of_Payments->clear();
    });
    connect(Edt_Account_No_Debit, &QLineEdit::editingFinished, this,
            [this] { guarded("TFrm_Installment.Debit_Exit", [this] { Debit_Exit(); }); });
    connect(Btn_Search_Credit, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Search", [this] { Search_Account(true); }); });
    connect(Btn_Search_Debit, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Search", [this] { Search_Account(false); }); });
    Select_charge_Method->OnExit = [this](QObject*) {
        guarded("TFrm_Installment.MethodExit",
                [this] { Select_charge_Method->Do_Tran(Select_charge_Method); });
    };
    connect(Btn_Select_Invoices, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Select_Invoices", [this] { Select_Invoices(); }); });
    connect(Btn_Apply, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Apply", [this] { Apply(); }); });
    // These three are the inputs of Spread_Installments. textChanged also fires on setText, so a
    // new total from the invoice dialog drops the old plan without a further call.
    connect(Edt_No_Of_Payments, &QLineEdit::textChanged, this, [this] { planChanged(); });
    connect(Edt_Ammount_Total, &QLineEdit::textChanged, this, [this] { planChanged(); });
    connect(Dtp_First_Charge, &QDateTimeEdit::dateTimeChanged, this, [this] { planChanged(); });
    connect(Edt_No_Of_Payments, &QLineEdit::editingFinished, this, [this] {
        guarded("TFrm_Installment.PaymentsExit", [this] {
            const QString t = Edt_No_Of_Payments->text().trimmed();
            bool ok = false;
            t.toInt(&ok);
            // An empty box may be left, and so may "0" or "-2", which are whole numbers; only text
            // such as "3x" is reported here and brings the focus back. Apply passes the text on to
            // Spread_Installments, which can refuse it.
            if (!t.isEmpty() && !ok) {
                appContext().sink().message(Translate_Word(QStringLiteral("Invalid Number")));
                Edt_No_Of_Payments->setFocus();
            }
        });
    });
    connect(Stg_Payments, &QTableWidget::cellClicked, this,
            [this](int r) { guarded("TFrm_Installment.PaymentClick", [this, r] { Payment_Clicked(r); }); });
    connect(Btn_Update, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Update", [this] { Update_Payment(); }); });
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Ok", [this] { Ok(); }); });
    connect(Btn_Clear, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Installment.Clear", [this] { Clear_Detailes(); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// Opens the account search from either account box, by double click or by a select key. Returning
// true swallows the event, so the key doesn't also reach the box as input; other events take the
// normal path.
bool TFrm_Installment::eventFilter(QObject* watched, QEvent* event) {
    const bool credit = watched == Edt_Account_No;
    if (credit || watched == Edt_Account_No_Debit) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            guarded("TFrm_Installment.DblClick", [&] { Search_Account(credit); });
            return true;
        }
        if (event->type() == QEvent::KeyPress && Is_Select_Key(static_cast<QKeyEvent*>(event)->key())) {
            guarded("TFrm_Installment.Select_Key", [&] { Search_Account(credit); });
            return true;
        }
    }
    return StartedForm<QWidget>::eventFilter(watched, event);
}

void TFrm_Installment::Clear_Detailes() {
    for (QLineEdit* e : {Edt_Account_No, Edt_Account_Name, Edt_Account_No_Debit, Edt_Account_Name_Debit,
                         Edt_No_Of_Payments, Edt_Ammount_Total})
        e->clear();
    Select_charge_Method->clear();
    if (Select_charge_Method->DLabel)
        Select_charge_Method->DLabel->setText(Select_charge_Method->EMPTY_SELECT);
    // One reading of the clock serves both boxes, so the document date and the first charge start
    // out equal.
    const QDateTime now = appContext().clock().now();
    Dtp_Date->setDateTime(now);
    Dtp_First_Charge->setDateTime(now);
    Start_Stg();
}

// Goes back to the state before Apply: no rows, Apply enabled, the change panel locked. Apply()
// sets the opposite, and the two must stay mirror images, since planChanged and Update_Payment
// judge the state by these controls.
void TFrm_Installment::Start_Stg() {
    Stg_Payments->setRowCount(0);
    Stg_Payments->setColumnWidth(1, 100);
    Stg_Payments->setColumnWidth(2, 100);
    Btn_Apply->setEnabled(true);
    Enable_Panel(Pn_Arrange_Payments, false);
}

void TFrm_Installment::planChanged() {
    // The second test covers a plan without rows, where Apply is already disabled though the grid
    // is empty. When neither holds there is nothing to undo, so typing before the first Apply
    // leaves the grid alone.
    if (Stg_Payments->rowCount() > 0 || !Btn_Apply->isEnabled())
        Start_Stg();
}

// The name stays blank for a number that isn't positive, for an account that isn't found and for
// one that isn't a customer, so a blank name doesn't tell which of these it was.
void TFrm_Installment::showAccountName(QLineEdit* code, QLineEdit* name) {
    int account = 0;
    if (!positiveNumber(code->text(), account)) {
        name->clear();
        return;
    }
    const std::optional<AccountRow> a = Read_Account(account);
    name->setText(a && a->isCustomer ? a->name : QString());
}

void TFrm_Installment::Credit_Exit() {
    showAccountName(Edt_Account_No, Edt_Account_Name);
    int account = 0;
    // The credit account is offered as the debit account only while that box is empty, so a debit
    // account already entered is never overwritten. The name is copied from the box beside it,
    // which saves a second read.
    if (positiveNumber(Edt_Account_No->text(), account) && Edt_Account_No_Debit->text().trimmed().isEmpty()) {
        Edt_Account_No_Debit->setText(Edt_Account_No->text().trimmed());
        Edt_Account_Name_Debit->setText(Edt_Account_Name->text());
        Edt_Account_No_Debit->setFocus();
    }
}

void TFrm_Installment::Debit_Exit() {
    int account = 0;
    if (!positiveNumber(Edt_Account_No_Debit->text(), account)) {
        Edt_Account_Name_Debit->clear();
        return;
    }
    showAccountName(Edt_Account_No_Debit, Edt_Account_Name_Debit);
    // The account is read again here because showAccountName keeps only the name. Its payment mode
    // becomes the charge method, and Do_Tran is called directly since setting the text from code
    // isn't the user leaving the box, which is what OnExit handles.
    if (const std::optional<AccountRow> a = Read_Account(account)) {
        Select_charge_Method->setText(QString::number(a->paymentMode));
        Select_charge_Method->Do_Tran(Select_charge_Method);
    }
}

// Locate_Account goes both ways: it gives the picker the number now in the box, 0 if that isn't a
// number, and brings back the chosen one. If the picker is unavailable or cancelled, the box stays
// as it was.
void TFrm_Installment::Search_Account(bool credit) {
    QLineEdit* code = credit ? Edt_Account_No : Edt_Account_No_Debit;
    const OpenedForm picker = Open_Form(
        QStringLiteral("TFRM_SELECT_ACCOUNT"),
        {{QStringLiteral("Obj_TYPE"), 1}, {QStringLiteral("Locate_Account"), code->text().trimmed().toInt()}},
        true, this);
    if (!picker.available || picker.result != QDialog::Accepted)
        return;
    // For the credit box a different number clears the total and the number of payments through
    // textChanged; picking the same number again changes no text and keeps the plan.
    code->setText(QString::number(picker.fields.value(QStringLiteral("Locate_Account")).toInt()));
    showAccountName(code, credit ? Edt_Account_Name : Edt_Account_Name_Debit);
}

void TFrm_Installment::Select_Invoices() {
    bool ok = false;
    const int account = Edt_Account_No->text().trimmed().toInt(&ok);
    if (!ok) {
        appContext().sink().message(Translate_Word(QStringLiteral("Credit Account Is Missing")));
        return;
    }
    TFrm_Select_Invoices dialog(this);
    dialog.Account = account;
    if (Show_Modal(&dialog) != QDialog::Accepted)
        return;
    // The total is taken over as text, "0" when OK was pressed with nothing selected. A text
    // different from the present one resets the plan, so Apply has to be pressed again.
    Edt_Ammount_Total->setText(dialog.Edt_Total_Amount->text());
    Lst_Selected_Invoices = dialog.Selection.items();
}

void TFrm_Installment::Apply() {
    const InstallmentSpread s = Spread_Installments(Edt_Ammount_Total->text(), Edt_No_Of_Payments->text(),
                                                    DateTime::fromQDateTime(Dtp_First_Charge->dateTime()));
    // A refusal returns before the grid is touched, and Apply stays enabled so the user can
    // correct the input and try again.
    if (!s.refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(s.refusal));
        return;
    }
    // Keeps the grid's own signals quiet while it is filled and the current cell is moved; the
    // block ends with the method.
    QSignalBlocker quiet(Stg_Payments);
    Stg_Payments->setRowCount(int(s.rows.size()));
    for (int i = 0; i < s.rows.size(); ++i)
        setCells(Stg_Payments, i,
                 {QString::number(i + 1), s.rows[i].amount,
                  s.rows[i].date.toQDateTime().toString(kDateTimeFormat)});
    // Update_Payment writes to the current row, so after Apply that is the last payment until the
    // user clicks another: with 3 payments, row index 2, shown as number 3.
    if (!s.rows.isEmpty())
        Stg_Payments->setCurrentCell(int(s.rows.size()) - 1, 0);
    Btn_Apply->setEnabled(false);
    Enable_Panel(Pn_Arrange_Payments, true);
}

// Loads the clicked payment into the change panel. Nothing goes back to the grid until
// Update_Payment runs.
void TFrm_Installment::Payment_Clicked(int row) {
    if (row < 0 || row >= Stg_Payments->rowCount())
        return;
    Edt_Ammount->setText(Stg_Payments->item(row, 1)->text());
    Dtp_Payment_Date->setDateTime(QDateTime::fromString(Stg_Payments->item(row, 2)->text(), kDateTimeFormat));
}

void TFrm_Installment::Update_Payment() {
    const int row = Stg_Payments->currentRow();
    // The panel is enabled only while an applied plan stands, so this stops a change once the plan
    // has been dropped. The cells below need no null check, as Apply fills all three columns of
    // each row.
    if (row < 0 || !Pn_Arrange_Payments->isEnabled())
        return;
    Stg_Payments->item(row, 1)->setText(Edt_Ammount->text());
    Stg_Payments->item(row, 2)->setText(Dtp_Payment_Date->dateTime().toString(kDateTimeFormat));
}

// Reads the plan from the grid rather than from the spread, so changes made through Update_Payment
// are included. The amounts remain text, as shown; the dates are parsed back.
QList<InstallmentPayment> TFrm_Installment::payments() const {
    QList<InstallmentPayment> list;
    for (int r = 0; r < Stg_Payments->rowCount(); ++r)
        list << InstallmentPayment{Stg_Payments->item(r, 1)->text(),
                                   DateTime::fromQDateTime(QDateTime::fromString(
                                       Stg_Payments->item(r, 2)->text(), kDateTimeFormat))};
    return list;
}

void TFrm_Installment::Ok() {
    // Cancel is the default answer, and only an explicit Yes goes on; nothing has been gathered or
    // checked before that.
    if (appContext().sink().ask(Translate_Word(QStringLiteral("Are You Sure ?")),
                                MessageSink::Yes | MessageSink::Cancel,
                                MessageSink::Cancel) != MessageSink::Yes)
        return;
    InstallmentEntry e;
    e.creditAccount = Edt_Account_No->text();
    e.debitAccount = Edt_Account_No_Debit->text();
    e.totalText = Edt_Ammount_Total->text();
    e.paymentsText = Edt_No_Of_Payments->text();
    e.chargeMethod = Select_charge_Method->text();
    e.documentDate = DateTime::fromQDateTime(Dtp_Date->dateTime());
    e.firstCharge = DateTime::fromQDateTime(Dtp_First_Charge->dateTime());
    e.payments = payments();
    e.invoices = Lst_Selected_Invoices;
    // The check must come before Run_Installment: a refusal is shown and ends the method with the
    // screen unchanged, so the user can correct the entry and press Ok again.
    const QString refusal = Check_Installment(e);
    if (!refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(refusal));
        return;
    }
    Run_Installment(e);
    appContext().sink().message(Translate_Word(QStringLiteral("Installment Was Successfully Terminated")));
}

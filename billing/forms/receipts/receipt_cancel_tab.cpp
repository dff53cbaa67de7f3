/*
 * Fills the cancel page from a receipt and passes the user's choice on to the code that writes.
 * Start_Whole, Start_Lines and Show_Receipt settle m_receipt, m_lines and LineMode, and startPage
 * then sets up the controls from them. The two buttons act on that stored state, not on the text
 * of the read-only boxes. A void is planned, confirmed and then written; a storno goes straight to
 * the write. Finished carries whether a receipt or invoice number came back.
 */
#include "billing/forms/receipts/receipt_cancel_tab.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/receipts/receipt_void.h"
#include "billing/rows/invoice_codes.h"
#include "core/plants/installation_plant.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// QString::number ignores the locale and adds no thousands separators: 1234.5 gives "1234.50".
QString amountText(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

TReceipt_Cancel_Page::TReceipt_Cancel_Page(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ts_Cancel_Receipt"));
    Edt_Branch = Named_Box(this, "Edt_Branch");
    Edt_Rct_No = Named_Box(this, "Edt_Rct_No");
    Edt_Amount = Named_Box(this, "Edt_Amount");
    for (QLineEdit* e : {Edt_Branch, Edt_Rct_No, Edt_Amount})
        e->setReadOnly(true);
    Edt_Remark = Named_Box(this, "Edt_Remark");
    Lbl_Canceling_Type = Named_Caption(this, "Lbl_Canceling_Type");
    // The pick list is cut off below kFirstCancelingType, the same code startPage puts in the box
    // as the default.
    Select_Canceling_Type = Lookup_Box(
        this, "Select_Canceling_Type", Lbl_Canceling_Type,
        QStringLiteral("select LINEID as CODE, DESCRIPTION as NAME from XQVALUES where TABLEID = %1 and "
                       "LINEID >= %2")
            .arg(kCancelingTypesTable)
            .arg(kFirstCancelingType),
        QStringLiteral(" and LINEID="));
    Select_Canceling_Type->OnExit = [this](QObject* sender) {
        guarded("Receipt_Cancel.TypeExit", [&] { Select_Canceling_Type->Do_Tran(sender); });
    };
    Dtp_due_date = Named_Day_Box(this, "Dtp_due_date");
    Cbx_Due_date = new QCheckBox(Translate_Word(QStringLiteral("Use Due Date")), this);
    Cbx_Due_date->setObjectName(QStringLiteral("Cbx_Due_date"));
    Dtp_Rct_Date = Named_Day_Box(this, "Dtp_Rct_Date");
    bbtn_Cancel_Rct = Make_Named_Button(this, "bbtn_Cancel_Rct", "Cancel Receipt");
    bbtn_Cancel_Rct->setToolTip(Translate_Word(
        QStringLiteral("Click to Void the Receipt/Receipt line by Creating a Voiding Receipt")));
    Btn_Do_Exec_Storno = Make_Named_Button(this, "Btn_Do_Exec_Storno", "Do Storno");
    Btn_Do_Exec_Storno->setToolTip(
        Translate_Word(QStringLiteral("Click to Viod a Line by creating a Debit Note")));

    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Branch")), Edt_Branch);
    f->addRow(Translate_Word(QStringLiteral("Receipt No")), Edt_Rct_No);
    f->addRow(Translate_Word(QStringLiteral("Amount")), Edt_Amount);
    f->addRow(Translate_Word(QStringLiteral("Remark")), Edt_Remark);
    auto* type = new QHBoxLayout;
    type->addWidget(Select_Canceling_Type);
    type->addWidget(Lbl_Canceling_Type, 1);
    f->addRow(Translate_Word(QStringLiteral("Canceling Type")), type);
    auto* due = new QHBoxLayout;
    due->addWidget(Dtp_due_date);
    due->addWidget(Cbx_Due_date);
    f->addRow(Translate_Word(QStringLiteral("Value Date")), due);
    f->addRow(Translate_Word(QStringLiteral("Date")), Dtp_Rct_Date);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(Button_Row({bbtn_Cancel_Rct, Btn_Do_Exec_Storno}));
    l->addStretch(1);

    connect(bbtn_Cancel_Rct, &QPushButton::clicked, this,
            [this] { guarded("Receipt_Cancel.Void", [this] { Cancel_Rct_Click(); }); });
    connect(Btn_Do_Exec_Storno, &QPushButton::clicked, this,
            [this] { guarded("Receipt_Cancel.Storno", [this] { Do_Exec_Storno_Click(); }); });
}

// The installation's own branch, sent with both writes. It is separate from the receipt's branch,
// which travels inside m_receipt.
int TReceipt_Cancel_Page::station() const {
    return Installation_Branch();
}

// Reads m_receipt and LineMode, so callers must set both first. The amount is left to them,
// because it is the whole receipt's in one mode and the chosen lines' in the other.
void TReceipt_Cancel_Page::startPage() {
    for (QWidget* w : {static_cast<QWidget*>(Dtp_due_date), static_cast<QWidget*>(Cbx_Due_date)}) {
        w->setEnabled(true);
        w->setVisible(!LineMode);
    }
    Btn_Do_Exec_Storno->setEnabled(LineMode);
    bbtn_Cancel_Rct->setText(
        Translate_Word(LineMode ? QStringLiteral("Void Reciept Line") : QStringLiteral("Cancel Receipt")));
    Select_Canceling_Type->setText(QString::number(kFirstCancelingType));
    // Setting the text from code is not an exit from the box, so the lookup that OnExit runs for a
    // typed code is called here by hand.
    Select_Canceling_Type->Do_Tran(Select_Canceling_Type);
    // The clock is read once, so both boxes get the same day even when the page starts at
    // midnight.
    const QDate today = Now().toDate();
    Dtp_due_date->setDate(today);
    Dtp_Rct_Date->setDate(today);
    Edt_Branch->setText(QString::number(m_receipt.branch));
    Edt_Rct_No->setText(QString::number(m_receipt.number));
}

// Both tests come before any member is changed, so a refused receipt leaves the page as it was. A
// receipt that can't be read is refused with the same message as a voided one.
bool TReceipt_Cancel_Page::Start_Whole(const ReceiptKey& receipt) {
    const auto r = Read_Receipt(receipt);
    if (!r || r->status == ReceiptStatus::Voided) {
        appContext().sink().message(Translate_Word(QStringLiteral("The receipt is already canceled")));
        return false;
    }
    m_receipt = receipt;
    m_lines.clear();
    LineMode = false;
    startPage();
    Edt_Amount->setText(amountText(r->amount));
    return true;
}

void TReceipt_Cancel_Page::Show_Receipt(const ReceiptKey& receipt) {
    // With lines of receipt 7 chosen, showing 7 again keeps those lines and the amount Start_Lines
    // worked out; showing 8 drops them and reads the amount of 8. A receipt that can't be read
    // leaves the amount empty and gives no message here.
    const bool sameLines = LineMode && receipt == m_receipt;
    if (!sameLines) {
        const auto r = Read_Receipt(receipt);
        m_receipt = receipt;
        m_lines.clear();
        LineMode = false;
        Edt_Amount->setText(r ? amountText(r->amount) : QString());
    }
    startPage();
}

// Nothing is stored until the selection has passed, so after a refusal the page still holds its
// former receipt and mode. The loop goes over the receipt's rows, so a number repeated in `lines`
// does not take a row twice.
bool TReceipt_Cancel_Page::Start_Lines(const ReceiptKey& receipt, const QList<int>& lines) {
    const auto r = Read_Receipt(receipt);
    QList<ReceiptLineRow> chosen;
    for (const ReceiptLineRow& l : Read_Receipt_Lines(receipt))
        if (lines.contains(l.lineNo))
            chosen << l;
    double amount = 0;
    // The receipt is dereferenced only when it was found. The amount stays 0 unless this check
    // sets it, and that figure is shown below.
    const QString refusal =
        r ? Check_Storno_Selection(*r, chosen, amount) : QStringLiteral("The receipt is already canceled");
    if (!refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(refusal));
        return false;
    }
    m_receipt = receipt;
    m_lines = lines;
    LineMode = true;
    startPage();
    Edt_Amount->setText(amountText(amount));
    return true;
}

// The plan comes before the question, so the user is not asked to confirm a void that would be
// refused. The write then gets the same request and plan. Refusal, a declined question and a
// failed write all emit Finished(false).
void TReceipt_Cancel_Page::Cancel_Rct_Click() {
    ReceiptVoidRequest q;
    q.receipt = m_receipt;
    q.lineMode = LineMode;
    q.lines = m_lines;
    q.cancelingType = Select_Canceling_Type->text();
    q.remark = Edt_Remark->text();
    // The voiding receipt is dated on the chosen day at 00:00, today's too.
    q.date = DateTime::fromDate(Dtp_Rct_Date->date());
    q.useDueDate = Cbx_Due_date->isChecked();
    q.valueDate = DateTime::fromDate(Dtp_due_date->date());
    q.station = station();
    const ReceiptVoidPlan plan = Plan_Receipt_Void(q);
    if (!plan.refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(plan.refusal));
        emit Finished(false);
        return;
    }
    const QString question =
        LineMode ? Translate_Word(QStringLiteral("Confirm Receipt Line Void")) + QStringLiteral(": ") +
                       Translate_Word(QStringLiteral("Are you sure you want to Void this receipt Line?"))
                 : Translate_Word(QStringLiteral("Confirm Receipt Void")) + QStringLiteral(": ") +
                       Translate_Word(QStringLiteral("Are you sure you want to Void this receipt?"));
    // An answer other than Ok counts as a no.
    if (appContext().sink().ask(question, MessageSink::Ok | MessageSink::Cancel, MessageSink::Cancel) !=
        MessageSink::Ok) {
        emit Finished(false);
        return;
    }
    QString refusal;
    // Number 0 means no voiding receipt was made and `refusal` holds the reason. An exception
    // thrown here skips the emit, so the page does not report itself finished.
    const int number = Void_Receipt(q, plan, refusal);
    if (number == 0)
        appContext().sink().message(Translate_Word(refusal));
    emit Finished(number != 0);
}

// The button is disabled outside line mode, but the method is public, so the mode is tested again.
void TReceipt_Cancel_Page::Do_Exec_Storno_Click() {
    if (!LineMode)
        return;
    QString refusal;
    const InvoiceKey invoice =
        Storno_Receipt_Lines({m_receipt, m_lines, Edt_Remark->text(), station()}, refusal);
    // The message depends on the refusal text and the signal on the invoice number; the two are
    // tested separately.
    if (!refusal.isEmpty())
        appContext().sink().message(Translate_Word(refusal));
    emit Finished(invoice.number != 0);
}

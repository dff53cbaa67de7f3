/*
 * Lets the user pick open invoices for one receipt and set what each is paid, keeping the choice
 * in the opener's list while the grid only displays it. The opener sets the fields and the
 * Invoice_Selected property before the first show, which loads the grid. User actions change the
 * list through the open-invoice helpers and then call Refresh, which reads the invoices again and
 * redraws rows, total and amount box. Closing passes through done(), which settles the list and
 * its total before the opener gets control back.
 */
#include "billing/forms/receipts/select_invoice_form.h"

#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/text_clean.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Fixed two decimals without digit grouping, so 1234.5 becomes "1234.50"; the grid, the labels and
// the amount box all use it.
QString money(double value) {
    return QString::number(value, 'f', 2);
}

// The order is shared by the titles in the constructor and the cells array in Refresh, so a new
// column must go into all three at the same place. Columns stays last because it serves as the
// count.
enum Column { Branch, BranchName, Type, Number, Date, Due, Total, Remain, Selected, PayNow, Columns };

} // namespace

// Reads no data here: the opener can fill the public fields only after construction, so loading
// waits for setVisible.
TFRM_SELECT_INVOICE::TFRM_SELECT_INVOICE(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_SELECT_INVOICE"));
    setWindowTitle(Translate_Word(QStringLiteral("Select Invoice")));
    Dbg_Invoices = new QTableWidget(0, Columns, this);
    Dbg_Invoices->setObjectName(QStringLiteral("Dbg_Invoices"));
    Dbg_Invoices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Dbg_Invoices->setSelectionBehavior(QAbstractItemView::SelectRows);
    Dbg_Invoices->setSelectionMode(QAbstractItemView::SingleSelection);
    Dbg_Invoices->verticalHeader()->hide();
    QStringList titles;
    for (const char* t : {"Branch", "Branch Name", "Type", "Invoice", "Date", "Due Date", "Total", "Remain",
                          "Selected", "Pay Now"})
        titles << Translate_Word(QString::fromLatin1(t));
    Dbg_Invoices->setHorizontalHeaderLabels(titles);
    Dbg_Invoices->horizontalHeader()->setStretchLastSection(true);
    Lbl_Total_Selected = new QLabel(this);
    Lbl_Total_Selected->setObjectName(QStringLiteral("Lbl_Total_Selected"));
    Lbl_Receipt_Caption = new QLabel(Translate_Word(QStringLiteral("Total Reciept")), this);
    Lbl_Receipt_Total = new QLabel(this);
    Lbl_Receipt_Total->setObjectName(QStringLiteral("Lbl_Receipt_Total"));
    Edt_Inv_To_Pay = new QLineEdit(this);
    Edt_Inv_To_Pay->setObjectName(QStringLiteral("Edt_Inv_To_Pay"));
    Btn_Select = Make_Named_Button(this, "Btn_Select", "Select");
    Btn_Select_All = Make_Named_Button(this, "Btn_Select_All", "Select All");
    Btn_Continue = Make_Named_Button(this, "Btn_Continue", "Continue");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");

    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Total Selected :")), Lbl_Total_Selected);
    f->addRow(Lbl_Receipt_Caption, Lbl_Receipt_Total);
    f->addRow(Translate_Word(QStringLiteral("Amount To Pay Now :")), Edt_Inv_To_Pay);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Dbg_Invoices, 1);
    l->addLayout(f);
    l->addLayout(Button_Row({Btn_Select, Btn_Select_All, Btn_Continue, Btn_Cancel}));

    connect(Btn_Select, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_INVOICE.Select", [this] { Select(); }); });
    connect(Dbg_Invoices, &QTableWidget::cellClicked, this,
            [this] { guarded("TFRM_SELECT_INVOICE.GridClick", [this] { Select(); }); });
    // Moving to another row puts that row's amount in the box before the click's own handler runs
    // Select, which reads the box.
    connect(Dbg_Invoices, &QTableWidget::currentCellChanged, this, [this] { showPayNow(); });
    connect(Btn_Select_All, &QPushButton::clicked, this,
            [this] { guarded("TFRM_SELECT_INVOICE.SelectAll", [this] { Select_All(); }); });
    // editingFinished also fires when the box merely loses focus; the modified flag limits the
    // change to text the user typed.
    connect(Edt_Inv_To_Pay, &QLineEdit::editingFinished, this, [this] {
        if (Edt_Inv_To_Pay->isModified())
            guarded("TFRM_SELECT_INVOICE.PayNowExit", [this] { Pay_Now_Changed(); });
    });
    Edt_Inv_To_Pay->installEventFilter(this);
    connect(Btn_Continue, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Looked up afresh on each call and null when the property was not set, so callers test it before
// use.
Trecordlist* TFRM_SELECT_INVOICE::list() const {
    return property("Invoice_Selected").value<Trecordlist*>();
}

// The first show loads the grid before the window appears; hiding and showing again does not
// reload it.
void TFRM_SELECT_INVOICE::setVisible(bool visible) {
    if (visible && !m_opened) {
        m_opened = true;
        guarded("TFRM_SELECT_INVOICE.FormShow", [this] {
            // A limit of 99999999 or more means no limit, so the caption is blanked and the figure
            // hidden; a limit of 500 shows as "500.00".
            const bool unlimited = Receipt_Total >= 99999999;
            Lbl_Receipt_Caption->setText(unlimited ? QString()
                                                   : Translate_Word(QStringLiteral("Total Reciept")));
            Lbl_Receipt_Total->setVisible(!unlimited);
            Lbl_Receipt_Total->setText(money(Receipt_Total));
            Refresh();
        });
    }
    StartedForm<QDialog>::setVisible(visible);
    // Measured again once shown: the style's fonts and margins hold only then.
    if (visible)
        fitColumns();
}

void TFRM_SELECT_INVOICE::done(int result) {
    if (Trecordlist* l = list()) {
        if (result != QDialog::Accepted)
            l->Clearrecs();
        // Taken after the clearing above, so a cancelled dialog reports the total of an emptied
        // list. Without a list the field keeps its last value.
        Total_Selected = Selected_Total(*l);
    }
    StartedForm<QDialog>::done(result);
}

// Grid row i stands for m_invoices[i], so the rows must keep that order. The pointer goes stale as
// soon as Refresh replaces m_invoices.
const OpenInvoice* TFRM_SELECT_INVOICE::currentInvoice() const {
    const int row = Dbg_Invoices->currentRow();
    return row >= 0 && row < m_invoices.size() ? &m_invoices.at(row) : nullptr;
}

void TFRM_SELECT_INVOICE::showPayNow() {
    const OpenInvoice* invoice = currentInvoice();
    Trecordlist* l = list();
    Edt_Inv_To_Pay->setText(money(invoice && l ? Pay_Now(*l, invoice->key) : 0));
    Edt_Inv_To_Pay->setModified(false);
}

void TFRM_SELECT_INVOICE::Refresh(const InvoiceKey& on) {
    Trecordlist* l = list();
    m_invoices = Read_Open_Invoices(Walkin_BRANCH, Account_No, Invoice_TYPE);
    // Keeps setRowCount and setCurrentCell from firing currentCellChanged halfway through the
    // fill; showPayNow is therefore called by hand at the end.
    QSignalBlocker quiet(Dbg_Invoices);
    Dbg_Invoices->setRowCount(int(m_invoices.size()));
    // Falls back to the first row when the wanted key is not listed, and to -1 when there are no
    // invoices. With three rows and the key on the third, current ends as 2.
    int current = m_invoices.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_invoices.size(); ++i) {
        const OpenInvoice& v = m_invoices.at(i);
        // False without a list, which also keeps the Pay_Now call in the cells below from
        // dereferencing null.
        const bool chosen = l && Is_Selected(*l, v.key);
        const QString cells[Columns] = {
            QString::number(v.key.branch),
            v.branchName,
            QString::number(v.key.type),
            QString::number(v.key.number),
            v.date.datePart().toQDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
            v.dueDate.toQDateTime().date().toString(QStringLiteral("dd/MM/yyyy")),
            money(v.total),
            money(v.open()),
            chosen ? QStringLiteral("X") : QString(),
            money(chosen ? Pay_Now(*l, v.key) : 0)};
        for (int c = 0; c < Columns; ++c)
            Dbg_Invoices->setItem(i, c, new QTableWidgetItem(cells[c]));
        if (v.key == on)
            current = i;
    }
    if (current >= 0)
        Dbg_Invoices->setCurrentCell(current, 0);
    fitColumns();
    Total_Selected = l ? Selected_Total(*l) : 0;
    Lbl_Total_Selected->setText(money(Total_Selected));
    showPayNow();
}

// Each column as wide as its title and its widest cell, and the grid wide enough for them all (up
// to the screen's width), so the window opens showing every column whole.
void TFRM_SELECT_INVOICE::fitColumns() {
    Dbg_Invoices->resizeColumnsToContents();
    // Frame and scroll bar are counted in so that neither takes room from the columns.
    int width = 2 * Dbg_Invoices->frameWidth() + Dbg_Invoices->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Columns; ++c)
        width += Dbg_Invoices->columnWidth(c);
    // Capped at nine tenths of the usable screen width: 1920 pixels allow 1728, and wider content
    // scrolls sideways.
    if (const QScreen* screen = this->screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    Dbg_Invoices->setMinimumWidth(width);
}

void TFRM_SELECT_INVOICE::Select() {
    const OpenInvoice* invoice = currentInvoice();
    Trecordlist* l = list();
    if (!invoice || !l)
        return;
    // Copied because invoice points into m_invoices, which Refresh overwrites while it still needs
    // the key.
    const InvoiceKey key = invoice->key;
    Toggle_Invoice(*l, *invoice, Str_To_Float_Def(Edt_Inv_To_Pay->text(), 0), Receipt_Total);
    Refresh(key);
}

void TFRM_SELECT_INVOICE::Select_All() {
    if (Trecordlist* l = list()) {
        Select_All_Invoices(*l, m_invoices, Receipt_Total);
        // The conditional expression yields a copy of the key, so it outlives the reload; an empty
        // key leads to the first row.
        Refresh(currentInvoice() ? currentInvoice()->key : InvoiceKey{});
    }
}

void TFRM_SELECT_INVOICE::Pay_Now_Changed() {
    const OpenInvoice* invoice = currentInvoice();
    Trecordlist* l = list();
    // On an invoice not chosen the amount waits for "Select".
    if (!invoice || !l || !Is_Selected(*l, invoice->key))
        return;
    const InvoiceKey key = invoice->key;
    // An empty result means the amount was accepted; otherwise it is the message to translate and
    // show, and the grid is not redrawn.
    const QString refusal = Change_Pay_Now(*l, *invoice, Str_To_Float_Def(Edt_Inv_To_Pay->text(), 0));
    if (!refusal.isEmpty()) {
        appContext().sink().message(Translate_Word(refusal));
        Edt_Inv_To_Pay->setText(QStringLiteral("0.00"));
        // The zero written back must not count as typed, or leaving the box would submit it as a
        // new amount.
        Edt_Inv_To_Pay->setModified(false);
        return;
    }
    Refresh(key);
}

void TFRM_SELECT_INVOICE::Pay_Now_Return() {
    const OpenInvoice* invoice = currentInvoice();
    Trecordlist* l = list();
    if (!invoice || !l)
        return;
    // Select toggles, so it is called only for an invoice not yet chosen. Typing 50 and pressing
    // Return chooses it with 50; a second Return finds it chosen and the box unmodified, and does
    // nothing.
    if (!Is_Selected(*l, invoice->key))
        Select();
    else if (Edt_Inv_To_Pay->isModified())
        Pay_Now_Changed();
}

bool TFRM_SELECT_INVOICE::eventFilter(QObject* watched, QEvent* event) {
    // Return must not reach the dialog too: its default button ("Select") would drop the invoice whose
    // amount was just changed.
    if (watched == Edt_Inv_To_Pay && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded("TFRM_SELECT_INVOICE.PayNowReturn", [this] { Pay_Now_Return(); });
            // Consuming the key also keeps it from the line edit, so Return does not raise
            // editingFinished and apply the amount a second time.
            return true;
        }
    }
    return StartedForm<QDialog>::eventFilter(watched, event);
}

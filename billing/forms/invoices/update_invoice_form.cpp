/*
 * Changes the collection status and due date of one invoice, whose keys and present values must be
 * in the form's fields before it is shown. Each show copies them into the boxes and disables
 * Apply, which a choice of collection mode or a new date enables. Apply sends old and new values
 * together, then keeps the new ones as the present ones, so a second change starts from them.
 */
#include "billing/forms/invoices/update_invoice_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/invoices/invoice_update.h"
#include "core/accounts/account_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString tr_(const char* text) {
    return Translate_Word(QLatin1String(text));
}

// Makes a display-only box: it is disabled, so its text comes from code alone.
QLineEdit* shown(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEnabled(false);
    return e;
}

} // namespace

TFrm_Update_Invoice::TFrm_Update_Invoice(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Update_Invoice"));
    setWindowTitle(tr_("Update Invoice Detailes"));
    Select_Branch = shown(this, "Select_Branch");
    Edt_Invoice_No = shown(this, "Edt_Invoice_No");
    Edt_Status = shown(this, "Edt_Status");
    Dtp_Due_Date = Named_Date_Box(this, "Dtp_Due_Date");
    Dtp_Due_Date->setEnabled(false);
    Edt_New_Status = shown(this, "Edt_New_Status");
    Dtp_New_Due_Date = Named_Date_Box(this, "Dtp_New_Due_Date");
    Btn_Manual = Make_Named_Button(this, "Btn_Manual", "Set To Manual Collection");
    Btn_Auto = Make_Named_Button(this, "Btn_Auto", "Set To Auto Collection");
    Btn_Apply = Make_Named_Button(this, "Btn_Apply", "Apply");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");
    auto* f = new QFormLayout;
    f->addRow(tr_("Branch"), Select_Branch);
    f->addRow(tr_("Invoice No"), Edt_Invoice_No);
    f->addRow(tr_("Status"), Edt_Status);
    f->addRow(tr_("Due Date"), Dtp_Due_Date);
    f->addRow(tr_("New Status"), Edt_New_Status);
    f->addRow(tr_("New Due Date"), Dtp_New_Due_Date);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(Button_Row({Btn_Manual, Btn_Auto, Btn_Apply, Btn_Exit}));
    l->addWidget(Make_Status_Bar1(this));
    connect(Btn_Manual, &QPushButton::clicked, this, [this] {
        // Only fills the new status box; the invoice is untouched until Apply reads the box back.
        Edt_New_Status->setText(QString::number(kManualCollectionStatus));
        Btn_Apply->setEnabled(true);
    });
    connect(Btn_Auto, &QPushButton::clicked, this, [this] {
        // The automatic status depends on the account's payment mode, which showEvent reads.
        Edt_New_Status->setText(QString::number(autoCollectionStatus(payment)));
        Btn_Apply->setEnabled(true);
    });
    connect(Dtp_New_Due_Date, &QDateEdit::dateChanged, this, [this] { Btn_Apply->setEnabled(true); });
    connect(Btn_Apply, &QPushButton::clicked, this,
            [this] { guarded("Update_Invoice.Apply", [this] { Apply(); }); });
    // Exit accepts too, so the dialog's result does not tell whether anything was applied; the
    // changed flag does.
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrm_Update_Invoice::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("Update_Invoice.Show", [this] {
        changed = false;
        const std::optional<AccountRow> a = Read_Account(account);
        // An account that is not found counts as payment mode 0.
        payment = a ? a->paymentMode : 0;
        Select_Branch->setText(QString::number(Branch_No));
        Edt_Invoice_No->setText(QString::number(Invoice_No));
        Edt_Status->setText(QString::number(Invoice_Status));
        Edt_New_Status->setText(QString::number(Invoice_Status));
        const QDate due = DateTime(Due_Date).toDate();
        Dtp_Due_Date->setDate(due);
        Dtp_New_Due_Date->setDate(due);
        // The present status decides which of the two collection buttons can be used.
        const CollectionChoices choices = Collection_Choices(Invoice_Status);
        Btn_Auto->setEnabled(choices.automatic);
        Btn_Manual->setEnabled(choices.manual);
        // Must come after the dates are set, because setDate can fire dateChanged, whose handler
        // enables Apply.
        Btn_Apply->setEnabled(false);
    });
}

void TFrm_Update_Invoice::Apply() {
    // The box holds only numbers written by this form. If neither button was pressed it still has
    // the old status, so a change of date alone passes the same status twice.
    const int newStatus = Edt_New_Status->text().trimmed().toInt();
    const DateTime newDue = DateTime::fromDate(Dtp_New_Due_Date->date());
    Apply_Invoice_Update({Invoice_Type, Branch_No, Invoice_No}, Invoice_Status, newStatus, DateTime(Due_Date),
                         newDue, Now());
    // Reached only when the update returns without throwing, so after an exception the flag,
    // fields and boxes keep their old values.
    changed = true;
    Invoice_Status = newStatus;
    // Kept as a day number, the form in which showEvent and the next Apply read it.
    Due_Date = newDue.days();
    Edt_Status->setText(QString::number(newStatus));
    Dtp_Due_Date->setDate(newDue.toDate());
    Btn_Apply->setEnabled(false);
}

/*
 * Collects the header of a receipt in edit boxes and turns it into presets for the payment lines
 * form. Start fills in the station, today's date and the default customer type, and
 * Customer_Type_Changed sets up the customer boxes for that type. A customer then arrives typed,
 * through Account_Left, or picked, through Search. The boxes themselves hold the state, so
 * Continue reads them before it clears any. Selected_Invoices goes by pointer to both the invoice
 * picker and the lines form, so this form has to outlive them.
 */
#include "billing/forms/receipts/receipts_form.h"

#include "billing/forms/widgets/named_boxes.h"
#include "billing/invoices/invoice_header.h"
#include "billing/rows/receipt_header.h"
#include "core/forms/form_registry.h"
#include "core/plants/installation_plant.h"
#include "core/plants/plant_rows.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/settings.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr int kCurrenciesTable = 1;

// A picker that returns no number yields 0, which becomes an empty box here instead of a "0" that
// looks like a code; 12 gives "12".
QString numberOrEmpty(int n) {
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

// No values are filled in here; showEvent does that through Start. wireControls comes last because
// it connects the widgets made above.
TFrm_Receipts::TFrm_Receipts(QWidget* parent) : StartedForm<QWidget>(parent) {
    setObjectName(QStringLiteral("Frm_Receipts"));
    setWindowTitle(Translate_Word(QStringLiteral("RECEIPTS")));
    Select_Branch = Named_Box(this, "Select_Branch");
    Select_Branch->setReadOnly(true);
    Rad_Regular = new QRadioButton(Translate_Word(QStringLiteral("Regular")), this);
    Rad_Regular->setObjectName(QStringLiteral("Rad_Regular"));
    Rad_Walkin = new QRadioButton(Translate_Word(QStringLiteral("Walk In")), this);
    Rad_Walkin->setObjectName(QStringLiteral("Rad_Walkin"));
    Grp_Walkin = new QGroupBox(Translate_Word(QStringLiteral("WalkIn branch")), this);
    // The query already has a where clause, so the text that narrows it to one code has to begin
    // with "and".
    Select_Walkin_Branch =
        Lookup_Box(Grp_Walkin, "Select_Walkin_Branch", nullptr,
                   QStringLiteral("select B_P_NUM as CODE, B_P_NAME as NAME from %1 where B_P_NUM > -1")
                       .arg(Plant_Row_Shape().table()),
                   QStringLiteral(" and B_P_NUM="));
    (new QVBoxLayout(Grp_Walkin))->addWidget(Select_Walkin_Branch);
    Dtp_Today = new QDateEdit(this);
    Dtp_Today->setObjectName(QStringLiteral("Dtp_Today"));
    Dtp_Today->setCalendarPopup(true);
    Dtp_Today->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Edt_Account_No = Named_Box(this, "Edt_Account_No");
    Edt_Account_NAME = Named_Box(this, "Edt_Account_NAME");
    Sbtn_search = Make_Named_Button(this, "Sbtn_search", "...");
    edt_curr_code = Value_Lookup_Box(this, "edt_curr_code", nullptr, kCurrenciesTable);
    Edt_Total_Amount = Named_Box(this, "Edt_Total_Amount");
    Edt_Total_Amount->setReadOnly(true);
    Btn_Continue = Make_Named_Button(this, "Btn_Continue", "Continue");
    Btn_Select_Invoices = Make_Named_Button(this, "Btn_Select_Invoices", "Select Unpaid Invoices");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    Btn_Exit = Make_Named_Button(this, "Btn_Exit", "Exit");

    auto* f = new QFormLayout;
    f->addRow(Translate_Word(QStringLiteral("Branch")), Select_Branch);
    auto* types = new QHBoxLayout;
    types->addWidget(Rad_Regular);
    types->addWidget(Rad_Walkin);
    f->addRow(types);
    f->addRow(Grp_Walkin);
    f->addRow(Translate_Word(QStringLiteral("Receipt date")), Dtp_Today);
    auto* account = new QHBoxLayout;
    account->addWidget(Edt_Account_No);
    account->addWidget(Sbtn_search);
    f->addRow(Translate_Word(QStringLiteral("Customer")), account);
    f->addRow(Translate_Word(QStringLiteral("Name")), Edt_Account_NAME);
    f->addRow(Translate_Word(QStringLiteral("Currency")), edt_curr_code);
    f->addRow(Translate_Word(QStringLiteral("Total amount")), Edt_Total_Amount);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(Button_Row({Btn_Continue, Btn_Select_Invoices, Btn_Cancel, Btn_Exit}));
    // The form start-up keeps its date and time current.
    l->addWidget(Make_Status_Bar1(this));

    wireControls();
}

void TFrm_Receipts::wireControls() {
    for (QRadioButton* r : {Rad_Regular, Rad_Walkin})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching the type toggles both buttons, one off and one on; acting only on the "on"
            // signal runs the change once. During Start the signal is ignored because Start makes
            // the call itself.
            if (on && !m_starting)
                guarded("TFrm_Receipts.CustomerType", [this] { Customer_Type_Changed(); });
        });
    // textEdited fires for typing only. With textChanged, the setText calls in
    // Customer_Type_Changed and Search would also empty the customer boxes.
    connect(Select_Walkin_Branch, &QLineEdit::textEdited, this,
            [this] { guarded("TFrm_Receipts.WalkinBranchChange", [this] { Walkin_Branch_Changed(); }); });
    // Leaving the branch with a code that names no branch empties it.
    static_cast<TSlctAdo*>(Select_Walkin_Branch)->OnExit = [this](QObject*) {
        guarded("TFrm_Receipts.WalkinBranchExit", [this] {
            // The member is declared as a plain QLineEdit, so this cast holds only as long as
            // Lookup_Box makes a TSlctAdo.
            auto* box = static_cast<TSlctAdo*>(Select_Walkin_Branch);
            if (!box->text().trimmed().isEmpty() && !box->Do_Tran(box))
                box->clear();
        });
    };
    connect(Edt_Account_No, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the box is left untouched, and setText resets the
        // modified flag, so only a number typed by the user is looked up.
        if (!Edt_Account_No->isModified())
            return;
        // Cleared before the lookup: a message shown by Account_Left can take the focus and fire
        // editingFinished again, which would look the same number up twice.
        Edt_Account_No->setModified(false);
        guarded("TFrm_Receipts.AccountExit", [this] { Account_Left(); });
    });
    connect(Dtp_Today, &QDateEdit::editingFinished, this, [this] {
        // This only tells the user and leaves the date as it is. Continue hands today's date to
        // Receipt_Lines_Presets next to the chosen one.
        if (Dtp_Today->date() > Today().toQDateTime().date())
            appContext().sink().message(
                Translate_Word(QStringLiteral("The Receipt Can Not be Created in the Future")));
    });
    connect(Sbtn_search, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Receipts.Search", [this] { Search(); }); });
    connect(Btn_Select_Invoices, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Receipts.SelectInvoices", [this] { Select_Unpaid_Invoices(); }); });
    connect(Btn_Continue, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Receipts.Continue", [this] { Continue(); }); });
    // Cancel keeps the form open and starts the header over.
    connect(Btn_Cancel, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Receipts.Cancel", [this] { Start(false); }); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// Runs on each show event, not just the first, so an account typed before the form was hidden is
// gone when it comes back.
void TFrm_Receipts::showEvent(QShowEvent* e) {
    StartedForm<QWidget>::showEvent(e);
    guarded("TFrm_Receipts.FormShow", [this] { Start(true); });
}

bool TFrm_Receipts::walkin() const {
    return Rad_Walkin->isChecked();
}

int TFrm_Receipts::station() const {
    return Installation_Branch();
}

// Brings the header back to its starting values. The order matters: the name and currency boxes
// are enabled first, and Customer_Type_Changed may then disable the currency again for a regular
// customer.
void TFrm_Receipts::Start(bool onShow) {
    Edt_Account_No->clear();
    Edt_Account_NAME->clear();
    Dtp_Today->setDate(Today().toQDateTime().date());
    if (onShow) {
        Edt_Account_NAME->setEnabled(true);
        edt_curr_code->setEnabled(true);
    }
    QString name;
    Get_Branch_Name(station(), name);
    Select_Branch->setText(QString::number(station()) + QStringLiteral(" - ") + name);
    const std::optional<CustomerType> type = Default_Customer_Type(station(), false);
    // Without a default type neither button is touched and the customer part stays as it was.
    if (type) {
        // setChecked emits toggled only when the state changes, so after Cancel the right button
        // may already be checked and no signal comes. The signal is therefore muted and the change
        // called by hand, which runs it exactly once in both cases.
        m_starting = true;
        (*type == CustomerType::Walkin ? Rad_Walkin : Rad_Regular)->setChecked(true);
        m_starting = false;
        Customer_Type_Changed();
    }
    Dtp_Today->setFocus();
}

// Empties what belonged to the former type, since an account number and a walk-in number come from
// different lists. It also makes the name typable again after a found customer had locked it.
void TFrm_Receipts::Customer_Type_Changed() {
    Grp_Walkin->setEnabled(walkin());
    Edt_Account_No->clear();
    Edt_Account_NAME->clear();
    Edt_Account_NAME->setReadOnly(false);
    edt_curr_code->clear();
    if (!walkin()) {
        Select_Walkin_Branch->clear();
        // A regular customer's currency is the account's own.
        edt_curr_code->setEnabled(false);
        return;
    }
    // A walk-in customer is first looked for in the station's own branch; the user may type
    // another one.
    Select_Walkin_Branch->setText(QString::number(station()));
    edt_curr_code->setEnabled(true);
}

// Walk-in numbers are looked up within a branch, so a customer found under the former branch no
// longer applies.
void TFrm_Receipts::Walkin_Branch_Changed() {
    Edt_Account_No->clear();
    Edt_Account_NAME->clear();
    edt_curr_code->clear();
    edt_curr_code->setEnabled(true);
}

// Fills the boxes from a regular account, whether typed or picked. The name and currency are
// locked because they come from the account; an account that is not found empties number and name.
void TFrm_Receipts::takeAccount(int account) {
    const std::optional<ReceiptCustomer> c = Receipt_Account(account);
    if (!c) {
        Edt_Account_No->clear();
        Edt_Account_NAME->clear();
        return;
    }
    Edt_Account_No->setText(QString::number(account));
    Edt_Account_NAME->setText(c->name);
    Edt_Account_NAME->setReadOnly(true);
    edt_curr_code->setText(QString::number(c->currency));
    edt_curr_code->setEnabled(false);
}

// Looks up the typed number, as an account or as a walk-in customer of the chosen branch. Text
// that is not a whole number, such as "12a" or an empty box, only clears the name.
void TFrm_Receipts::Account_Left() {
    bool isNumber = false;
    const int number = Edt_Account_No->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        Edt_Account_NAME->clear();
        return;
    }
    if (!walkin()) {
        takeAccount(number);
        return;
    }
    const std::optional<ReceiptCustomer> c = Receipt_Walkin(Select_Walkin_Branch->text().toInt(), number);
    if (!c) {
        appContext().sink().message(Translate_Word(QStringLiteral("Walkin Customer Not Found")));
        Edt_Account_No->clear();
        Edt_Account_NAME->clear();
        return;
    }
    // Unlike takeAccount, this leaves the currency box alone, so the user still chooses the
    // currency of a walk-in receipt.
    Edt_Account_NAME->setText(c->name);
    Edt_Account_NAME->setReadOnly(true);
}

void TFrm_Receipts::Search() {
    if (!walkin()) {
        const OpenedForm picker =
            Open_Form(QStringLiteral("TFRM_SELECT_ACCOUNT"),
                      {{QStringLiteral("Obj_TYPE"), 1},
                       {QStringLiteral("Locate_Account"), Edt_Account_No->text().toInt()}},
                      true, this);
        if (picker.available && picker.result == QDialog::Accepted)
            takeAccount(picker.fields.value(QStringLiteral("Locate_Account")).toInt());
        return;
    }
    const QString branch = Select_Walkin_Branch->text().trimmed();
    // An empty branch or "0" means the station's own: at station 4 an empty box searches branch 4,
    // while "7" searches branch 7.
    const int walkinBranch = branch.isEmpty() || branch == QLatin1String("0") ? station() : branch.toInt();
    const OpenedForm walkins = Open_Form(QStringLiteral("TWalkin_I_S_F"),
                                         {{QStringLiteral("BRANCH_NO"), walkinBranch},
                                          {QStringLiteral("CUSTOMER_NO"), Edt_Account_No->text().toInt()},
                                          {QStringLiteral("CUSTOMER_NAME"), QString()}},
                                         true, this);
    if (!walkins.available || walkins.result != QDialog::Accepted)
        return;
    // The picker may return a customer of another branch than the one searched, so the branch is
    // taken over along with the number.
    Select_Walkin_Branch->setText(numberOrEmpty(walkins.fields.value(QStringLiteral("BRANCH_NO")).toInt()));
    Edt_Account_No->setText(numberOrEmpty(walkins.fields.value(QStringLiteral("CUSTOMER_NO")).toInt()));
    Edt_Account_NAME->setText(walkins.fields.value(QStringLiteral("CUSTOMER_NAME")).toString());
    Edt_Account_NAME->setReadOnly(true);
    edt_curr_code->setEnabled(true);
}

void TFrm_Receipts::Select_Unpaid_Invoices() {
    const std::optional<QVariantMap> presets =
        Select_Invoice_Presets(walkin(), Edt_Account_No->text(), Select_Walkin_Branch->text().toInt(),
                               kNoReceiptLimit, &Selected_Invoices);
    // No presets means there is nothing to open the picker with, and the total stays as it is.
    if (!presets)
        return;
    const OpenedForm choice = Open_Form(kSelectInvoiceForm, *presets, true, this);
    // Only availability is tested, not how the picker was closed, so the total follows whatever
    // sum the picker reports at that moment.
    if (choice.available)
        Edt_Total_Amount->setText(
            QString::number(choice.fields.value(QStringLiteral("Total_Selected")).toDouble(), 'f', 2));
}

void TFrm_Receipts::Continue() {
    ReceiptHeaderChoice c;
    c.branch = station();
    c.walkin = walkin();
    c.walkinBranch = Select_Walkin_Branch->text().toInt();
    c.number = Edt_Account_No->text();
    c.name = Edt_Account_NAME->text();
    c.currency = edt_curr_code->text();
    c.date = DateTime::fromDate(Dtp_Today->date());
    c.total = Edt_Total_Amount->text();
    const std::optional<QVariantMap> presets = Receipt_Lines_Presets(c, Today(), &Selected_Invoices);
    // Without presets the entries stay in their boxes, so the user can correct them and press
    // "Continue" again.
    if (!presets)
        return;
    // The presets already carry the values, so the boxes can be emptied before the lines form
    // opens. Customer type, walk-in branch and date stay for the next receipt.
    Edt_Account_No->clear();
    Edt_Account_NAME->clear();
    edt_curr_code->clear();
    Edt_Total_Amount->setText(QStringLiteral("0"));
    Open_Form(kReceiptLinesForm, *presets, true, this);
}

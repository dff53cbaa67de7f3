/*
 * Takes one new account from the proposed code to the stored row. The first show fills in the
 * proposal and ticks Customer; leaving the number box looks the code up, and OK repeats that
 * look-up after checking the fields and the completeness of the entry. The account is created only
 * when these checks pass, and the result fields are set just before the dialog accepts. OK and
 * Cancel both empty the inputs on the way out.
 */
#include "customers/forms/accounts/new_account_form.h"

#include "core/accounts/account_rows.h"
#include "core/forms/leave_check.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/accounts/new_account.h"
#include "screens/forms/dialogs/column_entry.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFRM_NEW_ACCOUNT::TFRM_NEW_ACCOUNT(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("FRM_NEW_ACCOUNT"));
    setWindowTitle(QStringLiteral("NEW ACCOUNT"));
    lbl_title = new QLabel(QStringLiteral("Please enter account details"), this);
    edt_account_num = Make_Named<QLineEdit>(this, "edt_account_num");
    edt_account_num->installEventFilter(this);
    edt_account_NAME = Make_Named<QLineEdit>(this, "edt_account_NAME");
    // Account codes are above 0: an uninvoiced docket carries its billed account negated.
    Fit_Edit_To_Column(edt_account_num, Account_Row_Shape().table(), QStringLiteral("SUPPLIER_CUSTOMER_CODE"),
                       Translate_Word(QStringLiteral("Account number")), 1);
    Fit_Edit_To_Column(edt_account_NAME, Account_Row_Shape().table(), QStringLiteral("NAME"),
                       Translate_Word(QStringLiteral("Account name")));
    cb_CUSTOMER = new QCheckBox(QStringLiteral("Customer"), this);
    cb_CUSTOMER->setObjectName(QStringLiteral("cb_CUSTOMER"));
    cb_SUPPLIER = new QCheckBox(QStringLiteral("Supplier"), this);
    cb_SUPPLIER->setObjectName(QStringLiteral("cb_SUPPLIER"));
    cb_INTERNAL_EXTERNAL = new QCheckBox(QStringLiteral("Internal"), this);
    cb_INTERNAL_EXTERNAL->setObjectName(QStringLiteral("cb_INTERNAL_EXTERNAL"));
    bbtn_ok = Make_Named_Button(this, "bbtn_ok", "OK");
    bbtn_ok->setDefault(true);
    bbtn_cancel = Make_Named_Button(this, "bbtn_cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Account number:"), edt_account_num);
    form->addRow(QStringLiteral("Account name:"), edt_account_NAME);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbl_title);
    lay->addLayout(form);
    lay->addWidget(cb_CUSTOMER);
    lay->addWidget(cb_SUPPLIER);
    lay->addWidget(cb_INTERNAL_EXTERNAL);
    lay->addLayout(Button_Row({bbtn_ok, bbtn_cancel}));
    lay->addWidget(StatusBar1);

    connect(bbtn_ok, &QPushButton::clicked, this,
            [this] { guarded("TFRM_NEW_ACCOUNT.bbtn_okClick", [this] { Ok(); }); });
    connect(bbtn_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

// A dialog gets a show event each time it is shown, but the proposal and the starting ticks belong
// to the first. m_shown is set before the guarded block, so a failure in there does not make a
// later show run it again.
void TFRM_NEW_ACCOUNT::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    guarded("TFRM_NEW_ACCOUNT.FormShow", [this] {
        cb_SUPPLIER->setChecked(false);
        cb_CUSTOMER->setChecked(true);
        New_Account = Proposed_Account_Code();
        // With no proposal the user has to type a code, so the cursor goes to the number;
        // otherwise the name is the first thing to enter.
        if (New_Account < 0) {
            edt_account_num->clear();
            edt_account_num->setFocus();
        } else {
            edt_account_num->setText(QString::number(New_Account));
            edt_account_NAME->setFocus();
        }
    });
}

// The event is only watched, not swallowed: it goes on to the base class after the look-up. When
// Leaving_Form answers true no look-up is made; otherwise a taken code brings the cursor back.
bool TFRM_NEW_ACCOUNT::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edt_account_num && event->type() == QEvent::FocusOut && !Leaving_Form(edt_account_num))
        guarded("TFRM_NEW_ACCOUNT.edt_account_numExit", [this] {
            if (refuseExistingCode())
                edt_account_num->setFocus();
        });
    return StartedForm<QDialog>::eventFilter(watched, event);
}

// False does not mean the code is usable: empty text, letters and a number too large for 64 bits
// also give false, without a message, because Ok checks the entry itself before it calls this.
bool TFRM_NEW_ACCOUNT::refuseExistingCode() {
    bool isNumber = false;
    const qint64 code = edt_account_num->text().trimmed().toLongLong(&isNumber);
    if (!isNumber || !Account_Exists(code))
        return false;
    Show_Msg(Translate_Word(QStringLiteral("Account Allready Exist !")));
    return true;
}

void TFRM_NEW_ACCOUNT::Ok() {
    // Letters or a number past the column are named as such, not as a missing entry.
    if (!Check_Entry_Fields(this))
        return;
    const NewAccountEntry entry{edt_account_num->text(), edt_account_NAME->text(), cb_CUSTOMER->isChecked(),
                                cb_SUPPLIER->isChecked(), cb_INTERNAL_EXTERNAL->isChecked()};
    if (const QStringList missing = New_Account_Entry_Missing(entry); !missing.isEmpty()) {
        Show_Msg(Translate_Word(QStringLiteral("Please fill all necessary fields")) + QLatin1Char('\n') +
                 Translate_Words(missing));
        return;
    }
    // Looked up again here: the focus starts in the name box, so the number box may never be left.
    if (refuseExistingCode()) {
        edt_account_num->setFocus();
        return;
    }
    // The proposal goes along with the entry, since the user may have typed another code. If the
    // creation throws, nothing below runs: the result fields keep their values and the typed input
    // is not cleared.
    New_Account_Pointer = int(Create_New_Account(entry, New_Account));
    Is_Customer_Pointer = entry.customer;
    clearInputs();
    accept();
}

void TFRM_NEW_ACCOUNT::Cancel() {
    clearInputs();
    reject();
}

void TFRM_NEW_ACCOUNT::clearInputs() {
    // The number box is cleared without its leaving check.
    edt_account_num->removeEventFilter(this);
    edt_account_num->clear();
    edt_account_NAME->clear();
    cb_CUSTOMER->setChecked(false);
    cb_SUPPLIER->setChecked(false);
    cb_INTERNAL_EXTERNAL->setChecked(false);
    // Put back, so that the number box is watched again if the form stays in use.
    edt_account_num->installEventFilter(this);
}

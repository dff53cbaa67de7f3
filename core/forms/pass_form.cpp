/*
 * Runs the login dialog, and ends the program when it finishes without a login. Being shown clears
 * the login flag and decides between the normal form and the first start, which asks for a new
 * password twice. BtOkClick stores that password when needed and then goes through the same
 * Login_User call as a normal login. m_loginFlag carries the outcome: it has to be set before
 * accept(), because done() reads it. The two TOTP operations work on the current user, so they
 * need a login first.
 */
#include "core/forms/pass_form.h"

#include "core/access/login.h"
#include "core/access/login_checks.h"
#include "core/access/otp.h"
#include "core/access/otp_user.h"
#include "core/forms/modal.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "ui_pass_form.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A small padlock, open or closed, drawn so the form needs no picture files.
QPixmap lockPicture(bool open) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 3));
    p.setBrush(Qt::NoBrush);
    // The open lock's shackle moves 7 pixels right, so its left leg stands at x = 16, still over
    // the body (5 to 27). The right leg would stand at 30, beside the body, and is drawn only for
    // the closed lock, at 23.
    const int shift = open ? 7 : 0;
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so 180 * 16 draws the
    // upper half of the ellipse.
    p.drawArc(QRect(9 + shift, 3, 14, 18), 0, 180 * 16);
    p.drawLine(9 + shift, 12, 9 + shift, 15);
    if (!open)
        p.drawLine(23, 12, 23, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(open ? QColor(60, 150, 60) : QColor(170, 130, 30));
    p.drawRoundedRect(QRect(5, 15, 22, 15), 3, 3);
    return pm;
}
} // namespace

TPassForm::TPassForm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TPassForm>()) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->ImgLockOpen->setPixmap(lockPicture(true));
    ui->ImgLockClose->setPixmap(lockPicture(false));
    ui->ImgLockOpen->hide();
    setWindowTitle(appContext().companyCaption);
    connect(ui->btok, &QPushButton::clicked, this, &TPassForm::BtOkClick);
    connect(ui->btcancel, &QPushButton::clicked, this, &TPassForm::BtCancelClick);
    // Kept untranslated, because the first start overwrites the label and setFirstStartMode(false)
    // translates this text afresh.
    m_designedPrompt = ui->LbOrder->text();
    ui->Label3->hide();
    ui->EdPass2->hide();
}

// Switching either way empties both password fields, so nothing typed in one mode is carried into
// the other. The name is locked while on, as the new password goes to First_User_Name() and no one
// else.
void TPassForm::setFirstStartMode(bool on) {
    m_firstStart = on;
    ui->Label3->setVisible(on);
    ui->EdPass2->setVisible(on);
    ui->EdPass->clear();
    ui->EdPass2->clear();
    ui->EdNAME->setReadOnly(on);
    if (on) {
        ui->EdNAME->setText(First_User_Name());
        ui->LbOrder->setText(
            Translate_Word(QStringLiteral("First start: choose the password of %1")).arg(ui->EdNAME->text()));
        ui->EdPass->setFocus();
    } else {
        ui->LbOrder->setText(Translate_Word(m_designedPrompt));
    }
}

// True means the password is stored, not that the user is logged in: BtOkClick still has to call
// Login_User with it.
bool TPassForm::firstStartOk() {
    switch (Set_First_Password(ui->EdPass->text(), ui->EdPass2->text())) {
    case FirstPasswordResult::TooShort:
        Show_Msg(Translate_Word(QStringLiteral("The password needs at least %1 characters !"))
                     .arg(kFirstPasswordMinLength));
        return false;
    case FirstPasswordResult::Different:
        Show_Msg(Translate_Word(QStringLiteral("The two passwords are not the same !")));
        return false;
    case FirstPasswordResult::AlreadySet:
        // Another program chose it meanwhile: whoever knows it logs in the usual way.
        Show_Msg(Translate_Word(QStringLiteral("The password is already set !")));
        setFirstStartMode(false);
        return false;
    case FirstPasswordResult::Stored:
        break;
    }
    // From here on it is a normal login with the password just chosen.
    m_firstStart = false;
    // Hidden directly, not through setFirstStartMode(false), which would empty EdPass before
    // BtOkClick hands it to Login_User. With m_firstStart already false, another OK after a failed
    // login does not try to store the password again.
    ui->Label3->hide();
    ui->EdPass2->hide();
    return true;
}

// Defined here because the header only declares Ui::TPassForm, and unique_ptr needs the complete
// type to delete it.
TPassForm::~TPassForm() = default;

void TPassForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_loginFlag = false;
    guarded("TPassForm::FormShow", [this] {
        // Start_Form goes first, as it translates the captions it finds. After setFirstStartMode
        // it would put the prompt, already translated, through the dictionary again.
        Start_Form(this);
        Check_System_Locale();
        Check_Db_Log_Size();
        setFirstStartMode(First_Start_Pending());
    });
}

// Only the Ok result reaches accept(); after a wrong password or a failure the dialog stays open
// for another try.
void TPassForm::BtOkClick() {
    guarded("TPassForm::BtOkClick", [this] {
        if (m_firstStart && !firstStartOk())
            return;
        QString failure;
        switch (Login_User(ui->EdNAME->text(), ui->EdPass->text(), &failure)) {
        case LoginResult::WrongPassword:
            m_loginFlag = false;
            Show_Msg(Translate_Word(QStringLiteral("Wrong Password !")));
            return;
        case LoginResult::Failed:
            m_loginFlag = false;
            // The reason goes to the log and the user sees a general message. Both values are
            // given to one arg() call, so a "%2" typed in the name is not taken for a placeholder.
            Log_Err(QStringLiteral("Login of %1 stopped, the security profiles could "
                                   "not be read: %2")
                        .arg(ui->EdNAME->text().trimmed(), failure),
                    kLogPlainError);
            Show_Msg(Translate_Word(QStringLiteral("Cannot load security profiles !")));
            return;
        case LoginResult::Ok:
            break;
        }
        ui->ImgLockOpen->show();
        ui->ImgLockClose->hide();
        // Paints the open lock now: accept() hides the dialog before a queued paint would run.
        repaint();
        m_loginFlag = true;
        accept();
    });
}

void TPassForm::BtCancelClick() {
    m_loginFlag = false;
    reject();
}

// accept() and reject() both end here, and QDialog turns Escape and the window's close button into
// reject().
void TPassForm::done(int result) {
    QDialog::done(result);
    // Without a login there is nothing to run: the program ends, whichever way
    // the form was closed.
    if (!m_loginFlag)
        Terminate_Application();
}

void TPassForm::CreateTOTP() {
    guarded("TPassForm::CreateTOTP", [this] {
        QString address, secret;
        if (!Enable_User_TOTP(Current_User_Id(), QStringLiteral("Tavrin Concrete ZQ"), Current_User_Name(),
                              address, secret)) {
            Show_Msg(QStringLiteral("Failed to enable TOTP for this user."));
            return;
        }
        // The QR code is drawn here rather than handed to a browser: the secret
        // stays in this process.
        QDialog dlg(this);
        dlg.setObjectName(QStringLiteral("Frm_TOTP_QR"));
        dlg.setWindowTitle(QStringLiteral("Two-Factor Authentication"));
        // The layout, picture and buttons belong to dlg, which lives on the stack, so they go with
        // it when the lambda ends.
        auto* layout = new QVBoxLayout(&dlg);
        auto* picture = new QLabel(&dlg);
        picture->setObjectName(QStringLiteral("ImgQr"));
        picture->setPixmap(QPixmap::fromImage(Qr_Code_Image(address, 400)));
        layout->addWidget(picture);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
        connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        layout->addWidget(buttons);
        Show_Modal(&dlg);
    });
}

// The result starts false and changes only after the check succeeds, so a cancelled dialog and a
// wrong code both give false; only the wrong code shows a message.
bool TPassForm::VerifyTOTP() {
    bool ok = false;
    guarded("TPassForm::VerifyTOTP", [this, &ok] {
        QInputDialog dlg(this);
        dlg.setObjectName(QStringLiteral("Frm_TOTP_Code"));
        dlg.setWindowTitle(QStringLiteral("Two-Factor Authentication"));
        dlg.setLabelText(QStringLiteral("Enter 6-digit code:"));
        dlg.setInputMode(QInputDialog::TextInput);
        if (Show_Modal(&dlg) != QDialog::Accepted)
            return;
        if (!Check_User_TOTP(Current_User_Id(), dlg.textValue().trimmed())) {
            Show_Msg(QStringLiteral("❌ Invalid code, please try again."));
            return;
        }
        ok = true;
    });
    return ok;
}

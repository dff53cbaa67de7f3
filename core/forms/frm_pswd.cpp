/*
 * Asks for the supervisor password in one of two modes: a plain check, or a change with old and
 * confirm fields. The constructor loads the stored value, showEvent arranges the fields, and
 * BtOkClick closes the dialog only on success, with bPswdOK telling the caller. Set bUpdatePswd
 * before the dialog is shown, because showEvent reads it to choose the fields.
 */
#include "core/forms/frm_pswd.h"

#include "core/access/supervisor_pswd.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "ui_frm_pswd.h"

TFrmPswd::TFrmPswd(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmPswd>()) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(appContext().companyCaption);
    sPswd = Load_Supervisor_Pswd();
    connect(ui->btok, &QPushButton::clicked, this, &TFrmPswd::BtOkClick);
    connect(ui->btcancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmPswd::~TFrmPswd() = default;

void TFrmPswd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded("TFrmPswd::FormShow", [this] { Start_Form(this); });
    ui->lblEnter->setVisible(!bUpdatePswd);
    for (QWidget* w : {static_cast<QWidget*>(ui->lblOld), static_cast<QWidget*>(ui->EdOld),
                       static_cast<QWidget*>(ui->lblConfirm), static_cast<QWidget*>(ui->EdConfirm)})
        w->setVisible(bUpdatePswd);
    // With no supervisor password in the context there is no old one to type, so the field is
    // visible but disabled.
    ui->EdOld->setEnabled(!(bUpdatePswd && appContext().supervisorPswd.isEmpty()));
}

void TFrmPswd::BtOkClick() {
    guarded("TFrmPswd::BtOkClick", [this] {
        if (!bUpdatePswd) {
            if (Check_Supervisor_Pswd(sPswd, ui->EdPass->text())) {
                bPswdOK = true;
                accept();
            } else {
                // The dialog stays open for another try.
                Show_Msg(Translate_Word(QStringLiteral("Wrong Password !")));
            }
            return;
        }
        const SupervisorPswdOutcome out =
            Set_Supervisor_Pswd(sPswd, ui->EdOld->text(), ui->EdPass->text(), ui->EdConfirm->text());
        // The message is shown for success and refusal alike.
        Show_Msg(Translate_Word(out.message));
        if (out.ok) {
            bPswdOK = true;
            accept();
        }
    });
}

/*
 * Joins a day and a time from two editors into one moment and hands it back as a day number. The
 * first show proposes a day worked out from Old_Version_Date, so an opener must set that property
 * before showing the dialog. Ok checks the joined moment against the same value and closes the
 * dialog only when it is accepted; Cancel closes it without touching New_Version_Date.
 */
#include "customers/forms/contracts/version_date_form.h"

#include "core/runtime/app_context.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "customers/contracts/version_date.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTimeEdit>
#include <QVBoxLayout>

TFrm_Select_Version_Date::TFrm_Select_Version_Date(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Select_Version_Date"));
    setWindowTitle(Translate_Word(QStringLiteral("Select Date")));
    Dtp_New_Version_date = Make_Named<QDateEdit>(this, "Dtp_New_Version_date");
    Dtp_New_Version_date->setCalendarPopup(true);
    Dtp_New_Version_Time = Make_Named<QTimeEdit>(this, "Dtp_New_Version_Time");
    Dtp_New_Version_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    BT_OK = Make_Named_Button(this, "BT_OK", "OK");
    BT_OK->setDefault(true);
    BT_CANCEL = Make_Named_Button(this, "BT_CANCEL", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);

    auto* form = new QFormLayout;
    form->addRow(Translate_Word(QStringLiteral("Date")), Dtp_New_Version_date);
    form->addRow(Translate_Word(QStringLiteral("Time")), Dtp_New_Version_Time);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(Button_Row({BT_OK, BT_CANCEL}));
    lay->addWidget(StatusBar1);

    connect(BT_OK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(BT_CANCEL, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrm_Select_Version_Date::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    // A dialog that is hidden and shown again gets another show event; the flag keeps what the
    // user entered.
    if (m_shown)
        return;
    m_shown = true;
    // Today, unless the version in force starts today or later: a proposal OK would refuse is none.
    Dtp_New_Version_date->setDate(Version_Date_Proposal(DateTime(Old_Version_Date), Now().toDate()));
    Dtp_New_Version_Time->setTime(QTime(0, 0));
}

void TFrm_Select_Version_Date::Ok() {
    const DateTime chosen = Version_Start(Dtp_New_Version_date->date(), Dtp_New_Version_Time->time());
    // Stored before the check, so it can also hold a refused moment: the opener reads it only
    // after an accepted result.
    New_Version_Date = chosen.days();
    if (!Version_Date_Accepted(DateTime(Old_Version_Date), chosen)) {
        Show_Msg(Translate_Word(QStringLiteral("New Version Date Must Be Grater Than The Old One!")));
        // Sets the result to 0 (QDialog::Rejected) but leaves the dialog open, so the user can
        // correct the moment.
        setResult(0);
        return;
    }
    accept();
}

/*
 * Shows a message count in a small pop-up and counts down to closing it. The constructor lays out
 * the widgets and starts the timer, but the count is read in showEvent, so number_of_msgs has to
 * be set between creation and showing. Each tick runs Timer1Timer under guarded, which counts on
 * or closes the dialog; closing also deletes it, so no pointer to it may be used afterwards.
 */
#include "dispatch/forms/satellites/confirm_msgs_form.h"

#include "core/runtime/guard.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_confirm_msgs::Tfrm_confirm_msgs(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_confirm_msgs"));
    setWindowTitle(QStringLiteral("Confirm messages"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the pop-up never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* Panel1 = Make_Named<QWidget>(this, "Panel1");
    lbl_msgs = Make_Named<QLabel>(Panel1, "lbl_msgs");
    lbl_msgs->setAlignment(Qt::AlignCenter);
    QFont big = lbl_msgs->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lbl_msgs->setFont(big);
    BTN_EXIT = Make_Named_Button(Panel1, "BTN_EXIT", "Exit");
    auto* inside = new QVBoxLayout(Panel1);
    inside->addWidget(lbl_msgs, 1);
    inside->addLayout(Button_Row({BTN_EXIT}));
    StatusBar1 = Make_Status_Bar1(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addWidget(StatusBar1);
    resize(320, 180);
    connect(BTN_EXIT, &QPushButton::clicked, this, [this] { close(); });
    Timer1 = Make_Named<QTimer>(this, "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { guarded("Timer1Timer", [this] { Timer1Timer(); }); });
    Timer1->start();
}

void Tfrm_confirm_msgs::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    lbl_msgs->setText(QString::number(number_of_msgs) + QLatin1Char(' ') +
                      Translate_Word(QStringLiteral("New messages")));
}

void Tfrm_confirm_msgs::Timer1Timer() {
    // The counter is tested before it is raised: ticks one to seven bring it from 0 to 7, and the
    // eighth finds 7 > 6 and closes. With Auto_exit off it just counts on.
    if (Timer_counter > 6 && Auto_exit) {
        close();
        return;
    }
    ++Timer_counter;
}

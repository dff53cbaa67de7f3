#pragma once
// "Confirm messages": tells the dispatcher how many new messages came in since the board's last
// refresh. With Auto_exit it closes itself on the eighth tick of its one-second timer; without it, it
// stays until "Exit". It releases itself when closed.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

inline const QString kConfirmMsgsForm = QStringLiteral("Tfrm_confirm_msgs");

class Tfrm_confirm_msgs : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(int number_of_msgs MEMBER number_of_msgs)
    Q_PROPERTY(bool Auto_exit MEMBER Auto_exit)
public:
    explicit Tfrm_confirm_msgs(QWidget* parent = nullptr);

    int number_of_msgs = 0;
    bool Auto_exit = true;
    int Timer_counter = 0;

    QLabel* lbl_msgs = nullptr;
    QPushButton* BTN_EXIT = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;
};

#pragma once
// The login form: the dispatch board shows it modally while it is being
// created. A right name and password fill the login state; Cancel, or closing
// the form without a login, ends the program. It also carries the two
// one-time-password operations (enrolment of the logged-in user and the check
// of a code), ready to be offered to the user.

#include <QDialog>
#include <memory>

namespace Ui {
class TPassForm;
}

class TPassForm : public QDialog {
    Q_OBJECT
public:
    explicit TPassForm(QWidget* owner = nullptr);
    ~TPassForm() override;

    bool loggedIn() const { return m_loginFlag; }

    // Enrols the logged-in user and shows the QR code to scan.
    void CreateTOTP();
    // Asks for a code and checks it; true when it is right.
    bool VerifyTOTP();

    void done(int result) override;

public slots:
    void BtOkClick();
    void BtCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TPassForm> ui;
    bool m_loginFlag = false;
};

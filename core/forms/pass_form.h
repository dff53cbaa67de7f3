#pragma once
// The login form: the dispatch board shows it modally while it is being
// created. A right name and password fill the login state; Cancel, or closing
// the form without a login, ends the program. It also carries the two
// one-time-password operations (enrolment of the logged-in user and the check
// of a code), ready to be offered to the user.
//
// First start: while no user has a password, the form asks for the first
// user's password twice instead, stores it and logs that user in. Nothing of
// it is printed or written to a file.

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
    bool firstStartMode() const { return m_firstStart; }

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
    void setFirstStartMode(bool on);
    // The first start's OK: true once the first user is logged in.
    bool firstStartOk();

    std::unique_ptr<Ui::TPassForm> ui;
    bool m_firstStart = false;
    QString m_designedPrompt;
    bool m_loginFlag = false;
};

#pragma once
// The supervisor password dialog: checks the password before a guarded
// operation, or (bUpdatePswd) lets the supervisor set or change it. The
// password itself is never kept: sPswd holds what the supervisor row stores, a
// hash.

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmPswd;
}

class TFrmPswd : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPswd(QWidget* owner = nullptr);
    ~TFrmPswd() override;

    QString sPswd;
    bool bPswdOK = false;
    bool bUpdatePswd = false;

public slots:
    void BtOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmPswd> ui;
};

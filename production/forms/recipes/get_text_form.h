#pragma once
// The number dialog of the recipe screens: asks for one text (a new book's number when a book is
// copied). With Int_Only only a whole number is taken. On OK the text is in The_Text.

#include "core/forms/start_form.h"
#include "screens/forms/controls/forms_fwd.h"

#include <QDialog>

class Tfrm_Get_Text : public StartedForm<QDialog> {
    Q_OBJECT
    Q_PROPERTY(QString The_Caption MEMBER The_Caption)
    Q_PROPERTY(QString The_Text_Header MEMBER The_Text_Header)
    Q_PROPERTY(bool Int_Only MEMBER Int_Only)
    Q_PROPERTY(QString The_Text MEMBER The_Text)
public:
    explicit Tfrm_Get_Text(QWidget* parent = nullptr);

    QString The_Caption;
    QString The_Text_Header;
    bool Int_Only = false;
    QString The_Text;

    QLabel* Lbl_Header;
    QLineEdit* Edt_Text;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

    void Btn_OkClick();

protected:
    void showEvent(QShowEvent* e) override;
};

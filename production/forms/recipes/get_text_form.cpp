/*
 * Asks the user for one line of text, optionally a whole number; the opener fills in the public
 * fields before showing the dialog, then reads The_Text once it is accepted.
 */
#include "production/forms/recipes/get_text_form.h"

#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

Tfrm_Get_Text::Tfrm_Get_Text(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("frm_Get_Text"));
    Lbl_Header = Make_Named<QLabel>(this, "Lbl_Header");
    Edt_Text = Make_Named<QLineEdit>(this, "Edt_Text");
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    Btn_Ok->setDefault(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Lbl_Header);
    lay->addWidget(Edt_Text);
    lay->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("Tfrm_Get_Text.Btn_OkClick", [this] { Btn_OkClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_Get_Text::showEvent(QShowEvent* e) {
    // Caption and header are read here because the constructor runs before the opener can set
    // them.
    setWindowTitle(The_Caption);
    Lbl_Header->setText(The_Text_Header);
    Lbl_Header->setVisible(!The_Text_Header.isEmpty());
    StartedForm<QDialog>::showEvent(e);
}

void Tfrm_Get_Text::Btn_OkClick() {
    const QString text = Edt_Text->text().trimmed();
    // Nine digits at most keep the value within a 32-bit int: "-42" passes, while "+5",
    // "1234567890" and empty text keep the dialog open.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,9}$"));
    if (Int_Only && !whole.match(text).hasMatch()) {
        Show_Msg(Translate_Word(QStringLiteral("Numeric Value Required")));
        return;
    }
    // Written only after the check, so Cancel or a refused entry leaves The_Text unchanged.
    The_Text = text;
    accept();
}

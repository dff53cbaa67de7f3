/*
 * Lays out a dialog with two titled edits and closes it with OK only when the code is acceptable.
 * The constructor leaves the group titles empty, because the caller can fill the caption fields
 * only afterwards; setVisible copies them in when the dialog is first shown. OK passes through
 * okClick, while Cancel rejects at once.
 */
#include "screens/forms/dialogs/get_code_description.h"

#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/data/status_choice.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Returns the group and hands its edit back through the reference, so one call sets both members.
QGroupBox* editGroup(QWidget* parent, const QString& name, QLineEdit*& edit, const QString& editName) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    edit = new QLineEdit(group);
    edit->setObjectName(editName);
    (new QVBoxLayout(group))->addWidget(edit);
    return group;
}
} // namespace

TFrm_Get_Code_Description::TFrm_Get_Code_Description(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Get_Code_Description"));
    setWindowTitle(QStringLiteral("New"));
    Grp_Code = editGroup(this, QStringLiteral("Grp_Code"), Edt_Code, QStringLiteral("Edt_Code"));
    Grp_Description = editGroup(this, QStringLiteral("Grp_Description"), Edt_Description,
                                QStringLiteral("Edt_Description"));
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Grp_Code);
    lay->addWidget(Grp_Description);
    lay->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    lay->addWidget(StatusBar1);
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Get_Code_Description::Btn_OkClick", [this] { okClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_Get_Code_Description::setVisible(bool visible) {
    // Done only before the start-up: copying again on a later show would put the untranslated
    // captions back. Captions changed after that have no effect.
    if (visible && !started()) {
        Grp_Code->setTitle(Code_Caption);
        Grp_Description->setTitle(Description_Caption);
    }
    StartedForm<QDialog>::setVisible(visible);
}

void TFrm_Get_Code_Description::okClick() {
    // A refused code leaves the dialog open with both texts as typed. The description is not
    // checked, so the caller may get an empty one.
    if (!Is_Acceptable_Code(Edt_Code->text(), Str_Code)) {
        Show_Msg(Translate_Word(QStringLiteral("Invalid Number")));
        return;
    }
    accept();
}

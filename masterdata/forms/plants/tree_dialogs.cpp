/*
 * Collects the numbers and texts for new tree entries in two dialogs that work alike. The caller
 * sets the option flags first, setVisible applies them to the widgets, and okClick copies the
 * fields into the public result members and accepts. The results count only after the dialog was
 * accepted, since a failed check can leave some of them already changed.
 */
#include "masterdata/forms/plants/tree_dialogs.h"

#include "core/runtime/guard.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "screens/forms/dialogs/field_parts.h"
#include "screens/forms/dialogs/form_parts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QLineEdit* namedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}
} // namespace

// The value is written only on success, so a caller's old number survives bad input. Spaces around
// the number and a sign are accepted, so " 12 " gives 12 and "-5" gives -5; an empty text, "12.5"
// and a number too large for int are refused.
bool Read_Tree_Code(const QString& text, int& value) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        return false;
    value = n;
    return true;
}

TFrm_New_Tree_Item::TFrm_New_Tree_Item(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_New_Tree_Item"));
    setWindowTitle(QStringLiteral("New"));
    EdNewCode = namedEdit(this, "EdNewCode");
    EdNewNAME = namedEdit(this, "EdNewNAME");
    EdAnotherKey = namedEdit(this, "EdAnotherKey");
    BtOk = Make_Named_Button(this, "BtOk", "OK");
    BtCancel = Make_Named_Button(this, "BtCancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("New Code"), EdNewCode);
    form->addRow(QStringLiteral("New Name"), EdNewNAME);
    form->addRow(EdAnotherKey);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(Button_Row({BtOk, BtCancel}));
    lay->addWidget(StatusBar1);
    connect(BtOk, &QPushButton::clicked, this,
            [this] { guarded("TFrm_New_Tree_Item::BtOkClick", [this] { okClick(); }); });
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The flags are set after construction, so they are applied here, which show, open and exec all
// pass through. This has to precede the base call, so that the dialog appears with the field
// already shown or hidden.
void TFrm_New_Tree_Item::setVisible(bool visible) {
    if (visible)
        EdAnotherKey->setVisible(AnotherKeyPart || SelectAnotherKeyPart);
    StartedForm<QDialog>::setVisible(visible);
}

// A bad code returns before accept, which keeps the dialog open with the typed text. The name is
// taken as typed, even if empty.
void TFrm_New_Tree_Item::okClick() {
    if (!Read_Tree_Code(EdNewCode->text(), NewCode)) {
        Show_Msg(Translate_Word(QStringLiteral("Mismatch Code")));
        return;
    }
    NewNAME = EdNewNAME->text();
    accept();
}

TFrm_Wize_New::TFrm_Wize_New(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Wize_New"));
    setWindowTitle(QStringLiteral("Wize New"));
    Edt_From_No = namedEdit(this, "Edt_From_No");
    Edt_To_No = namedEdit(this, "Edt_To_No");
    Edt_DESCRIPTION = namedEdit(this, "Edt_DESCRIPTION");
    Lb_DESCRIPTION = new QLabel(QStringLiteral("Description"), this);
    Lb_DESCRIPTION->setObjectName(QStringLiteral("Lb_DESCRIPTION"));
    Pn_Picture = Make_Named<QWidget>(this, "Pn_Picture");
    BitBtn1 = Make_Named_Button(this, "BitBtn1", "OK");
    BitBtn2 = Make_Named_Button(this, "BitBtn2", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("From No"), Edt_From_No);
    form->addRow(QStringLiteral("To  No"), Edt_To_No);
    form->addRow(Lb_DESCRIPTION, Edt_DESCRIPTION);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Pn_Picture);
    lay->addLayout(form);
    lay->addLayout(Button_Row({BitBtn1, BitBtn2}));
    lay->addWidget(StatusBar1);
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Wize_New::BitBtn1Click", [this] { okClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_Wize_New::setVisible(bool visible) {
    if (visible) {
        // The picture panel disappears when it is not wanted, while the description stays visible
        // but disabled.
        Pn_Picture->setVisible(Pumps_Picture);
        Edt_DESCRIPTION->setEnabled(Get_Description);
        Lb_DESCRIPTION->setEnabled(Get_Description);
    }
    StartedForm<QDialog>::setVisible(visible);
}

void TFrm_Wize_New::okClick() {
    if (!Read_Tree_Code(Edt_From_No->text(), FromCode)) {
        Show_Msg(Translate_Word(QStringLiteral("Mismatch [From Code]")));
        return;
    }
    // The first number is already stored when this check runs: with "10" and "x", FromCode becomes
    // 10 while ToCode keeps its old value and the dialog stays open.
    if (!Read_Tree_Code(Edt_To_No->text(), ToCode)) {
        Show_Msg(Translate_Word(QStringLiteral("Mismatch [To Code]")));
        return;
    }
    // Text left in the disabled field is not passed on when no description was asked for.
    NewDESCRIPTION = Get_Description ? Edt_DESCRIPTION->text() : QString();
    accept();
}

/*
 * Shows a modal choice of up to three follow-on statuses for a record of a table and returns the
 * one picked. Get_Next_Status fills in the table and current status first, because showEvent uses
 * both to load the options. The buttons then only set Next_Status and close the form, and the
 * caller reads that member rather than the dialog's result.
 */
#include "screens/forms/dialogs/change_status.h"

#include "core/forms/modal.h"
#include "core/runtime/guard.h"
#include "screens/data/status_choice.h"
#include "screens/forms/dialogs/form_parts.h"
#include "screens/layout/font_file.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFrm_Change_Status::TFrm_Change_Status(QWidget* parent) : StartedForm<QDialog>(parent) {
    setObjectName(QStringLiteral("Frm_Change_Status"));
    setWindowTitle(QStringLiteral("Change Status"));
    Options = new QGroupBox(QStringLiteral("Options"), this);
    Options->setObjectName(QStringLiteral("Options"));
    Options->setMinimumSize(260, 120);
    // Holds the addresses of the member pointers, so the loop can assign the members themselves.
    // The rows land at y 24, 54 and 84.
    QRadioButton** buttons[] = {&btn_next1, &btn_next2, &btn_next3};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = new QRadioButton(Options);
        (*buttons[i])->setObjectName(QStringLiteral("btn_next%1").arg(i + 1));
        (*buttons[i])->setGeometry(16, 24 + 30 * i, 220, 20);
    }
    Btn_Ok = Make_Named_Button(this, "Btn_Ok", "OK");
    Btn_Cancel = Make_Named_Button(this, "Btn_Cancel", "Cancel");
    StatusBar1 = Make_Status_Bar1(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Options);
    lay->addLayout(Button_Row({Btn_Ok, Btn_Cancel}));
    lay->addWidget(StatusBar1);
    connect(Btn_Ok, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Change_Status::Btn_OkClick", [this] { okClick(); }); });
    connect(Btn_Cancel, &QPushButton::clicked, this,
            [this] { guarded("TFrm_Change_Status::Btn_CancelClick", [this] { cancelClick(); }); });
}

// Runs at each showing: captions, statuses and colours are loaded again, and Next_Status goes back
// to the current status.
void TFrm_Change_Status::showEvent(QShowEvent* e) {
    StartedForm<QDialog>::showEvent(e);
    guarded("TFrm_Change_Status::FormShow", [this] {
        Next_Status = Status;
        const std::array<StatusOption, 3> options = Next_Status_Options(Table_No, Status);
        Next1 = options[0].status;
        Next2 = options[1].status;
        Next3 = options[2].status;
        QRadioButton* buttons[] = {btn_next1, btn_next2, btn_next3};
        for (int i = 0; i < 3; ++i) {
            QRadioButton* b = buttons[i];
            b->setText(options[size_t(i)].caption);
            // Each button sits on a panel of its status's colour, a little larger than the button.
            if (!qobject_cast<QFrame*>(b->parentWidget())) {
                // Reached only at the first showing, while the button's parent is still the group
                // box, which is not a QFrame. The panel takes over the button's place, 228 by 24
                // around a button of 220 by 20.
                auto* panel = new QFrame(Options);
                panel->setObjectName(QStringLiteral("Pn_next%1").arg(i + 1));
                panel->setFrameShape(QFrame::NoFrame);
                // Without this a plain child widget does not paint its Window colour, and the
                // status colour would not show.
                panel->setAutoFillBackground(true);
                panel->setGeometry(b->x(), b->y(), b->width() + 8, b->height() + 4);
                // setParent hides the button and resets its position, hence the move and the later
                // show().
                b->setParent(panel);
                b->move(4, 2);
                panel->show();
                b->show();
            }
            // The cast relies on the block above, which has put the button on a frame by now.
            QFrame* panel = static_cast<QFrame*>(b->parentWidget());
            // Colour 0 is a status without a colour of its own: the window's colours, not black.
            QPalette p = Options->palette();
            // The palette starts from the group box's each time, so a colour from an earlier
            // showing does not stay behind.
            if (options[size_t(i)].colour != 0)
                p.setColor(QPalette::Window, Stored_Colour(options[size_t(i)].colour));
            panel->setPalette(p);
        }
        btn_next1->setFocus();
    });
}

// With no button checked, Next_Status keeps the current status that showEvent gave it.
void TFrm_Change_Status::okClick() {
    if (btn_next1->isChecked())
        Next_Status = Next1;
    else if (btn_next2->isChecked())
        Next_Status = Next2;
    else if (btn_next3->isChecked())
        Next_Status = Next3;
    accept();
}

void TFrm_Change_Status::cancelClick() {
    Next_Status = Status;
    reject();
}

// Returns the status passed in when the user cancels or picks nothing, so an equal result means no
// change.
int Get_Next_Status(int tableId, int status) {
    TFrm_Change_Status form;
    form.Table_No = tableId;
    form.Status = status;
    form.Next_Status = status;
    Show_Modal(&form);
    return form.Next_Status;
}

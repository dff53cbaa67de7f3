/*
 * Fills the base forms' table of start-up steps with the screen engine's functions, so that the
 * base code can call them without knowing the engine. The picture button step reports whether the
 * control was one of its buttons.
 */
#include "screens/forms/startup/form_steps.h"

#include "core/forms/start_form.h"
#include "screens/forms/buttons/shortcuts_form.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/line_entry.h"
#include "screens/layout/shortcuts.h"

namespace {

bool startPictureButton(QWidget* control, bool aligning) {
    auto* btn = qobject_cast<TXQ_PIC_BTN*>(control);
    if (!btn)
        return false;
    Start_Picture_Button(btn);
    // Design mode reaches every picture button but OK, named ones too: those take form assignments.
    if (shortcutState().designMode && btn->Btn_Kind.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0)
        Install_Design_Click(btn);
    // Has to follow Start_Picture_Button, which gives the button a caption that the kind's name
    // replaces here.
    if (aligning && btn->BTN_STANDART)
        btn->setText(btn->Btn_Kind);
    return true;
}

} // namespace

void Install_Form_Start_Steps() {
    FormStartSteps& steps = formStartSteps();
    steps.loadShortcutFile = [] { Load_Shortcut_File(); };
    steps.startPictureButton = startPictureButton;
    steps.installKeyPreview = [](QWidget* form) { Install_Key_Preview(form); };
    steps.installStatusBarSaver = [](QStatusBar* bar) { Install_Status_Bar_Location_Saver(bar); };
    steps.guardLineEntries = [](QWidget* form) { Guard_Line_Entries(form); };
}

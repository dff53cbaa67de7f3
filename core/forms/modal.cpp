#include "core/forms/modal.h"

#include <QDialog>

namespace {
ModalHook& hook() {
    static ModalHook h;
    return h;
}
} // namespace

int Show_Modal(QDialog& dialog) {
    if (hook()) {
        // The form's start-up runs on show; a hooked dialog is never shown, so run it here.
        dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
        dialog.show();
        const int r = hook()(dialog);
        dialog.hide();
        return r;
    }
    return dialog.exec();
}

void Set_Modal_Hook(ModalHook h) {
    hook() = std::move(h);
}

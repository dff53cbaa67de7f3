#include "core/forms/modal.h"

#include "core/runtime/app_context.h"

#include <QDialog>

int Show_Modal(QDialog* dialog) {
    if (const auto& handler = appContext().modalHandler)
        return handler(dialog);
    // A dialog that closes itself while it is being shown (a module not installed, nothing to show)
    // would leave exec() waiting in a loop nobody sees: shown modally here first, it ends at once.
    dialog->setAttribute(Qt::WA_ShowModal, true);
    dialog->show();
    if (!dialog->isVisible())
        return dialog->result();
    return dialog->exec();
}

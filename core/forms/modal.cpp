#include "core/forms/modal.h"

#include "core/runtime/app_context.h"

#include <QDialog>

int Show_Modal(QDialog* dialog) {
    if (const auto& handler = appContext().modalHandler)
        return handler(dialog);
    return dialog->exec();
}

/*
 * Hands a request to open a form to the one installed callback, or answers with a default
 * FormAnswer when there is none.
 */
#include "core/services/form_service.h"

#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"

namespace {

FormOpener& opener() {
    // A function-local static exists from its first use, so an opener can be installed even during
    // static initialisation.
    static FormOpener installed;
    return installed;
}

} // namespace

void Install_Form_Opener(FormOpener o) {
    opener() = std::move(o);
}

FormAnswer Open_Form_By_Name(const QString& className, const QVariantMap& presets, bool modal) {
    if (opener())
        return opener()(className, presets, modal);
    Write_Log(className + QStringLiteral(": not available"));
    Show_Msg(Translate_Word(QStringLiteral("Not available")) + QStringLiteral(": ") + className);
    return {};
}

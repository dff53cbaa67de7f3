/*
 * Registers the creators of two message windows under their form keys, each building its window
 * for the given owner.
 */
#include "dispatch/forms/dispatch_forms.h"

#include "core/forms/form_registry.h"
#include "dispatch/forms/messages_forms.h"

void Register_Dispatch_Forms() {
    Register_Form(kInsertMessagesForm, [](QWidget* owner) { return new Tfrm_Insert_Messages(owner); });
    Register_Form(kDueMessagesForm, [](QWidget* owner) { return new TFrm_Msg(owner); });
}

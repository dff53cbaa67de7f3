#include "core/runtime/show_msg.h"

#include "core/runtime/app_context.h"

void Show_Msg(const QString& text) {
    appContext().sink().message(text);
}

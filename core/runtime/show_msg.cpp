/*
 * Both routines end in the context's sink; the deferred one captures its own copy of the text.
 */
#include "core/runtime/show_msg.h"

#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"

void Show_Msg(const QString& text) {
    appContext().sink().message(text);
}

void Show_Msg_When_Free(const QString& text) {
    Run_When_No_Transaction([text] { Show_Msg(text); });
}

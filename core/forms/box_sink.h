#pragma once
// Dravik's message sink: a message box with the text, centred on the screen, waiting until closed.
// Boxes belong to the main thread: a worker thread's message is queued there without waiting, and
// its question gets the unattended answer (logged), since nobody can be asked from that thread.

#include "core/runtime/message_sink.h"

class BoxSink final : public MessageSink {
protected:
    void showMessage(const QString& text) override;
    int askQuestion(const QString& text, int buttons, int unattendedAnswer) override;
};

#pragma once
// Where messages and questions go. Dravik shows boxes; Pellux runs unattended and logs them, answering
// questions with their unattended answer; tests record them and answer from a script.

#include <QString>

class MessageSink {
public:
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40 };

    virtual ~MessageSink() = default;
    // A message with an OK button; returns when the user has seen it (or at once when unattended).
    virtual void message(const QString& text) = 0;
    // A question with the given buttons (an OR of Button); returns the button chosen. With nobody
    // present the sink returns unattendedAnswer, which must be the answer that sends and writes nothing.
    virtual int ask(const QString& text, int buttons, int unattendedAnswer) = 0;
};

// Writes messages to stderr and answers every question with its unattended answer. The default
// before a program installs its own sink.
class StderrSink final : public MessageSink {
public:
    void message(const QString& text) override;
    int ask(const QString& text, int buttons, int unattendedAnswer) override;
};

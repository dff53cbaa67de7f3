#pragma once
// Pellux's message sink. Pellux runs unattended and its batch logic runs on the main thread, so
// nothing here ever waits for a person: a message goes to the main log and to the main form's event
// list; a question gets its unattended answer (the one that sends and writes nothing), which is
// logged and raises an alarm.

#include "core/runtime/message_sink.h"

#include <QObject>
#include <functional>

class ServiceSink final : public QObject, public MessageSink {
    Q_OBJECT
public:
    explicit ServiceSink(QObject* parent = nullptr) : QObject(parent) {}

    // Raised for every question answered without an operator; the plant's alarm mail hooks in here.
    std::function<void(const QString& text)> alarm;

signals:
    // One line for the main form's event list; queued to the main thread when emitted elsewhere.
    void event(const QString& text);

protected:
    void showMessage(const QString& text) override;
    int askQuestion(const QString& text, int buttons, int unattendedAnswer) override;
};

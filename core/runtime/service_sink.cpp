/*
 * Answers messages and questions without opening a dialog, by writing them to the log and emitting
 * them as events. A question is logged together with its answer, then emitted, then passed to the
 * alarm, before the answer goes back to the caller.
 */
#include "core/runtime/service_sink.h"

#include "core/runtime/log.h"

namespace {
QString buttonName(int button) {
    switch (button) {
    case MessageSink::Ok:
        return QStringLiteral("OK");
    case MessageSink::Cancel:
        return QStringLiteral("Cancel");
    case MessageSink::Yes:
        return QStringLiteral("Yes");
    case MessageSink::No:
        return QStringLiteral("No");
    case MessageSink::Abort:
        return QStringLiteral("Abort");
    case MessageSink::Retry:
        return QStringLiteral("Retry");
    case MessageSink::Ignore:
        return QStringLiteral("Ignore");
    default:
        return QString::number(button);
    }
}
} // namespace

void ServiceSink::showMessage(const QString& text) {
    Write_Log(QStringLiteral("Msg in Service Mode:") + text);
    emit event(text);
}

int ServiceSink::askQuestion(const QString& text, int, int unattendedAnswer) {
    const QString line = QStringLiteral("Question in Service Mode:") + text + QStringLiteral(" Answered:") +
                         buttonName(unattendedAnswer);
    Write_Log(line);
    emit event(line);
    // Calling an empty std::function throws, so an alarm that is not set is skipped.
    if (alarm)
        alarm(line);
    return unattendedAnswer;
}

#include "moc_service_sink.cpp"

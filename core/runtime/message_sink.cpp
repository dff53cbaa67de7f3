/*
 * Checks a per-thread transaction count before a message or question reaches the sink's virtual
 * methods, and queues deferred steps until that count returns to zero. Begin and end must
 * therefore be called on the same thread.
 */
#include "core/runtime/message_sink.h"

#include <cstdio>
#include <vector>

namespace {

thread_local int t_held = 0;
thread_local std::vector<std::function<void()>> t_waiting;

std::function<void(const QString&)>& fault() {
    static std::function<void(const QString&)> f;
    return f;
}

void checkNoTransactionHeld(const QString& text) {
    if (t_held == 0)
        return;
    if (fault()) {
        fault()(text);
        // The installed reaction replaces the assertion, but the caller still shows the message
        // once it returns.
        return;
    }
    Q_ASSERT_X(false, "MessageSink",
               qPrintable(QStringLiteral("shown while a transaction is held: ") + text));
}

} // namespace

void MessageSink::message(const QString& text) {
    checkNoTransactionHeld(text);
    showMessage(text);
}

int MessageSink::ask(const QString& text, int buttons, int unattendedAnswer) {
    checkNoTransactionHeld(text);
    return askQuestion(text, buttons, unattendedAnswer);
}

void StderrSink::showMessage(const QString& text) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

int StderrSink::askQuestion(const QString& text, int, int unattendedAnswer) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return unattendedAnswer;
}

void Note_Transaction_Begun() {
    ++t_held;
}

void Note_Transaction_Ended() {
    // An end without a begin leaves the count at zero, so the next begin still counts as one.
    if (t_held > 0)
        --t_held;
    if (t_held > 0 || t_waiting.empty())
        return;
    std::vector<std::function<void()>> steps;
    // Emptied before running, because a step may open a transaction and queue more, which would
    // otherwise change the vector being looped over.
    steps.swap(t_waiting);
    for (const auto& step : steps) {
        // This runs from a transaction's destructor, possibly while an exception unwinds: a report
        // that fails must not end the process, and the remaining reports still go out.
        try {
            step();
        } catch (...) {
            std::fprintf(stderr, "a deferred report failed\n");
        }
    }
}

int Transactions_Held() {
    return t_held;
}

void Run_When_No_Transaction(std::function<void()> step) {
    // Run at once, a step's exception reaches the caller; a deferred one's is swallowed.
    if (t_held == 0)
        step();
    else
        t_waiting.push_back(std::move(step));
}

void Set_Message_Under_Transaction_Fault(std::function<void(const QString& text)> fault_) {
    fault() = std::move(fault_);
}

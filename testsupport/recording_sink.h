#pragma once
// A message sink for tests: records every message and answers questions from a script. A question
// nobody scripted fails the test, so no test can hang on a dialog.

#include "core/runtime/message_sink.h"

#include <QStringList>
#include <deque>

class RecordingSink final : public MessageSink {
public:
    void message(const QString& text) override { messages << text; }
    int ask(const QString& text, int buttons, int unattendedAnswer) override;

    // Queues the answer to the next question.
    void willAnswer(int button) { m_answers.push_back(button); }

    QStringList messages;
    QStringList questions;

private:
    std::deque<int> m_answers;
};
